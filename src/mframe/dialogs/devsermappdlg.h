#pragma once
#include "mframe/dialogs/backgroundjob.h"

#include <QDialog>

class CIFSMain;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The modal "Device Info" dialog over the device assignment
// (g_DeviceAssignment): which handset is master and which slave, the COM
// port of each handset's modem, a check of that port ("AT+CNUM" through the
// device worker, off the UI thread), the exchange of the two roles and a
// list of the serial ports present for the LoRa module. "OK" stores the
// assignment in "DeviceInfo.cfg" and closes; when the file cannot be
// written it says so and stays open. Closing otherwise discards the changes.
class CDevSerMappDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kComPorts = 120;

    explicit CDevSerMappDlg(CIFSMain* worker, QWidget* parent = nullptr);

    void done(int result) override;

private:
    struct Handset {
        QLineEdit* serial;
        QComboBox* port;
        QPushButton* check;
        QLabel* answer;
    };

    QWidget* NewHandsetGroup(const QString& title, const QString& name, Handset& handset);
    void FillPorts(Handset& handset, int comPort);
    void OnCheckPort(int device);
    void OnCheckLoraPort();
    void OnSwap();
    void OnOk();
    void SetChecking(bool checking);

    CIFSMain* m_worker;
    Handset m_handsets[2] = {}; // master, slave
    QComboBox* m_loraPorts;
    QPushButton* m_swap;
    QPushButton* m_ok;
    CBackgroundJob m_check;
    int m_closeAfterCheck = -1; // the result a close asked for during a check
};
