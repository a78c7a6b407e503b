// The GPIB command and the USB power switch commands.
#include "run/commandops.h"

#include "run/ft232switch.h"
#include "run/gpibdevice.h"

namespace CommandOps {
namespace {

using K = ReplyKind;

// An operation name that is none of the six calls nothing and answers this.
constexpr int kUnknownGpibOperation = -1;

// Field 0 is the operation and field 1 the number: an address for DeviceOpen, a unit for the rest.
// Field 2 is the text that SendGPIB sends.
CommandAnswer GpibOp(CommandCall& c)
{
    CGpibDevice* gpib = c.services.gpib;
    const QString operation = c.Text(0);
    const int number = c.Int(1);
    QString read;
    int result = kUnknownGpibOperation;
    bool called = true;
    // With no GPIB service or an unknown operation, nothing is called and the result stays -1.
    if (!gpib)
        called = false;
    else if (operation == QLatin1String("DeviceOpen"))
        result = gpib->Open(number);
    else if (operation == QLatin1String("ClearGPIB"))
        result = gpib->Clear(number);
    else if (operation == QLatin1String("SendGPIB"))
        result = gpib->Write(number, c.Text(2));
    else if (operation == QLatin1String("ReadGPIB") || operation == QLatin1String("ReadGPIB_W"))
        result = gpib->Read(number, &read);
    else if (operation == QLatin1String("DeviceOff"))
        result = gpib->Close(number);
    else
        called = false;

    // Load answers from its cache here, so this only logs the load error of the call just made,
    // once for each such command.
    if (called && !gpib->Load() && c.services.output)
        c.services.output->AddLogLine(0, QStringLiteral("FAIL :: GPIB : [MSG : %1]").arg(gpib->LoadError()));

    // ReadGPIB answers the line read, and ReadGPIB_W answers status and line: status 256 with
    // "1.5" gives "256/1.5". Every other operation answers the status.
    CommandAnswer answer = CommandAnswer::Text(QString::number(result));
    if (operation == QLatin1String("ReadGPIB"))
        answer.text = read;
    else if (operation == QLatin1String("ReadGPIB_W"))
        answer.text = QStringLiteral("%1/%2").arg(result).arg(read);
    // The record always holds the status number, never the text that was read.
    answer.record = QString::number(result);
    return answer;
}

template <int (CFt232Switch::*M)()>
CommandAnswer SwitchOp(CommandCall& c)
{
    // Without the switch service this answers 0 and shows no message.
    return AnswerOf(c.services.ft232 ? (c.services.ft232->*M)() : 0);
}

CommandRow Switch(const char* id, const char* reply, int code, CommandOp op)
{
    return CommonRow(id, CommandArgs::NotRead, 0, reply, K::Number, code, 2, RecordDevice::Common,
                     RecordParams::Empty, op);
}

} // namespace

std::vector<CommandRow> InstrumentRows()
{
    // The GPIB row reads three fields but records only the first two, so the text sent to the
    // instrument does not appear in the record.
    return {
        RecordFields(CommonRow("GPIB", CommandArgs::Fields, 3, "retGPIB", K::Text, 232, 2, RecordDevice::Common,
                               RecordParams::Fields, GpibOp),
                     2),
        Switch("FTInit", "retFTInit", 52, SwitchOp<&CFt232Switch::Init>),
        Switch("FTConnect", "retFTConnect", 53, SwitchOp<&CFt232Switch::Connect>),
        Switch("FTDisconnect", "retFTDisconnect", 54, SwitchOp<&CFt232Switch::Disconnect>),
        Switch("FTUSBOff", "retFTUSBOff", 55, SwitchOp<&CFt232Switch::UsbOff>),
        Switch("FTUSBOn", "retFTUSBOn", 56, SwitchOp<&CFt232Switch::UsbOn>),
    };
}

} // namespace CommandOps
