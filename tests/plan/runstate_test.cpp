// The run-state machine: state x command x flags x manager answers ->
// the sequence of procedures, manager calls and reported states.
#include "iface/fakes.h"
#include "support/tempprogramfolder.h"

#include "common/mframeoption.h"
#include "iface/devicestate.h"
#include "iface/ifsmain.h"
#include "plan/srcexecutemgr.h"

#include <QFile>
#include <gtest/gtest.h>

#include <future>

namespace {

class FakeExecuteManager : public IExecuteManager {
public:
    explicit FakeExecuteManager(EventLog& log) : m_log(log) {}
    int RunScript() override { return Note("RunScript", runScriptAnswer); }
    int StartPlan() override { return Note("StartPlan", 1); }
    int NextStep() override
    {
        int answer = 0;
        if (!nextStepAnswers.empty()) {
            answer = nextStepAnswers.front();
            nextStepAnswers.pop_front();
        }
        return Note("NextStep", answer);
    }
    void RunCurrent() override { m_log.Add(QStringLiteral("RunCurrent")); }
    void RunException() override { m_log.Add(QStringLiteral("RunException")); }
    void Stop(int log) override { m_log.Add(QStringLiteral("Stop(%1)").arg(log)); }
    void TogglePause() override { m_log.Add(QStringLiteral("TogglePause")); }

    int runScriptAnswer = 1;
    std::deque<int> nextStepAnswers;

private:
    int Note(const char* name, int answer)
    {
        m_log.Add(QLatin1String(name));
        return answer;
    }
    EventLog& m_log;
};

// Notes every state the machine reports, on the thread that reports it.
void RecordStates(CRunState& state, EventLog& log)
{
    QObject::connect(&state, &CRunState::stateReported, [&log](int code) { log.Add(QStringLiteral("state %1").arg(code)); });
}

struct Row {
    const char* name;
    int start;            // run state before the command: 1, 6, 7 or 8
    int command;
    int runScriptAnswer;  // RunScript of the command itself
    std::deque<int> nextSteps;
    int exceptKind;       // > 0: the master has a confirmed exception of that kind
    const char* exceptionProcess;
    int autoRun;          // 0 none, 1 script, 2 plan named on the command line
    QStringList expected;
    int endState;
};

void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class RunStateTest : public ::testing::TestWithParam<Row> {
protected:
    void SetUp() override
    {
        g_CommandLineRun.bAutoRun = g_CommandLineRun.bScript = g_CommandLineRun.bPlan = 0;
        m_worker.SetLinkProcedures(&m_links);
        RecordStates(m_state, m_log);
        ASSERT_EQ(m_state.GetState(), UI_STATE_INIT);
        // No device-link library: the worker's thread ends at once, and the
        // machine is driven on this thread.
        ASSERT_EQ(m_worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, &m_frame, [this] { m_state.Serve(); }), 1);
    }
    void TearDown() override
    {
        m_worker.Exit();
        g_MFrameOption.Assign(OPT_EXCEPTION_PROCESS, QString());
    }
    void Command(int command) { m_state.SetUIDispatcher(command); }
    void BringTo(int state)
    {
        if (state == UI_STATE_INIT)
            return;
        Command(UI_CMD_NONE);
        if (state == UI_STATE_SCRIPT_RUN)
            Command(UI_CMD_SCRIPT_RUN);
        if (state == UI_STATE_PLAN_RUN) {
            m_mgr.nextStepAnswers = {1};
            Command(UI_CMD_PLAN_RUN);
        }
        ASSERT_EQ(m_state.GetState(), state);
        m_log.Take();
    }

    TempProgramFolder m_folder;
    EventLog m_log;
    FakeExecuteManager m_mgr{m_log};
    FakeLinkProcedures m_links{m_log};
    FakeFrame m_frame;
    CIFSMain m_worker;
    CRunState m_state{m_worker, &m_mgr};
};

} // namespace

TEST_P(RunStateTest, CommandGivesSequence)
{
    const Row& row = GetParam();
    BringTo(row.start);
    m_mgr.runScriptAnswer = row.runScriptAnswer;
    m_mgr.nextStepAnswers = row.nextSteps;
    if (row.exceptKind) {
        g_DeviceState[0].nExceptKind = row.exceptKind;
        g_DeviceState[0].nExceptPending = 1;
        g_DeviceState[0].nExceptConfirmed = 1;
    }
    g_MFrameOption.Assign(OPT_EXCEPTION_PROCESS, QLatin1String(row.exceptionProcess));
    if (row.autoRun) {
        g_CommandLineRun.bAutoRun = 1;
        (row.autoRun == 1 ? g_CommandLineRun.bScript : g_CommandLineRun.bPlan) = 1;
    }

    Command(row.command);
    EXPECT_EQ(m_log.Take(), row.expected);
    EXPECT_EQ(m_state.GetState(), row.endState);
    EXPECT_EQ(g_DeviceState[0].nRunState.load(), row.endState);
    EXPECT_EQ(g_DeviceState[1].nRunState.load(), row.endState);
    EXPECT_EQ(g_CommandLineRun.bAutoRun.load(), 0);
}

// A system crash (kind 2) has no pop-up, so the exception rows need no
// handset links.
INSTANTIATE_TEST_SUITE_P(
    Table, RunStateTest,
    ::testing::Values(
        Row{"FirstCommandPassesThroughInit", 1, UI_CMD_STOP, 1, {}, 0, "", 0, {"state 6"}, 6},
        Row{"StopInReadyIsSilent", 6, UI_CMD_STOP, 1, {}, 0, "", 0, {}, 6},
        Row{"PauseInReadyIsSilent", 6, UI_CMD_PAUSE, 1, {}, 0, "", 0, {}, 6},
        Row{"ScriptEndInReadyIsSilent", 6, UI_CMD_SCRIPT_END, 1, {}, 0, "", 0, {}, 6},
        // The window's Connect links the handsets from the ready state.
        Row{"ConnectInReady", 6, UI_CMD_CONNECT, 1, {}, 0, "", 0, {"Connect", "state 3", "state 2", "state 6"}, 6},
        // ... but a command-line run claims the ready state first.
        Row{"ConnectWithCommandLineScriptRunsIt", 6, UI_CMD_CONNECT, 1, {}, 0, "", 1, {"RunScript", "state 7"}, 7},
        Row{"RunScript", 6, UI_CMD_SCRIPT_RUN, 1, {}, 0, "", 0, {"RunScript", "state 7"}, 7},
        Row{"RefusedScriptStopsAndReturns", 6, UI_CMD_SCRIPT_RUN, 0, {}, 0, "", 0,
            {"RunScript", "Stop(1)", "state 7", "state 6"}, 6},
        Row{"DisconnectInReady", 6, UI_CMD_DISCONNECT, 1, {}, 0, "", 0,
            {"Disconnect", "state 5", "state 2", "state 1", "state 6"}, 6},
        Row{"StopScript", 7, UI_CMD_STOP, 1, {}, 0, "", 0, {"Stop(1)", "state 6"}, 6},
        Row{"PauseScript", 7, UI_CMD_PAUSE, 1, {}, 0, "", 0, {"TogglePause"}, 7},
        Row{"ScriptEnds", 7, UI_CMD_SCRIPT_END, 1, {0}, 0, "", 0, {"NextStep", "state 6"}, 6},
        // A script run has no next step to run: the manager's answer changes nothing.
        Row{"ScriptEndsWithAStepLeft", 7, UI_CMD_SCRIPT_END, 1, {1}, 0, "", 0, {"NextStep", "state 6"}, 6},
        Row{"DisconnectDuringScript", 7, UI_CMD_DISCONNECT, 1, {}, 0, "", 0,
            {"state 6", "Disconnect", "state 5", "state 2", "state 1", "state 6"}, 6},
        Row{"ScriptExceptionRunsExceptionScript", 7, UI_CMD_SCRIPT_END, 1, {}, 2, "2", 0,
            {"RunException", "state 6"}, 6},
        Row{"ScriptExceptionWithoutScriptStops", 7, UI_CMD_SCRIPT_END, 1, {}, 2, "1", 0, {"Stop(1)", "state 6"}, 6},
        Row{"PlanWithEmptySchedule", 6, UI_CMD_PLAN_RUN, 1, {0}, 0, "", 0,
            {"StartPlan", "state 8", "NextStep", "state 8", "state 6"}, 6},
        Row{"PlanStartsItsFirstStep", 6, UI_CMD_PLAN_RUN, 1, {1}, 0, "", 0,
            {"StartPlan", "state 8", "NextStep", "state 8", "RunCurrent", "state 8"}, 8},
        Row{"PlanStepEndsAndNextRuns", 8, UI_CMD_SCRIPT_END, 1, {1}, 0, "", 0, {"NextStep", "RunCurrent"}, 8},
        Row{"PlanFinishes", 8, UI_CMD_SCRIPT_END, 1, {0}, 0, "", 0, {"NextStep", "state 6"}, 6},
        Row{"PlanStepMessage", 8, UI_CMD_PLAN_STEP, 1, {}, 0, "", 0, {"RunCurrent"}, 8},
        Row{"StopPlan", 8, UI_CMD_STOP, 1, {}, 0, "", 0, {"Stop(1)", "state 6"}, 6},
        Row{"PausePlan", 8, UI_CMD_PAUSE, 1, {}, 0, "", 0, {"TogglePause"}, 8},
        Row{"PlanExceptionRunsExceptionScriptAndStays", 8, UI_CMD_SCRIPT_END, 1, {}, 2, "2", 0, {"RunException"}, 8},
        Row{"PlanExceptionWithoutScriptStops", 8, UI_CMD_SCRIPT_END, 1, {}, 2, "0", 0, {"Stop(1)", "state 6"}, 6},
        Row{"CommandLineScriptStartsOnAnyCommand", 1, UI_CMD_PAUSE, 1, {}, 0, "", 1,
            {"state 6", "RunScript", "state 7"}, 7},
        Row{"CommandLinePlanStartsInReady", 6, UI_CMD_STOP, 1, {1}, 0, "", 2,
            {"StartPlan", "state 8", "NextStep", "state 8", "RunCurrent", "state 8"}, 8}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST_F(RunStateTest, EnteringReadyClearsExceptionFlagsButKeepsTheKind)
{
    BringTo(UI_STATE_SCRIPT_RUN);
    g_DeviceState[1].nExceptKind = 3;
    g_DeviceState[1].nExceptPending = 1;
    Command(UI_CMD_STOP);
    EXPECT_EQ(g_DeviceState[1].nExceptPending.load(), 0);
    EXPECT_EQ(g_DeviceState[1].nExceptKind.load(), 3);
}

// A link that fails goes back through init and ready with a disconnect.
TEST_F(RunStateTest, FailedConnectEndsDisconnectedInReady)
{
    BringTo(UI_STATE_READY);
    m_links.connectAnswer = 0;
    Command(UI_CMD_CONNECT);
    EXPECT_EQ(m_log.Take(), (QStringList{"Connect", "state 2", "state 1", "state 6", "Disconnect", "state 5", "state 2",
                                         "state 1", "state 6"}));
    EXPECT_EQ(m_state.GetState(), UI_STATE_READY);
}

// The window posts every run-state command from the same int: the worker's
// mailbox copies it, and the machine takes the commands on the worker's
// thread in the order they were posted, between the targets' messages.
TEST(RunStateOnTheWorker, CommandIsCopiedWhenPosted)
{
    TempProgramFolder folder;
    ASSERT_TRUE(QFile::copy(VORRAX_LIBRARY_FILE, folder.file("libvorrax.so")));
    EventLog log;
    FakeExecuteManager mgr(log);
    FakeFrame frame;
    CIFSMain worker;
    CRunState state(worker, &mgr);
    RecordStates(state, log);
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    worker.SetTargetFactory(IFS_USB, FakeFactory([opened](sCmdType) {
        opened.wait();
        return 1;
    }));
    ASSERT_EQ(worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, &frame, [&state] { state.Serve(); }), 1);
    int ready = UI_CMD_NONE;
    worker.PostCmd(IFS_MAIN, &ready, sizeof ready, 0);
    worker.PostCmd(IFS_USB, nullptr, 0, 0); // holds the worker

    int command = UI_CMD_SCRIPT_RUN;
    worker.PostCmd(IFS_MAIN, &command, sizeof command, 0);
    command = UI_CMD_STOP;
    worker.PostCmd(IFS_MAIN, &command, sizeof command, 0);
    command = 0;
    gate.set_value();
    worker.PostCmd(IFS_USB, nullptr, 0, 1);

    EXPECT_EQ(log.Take(), (QStringList{"state 6", "RunScript", "state 7", "Stop(1)", "state 6"}));
    EXPECT_EQ(state.GetState(), UI_STATE_READY);
    // A poster that waits is released once the machine has handled its command.
    command = UI_CMD_SCRIPT_RUN;
    EXPECT_EQ(worker.PostCmd(IFS_MAIN, &command, sizeof command, 1), 1);
    EXPECT_EQ(state.GetState(), UI_STATE_SCRIPT_RUN);
    EXPECT_EQ(worker.Exit(), 1);
}
