// The device-info dialog over the device assignment: what it shows, the
// modem check through the device worker against a pseudo-terminal (an
// answering modem, a silent one, a port that does not open) without holding
// up the window, the role exchange, the stored record and a failed save; the
// reply cleaning and the serial-port numbering as tables.
#include "dialogfixture.h"
#include "iface/ifstestsupport.h"

#include "common/inifile.h"
#include "common/mframeoption.h"
#include "iface/devassign.h"
#include "iface/ifsmain.h"
#include "mframe/dialogs/devsermappdlg.h"
#include "mframe/dialogs/modemcheck.h"
#include "output/outputdispatch.h"
#include "output/outputwnd.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstring>
#include <future>

namespace {

// COM number that SetUp maps the pseudo-terminal to and gives the master by default. Tests that
// choose 9 or 7 point at a port with no device, or at a mapping the test writes itself.
constexpr int kMasterCom = 5;

// Output lines as the pane would get them, without their time stamps.
class LineView : public IOutputView {
public:
    // Keeps only StampedLine commands for TAB_LOG_REPORT and cuts off everything before the first
    // " ::: ". For example, "stamp ::: SUCCESS :: ..." is stored as "SUCCESS :: ...", and a line
    // without the separator is stored empty.
    void Apply(const OutputCommand* commands, qsizetype count) override
    {
        for (qsizetype i = 0; i < count; ++i)
            if (commands[i].kind == OutputCommand::StampedLine && commands[i].tab == TAB_LOG_REPORT)
                lines << commands[i].text.section(QStringLiteral(" ::: "), 1);
    }
    // Filled in the order Apply receives commands, and read by WaitForLines and the expectations
    // on the test thread.
    QStringList lines;
};

// Reads an expected file from the dialogs test data folder. A missing or unreadable file gives an
// empty array, so the comparison fails instead of the test stopping.
QByteArray Fixture(const char* name)
{
    QFile file(QStringLiteral(QUIBEX_DIALOGS_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DeviceInfoTest : public DialogTest {
protected:
    // The terminal has to be open before MapTo can bind it to COM 5 in the program folder. The
    // view is installed before any dialog exists so that every output line reaches m_view. The
    // default assignment is a master on COM 5 with no slave.
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(m_modem.IsOpen());
        m_modem.MapTo(m_folder, kMasterCom);
        InstallVorrax(m_folder);
        ASSERT_EQ(m_worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
        COutputWnd::SetView(&m_view);
        Assign("emulator-5554", kMasterCom, "", 0);
    }
    // Steps run in reverse: the view is detached before m_view goes away, then the worker exits,
    // then the base removes the message-box hook.
    void TearDown() override
    {
        COutputWnd::SetView(nullptr);
        m_worker.Exit();
        DialogTest::TearDown();
    }

    // Resets the global assignment before filling it, so fields from an earlier test cannot
    // remain. nCount counts the non-empty serials: ("emulator-5554", "") gives 1, and two serials
    // give 2.
    static void Assign(const char* master, int masterCom, const char* slave, int slaveCom)
    {
        g_DeviceAssignment = DeviceAssignment();
        strcpy(g_DeviceAssignment.szMasterSerial, master);
        strcpy(g_DeviceAssignment.szSlaveSerial, slave);
        g_DeviceAssignment.nMasterComPort = masterCom;
        g_DeviceAssignment.nSlaveComPort = slaveCom;
        g_DeviceAssignment.nCount = (*master ? 1 : 0) + (*slave ? 1 : 0);
    }
    // Clicks a Check button; the click returns while the check still runs.
    void StartCheck(CDevSerMappDlg& dialog, const char* button, const char* answer)
    {
        // While the check runs, the answer label shows "..." and both the clicked Check button and
        // OK are disabled. A second check or an accept cannot start until the first check ends.
        Child<QPushButton>(dialog, button)->click();
        EXPECT_EQ(Child<QLabel>(dialog, answer)->text(), QStringLiteral("..."));
        EXPECT_FALSE(Child<QPushButton>(dialog, button)->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(dialog, "ok")->isEnabled());
    }
    bool WaitForLines(int count)
    {
        // Runs the event loop for up to 10 s until at least count log lines have arrived. It
        // returns false on timeout, and callers ASSERT on that result.
        return QTest::qWaitFor([&] { return m_view.lines.size() >= count; }, 10000);
    }
    // The device-info record that OK writes into the program folder.
    QByteArray SavedRecord() const { return m_folder.read(QLatin1String(kDeviceInfoFileName)); }

    // The test thread reads and writes the far side of this terminal to act as the modem; an
    // unanswered command is the silent-modem case.
    PseudoTerminal m_modem;
    CIFSMain m_worker;
    LineView m_view;
};

} // namespace

// The port list holds COM 1 to 120, padded to three digits, with item index = port − 1: COM 5 is
// index 4 and shows "COMPORT : 005". OK with no changes must write exactly the fixture and leave
// the global ports at 5 and 0.
TEST_F(DeviceInfoTest, ShowsTheAssignmentAndStoresItUnchanged)
{
    CDevSerMappDlg dialog(&m_worker);
    dialog.open();
    auto* masterPort = Child<QComboBox>(dialog, "masterPort");
    EXPECT_EQ(Child<QLineEdit>(dialog, "masterSerial")->text(), QStringLiteral("emulator-5554"));
    EXPECT_TRUE(Child<QLineEdit>(dialog, "masterSerial")->isReadOnly());
    ASSERT_EQ(masterPort->count(), 120);
    EXPECT_EQ(masterPort->itemText(0), QStringLiteral("COMPORT : 001"));
    EXPECT_EQ(masterPort->itemText(119), QStringLiteral("COMPORT : 120"));
    EXPECT_EQ(masterPort->currentText(), QStringLiteral("COMPORT : 005"));
    EXPECT_TRUE(masterPort->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(dialog, "masterCheck")->isEnabled());
    // No slave: its port, its check and the exchange stay off.
    EXPECT_EQ(Child<QComboBox>(dialog, "slavePort")->count(), 0);
    EXPECT_FALSE(Child<QComboBox>(dialog, "slavePort")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dialog, "slaveCheck")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(dialog, "swap")->isEnabled());

    Child<QPushButton>(dialog, "ok")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(SavedRecord(), Fixture("deviceinfo_master_com5.cfg"));
    EXPECT_EQ(g_DeviceAssignment.nMasterComPort, 5);
    EXPECT_EQ(g_DeviceAssignment.nSlaveComPort, 0);
}

// The exchange trades both serial and port: the master becomes emulator-5556 on COM 9, and the
// slave takes COM 5.
TEST_F(DeviceInfoTest, ChangeExchangesRolesOnlyWhenBothAreAssigned)
{
    Assign("emulator-5554", kMasterCom, "emulator-5556", 9);
    CDevSerMappDlg dialog(&m_worker);
    dialog.open();
    Child<QPushButton>(dialog, "swap")->click();
    EXPECT_EQ(Child<QLineEdit>(dialog, "masterSerial")->text(), QStringLiteral("emulator-5556"));
    EXPECT_EQ(Child<QComboBox>(dialog, "masterPort")->currentText(), QStringLiteral("COMPORT : 009"));
    EXPECT_EQ(Child<QComboBox>(dialog, "slavePort")->currentText(), QStringLiteral("COMPORT : 005"));
    Child<QPushButton>(dialog, "ok")->click();
    EXPECT_EQ(SavedRecord(), Fixture("deviceinfo_swapped.cfg"));

    // With one handset the button is off, and the exchange does nothing.
    Assign("emulator-5554", kMasterCom, "", 0);
    // This dialog is never opened; its disabled button is enough here. In Qt, click() on a
    // disabled button does nothing, so calling the slot directly still changes no serial.
    CDevSerMappDlg single(&m_worker);
    EXPECT_FALSE(Child<QPushButton>(single, "swap")->isEnabled());
    QMetaObject::invokeMethod(Child<QPushButton>(single, "swap"), "click");
    EXPECT_EQ(Child<QLineEdit>(single, "masterSerial")->text(), QStringLiteral("emulator-5554"));
}

TEST_F(DeviceInfoTest, AFailedSaveIsReportedAndKeepsTheDialogOpen)
{
    // A folder with the record's name makes the file impossible to open for writing.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QLatin1String(kDeviceInfoFileName))); // cannot be written
    Assign("emulator-5554", 7, "", 0);
    CDevSerMappDlg dialog(&m_worker);
    dialog.open();
    // Index 11 is COM 12. After the failed save, the global master port must still read 7, one box
    // must name the file, and the dialog must stay open.
    Child<QComboBox>(dialog, "masterPort")->setCurrentIndex(11);
    Child<QPushButton>(dialog, "ok")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("Can not save the device information : DeviceInfo.cfg")});
    EXPECT_EQ(g_DeviceAssignment.nMasterComPort, 7);
}

TEST_F(DeviceInfoTest, CheckShowsTheModemsNumberWithoutHoldingUpTheWindow)
{
    CDevSerMappDlg dialog(&m_worker);
    dialog.open();
    // The modem side runs on its own thread because ReadUntil blocks for up to 10 s. Meanwhile the
    // GUI thread keeps the event loop running in qWaitFor so that the dialog can receive the
    // answer.
    auto modem = std::async(std::launch::async, [this] {
        const QByteArray got = m_modem.ReadUntil("\r\n", 10000);
        // The reply begins with the echoed command and ends with OK. Only the +CNUM line should
        // reach the label.
        m_modem.Write("AT+CNUM\r\r\n+CNUM: \"\",\"01012345678\",129\r\n\r\nOK\r\n");
        return got;
    });
    StartCheck(dialog, "masterCheck", "masterAnswer");
    auto* answer = Child<QLabel>(dialog, "masterAnswer");
    EXPECT_TRUE(QTest::qWaitFor([&] { return answer->text() != QStringLiteral("..."); }, 10000));
    EXPECT_EQ(modem.get(), QByteArray("AT+CNUM\r\n"));
    EXPECT_EQ(answer->text(), QStringLiteral("+CNUM: \"\",\"01012345678\",129"));
    EXPECT_TRUE(Child<QPushButton>(dialog, "masterCheck")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(dialog, "ok")->isEnabled());
    // A successful check closes the data port again, and it logs two SUCCESS lines: one for
    // opening the port and one for the AT data.
    EXPECT_EQ(m_worker.Vorrax().m_sVorraxF.DataIsConnect(0), 0); // closed again
    ASSERT_TRUE(WaitForLines(2));
    EXPECT_EQ(m_view.lines, (QStringList{"SUCCESS :: MASTER : XXX : [MSG : OPEN DATA PORT]",
                                         "SUCCESS :: MASTER : XXX : [MSG : AT COMMAND DATA]"}));
}

TEST_F(DeviceInfoTest, ASilentModemGivesNotResponseAndACloseWaitsForTheCheck)
{
    CDevSerMappDlg dialog(&m_worker);
    dialog.open();
    // Nothing answers on the terminal, so the check ends only by timing out; the 15 s wait below
    // leaves room for that.
    StartCheck(dialog, "masterCheck", "masterAnswer");
    // The close is held back while the check runs. The dialog then closes as Rejected, and no
    // record is written because OK was never pressed.
    dialog.close(); // asked during the check: it closes once the check ends
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 15000));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(Child<QLabel>(dialog, "masterAnswer")->text(), QStringLiteral("Not Response"));
    EXPECT_EQ(m_worker.Vorrax().m_sVorraxF.DataIsConnect(0), 0);
    ASSERT_TRUE(WaitForLines(2));
    EXPECT_EQ(m_view.lines, (QStringList{"SUCCESS :: MASTER : XXX : [MSG : OPEN DATA PORT]",
                                         "FAIL :: MASTER : XXX : [MSG : AT COMMAND SEND DATA]"}));
    EXPECT_FALSE(QFile::exists(m_folder.file(QLatin1String(kDeviceInfoFileName))));
}

TEST_F(DeviceInfoTest, ADialogDestroyedDuringACheckWaitsForItsEnd)
{
    // Destroying the dialog mid-check must wait for the check's thread. The port is already closed
    // when reset returns.
    auto dialog = std::make_unique<CDevSerMappDlg>(&m_worker);
    dialog->open();
    StartCheck(*dialog, "masterCheck", "masterAnswer");
    dialog.reset(); // the check's thread ends before the dialog's parts go
    EXPECT_EQ(m_worker.Vorrax().m_sVorraxF.DataIsConnect(0), 0);
    // Lets any queued events run; a reply posted to the destroyed dialog would be delivered now.
    QTest::qWait(50); // a late answer for the dialog would arrive here
    ASSERT_TRUE(WaitForLines(2));
    EXPECT_EQ(m_view.lines.last(), QStringLiteral("FAIL :: MASTER : XXX : [MSG : AT COMMAND SEND DATA]"));
}

TEST_F(DeviceInfoTest, APortThatDoesNotOpenIsReportedAndLeavesTheAnswer)
{
    // COM9 is mapped to a path that does not exist, so opening the slave's port fails at once.
    IniFile::Write(m_folder.file(QLatin1String(CMFrameOption::kFileName)), QStringLiteral("COM PORTS"),
                   QStringLiteral("COM9"), m_folder.file(QStringLiteral("no-such-tty")));
    Assign("emulator-5554", kMasterCom, "emulator-5556", 9);
    CDevSerMappDlg dialog(&m_worker);
    dialog.open();
    // The failed open logs one FAIL line and enables the button again, but the answer label keeps
    // "...".
    StartCheck(dialog, "slaveCheck", "slaveAnswer");
    ASSERT_TRUE(WaitForLines(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Child<QPushButton>(dialog, "slaveCheck")->isEnabled(); }, 10000));
    EXPECT_EQ(m_view.lines, QStringList{"FAIL :: SLAVE : XXX : [MSG : OPEN DATA PORT]"});
    EXPECT_EQ(Child<QLabel>(dialog, "slaveAnswer")->text(), QStringLiteral("..."));
}

// ModemNumberText removes line breaks, the echoed command and OK. Several +CNUM lines are joined
// with nothing between them. A reply that is empty, only line breaks, or only echo and OK gives
// "Not Response".
TEST(ModemNumberText, EchoOkAndLineBreaksAreTakenOut)
{
    const struct {
        QByteArray reply;
        const char* shown;
    } cases[] = {
        {"AT+CNUM\r\r\n+CNUM: \"\",\"0101234\",129\r\n\r\nOK\r\n", "+CNUM: \"\",\"0101234\",129"},
        {"\r\n+CNUM: \"BOOK\",\"+82101234\",145\r\n\r\nOK\r\n", "+CNUM: \"BOOK\",\"+82101234\",145"},
        {"+CNUM: \"a\",\"1\",129\r\n+CNUM: \"b\",\"2\",129\r\nOK\r\n", "+CNUM: \"a\",\"1\",129+CNUM: \"b\",\"2\",129"},
        {"AT+CNUM\r\r\nOK\r\n", "Not Response"},
        {"", "Not Response"},
        {"\n\r\n", "Not Response"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModemNumberText(c.reply), QString::fromUtf8(c.shown)) << c.reply.constData();
}

// Each device is matched to the COM entry that leads to it, following links, so lora-link counts
// for the terminal. Where COM12 and COM30 both lead to one device, the lower number wins. Unlisted
// ttySn devices get n + 1, unless that number's entry names another device, as COM3 does for
// ttyS2. Results follow the input order, and devices without a number are left out.
TEST(ComPortNumbers, PresentDevicesAreNumberedThroughTheComPortSection)
{
    TempProgramFolder folder;
    PseudoTerminal modem;
    ASSERT_TRUE(modem.IsOpen());
    const QString link = folder.file(QStringLiteral("lora-link"));
    ASSERT_TRUE(QFile::link(modem.SlavePath(), link));
    const QString options = folder.file(QLatin1String(CMFrameOption::kFileName));
    IniFile::Write(options, QStringLiteral("COM PORTS"), QStringLiteral("COM12"), link);
    IniFile::Write(options, QStringLiteral("COM PORTS"), QStringLiteral("COM30"), modem.SlavePath());
    IniFile::Write(options, QStringLiteral("COM PORTS"), QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB9"));

    const struct {
        QStringList devices;
        QList<int> numbers;
    } cases[] = {
        {{modem.SlavePath()}, {12}}, // through the link; the lower of two numbers
        {{"/dev/ttyS0", "/dev/ttyS9"}, {1, 10}},
        {{"/dev/ttyS2"}, {}}, // COM3 names another device
        {{"/dev/ttyUSB9", "/dev/ttyS1"}, {3, 2}},
        {{"/dev/ttyACM0"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ComPortNumbers(c.devices), c.numbers) << c.devices.join(' ').toStdString();
}
