// The handset links through the device worker, Debian's adb server and the
// simulated handsets: device list, transport and shell, forwards, the adb
// tool's push, pull, install and uninstall, screen capture of both depths,
// and the device log dump.
#include "framebufferfixture.h"
#include "linksfixture.h"
#include "sim/simsupport.h"

#include "common/apputils.h"
#include "common/mframeoption.h"
#include "iface/adbhostproto.h"
#include "iface/devassign.h"
#include "iface/ifsmain.h"
#include "output/outputwnd.h"

#include <QDir>
#include <QFile>
#include <QImage>

using namespace adbtest;
using simsupport::SimulatedHandsets;

namespace {

class AdbSimTest : public ::testing::Test {
protected:
    // The simulated handsets start once for the whole suite. A start error is kept and reported by
    // every test instead of aborting here.
    static void SetUpTestSuite()
    {
        s_sim = new SimulatedHandsets;
        if (!s_sim->Start())
            s_error = s_sim->Error();
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        s_sim = nullptr;
    }

    void SetUp() override
    {
        // Each test fails with the start error rather than running against handsets that are not
        // there.
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        // Clearing the log makes the simulator's request lists count only this test's requests.
        s_sim->Simulator().ClearLog();
        InstallDeviceLinkLibrary(m_folder);
        CAppUtils::CreateProgramFolders();
        g_MFrameOption.LoadOptions();
        // Resetting the assignment means the device list fills both slots from what the server
        // reports.
        g_DeviceAssignment = DeviceAssignment();
        // The factory must be registered before Init so the worker can serve IFS_ADB.
        m_worker.SetTargetFactory(IFS_ADB, CIFSAdb::TargetFactory());
        ASSERT_EQ(m_worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
        // The connect procedure's first steps: the adb host channels and the device list.
        for (int soc : {SOC_ADB_MASTER_I, SOC_ADB_SLAVE_I}) {
            HandsetRequest create;
            create.nSocId = soc;
            create.nCmd = CHANNEL_CREATE_CMD;
            create.nPort = adbhost::ServerPort();
            ASSERT_EQ(Call(create), 1);
        }
        // The device list is requested once, through the master channel, and fills both slots.
        ASSERT_EQ(Call(SOC_ADB_MASTER_I, ADB_SERIAL_CMD), 1);
    }
    void TearDown() override
    {
        // Both host channels are closed before the worker exits.
        for (int soc : {SOC_ADB_MASTER_I, SOC_ADB_SLAVE_I})
            Call(soc, CHANNEL_CLOSE_CMD);
        m_worker.Exit();
    }

    int Call(HandsetRequest& req) { return m_worker.CallCmd(IFS_ADB, &req, int(sizeof req)); }
    int Call(int soc, int code, const QByteArray& param = QByteArray())
    {
        // The parameter is kept in a member so pszParam stays valid during the call. A null
        // QByteArray becomes a null pointer, unlike an empty one.
        m_param = param;
        m_req = HandsetRequest();
        m_req.nSocId = soc;
        m_req.nCmd = code;
        m_req.pszParam = m_param.isNull() ? nullptr : m_param.constData();
        return Call(m_req);
    }
    // The reply is read up to its first NUL; for binary replies use nReplyLen instead.
    QByteArray Reply() const { return m_req.pszReply ? QByteArray(m_req.pszReply) : QByteArray(); }
    static simsupport::HandsetSimulator& Sim() { return s_sim->Simulator(); }
    static simsupport::AdbRun Adb(const QStringList& args) { return s_sim->Server().Adb(args); }

    TempProgramFolder m_folder;
    CIFSMain m_worker;
    HandsetRequest m_req;
    QByteArray m_param;

    static SimulatedHandsets* s_sim;
    static QString s_error;
};

SimulatedHandsets* AdbSimTest::s_sim = nullptr;
QString AdbSimTest::s_error;

} // namespace

TEST_F(AdbSimTest, DeviceListShellAndDirectoryListingReachTheNamedHandset)
{
    EXPECT_EQ(QByteArray(g_DeviceState[0].szSerial), QByteArray(SimulatedHandsets::kMasterSerial));
    EXPECT_EQ(QByteArray(g_DeviceState[1].szSerial), QByteArray(SimulatedHandsets::kSlaveSerial));
    EXPECT_EQ(g_DeviceState[0].nPresent, 1);
    EXPECT_EQ(g_DeviceState[1].nPresent, 1);

    ASSERT_EQ(Call(SOC_ADB_MASTER_I, ADB_DEVICE_NAME_CMD), 1);
    EXPECT_EQ(Reply(), QByteArray("OKAYQX-SIM-M\n"));
    ASSERT_EQ(Call(SOC_ADB_SLAVE_I, ADB_SHELL_CMD, "getprop ro.product.model"), 1);
    EXPECT_TRUE(Reply().startsWith("OKAY"));
    // A model different from the master's shows that the shell request reached the slave.
    EXPECT_NE(Reply(), QByteArray("OKAYQX-SIM-M\n"));

    // A path with a blank and shell characters stays one argument of ls.
    ASSERT_EQ(Call(SOC_ADB_MASTER_I, ADB_SHELL_LS_CMD, "/sdcard"), 1);
    EXPECT_TRUE(Reply().contains("readme.txt")) << Reply().constData();
    // The injected echo must not run: the simulator records the whole path as one quoted ls
    // argument.
    ASSERT_EQ(Call(SOC_ADB_MASTER_I, ADB_SHELL_LS_CMD, "/sdcard; echo injected"), 1);
    EXPECT_FALSE(Reply().contains("injected\n")) << Reply().constData();
    const QList<QByteArray> shells = Sim().Requests("master", "shell");
    ASSERT_FALSE(shells.isEmpty());
    EXPECT_EQ(shells.last(), QByteArray("ls '/sdcard; echo injected'"));
}

TEST_F(AdbSimTest, ForwardsAreSetAndRemovedThroughTheServer)
{
    ASSERT_EQ(Call(SOC_ADB_MASTER_I, ADB_VSR_SERIAL_PORT_CMD), 1);
    ASSERT_EQ(Call(SOC_ADB_SLAVE_I, ADB_AGENT_SERIAL_PORT_CMD), 1);
    // The forward table is read back through the adb tool, not through the links.
    QByteArray list = Adb({"forward", "--list"}).output;
    EXPECT_TRUE(list.contains("emulator-5554 tcp:4939 tcp:4939")) << list.constData();
    EXPECT_TRUE(list.contains("emulator-5556 tcp:9070 localabstract:velbrix.agent.socket")) << list.constData();
    EXPECT_EQ(Call(SOC_ADB_MASTER_I, ADB_VSR_KILL_PORT_CMD), 1);
    EXPECT_EQ(Call(SOC_ADB_SLAVE_I, ADB_AGENT_KILL_PORT_CMD), 1);
    list = Adb({"forward", "--list"}).output;
    EXPECT_FALSE(list.contains("tcp:4939 tcp:4939")) << list.constData();
    EXPECT_FALSE(list.contains("tcp:9070")) << list.constData();
}

TEST_F(AdbSimTest, AdbToolCommandsReportTheToolsExitStatus)
{
    const QString local = m_folder.file("notes one.txt");
    m_folder.write("notes one.txt", "pushed by the links\n");
    // The parameter is "local,remote" joined by a comma. The local name has a blank, to show it
    // stays one argument.
    EXPECT_EQ(Call(SOC_ADB_MASTER_I, ADB_PUSH_CMD, (local + ",/sdcard/notes one.txt").toUtf8()), 1);
    QFile landed(Sim().HostPath("master", "/sdcard/notes one.txt"));
    ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
    EXPECT_EQ(landed.readAll(), QByteArray("pushed by the links\n"));

    const QString back = m_folder.file("back.txt");
    EXPECT_EQ(Call(SOC_ADB_MASTER_I, ADB_PULL_CMD, ("/sdcard/notes one.txt," + back).toUtf8()), 1);
    EXPECT_EQ(m_folder.read("back.txt"), QByteArray("pushed by the links\n"));

    // Failures come from the tool's exit status: a missing source gives 0, and so does a parameter
    // without a comma.
    EXPECT_EQ(Call(SOC_ADB_MASTER_I, ADB_PUSH_CMD, (m_folder.file("missing.txt") + ",/sdcard/x").toUtf8()), 0);
    EXPECT_EQ(Call(SOC_ADB_MASTER_I, ADB_PULL_CMD, ("/sdcard/missing.txt," + back).toUtf8()), 0);
    EXPECT_EQ(Call(SOC_ADB_MASTER_I, ADB_PUSH_CMD, "no comma"), 0);

    m_folder.write("demo.apk", "PK\x03\x04 not really");
    EXPECT_EQ(Call(SOC_ADB_SLAVE_I, ADB_INSTALL_CMD, m_folder.file("demo.apk").toUtf8()), 1);
    // The fake apk installs as package "demo" on the slave; uninstalling removes it again.
    EXPECT_TRUE(Adb({"-s", "emulator-5556", "shell", "pm list packages"}).output.contains("package:demo\n"));
    EXPECT_EQ(Call(SOC_ADB_SLAVE_I, ADB_UNINSTALL_CMD, "demo"), 1);
    EXPECT_FALSE(Adb({"-s", "emulator-5556", "shell", "pm list packages"}).output.contains("package:demo\n"));
}

TEST_F(AdbSimTest, ScreenCaptureOfBothDepthsReadsTheScenarioScreen)
{
    // The OK button of the default scenario at (70, 150) is (200, 40, 40).
    struct Case {
        int soc;
        int bpp;
    } cases[] = {{SOC_ADB_MASTER_I, 32}, {SOC_ADB_SLAVE_I, 16}};
    for (const Case& c : cases) {
        HandsetRequest& r = m_req;
        r = HandsetRequest();
        r.nSocId = c.soc;
        r.nCmd = ADB_SHELL_GET_SCREEN_CMD;
        r.bGetPixel = 1;
        r.nX = 70;
        r.nY = 150;
        ASSERT_EQ(Call(r), 1) << c.bpp;
        // Channel index divided by 4 picks the device slot: master 0, slave 1.
        const DeviceState& d = g_DeviceState[c.soc / 4];
        EXPECT_EQ(d.sFbHeader[1], c.bpp);
        EXPECT_EQ(d.sFbHeader[3], 120);
        EXPECT_EQ(d.sFbHeader[4], 200);
        // The reply is 4 status bytes, the 52-byte header and the pixels: 96056 bytes at 32 bpp
        // and 48056 at 16 bpp.
        EXPECT_EQ(r.nReplyLen, 4 + 52 + 120 * 200 * c.bpp / 8);
        // In 565, red and blue keep 5 bits and green 6, so a channel can be off by up to 7.
        const int tolerance = c.bpp == 32 ? 0 : 7; // 565 drops the low bits
        EXPECT_NEAR(r.byRed, 200, tolerance);
        EXPECT_NEAR(r.byGreen, 40, tolerance);
        EXPECT_NEAR(r.byBlue, 40, tolerance);
    }
    // One framebuffer request per handset: the pixel captures needed no retry.
    EXPECT_EQ(Sim().Requests("master", "framebuffer").size(), 1);
    EXPECT_EQ(Sim().Requests("slave", "framebuffer").size(), 1);

    // A saved region of the slave's 16-bpp screen compares equal with itself.
    COutputWnd::BeginRunLog();
    m_req = HandsetRequest();
    m_req.nSocId = SOC_ADB_SLAVE_I;
    m_req.nCmd = ADB_SHELL_GET_SCREEN_CMD;
    m_req.bSaveImage = 1;
    m_req.nLeft = 50;
    m_req.nTop = 130;
    m_req.nWidth = 40;
    m_req.nHeight = 40;
    // A 40x40 region around (70, 150) on the 16-bpp slave.
    strcpy(m_req.szImageName, "ok.png");
    ASSERT_EQ(Call(m_req), 1);
    // The saved file is copied to the reference folder. The same request, now with compare set,
    // checks the capture against it.
    QDir().mkpath(CAppUtils::GetImageSourceFolder());
    ASSERT_TRUE(QFile::copy(COutputWnd::GetCurrentFolder() + "/ok.png", CAppUtils::GetImageSourceFolder() + "/ok.png"));
    m_req.bSaveImage = 0;
    m_req.bCompareImage = 1;
    ASSERT_EQ(Call(m_req), 1);
    EXPECT_EQ(m_req.bImageSame, 1);
}

TEST_F(AdbSimTest, DeviceLogDumpFillsTheDatedFolder)
{
    // A fixed clock makes the dated folder name predictable; it is reset right after the call.
    CIFSAdb::SetClock([] { return QDateTime(QDate(2021, 3, 3), QTime(9, 5, 7)); });
    EXPECT_EQ(Call(SOC_ADB_MASTER_I, GET_ERR_DUMP_CMD), 1);
    CIFSAdb::SetClock(nullptr);
    const QString folder = CAppUtils::GetDumpFolder() + "/MASTER___2021.03.03__09.05.07";
    // Every sub-folder must exist after the dump.
    for (const char* sub : {"data/tombstones", "data/system/dropbox", "data/anr", "data/logs"})
        EXPECT_TRUE(QDir(folder + "/" + sub).exists()) << sub;
    const auto text = [&](const char* name) {
        QFile f(folder + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    EXPECT_EQ(text("bugreport.txt"), QByteArray("== dumpstate: simulated handset\n"));
    EXPECT_EQ(text("dump_device.txt"), QByteArray("== dumpstate: simulated handset\n"));
    EXPECT_TRUE(text("process_status.txt").contains("PID")) << text("process_status.txt").constData();
    EXPECT_NE(text("dmesg.txt"), QByteArray("(missing)"));
    EXPECT_NE(text("dump_sys.txt"), QByteArray("(missing)"));
    // The dump leaves no batch file in the folder.
    EXPECT_FALSE(QFile::exists(folder + "/dump.bat"));
    const QList<QByteArray> shells = Sim().Requests("master", "shell");
    for (const char* command : {"bugreport", "dmesg", "ps", "dumpstate", "dumpsys"})
        EXPECT_TRUE(shells.contains(command)) << command;
}
