#include "run/commandtable.h"

#include "common/mframeoption.h"
#include "run/scriptpageview.h"

#include <QHash>

namespace {

using A = CommandArgs;
using K = ReplyKind;

// Rows whose operations belong to the handset, screen, file, LoRa, GPIB and
// power-switch families: the call shape only, until their operations land.
CommandRow Handset(const char* id, int fields, const char* reply, K kind, char separator = '|')
{
    return {id, A::Device, fields, separator, reply, kind, 0, 3, RecordDevice::Handset, RecordParams::Fields,
            kind == K::Text ? RecordResult::Reply : RecordResult::Truth, nullptr};
}
CommandRow DeviceOnly(const char* id, const char* reply, K kind)
{
    return {id, A::DeviceOnly, 0, '|', reply, kind, 0, 3, RecordDevice::Handset, RecordParams::Empty,
            kind == K::Text ? RecordResult::Reply : RecordResult::Truth, nullptr};
}
CommandRow Global(const char* id, int fields, const char* reply, K kind, RecordDevice device = RecordDevice::Lora)
{
    return {id, fields > 0 ? A::Fields : A::NotRead, fields, '|', reply, kind, 0, 3, device, RecordParams::Fields,
            kind == K::Text ? RecordResult::Reply : RecordResult::Truth, nullptr};
}

// ---- Operations of the run-control, variable and report commands --------

CommandAnswer OpLine(CommandCall& c)
{
    CommandServices& s = c.services;
    int line = 0;
    int hook = 1;
    if (c.hasValue) {
        line = AtoiRule(c.value);
        if (s.editor) {
            if (s.frame)
                s.frame->SetStatus(3, QString::asprintf("%04d", line));
            hook = s.editor->OnScriptLine(line);
        }
    }
    s.curLine = line;
    if (hook == 0)
        c.page.SetValue(QStringLiteral("Exception"), QStringLiteral("1"));
    return CommandAnswer::Nothing();
}

CommandAnswer OpSetWait(CommandCall& c)
{
    c.services.cmd->SetWait(AtoiRule(c.value));
    return CommandAnswer::Nothing();
}

CommandAnswer OpGetLoopCount(CommandCall& c)
{
    return CommandAnswer::Number(c.services.frame->GetLoopCount());
}

CommandAnswer OpClerVal(CommandCall& c)
{
    c.services.cmd->ClerVal();
    return CommandAnswer::Nothing();
}

CommandAnswer OpSetVal(CommandCall& c)
{
    c.services.cmd->SetVal(c.Text(0), c.Text(1));
    return CommandAnswer::Nothing();
}

CommandAnswer OpGetVal(CommandCall& c)
{
    return CommandAnswer::Text(c.services.cmd->GetVal(c.value));
}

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

CommandAnswer OpRecordOnly(CommandCall&)
{
    return CommandAnswer::Nothing();
}

CommandAnswer OpGetBugreport(CommandCall& c)
{
    c.services.cmd->GetBugreport(c.device);
    return CommandAnswer::Nothing();
}

CommandAnswer OpLoopCountMsg(CommandCall& c)
{
    const ScriptStepInfo step = c.services.frame->CurrentStep();
    ReportRecord record;
    record.level = 2;
    record.success = 1;
    record.code = step.planRun ? 8 : 4;
    record.line = 0;
    record.command = QStringLiteral("SCRIPT END");
    record.name = step.name;
    record.path = step.path;
    record.loop = step.loop;
    record.loopCount = step.loopCount;
    c.services.output->Report(0, record);
    c.services.output->CloseLogFiles();
    return CommandAnswer::Nothing();
}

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

CommandAnswer OpTestStop(CommandCall& c)
{
    c.services.frame->OnStop();
    return CommandAnswer::Number(1);
}

CommandAnswer OpFileWrite(CommandCall& c)
{
    return CommandAnswer::Number(c.services.cmd->FileWrite(c.Text(0), c.Text(1)));
}

CommandAnswer OpTouch(CommandCall& c)
{
    return CommandAnswer::Number(c.services.cmd->Touch(c.device, c.Int(0), c.Int(1), c.Int(2)));
}

constexpr RecordDevice kCommon = RecordDevice::Common;

std::vector<CommandRow> BuildRows()
{
    const CommandRow none{"", A::NotRead, 0, '|', nullptr, K::None, 0, 0, kCommon, RecordParams::Empty,
                          RecordResult::Empty, nullptr};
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
    auto recorded = [](CommandRow r, int code, int level, RecordDevice device, RecordParams params,
                       RecordResult result) {
        r.code = code;
        r.level = level;
        r.recordDevice = device;
        r.params = params;
        r.result = result;
        return r;
    };
    CommandRow loopCountMsg = row("LoopCountMsg", A::Whole, 0, nullptr, K::None, OpLoopCountMsg);
    loopCountMsg.needsValue = true;

    return {
        row("LINE", A::Whole, 0, nullptr, K::None, OpLine),
        DeviceOnly("DeviceWidth", "retDeviceWidth", K::Number),
        DeviceOnly("DeviceHeight", "retDeviceHeight", K::Number),
        DeviceOnly("PhoneNumber", "retPhoneNumber", K::Text),
        DeviceOnly("BatteryInfo", "retBatteryInfo", K::Number),
        DeviceOnly("DeviceName", "retDeviceName", K::Text),
        Handset("PathExist", 1, "retPathExist", K::Number),
        Handset("CreateDirectory", 1, "retCreateDirectory", K::Number),
        Handset("DeletePath", 2, "retDeletePath", K::Number),
        Handset("AdbPush", 2, nullptr, K::None, ','),
        Handset("AdbPull", 2, nullptr, K::None, ','),
        Handset("AdbInstall", 1, nullptr, K::None, ','),
        Handset("AdbUninstall", 1, nullptr, K::None),
        Handset("AdbShell", 1, "retAdbShell", K::Text),
        Handset("AppLaunch", 1, "retAppLaunch", K::Number),
        DeviceOnly("IsDeviceLocked", "retDeviceLocked", K::Number),
        DeviceOnly("IsPhoneRadioOn", "retPhoneRadioOn", K::Number),
        DeviceOnly("IsWifiStateConnected", "retWifiStateConnected", K::Number),
        recorded(row("Touch", A::Device, 3, "retTouch", K::Number, OpTouch), 21, 3, RecordDevice::Handset,
                 RecordParams::Fields, RecordResult::Truth),
        Handset("Touchdown", 2, "retTouchdown", K::Number),
        Handset("Touchup", 2, "retTouchup", K::Number),
        Handset("Touchmove", 5, "retTouchmove", K::Number),
        Handset("LongPushTo", 4, "retLongPushTo", K::Number),
        Handset("LongPush", 5, "retLongPush", K::Number),
        Handset("LongPushByOption", 10, "retLongPushByOption", K::Number),
        Handset("LongPushByFullId", 5, "retLongPushByFullId", K::Number),
        Handset("LongPushByText", 5, "retLongPushByText", K::Number),
        Handset("LongPushByLeftTop", 6, "retLongPushByLeftTop", K::Number),
        Handset("PushTo", 3, "retPushTo", K::Number),
        Handset("Push", 4, "retPush", K::Number),
        Handset("PushByOption", 9, "retPushByOption", K::Number),
        Handset("PushByFullId", 4, "retPushByFullId", K::Number),
        Handset("PushByText", 4, "retPushByText", K::Number),
        Handset("PushByLeftTop", 5, "retPushByLeftTop", K::Number),
        Handset("Type", 1, "retType", K::Number),
        Handset("Keycode", 2, "retKeycode", K::Number),
        Handset("IsObject", 4, "retObject", K::Number),
        Handset("IsObjectByOption", 9, "retObjectByOption", K::Number),
        Handset("IsObjectByFullId", 4, "retObjectByFullId", K::Number),
        Handset("IsObjectByText", 4, "retObjectByText", K::Number),
        Handset("IsObjectByLeftTop", 5, "retObjectByLeftTop", K::Number),
        Handset("IsActivity", 2, "retActivity", K::Number),
        Handset("IsPackage", 1, "retPackage", K::Number),
        Handset("GetItemCount", 3, "retItemCount", K::Number),
        Handset("GetItemCountByFullId", 4, "retItemCountByFullId", K::Number),
        Handset("GetProperty", 5, "retGetProperty", K::Text),
        Handset("GetPropertyByOption", 10, "retGetPropertyByOption", K::Text),
        Handset("GetPropertyByFullId", 5, "retGetPropertyByFullId", K::Text),
        Handset("GetPropertyByText", 5, "retGetPropertyByText", K::Text),
        Handset("GetPropertyByLeftTop", 6, "retGetPropertyByLeftTop", K::Text),
        Handset("GetText", 3, "retGetText", K::Text),
        Handset("SetText", 4, "retSetText", K::Number),
        Handset("GetState", 4, "retGetState", K::Number),
        Handset("GetStateByOption", 9, "retGetStateByOption", K::Number),
        Handset("GetStateByFullId", 4, "retGetStateByFullId", K::Number),
        Handset("GetStateByText", 4, "retGetStateByText", K::Number),
        Handset("GetStateByLeftTop", 5, "retGetStateByLeftTop", K::Number),
        Handset("SetState", 5, "retSetState", K::Number),
        Handset("SetStateByOption", 10, "retSetStateByOption", K::Number),
        Handset("SetStateByFullId", 5, "retSetStateByFullId", K::Number),
        Handset("SetStateByText", 5, "retSetStateByText", K::Number),
        Handset("SetStateByLeftTop", 6, "retSetStateByLeftTop", K::Number),
        Handset("GetCenter", 4, "retGetCenter", K::Text),
        Handset("GetCenterByOption", 9, "retGetCenterByOption", K::Text),
        Handset("GetCenterByFullId", 4, "retGetCenterByFullId", K::Text),
        Handset("GetCenterByText", 4, "retGetCenterByText", K::Text),
        Handset("GetCenterByLeftTop", 5, "retGetCenterByLeftTop", K::Text),
        Handset("SelectItemIndex", 4, "retItemIndex", K::Number),
        Handset("SelectItemText", 4, "retItemText", K::Number),
        Handset("SetFocus", 3, "retSetFocus", K::Number),
        recorded(row("SetWait", A::Whole, 0, nullptr, K::None, OpSetWait), 38, 3, kCommon, RecordParams::Value,
                 RecordResult::True),
        recorded(row("SendToLog", A::Fields, 2, nullptr, K::None, OpSendToLog), 233, 1, kCommon,
                 RecordParams::Fields, RecordResult::Empty),
        recorded(row("SendSuccessRate", A::Fields, 3, nullptr, K::None, OpRecordOnly), 235, 1, kCommon,
                 RecordParams::Fields, RecordResult::Empty),
        recorded(row("SendToReport", A::Fields, 2, nullptr, K::None, OpRecordOnly), 234, 1, kCommon,
                 RecordParams::Fields, RecordResult::Empty),
        row("End_Execute", A::Fields, 1, nullptr, K::None, OpEndExecute),
        loopCountMsg,
        DeviceOnly("GetMeminfo", "retMeminfo", K::Text),
        DeviceOnly("IsSleep", "retSleep", K::Number),
        DeviceOnly("Wake", nullptr, K::None),
        row("GetBugreport", A::DeviceOnly, 0, nullptr, K::None, OpGetBugreport),
        Global("GPIB", 3, "retGPIB", K::Text, kCommon),
        Handset("AtCommand", 1, nullptr, K::None),
        DeviceOnly("SetErrDump", nullptr, K::None),
        Handset("GetPixel", 2, "retGetPixel", K::Text),
        Handset("SaveImage", 5, nullptr, K::None),
        Handset("ImageCompare", 5, "retImageCompare", K::Number),
        Handset("SubImage", 4, nullptr, K::None),
        DeviceOnly("ActivityMonitorPause", "retActivityMonitorPause", K::Number),
        DeviceOnly("ActivityMonitorResume", "retActivityMonitorResume", K::Number),
        Handset("TouchmovePoint", 5, "retTouchmovePoint", K::Number),
        DeviceOnly("IsConnected", "retIsConnected", K::Number),
        row("GetLoopCount", A::NotRead, 0, "retGetLoopCount", K::Number, OpGetLoopCount),
        row("ClerVal", A::NotRead, 0, nullptr, K::None, OpClerVal),
        row("SetVal", A::Fields, 2, nullptr, K::None, OpSetVal),
        row("GetVal", A::Whole, 0, "retGetVal", K::Text, OpGetVal),
        row("ErrorCount", A::Whole, 0, nullptr, K::None, OpErrorCount),
        Global("UsbConnect", 0, "retUsbConnect", K::Number, kCommon),
        Global("UsbDisconnect", 0, "retUsbDisconnect", K::Number, kCommon),
        row("AlertCommand", A::Whole, 0, nullptr, K::None, OpAlert),
        Handset("PushByTextRO", 3, "retPushByTextRO", K::Number),
        Handset("PushByFullIdRO", 3, "retPushByFullIdRO", K::Number),
        Handset("LongSelectItemIndex", 5, "retLongSelectItemIndex", K::Number),
        Handset("LongSelectItemText", 5, "retLongSelectItemText", K::Number),
        DeviceOnly("GetActivity", "retGetActivity", K::Text),
        DeviceOnly("GetPackage", "retGetPackage", K::Text),
        Handset("IsObjectByTextRO", 3, "retIsObjectByTextRO", K::Number),
        Handset("IsObjectByFullIdRO", 3, "retIsObjectByFullIdRO", K::Number),
        Handset("GetPropertyByTextRO", 4, "retGetPropertyByTextRO", K::Text),
        Handset("GetPropertyByFullIdRO", 4, "retGetPropertyByFullIdRO", K::Text),
        Handset("SetTextByFullIdRO", 4, "retSetTextByFullIdRO", K::Number),
        Handset("LongPushByTextRO", 4, "retLongPushByTextRO", K::Number),
        Handset("LongPushByFullIdRO", 4, "retLongPushByFullIdRO", K::Number),
        Handset("GetIndexByTextRO", 2, "retGetIndexByTextRO", K::Number),
        Handset("GetIndexByFullIdRO", 2, "retGetIndexByFullIdRO", K::Number),
        Global("FTInit", 0, "retFTInit", K::Number, kCommon),
        Global("FTConnect", 0, "retFTConnect", K::Number, kCommon),
        Global("FTDisconnect", 0, "retFTDisconnect", K::Number, kCommon),
        Global("FTUSBOff", 0, "retFTUSBOff", K::Number, kCommon),
        Global("FTUSBOn", 0, "retFTUSBOn", K::Number, kCommon),
        Handset("SelectItemIndexRO", 3, "retSelectItemIndexRO", K::Number),
        Handset("SelectItemIndexLRO", 3, "retSelectItemIndexLRO", K::Number),
        Handset("SelectItemIndexRRO", 3, "retSelectItemIndexRRO", K::Number),
        Handset("SelectItemTextRO", 3, "retSelectItemTextRO", K::Number),
        Handset("GetCenterByFullIdRO", 3, "retGetCenterByFullIdRO", K::Text),
        Handset("GetCenterByTextRO", 3, "retGetCenterByTextRO", K::Text),
        Handset("GetItemCountRO", 3, "retGetItemCountRO", K::Number),
        Handset("GetStateByFullIdRO", 3, "retGetStateByFullIdRO", K::Number),
        Handset("LongSelectItemIndexRO", 4, "retLongSelectItemIndexRO", K::Number),
        Handset("LongSelectItemTextRO", 4, "retLongSelectItemTextRO", K::Number),
        Handset("SetStateByFullIdRO", 4, "retSetStateByFullIdRO", K::Number),
        Handset("GetTextByFullIdRO", 3, "retGetTextByFullIdRO", K::Text),
        DeviceOnly("IsPopupWindow", "retIsPopupWindow", K::Number),
        recorded(row("TestStop", A::NotRead, 0, "retTestStop", K::Number, OpTestStop), 51, 2, kCommon,
                 RecordParams::Empty, RecordResult::True),
        recorded(row("FileWrite", A::Fields, 2, "retFileWrite", K::Number, OpFileWrite), 50, 2, kCommon,
                 RecordParams::Fields, RecordResult::Truth),
        Handset("NaviBarPushByFullIdRO", 3, "retNaviBarPushByFullIdRO", K::Number),
        Handset("NaviBarLongPushByFullIdRO", 4, "retNaviBarLongPushByFullIdRO", K::Number),
        Handset("StatusBarIsObjectByFullIdRO", 3, "retStatusBarIsObjectByFullIdRO", K::Number),
        Handset("StatusBarGetTextByFullIdRO", 3, "retStatusBarGetTextByFullIdRO", K::Text),
        Handset("StatusBarGetPropertyByFullIdRO", 4, "retStatusBarGetPropertyByFullIdRO", K::Text),
        Handset("PushByDescriptionRO", 3, "retPushByDescriptionRO", K::Number),
        Handset("LongPushByDescriptionRO", 4, "retLongPushByDescriptionRO", K::Number),
        Handset("IsObjectByDescriptionRO", 3, "retIsObjectByDescriptionRO", K::Number),
        Handset("Rotate", 1, "retRotate", K::Number),
        Handset("GetFileNum", 1, "retGetFileNum", K::Text),
        Global("SrvOn", 0, "retSrvOn", K::Number),
        Global("SrvOff", 0, "retSrvOff", K::Number),
        Global("SrvTxOn", 0, "retSrvTxOn", K::Number),
        Global("SrvTxOff", 0, "retSrvTxOff", K::Number),
        Global("SrvSetConfirmed", 1, "retSrvSetConfirmed", K::Number),
        Global("SrvSetMacData", 2, "retSrvSetMacData", K::Number),
        Global("SrvSetAppData", 2, "retSrvSetAppData", K::Number),
        Global("SrvSetParam", 2, "retSrvSetParam", K::Number),
        Global("SrvGetParam", 1, "retSrvGetParam", K::Text),
        Global("SrvGetState", 0, "retSrvGetState", K::Text),
        Global("LoraMaxQueueCount", 1, "retLoraMaxQueueCount", K::Number),
        Global("LoraPopQueueClear", 0, "retLoraPopQueueClear", K::Number),
        Global("LoraPopQueueMove", 0, "retLoraPopQueueMove", K::Number),
        Global("LoraPopQueueCount", 0, "retLoraPopQueueCount", K::Number),
        Global("LoraMHTType", 1, "retLoraMHTType", K::Number),
        Global("LoraMic", 1, "retLoraMic", K::Text),
        Global("LoraRxJoin", 1, "retLoraRxJoin", K::Text),
        Global("LoraRxFrmHD", 1, "retLoraRxFrmHD", K::Text),
        Global("LoraRxMac", 1, "retLoraRxMac", K::Text),
        Global("LoraRxApp", 1, "retLoraRxApp", K::Text),
        Global("GateOn", 0, "retGateOn", K::Number),
        Global("GateOff", 0, "retGateOff", K::Number),
        Global("GateRestart", 0, "retGateRestart", K::Number),
        Global("GateGetParam", 2, "retGateGetParam", K::Text),
        Global("GateSetParam", 2, "retGateSetParam", K::Number),
        Global("DevOpen", 2, "retDevOpen", K::Number),
        Global("DevClose", 0, "retDevClose", K::Number),
        Global("DevSetATCmd", 1, "retDevSetATCmd", K::Text),
        Global("DevGetATCmd", 1, "retDevGetATCmd", K::Text),
    };
}

QString RecordParamsText(const CommandCall& call)
{
    const CommandRow& row = call.row;
    switch (row.params) {
    case RecordParams::Value:
        return call.value;
    case RecordParams::Empty:
        return QString();
    case RecordParams::Fields:
    case RecordParams::FieldsNoBlanks: {
        QStringList fields = call.fields;
        if (row.recordFields >= 0)
            fields = fields.mid(0, row.recordFields);
        return fields.join(row.params == RecordParams::Fields ? QStringLiteral(" | ") : QStringLiteral("|"));
    }
    }
    return QString();
}

QString RecordResultText(RecordResult rule, const CommandAnswer& answer)
{
    switch (rule) {
    case RecordResult::Truth:
        return answer.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case RecordResult::Reply:
        return answer.none ? QString() : answer.ReplyText();
    case RecordResult::True:
        return QStringLiteral("TRUE");
    case RecordResult::Empty:
        return QString();
    }
    return QString();
}

} // namespace

int CommandCall::Int(int i) const
{
    return AtoiRule(fields.value(i));
}

namespace CommandTable {

const std::vector<CommandRow>& Rows()
{
    static const std::vector<CommandRow> rows = BuildRows();
    return rows;
}

const CommandRow* Find(const QString& id)
{
    static const QHash<QString, const CommandRow*> index = [] {
        QHash<QString, const CommandRow*> map;
        for (const CommandRow& row : Rows())
            map.insert(QLatin1String(row.id), &row);
        return map;
    }();
    return index.value(id, nullptr);
}

QStringList SplitFields(const QString& value, QChar separator, int count)
{
    QStringList fields;
    qsizetype start = 0;
    for (int i = 0; i < count; ++i) {
        if (start < 0) {
            fields << QString();
            continue;
        }
        const qsizetype next = value.indexOf(separator, start);
        fields << value.mid(start, next < 0 ? -1 : next - start);
        start = next < 0 ? -1 : next + 1;
    }
    return fields;
}

void Run(const CommandRow& row, CommandServices& services, IPageElements& page)
{
    if (!row.op)
        return;
    CommandCall call{row, services, page, QString(), false, {}, 1};
    if (row.args != CommandArgs::NotRead)
        call.hasValue = page.GetValue(QLatin1String(row.id), &call.value);
    if (row.needsValue && !call.hasValue)
        return;

    switch (row.args) {
    case CommandArgs::Device: {
        QStringList fields = SplitFields(call.value, QLatin1Char(row.separator), row.fields + 1);
        call.device = fields.takeFirst() == QLatin1String("M") ? 0 : 1;
        call.fields = fields;
        break;
    }
    case CommandArgs::DeviceOnly:
        call.device = call.value == QLatin1String("M") ? 0 : 1;
        break;
    case CommandArgs::Fields:
        call.fields = SplitFields(call.value, QLatin1Char(row.separator), row.fields);
        break;
    case CommandArgs::Whole:
    case CommandArgs::NotRead:
        break;
    }

    const CommandAnswer answer = row.op(call);

    if (row.reply && !answer.none && page.HasElement(QLatin1String(row.reply)))
        page.SetValue(QLatin1String(row.reply), answer.ReplyText());

    if (row.code <= 0 || !services.output)
        return;
    ReportRecord record; // stamped now, after the operation
    record.level = row.level;
    record.success = 1;
    switch (row.recordDevice) {
    case RecordDevice::Handset:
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
    record.command = QLatin1String(row.recordName ? row.recordName : row.id);
    record.params = RecordParamsText(call);
    record.result = RecordResultText(row.result, answer);
    services.output->Report(0, record);
}

} // namespace CommandTable
