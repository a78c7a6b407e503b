/*
 * Builds the dialog's three groups, loads the saved assignment from g_DeviceAssignment into them
 * and wires the buttons. A port check runs CheckModemPort on m_check's thread, and SetChecking
 * keeps the controls locked until the job's done callback shows the answer. A close asked for
 * meanwhile waits in m_closeAfterCheck for that callback. OK copies the controls into a record and
 * writes it through SetDevInfoFile, restoring the global when that fails.
 */
#include "mframe/dialogs/devsermappdlg.h"

#include "common/consoletrace.h"
#include "common/messagebox.h"
#include "iface/devassign.h"
#include "iface/devicestate.h"
#include "mframe/dialogs/dialogbutton.h"
#include "mframe/dialogs/modemcheck.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <cstring>
#include <memory>
#include <utility>

namespace {

// Reads a fixed-size text field up to its first NUL, or at most 260 bytes, as UTF-8.
QString SerialText(const char* field) { return QString::fromUtf8(field, int(strnlen(field, 260))); }

} // namespace

// Widgets are built and connected first and the saved assignment is loaded last.
// SetChecking(false) comes after the serials are set because it enables controls by whether each
// serial is empty.
CDevSerMappDlg::CDevSerMappDlg(CIFSMain* worker, QWidget* parent)
    : QDialog(parent)
    , m_worker(worker)
    , m_loraPorts(new QComboBox)
    , m_swap(NewButton(QStringLiteral("Change"), QStringLiteral("swap")))
    , m_ok(NewButton(QStringLiteral("OK"), QStringLiteral("ok")))
{
    setWindowTitle(QStringLiteral("Device Info"));

    auto* lora = new QGroupBox(QStringLiteral("Lora Device"));
    auto* loraLine = new QHBoxLayout(lora);
    m_loraPorts->setObjectName(QStringLiteral("loraPorts"));
    // The LoRa port list can be typed into, but typed text is never added as an item.
    m_loraPorts->setEditable(true);
    m_loraPorts->setInsertPolicy(QComboBox::NoInsert);
    QPushButton* loraCheck = NewButton(QStringLiteral("Check"), QStringLiteral("loraCheck"));
    loraLine->addWidget(m_loraPorts, 1);
    loraLine->addWidget(loraCheck);
    loraLine->addWidget(new QLabel(QStringLiteral("...")));

    QWidget* master = NewHandsetGroup(QStringLiteral("Master"), QStringLiteral("master"), m_handsets[0]);
    QWidget* slave = NewHandsetGroup(QStringLiteral("Slave"), QStringLiteral("slave"), m_handsets[1]);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_swap);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lora);
    layout->addWidget(master);
    layout->addWidget(slave);
    layout->addLayout(buttons);

    connect(loraCheck, &QPushButton::clicked, this, &CDevSerMappDlg::OnCheckLoraPort);
    connect(m_handsets[0].check, &QPushButton::clicked, this, [this] { OnCheckPort(0); });
    connect(m_handsets[1].check, &QPushButton::clicked, this, [this] { OnCheckPort(1); });
    connect(m_swap, &QPushButton::clicked, this, &CDevSerMappDlg::OnSwap);
    connect(m_ok, &QPushButton::clicked, this, &CDevSerMappDlg::OnOk);

    const DeviceAssignment& saved = g_DeviceAssignment;
    m_handsets[0].serial->setText(SerialText(saved.szMasterSerial));
    m_handsets[1].serial->setText(SerialText(saved.szSlaveSerial));
    FillPorts(m_handsets[0], saved.nMasterComPort);
    FillPorts(m_handsets[1], saved.nSlaveComPort);
    SetChecking(false);
}

QWidget* CDevSerMappDlg::NewHandsetGroup(const QString& title, const QString& name, Handset& handset)
{
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    // Fills all four pointers of `handset`; object names take the prefix, for example "masterPort"
    // and "masterCheck".
    handset.serial = new QLineEdit;
    handset.serial->setObjectName(name + QStringLiteral("Serial"));
    handset.serial->setReadOnly(true);
    handset.port = new QComboBox;
    handset.port->setObjectName(name + QStringLiteral("Port"));
    handset.check = NewButton(QStringLiteral("Check"), name + QStringLiteral("Check"));
    handset.answer = new QLabel(QStringLiteral("..."));
    handset.answer->setObjectName(name + QStringLiteral("Answer"));
    handset.answer->setTextFormat(Qt::PlainText);
    grid->addWidget(new QLabel(QStringLiteral("ADB Serial :")), 0, 0);
    grid->addWidget(handset.serial, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Modem Port :")), 1, 0);
    grid->addWidget(handset.port, 1, 1);
    grid->addWidget(handset.check, 1, 2);
    grid->addWidget(handset.answer, 2, 1, 1, 2);
    return group;
}

// Entry k stands for COM port k + 1; port 0 (none) selects the first.
void CDevSerMappDlg::FillPorts(Handset& handset, int comPort)
{
    // With no serial the list stays empty and its index is -1; OnCheckPort then refuses it and
    // OnOk stores port 0.
    if (handset.serial->text().isEmpty())
        return;
    for (int n = 1; n <= kComPorts; ++n)
        handset.port->addItem(QString::asprintf("COMPORT : %03d", n));
    // For example a saved port 3 selects index 2, "COMPORT : 003", while a saved 0 or 121 selects
    // index 0.
    handset.port->setCurrentIndex(comPort >= 1 && comPort <= kComPorts ? comPort - 1 : 0);
}

void CDevSerMappDlg::SetChecking(bool checking)
{
    // While a check runs, every port list, check button, Change and OK is disabled, so the
    // assignment cannot change under it; a check button also needs a worker.
    for (const Handset& handset : m_handsets) {
        const bool assigned = !handset.serial->text().isEmpty();
        handset.port->setEnabled(assigned && !checking);
        handset.check->setEnabled(assigned && m_worker && !checking);
    }
    m_swap->setEnabled(!m_handsets[1].serial->text().isEmpty() && !checking);
    m_ok->setEnabled(!checking);
}

void CDevSerMappDlg::OnCheckPort(int device)
{
    Handset& handset = m_handsets[device];
    // A second check is refused while one runs, as is a port list with no selection.
    if (!m_worker || handset.port->currentIndex() < 0 || m_check.IsRunning())
        return;
    const int comPort = handset.port->currentIndex() + 1;
    // Shared by both callbacks: the work writes it on the job's thread, and `done` reads it after
    // CBackgroundJob has joined that thread.
    auto answer = std::make_shared<QString>();
    CIFSMain* worker = m_worker;
    SetChecking(true);
    // The work copies the worker pointer and the values instead of capturing `this`. Start cannot
    // refuse here because IsRunning was checked above.
    m_check.Start([worker, device, comPort, answer] { *answer = CheckModemPort(*worker, device, comPort); },
                  [this, device, answer] {
                      // A null answer means the port did not open, and the label keeps its
                      // previous text.
                      if (!answer->isNull())
                          m_handsets[device].answer->setText(*answer);
                      SetChecking(false);
                      if (m_closeAfterCheck >= 0)
                          QDialog::done(std::exchange(m_closeAfterCheck, -1));
                  });
}

void CDevSerMappDlg::OnCheckLoraPort()
{
    m_loraPorts->clear();
    QStringList devices;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        devices << port.systemLocation();
    for (int number : ComPortNumbers(devices)) {
        ConsoleTrace("ACTIVE PORT %d \n", number);
        m_loraPorts->addItem(QString::asprintf(" COMPORT %02d ", number));
    }
    // The last port found is selected; with none found, the edit shows " Empty Port".
    if (m_loraPorts->count() > 0)
        m_loraPorts->setCurrentIndex(m_loraPorts->count() - 1);
    else
        m_loraPorts->setEditText(QStringLiteral(" Empty Port"));
}

void CDevSerMappDlg::OnSwap()
{
    Handset& master = m_handsets[0];
    Handset& slave = m_handsets[1];
    if (master.serial->text().isEmpty() || slave.serial->text().isEmpty())
        return;
    const QString serial = master.serial->text();
    master.serial->setText(slave.serial->text());
    slave.serial->setText(serial);
    // Port selections swap by index: for example master 2 and slave 5 become master 5 and slave 2.
    const int port = master.port->currentIndex();
    master.port->setCurrentIndex(slave.port->currentIndex());
    slave.port->setCurrentIndex(port);
}

void CDevSerMappDlg::OnOk()
{
    DeviceAssignment record;
    const QByteArray masterSerial = m_handsets[0].serial->text().toUtf8();
    const QByteArray slaveSerial = m_handsets[1].serial->text().toUtf8();
    CopyTextField(record.szMasterSerial, int(sizeof record.szMasterSerial), masterSerial.constData());
    CopyTextField(record.szSlaveSerial, int(sizeof record.szSlaveSerial), slaveSerial.constData());
    record.nMasterComPort = m_handsets[0].port->currentIndex() + 1; // no selection: 0
    record.nSlaveComPort = m_handsets[1].port->currentIndex() + 1;
    // For example a master serial with an empty slave serial gives nCount 1.
    record.nCount = (masterSerial.isEmpty() ? 0 : 1) + (slaveSerial.isEmpty() ? 0 : 1);

    const DeviceAssignment previous = g_DeviceAssignment;
    // The new record is placed in the global before SetDevInfoFile is called. On failure the
    // earlier record is put back and the dialog stays open.
    g_DeviceAssignment = record;
    if (!SetDevInfoFile(0)) {
        g_DeviceAssignment = previous;
        ShowMessageBox(QStringLiteral("Can not save the device information : %1").arg(QLatin1String(kDeviceInfoFileName)));
        return;
    }
    accept();
}

// A close asked for while a port is being checked waits for the check's end.
void CDevSerMappDlg::done(int result)
{
    // OK, Escape and the close button all end here; the stored result is applied later by the
    // check's done callback.
    if (m_check.IsRunning()) {
        m_closeAfterCheck = result;
        return;
    }
    QDialog::done(result);
}
