// LoRa commands: the network server, its received-frame queue, the LoRa
// module's serial port and the gateway commands that only answer.
#include "run/commandops.h"

namespace CommandOps {
namespace {

using K = ReplyKind;
using Cmd = IScrUserCmd;
using A = CommandArgs;
using P = RecordParams;

// Reads the first text argument as a yes/no flag: "TRUE" in any letter case, or exactly "1", sends
// 1 to srvSetConfirmed; any other text, such as "yes", " 1" or an empty one, sends 0.
CommandAnswer SrvSetConfirmedOp(CommandCall& c)
{
    const QString on = c.Text(0);
    const bool confirmed = on.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || on == QLatin1String("1");
    return AnswerOf(c.services.cmd->srvSetConfirmed(confirmed ? 1 : 0));
}

// Answers with LoraMic's result as eight upper-case hex digits, zero-padded on the left, so 6699
// becomes "00001A2B". The conversion to unsigned means the text never carries a minus sign.
CommandAnswer MicOp(CommandCall& c)
{
    return CommandAnswer::Text(QString::asprintf("%08X", unsigned(c.services.cmd->LoraMic(c.Int(0)))));
}

// Builds every LoRa row: CommonRow always gets the value 3 and RecordDevice::Lora, and `params` is
// used twice, once inside CommonRow and again in the Params call around it. `fixed` stays nullptr
// unless given; in LoraRows only the P::Fixed rows pass one ("void" or "Empty").
CommandRow Lora(const char* id, A args, int fields, const char* reply, ReplyKind kind, int code, P params,
                CommandOp op, const char* fixed = nullptr)
{
    return Params(CommonRow(id, args, fields, reply, kind, code, 3, RecordDevice::Lora, params, op), params, fixed);
}

// Commands whose element is read but not split.
constexpr A kValue = A::Fields;

} // namespace

// Lists the LoRa commands with codes 100 to 128, one row each, though 109 sits before 107 and 108.
// Rows marked A::NotRead, and the kValue rows, read no fields. Only SrvSetConfirmed and LoraMic
// use their own ops here; every other row calls an IScrUserCmd member through WithFields.
std::vector<CommandRow> LoraRows()
{
    // Short local names for the three RecordParams values and the ReplyIfShown result keep the
    // table rows on fewer lines.
    const P empty = P::Empty;
    const P value = P::Value;
    const P fixed = P::Fixed;
    const RecordResult shown = RecordResult::ReplyIfShown;
    // Three rows, LoraPopQueueCount, LoraMHTType and LoraMic, are wrapped in Result with
    // ReplyIfShown; LoraMHTType is then also passed to Named with "loraMHTType", the only row here
    // passed to Named.
    return {
        Lora("SrvOn", A::NotRead, 0, "retSrvOn", K::Number, 100, empty, WithFields<&Cmd::srvOn>),
        Lora("SrvOff", A::NotRead, 0, "retSrvOff", K::Number, 101, empty, WithFields<&Cmd::srvOff>),
        Lora("SrvTxOn", A::NotRead, 0, "retSrvTxOn", K::Number, 102, empty, WithFields<&Cmd::srvTxOn>),
        Lora("SrvTxOff", A::NotRead, 0, "retSrvTxOff", K::Number, 103, empty, WithFields<&Cmd::srvTxOff>),
        Lora("SrvSetConfirmed", A::Fields, 1, "retSrvSetConfirmed", K::Number, 104, empty, SrvSetConfirmedOp),
        Lora("SrvSetMacData", A::Fields, 2, "retSrvSetMacData", K::Number, 105, empty, WithFields<&Cmd::srvSetMacData>),
        Lora("SrvSetAppData", A::Fields, 2, "retSrvSetAppData", K::Number, 106, empty, WithFields<&Cmd::srvSetAppData>),
        Lora("SrvSetParam", A::Fields, 2, "retSrvSetParam", K::Number, 109, value, WithFields<&Cmd::srvSetParam>),
        Lora("SrvGetParam", A::Fields, 1, "retSrvGetParam", K::Text, 107, value, WithFields<&Cmd::srvGetParam>),
        Lora("SrvGetState", kValue, 0, "retSrvGetState", K::Text, 108, fixed, WithFields<&Cmd::srvGetState>, "void"),
        Lora("LoraMaxQueueCount", A::Fields, 1, "retLoraMaxQueueCount", K::Number, 110, value,
             WithFields<&Cmd::LoraMaxQueueCount>),
        Lora("LoraPopQueueClear", kValue, 0, "retLoraPopQueueClear", K::Number, 111, value,
             WithFields<&Cmd::loraPopQueueClear>),
        Lora("LoraPopQueueMove", A::NotRead, 0, "retLoraPopQueueMove", K::Number, 112, fixed,
             WithFields<&Cmd::loraPopQueueMove>, "Empty"),
        Result(Lora("LoraPopQueueCount", A::NotRead, 0, "retLoraPopQueueCount", K::Number, 113, fixed,
                    WithFields<&Cmd::loraPopQueueCount>, "Empty"),
               shown),
        Named(Result(Lora("LoraMHTType", A::Fields, 1, "retLoraMHTType", K::Number, 114, value,
                          WithFields<&Cmd::LoraMHTType>),
                     shown),
              "loraMHTType"),
        Result(Lora("LoraMic", A::Fields, 1, "retLoraMic", K::Text, 115, value, MicOp), shown),
        Lora("LoraRxJoin", A::Fields, 1, "retLoraRxJoin", K::Text, 116, value, WithFields<&Cmd::LoraRxJoin>),
        Lora("LoraRxFrmHD", A::Fields, 1, "retLoraRxFrmHD", K::Text, 117, value, WithFields<&Cmd::LoraRxFrmHD>),
        Lora("LoraRxMac", A::Fields, 1, "retLoraRxMac", K::Text, 118, value, WithFields<&Cmd::LoraRxMac>),
        Lora("LoraRxApp", A::Fields, 1, "retLoraRxApp", K::Text, 119, value, WithFields<&Cmd::LoraRxApp>),
        Lora("GateOn", A::NotRead, 0, "retGateOn", K::Number, 120, empty, WithFields<&Cmd::gateOn>),
        Lora("GateOff", A::NotRead, 0, "retGateOff", K::Number, 121, empty, WithFields<&Cmd::gateOff>),
        Lora("GateRestart", A::NotRead, 0, "retGateRestart", K::Number, 122, empty, WithFields<&Cmd::gateRestart>),
        Lora("GateGetParam", A::Fields, 2, "retGateGetParam", K::Text, 123, value, WithFields<&Cmd::gateGetParam>),
        Lora("GateSetParam", A::Fields, 2, "retGateSetParam", K::Number, 124, value, WithFields<&Cmd::gateSetParam>),
        Lora("DevOpen", A::Fields, 2, "retDevOpen", K::Number, 125, value, WithFields<&Cmd::devOpen>),
        Lora("DevClose", kValue, 0, "retDevClose", K::Number, 126, value, WithFields<&Cmd::devClose>),
        Lora("DevSetATCmd", A::Fields, 1, "retDevSetATCmd", K::Text, 127, value, WithFields<&Cmd::devSetATCmd>),
        Lora("DevGetATCmd", A::Fields, 1, "retDevGetATCmd", K::Text, 128, value, WithFields<&Cmd::devGetATCmd>),
    };
}

} // namespace CommandOps
