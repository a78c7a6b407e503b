#pragma once
// The main window as this folder's tests start it: a program folder of its
// own, the LoRa server on any free port, the handset links forgotten after.
#include "iface/devicestate.h"
#include "lora/loraserver.h"
#include "mframe/shell/mainfrm.h"
#include "support/tempprogramfolder.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class WindowTest : public ::testing::Test {
protected:
    // Builds and starts the window, with what its command line asks for; a
    // test's SetUp first fills the folder.
    void StartWindow(const CommandLineRequest& request = {})
    {
        qputenv("QUIBEX_LORA_PORT", "0");
        m_frame = std::make_unique<CMainFrame>(m_lora);
        m_frame->Start(request);
    }
    void TearDown() override
    {
        m_frame.reset();
        qunsetenv("QUIBEX_LORA_PORT");
        for (DeviceState& d : g_DeviceState) {
            d.nLinked = 0;
            d.nPresent = 0;
        }
    }

    // Runs the window's events until `done` answers true or `ms` have passed.
    template <typename F> static bool WaitFor(F done, int ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QTest::qWait(10);
        return done();
    }

    TempProgramFolder m_home;
    CLoraServer m_lora;
    std::unique_ptr<CMainFrame> m_frame;
};
