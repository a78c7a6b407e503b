#pragma once
#include "outputtestsupport.h"

#include "common/mframeoption.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <gtest/gtest.h>

// A program folder with a plan root, a fixed clock and a recording pane
// attached to the program-wide COutputWnd.
class OutputFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(m_home.path()).mkpath(QStringLiteral("TestSuite"));
        g_MFrameOption.Assign(OPT_PLAN_ROOT_PATH, QStringLiteral("TestSuite"));
        g_MFrameOption.Assign(OPT_DEBUG_LEVEL, QStringLiteral("3"));
        COutputWnd::SetClock(FixedTime);
        COutputWnd::SetView(&m_view);
    }

    void TearDown() override
    {
        COutputWnd::CloseLogFiles();
        COutputWnd::SetView(nullptr);
        COutputWnd::SetClock({});
        COutputWnd::SetSlavePresenceProbe({});
    }

    QString RunFolder() const { return m_home.path() + QStringLiteral("/TestSuite/Log/LOG__20260304050607"); }

    TempProgramFolder m_home;
    RecordingView m_view;
};
