#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class CIFSMain;

// The answer shown for a modem's reply to "AT+CNUM": the reply without its
// echo line, its "OK" line and its line breaks; "Not Response" when nothing
// is left.
QString ModemNumberText(const QByteArray& reply);

// Opens a handset's modem port (device 0 master, 1 slave) through the device
// worker, asks it "AT+CNUM" and closes the port again, writing each step's
// result to output tab 0. Returns the answer to show: the number text,
// "Not Response" when the command got no answer, or a null text when the port
// did not open. Blocks for up to the port's reply wait: call it off the UI
// thread.
QString CheckModemPort(CIFSMain& worker, int device, int comPort);

// The COM numbers of serial devices, in the order of `devices`: a device is
// the one a COM number names (ComPortDevice, compared after resolving
// links); devices that no number from 1 to 256 names are left out.
QList<int> ComPortNumbers(const QStringList& devices);
