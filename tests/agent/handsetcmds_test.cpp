// Handset information, adb, agent input, AT, log-dump, screen and focus
// checks against the fake worker: answers and the exact request sequence.
#include "agent/scrusercmd.h"
#include "fakeworker.h"
#include "common/inifile.h"
#include "common/mframeoption.h"
#include "iface/devicestate.h"
#include "iface/linkfault.h"
#include "support/tempprogramfolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Answers = std::vector<std::pair<int, FakeAnswer>>;

// Tests CScrUserCmd's handset commands against FakeWorker. Each test checks both the value a
// command returns and the exact ordered list of requests, waits and output lines it produces.
// Table cases build a fresh command object and fake, queue scripted answers by request code, and
// run one command through a lambda that turns its result into text. Other tests use standing
// answers so repeated requests get the same reply, a serial callback for AT commands, and a screen
// callback that copies the request block. The global device state and link fault record are
// shared, so the tests that use them clear them first.
struct CommandCase {
    const char* name;
    Answers answers; // queued by request code
    // Turns every command's result into a QString, so int, string and void commands share one
    // comparison; void commands return an empty string.
    std::function<QString(CScrUserCmd&)> run; // the command and its answer as text
    QString result;
    // Compared whole against the fake's events, so an extra wait or log line fails the case; an
    // empty list means the command must not reach the link at all.
    QStringList events; // requests, waits and output lines, in order
};

// Int results are compared as text, such as "1" or "-1", so they fit CommandCase::result.
QString N(int v)
{
    return QString::number(v);
}

// Answers are queued in vector order, so two entries for code 41 are consumed first to last by
// successive requests; a request with nothing queued gets the fake's default answer with ok 0.
void RunCases(const std::vector<CommandCase>& cases)
{
    for (const auto& c : cases) {
        // Each case gets its own command object and fake, so answers a case leaves unused cannot
        // reach the next case.
        CScrUserCmd cmd;
        FakeWorker fake;
        fake.Attach(cmd);
        for (const auto& [code, answer] : c.answers)
            fake.Queue(code, answer);
        EXPECT_EQ(c.run(cmd), c.result) << c.name;
        EXPECT_EQ(fake.events, c.events) << c.name;
    }
}

} // namespace

TEST(HandsetCommandTest, InformationAndAdbCommands)
{
    // The percentage is level * 100 / scale: 50 * 100 / 200 = 25. A scale of 0, a missing level or
    // a failed request all give -1.
    const QByteArray battery = "OKAYCurrent Battery Service state:\n  AC powered: false\n  level: 50\n  scale: 200\n";
    // The first number of each expected request is the socket, which moves by 4 between device 0
    // and device 1: 3 to 7 for code 41, 0 to 4 for code 16, 1 to 5 for code 26. Paths get a
    // leading '/' and single quotes, and an embedded quote becomes '\'' in the shell text.
    RunCases({
        { "PhoneNumber", { { 41, { 1, "line1number=01012345678\r\nSUCCESS\n", {} } } },
            [](CScrUserCmd& c) { return c.PhoneNumber(1); }, "01012345678", { "h 7 41 p=telephoney line1number" } },
        { "PhoneNumber failed", { { 41, { 0, "line1number=1", {} } } }, [](CScrUserCmd& c) { return c.PhoneNumber(0); },
            "", { "h 3 41 p=telephoney line1number" } },
        { "BatteryInfo", { { 15, { 1, battery, {} } } }, [](CScrUserCmd& c) { return N(c.BatteryInfo(0)); }, "25",
            { "h 0 15" } },
        { "BatteryInfo scale 0", { { 15, { 1, "OKAY level: 50\n scale: 0\n", {} } } },
            [](CScrUserCmd& c) { return N(c.BatteryInfo(0)); }, "-1", { "h 0 15" } },
        { "BatteryInfo no level", { { 15, { 1, "OKAY scale: 100\n", {} } } },
            [](CScrUserCmd& c) { return N(c.BatteryInfo(0)); }, "-1", { "h 0 15" } },
        { "BatteryInfo failed", {}, [](CScrUserCmd& c) { return N(c.BatteryInfo(0)); }, "-1", { "h 0 15" } },
        { "DeviceName", { { 16, { 1, "OKAYSM-G900\n", {} } } }, [](CScrUserCmd& c) { return c.DeviceName(1); },
            "SM-G900", { "h 4 16" } },
        { "DeviceName CRLF, blanks inside kept", { { 16, { 1, "OKAYGalaxy S 4\r\n", {} } } },
            [](CScrUserCmd& c) { return c.DeviceName(0); }, "Galaxy S 4", { "h 0 16" } },
        { "PathExist present", { { 12, { 1, "OKAY/sdcard/a.txt\n", {} } } },
            [](CScrUserCmd& c) { return N(c.PathExist(0, "sdcard/a b.txt")); }, "1", { "h 0 12 p=sdcard/a b.txt" } },
        { "PathExist missing", { { 12, { 1, "OKAYls: /x: No such file or directory\n", {} } } },
            [](CScrUserCmd& c) { return N(c.PathExist(0, "/x")); }, "0", { "h 0 12 p=/x" } },
        { "CreateDirectory", { { 13, { 1, "OKAY", {} } } },
            [](CScrUserCmd& c) { return N(c.CreateDirectory(0, "sdcard/test")); }, "1",
            { "h 0 13 p=mkdir '/sdcard/test'" } },
        { "CreateDirectory leading slash", { { 13, { 1, "OKAY\r\n", {} } } },
            [](CScrUserCmd& c) { return N(c.CreateDirectory(0, "/sdcard/t")); }, "1",
            { "h 0 13 p=mkdir '//sdcard/t'" } },
        { "CreateDirectory refused by the shell", { { 13, { 1, "OKAYmkdir: '/x': File exists\n", {} } } },
            [](CScrUserCmd& c) { return N(c.CreateDirectory(0, "x")); }, "0", { "h 0 13 p=mkdir '/x'" } },
        { "CreateDirectory quotes script text", { { 13, { 1, "OKAY", {} } } },
            [](CScrUserCmd& c) { return N(c.CreateDirectory(0, "a;rm -rf /;'b")); }, "1",
            { "h 0 13 p=mkdir '/a;rm -rf /;'\\''b'" } },
        { "DeletePath directory", { { 13, { 1, "OKAY", {} } } },
            [](CScrUserCmd& c) { return N(c.DeletePath(0, "sdcard/d", 1)); }, "1", { "h 0 13 p=rmdir '/sdcard/d'" } },
        { "DeletePath file missing", { { 13, { 1, "OKAYrm: /f: No such file or directory", {} } } },
            [](CScrUserCmd& c) { return N(c.DeletePath(1, "f", 0)); }, "0", { "h 4 13 p=rm '/f'" } },
        { "AdbPush", { { 19, { 1, {}, {} } } },
            [](CScrUserCmd& c) { return N(c.AdbPush(0, "/tmp/a,b.txt", "sdcard/a.txt")); }, "1",
            { "h 0 19 p=/tmp/a,b.txt v=/sdcard/a.txt" } },
        { "AdbPull", { { 20, { 0, {}, {} } } }, [](CScrUserCmd& c) { return N(c.AdbPull(0, "/sdcard/a", "/tmp/a")); },
            "0", { "h 0 20 p=/sdcard/a v=/tmp/a" } },
        { "AdbInstall", { { 21, { 1, {}, {} } } }, [](CScrUserCmd& c) { return N(c.AdbInstall(0, "/tmp/app.apk")); },
            "1", { "h 0 21 p=/tmp/app.apk" } },
        { "AdbUninstall", { { 22, { 1, {}, {} } } }, [](CScrUserCmd& c) { return N(c.AdbUninstall(1, "com.example")); },
            "1", { "h 4 22 p=com.example" } },
        { "AdbShell runs what it is given", { { 13, { 1, "OKAYa\nb\n", {} } } },
            [](CScrUserCmd& c) { return c.AdbShell(0, "ls /sdcard | head -2"); }, "a\nb\n",
            { "h 0 13 p=ls /sdcard | head -2" } },
        { "AdbShell failed", { { 13, { 0, "OKAY", {} } } }, [](CScrUserCmd& c) { return c.AdbShell(0, "true"); }, "",
            { "h 0 13 p=true" } },
        { "AppLaunch", { { 13, { 1, "OKAYStarting: Intent\nStatus: ok\n", {} } } },
            [](CScrUserCmd& c) { return N(c.AppLaunch(0, "com.example/.Main")); }, "1",
            { "h 0 13 p=am start -W -n 'com.example/.Main'" } },
        { "AppLaunch error", { { 13, { 1, "OKAYError: Activity not started\n", {} } } },
            [](CScrUserCmd& c) { return N(c.AppLaunch(0, "x/.y")); }, "0", { "h 0 13 p=am start -W -n 'x/.y'" } },
        { "IsDeviceLocked", { { 26, { 1, "41a", "Keyguard\n" } } },
            [](CScrUserCmd& c) { return N(c.IsDeviceLocked(1)); }, "1", { "h 5 26" } },
        { "IsDeviceLocked without line end", { { 26, { 1, "41a", "Keyguard" } } },
            [](CScrUserCmd& c) { return N(c.IsDeviceLocked(0)); }, "0", { "h 1 26" } },
        { "GetMeminfo keeps OKAY", { { 13, { 1, "OKAYMemTotal: 1 kB\n", {} } } },
            [](CScrUserCmd& c) { return c.GetMeminfo(0); }, "OKAYMemTotal: 1 kB\n", { "h 0 13 p=cat /proc/meminfo" } },
        { "GetBugreport", {},
            [](CScrUserCmd& c) {
                // The result is thrown away; the case checks only that one request goes out, and
                // no answer is queued for it.
                c.GetBugreport(0);
                return QString();
            },
            "", { "h 0 14 p=bugreport" } },
    });
}

TEST(HandsetCommandTest, RadioAndWifiStatesReadTheFirstLine)
{
    // Only the first line of the reply decides. "DISCONNECTED" and "WIFI_STATE_DISCONNECTED" give
    // 0 though they contain "CONNECTED", and "idle\nCONNECTED SUCCESS" gives 0 because the match
    // sits on the second line.
    struct Case {
        const char* reply;
        int radio;
        int wifi;
    } cases[] = {
        { "DISCONNECTED\nSUCCESS", 0, 0 },
        { "DISCONNECTING\nSUCCESS", 0, 0 },
        { "WIFI_STATE_DISCONNECTED\nSUCCESS", 0, 0 },
        { "state: CONNECTED\nSUCCESS", 1, 2 },
        { "CONNECTED\nSUCCESS", 1, 2 },
        { "CONNECTING\nSUCCESS", 1, 0 },
        { "SUSPENDED\nSUCCESS", 0, 0 },
        { "UNKNOWN\nSUCCESS", 0, 0 },
        { "ENABLED\nSUCCESS", 0, 1 },
        { "DISABLED\nSUCCESS", 0, 0 },
        { "idle\nCONNECTED SUCCESS", 0, 0 },
        { "ENABLING\nSUCCESS", 0, 1 },
    };
    for (const auto& c : cases) {
        CScrUserCmd cmd;
        FakeWorker fake;
        fake.Attach(cmd);
        // A standing answer gives both commands the same reply, since each sends its own request
        // with code 41.
        fake.Stand(41, { 1, c.reply, {} });
        EXPECT_EQ(cmd.IsPhoneRadioOn(0), c.radio) << c.reply;
        EXPECT_EQ(cmd.IsWifiStateConnected(0), c.wifi) << c.reply;
        // Each command sends exactly one request, radio first and then wifi, in the order they are
        // called.
        EXPECT_EQ(fake.Requests(), (QStringList { "h 3 41 p=radio status mobile", "h 3 41 p=wifi status" }));
    }
}

TEST(HandsetCommandTest, AgentInputCommands)
{
    // The shared answer every agent request gets when it succeeds.
    const FakeAnswer ok = AgentOk();
    // The request itself succeeds (ok 1), so a 0 result from this answer comes from the "FAIL"
    // reply text and not from the link.
    const FakeAnswer fail { 1, "FAIL\n", {} };
    // PushTo clicks for 70 ms or less and splits 71 or more into down, wait and up, lifting even
    // after a failed down. TouchmovePoint sends offsets: (300,150) minus (100,200) gives 200 -50.
    // Text holding a line end, and an edit id holding a comma, is refused before any request.
    RunCases({
        { "PushTo 70 is a click", { { 41, ok } }, [](CScrUserCmd& c) { return N(c.PushTo(0, 10, 20, 70)); }, "1",
            { "h 3 41 p=touch click 10 20 0" } },
        { "PushTo 0 is a click", { { 41, ok } }, [](CScrUserCmd& c) { return N(c.PushTo(1, 10, 20, 0)); }, "1",
            { "h 7 41 p=touch click 10 20 0" } },
        { "PushTo 71 holds", { { 41, ok }, { 41, ok } }, [](CScrUserCmd& c) { return N(c.PushTo(0, 5, 6, 71)); }, "1",
            { "h 3 41 p=touch down 5 6", "wait 71", "h 3 41 p=touch up 5 6" } },
        { "PushTo failed down still lifts", { { 41, fail }, { 41, ok } },
            [](CScrUserCmd& c) { return N(c.PushTo(0, 5, 6, 500)); }, "0",
            { "h 3 41 p=touch down 5 6", "wait 500", "h 3 41 p=touch up 5 6" } },
        { "Touch", { { 41, ok } }, [](CScrUserCmd& c) { return N(c.Touch(0, 1, 2, 30)); }, "1",
            { "h 3 41 p=touch click 1 2 0" } },
        { "Touchdown", { { 41, ok } }, [](CScrUserCmd& c) { return N(c.TouchDownUp(0, 1, 2, 1)); }, "1",
            { "h 3 41 p=touch down 1 2" } },
        { "Touchup", { { 41, fail } }, [](CScrUserCmd& c) { return N(c.TouchDownUp(0, 1, 2, 0)); }, "0",
            { "h 3 41 p=touch up 1 2" } },
        { "TouchmovePoint", { { 41, ok } },
            [](CScrUserCmd& c) { return N(c.TouchmovePoint(0, 100, 200, 300, 150, 10)); }, "1",
            { "h 3 41 p=touch move 100 200 200 -50 10" } },
        { "Keycode", { { 41, ok }, { 41, ok } }, [](CScrUserCmd& c) { return N(c.Keycode(0, "KEYCODE_HOME", 100)); },
            "1", { "h 3 41 p=key down 3", "wait 100", "h 3 41 p=key up 3" } },
        { "Keycode unknown name sends nothing", {}, [](CScrUserCmd& c) { return N(c.Keycode(0, "HOME", 100)); }, "0",
            {} },
        { "Type", { { 41, ok } }, [](CScrUserCmd& c) { return N(c.Type(0, "50% done")); }, "1",
            { "h 3 41 p=type 50% done" } },
        { "Type with a line end is refused", {}, [](CScrUserCmd& c) { return N(c.Type(0, "a\nkey down 3")); }, "0",
            {} },
        { "Rotate with CR is refused", {}, [](CScrUserCmd& c) { return N(c.Rotate(0, "90\r")); }, "0", {} },
        { "IsSleep", { { 41, { 1, "TRUE\nSUCCESS", {} } } }, [](CScrUserCmd& c) { return N(c.IsSleep(0)); }, "1",
            { "h 3 41 p=power issleep" } },
        { "IsSleep second line", { { 41, { 1, "SUCCESS\nTRUE", {} } } }, [](CScrUserCmd& c) { return N(c.IsSleep(0)); },
            "0", { "h 3 41 p=power issleep" } },
        { "Wake", {},
            [](CScrUserCmd& c) {
                // Wake's result is not checked; the case checks only that it sends one "power
                // wake" request.
                c.Wake(1);
                return QString();
            },
            "", { "h 7 41 p=power wake" } },
        { "ActivityMonitorPause", { { 41, ok } }, [](CScrUserCmd& c) { return N(c.ActivityMonitorPause(0)); }, "1",
            { "h 3 41 p=monitor stop" } },
        { "ActivityMonitorResume", { { 41, fail } }, [](CScrUserCmd& c) { return N(c.ActivityMonitorResume(0)); }, "0",
            { "h 3 41 p=monitor start" } },
        { "GetFileNum", { { 41, { 1, "12\nSUCCESS\n", {} } } },
            [](CScrUserCmd& c) { return c.GetFileNum(0, "/sdcard"); }, "12\n", { "h 3 41 p=files /sdcard" } },
        { "GetFileNum without SUCCESS", { { 41, { 1, "12\n", {} } } },
            [](CScrUserCmd& c) { return c.GetFileNum(0, "/sdcard"); }, "", { "h 3 41 p=files /sdcard" } },
        { "SetEditText", { { 38, { 1, "OK", {} } } }, [](CScrUserCmd& c) { return N(c.SetEditText(0, "id/e", "a,b")); },
            "1", { "h 1 38 p=id/e,a,b" } },
        { "SetEditText not found", { { 38, { 1, "NOT_FOUND", {} } } },
            [](CScrUserCmd& c) { return N(c.SetEditText(1, "id/e", "x")); }, "0", { "h 5 38 p=id/e,x" } },
        { "SetEditText id with a comma", {}, [](CScrUserCmd& c) { return N(c.SetEditText(0, "id,e", "x")); }, "0", {} },
        { "SetTextByFullIdRO", { { 38, { 1, "NOT_EDITTEXT", {} } } },
            [](CScrUserCmd& c) { return N(c.SetTextByFullIdRO(0, "cls", "id/e", "x", 3)); }, "0",
            { "h 1 38 p=id/e,x" } },
    });
}

TEST(HandsetCommandTest, FocusChecks)
{
    // The three flags give the expected results of IsPackage, IsActivity and IsAppLaunched for one
    // focus name.
    struct Case {
        const char* focus;
        const char* package;
        const char* activity;
        int isPackage, isActivity, isLaunched;
    } cases[] = {
        { "com.example/com.example.Main\n", "com.example", "com.example.Main", 1, 1, 1 },
        { "com.example.pro/.Main\n", "com.example", ".Main", 1, 1, 0 }, // substring; "com.example/.Main" absent
        { "com.example/x.y.Main\n", "com.example", "Main", 1, 1, 0 }, // both anywhere
        { "PopupWindow:4a1b\n", "PopupWindow:4a1b", "anything", 1, 1, 1 },
        { "PopupWindow:9999\n", "PopupWindow:4a1b", "x", 0, 0, 1 }, // a launch of a pop-up takes any pop-up
        { "Com.Example/.Main\n", "com.example", ".Main", 0, 0, 0 },
        { "com.other/.Main\n", "", ".Main", 1, 1, 1 },
    };
    // Matching is case-sensitive and works on substrings of the focus name. An empty package
    // matches anything, and a launch check for a pop-up package accepts any pop-up in focus.
    for (const auto& c : cases) {
        CScrUserCmd cmd;
        FakeWorker fake;
        fake.Attach(cmd);
        // The focus name comes from the answer's focus field, not from its reply text "4a1b".
        fake.Stand(26, { 1, "4a1b", c.focus });
        EXPECT_EQ(cmd.IsPackage(1, c.package), c.isPackage) << c.focus;
        EXPECT_EQ(cmd.IsActivity(1, c.package, c.activity), c.isActivity) << c.focus;
        EXPECT_EQ(cmd.IsAppLaunched(1, QString::fromLatin1(c.package) + "/" + c.activity), c.isLaunched) << c.focus;
        EXPECT_EQ(fake.Requests(), (QStringList { "h 5 26", "h 5 26", "h 5 26" }));
    }
    CScrUserCmd cmd;
    FakeWorker fake;
    fake.Attach(cmd);
    // With ok 0 even an empty package fails, and GetPackage returns an empty string.
    fake.Stand(26, { 0, {}, "com.example/.Main\n" });
    EXPECT_EQ(cmd.IsPackage(0, ""), 0);
    EXPECT_EQ(cmd.GetPackage(0), QString());
    // GetPackage takes the text before the '/', GetActivity the text after it, keeping the
    // trailing "\n".
    fake.Stand(26, { 1, "1", "com.example/com.example.Main\n" });
    EXPECT_EQ(cmd.GetPackage(0), QStringLiteral("com.example"));
    EXPECT_EQ(cmd.GetActivity(0), QStringLiteral("com.example.Main\n"));
    // With no '/', GetPackage returns the whole name with its line end and GetActivity returns an
    // empty string.
    fake.Stand(26, { 1, "1", "Keyguard\n" });
    EXPECT_EQ(cmd.GetPackage(0), QStringLiteral("Keyguard\n"));
    EXPECT_EQ(cmd.GetActivity(0), QString());
}

TEST(HandsetCommandTest, AtCommandOpensSendsAndAlwaysCloses)
{
    // COM7 names a device that is not there: a failed open says so.
    TempProgramFolder folder;
    // The ini file points COM7 at a path under the temporary folder that is never created, so a
    // failed open can report that COM7 is not present.
    IniFile::Write(folder.file(QLatin1String(CMFrameOption::kFileName)), QStringLiteral("COM PORTS"),
                   QStringLiteral("COM7"), folder.file(QStringLiteral("gone/ttyUSB7")));
    g_DeviceState[1].Clear();
    // Device 1 uses port 7, which appears as the last number of each serial event.
    g_DeviceState[1].nComPort = 7;
    // The events begin with the open (op 1), then the send, whose text carries the command with CR
    // LF added, and end with the close (op 2) in every case, even after a failed open.
    struct Case {
        int openResult, sendResult;
        int answer;
        QStringList events;
        QByteArray cause; // what the command's record gives as its failure's cause
    } cases[] = {
        { 1, 1, 1,
            { "serial 1 1 7", "serial 4 1 7 AT+CNUM\r\n", "log 0 SUCCESS :: MASTER : XXX : [MSG : AT COMMAND DATA]",
                "serial 2 1 7" }, "" },
        { 0, 1, 0,
            { "serial 1 1 7", "log 0 FAIL :: MASTER : XXX : [MSG : OPEN MASTER PORT]",
                "log 0 FAIL :: PORT : XXX : [MSG : COM7 is not present]", "serial 2 1 7" },
            "the modem port did not open: COM7 is not present" },
        { 1, 0, 0,
            { "serial 1 1 7", "serial 4 1 7 AT+CNUM\r\n", "log 0 FAIL :: MASTER : XXX : [MSG : AT COMMAND SEND DATA]",
                "serial 2 1 7" }, "the modem did not take the command" },
    };
    for (const auto& c : cases) {
        CScrUserCmd cmd;
        FakeWorker fake;
        fake.Attach(cmd);
        // The callback always reports that the call went through, while nResult carries each
        // operation's own outcome; open and send take the case's values, and every other operation
        // gets 1.
        fake.serial = [&](SerialRequest& r) {
            r.nResult = r.nOp == SERIAL_OPEN ? c.openResult : r.nOp == SERIAL_SEND ? c.sendResult : 1;
            return 1;
        };
        // The link fault cause is global, so it is cleared before each case to reflect only this
        // call.
        linkfault::Clear();
        EXPECT_EQ(cmd.AtCommand(1, "AT+CNUM"), c.answer);
        EXPECT_EQ(fake.events, c.events);
        EXPECT_EQ(linkfault::Cause(), c.cause);
    }
    CScrUserCmd cmd;
    FakeWorker fake;
    fake.Attach(cmd);
    linkfault::Clear();
    // 258 bytes plus CR LF is 260 and does not fit; it is refused before any serial event, and the
    // cause is recorded.
    EXPECT_EQ(cmd.AtCommand(0, QString(258, QLatin1Char('A'))), 0); // with CR LF over the 260-byte field
    EXPECT_TRUE(fake.events.isEmpty());
    EXPECT_EQ(linkfault::Cause(), "the text is longer than 257 bytes or holds a NUL character, not sent");
    linkfault::Clear();
    // 257 bytes plus CR LF is 259, which still fits. With no serial callback the fake answers each
    // operation with nResult 1.
    EXPECT_EQ(cmd.AtCommand(0, QString(257, QLatin1Char('A'))), 1);
    EXPECT_EQ(linkfault::Cause(), "");
    // Cleared so later tests do not see port 7 on device 1.
    g_DeviceState[1].Clear();
}

TEST(HandsetCommandTest, ErrorDumpUsesItsOwnBlock)
{
    for (int ok : { 1, 0 }) {
        CScrUserCmd cmd;
        FakeWorker fake;
        fake.Attach(cmd);
        fake.Queue(18, { ok, {}, {} });
        // The result follows the answer's ok flag, and the log line says SUCCESS or FAIL to match.
        EXPECT_EQ(cmd.SetErrDump(0), ok);
        const QString line = ok ? "log 0 SUCCESS :: SLAVE : XXX : [MSG : ADB GET_ERR_DUMP_CMD]"
                                : "log 0 FAIL :: SLAVE : XXX : [MSG : ADB GET_ERR_DUMP_CMD]";
        EXPECT_EQ(fake.events, (QStringList { "h 0 18", line }));
        // The command's shared request block still holds code 0, so the dump request went through
        // a separate block.
        EXPECT_EQ(cmd.HandsetBlock().nCmd, 0); // the shared block is untouched
    }
}

TEST(HandsetCommandTest, ScreenCommandsSetOneOptionEach)
{
    CScrUserCmd cmd;
    FakeWorker fake;
    fake.Attach(cmd);
    HandsetRequest seen;
    // Copies each request before filling in the reply, so the checks below see what the command
    // sent.
    fake.screen = [&](HandsetRequest& r) {
        seen = r;
        r.byRed = 255;
        r.byGreen = 0;
        r.byBlue = 0;
        r.bImageSame = 1;
        r.bSuccess = 1;
    };
    // Pure red comes back as 255 << 16 = 16711680, and device 1 uses socket 4 for screen requests.
    EXPECT_EQ(cmd.GetPixel(1, 3, 4), 16711680);
    EXPECT_EQ(seen.nSocId, 4);
    // Exactly one of the four option flags is set for each request.
    EXPECT_EQ(seen.bGetPixel + seen.bSaveImage + seen.bCompareImage + seen.bCropImage, 1);
    EXPECT_EQ(seen.nX, 3);
    EXPECT_EQ(seen.nY, 4);

    EXPECT_EQ(cmd.SaveImage(0, 1, 2, 30, 40, "shot%d.png"), 1);
    EXPECT_EQ(seen.bSaveImage, 1);
    // The command reuses its block, so each screen command must clear the flags and coordinates
    // the one before it left.
    EXPECT_EQ(seen.bGetPixel, 0); // cleared from the pixel request
    EXPECT_EQ(seen.nX, 0);
    EXPECT_STREQ(seen.szImageName, "shot%d.png");
    // Left, top, width and height are sent as given: 1 + 2 + 30 + 40 = 73.
    EXPECT_EQ(seen.nLeft + seen.nTop + seen.nWidth + seen.nHeight, 73);

    EXPECT_EQ(cmd.ImageCompare(0, 1, 2, 3, 4, "ref.png"), 1);
    EXPECT_EQ(seen.bCompareImage, 1);
    EXPECT_EQ(seen.bSaveImage, 0);

    EXPECT_EQ(cmd.SubImage(0, 1, 2, 3, 4), 1);
    EXPECT_EQ(seen.bCropImage, 1);
    // A crop sends no image name, so the name left by the compare is cleared.
    EXPECT_STREQ(seen.szImageName, "");

    const int before = fake.events.size();
    // A 260-character name does not fit the name field, so no request is sent and the event count
    // stays the same.
    EXPECT_EQ(cmd.SaveImage(0, 0, 0, 1, 1, QString(260, QLatin1Char('a'))), 0); // does not fit the field
    EXPECT_EQ(fake.events.size(), before);

    // With bSuccess 0, the compare gives 0 even though bImageSame is set, and GetPixel also gives
    // 0.
    fake.screen = [](HandsetRequest& r) {
        r.bSuccess = 0;
        r.bImageSame = 1;
    };
    EXPECT_EQ(cmd.ImageCompare(0, 1, 2, 3, 4, "ref.png"), 0);
    EXPECT_EQ(cmd.GetPixel(0, 1, 1), 0);
}
