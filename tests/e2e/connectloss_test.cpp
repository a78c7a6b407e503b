// The handsets pulled during a connect, through Debian's adb and the
// simulated handsets: the window's Connect (run-state command 1 on the
// worker thread), pulled in one of the installation's pauses or before any
// one of its requests, and a script's UsbConnect pulled before any one of
// its requests. Lines say that the handsets went as soon as the program
// learns it, no step after that succeeds, no box asks about a step their
// loss took down, and a script run stops.
#include "e2efixture.h"
#include "link/linkfixture.h"

#include "common/messagebox.h"
#include "iface/handsetloss.h"
#include "iface/ifsdefs.h"
#include "iface/ifslog.h"
#include "iface/linktiming.h"
#include "output/outputwnd.h"
#include "plan/srcexecutemgr.h"
#include "run/runinterfaces.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QRegularExpression>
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
        m_beforeRequest = [this](int) {
            if (++m_requests == m_pullAtRequest)
                PullFromWorker();
        };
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
            if (++m_pauses == m_pullAtPause)
                PullFromWorker();
        });
    }
    // On the worker's thread: the test pulls the handsets meanwhile.
    void PullFromWorker()
    {
        m_pullWanted.release();
        m_pulled.tryAcquire(1, 30000);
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

    // The window's Connect; pulls the handsets at the pause named, or
    // before the request named (of the adb-server switch and the handset
    // links, counted from 1), and answers the lines and boxes up to the
    // disconnect that follows the failed connect, with "pulled" where the
    // pull was.
    QStringList ConnectPullingAt(int pause, int request = 0)
    {
        m_pauses = 0;
        m_pullAtPause = pause;
        m_requests = 0;
        m_pullAtRequest = request;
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
                {
                    QMutexLocker guard(&m_lock);
                    m_seen << QStringLiteral("pulled");
                }
                m_pulled.release();
            }
            QMutexLocker guard(&m_lock);
            if (m_seen.contains(QStringLiteral("SUCCESS :: DEVICE : [MSG : DISCONNECT]"))
                || m_seen.contains(QStringLiteral("SUCCESS :: DEVICE : [MSG : CONNECTED]")))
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
    std::atomic<int> m_requests{0};
    std::atomic<int> m_pullAtRequest{0};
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
        QStringList seen = ConnectPullingAt(c.pause);
        seen.removeAll(QStringLiteral("pulled"));
        const QStringList expected{"FAIL :: MASTER : 000 : [MSG : HANDSET emulator-5554 DISCONNECTED DURING CONNECT]",
                                   "FAIL :: SLAVE : 000 : [MSG : HANDSET emulator-5556 DISCONNECTED DURING CONNECT]",
                                   c.failedStep, "SUCCESS :: DEVICE : [MSG : DISCONNECT]"};
        EXPECT_EQ(seen.mid(seen.size() - expected.size()), expected) << "pause " << c.pause << ":\n"
                                                                     << seen.join('\n').toStdString();
        EXPECT_TRUE(seen.filter(QStringLiteral("box: ")).isEmpty()) << seen.join('\n').toStdString();
    }
}

namespace {

const QString kMasterGone =
    QStringLiteral("FAIL :: MASTER : 000 : [MSG : HANDSET emulator-5554 DISCONNECTED DURING CONNECT]");
const QString kSlaveGone = QStringLiteral("FAIL :: SLAVE : 000 : [MSG : HANDSET emulator-5556 DISCONNECTED DURING CONNECT]");
const QString kDisconnected = QStringLiteral("SUCCESS :: DEVICE : [MSG : DISCONNECT]");

// What a connect that lost both handsets shows: after the pull, both are
// named as gone, no step is said to succeed after that, a failed step
// follows, and no box asks about anything.
void ExpectLossSaidWithoutBox(const QStringList& seen)
{
    const std::string all = seen.join('\n').toStdString();
    const qsizetype pulled = seen.indexOf(QStringLiteral("pulled"));
    const qsizetype master = seen.indexOf(kMasterGone);
    ASSERT_GE(pulled, 0) << all;
    EXPECT_GT(master, pulled) << all;
    EXPECT_EQ(seen.indexOf(kSlaveGone), master + 1) << all;
    bool failedStep = false;
    for (qsizetype i = master + 2; i >= 2 && i < seen.size(); ++i) {
        EXPECT_FALSE(seen[i].startsWith(QLatin1String("SUCCESS")) && seen[i] != kDisconnected) << all;
        failedStep = failedStep || seen[i].startsWith(QLatin1String("FAIL"));
    }
    EXPECT_TRUE(failedStep) << all;
    EXPECT_EQ(seen.value(seen.size() - 1), kDisconnected) << all;
    EXPECT_TRUE(seen.filter(QStringLiteral("box: ")).isEmpty()) << all;
}

} // namespace

// The handsets pulled before each request of the window's Connect in turn,
// the adb server's restart and the device list included: the loss is said
// at the first step that meets it, whether that step's result is tested or
// not, and no box asks about it.
TEST_F(ConnectLossTest, HandsetsPulledBeforeAnyRequestOfConnectAreSaidToHaveGone)
{
    bool linked = false;
    for (int request = 1; request < 80 && !linked; ++request) {
        PlugBack();
        if (HasFatalFailure())
            return;
        // As the adb tracker does when the server lists them again.
        handsetloss::Listed(simsupport::SimulatedHandsets::kMasterSerial);
        handsetloss::Listed(simsupport::SimulatedHandsets::kSlaveSerial);
        const QStringList seen = ConnectPullingAt(0, request);
        linked = seen.contains(QStringLiteral("SUCCESS :: DEVICE : [MSG : CONNECTED]"));
        if (linked) {
            // Past the last request: nothing was pulled while it connected.
            EXPECT_FALSE(seen.contains(QStringLiteral("pulled"))) << seen.join('\n').toStdString();
            break;
        }
        SCOPED_TRACE("pulled before request " + std::to_string(request));
        ExpectLossSaidWithoutBox(seen);
    }
    EXPECT_TRUE(linked) << "the connect never got through";
}

namespace {

// A script's UsbConnect and a loop of touches after it, with the run's
// records, the procedure's lines and the losses the program says in one
// list, in the order they came; the master pulled before the request named.
class UsbConnectLossTest : public e2etest::ScriptHostE2ETest, public IRunOutput {
protected:
    void SetUp() override
    {
        m_output = this;
        m_beforeRequest = [this](int) {
            if (!m_armed || ++m_requests != m_pullAtRequest)
                return;
            // The simulator is the test thread's, which waits for the run
            // in an event loop.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [this] {
                    Sim().Kill();
                    EXPECT_TRUE(WaitUntilGone(simsupport::SimulatedHandsets::kMasterSerial));
                },
                Qt::BlockingQueuedConnection);
            Note(QStringLiteral("pulled"));
        };
        ScriptHostE2ETest::SetUp();
        if (HasFatalFailure())
            return;
        SetIfsLineSink([this](int, const QString& line) { Note(line); });
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            Note(QStringLiteral("box: ") + text);
            return int(ID_OK_ANSWER);
        });
        // As the window does: the loss stops the run.
        handsetloss::SetSink([this](const QByteArray& serial) {
            Note(QStringLiteral("loss: ") + QString::fromUtf8(serial));
            m_dlg->RequestStop();
        });
    }
    void TearDown() override
    {
        handsetloss::SetSink({});
        ScriptHostE2ETest::TearDown();
        if (!Sim().Running()) {
            QString error;
            EXPECT_TRUE(Sim().Restart(&error)) << error.toStdString();
        }
    }

    void AddLogLine(int, const QString& line) override { Note(line); }
    void Report(int, const ReportRecord& record) override
    {
        Note(QStringLiteral("record: %1 success=%2 %3").arg(record.command).arg(record.success).arg(record.result));
    }
    void CloseLogFiles() override {}
    QString CurrentFolder() override { return m_folder.path(); }

    void Note(const QString& text)
    {
        QMutexLocker guard(&m_lock);
        m_seen << text;
    }
    QStringList Seen()
    {
        QMutexLocker guard(&m_lock);
        return m_seen;
    }

    QMutex m_lock;
    QStringList m_seen;
    std::atomic<bool> m_armed{false};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_pullAtRequest{0};
};

} // namespace

// The master pulled before each request of a script's UsbConnect in turn
// (its unlink first, the adb server's restart, the device list, the agents'
// restart, the screen capture): the program says the loss, UsbConnect does
// not answer success, no command after the loss succeeds, and the run stops
// before its loop of touches is through.
TEST_F(UsbConnectLossTest, AHandsetPulledDuringUsbConnectFailsItAndStopsTheRun)
{
    constexpr int kTouches = 200;
    const QStringList script{"    UsbConnect();",
                             QStringLiteral("    for (var i = 0; i < %1; i++) {").arg(kTouches),
                             "        M.Touch(5, 5, 0);", "    }", "    SendToLog(\"after\", \"BLUE\");"};
    bool through = false;
    for (int request = 1; request < 60 && !through; ++request) {
        SCOPED_TRACE("pulled before request " + std::to_string(request));
        PlugBack();
        if (HasFatalFailure())
            return;
        handsetloss::Listed(simsupport::SimulatedHandsets::kMasterSerial);
        handsetloss::Listed(simsupport::SimulatedHandsets::kSlaveSerial);
        {
            QMutexLocker guard(&m_lock);
            m_seen.clear();
        }
        m_requests = 0;
        m_pullAtRequest = request;
        m_armed = true;
        RunScript(script);
        m_armed = false;
        const QStringList seen = Seen();
        const std::string all = seen.join('\n').toStdString();
        const qsizetype pulled = seen.indexOf(QStringLiteral("pulled"));
        const qsizetype connect = seen.indexOf(QRegularExpression(QStringLiteral("^record: UsbConnect .*")));
        ASSERT_GE(connect, 0) << all;
        through = pulled < 0 || pulled > connect;
        if (pulled < 0)
            break; // past UsbConnect and every touch: not pulled
        const qsizetype loss = seen.indexOf(QStringLiteral("loss: emulator-5554"));
        ASSERT_GT(loss, pulled) << "the program never saw the loss\n" << all;
        if (pulled < connect) {
            EXPECT_TRUE(seen[connect].startsWith(QLatin1String("record: UsbConnect success=0"))) << all;
        }
        // Nothing succeeds once the loss is seen, nor is a step said to.
        for (qsizetype i = loss; i < seen.size(); ++i) {
            EXPECT_FALSE(seen[i].contains(QLatin1String(" success=1 "))) << all;
            EXPECT_FALSE(seen[i].startsWith(QLatin1String("SUCCESS"))) << all;
        }
        // The run stopped: its loop did not go on to its end.
        EXPECT_LT(seen.filter(QRegularExpression(QStringLiteral("^record: Touch "))).size(), kTouches) << all;
        EXPECT_TRUE(seen.filter(QStringLiteral("record: SendToLog")).isEmpty()) << all;
        EXPECT_TRUE(seen.filter(QStringLiteral("box: ")).isEmpty()) << all;
        // A loss said by the procedure is said before its failed steps.
        const qsizetype said = seen.indexOf(kMasterGone);
        if (said >= 0) {
            EXPECT_LT(said, connect) << all;
        }
    }
    EXPECT_TRUE(through) << "UsbConnect was never through";
}
