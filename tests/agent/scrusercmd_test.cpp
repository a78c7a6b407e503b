// The command object itself: key table, variables, file output, waits,
// device queries, the link procedures and the request block's reuse.
#include "agent/keycodes.h"
#include "agent/scrusercmd.h"
#include "fakeworker.h"
#include "iface/devicestate.h"
#include "iface/ifsmain.h"
#include "support/privateadbport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(KeyCodeTest, NamesMapToAndroidCodes)
{
    CScrUserCmd cmd;
    EXPECT_EQ(int(KeyCodeTable().size()), 211); // no name twice
    // A name matches only exactly as written. A bare name, lower case, a trailing space or an
    // empty name each give -1.
    struct Case {
        const char* name;
        int code;
    } cases[] = {
        { "KEYCODE_UNKNOWN", 0 },
        { "KEYCODE_HOME", 3 },
        { "KEYCODE_0", 7 },
        { "KEYCODE_9", 16 },
        { "KEYCODE_A", 29 },
        { "KEYCODE_ENTER", 66 },
        { "KEYCODE_DEL", 67 },
        { "KEYCODE_F1", 131 },
        { "KEYCODE_3D_MODE", 206 },
        { "KEYCODE_CALCULATOR", 210 },
        { "HOME", -1 },
        { "keycode_home", -1 },
        { "KEYCODE_HOME ", -1 },
        { "", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(cmd.GetKeyCode(QString::fromLatin1(c.name)), c.code) << c.name;
}

TEST(ScriptVariableTest, SetGetAndClear)
{
    CScrUserCmd cmd;
    // A variable that was never set reads as an empty string.
    EXPECT_EQ(cmd.GetVal("x"), QString());
    cmd.SetVal("x", "1");
    // Setting a name again replaces its value.
    cmd.SetVal("x", "2");
    EXPECT_EQ(cmd.GetVal("x"), QStringLiteral("2"));
    // An empty value is replaced by a later one in the same way.
    cmd.SetVal("e", "");
    cmd.SetVal("e", "5");
    EXPECT_EQ(cmd.GetVal("e"), QStringLiteral("5"));
    cmd.SetVal("A", "upper");
    EXPECT_EQ(cmd.GetVal("a"), QString()); // names are case-sensitive
    // The clear removes every variable, whatever the case of its name.
    cmd.ClerVal();
    EXPECT_EQ(cmd.GetVal("x"), QString());
    EXPECT_EQ(cmd.GetVal("A"), QString());
}

TEST(FileWriteTest, AppendsCrLfLinesPerCaretField)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("out.txt");
    CScrUserCmd cmd;
    // Each caret-separated field becomes a line ending in CR LF. An empty text writes one empty
    // line, and a trailing caret adds an empty last line. Format signs and UTF-8 bytes pass
    // through unchanged.
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        { "a^b^c", "a\r\nb\r\nc\r\n" },
        { "one", "one\r\n" },
        { "", "\r\n" },
        { "end^", "end\r\n\r\n" },
        { "50%d^\xEA\xB0\x80", "50%d\r\n\xEA\xB0\x80\r\n" },
    };
    // The expected bytes grow with each case, because every write appends to the same file.
    QByteArray expected;
    for (const auto& c : cases) {
        EXPECT_EQ(cmd.FileWrite(path, QString::fromUtf8(c.text)), 1);
        expected += c.written;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), expected) << c.text; // earlier contents kept
    }
    // A path in a folder that does not exist fails, and the folder is not created.
    EXPECT_EQ(cmd.FileWrite(dir.filePath("missing/out.txt"), "x"), 0);
    EXPECT_FALSE(QDir(dir.filePath("missing")).exists());
    // Opens, but every write fails (no space left on the device).
    EXPECT_EQ(cmd.FileWrite("/dev/full", "x"), 0);
}

TEST(ScrUserCmdTest, WaitsAndDeviceQueries)
{
    CScrUserCmd cmd;
    FakeWorker fake;
    fake.Attach(cmd);
    // A wait of zero or less sends nothing. Only the wait of 30 reaches the worker.
    cmd.SetWait(0);
    cmd.SetWait(-5); // not 49 days
    cmd.SetWait(30);
    EXPECT_EQ(fake.events, QStringList { "wait 30" });

    // The device state is global, so it is cleared before and after use to keep other tests apart.
    g_DeviceState[0].Clear();
    g_DeviceState[1].Clear();
    EXPECT_EQ(cmd.DeviceWidth(0), 0);
    // DeviceWidth and DeviceHeight read entries 3 and 4 of sFbHeader for the given device.
    g_DeviceState[1].sFbHeader[3] = 720;
    g_DeviceState[1].sFbHeader[4] = 1280;
    EXPECT_EQ(cmd.DeviceWidth(1), 720);
    EXPECT_EQ(cmd.DeviceHeight(1), 1280);
    EXPECT_EQ(cmd.DeviceWidth(0), 0);
    // An nPresent of 2 reads as not connected, while 1 reads as connected.
    g_DeviceState[0].nPresent = 2;
    EXPECT_EQ(cmd.IsConnected(0), 0);
    g_DeviceState[0].nPresent = 1;
    EXPECT_EQ(cmd.IsConnected(0), 1);
    g_DeviceState[0].Clear();
    g_DeviceState[1].Clear();

    // The fake's usbConnect of 0 makes UsbConnect return 0, while UsbDisconnect still returns 1.
    fake.usbConnect = 0;
    EXPECT_EQ(cmd.UsbConnect(), 0);
    EXPECT_EQ(cmd.UsbDisconnect(), 1);
}

TEST(ScrUserCmdTest, CommandsBeforeTheWorkerIsSetFail)
{
    CScrUserCmd cmd;
    // With no worker attached, each command returns its failure value: 0, an empty string or -1.
    EXPECT_EQ(cmd.PushTo(0, 1, 2, 70), 0);
    EXPECT_EQ(cmd.AdbShell(0, "ls"), QString());
    EXPECT_EQ(cmd.BatteryInfo(0), -1);
    EXPECT_EQ(cmd.UsbConnect(), 0);
}

TEST(ScrUserCmdTest, RequestBlockHoldsNoTextOfAnEarlierCommand)
{
    CScrUserCmd cmd;
    FakeWorker fake;
    fake.Attach(cmd);
    // The agent answers FAIL, so Type fails.
    fake.Stand(AGENT_CMD, FakeAnswer { 0, "FAIL", {} });
    fake.Stand(34, FakeAnswer { 1, ReadFixture("two_ok_buttons.txt"), "com.example/.Main\n" });
    EXPECT_EQ(cmd.Type(0, "hello"), 0);
    EXPECT_EQ(cmd.HandsetBlock().pszParam, nullptr); // the text died with the command
    // The next command sends no parameter of its own and none of the last one.
    EXPECT_EQ(cmd.IsObjectByTextRO(0, "android.widget.Button", "OK", 0), 1);
    // Type goes out as an agent request carrying its text, while the object query goes out as a
    // bare 34 request with no parameter.
    EXPECT_EQ(fake.Requests(), (QStringList { "h 3 41 p=type hello", "h 1 34" }));
}

TEST(ScrUserCmdTest, RealWorkerWithoutHandsetLinksAnswersFailure)
{
    PrivateAdbPort adb; // UsbConnect restarts the adb server
    CIFSMain worker; // not started: no handler for any target
    CScrUserCmd cmd;
    cmd.StoreAdbPath("/tmp/ADB/adb");
    // With a worker that was never started, every command below returns its failure value: 0 or
    // -1.
    cmd.SetDeviceLink(&worker);
    EXPECT_EQ(cmd.PushTo(0, 1, 2, 70), 0);
    EXPECT_EQ(cmd.IsObjectByTextRO(0, "Button", "OK", 0), 0);
    EXPECT_EQ(cmd.GetItemCountRO(0, "ListView", "id/list", 0), -1);
    EXPECT_EQ(cmd.AtCommand(0, "AT"), 0);
    EXPECT_EQ(cmd.UsbConnect(), 0);
}
