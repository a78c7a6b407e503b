// The execution manager driven by the real device worker: the plan run goes
// through the run-state machine on the worker thread, and the script hand-over
// reaches this (the UI) thread as the main window's would.
#include "queuedhost.h"
#include "common/apputils.h"
#include "common/mframeoption.h"
#include "iface/ifsdefs.h"
#include "iface/ifsmain.h"
#include "output/outputwnd.h"
#include "plan/planfile.h"
#include "plan/srcexecutemgr.h"
#include "support/tempprogramfolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// The window side; each started script "ends" by posting command 6, as the
// script host's end message does.
class WorkerHost : public QueuedHandOverHost {
public:
    void OnStop() override { record("stop command"); }

    void record(const QString& what)
    {
        QMutexLocker lock(&m_lock);
        log << what;
    }
    QStringList events()
    {
        QMutexLocker lock(&m_lock);
        return log;
    }

    std::function<void()> onHandOver;

protected:
    void OnHandOver(int) override
    {
        if (onHandOver)
            onHandOver();
        record("open");
    }

private:
    QMutex m_lock;
    QStringList log;
};

class EndingRunner : public IScriptRunner {
public:
    EndingRunner(CIFSMain& worker, WorkerHost& host) : m_worker(worker), m_host(host) {}
    int Start(const QStringList&) override
    {
        m_host.record("run");
        static int end = UI_CMD_SCRIPT_END;
        return m_worker.PostCmd(IFS_MAIN, &end, sizeof end, 0);
    }
    int Stop() override { return 1; }
    void SetHeader(const QString&) override {}

private:
    CIFSMain& m_worker;
    WorkerHost& m_host;
};

class ExecMgrWorkerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CAppUtils::CreateProgramFolders();
        g_MFrameOption.LoadOptions();
        ASSERT_TRUE(QFile::copy(VORRAX_LIBRARY_FILE, home.file("libvorrax.so")));
        home.write("TestSuite/Plan.Plan", "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">"
                                          "<TestSuite name=\"S\" checked=\"1\" loop=\"1\">"
                                          "<TestCase name=\"A\" path=\"a.kx\" checked=\"1\" loop=\"2\"/>"
                                          "<TestCase name=\"B\" path=\"b.kx\" checked=\"1\" loop=\"1\"/>"
                                          "</TestSuite></TestPlan>");
        home.write("TestSuite/a.kx", "function main() {\r\n}\r\n");
        home.write("TestSuite/b.kx", "function main() {\r\n}\r\n");
        host.plan.SetFile(home.file("TestSuite/Plan.Plan"));
        ASSERT_EQ(host.plan.Load(host.tree), 1);
        manager = std::make_unique<CSrcExecuteMgr>(host, [this](const QString&) { return std::make_unique<EndingRunner>(worker, host); });
        host.Watch(*manager);
        manager->PreparePlanRun(host.tree, host.plan); // the window's Plan Run, on this thread
        runState = std::make_unique<CRunState>(worker, manager.get());
        ASSERT_EQ(worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, [this] { runState->Serve(); }), 1);
    }
    void TearDown() override
    {
        worker.Exit();
        COutputWnd::CloseLogFiles();
    }
    // Runs the UI thread's events until the plan has ended.
    bool runUntilFinished(int limitMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (!host.finished && clock.elapsed() < limitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return host.finished;
    }

    TempProgramFolder home;
    WorkerHost host;
    CIFSMain worker;
    std::unique_ptr<CSrcExecuteMgr> manager;
    std::unique_ptr<CRunState> runState;
};

TEST_F(ExecMgrWorkerTest, PlanRunsEveryScriptThroughTheWorker)
{
    int planRun = UI_CMD_PLAN_RUN;
    ASSERT_EQ(worker.PostCmd(IFS_MAIN, &planRun, sizeof planRun, 0), 1);
    ASSERT_TRUE(runUntilFinished(20000));
    EXPECT_EQ(host.events(), QStringList({"open", "run", "open", "run", "open", "run"}));
    EXPECT_EQ(manager->CurrentStep().name, "B");
}

TEST_F(ExecMgrWorkerTest, WaitingPostDuringTheHandOverDoesNotDeadlock)
{
    manager->SetHandOverTimeout(300);
    std::atomic<int> posted{0};
    host.onHandOver = [&] {
        // The UI thread waits for the worker while the worker waits for it.
        if (posted++ == 0) {
            HandsetRequest capture; // as the window's screen capture posts it
            worker.PostCmd(IFS_ADB, &capture, sizeof capture, 1);
        }
    };
    int planRun = UI_CMD_PLAN_RUN;
    ASSERT_EQ(worker.PostCmd(IFS_MAIN, &planRun, sizeof planRun, 0), 1);
    ASSERT_TRUE(runUntilFinished(20000));
    EXPECT_EQ(host.events().count("run"), 3);
}

} // namespace
