#pragma once
#include <cstdint>

// Request record of the handset links (target type 2). The caller owns it;
// the handler writes the result fields back. pszReply points into the
// channel's receive buffer and stays valid until the next request on it.
struct HandsetRequest {
    int32_t nSocId = 0;
    int32_t nCmd = 0;
    int32_t bGetPixel = 0;
    int32_t bSaveImage = 0;
    int32_t bCompareImage = 0;
    int32_t bCropImage = 0;
    int32_t nX = 0;
    int32_t nY = 0;
    int32_t nLeft = 0;
    int32_t nTop = 0;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    char szImageName[260] = {};
    int32_t nPort = 0;
    const char* pszParam = nullptr;
    const char* pszWindow = nullptr;
    const char* pszView = nullptr;
    int32_t nIndex = 0;
    int32_t nScrollA = 0;
    int32_t nScrollB = 0;
    uint8_t byRed = 0;
    uint8_t byGreen = 0;
    uint8_t byBlue = 0;
    int32_t bImageSame = 0;
    const char* pszFocusName = nullptr;
    const char* pszReply = nullptr;
    int32_t nReplyLen = 0;
    int32_t bSuccess = 0;
};

// Request codes of the handset links.
enum HandsetRequestCode {
    CHANNEL_CREATE_CMD = 1,
    CHANNEL_CLOSE_CMD = 2,
    CHANNEL_READY_CMD = 3,
    ADB_SERIAL_CMD = 4,
    ADB_TRANSPORT_CMD = 5, // the transport step alone: never a request of its own
    ADB_VSR_SERIAL_PORT_CMD = 6,
    ADB_AGENT_SERIAL_PORT_CMD = 7,
    ADB_VSR_KILL_PORT_CMD = 8,
    ADB_AGENT_KILL_PORT_CMD = 9,
    ADB_SHELL_WIN1_CMD = 10,
    ADB_SHELL_WIN3_CMD = 11,
    ADB_SHELL_LS_CMD = 12,
    ADB_SHELL_CMD = 13,
    ADB_SHELL_LONG_CMD = 14,
    ADB_BATTERY_CMD = 15,
    ADB_DEVICE_NAME_CMD = 16,
    ADB_SHELL_GET_SCREEN_CMD = 17,
    GET_ERR_DUMP_CMD = 18,
    ADB_PUSH_CMD = 19,
    ADB_PULL_CMD = 20,
    ADB_INSTALL_CMD = 21,
    ADB_UNINSTALL_CMD = 22,
    LOGCAT_ON_CMD = 23,
    LOGCAT_OFF_CMD = 24,
    VSR_LIST_CMD = 25,
    VSR_GET_FOCUS_CMD = 26,
    VSR_DUMP_CMD = 27,
    VSR_DUMPVIEW_CMD = 28,
    VSR_DUMPVIEW2_CMD = 29,
    VSR_FOCUSVIEW_CMD = 30,
    VSR_SETEDITTEXT_CMD = 31,
    VSR_SCROLLVIEW_CMD = 32,
    VSR_FOCUS_SCROLLVIEW_CMD = 33,  // composite: 26, 32
    VSR_FOCUS_DUMP_CMD = 34,        // composite: 26, 27
    VSR_FOCUS_DUMPVIEW_CMD = 35,    // composite: 26, 28
    VSR_FOCUS_DUMPVIEW2_CMD = 36,   // composite: 26, 29
    VSR_FOCUS_FOCUSVIEW_CMD = 37,   // composite: 26, 30
    VSR_FOCUS_SETEDITTEXT_CMD = 38, // composite: 26, 31
    VSR_STATUSBAR_DUMP_CMD = 39,    // composite: 25, status-bar window, 27
    AGENT_DISPLAY_INFO_CMD = 40,
    AGENT_CMD = 41,
    POPUP_OK_PRESS_CMD = 43, // composite: 26, 27, press the line with "text=OK"
};
