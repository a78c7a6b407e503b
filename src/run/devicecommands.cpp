// Device, application and status commands: launch and focus polls, the
// handset's state, and the worker's USB reconnect.
#include "run/commandops.h"

#include "common/mframeoption.h"
#include "iface/linkfault.h"
#include "output/recordkinds.h"

namespace CommandOps {
namespace {

using K = ReplyKind;
using Cmd = IScrUserCmd;

// Launch (up to six attempts, a pause after each failure), then focus
// checks, each after a pause, until the component is in front or the
// maximum wait has passed since the first launch request.
CommandAnswer AppLaunchOp(CommandCall& c)
{
    IScrUserCmd& cmd = *c.services.cmd;
    const QString component = c.Text(0);
    const PollTiming timing = ReadPollTiming(OPT_ACTIVITY_CHECK_TIME, OPT_ACTIVITY_MAX_WAIT);
    int launched = 0;
    int found = 0;
    bool timedOut = false;
    int failures = 0;
    const quint32 start = Tick(c.services);
    do {
        if (!launched)
            launched = cmd.AppLaunch(c.device, component);
        if (launched) {
            if (!Pause(c, timing))
                break;
            found = cmd.IsAppLaunched(c.device, component);
            timedOut = Elapsed(c.services, start, timing.maxWait);
        } else {
            if (failures > 4)
                break;
            ++failures;
            if (!Pause(c, timing))
                break;
        }
    } while (!found && !timedOut);
    return AnswerOf(found);
}

CommandAnswer IsActivityOp(CommandCall& c)
{
    const PollTiming timing = ReadPollTiming(OPT_ACTIVITY_CHECK_TIME, OPT_ACTIVITY_MAX_WAIT);
    return AnswerOf(PollUntilFound(c, timing, [&c] { return WithDevice<&Cmd::IsActivity>(c).number; }));
}

// A connect that linked no handset is a failure with its cause, as every
// failed request is; what unlinking the handsets first met is no part of it.
CommandAnswer UsbConnectOp(CommandCall& c)
{
    IScrUserCmd& cmd = *c.services.cmd;
    cmd.UsbDisconnect();
    linkfault::Clear();
    const int connected = cmd.UsbConnect();
    const QByteArray cause = linkfault::Cause();
    if (!connected)
        cmd.UsbDisconnect();
    linkfault::Restore(connected ? QByteArray() : cause.isEmpty() ? QByteArray("no handset linked") : cause);
    return AnswerOf(connected);
}

CommandAnswer UsbDisconnectOp(CommandCall& c)
{
    c.services.cmd->UsbDisconnect();
    return AnswerOf(1);
}

CommandAnswer WakeOp(CommandCall& c)
{
    c.services.cmd->Wake(c.device);
    return CommandAnswer::Nothing();
}

// A number recorded as written ("%d"), also without the reply element.
CommandRow Figure(const char* id, const char* reply, int code, CommandOp op)
{
    return Result(DeviceOnlyRow(id, reply, K::Number, code, op), RecordResult::Reply);
}

// Recorded as the kinds' table has them: under an event code, the answer
// in the name column.
CommandRow UsbRow(const char* id, const char* reply, RecordKind kind, CommandOp op)
{
    const RecordKindRow& record = RecordKinds::Row(kind);
    return CommonRow(id, CommandArgs::NotRead, 0, reply, K::Number, record.code, record.level, RecordDevice::Common,
                     RecordParams::Empty, op);
}

} // namespace

std::vector<CommandRow> DeviceRows()
{
    CommandRow isConnected = DeviceOnlyRow("IsConnected", "retIsConnected", K::Number, 0, WithDevice<&Cmd::IsConnected>);
    return {
        Level(HandsetRow("AppLaunch", 1, "retAppLaunch", K::Number, 37, AppLaunchOp), 2),
        Result(DeviceOnlyRow("Wake", nullptr, K::None, 40, WakeOp), RecordResult::Empty),
        Level(DeviceOnlyRow("ActivityMonitorPause", "retActivityMonitorPause", K::Number, 41,
                            WithDevice<&Cmd::ActivityMonitorPause>),
              2),
        Level(DeviceOnlyRow("ActivityMonitorResume", "retActivityMonitorResume", K::Number, 42,
                            WithDevice<&Cmd::ActivityMonitorResume>),
              2),
        isConnected,
        DeviceOnlyRow("IsDeviceLocked", "retDeviceLocked", K::Number, 101, WithDevice<&Cmd::IsDeviceLocked>),
        DeviceOnlyRow("IsPhoneRadioOn", "retPhoneRadioOn", K::Number, 102, WithDevice<&Cmd::IsPhoneRadioOn>),
        Figure("IsWifiStateConnected", "retWifiStateConnected", 103, WithDevice<&Cmd::IsWifiStateConnected>),
        Level(HandsetRow("IsActivity", 2, "retActivity", K::Number, 109, IsActivityOp), 2),
        HandsetRow("IsPackage", 1, "retPackage", K::Number, 110, WithDevice<&Cmd::IsPackage>),
        DeviceOnlyRow("IsSleep", "retSleep", K::Number, 111, WithDevice<&Cmd::IsSleep>),
        Figure("DeviceWidth", "retDeviceWidth", 181, WithDevice<&Cmd::DeviceWidth>),
        Figure("DeviceHeight", "retDeviceHeight", 182, WithDevice<&Cmd::DeviceHeight>),
        DeviceOnlyRow("PhoneNumber", "retPhoneNumber", K::Text, 183, WithDevice<&Cmd::PhoneNumber>),
        Figure("BatteryInfo", "retBatteryInfo", 184, WithDevice<&Cmd::BatteryInfo>),
        DeviceOnlyRow("DeviceName", "retDeviceName", K::Text, 185, WithDevice<&Cmd::DeviceName>),
        DeviceOnlyRow("GetMeminfo", "retMeminfo", K::Text, 209, WithDevice<&Cmd::GetMeminfo>),
        UsbRow("UsbConnect", "retUsbConnect", RecordKind::UsbConnect, UsbConnectOp),
        Result(UsbRow("UsbDisconnect", "retUsbDisconnect", RecordKind::UsbDisconnect, UsbDisconnectOp), RecordResult::True),
        Named(DeviceOnlyRow("GetActivity", "retGetActivity", K::Text, 83, WithDevice<&Cmd::GetActivity>),
              "GetAcitivity"),
        DeviceOnlyRow("GetPackage", "retGetPackage", K::Text, 82, WithDevice<&Cmd::GetPackage>),
        HandsetRow("IsPopupWindow", 0, "retIsPopupWindow", K::Number, 90, WithDevice<&Cmd::IsPopupWindow>),
        HandsetRow("Rotate", 1, "retRotate", K::Number, 59, WithDevice<&Cmd::Rotate>),
    };
}

} // namespace CommandOps
