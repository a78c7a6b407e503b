// The screen-image window fed by real captures: the device worker's handset
// links through Debian's adb server and the simulated handsets (master at
// 32 bpp, slave at 16 bpp, both showing the scenario's screen.png).
#include "dialogfixture.h"
#include "sim/simsupport.h"

#include "common/apputils.h"
#include "common/mframeoption.h"
#include "iface/adbhostproto.h"
#include "iface/devassign.h"
#include "iface/devicestate.h"
#include "iface/ifsadb.h"
#include "iface/ifsmain.h"
#include "mframe/dialogs/screenimagedlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

namespace {

class ScreenCaptureTest : public DialogTest {
protected:
    static void SetUpTestSuite()
    {
        // The master's screen is as large as a handset's, so its capture
        // holds the key-guard region; the slave keeps the small default.
        s_scenarioDir = new QTemporaryDir;
        s_sim = new simsupport::SimulatedHandsets;
        if (!s_sim->Start(simsupport::WriteScenarioWithMasterScreen(s_scenarioDir->path(), QSize(360, 600))))
            s_error = s_sim->Error();
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        s_sim = nullptr;
        delete s_scenarioDir;
        s_scenarioDir = nullptr;
    }

    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        QString error;
        ASSERT_TRUE(s_sim->Server().WaitForDevices(
            {simsupport::SimulatedHandsets::kMasterSerial, simsupport::SimulatedHandsets::kSlaveSerial}, 15000, &error))
            << error.toStdString();
        QFile library(QStringLiteral(VORRAX_LIBRARY_FILE));
        ASSERT_TRUE(library.open(QIODevice::ReadOnly));
        m_folder.write(QStringLiteral("libvorrax.so"), library.readAll());
        CAppUtils::CreateProgramFolders();
        g_MFrameOption.LoadOptions();
        // The saved assignment names the master: the adb server lists the
        // two emulators in whichever order they registered.
        g_DeviceAssignment = DeviceAssignment();
        g_DeviceAssignment.nCount = 2;
        strcpy(g_DeviceAssignment.szMasterSerial, simsupport::SimulatedHandsets::kMasterSerial);
        strcpy(g_DeviceAssignment.szSlaveSerial, simsupport::SimulatedHandsets::kSlaveSerial);
        m_worker.SetTargetFactory(IFS_ADB, CIFSAdb::TargetFactory());
        ASSERT_EQ(m_worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
        // The connect procedure's first steps: adb host channels and the device list.
        for (int soc : {SOC_ADB_MASTER_I, SOC_ADB_SLAVE_I}) {
            HandsetRequest create;
            create.nSocId = soc;
            create.nCmd = CHANNEL_CREATE_CMD;
            create.nPort = adbhost::ServerPort();
            ASSERT_EQ(m_worker.CallCmd(IFS_ADB, &create, int(sizeof create)), 1);
        }
        HandsetRequest list;
        list.nSocId = SOC_ADB_MASTER_I;
        list.nCmd = ADB_SERIAL_CMD;
        ASSERT_EQ(m_worker.CallCmd(IFS_ADB, &list, int(sizeof list)), 1);
        ASSERT_STREQ(g_DeviceState[0].szSerial, simsupport::SimulatedHandsets::kMasterSerial);
        ASSERT_STREQ(g_DeviceState[1].szSerial, simsupport::SimulatedHandsets::kSlaveSerial);
    }
    void TearDown() override
    {
        for (int soc : {SOC_ADB_MASTER_I, SOC_ADB_SLAVE_I}) {
            HandsetRequest close;
            close.nSocId = soc;
            close.nCmd = CHANNEL_CLOSE_CMD;
            m_worker.CallCmd(IFS_ADB, &close, int(sizeof close));
        }
        m_worker.Exit();
        DialogTest::TearDown();
    }

    // Runs one capture of the window and waits for its end.
    static bool Capture(CScreenImageDlg& window)
    {
        QSignalSpy finished(&window, &CScreenImageDlg::CaptureFinished);
        window.Capture();
        if (!finished.wait(30000))
            return false;
        return finished.at(0).at(0).toBool();
    }

    // The scenario's screen as a handset of that depth delivers it.
    static QImage ExpectedScreen(int bpp)
    {
        QImage screen(bpp == 32 ? s_scenarioDir->filePath(QStringLiteral("master.png")) : QStringLiteral(QUIBEX_SIM_SCREEN));
        screen = screen.convertToFormat(QImage::Format_RGB888);
        if (bpp == 16) {
            for (int y = 0; y < screen.height(); ++y) {
                uchar* line = screen.scanLine(y);
                for (int x = 0; x < screen.width(); ++x) {
                    line[3 * x] &= 0xF8;
                    line[3 * x + 1] &= 0xFC;
                    line[3 * x + 2] &= 0xF8;
                }
            }
        }
        return screen;
    }

    CIFSMain m_worker;
    static simsupport::SimulatedHandsets* s_sim;
    static QTemporaryDir* s_scenarioDir;
    static QString s_error;
};

simsupport::SimulatedHandsets* ScreenCaptureTest::s_sim = nullptr;
QTemporaryDir* ScreenCaptureTest::s_scenarioDir = nullptr;
QString ScreenCaptureTest::s_error;

} // namespace

TEST_F(ScreenCaptureTest, BothHandsetsScreensAreShownPixelForPixel)
{
    const struct {
        int device;
        int bpp;
        QSize size;
    } cases[] = {{0, 32, QSize(360, 600)}, {1, 16, QSize(120, 200)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bpp);
        CScreenImageDlg window(&m_worker, c.device);
        ASSERT_TRUE(Capture(window));
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.size(), c.size);
        EXPECT_EQ(window.Image().convertToFormat(QImage::Format_RGB888), ExpectedScreen(c.bpp));
        EXPECT_EQ(g_DeviceState[c.device].sFbHeader[1], c.bpp);
        // A second capture replaces the first in the same window.
        ASSERT_TRUE(Capture(window));
        EXPECT_EQ(window.Image().convertToFormat(QImage::Format_RGB888), ExpectedScreen(c.bpp));
    }
    EXPECT_EQ(s_sim->Simulator().Requests("master", "framebuffer").size(), 2);
    EXPECT_EQ(s_sim->Simulator().Requests("slave", "framebuffer").size(), 2);
    EXPECT_TRUE(m_boxes.isEmpty());
}

// The master capture keeps the key-guard region in the run log; before any
// run that is the log folder, made when it is not there. The slave capture
// saves nothing.
TEST_F(ScreenCaptureTest, MasterCaptureSavesTheKeyGuardRegion)
{
    const QString logFolder = CAppUtils::GetLogFolder();
    ASSERT_TRUE(QDir(logFolder).removeRecursively());
    CScreenImageDlg slave(&m_worker, 1);
    ASSERT_TRUE(Capture(slave));
    EXPECT_FALSE(QFileInfo::exists(logFolder));

    CScreenImageDlg master(&m_worker, 0);
    ASSERT_TRUE(Capture(master));
    const QImage saved(logFolder + QStringLiteral("/IMG_KEY_GUARD_100.200_200.300.png"));
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB888), ExpectedScreen(32).copy(100, 200, 200, 300));
    EXPECT_TRUE(m_boxes.isEmpty());
}

TEST_F(ScreenCaptureTest, AFailedCaptureIsReportedAndLeavesTheWindowAsItWas)
{
    CScreenImageDlg window(&m_worker, 1);
    ASSERT_TRUE(Capture(window));
    const QImage shown = window.Image();
    window.hide();

    strcpy(g_DeviceState[1].szSerial, "emulator-9998"); // no such handset
    EXPECT_FALSE(Capture(window));
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("ADB_SHELL_GET_SCREEN_CMD Slave Error")});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.Image(), shown);
}
