// The script commands: the table of every command's row, the one handler
// that runs a clicked command's row, and the run-control and the touch,
// press and key families.
#include "run/commandtable.h"
#include "common/mframeoption.h"
#include "iface/handsetloss.h"
#include "iface/linkfault.h"
#include "output/recordkinds.h"
#include "run/commandops.h"
#include "run/scriptpageview.h"

#include <QHash>

namespace {

using A = CommandArgs;
using K = ReplyKind;

// ---- Operations of the run-control, variable and report commands --------

CommandAnswer OpLine(CommandCall& c)
{
    // Without a value the line stays 0 and hook stays 1, so no Exception is set. With a value and
    // no editor, only curLine changes.
    CommandServices& s = c.services;
    int line = 0;
    int hook = 1;
    if (c.hasValue) {
        line = AtoiRule(c.value);
        if (s.editor) {
            // Status slot 3 shows the line zero-padded to four digits, e.g. 42 gives "0042".
            if (s.frame)
                s.frame->SetStatus(3, QString::asprintf("%04d", line));
            hook = s.editor->OnScriptLine(line);
        }
    }
    // Run stamps every record with curLine, so each later record carries the line of the last LINE
    // command.
    s.curLine = line;
    // The editor answering 0 for the line is what marks the page's Exception element with "1".
    if (hook == 0)
        c.page.SetValue(QStringLiteral("Exception"), QStringLiteral("1"));
    return CommandAnswer::Nothing();
}

CommandAnswer OpSetWait(CommandCall& c)
{
    // The mark is taken before the wait so that SeenSince counts only a handset lost during this
    // wait.
    const uint64_t losses = handsetloss::Mark();
    c.services.cmd->SetWait(AtoiRule(c.value));
    // A wait that a lost handset cut short (a loss stops the script) failed
    // of that loss, as the command under way then does: the generic handler
    // files it so.
    if (handsetloss::SeenSince(losses))
        return CommandAnswer::Nothing();
    // A wait the stop cut short did not wait its time: its step ends with
    // the stop's record, and no record says the wait was made.
    if (CommandOps::StopRequested(c.services))
        return CommandAnswer::Aborted();
    return CommandAnswer::Nothing();
}

// The number goes to retGetLoopCount; the row has no code, so no record is written.
CommandAnswer OpGetLoopCount(CommandCall& c)
{
    return CommandAnswer::Number(c.services.frame->GetLoopCount());
}

CommandAnswer OpClerVal(CommandCall& c)
{
    c.services.cmd->ClerVal();
    return CommandAnswer::Nothing();
}

// Fields 0 and 1 come from SplitFields, which pads missing fields with empty texts, so "x" sets x
// to an empty text.
CommandAnswer OpSetVal(CommandCall& c)
{
    c.services.cmd->SetVal(c.Text(0), c.Text(1));
    return CommandAnswer::Nothing();
}

// The whole value is the name looked up, not split: a value with a separator is passed as one
// text.
CommandAnswer OpGetVal(CommandCall& c)
{
    return CommandAnswer::Text(c.services.cmd->GetVal(c.value));
}

// The value goes to status slot 5 as written, with no conversion to a number.
CommandAnswer OpErrorCount(CommandCall& c)
{
    c.services.frame->SetStatus(5, c.value);
    return CommandAnswer::Nothing();
}

CommandAnswer OpSendToLog(CommandCall& c)
{
    c.services.cmd->SendToLog(c.Text(0), c.Text(1));
    return CommandAnswer::Nothing();
}

// SendSuccessRate and SendToReport do nothing here; their rows carry a code, so Run still writes
// their fields as the record's parameters.
CommandAnswer OpRecordOnly(CommandCall&)
{
    return CommandAnswer::Nothing();
}

// The row is DeviceOnly, so c.device is 0 for the value "M" and 1 for any other value.
CommandAnswer OpGetBugreport(CommandCall& c)
{
    c.services.cmd->GetBugreport(c.device);
    return CommandAnswer::Nothing();
}

// The row needs a value, so Run returns before this operation when the page holds none.
CommandAnswer OpLoopCountMsg(CommandCall& c)
{
    CommandTable::ReportScriptEnd(c.services);
    return CommandAnswer::Nothing();
}

// Only a one-character field is parsed: "3" gives 3, while "12" and "" give 0.
CommandAnswer OpEndExecute(CommandCall& c)
{
    const QString field = c.Text(0);
    const int code = field.size() == 1 ? AtoiRule(field) : 0;
    if (c.services.endScript)
        c.services.endScript(code);
    return CommandAnswer::Nothing();
}

CommandAnswer OpAlert(CommandCall& c)
{
    if (c.services.messageBox)
        c.services.messageBox(c.value);
    return CommandAnswer::Nothing();
}

// The answer is always 1, and the row's True rule records TRUE whatever happens.
CommandAnswer OpTestStop(CommandCall& c)
{
    c.services.frame->OnStop();
    return CommandAnswer::Number(1);
}

// The row's Truth rule records TRUE for any non-zero answer and FALSE for 0.
CommandAnswer OpFileWrite(CommandCall& c)
{
    return CommandAnswer::Number(c.services.cmd->FileWrite(c.Text(0), c.Text(1)));
}

constexpr RecordDevice kCommon = RecordDevice::Common;

// The element ids in the order of the host's event map.
const char* const kEventMapOrder[] = {
        "LINE", "DeviceWidth", "DeviceHeight", "PhoneNumber", "BatteryInfo", "DeviceName", "PathExist", "CreateDirectory",
        "DeletePath", "AdbPush", "AdbPull", "AdbInstall", "AdbUninstall", "AdbShell", "AppLaunch", "IsDeviceLocked",
        "IsPhoneRadioOn", "IsWifiStateConnected", "Touch", "Touchdown", "Touchup", "Touchmove", "LongPushTo", "LongPush",
        "LongPushByOption", "LongPushByFullId", "LongPushByText", "LongPushByLeftTop", "PushTo", "Push", "PushByOption", "PushByFullId",
        "PushByText", "PushByLeftTop", "Type", "Keycode", "IsObject", "IsObjectByOption", "IsObjectByFullId", "IsObjectByText",
        "IsObjectByLeftTop", "IsActivity", "IsPackage", "GetItemCount", "GetItemCountByFullId", "GetProperty", "GetPropertyByOption", "GetPropertyByFullId",
        "GetPropertyByText", "GetPropertyByLeftTop", "GetText", "SetText", "GetState", "GetStateByOption", "GetStateByFullId", "GetStateByText",
        "GetStateByLeftTop", "SetState", "SetStateByOption", "SetStateByFullId", "SetStateByText", "SetStateByLeftTop", "GetCenter", "GetCenterByOption",
        "GetCenterByFullId", "GetCenterByText", "GetCenterByLeftTop", "SelectItemIndex", "SelectItemText", "SetFocus", "SetWait", "SendToLog",
        "SendSuccessRate", "SendToReport", "End_Execute", "LoopCountMsg", "GetMeminfo", "IsSleep", "Wake", "GetBugreport",
        "GPIB", "AtCommand", "SetErrDump", "GetPixel", "SaveImage", "ImageCompare", "SubImage", "ActivityMonitorPause",
        "ActivityMonitorResume", "TouchmovePoint", "IsConnected", "GetLoopCount", "ClerVal", "SetVal", "GetVal", "ErrorCount",
        "UsbConnect", "UsbDisconnect", "AlertCommand", "PushByTextRO", "PushByFullIdRO", "LongSelectItemIndex", "LongSelectItemText", "GetActivity",
        "GetPackage", "IsObjectByTextRO", "IsObjectByFullIdRO", "GetPropertyByTextRO", "GetPropertyByFullIdRO", "SetTextByFullIdRO", "LongPushByTextRO", "LongPushByFullIdRO",
        "GetIndexByTextRO", "GetIndexByFullIdRO", "FTInit", "FTConnect", "FTDisconnect", "FTUSBOff", "FTUSBOn", "SelectItemIndexRO",
        "SelectItemIndexLRO", "SelectItemIndexRRO", "SelectItemTextRO", "GetCenterByFullIdRO", "GetCenterByTextRO", "GetItemCountRO", "GetStateByFullIdRO", "LongSelectItemIndexRO",
        "LongSelectItemTextRO", "SetStateByFullIdRO", "GetTextByFullIdRO", "IsPopupWindow", "TestStop", "FileWrite", "NaviBarPushByFullIdRO", "NaviBarLongPushByFullIdRO",
        "StatusBarIsObjectByFullIdRO", "StatusBarGetTextByFullIdRO", "StatusBarGetPropertyByFullIdRO", "PushByDescriptionRO", "LongPushByDescriptionRO", "IsObjectByDescriptionRO", "Rotate", "GetFileNum",
        "SrvOn", "SrvOff", "SrvTxOn", "SrvTxOff", "SrvSetConfirmed", "SrvSetMacData", "SrvSetAppData", "SrvSetParam",
        "SrvGetParam", "SrvGetState", "LoraMaxQueueCount", "LoraPopQueueClear", "LoraPopQueueMove", "LoraPopQueueCount", "LoraMHTType", "LoraMic",
        "LoraRxJoin", "LoraRxFrmHD", "LoraRxMac", "LoraRxApp", "GateOn", "GateOff", "GateRestart", "GateGetParam",
        "GateSetParam", "DevOpen", "DevClose", "DevSetATCmd", "DevGetATCmd",
};

// The rows of the run-control, variable and report commands.
std::vector<CommandRow> RunControlRows()
{
    // This is the template row: NotRead, with no reply and code 0. Run writes no record for a code
    // of 0 or less, so only rows passed through recorded are filed.
    const CommandRow none{"", A::NotRead, 0, '|', nullptr, K::None, 0, 0, kCommon, RecordParams::Empty,
                          RecordResult::Empty, nullptr};
    // The lambda sets only the fields every row here needs. Level, code, record device and the
    // record rules come from none.
    auto row = [&](const char* id, A args, int fields, const char* reply, K kind, CommandOp op) {
        CommandRow r = none;
        r.id = id;
        r.args = args;
        r.fields = fields;
        r.reply = reply;
        r.replyKind = kind;
        r.op = op;
        return r;
    };
    // Setting a positive code is what makes Run write a record for the row.
    auto recorded = [](CommandRow r, int code, int level, RecordDevice device, RecordParams params,
                       RecordResult result) {
        r.code = code;
        r.level = level;
        r.recordDevice = device;
        r.params = params;
        r.result = result;
        return r;
    };
    // needsValue makes Run skip the row when the page has no value for it.
    CommandRow loopCountMsg = row("LoopCountMsg", A::Whole, 0, nullptr, K::None, OpLoopCountMsg);
    loopCountMsg.needsValue = true;

    return {
        row("LINE", A::Whole, 0, nullptr, K::None, OpLine),
        recorded(row("SetWait", A::Whole, 0, nullptr, K::None, OpSetWait), 38, 3, kCommon, RecordParams::Value,
                 RecordResult::Done),
        recorded(row("SendToLog", A::Fields, 2, nullptr, K::None, OpSendToLog), 233, 1, kCommon,
                 RecordParams::Fields, RecordResult::Empty),
        recorded(row("SendSuccessRate", A::Fields, 3, nullptr, K::None, OpRecordOnly), 235, 1, kCommon,
                 RecordParams::Fields, RecordResult::Empty),
        recorded(row("SendToReport", A::Fields, 2, nullptr, K::None, OpRecordOnly), 234, 1, kCommon,
                 RecordParams::Fields, RecordResult::Empty),
        row("End_Execute", A::Fields, 1, nullptr, K::None, OpEndExecute),
        loopCountMsg,
        row("GetBugreport", A::DeviceOnly, 0, nullptr, K::None, OpGetBugreport),
        row("GetLoopCount", A::NotRead, 0, "retGetLoopCount", K::Number, OpGetLoopCount),
        row("ClerVal", A::NotRead, 0, nullptr, K::None, OpClerVal),
        row("SetVal", A::Fields, 2, nullptr, K::None, OpSetVal),
        row("GetVal", A::Whole, 0, "retGetVal", K::Text, OpGetVal),
        row("ErrorCount", A::Whole, 0, nullptr, K::None, OpErrorCount),
        row("AlertCommand", A::Whole, 0, nullptr, K::None, OpAlert),
        recorded(row("TestStop", A::NotRead, 0, "retTestStop", K::Number, OpTestStop), 51, 2, kCommon,
                 RecordParams::Empty, RecordResult::True),
        recorded(row("FileWrite", A::Fields, 2, "retFileWrite", K::Number, OpFileWrite), 50, 2, kCommon,
                 RecordParams::Fields, RecordResult::Truth),
    };
}

// The family rows are indexed by id and then emitted in kEventMapOrder's order. The asserts check
// three things: no id is given twice, every listed id has a row, and no row is missing from the
// list. Q_ASSERT does nothing in release builds.
std::vector<CommandRow> BuildRows()
{
    QHash<QString, CommandRow> byId;
    // Each family function builds a fresh vector here. Rows calls this function only once.
    for (const auto& family : {RunControlRows(), CommandOps::PressRows(), CommandOps::ObjectRows(),
                               CommandOps::ListRows(), CommandOps::FocusedRows(), CommandOps::DeviceRows(),
                               CommandOps::FileRows(), CommandOps::LoraRows(), CommandOps::InstrumentRows()}) {
        for (const CommandRow& row : family) {
            Q_ASSERT(!byId.contains(QLatin1String(row.id)));
            byId.insert(QLatin1String(row.id), row);
        }
    }
    std::vector<CommandRow> rows;
    for (const char* id : kEventMapOrder) {
        Q_ASSERT(byId.contains(QLatin1String(id)));
        rows.push_back(byId.value(QLatin1String(id)));
    }
    Q_ASSERT(rows.size() == size_t(byId.size()));
    return rows;
}

// The text of the record's parameter column is chosen by the row's rule.
QString RecordParamsText(const CommandCall& call)
{
    const CommandRow& row = call.row;
    switch (row.params) {
    case RecordParams::Value:
        return call.value;
    case RecordParams::Empty:
        return QString();
    case RecordParams::Fixed:
        return QLatin1String(row.fixedParams ? row.fixedParams : "");
    // The device field is put back in front, e.g. "M" with fields 10 and 20 gives "M | 10 | 20".
    case RecordParams::WithDevice:
        return (QStringList{call.deviceField} + call.fields).join(QStringLiteral(" | "));
    case RecordParams::Fields:
    case RecordParams::FieldsNoBlanks: {
        QStringList fields = call.fields;
        // A recordFields of 0 or more keeps only that many leading fields, e.g. 2 of a, b, c gives
        // "a | b". A negative count keeps them all.
        if (row.recordFields >= 0)
            fields = fields.mid(0, row.recordFields);
        // Fields joins with " | " and FieldsNoBlanks with "|", so a, b gives "a | b" or "a|b".
        return fields.join(row.params == RecordParams::Fields ? QStringLiteral(" | ") : QStringLiteral("|"));
    }
    }
    return QString();
}

QString RecordResultText(RecordResult rule, const CommandAnswer& answer, bool replyShown, bool failed)
{
    // A record text set by the operation overrides the row's rule.
    if (answer.record)
        return *answer.record;
    switch (rule) {
    case RecordResult::Truth:
        return answer.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case RecordResult::Reply:
        return answer.none ? QString() : answer.ReplyText();
    case RecordResult::ReplyIfShown:
        // The reply is recorded only when the page has the reply element, so a hidden reply leaves
        // the column empty.
        return answer.none || !replyShown ? QString() : answer.ReplyText();
    case RecordResult::True:
        return QStringLiteral("TRUE");
    case RecordResult::Done:
        // Done turns into FALSE only when Run found a fault cause for this command.
        return failed ? QStringLiteral("FALSE") : QStringLiteral("TRUE");
    case RecordResult::Empty:
        return QString();
    }
    return QString();
}

// The result column of a command whose request failed, alike for every
// command: what the script was answered ("FAIL" where that is no text),
// then the cause in brackets, so a failure never reads as a plain answer.
QString FailedResult(const QString& answer, const QString& cause)
{
    // An empty answer with cause x gives "FAIL (x)", and TRUE with cause x gives "TRUE (x)".
    return (answer.isEmpty() ? QStringLiteral("FAIL") : answer) + QStringLiteral(" (") + cause + QLatin1Char(')');
}

// A value that cannot be split unambiguously runs nothing: the script reads
// a failed answer and the log tells why.
void RefuseUnsplittable(CommandCall& call)
{
    // The reply element is reset so that the script cannot read an earlier command's answer: "0"
    // for a number, empty for a text. No record is written.
    const CommandRow& row = call.row;
    if (row.reply && call.page.HasElement(QLatin1String(row.reply)))
        call.page.SetValue(QLatin1String(row.reply), row.replyKind == ReplyKind::Number ? QStringLiteral("0") : QString());
    if (call.services.output)
        call.services.output->AddLogLine(0, QStringLiteral("FAIL :: %1 : [MSG : an argument ends in an unpaired \\; "
                                                           "the command was not run]")
                                                .arg(QLatin1String(row.id)));
}

} // namespace

int CommandCall::Int(int i) const
{
    // QStringList::value gives an empty text for an index past the end, so a missing field reaches
    // AtoiRule as "".
    return AtoiRule(fields.value(i));
}

namespace CommandTable {

const std::vector<CommandRow>& Rows()
{
    // The function-local static is built once on the first call. The vector is const, so pointers
    // to its rows stay valid.
    static const std::vector<CommandRow> rows = BuildRows();
    return rows;
}

const CommandRow* Find(const QString& id)
{
    // The index keeps pointers into the static vector of Rows and is built once. An unknown id
    // yields nullptr.
    static const QHash<QString, const CommandRow*> index = [] {
        QHash<QString, const CommandRow*> map;
        for (const CommandRow& row : Rows())
            map.insert(QLatin1String(row.id), &row);
        return map;
    }();
    return index.value(id, nullptr);
}

std::optional<QStringList> SplitFields(const QString& value, QChar separator, int count)
{
    // Only '|' and ',' can be escaped, whatever the separator is, so "\," becomes "," even when
    // '|' separates.
    const auto escapable = [](QChar c) { return c == QLatin1Char('|') || c == QLatin1Char(','); };
    QStringList fields;
    QString field;
    qsizetype i = 0;
    // The loop stops once `count` fields are complete, which drops the rest of the value: with
    // count 2, "a|b|c" gives a and b.
    while (i < value.size() && fields.size() < count) {
        const QChar c = value.at(i);
        if (c == separator) {
            fields << field;
            field.clear();
            ++i;
            continue;
        }
        if (c != QLatin1Char('\\')) {
            field += c;
            ++i;
            continue;
        }
        // The whole run of backslashes is consumed at once, so its length decides what it means.
        qsizetype run = 0;
        while (i < value.size() && value.at(i) == QLatin1Char('\\')) {
            ++run;
            ++i;
        }
        // A run before the end or before an escapable character encodes pairs. A run before any
        // other character is kept as written, e.g. C:\dir.
        if (i == value.size() || escapable(value.at(i))) {
            // An odd run at the end is unpaired: "a\" has no split, and Run refuses it.
            if (i == value.size() && run % 2 != 0)
                return std::nullopt;
            // Each pair yields one backslash. "a\\|b" gives "a\" and "b", because the even run
            // leaves the '|' to separate.
            field += QString(run / 2, QLatin1Char('\\'));
            // An odd run makes the next character literal: "a\|b" gives the one field "a|b".
            if (run % 2 != 0)
                field += value.at(i++); // an escaped separator is text
        } else {
            field += QString(run, QLatin1Char('\\'));
        }
    }
    // The field after the last separator has no separator ending it, so it is added here, e.g.
    // "a|b" gives a and b.
    if (fields.size() < count)
        fields << field;
    // Padding means callers can always index up to count - 1, e.g. count 3 with "x" gives x, "",
    // "".
    while (fields.size() < count)
        fields << QString();
    return fields;
}

void Run(const CommandRow& row, CommandServices& services, IPageElements& page)
{
    // A row without an operation does nothing, not even a record.
    if (!row.op)
        return;
    // The device defaults to 1. Only Device and DeviceOnly rows change it.
    CommandCall call{row, services, page, QString(), false, {}, 1, QString()};
    // NotRead rows never read the page, so their value stays empty and hasValue stays false.
    if (row.args != CommandArgs::NotRead)
        call.hasValue = page.GetValue(QLatin1String(row.id), &call.value);
    if (row.needsValue && !call.hasValue)
        return;

    if (row.args == CommandArgs::Device || row.args == CommandArgs::Fields) {
        // Device rows split one extra field, because field 0 names the device before the row's own
        // fields.
        const int count = row.args == CommandArgs::Device ? row.fields + 1 : row.fields;
        std::optional<QStringList> fields = SplitFields(call.value, QLatin1Char(row.separator), count);
        if (!fields) {
            RefuseUnsplittable(call);
            return;
        }
        call.fields = *fields;
    }
    switch (row.args) {
    case CommandArgs::Device:
        // Removing the device field makes field 0 the first real argument, which is how WithDevice
        // and c.Int(0) index it.
        call.deviceField = call.fields.takeFirst();
        // Only the exact text "M" gives device 0; any other text, the empty one included, gives 1.
        call.device = call.deviceField == QLatin1String("M") ? 0 : 1;
        break;
    case CommandArgs::DeviceOnly:
        call.deviceField = call.value;
        call.device = call.value == QLatin1String("M") ? 0 : 1;
        break;
    case CommandArgs::Fields:
    case CommandArgs::Whole:
    case CommandArgs::NotRead:
        break;
    }

    // The fault is cleared and the losses are marked before the operation, so the cause read
    // afterwards belongs to this command alone.
    linkfault::Clear();
    const uint64_t losses = handsetloss::Mark();
    const CommandAnswer answer = row.op(call);
    // A handset the program saw go while the command ran: the command did
    // not succeed, whatever it answered. A command that failed while a
    // handset is gone failed of that loss, whatever its link noted first (a
    // closed channel, a request the stop kept back): a handset command of
    // its own handset's loss when that one went too (one pull may take
    // both), else of the loss that stops the run.
    QByteArray cause = linkfault::Cause();
    // Only handset rows name a handset, as 0 or 1. For other rows it is -1, and only a loss in
    // general can fail them.
    const int handset = row.recordDevice == RecordDevice::Handset ? (call.device == 0 ? 0 : 1) : -1;
    // A link fault on a handset row prompts a check whether its handset is gone, so the loss can
    // be named as the cause.
    if (!cause.isEmpty() && handset >= 0)
        handsetloss::CheckAfterCommandFailure(handset);
    // A known loss cause replaces the link's own cause. A loss seen with no named cause still
    // fails the command.
    if (!cause.isEmpty() || handsetloss::SeenSince(losses)) {
        const QByteArray loss = handsetloss::Cause(handset);
        if (!loss.isEmpty())
            cause = loss;
        else if (cause.isEmpty())
            cause = "a handset was lost";
    }
    const QString fault = QString::fromUtf8(cause);
    // An aborted answer (a wait cut short by the stop) leaves both the reply and the record
    // unwritten.
    if (answer.abort)
        return;

    const bool replyShown = row.reply && page.HasElement(QLatin1String(row.reply));
    // A None answer leaves the reply element as it was.
    if (replyShown && !answer.none)
        page.SetValue(QLatin1String(row.reply), answer.ReplyText());

    // Rows with code 0 or less, or runs without output, end here after showing the reply.
    if (row.code <= 0 || !services.output)
        return;
    ReportRecord record; // stamped now, after the operation
    record.level = row.level;
    record.success = fault.isEmpty() ? 1 : 0;
    switch (row.recordDevice) {
    case RecordDevice::Handset:
        // Handset 0 is filed as device 1 and handset 1 as device 2. Common is 0 and LoRa is 3.
        record.device = call.device == 0 ? 1 : 2;
        break;
    case RecordDevice::Common:
        record.device = 0;
        break;
    case RecordDevice::Lora:
        record.device = 3;
        break;
    }
    record.line = services.curLine;
    record.code = row.code;
    // recordName lets a row be filed under a name other than its id.
    record.command = QLatin1String(row.recordName ? row.recordName : row.id);
    record.params = RecordParamsText(call);
    record.result = RecordResultText(row.result, answer, replyShown, !fault.isEmpty());
    if (!fault.isEmpty())
        record.result = FailedResult(record.result, fault);
    // Under an event code the record is written in the event form, whose
    // one text column is the name: the answer goes there.
    if (RecordKinds::RowOfCode(record.code))
        record.name = record.result;
    // The record is stamped when it is built, after the operation has returned.
    services.output->Report(0, record);
}

void ReportScriptEnd(CommandServices& services)
{
    // endReported is set even without output, so the script end counts as reported whether or not
    // a record is written.
    services.endReported = true;
    if (!services.output)
        return;
    // Without a frame, a default step info is filed.
    const ScriptStepInfo step = services.frame ? services.frame->CurrentStep() : ScriptStepInfo();
    services.output->EndStep(ScriptEndRecord(step.planRun, step.name, step.path, step.loop, step.loopCount));
}

void ReportScriptError(CommandServices& services, const QString& message, int scriptLine)
{
    if (!services.output)
        return;
    // The record kind sets the fixed columns; only the line and the message are filled in here.
    ReportRecord record = RecordKinds::Make(RecordKind::ScriptError);
    record.line = scriptLine;
    record.name = message;
    services.output->Report(0, record);
}

} // namespace CommandTable

// Touch, press and key commands: screen coordinates, presses of repository
// objects (at their stored centre or found in the live dump) and keys.
namespace CommandOps {
namespace {

using K = ReplyKind;
using Cmd = IScrUserCmd;

// This is the press duration for the short pushes. The long variants read theirs from the script
// instead.
constexpr int kTapMs = 70;

CommandAnswer TouchDown(CommandCall& c)
{
    // The last argument picks down (1) or up (0). Fields 0 and 1 are the coordinates.
    return AnswerOf(c.services.cmd->TouchDownUp(c.device, c.Int(0), c.Int(1), 1));
}

CommandAnswer TouchUp(CommandCall& c)
{
    return AnswerOf(c.services.cmd->TouchDownUp(c.device, c.Int(0), c.Int(1), 0));
}

// The stored centre, pressed without looking at the screen. An object the
// repository does not hold has no centre: nothing is pressed (a tap at (0,0)
// would hit whatever is there).
CommandAnswer PressStoredCentre(CommandCall& c, int durationMs)
{
    int x = 0;
    int y = 0;
    // Without a stored centre the answer is 0 and nothing is pressed.
    if (!GetStoredCenter(c, &x, &y))
        return CommandAnswer::Number(0);
    return AnswerOf(c.services.cmd->PushTo(c.device, x, y, durationMs));
}

CommandAnswer PushToOp(CommandCall& c)
{
    return PressStoredCentre(c, kTapMs);
}

CommandAnswer LongPushToOp(CommandCall& c)
{
    // An empty field 3 gives 50; any other text is parsed, so "0" passes 0.
    return PressStoredCentre(c, c.Text(3).isEmpty() ? 50 : c.Int(3));
}

// The screen presses pass the host's presence check first: an object the
// repository does not hold answers 0 (a FALSE record) without a press.
template <typename Press>
CommandAnswer ScreenPress(CommandCall& c, Press press)
{
    // Only a negative repository ID stops the press here. Fields 0 to 2 (package, activity, name)
    // then reach the operation.
    if (!IsStoredObject(c))
        return AnswerOf(0);
    return AnswerOf(press(*c.services.cmd, c.device, c.Text(0), c.Text(1), c.Text(2)));
}

CommandAnswer PushOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        // Field 3 is passed on as text. The long variant below takes its duration from field 3 and
        // shifts this text to field 4.
        return cmd.Push(d, p, a, n, kTapMs, c.Text(3));
    });
}

CommandAnswer LongPushOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        return cmd.Push(d, p, a, n, c.Int(3), c.Text(4));
    });
}

CommandAnswer PushByOptionOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        // Fields 3 and 4 are texts and 5 to 8 are numbers. The long form reads the same fields one
        // index later, after its duration in field 3.
        return cmd.PushByOption(d, p, a, n, kTapMs, c.Text(3), c.Text(4), c.Int(5), c.Int(6), c.Int(7), c.Int(8));
    });
}

CommandAnswer LongPushByOptionOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        return cmd.PushByOption(d, p, a, n, c.Int(3), c.Text(4), c.Text(5), c.Int(6), c.Int(7), c.Int(8), c.Int(9));
    });
}

CommandAnswer PushByFullIdOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        return cmd.PushByFullId(d, p, a, n, kTapMs, c.Text(3));
    });
}

CommandAnswer LongPushByFullIdOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        return cmd.PushByFullId(d, p, a, n, c.Int(3), c.Text(4));
    });
}

CommandAnswer PushByTextOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        return cmd.PushByText(d, p, a, n, kTapMs, c.Text(3));
    });
}

CommandAnswer LongPushByTextOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        return cmd.PushByText(d, p, a, n, c.Int(3), c.Text(4));
    });
}

CommandAnswer PushByLeftTopOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        // Fields 3 and 4 are passed as the coordinates. The long form reads its duration from
        // field 3 and the coordinates from fields 4 and 5.
        return cmd.PushByLeftTop(d, p, a, n, kTapMs, c.Int(3), c.Int(4));
    });
}

CommandAnswer LongPushByLeftTopOp(CommandCall& c)
{
    return ScreenPress(c, [&](Cmd& cmd, int d, const QString& p, const QString& a, const QString& n) {
        return cmd.PushByLeftTop(d, p, a, n, c.Int(3), c.Int(4), c.Int(5));
    });
}

CommandAnswer KeycodeOp(CommandCall& c)
{
    const int duration = c.Int(1);
    // A duration that parses to 0 becomes 100.
    return AnswerOf(c.services.cmd->Keycode(c.device, c.Text(0), duration == 0 ? 100 : duration));
}

} // namespace

std::vector<CommandRow> PressRows()
{
    // Each field count is the highest field index the operation reads plus one, e.g. PushByOption
    // reads fields 0 to 8, so 9. For WithDevice rows the operation's parameters after the device
    // are filled from field 0 onward.
    return {
        HandsetRow("Touch", 3, "retTouch", K::Number, 21, WithDevice<&Cmd::Touch>),
        HandsetRow("Touchdown", 2, "retTouchdown", K::Number, 22, TouchDown),
        HandsetRow("Touchup", 2, "retTouchup", K::Number, 23, TouchUp),
        HandsetRow("Touchmove", 5, "retTouchmove", K::Number, 24, WithDevice<&Cmd::Touchmove>),
        HandsetRow("TouchmovePoint", 5, "retTouchmovePoint", K::Number, 43, WithDevice<&Cmd::TouchmovePoint>),
        HandsetRow("PushTo", 3, "retPushTo", K::Number, 31, PushToOp),
        HandsetRow("LongPushTo", 4, "retLongPushTo", K::Number, 25, LongPushToOp),
        HandsetRow("Push", 4, "retPush", K::Number, 32, PushOp),
        HandsetRow("LongPush", 5, "retLongPush", K::Number, 26, LongPushOp),
        HandsetRow("PushByOption", 9, "retPushByOption", K::Number, 33, PushByOptionOp),
        HandsetRow("LongPushByOption", 10, "retLongPushByOption", K::Number, 27, LongPushByOptionOp),
        HandsetRow("PushByFullId", 4, "retPushByFullId", K::Number, 34, PushByFullIdOp),
        HandsetRow("LongPushByFullId", 5, "retLongPushByFullId", K::Number, 28, LongPushByFullIdOp),
        HandsetRow("PushByText", 4, "retPushByText", K::Number, 35, PushByTextOp),
        HandsetRow("LongPushByText", 5, "retLongPushByText", K::Number, 29, LongPushByTextOp),
        HandsetRow("PushByLeftTop", 5, "retPushByLeftTop", K::Number, 36, PushByLeftTopOp),
        HandsetRow("LongPushByLeftTop", 6, "retLongPushByLeftTop", K::Number, 30, LongPushByLeftTopOp),
        HandsetRow("Type", 1, "retType", K::Number, 151, WithDevice<&Cmd::Type>),
        HandsetRow("Keycode", 2, "retKeycode", K::Number, 152, KeycodeOp),
    };
}

} // namespace CommandOps
