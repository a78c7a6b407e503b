// The script commands of the LoRa side: each one request to the LoRa front
// end through the worker (target type 5).
#include "agent/scrusercmd.h"
#include "common/consoletrace.h"
#include "common/mframeoption.h"
#include "common/winutils.h"
#include "iface/ifsdefs.h"
#include "iface/linkfault.h"
#include "output/outputformat.h"

#include <cstring>

// Copies text as UTF-8 into a fixed field that is zeroed first, so a stored text always ends in
// NUL. A text longer than kTextSize-1 bytes, or one holding a NUL, leaves the field empty and sets
// m_loraTextTooLong, which stops the request in Lora.
void CScrUserCmd::SetField(char (&field)[LoraRequest::kTextSize], const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    memset(field, 0, sizeof field);
    if (bytes.size() > LoraRequest::kTextSize - 1 || bytes.contains('\0')) {
        m_loraTextTooLong = true; // cut, an AT command would lose its CR
        return;
    }
    memcpy(field, bytes.constData(), size_t(bytes.size()));
}

// Fills and sends the one shared request m_sLoraReq. Only code and the fields that fill sets are
// written here, and the other fields are not cleared by this method. The answer is CallWorker's
// result, or 0 when a text did not fit.
int CScrUserCmd::Lora(int code, const std::function<void(LoraRequest&)>& fill)
{
    m_sLoraReq.code = code;
    // Cleared before fill, so an overflow in an earlier request does not block this one.
    m_loraTextTooLong = false;
    if (fill)
        fill(m_sLoraReq);
    if (m_loraTextTooLong) {
        ConsoleTrace("LoRa request %d: a text does not fit its %d-byte field, not sent\n", code, LoraRequest::kTextSize - 1);
        linkfault::Note(QByteArray("a text does not fit its ") + QByteArray::number(LoraRequest::kTextSize - 1)
                        + "-byte field or holds a NUL character, not sent");
        return 0;
    }
    return CallWorker(IFS_LORA, &m_sLoraReq, int(sizeof m_sLoraReq));
}

QString CScrUserCmd::LoraText(int code, const std::function<void(LoraRequest&)>& fill)
{
    if (!Lora(code, fill))
        return QStringLiteral("Error");
    // The reply is read up to its first NUL or its buffer size, whichever comes first, so an
    // unterminated reply is still bounded; a failed request gives Error.
    return QString::fromUtf8(m_sLoraReq.reply, int(strnlen(m_sLoraReq.reply, sizeof m_sLoraReq.reply)));
}

int CScrUserCmd::LoraDownlink(int code, const QString& port, const QString& hexPayload)
{
    return Lora(code, [&](LoraRequest& r) {
        // A port that starts with a minus sign after trimming is parsed as an empty string. The
        // number AtoiRule yields is cut to 8 bits, so 300 becomes 44.
        r.port = uint8_t(AtoiRule(port.trimmed().startsWith(QLatin1Char('-')) ? QString() : port));
        // intArg takes whatever HexStringToBytes returns for the payload it writes into data, with
        // kDataSize as the size it is given.
        r.intArg = CWinUtils().HexStringToBytes(hexPayload, r.data, LoraRequest::kDataSize, 0);
    });
}

int CScrUserCmd::srvOn()
{
    ConsoleTrace("CScrUserCmd::srvOn \n");
    // flag 1 turns the server on and 0 turns it off; the TX and confirmed commands use the same
    // field.
    return Lora(LORA_SERVER_ONOFF_CMD, [](LoraRequest& r) { r.flag = 1; });
}

int CScrUserCmd::srvOff()
{
    ConsoleTrace("CScrUserCmd::srvOff \n");
    return Lora(LORA_SERVER_ONOFF_CMD, [](LoraRequest& r) { r.flag = 0; });
}

int CScrUserCmd::srvTxOn()
{
    ConsoleTrace("CScrUserCmd::srvTxOn \n");
    return Lora(LORA_SERVER_TX_ENABLE_CMD, [](LoraRequest& r) { r.flag = 1; });
}

int CScrUserCmd::srvTxOff()
{
    ConsoleTrace("CScrUserCmd::srvTxOff \n");
    return Lora(LORA_SERVER_TX_ENABLE_CMD, [](LoraRequest& r) { r.flag = 0; });
}

int CScrUserCmd::srvSetConfirmed(int confirmed)
{
    ConsoleTrace("CScrUserCmd::srvSetConfirmed \n");
    return Lora(LORA_SERVER_CONFIRMED_CMD, [&](LoraRequest& r) { r.flag = confirmed; });
}

int CScrUserCmd::srvSetMacData(const QString& port, const QString& hexPayload)
{
    ConsoleTrace("CScrUserCmd::srvSetMacData \n");
    return LoraDownlink(LORA_SERVER_MAC_DATA_CMD, port, hexPayload);
}

int CScrUserCmd::srvSetAppData(const QString& port, const QString& hexPayload)
{
    ConsoleTrace("CScrUserCmd::srvSetAppData \n");
    return LoraDownlink(LORA_SERVER_PORT_DATA_CMD, port, hexPayload);
}

QString CScrUserCmd::srvGetParam(const QString& name)
{
    ConsoleTrace("CScrUserCmd::srvGetParam %s\n", name.toUtf8().constData());
    // A name that does not fit leaves the request unsent, and the answer is Error.
    return LoraText(LORA_SERVER_GET_PARAM_CMD, [&](LoraRequest& r) { SetField(r.name, name); });
}

QString CScrUserCmd::srvGetState()
{
    ConsoleTrace("CScrUserCmd::srvGetState\n");
    return LoraText(LORA_SERVER_GET_STATE_CMD);
}

int CScrUserCmd::srvSetParam(const QString& name, const QString& value)
{
    // Keys never reach the trace.
    static const char* const kKeys[] = {"APPKEY", "APPREALKEY", "NETSKEY", "APPSKEY"};
    // The name is compared trimmed and without case, so " appkey " also keeps its value out of the
    // trace.
    bool isKey = false;
    for (const char* key : kKeys)
        isKey = isKey || name.trimmed().compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
    ConsoleTrace("CScrUserCmd::srvSetParam %s, %s\n", name.toUtf8().constData(), isKey ? "<16 bytes>" : value.toUtf8().constData());
    return Lora(LORA_SERVER_SET_PARAM_CMD, [&](LoraRequest& r) {
        SetField(r.name, name);
        // Both texts must fit; if either is too long, the whole request is not sent.
        SetField(r.value, value);
    });
}

int CScrUserCmd::LoraMaxQueueCount(int maximum)
{
    ConsoleTrace("CScrUserCmd::LoraMaxQueueCount %d\n", maximum);
    // maximum is sent as it is, with no range check here.
    return Lora(LORA_QUEUE_SET_MAX_CMD, [&](LoraRequest& r) { r.intArg = maximum; });
}

int CScrUserCmd::loraPopQueueClear()
{
    ConsoleTrace("CScrUserCmd::loraPopQueueClear \n");
    return Lora(LORA_QUEUE_CLEAR_CMD);
}

int CScrUserCmd::loraPopQueueMove()
{
    ConsoleTrace("CScrUserCmd::loraPopQueueMove\n");
    return Lora(LORA_QUEUE_MOVE_CMD);
}

int CScrUserCmd::loraPopQueueCount()
{
    // A failed request also counts as 0, so an empty queue and a failed call look the same.
    const int count = Lora(LORA_QUEUE_COUNT_CMD) ? m_sLoraReq.replyInt : 0;
    ConsoleTrace("CScrUserCmd::loraPopQueueCount %d\n", count);
    return count;
}

int CScrUserCmd::LoraMHTType(int index)
{
    return Lora(LORA_QUEUE_MSG_TYPE_CMD, [&](LoraRequest& r) { r.intArg = index; }) ? m_sLoraReq.replyInt : 0;
}

int CScrUserCmd::LoraMic(int index)
{
    // The MIC comes back in replyInt2, while the message type comes back in replyInt.
    return Lora(LORA_QUEUE_MIC_CMD, [&](LoraRequest& r) { r.intArg = index; }) ? m_sLoraReq.replyInt2 : 0;
}

QString CScrUserCmd::LoraRxJoin(int index)
{
    return LoraText(LORA_QUEUE_JOIN_TEXT_CMD, [&](LoraRequest& r) { r.intArg = index; });
}

QString CScrUserCmd::LoraRxFrmHD(int index)
{
    return LoraText(LORA_QUEUE_HEADER_TEXT_CMD, [&](LoraRequest& r) { r.intArg = index; });
}

QString CScrUserCmd::LoraRxMac(int index)
{
    return LoraText(LORA_QUEUE_FOPTS_TEXT_CMD, [&](LoraRequest& r) { r.intArg = index; });
}

QString CScrUserCmd::LoraRxApp(int index)
{
    return LoraText(LORA_QUEUE_APP_TEXT_CMD, [&](LoraRequest& r) { r.intArg = index; });
}

// The gateway commands have no gateway behind them: they only trace.
int CScrUserCmd::gateOn()
{
    ConsoleTrace("CScrUserCmd::gateOn \n");
    return 1;
}

int CScrUserCmd::gateOff()
{
    ConsoleTrace("CScrUserCmd::gateOff \n");
    return 1;
}

int CScrUserCmd::gateRestart()
{
    ConsoleTrace("CScrUserCmd::gateRestart \n");
    return 1;
}

QString CScrUserCmd::gateGetParam(const QString& name, int number)
{
    ConsoleTrace("CScrUserCmd::gateGetParam %s, %d\n", name.toUtf8().constData(), number);
    // Gives an empty string for every name and number.
    return QString();
}

int CScrUserCmd::gateSetParam(const QString& name, const QString& value)
{
    ConsoleTrace("CScrUserCmd::gateSetParam %s, %s\n", name.toUtf8().constData(), value.toUtf8().constData());
    return 1;
}

int CScrUserCmd::devOpen(int comPort, int baud)
{
    ConsoleTrace("CScrUserCmd::devOpen %d, %d\n", comPort, baud);
    devClose(); // a port left open is closed before it opens again
    const int opened = Lora(LORA_PORT_OPEN_CMD, [&](LoraRequest& r) {
        r.intArg = comPort;
        r.intArg2 = baud;
    });
    // On failure, the fault note carries the port problem text when there is one, and otherwise a
    // line such as COM3 did not open at 115200 baud.
    if (!opened) {
        const QString problem = ReportComPortProblem(comPort);
        linkfault::Note(problem.isEmpty() ? QStringLiteral("COM%1 did not open at %2 baud").arg(comPort).arg(baud).toUtf8()
                                          : problem.toUtf8());
    }
    return opened;
}

int CScrUserCmd::devClose()
{
    ConsoleTrace("CScrUserCmd::devClose \n");
    return Lora(LORA_PORT_CLOSE_CMD);
}

QString CScrUserCmd::devSetATCmd(const QString& atText)
{
    ConsoleTrace("CScrUserCmd::devSetATCmd %s\n", MaskPinCommands(atText.toUtf8()).constData());
    return LoraText(LORA_PORT_AT_CMD, [&](LoraRequest& r) {
        // The CR is appended before the length check, so it counts towards the kTextSize-1 limit;
        // a text that is too long sends nothing and answers Error.
        SetField(r.value, atText + QLatin1Char('\r'));
        // intArg is the command length including its CR, for example 3 for AT.
        r.intArg = int(strnlen(r.value, sizeof r.value));
    });
}

QString CScrUserCmd::devGetATCmd(const QString& atText)
{
    ConsoleTrace("CScrUserCmd::devGetATCmd %s\n", MaskPinCommands(atText.toUtf8()).constData());
    // Same request form as devSetATCmd, but with the AT2 code.
    return LoraText(LORA_PORT_AT2_CMD, [&](LoraRequest& r) {
        SetField(r.value, atText + QLatin1Char('\r'));
        r.intArg = int(strnlen(r.value, sizeof r.value));
    });
}

// The text goes whole, whatever its length or bytes: a log line is never
// cut or dropped, and a lone surrogate, which has no UTF-8 form, goes as
// the record writes it.
void CScrUserCmd::SendToLog(const QString& text, const QString& colour)
{
    // The text is escaped for lone surrogates before UTF-8 encoding and passed by pointer and
    // length rather than through the fixed fields, so SetField's size limit does not apply; the
    // answer of Lora is not kept.
    const QByteArray textBytes = OutputFormat::LoneSurrogatesEscaped(text).toUtf8();
    const QByteArray colourBytes = colour.toUtf8();
    Lora(LORA_COLOR_LOG_CMD, [&](LoraRequest& r) {
        r.logText = textBytes.constData();
        r.logTextLength = int32_t(textBytes.size());
        r.logColour = colourBytes.constData();
        r.logColourLength = int32_t(colourBytes.size());
    });
    // The pointers refer to textBytes and colourBytes, which are destroyed when this method
    // returns, so they are cleared from the shared request right after the call.
    m_sLoraReq.logText = m_sLoraReq.logColour = nullptr;
    m_sLoraReq.logTextLength = m_sLoraReq.logColourLength = 0;
}
