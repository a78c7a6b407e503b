/*
 * Runs modem checks through the device worker's IFS_DATA command. CheckModemPort sends open, send
 * and close SerialRequest blocks in turn and logs each result, and ModemNumberText turns the reply
 * buffer into display text. ComPortNumbers maps serial device paths back to COM numbers by
 * resolving both sides to canonical paths.
 */
#include "mframe/dialogs/modemcheck.h"

#include "common/comports.h"
#include "iface/ifsdataport.h"
#include "iface/ifsmain.h"
#include "output/outputwnd.h"

#include <QFileInfo>
#include <QHash>

#include <cstring>

namespace {

constexpr int kHighestComNumber = 256;

// Blocks are run with CallCmd on the calling thread: a posted wait can time
// out while the worker still holds the block.
int RunSerial(CIFSMain& worker, SerialRequest& req)
{
    // Returns 1 only when the worker call succeeds and the block's nResult is nonzero.
    return worker.CallCmd(IFS_DATA, &req, int(sizeof req)) && req.nResult ? 1 : 0;
}

void Report(bool success, int device, const char* what)
{
    // For example a failed slave open logs "FAIL :: SLAVE : XXX : [MSG : OPEN DATA PORT]".
    COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("%1 :: %2 : XXX : [MSG : %3]")
                                               .arg(QLatin1String(success ? "SUCCESS" : "FAIL"),
                                                    QLatin1String(device == 0 ? "MASTER" : "SLAVE"),
                                                    QLatin1String(what)));
}

QString Resolved(const QString& device)
{
    // QFileInfo gives an empty canonical path for a name that does not exist, so such a name is
    // compared as it is.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? device : canonical;
}

} // namespace

QString ModemNumberText(const QByteArray& reply)
{
    QString text;
    // Carriage returns become line breaks before the split; for example "AT+CNUM\r\n+CNUM:
    // 1\r\n\r\nOK\r\n" leaves "+CNUM: 1".
    const QList<QByteArray> lines = QByteArray(reply).replace('\r', '\n').split('\n');
    for (const QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed == "OK" || trimmed == "AT+CNUM")
            continue;
        text += QString::fromUtf8(line);
    }
    return text.isEmpty() ? QStringLiteral("Not Response") : text;
}

QString CheckModemPort(CIFSMain& worker, int device, int comPort)
{
    SerialRequest req;
    req.nOp = SERIAL_OPEN;
    req.nDev = device;
    req.nComPortNo = comPort;
    QString answer;
    const bool opened = RunSerial(worker, req);
    Report(opened, device, "OPEN DATA PORT");
    if (opened) {
        req.nOp = SERIAL_SEND;
        strcpy(req.szText, "AT+CNUM\r\n");
        req.szReply[0] = '\0';
        const bool answered = RunSerial(worker, req);
        Report(answered, device, answered ? "AT COMMAND DATA" : "AT COMMAND SEND DATA");
        answer = answered ? ModemNumberText(QByteArray(req.szReply, int(strnlen(req.szReply, sizeof req.szReply))))
                          : QStringLiteral("Not Response");
    }
    // The close is sent in a fresh block whether or not the open succeeded.
    SerialRequest close;
    close.nOp = SERIAL_CLOSE;
    close.nDev = device;
    worker.CallCmd(IFS_DATA, &close, int(sizeof close));
    return answer;
}

QList<int> ComPortNumbers(const QStringList& devices)
{
    // A later insert replaces an earlier one for the same key, so counting down keeps the lowest
    // COM number when two numbers resolve to one device.
    QHash<QString, int> numberOf;
    for (int n = kHighestComNumber; n >= 1; --n) // the lowest number wins
        numberOf.insert(Resolved(ComPortDevice(n)), n);
    QList<int> numbers;
    for (const QString& device : devices) {
        const auto it = numberOf.constFind(Resolved(device));
        if (it != numberOf.constEnd())
            numbers.append(it.value());
    }
    return numbers;
}
