#pragma once
// Shared parts of the dialog tests: a fresh program folder, message boxes
// caught through the hook, answers to the next file dialog
// (support/filedialoganswer.h), and child widgets by name.
#include "support/filedialoganswer.h"
#include "support/tempprogramfolder.h"

#include "common/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QByteArray& bytes, std::ostream* os) { *os << '"' << bytes.toStdString() << '"'; }

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            return int(ID_OK_ANSWER);
        });
    }
    void TearDown() override { SetMessageBoxHandler(nullptr); }

    // A click on a check or radio button's indicator, where a user clicks
    // (the middle of a wide button may lie beyond its text).
    static void ClickIndicator(QAbstractButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    template <typename T>
    static T* Child(const QWidget& parent, const char* name)
    {
        T* child = parent.findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    TempProgramFolder m_folder;
    QStringList m_boxes;
};
