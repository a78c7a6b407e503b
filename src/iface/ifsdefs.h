#pragma once
// Shared names of the device worker: target types, socket ids, run states
// and run-state commands, the mailbox message and the log callback type.

class CBaseFrame;

// Target types of the worker's mailbox; the handler is chosen by type alone.
enum IfsTarget {
    IFS_MAIN = 0, // run-state machine, which runs the worker; block: one int, the run-state command
    IFS_USB = 1,  // local adb-server switch; block: IfsUsbRequest
    IFS_ADB = 2,  // handset links; block: HandsetRequest
    IFS_DATA = 4, // handsets' AT-command ports; block: SerialRequest
    IFS_LORA = 5, // LoRa front end; block: LoraRequest
};

// Device channels: 4 x device (0 master, 1 slave) + link.
enum IfsSocketId {
    SOC_ADB_MASTER_I = 0,
    SOC_VSR_MASTER_I = 1,
    SOC_LOGCAT_MASTER_I = 2,
    SOC_AGENT_MASTER_I = 3,
    SOC_ADB_SLAVE_I = 4,
    SOC_VSR_SLAVE_I = 5,
    SOC_LOGCAT_SLAVE_I = 6,
    SOC_AGENT_SLAVE_I = 7,
    SOC_CHANNEL_COUNT = 8,
};

// Run states. 3 and 5 are only reported, never entered.
enum IfsRunState {
    UI_STATE_INIT = 1,
    UI_STATE_DEVICE = 2,
    UI_STATE_CONNECTED = 3,
    UI_STATE_DISCONNECTED = 5,
    UI_STATE_READY = 6,
    UI_STATE_SCRIPT_RUN = 7,
    UI_STATE_PLAN_RUN = 8,
};

// Run-state commands (the block of a type-0 message).
enum IfsRunCommand {
    UI_CMD_NONE = 0,
    UI_CMD_CONNECT = 1,
    UI_CMD_DISCONNECT = 2,
    UI_CMD_SCRIPT_RUN = 3,
    UI_CMD_PLAN_RUN = 4,
    UI_CMD_PLAN_STEP = 5,
    UI_CMD_SCRIPT_END = 6,
    UI_CMD_STOP = 7,
    UI_CMD_PAUSE = 8,
};

// One mailbox message. pData is the caller's block, valid and unchanged
// until the message is handled (also after a wait that timed out). For a
// run-state message the command is copied into nRunCmd when it is posted,
// so the poster may reuse its int at once.
struct sCmdType {
    int nType = 0;
    void* pData = nullptr;
    int nSize = 0;
    int nWait = 0;
    int nRunCmd = 0;
};

// Log callback of the main frame: text, its length in bytes, context.
using IfsLogCallback = void (*)(char* text, int length, void* context);

// Request block of the adb-server switch.
struct IfsUsbRequest {
    int on = 0;     // 1 restart, 0 stop
    int result = 0; // written by the handler
};
