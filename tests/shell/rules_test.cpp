// The window's pure rules: command enablement, the command line, log chunks
// and device removals.
#include "iface/ifsmain.h"
#include "mframe/shell/commandids.h"
#include "mframe/shell/commandline.h"
#include "mframe/shell/devicewatcher.h"
#include "mframe/shell/commandrows.h"
#include "mframe/shell/logsplit.h"

#include <gtest/gtest.h>

namespace {

struct RuleRow {
    const char* name;
    int state;
    bool step;
    bool editor;
    bool plan;
    // Expected enablement of Run, Plan Run, Stop, Pause, Open Script, Debug Script.
    bool run, planRun, stop, pause, open, debug;
    const char* pauseCaption;
};

class EnableRuleTest : public ::testing::TestWithParam<RuleRow> {};

TEST_P(EnableRuleTest, StateEditorPlanAndStepDecide)
{
    // Each row is applied to a fresh CommandContext, so fields the row does not set keep their
    // defaults.
    const RuleRow& r = GetParam();
    CommandContext c;
    c.workerState = r.state;
    c.stepFlag = r.step;
    c.editorShown = r.editor;
    c.planLoaded = r.plan;
    EXPECT_EQ(CommandRule(ID_RUN, c).enabled, r.run);
    EXPECT_EQ(CommandRule(ID_PLAN_RUN, c).enabled, r.planRun);
    EXPECT_EQ(CommandRule(ID_STOP, c).enabled, r.stop);
    EXPECT_EQ(CommandRule(ID_PAUSE, c).enabled, r.pause);
    EXPECT_EQ(CommandRule(ID_OPEN_SCRIPT, c).enabled, r.open);
    // Open Plan and File Save are checked against the same column as Open Script, so all three are
    // expected to be enabled or disabled together.
    EXPECT_EQ(CommandRule(ID_OPEN_PLAN, c).enabled, r.open);
    EXPECT_EQ(CommandRule(ID_FILE_SAVE, c).enabled, r.open);
    EXPECT_EQ(CommandRule(ID_DEBUG_SCRIPT, c).enabled, r.debug);
    // The caption is compared in full, so the trailing space in "Pause " matters.
    EXPECT_EQ(CommandRule(ID_PAUSE, c).caption, QString::fromLatin1(r.pauseCaption));
}

// For example, PausedScript and ScriptRunning share state 7: with the step flag set, Pause stays
// enabled, Open turns on and the caption becomes "Resume"; without it, Open stays off and the
// caption stays "Pause ". The lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(
    Table, EnableRuleTest,
    ::testing::Values(
        RuleRow{"StartViewNoPlan", 6, false, false, false, false, false, false, false, true, false, "Pause "},
        RuleRow{"EditorShown", 6, false, true, false, true, false, false, false, true, true, "Pause "},
        RuleRow{"PlanLoaded", 6, false, false, true, false, true, false, false, true, false, "Pause "},
        RuleRow{"InitStateIsIdle", 1, false, true, true, true, true, false, false, true, true, "Pause "},
        RuleRow{"ScriptRunning", 7, false, true, true, false, false, true, true, false, false, "Pause "},
        RuleRow{"PlanRunning", 8, false, true, true, false, false, true, true, false, false, "Pause "},
        RuleRow{"PausedScript", 7, true, true, true, false, false, true, true, true, false, "Resume"},
        RuleRow{"PausedPlan", 8, true, false, true, false, false, true, true, true, false, "Resume"}),
    [](const auto& info) { return std::string(info.param.name); });

// This starts from a default context in which only workerState is set, so every presence and load
// flag is false.
TEST(EnableRuleTest, DeviceCommandsFollowPresenceAndRun)
{
    CommandContext c;
    c.workerState = 6;
    EXPECT_TRUE(CommandRule(ID_CONNECT, c).enabled);
    EXPECT_TRUE(CommandRule(ID_GET_OBJECT, c).enabled);
    EXPECT_FALSE(CommandRule(ID_SAVE_OBJECT, c).enabled); // nothing loaded yet
    EXPECT_FALSE(CommandRule(ID_CAPTURE_MASTER, c).enabled);
    EXPECT_FALSE(CommandRule(ID_DATABASE_TOOL, c).enabled);
    // Only the master flags are raised, so the slave's capture command stays disabled and its
    // logcat check stays 0.
    c.masterPresent = true;
    c.masterLogcat = true;
    c.objectsLoaded = true;
    EXPECT_TRUE(CommandRule(ID_CAPTURE_MASTER, c).enabled);
    EXPECT_FALSE(CommandRule(ID_CAPTURE_SLAVE, c).enabled);
    // checked is an int, and 1 or 0 stands for a ticked or unticked menu item.
    EXPECT_EQ(CommandRule(ID_LOGCAT_MASTER, c).checked, 1);
    EXPECT_EQ(CommandRule(ID_LOGCAT_SLAVE, c).checked, 0);
    EXPECT_TRUE(CommandRule(ID_SAVE_OBJECT, c).enabled);
    c.objectLoading = true; // Get and Save wait for the load
    EXPECT_FALSE(CommandRule(ID_GET_OBJECT, c).enabled);
    EXPECT_FALSE(CommandRule(ID_SAVE_OBJECT, c).enabled);
    c.objectLoading = false;
    // State 7 turns off every device command in the list, yet User Function stays enabled. The
    // streamed id names the failing command.
    c.workerState = 7;
    for (int id : {ID_CONNECT, ID_DISCONNECT, ID_GET_OBJECT, ID_SAVE_OBJECT, ID_OPTION, ID_DEVICE_INFO})
        EXPECT_FALSE(CommandRule(id, c).enabled) << id;
    EXPECT_TRUE(CommandRule(ID_USER_FUNCTION, c).enabled);
}

// Connect and Disconnect follow the link: one of them is offered at a time,
// neither during a run.
TEST(EnableRuleTest, ConnectAndDisconnectFollowTheLink)
{
    struct Row {
        int state;
        bool linked;
        bool connect, disconnect;
    };
    for (const Row& r : {Row{6, false, true, false}, Row{6, true, false, true}, Row{1, false, true, false},
                         Row{7, true, false, false}, Row{8, false, false, false}}) {
        CommandContext c;
        c.workerState = r.state;
        c.handsetLinked = r.linked;
        EXPECT_EQ(CommandRule(ID_CONNECT, c).enabled, r.connect) << r.state << r.linked;
        EXPECT_EQ(CommandRule(ID_DISCONNECT, c).enabled, r.disconnect) << r.state << r.linked;
        // The toggle depends on the state only: rows with state 6 or 1 enable it whether linked or
        // not, and rows with 7 or 8 never do.
        EXPECT_EQ(CommandRule(ID_CONNECT_TOGGLE, c).enabled, r.state <= 6) << r.state << r.linked;
    }
}

struct LineRow {
    QStringList args;
    bool autoRun, plan, script;
};

TEST(CommandLineTest, NameDecidesScriptOrPlan)
{
    // Upper case counts, so "TEST.PLAN" is a plan run at once. "--open" keeps the detected kind
    // but clears autoRun. A name of neither kind, or no argument, sets no flag.
    const LineRow rows[] = {
        {{"/tmp/a/TEST.PLAN"}, true, true, false},
        {{"/tmp/a/test.kx"}, true, false, true},
        {{"/tmp/a/a.kx.bak"}, true, false, true}, // ".kx" anywhere counts
        {{"/tmp/a/notes.txt"}, false, false, false},
        {{}, false, false, false},
        {{"--open", "/tmp/a/test.kx"}, false, false, true}, // from the desktop: open only
        {{"--open", "/tmp/p.plan"}, false, true, false},
    };
    for (const LineRow& row : rows) {
        const CommandLineRequest r = ParseRunCommandLine(row.args);
        EXPECT_EQ(r.autoRun, row.autoRun) << row.args.join(' ').toStdString();
        EXPECT_EQ(r.plan, row.plan) << row.args.join(' ').toStdString();
        EXPECT_EQ(r.script, row.script) << row.args.join(' ').toStdString();
    }
}

TEST(CommandLineTest, LongPathsAreKeptWholeAndOpenOnlyNeverReachesTheWorker)
{
    // "/tmp/" plus 400 characters plus "/x.kx" makes a 410-character path, which must come back
    // unshortened.
    const QString longPath = QStringLiteral("/tmp/") + QString(400, QLatin1Char('d')) + QStringLiteral("/x.kx");
    CommandLineRequest r = ParseRunCommandLine({longPath});
    EXPECT_EQ(r.path, longPath);
    // PublishCommandLine writes the request into the g_CommandLineRun atomics. The second call
    // overwrites them, and an open-only request leaves both at 0 even though its script field is
    // set.
    PublishCommandLine(r);
    EXPECT_EQ(g_CommandLineRun.bAutoRun.load(), 1);
    EXPECT_EQ(g_CommandLineRun.bScript.load(), 1);
    PublishCommandLine(ParseRunCommandLine({QStringLiteral("--open"), longPath}));
    EXPECT_EQ(g_CommandLineRun.bAutoRun.load(), 0);
    EXPECT_EQ(g_CommandLineRun.bScript.load(), 0);
}

TEST(LogSplitTest, ChunksAreCutSplitAndFiltered)
{
    // A trailing newline does not add an empty last element.
    EXPECT_EQ(SplitLogChunk("a\nb\n", 4), QStringList({"a", "b"}));
    EXPECT_EQ(SplitLogChunk("a\nlast", 6), QStringList({"a", "last"}));
    EXPECT_EQ(SplitLogChunk("", 0), QStringList());
    // The third argument keeps only the lines whose tag matches it, and per the next check the
    // match is case sensitive.
    EXPECT_EQ(SplitLogChunk("I/Tag: keep\nD/Other: drop\n", 26, QStringLiteral("Tag")), QStringList({"I/Tag: keep"}));
    EXPECT_EQ(SplitLogChunk("tag\nTAG\n", 8, QStringLiteral("tag")), QStringList({"tag"})); // case counts

    // 10,000 bytes: only the lines within the first 6142 bytes show.
    QByteArray chunk;
    // The loop builds 100 lines of 100 bytes each (99 'x' plus a newline), which is exactly 10000
    // bytes.
    while (chunk.size() < 10000)
        chunk += QByteArray(99, 'x') + '\n';
    const QStringList lines = SplitLogChunk(chunk.constData(), int(chunk.size()));
    // 61 lines take 6100 bytes, leaving 42 of the 6142 bytes for the cut 62nd line.
    EXPECT_EQ(lines.size(), 62); // 61 whole lines and 42 bytes of the next
    EXPECT_EQ(lines.back().size(), 6142 - 61 * 100);
    // A chunk of 6143 bytes is kept whole.
    EXPECT_EQ(SplitLogChunk(chunk.constData(), 6143).join(QString()).size(), 6143 - 61);
}

// lines is how many log lines DecideRemoval is expected to return, and stop is whether it should
// end the run.
struct RemovalRow {
    const char* name;
    bool adbInterface;
    const char* serial;
    bool linked, masterPresent, slavePresent;
    int lines;
    bool stop;
};

TEST(DeviceRemovalTest, OnlyAnAssignedLinkedHandsetStopsTheRun)
{
    // For example, MasterRemoved (an adb interface, linked, master present only) gives one line
    // and a stop, while BothPresent gives two. A serial matching SLAVE01 counts both present
    // handsets, and MASTER01 with neither present still gives one line whenever the master is
    // linked.
    const RemovalRow rows[] = {
        {"OtherUsbDevice", false, "", true, true, true, 0, false},
        {"OtherDeviceWithSerial", false, "KEYBOARD1", true, true, true, 0, false},
        {"HandsetNotLinked", true, "", false, true, false, 0, false},
        {"MasterRemoved", true, "", true, true, false, 1, true},
        {"BothPresent", true, "", true, true, true, 2, true},
        {"NonePresent", true, "", true, false, false, 0, false},
        {"AssignedSerial", false, "SLAVE01", true, true, true, 2, true},
        // The adb server stops listing the master that UsbConnect linked
        // (it leaves the presence words as they were).
        {"ListedSerialGoneNonePresent", false, "MASTER01", true, false, false, 1, true},
        {"ListedSerialGoneNotLinked", false, "MASTER01", false, false, false, 0, false},
    };
    // The serials are set once, and each row resets only the three flags it varies.
    HandsetLinkView links;
    links.masterSerial = QStringLiteral("MASTER01");
    links.slaveSerial = QStringLiteral("SLAVE01");
    for (const RemovalRow& row : rows) {
        links.masterLinked = row.linked;
        links.masterPresent = row.masterPresent;
        links.slavePresent = row.slavePresent;
        const RemovalAction a = DecideRemoval({row.adbInterface, QString::fromLatin1(row.serial)}, links);
        EXPECT_EQ(a.lines.size(), row.lines) << row.name;
        EXPECT_EQ(a.stop, row.stop) << row.name;
        // Every returned line carries the same failure text, and only the number of lines varies
        // from row to row.
        for (const QString& line : a.lines)
            EXPECT_EQ(line, "FAIL :: ADB Device Changed !!!");
    }
}

} // namespace
