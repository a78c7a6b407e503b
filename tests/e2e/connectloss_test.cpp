// The window's Connect (run-state command 1 on the worker thread) while the
// master is pulled during one of the installation's pauses, through Debian's
// adb and the simulated handsets: lines say that the handsets went, then the
// step that could not be done fails, without a box.
#include "link/linkfixture.h"

#include "common/messagebox.h"
#include "iface/ifsdefs.h"
#include "iface/ifslog.h"
#include "iface/linktiming.h"
#include "plan/srcexecutemgr.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>

#include <memory>

using namespace linktest;

namespace {

class ConnectLossTest : public LinkSimTest {
protected:
    void SetUp() override
    {
        m_runState = std::make_unique<CRunState>(m_worker, nullptr);
        m_workerBody = [this] { m_runState->Serve(); };
        LinkSimTest::SetUp();
        if (HasFatalFailure())
            return;
        // The procedure runs on the worker thread: lines and boxes are kept
        // under a lock, and the pause the test names is where it pulls.
        SetIfsLineSink([this](int, const QString& line) {
            QMutexLocker guard(&m_lock);
            m_seen << line;
        });
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            QMutexLocker guard(&m_lock);
            m_seen << QStringLiteral("box: ") + text;
            return int(ID_OK_ANSWER);
        });
        linktiming::SetSleeper([this](int) {
            if (++m_pauses != m_pullAtPause)
                return;
            m_pullWanted.release();
            m_pulled.tryAcquire(1, 30000);
        });
    }
    void TearDown() override
    {
        LinkSimTest::TearDown();
        m_runState.reset();
        if (!Sim().Running()) {
            QString error;
            EXPECT_TRUE(Sim().Restart(&error)) << error.toStdString();
        }
    }

    // The window's Connect; pulls the handsets at the pause named and
    // answers the lines and boxes up to the disconnect that follows the
    // failed connect.
    QStringList ConnectPullingAt(int pause)
    {
        m_pauses = 0;
        m_pullAtPause = pause;
        {
            QMutexLocker guard(&m_lock);
            m_seen.clear();
        }
        static int connect = UI_CMD_CONNECT;
        EXPECT_EQ(m_worker.PostCmd(IFS_MAIN, &connect, sizeof connect, 0), 1);
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            if (m_pullWanted.tryAcquire(1, 20)) {
                Sim().Kill();
                EXPECT_TRUE(WaitUntilGone(simsupport::SimulatedHandsets::kMasterSerial));
                m_pulled.release();
            }
            QMutexLocker guard(&m_lock);
            if (m_seen.contains(QStringLiteral("SUCCESS :: DEVICE : [MSG : DISCONNECT]")))
                return m_seen;
        }
        QMutexLocker guard(&m_lock);
        ADD_FAILURE() << "the connect did not end:\n" << m_seen.join('\n').toStdString();
        return m_seen;
    }

    std::unique_ptr<CRunState> m_runState;
    QMutex m_lock;
    QStringList m_seen;
    std::atomic<int> m_pauses{0};
    std::atomic<int> m_pullAtPause{0};
    QSemaphore m_pullWanted;
    QSemaphore m_pulled;
};

} // namespace

// The lines that the handsets went come first, and no box asks about the
// step their loss took down.
TEST_F(ConnectLossTest, HandsetsPulledDuringConnectAreSaidToHaveGone)
{
    const struct {
        int pause; // of the master's installation, each after a step
        const char* failedStep;
    } cases[] = {
        {1, "FAIL :: MASTER : 000 : [MSG : QORAGENT ADB PUSH]"},
        {2, "FAIL :: MASTER : 000 : [MSG : ANDROID VERSION CHECK]"},
        {6, "FAIL :: MASTER : 000 : [MSG : QORAGENT GET VERSION]"},
    };
    for (const auto& c : cases) {
        PlugBack();
        if (HasFatalFailure())
            return;
        const QStringList seen = ConnectPullingAt(c.pause);
        const QStringList expected{"FAIL :: MASTER : 000 : [MSG : HANDSET emulator-5554 DISCONNECTED DURING CONNECT]",
                                   "FAIL :: SLAVE : 000 : [MSG : HANDSET emulator-5556 DISCONNECTED DURING CONNECT]",
                                   c.failedStep, "SUCCESS :: DEVICE : [MSG : DISCONNECT]"};
        EXPECT_EQ(seen.mid(seen.size() - expected.size()), expected) << "pause " << c.pause << ":\n"
                                                                     << seen.join('\n').toStdString();
        EXPECT_TRUE(seen.filter(QStringLiteral("box: ")).isEmpty()) << seen.join('\n').toStdString();
    }
}
