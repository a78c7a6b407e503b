// Device exceptions and device checks.
#include "iface/ifsexcept.h"

#include "common/consoletrace.h"
#include "common/mframeoption.h"
#include "iface/devicestate.h"
#include "iface/ifslog.h"
#include "iface/ifsmain.h"

#include <cstring>

namespace {

// The values kept in nExceptKind; ExceptionKindOfWindow answers one of them, or 0 for no
// exception.
enum ExceptionKind { EXCEPT_APP_CRASH = 1, EXCEPT_SYSTEM_CRASH = 2, EXCEPT_ANR = 3 };

// Pressing OK is retried every 2 s for up to 60 s after the first try, so about 30 presses at
// most.
constexpr uint64_t kPopupCloseLimitMs = 60000;
constexpr int kPopupRetryMs = 2000;

// Log line reported by SetExceptPopupClose; any kind outside 1 to 3 gets the unknown line.
const char* KindLine(int kind)
{
    switch (kind) {
    case EXCEPT_APP_CRASH:
        return "APP CRASHED";
    case EXCEPT_SYSTEM_CRASH:
        return "SYSTEM CRASHED";
    case EXCEPT_ANR:
        return "ANR NORMAL EXCEPTION";
    default:
        return "UNKNOWN ANR ERROR";
    }
}

// Log texts of the reset check, one row per device: index 0 master, 1 slave, picked by the loop's
// device index.
struct ResetCheckTexts {
    const char* failTrace;
    const char* failLine;
    const char* checkLine;
    const char* resetLine;
    const char* replyPrefix;
};

const ResetCheckTexts kResetCheck[2] = {
    {"MASTER : ADB framework reset check Error\n", "FAIL :: MASTER : 000 : [MSG : FRAMEWORK RESET CHECK]",
     "SUCCESS :: MASTER : 000 : [MSG : FRAMEWORK RESET CHECK]",
     "SUCCESS :: MASTER : 000 : [MSG : FRAMEWORK RESET OCCURS]", "SUCCESS :: MASTER : 000 : [MSG : "},
    {"SLAVE : ADB framework reset check Error\n", "FAIL :: SLAVE : 000 : [MSG : FRAMEWORK RESET CHECK]",
     "SUCCESS :: SLAVE : 000 : [MSG : FRAMEWORK RESET CHECK]",
     "SUCCESS :: SLAVE : 000 : [MSG : FRAMEWORK RESET OCCURS]", "SUCCESS :: SLAVE : 000 : [MSG : "},
};

} // namespace

int GetExceptionChcek()
{
    for (const DeviceState& d : g_DeviceState)
        if (d.nExceptPending || d.nExceptConfirmed)
            return 1;
    return 0;
}

int GetExceptionActive()
{
    // Both flags must be on the same device; a pending master with a confirmed slave does not
    // count.
    for (const DeviceState& d : g_DeviceState)
        if (d.nExceptPending && d.nExceptConfirmed)
            return 1;
    return 0;
}

void SetExceptionClear()
{
    for (DeviceState& d : g_DeviceState) {
        d.nExceptPending = 0;
        d.nExceptConfirmed = 0;
    }
}

QString GetExceptionScriptPath()
{
    // The master's pending exception wins over the slave's; with neither pending the kind stays 0,
    // which selects the ANR script.
    int kind = 0;
    if (g_DeviceState[0].nExceptPending)
        kind = g_DeviceState[0].nExceptKind;
    else if (g_DeviceState[1].nExceptPending)
        kind = g_DeviceState[1].nExceptKind;
    return g_MFrameOption.Get(kind == EXCEPT_SYSTEM_CRASH ? OPT_REBOOT_EXCEPTION : OPT_ANR_EXCEPTION);
}

int GetDeviceConnectCheck() { return 1; }

int ExceptionKindOfWindow(const QByteArray& title)
{
    // The system's dialogs name the process after the colon; the first row
    // that fits wins.
    static const struct {
        const char* prefix;
        int kind;
    } kDialogs[] = {
        {"Application Error: system_process", EXCEPT_SYSTEM_CRASH},
        {"Application Error: ", EXCEPT_APP_CRASH},
        {"Application Not Responding: ", EXCEPT_ANR},
    };
    // Trimmed so surrounding whitespace cannot defeat the prefix test. Because the system_process
    // row comes first, "Application Error: system_process" yields 2, not 1.
    const QByteArray text = title.trimmed();
    for (const auto& dialog : kDialogs)
        if (text.startsWith(dialog.prefix))
            return dialog.kind;
    return 0;
}

void NoteFocusedWindow(int device)
{
    // Any nonzero device number selects the slave's record.
    DeviceState& d = g_DeviceState[device ? 1 : 0];
    const int state = d.nRunState.load();
    // A dialog seen outside a script or plan run is ignored.
    if (state != UI_STATE_SCRIPT_RUN && state != UI_STATE_PLAN_RUN)
        return;
    const int kind = ExceptionKindOfWindow(QByteArray(d.szFocusTitle));
    if (kind == 0)
        return;
    ConsoleTrace("Device %d exception %d : %s\n", device, kind, d.szFocusTitle);
    d.nExceptKind = kind;
    // Both flags are set together, so GetExceptionActive reports the device at once.
    d.nExceptPending = 1;
    d.nExceptConfirmed = 1;
}

void CIFSMain::CheckDeviceExceptions()
{
    for (int device = 0; device < 2; ++device) {
        const DeviceState& d = g_DeviceState[device];
        // The master counts as linked by nLinked alone; the slave needs to be present with its
        // channels up. A device that already has a pending exception is not asked again.
        const bool linked = device == 0 ? d.nLinked != 0 : (d.nPresent && d.nChannelsUp);
        if (!linked || d.nExceptPending)
            continue;
        // The shared request is reset before each use, so fields from an earlier call do not carry
        // over.
        m_sAdbReq = HandsetRequest();
        m_sAdbReq.nSocId = device == 0 ? SOC_VSR_MASTER_I : SOC_VSR_SLAVE_I;
        m_sAdbReq.nCmd = VSR_GET_FOCUS_CMD; // the reply is checked where it arrives
        CallCmd(IFS_ADB, &m_sAdbReq, sizeof m_sAdbReq);
    }
}

void CIFSMain::SetExceptPopupClose()
{
    ConsoleTrace("SetExceptPopupClose Start \n");
    int device = -1;
    if (g_DeviceState[0].nExceptPending)
        device = 0;
    else if (g_DeviceState[1].nExceptPending)
        device = 1;
    if (device < 0)
        return;

    const int kind = g_DeviceState[device].nExceptKind;
    IfsAddLogLine(QString::fromLatin1(KindLine(kind)));
    if (kind != EXCEPT_SYSTEM_CRASH) { // a system crash leaves no pop-up to close
        // The limit counts from the first try on m_tick, so a clock installed with SetClock drives
        // it.
        const uint64_t noted = m_tick();
        for (;;) {
            if (m_tick() - noted > kPopupCloseLimitMs) {
                ConsoleTrace("SetExceptPopupClose Fail\n");
                break;
            }
            m_sAdbReq = HandsetRequest();
            m_sAdbReq.nSocId = device == 0 ? SOC_VSR_MASTER_I : SOC_VSR_SLAVE_I;
            m_sAdbReq.nCmd = POPUP_OK_PRESS_CMD;
            // Success needs both the dispatch result 1 and the handler's bSuccess.
            if (CallCmd(IFS_ADB, &m_sAdbReq, sizeof m_sAdbReq) == 1 && m_sAdbReq.bSuccess == 1) {
                ConsoleTrace("SetExceptPopupClose Success\n");
                break;
            }
            m_wait(kPopupRetryMs);
        }
    }
    ConsoleTrace("SetExceptPopupClose End\n");
}

int CIFSMain::SetFrameworkResetCheck()
{
    static const char kCommand[] = "getprop dev.bootcount.if";
    for (int device = 0; device < 2; ++device) {
        // An empty serial means no handset on that side, so it is skipped.
        if (g_DeviceState[device].szSerial[0] == '\0')
            continue;
        const ResetCheckTexts& t = kResetCheck[device];
        m_sAdbReq = HandsetRequest();
        m_sAdbReq.nSocId = device == 0 ? SOC_ADB_MASTER_I : SOC_ADB_SLAVE_I;
        m_sAdbReq.nCmd = ADB_SHELL_CMD;
        m_sAdbReq.pszParam = kCommand;
        if (CallCmd(IFS_ADB, &m_sAdbReq, sizeof m_sAdbReq) != 1 || m_sAdbReq.bSuccess != 1) {
            ConsoleTrace("%s", t.failTrace);
            IfsAddLogLine(QString::fromLatin1(t.failLine));
            // A failed query returns at once; when the master fails, the slave is not checked.
            return 2;
        }
        IfsAddLogLine(QString::fromLatin1(t.checkLine));
        const QByteArray reply = m_sAdbReq.pszReply ? QByteArray(m_sAdbReq.pszReply) : QByteArray();
        // A reply with no '0' character counts as a reset: "1" or an empty reply returns 0, while
        // "0" passes to the next device.
        if (!reply.contains('0')) {
            IfsAddLogLine(QString::fromLatin1(t.resetLine));
            IfsAddLogLine(QString::fromLatin1(t.replyPrefix) + QString::fromUtf8(reply));
            return 0;
        }
    }
    // Reached when every device with a serial passed, and also when neither has one.
    return 1;
}
