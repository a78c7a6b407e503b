// A crash dialog on the master during a plan run, end to end: the run-state
// machine finds it at the script's end through the view server, reports it,
// presses its OK button through the agent, runs the exception script and
// goes on with the plan. The scripts themselves are stand-ins that end at
// once; everything from the worker down is real.
#include "e2efixture.h"

#include "common/mframeoption.h"
#include "iface/devicestate.h"
#include "iface/ifsexcept.h"
#include "output/outputwnd.h"
#include "plan/planfile.h"
#include "plan/srcexecutemgr.h"
#include "plan/queuedhost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QSemaphore>

#include <atomic>

using namespace e2etest;

namespace {

constexpr const char* kCrashWindow = "42c0ffee";

// Each hand-over runs `onHandOver` with its number on this (the UI) thread.
class PlanHost : public QueuedHandOverHost {
public:
    std::function<void(int)> onHandOver;

protected:
    void OnHandOver(int number) override
    {
        if (onHandOver)
            onHandOver(number);
    }
};

// A script that ends as soon as it starts, as the script host's end message
// does; it notes which step it was.
class EndingScript : public IScriptRunner {
public:
    EndingScript(CIFSMain& worker, CSrcExecuteMgr*& manager, QStringList& runs, QMutex& lock)
        : m_worker(worker), m_manager(manager), m_runs(runs), m_lock(lock)
    {
    }
    int Start(const QStringList&) override
    {
        {
            QMutexLocker guard(&m_lock);
            m_runs << m_manager->CurrentStep().name;
        }
        static int end = UI_CMD_SCRIPT_END;
        return m_worker.PostCmd(IFS_MAIN, &end, sizeof end, 0);
    }
    int Stop() override { return 1; }
    void SetHeader(const QString&) override {}

private:
    CIFSMain& m_worker;
    CSrcExecuteMgr*& m_manager;
    QStringList& m_runs;
    QMutex& m_lock;
};

class ExceptionE2ETest : public DeviceE2ETest {
protected:
    static void SetUpTestSuite()
    {
        StartSimulatorWithMasterWindow(kCrashWindow, QStringLiteral("Application Error: com.example.notes"),
                                       QStringLiteral(QUIBEX_E2E_DATA "/crash.dump"));
    }

    void SetUp() override
    {
        m_manager = std::make_unique<CSrcExecuteMgr>(m_host, [this](const QString&) {
            return std::make_unique<EndingScript>(m_worker, m_managerPtr, m_runs, m_runsLock);
        });
        m_managerPtr = m_manager.get();
        m_host.Watch(*m_manager);
        m_runState = std::make_unique<CRunState>(m_worker, m_manager.get());
        m_workerBody = [this] { m_runState->Serve(); };
        DeviceE2ETest::SetUp();
        if (HasFatalFailure())
            return;
        for (const char* script : {"TestSuite/a.kx", "TestSuite/b.kx", "TestSuite/anr.kx"})
            m_folder.write(script, "function main() {\r\n}\r\n");
        m_folder.write("TestSuite/Plan.Plan", "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">"
                                              "<TestSuite name=\"S\" checked=\"1\" loop=\"1\">"
                                              "<TestCase name=\"A\" path=\"a.kx\" checked=\"1\" loop=\"1\"/>"
                                              "<TestCase name=\"B\" path=\"b.kx\" checked=\"1\" loop=\"1\"/>"
                                              "</TestSuite></TestPlan>");
        m_host.plan.SetFile(m_folder.file("TestSuite/Plan.Plan"));
        ASSERT_EQ(m_host.plan.Load(m_host.tree), 1);
    }
    void TearDown() override
    {
        DeviceE2ETest::TearDown(); // the worker ends before the manager goes
        COutputWnd::CloseLogFiles();
        m_manager.reset();
    }
    bool RunUntilFinished(int limitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_host.finished && clock.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return m_host.finished;
    }
    QStringList Runs()
    {
        QMutexLocker guard(&m_runsLock);
        return m_runs;
    }

    PlanHost m_host;
    std::unique_ptr<CSrcExecuteMgr> m_manager;
    std::unique_ptr<CRunState> m_runState;
    CSrcExecuteMgr* m_managerPtr = nullptr;
    QMutex m_runsLock;
    QStringList m_runs;
};

} // namespace

TEST_F(ExceptionE2ETest, CrashDialogRunsTheExceptionScriptAndThePlanGoesOn)
{
    g_MFrameOption.SetOption(QStringLiteral("Exception Process"), OPT_EXCEPTION_PROCESS, QStringLiteral("2"));
    g_MFrameOption.SetOption(QStringLiteral("ANR Exception"), OPT_ANR_EXCEPTION, QStringLiteral("TestSuite/anr.kx"));
    const QString exceptionScript = g_MFrameOption.Get(OPT_ANR_EXCEPTION);
    ASSERT_TRUE(exceptionScript.endsWith("TestSuite/anr.kx")) << exceptionScript.toStdString();
    // Script A leaves the handset with the application's crash dialog in
    // front; the exception script brings the notes window back.
    m_host.onHandOver = [](int number) {
        if (number == 1)
            FocusMaster(kCrashWindow);
        else if (number == 2)
            FocusMaster(kNotesWindow);
    };
    m_manager->PreparePlanRun(m_host.tree, m_host.plan); // the window's Plan Run
    int planRun = UI_CMD_PLAN_RUN;
    ASSERT_EQ(m_worker.PostCmd(IFS_MAIN, &planRun, sizeof planRun, 0), 1);
    ASSERT_TRUE(RunUntilFinished(60000)) << Runs().join(' ').toStdString();

    EXPECT_EQ(Runs(), QStringList({"A", exceptionScript, "B"}));
    EXPECT_TRUE(m_lines.contains(QStringLiteral("APP CRASHED"))) << m_lines.join('\n').toStdString();
    // The dialog's OK button (40,48)-(80,72) pressed at its centre.
    const QList<QByteArray> touches = MasterTouches();
    ASSERT_EQ(touches.size(), 1) << MasterAgent().size();
    EXPECT_TRUE(touches[0].contains("60 60")) << touches[0].constData();
    EXPECT_EQ(GetExceptionChcek(), 0);
    EXPECT_EQ(g_DeviceState[0].nExceptKind, 1);
}

TEST(DeviceExceptionWindows, TheSystemsDialogTitlesNameTheKind)
{
    const std::pair<const char*, int> cases[] = {
        {"Application Error: com.example.notes", 1},
        {"Application Error: system_process", 2},
        {"Application Not Responding: com.example.notes\n", 3},
        {"com.example.notes/com.example.notes.NoteEditActivity", 0},
        {"Keyguard", 0},
        {"", 0},
        {"My Application Error: x", 0},
    };
    for (const auto& [title, kind] : cases)
        EXPECT_EQ(ExceptionKindOfWindow(title), kind) << title;
}
