// The simulated handset's state without sockets: scenario loading, its
// file folder, and the answers of the shell, the agent and the view server.
#include "handsetstate.h"
#include "scenario.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qbsim;

namespace {

// The folder comes from the QUIBEX_SIM_TEST_DATA compile-time definition.
QString DataFolder()
{
    return QStringLiteral(QUIBEX_SIM_TEST_DATA);
}

// A load failure is recorded as a test failure; value(0) then yields a default-constructed
// handset.
HandsetScenario DefaultMaster()
{
    Scenario scenario;
    QString error;
    EXPECT_TRUE(LoadScenario(DataFolder() + "/default_scenario.json", &scenario, &error)) << error.toStdString();
    return scenario.handsets.value(0);
}

// Each test gets a fresh master handset seeded into its own temporary folder.
class HandsetStateTest : public ::testing::Test {
protected:
    // Declared before m_state, so the folder exists when HandsetState's constructor writes into
    // its "master" subfolder.
    QTemporaryDir m_dir;
    HandsetState m_state{DefaultMaster(), m_dir.filePath("master")};

    // Returns only the output and drops keepOpen.
    QByteArray Shell(const char* command) { return m_state.RunShell(command).output; }
};

} // namespace

TEST(ScenarioTest, DefaultScenarioDescribesTwoHandsets)
{
    Scenario scenario;
    QString error;
    ASSERT_TRUE(LoadScenario(DataFolder() + "/default_scenario.json", &scenario, &error)) << error.toStdString();
    ASSERT_EQ(scenario.handsets.size(), 2);
    const HandsetScenario& master = scenario.handsets[0];
    EXPECT_EQ(master.name, QStringLiteral("master"));
    EXPECT_EQ(scenario.handsets[1].name, QStringLiteral("slave"));
    EXPECT_EQ(master.screen.size(), QSize(120, 200));
    EXPECT_EQ(master.screenBpp, 32);
    EXPECT_EQ(scenario.handsets[1].screenBpp, 16);
    QStringList titles;
    for (const SimWindow& w : master.windows) {
        titles.append(w.title);
        EXPECT_TRUE(w.dump.startsWith(QByteArray(w.dump.split('\n').first()))) << w.id.toStdString();
        // Each window dump must contain a DONE line after at least one other line.
        EXPECT_TRUE(w.dump.contains("\nDONE")) << w.id.toStdString();
    }
    EXPECT_TRUE(titles.contains("StatusBar"));
    EXPECT_TRUE(titles.contains("NavigationBar"));
}

// Each malformed JSON must be refused, with an error naming the listed reason.
TEST(ScenarioTest, RefusesScenariosItCannotPlay)
{
    QTemporaryDir dir;
    struct Case {
        const char* json;
        const char* reason;
    } cases[] = {
        {"[1, 2]", "JSON object"},
        {"{\"handsets\": []}", "one or two"},
        {"{\"handsets\": [{}, {}, {}]}", "one or two"},
        {"{\"handsets\": [{\"windows\": [{\"title\": \"x\"}]}]}", "id"},
        {"{\"handsets\": [{\"windows\": [{\"id\": \"a b\"}]}]}", "id"},
        {"{\"handsets\": [{\"screen\": {\"bpp\": 24}}]}", "bpp"},
        {"{\"handsets\": [{\"screen\": {\"image\": \"missing.png\"}}]}", "missing.png"},
        {"{\"handsets\": [{\"windows\": [{\"id\": \"1\", \"dumpFile\": \"missing.dump\"}]}]}", "missing.dump"},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        QString error;
        EXPECT_FALSE(ParseScenario(c.json, dir.path(), &scenario, &error)) << c.json;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << c.json << " -> " << error.toStdString();
    }
}

// Cleaning resolves "." and "..", collapses slashes, and gives empty for relative paths or paths
// that climb above the root. HostPath is empty exactly when the clean path is, and otherwise lies
// under Root.
TEST(DeviceFilesTest, DevicePathsNeverLeaveTheFolder)
{
    struct Case {
        const char* device;
        const char* clean;
    } cases[] = {
        {"/data/local/tmp/x", "/data/local/tmp/x"},
        {"/data/./local//tmp/../tmp/x", "/data/local/tmp/x"},
        {"/", "/"},
        {"/..", ""},
        {"/data/../../etc/passwd", ""},
        {"relative/path", ""},
        {"", ""},
    };
    QTemporaryDir dir;
    DeviceFiles files(dir.path());
    for (const Case& c : cases) {
        EXPECT_EQ(DeviceFiles::CleanDevicePath(c.device), QString::fromUtf8(c.clean)) << c.device;
        const QString host = files.HostPath(c.device);
        EXPECT_EQ(host.isEmpty(), QByteArray(c.clean).isEmpty()) << c.device;
        if (!host.isEmpty()) {
            EXPECT_TRUE(host == files.Root() || host.startsWith(files.Root() + "/")) << c.device;
        }
    }
    // A write through an escaping path must fail and leave no file outside the folder.
    EXPECT_FALSE(files.WriteFile("/../escape.txt", "x", 0644).isEmpty());
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("../escape.txt")));
}

// Writes and removes under /system fail with "Read-only file system" until
// SetSystemWritable(true), while /data stays writable.
TEST(DeviceFilesTest, SystemIsReadOnlyUntilRemounted)
{
    QTemporaryDir dir;
    DeviceFiles files(dir.path());
    EXPECT_EQ(files.WriteFile("/system/framework/a.jar", "jar", 0644), QStringLiteral("Read-only file system"));
    files.SetSystemWritable(true);
    EXPECT_EQ(files.WriteFile("/system/framework/a.jar", "jar", 0644), QString());
    files.SetSystemWritable(false);
    EXPECT_EQ(files.Remove("/system/framework/a.jar", false), QStringLiteral("Read-only file system"));
    EXPECT_TRUE(files.Stat("/system/framework/a.jar").exists);
    EXPECT_EQ(files.WriteFile("/data/local/tmp/a", "a", 0644), QString());
}

// The default master starts with the agent running as pid 2345.
TEST_F(HandsetStateTest, PsListsTheAgentUntilItIsKilled)
{
    const QByteArray before = Shell("ps qoragent");
    ASSERT_TRUE(before.contains("qoragent"));
    const QList<QByteArray> lines = before.split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("USER"));
    // The process id is the first token from the line's seventh character on.
    EXPECT_EQ(lines[1].mid(6).trimmed().split(' ').first(), QByteArray("2345"));
    EXPECT_FALSE(Shell("ps").isEmpty());

    // Pid 0 is silent and an unknown pid reports an error; killing 2345 stops the agent at once,
    // so this scenario does not let a killed agent linger.
    EXPECT_EQ(Shell("kill -9 0"), QByteArray());
    EXPECT_TRUE(Shell("kill -9 99999").contains("No such process"));
    EXPECT_TRUE(m_state.AgentRunning());
    EXPECT_EQ(Shell("kill -9 2345"), QByteArray());
    EXPECT_FALSE(m_state.AgentRunning());
    EXPECT_FALSE(Shell("ps qoragent").contains("qoragent"));
}

// The first start fails because the agent already runs; after StopAgent the start succeeds and
// keeps the shell open.
TEST_F(HandsetStateTest, AgentStartsFromItsFileWithANewPid)
{
    EXPECT_TRUE(Shell("/data/local/tmp/qoragent").contains("Address already in use"));
    m_state.StopAgent();
    const ShellOutcome started = m_state.RunShell("/data/local/tmp/qoragent");
    EXPECT_TRUE(started.keepOpen);
    EXPECT_TRUE(m_state.AgentRunning());
    EXPECT_NE(m_state.AgentPid(), 2345);
    EXPECT_TRUE(Shell("ps qoragent").contains(QByteArray::number(m_state.AgentPid())));

    // Removed (as the connect procedure does before pushing it again).
    m_state.StopAgent();
    // The rm pattern removes the agent file, so running its path reports "not found" and starts
    // nothing.
    EXPECT_EQ(Shell("rm /data/local/tmp/qoragent*"), QByteArray());
    const ShellOutcome missing = m_state.RunShell("/data/local/tmp/qoragent");
    EXPECT_FALSE(missing.keepOpen);
    EXPECT_TRUE(missing.output.contains("not found"));
}

// A failing agent fails every request, "SUCCESS" never in its answers, until
// it ends; the agent started after it answers again.
TEST_F(HandsetStateTest, AFailingAgentFailsUntilItEnds)
{
    // SetAgentFailing takes effect because the default agent is running.
    m_state.SetAgentFailing();
    for (const char* request : {"version", "getpid", "touch click 1 2 70"})
        EXPECT_FALSE(m_state.AgentAnswer(request).contains("SUCCESS")) << request;
    // The kill goes through StopAgent, which clears the failing flag, so the restarted agent
    // answers SUCCESS.
    EXPECT_EQ(Shell("kill -9 2345"), QByteArray());
    EXPECT_TRUE(m_state.RunShell("/data/local/tmp/qoragent").keepOpen);
    EXPECT_EQ(m_state.AgentAnswer("touch click 1 2 70"), QByteArray("SUCCESS\n"));
    // A stopped agent is not made to fail by it: the next one starts well.
    m_state.StopAgent();
    m_state.SetAgentFailing();
    m_state.StartAgent();
    EXPECT_EQ(m_state.AgentAnswer("touch click 1 2 70"), QByteArray("SUCCESS\n"));
}

// Starts from a bare scenario in which no agent runs and the shell does not stay open.
TEST(HandsetAgentTest, StartingShellMayEndAtOnceWhenTheScenarioSaysSo)
{
    HandsetScenario scenario;
    scenario.agentRunning = false;
    scenario.agentShellStaysOpen = false;
    // Seeding the agent file lets the start command find it.
    scenario.files = {{"/data/local/tmp/qoragent", "agent"}};
    QTemporaryDir dir;
    HandsetState state(scenario, dir.path());
    // The agent is absent from ps before the start.
    EXPECT_FALSE(state.RunShell("ps qoragent").output.contains("qoragent"));
    const ShellOutcome started = state.RunShell("/data/local/tmp/qoragent");
    EXPECT_FALSE(started.keepOpen);
    EXPECT_TRUE(state.AgentRunning());
}

// Code 3 reports the stopped state, code 1 with port 4939 starts the server, and code 3 then
// reports it running.
TEST_F(HandsetStateTest, ViewServerIsStartedByTheWindowService)
{
    m_state.SetViewServerRunning(false);
    EXPECT_TRUE(Shell("service call window 3").contains("Parcel(00000000 00000000"));
    EXPECT_TRUE(Shell("service call window 1 i32 4939").contains("Parcel(00000000 00000001"));
    EXPECT_TRUE(m_state.ViewServerRunning());
    EXPECT_TRUE(Shell("service call window 3").contains("Parcel(00000000 00000001"));
}

// The cases run in order against one state, so the second mkdir sees the first one's folder and
// each mount listing follows the remount before it.
TEST_F(HandsetStateTest, FileCommandsAnswerAsAHandsetShell)
{
    struct Case {
        const char* command;
        const char* contains; // empty: no output at all
    } cases[] = {
        {"getprop ro.product.model", "QX-SIM-M\n"},
        {"getprop no.such.key", "\n"},
        {"ls /sdcard", "readme.txt\n"},
        {"ls /nowhere", "/nowhere: No such file or directory"},
        {"mkdir /sdcard/new", ""},
        {"mkdir /sdcard/new", "File exists"},
        {"mkdir /missing/parent", "No such file or directory"},
        {"rmdir /sdcard/new", ""},
        {"rm /sdcard/nothing", "No such file or directory"},
        {"rm -f /sdcard/nothing", ""},
        {"rm /sdcard", "Is a directory"},
        {"chmod 755 /data/local/tmp/qoragent", ""},
        {"chmod 755 /data/local/tmp/none", "Unable to chmod /data/local/tmp/none"},
        {"cat /sdcard/readme.txt", "hello from the simulated handset"},
        {"mount -o remount,rw /system", ""},
        {"mount", "/system ext4 rw"},
        {"mount -o remount,ro /system", ""},
        {"mount", "/system ext4 ro"},
        {"dumpsys window", "mCurrentFocus=Window{4204c0e8 u0 com.example.notes/com.example.notes.NoteEditActivity}"},
        {"dumpsys battery", "level: 85"},
        {"pm list packages", "package:com.example.notes\n"},
        {"frobnicate", "frobnicate: not found"},
    };
    for (const Case& c : cases) {
        const QByteArray output = Shell(c.command);
        if (QByteArray(c.contains).isEmpty())
            EXPECT_EQ(output, QByteArray()) << c.command;
        else
            EXPECT_TRUE(output.contains(c.contains)) << c.command << " -> " << output.constData();
    }
    // After chmod the mode holds the regular-file type bit 0100000 together with 0755.
    EXPECT_TRUE(m_state.Files().Stat("/data/local/tmp/qoragent").mode == (0100000 | 0755));
}

TEST_F(HandsetStateTest, ActivityStartFocusesTheLaunchedWindow)
{
    // The full component matches the launcher window's title, so focus moves to its id.
    const QByteArray output = Shell("am start -W -n com.android.launcher/com.android.launcher2.Launcher");
    EXPECT_TRUE(output.contains("Status: ok"));
    EXPECT_EQ(m_state.FocusId(), QStringLiteral("41a5e2d0"));
    EXPECT_TRUE(m_state.ViewServerAnswer("GET_FOCUS").startsWith("41a5e2d0 com.android.launcher/"));
    // The short form names a class inside the package.
    EXPECT_FALSE(Shell("am start -n com.example.notes/.NoteEditActivity").contains("Status: ok"));
    EXPECT_EQ(m_state.FocusId(), QStringLiteral("4204c0e8"));
}

TEST_F(HandsetStateTest, PackagesInstallFromPushedFilesAndUninstall)
{
    m_state.Files().WriteFile("/data/local/tmp/demo.apk", "apk", 0644);
    // Quoted words are unquoted before dispatch, so the install sees the plain path.
    EXPECT_TRUE(Shell("pm 'install' '/data/local/tmp/demo.apk'").contains("Success"));
    EXPECT_TRUE(Shell("pm list packages").contains("package:demo\n"));
    // An install fails when the file is absent from the device folder.
    EXPECT_TRUE(Shell("pm install /data/local/tmp/none.apk").contains("Failure"));
    EXPECT_EQ(Shell("pm uninstall demo"), QByteArray("Success\n"));
    EXPECT_EQ(Shell("pm uninstall demo"), QByteArray("Failure\n"));
}

// The bare scenario keeps the default agent fields; only the name and two shell answers are set.
TEST(HandsetShellTest, ScenarioAnswersComeFirstExactOrByPrefix)
{
    HandsetScenario scenario;
    scenario.name = "master";
    scenario.shellAnswers = {{"getprop ro.product.model", false, "Custom\n"},
                             {"am start", true, "Error: Activity not started\n"}};
    QTemporaryDir dir;
    HandsetState state(scenario, dir.path());
    // The exact answer matches both the raw text and the unquoted, re-joined words.
    EXPECT_EQ(state.RunShell("getprop ro.product.model").output, QByteArray("Custom\n"));
    EXPECT_EQ(state.RunShell("getprop 'ro.product.model'").output, QByteArray("Custom\n"));
    // A longer command misses the exact answer, and the built-in getprop prints an empty line for
    // the unknown key.
    EXPECT_EQ(state.RunShell("getprop ro.product.model.x").output, QByteArray("\n"));
    // A prefix answer catches the whole am start command line.
    EXPECT_EQ(state.RunShell("am start -W -n a/.B").output, QByteArray("Error: Activity not started\n"));
}

TEST_F(HandsetStateTest, AgentAnswersItsRequests)
{
    struct Case {
        const char* request;
        const char* reply;
    } cases[] = {
        {"version", "4.2.2.0\nSUCCESS\n"},
        {"getpid", "2345\nSUCCESS\n"},
        {"display info", "width=120,height=200\nSUCCESS\n"},
        {"touch click 60 40 0", "SUCCESS\n"},
        {"touch down 60 40", "SUCCESS\n"},
        {"touch move 100 200 200 -50 10", "SUCCESS\n"},
        {"key down 3", "SUCCESS\n"},
        {"type hello world", "SUCCESS\n"},
        {"rotate 90", "SUCCESS\n"},
        {"monitor stop", "SUCCESS\n"},
        {"power issleep", "FALSE\nSUCCESS\n"},
        {"telephoney line1number", "line1number=01012345678\r\nSUCCESS\n"},
        {"radio status mobile", "CONNECTED\nSUCCESS\n"},
        {"files /sdcard", "1\nSUCCESS\n"},
        {"touch click 60 40", "FAIL bad arguments\n"},
        {"key down HOME", "FAIL bad arguments\n"},
        {"files /nowhere", "FAIL no such folder\n"},
        {"dance", "FAIL unknown command\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_state.AgentAnswer(c.request), QByteArray(c.reply)) << c.request;
    EXPECT_TRUE(m_state.AgentRunning());
    // exit replies SUCCESS and leaves the agent stopped.
    EXPECT_EQ(m_state.AgentAnswer("exit"), QByteArray("SUCCESS\n"));
    EXPECT_FALSE(m_state.AgentRunning());
}

// "power" answers "power issleep" as a word prefix; "powerless" is not one and falls through to
// the built-ins.
TEST(HandsetAgentTest, ScenarioAnswersReplaceTheBuiltInOnes)
{
    HandsetScenario scenario;
    scenario.agentAnswers = {{"version", "4.1.0.0\nSUCCESS\n"}, {"power", "TRUE\nSUCCESS\n"}};
    QTemporaryDir dir;
    HandsetState state(scenario, dir.path());
    EXPECT_EQ(state.AgentAnswer("version"), QByteArray("4.1.0.0\nSUCCESS\n"));
    EXPECT_EQ(state.AgentAnswer("power issleep"), QByteArray("TRUE\nSUCCESS\n"));
    EXPECT_EQ(state.AgentAnswer("powerless"), QByteArray("FAIL unknown command\n"));
}

// LIST lines read "id title" and the reply ends with "DONE."; SetFocus accepts only known window
// ids.
TEST_F(HandsetStateTest, ViewServerListsWindowsAndFocus)
{
    const QByteArray list = m_state.ViewServerAnswer("LIST");
    EXPECT_TRUE(list.contains("\n41b3c118 StatusBar\n"));
    EXPECT_TRUE(list.contains("\n41b4f7a0 NavigationBar\n"));
    EXPECT_TRUE(list.endsWith("DONE.\n"));
    EXPECT_EQ(m_state.ViewServerAnswer("GET_FOCUS"),
              QByteArray("4204c0e8 com.example.notes/com.example.notes.NoteEditActivity\n"));
    ASSERT_TRUE(m_state.SetFocus("41b3c118"));
    EXPECT_EQ(m_state.ViewServerAnswer("GET_FOCUS"), QByteArray("41b3c118 StatusBar\n"));
    EXPECT_FALSE(m_state.SetFocus("nothere"));
}

// A dump of the focused window starts with its DecorView line and holds the button's text and id.
TEST_F(HandsetStateTest, ViewServerAnswersTheQorRequests)
{
    const QByteArray dump = m_state.ViewServerAnswer("QOR_DUMP 4204c0e8");
    EXPECT_TRUE(dump.startsWith("com.android.internal.policy.impl.PhoneWindow$DecorView@4204c0e8,"));
    EXPECT_TRUE(dump.contains("text=OK,id=android:id/button1"));

    struct Case {
        const char* request;
        const char* reply; // "*" : starts with the view's line
    } cases[] = {
        {"QOR_DUMP 00000000", ""},
        {"QOR_DUMPVIEW 4204c0e8 com.example.notes:id/list", "*"},
        {"QOR_DUMPVIEW 4204c0e8 com.example.notes:id/li", "NOT_FOUND\n"},
        {"QOR_DUMPVIEW 00000000 com.example.notes:id/list", ""},
        {"QOR_FOCUSVIEW 4204c0e8 com.example.notes:id/title", "DONE.\n"},
        {"QOR_FOCUSVIEW 4204c0e8 nothing", "NOT_FOUND\n"},
        {"QOR_SCROLLVIEW 4204c0e8 com.example.notes:id/list 3", "DONE.\n"},
        {"QOR_SCROLLVIEW 4204c0e8 com.example.notes:id/list -1 5 2", "DONE.\n"},
        {"QOR_SETEDITTEXT 4204c0e8 android:id/button1 x", "NOT_EDITTEXT\n"},
        {"QOR_SETEDITTEXT 4204c0e8 nothing x", "NOT_FOUND\n"},
        {"HELLO", ""},
    };
    // "*" cases are checked by shape, all others by exact bytes.
    for (const Case& c : cases) {
        const QByteArray reply = m_state.ViewServerAnswer(c.request);
        if (QByteArray(c.reply) == "*") {
            EXPECT_TRUE(reply.startsWith("  android.widget.ListView@4204f3c0,")) << c.request;
            EXPECT_EQ(reply.count('\n'), 5) << reply.constData(); // the list, three items, DONE.
            EXPECT_TRUE(reply.endsWith("DONE.\n"));
        } else {
            EXPECT_EQ(reply, QByteArray(c.reply)) << c.request;
        }
    }
}

// The text keeps its commas and spaces, and the change persists into the next full dump.
TEST_F(HandsetStateTest, EditTextKeepsEverythingAfterTheViewIdAndShowsInLaterDumps)
{
    EXPECT_EQ(m_state.ViewServerAnswer("QOR_SETEDITTEXT 4204c0e8 com.example.notes:id/title one, two three"),
              QByteArray("DONE.\n"));
    const QByteArray dump = m_state.ViewServerAnswer("QOR_DUMP 4204c0e8");
    EXPECT_TRUE(dump.contains("android.widget.EditText@4204e2b8,text=one, two three,id=com.example.notes:id/title,"))
        << dump.constData();
}

// Ids match only as whole values: "a:id/list" misses list2 and listing, and "a:id/lis" matches
// nothing.
TEST(ViewDumpTest, ViewLinesMatchWholeIdsOnly)
{
    const QList<QByteArray> lines = {
        "root@1,id=a:id/list2,left=0,",
        " child@2,text=x,id=a:id/list,left=0,",
        "  leaf@3,id=a:id/list",
        " other@4,id=a:id/listing,",
    };
    EXPECT_EQ(FindViewLine(lines, "a:id/list"), 1);
    EXPECT_EQ(FindViewLine(lines, "a:id/list2"), 0);
    EXPECT_EQ(FindViewLine(lines, "a:id/lis"), -1);
    // The subtree holds the child and its deeper leaf, each ending in a line feed; it stops before
    // " other@4", which has the same indentation as the child.
    EXPECT_EQ(DumpSubtree(lines.join('\n'), "a:id/list"), QByteArray(" child@2,text=x,id=a:id/list,left=0,\n  leaf@3,id=a:id/list\n"));

    // An existing text value is replaced in place, a trailing '\r' is kept, and a line without a
    // text field gets "text=new," appended.
    EXPECT_EQ(ReplaceViewText(" e@1,text=old,id=x,", "new"), QByteArray(" e@1,text=new,id=x,"));
    EXPECT_EQ(ReplaceViewText(" e@1,id=x,text=old\r", "new"), QByteArray(" e@1,id=x,text=new\r"));
    EXPECT_EQ(ReplaceViewText(" e@1,id=x,", "new"), QByteArray(" e@1,id=x,text=new,"));
}
