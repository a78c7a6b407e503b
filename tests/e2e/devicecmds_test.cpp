// The script device commands through the real worker, Debian's adb and the
// simulated handsets: what the handset's agent, view server and shell were
// asked, and what the commands answer.
#include "e2efixture.h"

#include "iface/devicestate.h"

#include <QFile>

using namespace e2etest;

namespace {

using Requests = QList<QByteArray>;

const char kButton[] = "android.widget.Button";
const char kListView[] = "android.widget.ListView";

class DeviceCommandsTest : public DeviceE2ETest {};

} // namespace

TEST_F(DeviceCommandsTest, UsbConnectLinksTheMasterForTheCommands)
{
    // SetUp linked the handsets through the command object.
    EXPECT_EQ(g_DeviceState[0].nLinked, 1);
    EXPECT_EQ(m_cmd.IsConnected(0), 1);
    EXPECT_EQ(m_cmd.DeviceName(0), QStringLiteral("QX-SIM-M"));
    // Linked already: a second connect asks nothing.
    EXPECT_EQ(m_cmd.UsbConnect(), 1);
    EXPECT_TRUE(Containing(Log("master", "shell"), "qoragent").isEmpty());
    EXPECT_EQ(m_cmd.UsbDisconnect(), 1);
    EXPECT_EQ(g_DeviceState[0].nLinked, 0);
}

TEST_F(DeviceCommandsTest, PushByTextROPressesTheCentreOfTheMatchingLine)
{
    // The notes window's OK button spans (64,144)-(116,180).
    EXPECT_EQ(m_cmd.PushByTextRO(0, 70, kButton, "OK", 0), 1);
    EXPECT_EQ(MasterTouches(), Requests{AgentLine("touch click 90 162 0")});
    EXPECT_EQ(m_cmd.GetCenterByTextRO(0, kButton, "OK", 0), QStringLiteral("90,162"));
    EXPECT_EQ(m_cmd.GetPropertyByTextRO(0, kButton, "OK", "width", 0), QStringLiteral("52"));

    // No second OK button, no OK in another class, nothing in another window:
    // nothing is pressed.
    Sim().ClearLog();
    EXPECT_EQ(m_cmd.PushByTextRO(0, 70, kButton, "OK", 1), 0);
    EXPECT_EQ(m_cmd.PushByTextRO(0, 70, "android.widget.CheckBox", "OK", 0), 0);
    FocusMaster(kLauncherWindow);
    EXPECT_EQ(m_cmd.PushByTextRO(0, 70, kButton, "OK", 0), 0);
    EXPECT_TRUE(MasterTouches().isEmpty()) << MasterTouches().join('|').toStdString();
}

TEST_F(DeviceCommandsTest, SelectItemIndexROScrollsTowardsTheItemAndPressesIt)
{
    FocusMaster(kSettingsWindow);
    // The settings list shows items 8 to 10; item 9 is "Display" at (0,60)-(120,100).
    EXPECT_EQ(m_cmd.SelectItemIndexRO(0, kListView, "android:id/list", 9), 1);
    const Requests scrolls = Containing(Log("master", "vsr"), "QOR_SCROLLVIEW");
    ASSERT_EQ(scrolls.size(), 2) << Log("master", "vsr").join('|').toStdString();
    EXPECT_TRUE(scrolls[0].contains("android:id/list 5")) << scrolls[0].constData();
    EXPECT_TRUE(scrolls[1].contains("android:id/list 9")) << scrolls[1].constData();
    EXPECT_EQ(MasterTouches(), Requests{AgentLine("touch click 60 80 0")});

    // The right-hand form presses 100 further right.
    Sim().ClearLog();
    EXPECT_EQ(m_cmd.SelectItemIndexRRO(0, kListView, "android:id/list", 10), 1);
    EXPECT_EQ(MasterTouches(), Requests{AgentLine("touch click 160 120 0")});

    // An item the list does not show after scrolling is not pressed.
    Sim().ClearLog();
    m_cmdLines.clear();
    EXPECT_EQ(m_cmd.SelectItemIndexRO(0, kListView, "android:id/list", 4), 0);
    EXPECT_EQ(m_cmdLines, QStringList{"FAIL :: GetListIndexData Error !!!"});
    EXPECT_TRUE(MasterTouches().isEmpty());
}

TEST_F(DeviceCommandsTest, SelectItemTextROPressesTheShownItem)
{
    EXPECT_EQ(m_cmd.SelectItemTextRO(0, kListView, "com.example.notes:id/list", "Meeting notes"), 1);
    EXPECT_EQ(MasterTouches(), Requests{AgentLine("touch click 60 92 0")});
    Sim().ClearLog();
    // An item the list never shows: the search ends once the list stops moving.
    EXPECT_EQ(m_cmd.SelectItemTextRO(0, kListView, "com.example.notes:id/list", "Holidays"), 0);
    EXPECT_TRUE(MasterTouches().isEmpty());
}

TEST_F(DeviceCommandsTest, AdbShellAnswersTheHandsetsOutputWithoutTheStatusWord)
{
    EXPECT_EQ(m_cmd.AdbShell(0, "getprop ro.product.model"), QStringLiteral("QX-SIM-M\n"));
    EXPECT_EQ(m_cmd.AdbShell(0, "cat /sdcard/readme.txt"), QStringLiteral("hello from the simulated handset\n"));
    EXPECT_EQ(Log("master", "shell"), Requests({"getprop ro.product.model", "cat /sdcard/readme.txt"}));
}

TEST_F(DeviceCommandsTest, FolderCommandsSucceedOnlyWhenTheShellPrintedNothing)
{
    EXPECT_EQ(m_cmd.CreateDirectory(0, "sdcard/reports"), 1);
    EXPECT_EQ(m_cmd.PathExist(0, "/sdcard/reports"), 1);
    EXPECT_EQ(m_cmd.CreateDirectory(0, "sdcard/reports"), 0); // exists: the shell complains
    EXPECT_EQ(m_cmd.DeletePath(0, "sdcard/reports", 1), 1);
    EXPECT_EQ(m_cmd.PathExist(0, "/sdcard/reports"), 0);
    EXPECT_EQ(m_cmd.DeletePath(0, "sdcard/reports", 1), 0);
    EXPECT_EQ(m_cmd.DeletePath(0, "sdcard/absent.txt", 0), 0);
    m_folder.write("old.txt", "old\n");
    ASSERT_EQ(m_cmd.AdbPush(0, m_folder.file("old.txt"), "sdcard/old.txt"), 1);
    EXPECT_EQ(m_cmd.DeletePath(0, "sdcard/old.txt", 0), 1);
    EXPECT_FALSE(QFile::exists(Sim().HostPath("master", "/sdcard/old.txt")));
}

TEST_F(DeviceCommandsTest, FileMovesKeepACommaInEitherPath)
{
    m_folder.write("notes, draft.txt", "draft one\n");
    EXPECT_EQ(m_cmd.AdbPush(0, m_folder.file("notes, draft.txt"), "sdcard/a,b.txt"), 1);
    QFile pushed(Sim().HostPath("master", "/sdcard/a,b.txt"));
    ASSERT_TRUE(pushed.open(QIODevice::ReadOnly));
    EXPECT_EQ(pushed.readAll(), QByteArray("draft one\n"));

    EXPECT_EQ(m_cmd.AdbPull(0, "/sdcard/a,b.txt", m_folder.file("back, again.txt")), 1);
    QFile pulled(m_folder.file("back, again.txt"));
    ASSERT_TRUE(pulled.open(QIODevice::ReadOnly));
    EXPECT_EQ(pulled.readAll(), QByteArray("draft one\n"));

    EXPECT_EQ(m_cmd.AdbPull(0, "/sdcard/absent.txt", m_folder.file("absent.txt")), 0);
    EXPECT_EQ(m_cmd.AdbPush(0, m_folder.file("absent.txt"), "sdcard/absent.txt"), 0);
}

// Local paths as a script written on Windows names them: "\" separators,
// relative to the program folder, another letter case.
TEST_F(DeviceCommandsTest, FileMovesTakeWindowsWrittenLocalPaths)
{
    m_folder.write("Data/Notes.txt", "from windows\n");
    EXPECT_EQ(m_cmd.AdbPush(0, "data\\NOTES.TXT", "sdcard/notes.txt"), 1);
    QFile pushed(Sim().HostPath("master", "/sdcard/notes.txt"));
    ASSERT_TRUE(pushed.open(QIODevice::ReadOnly));
    EXPECT_EQ(pushed.readAll(), QByteArray("from windows\n"));

    EXPECT_EQ(m_cmd.AdbPull(0, "/sdcard/notes.txt", "DATA\\copy.txt"), 1);
    QFile pulled(m_folder.file("Data/copy.txt"));
    ASSERT_TRUE(pulled.open(QIODevice::ReadOnly)) << "pulled into the existing folder, not a new one";
    EXPECT_EQ(pulled.readAll(), QByteArray("from windows\n"));
}
