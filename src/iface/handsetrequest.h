#pragma once
#include <cstdint>

// Request record of the handset links (target type 2). The caller owns it;
// the handler writes the result fields back.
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

// Request codes the worker's own procedures send.
enum HandsetRequestCode {
    CHANNEL_CREATE_CMD = 1,
    CHANNEL_CLOSE_CMD = 2,
    ADB_SERIAL_CMD = 4,
    ADB_SHELL_CMD = 13,
    ADB_DEVICE_NAME_CMD = 16,
    ADB_SHELL_GET_SCREEN_CMD = 17,
    ADB_PUSH_CMD = 19,
    AGENT_DISPLAY_INFO_CMD = 40,
    AGENT_CMD = 41,
    POPUP_OK_PRESS_CMD = 43, // composite: press the OK button of the shown pop-up
};
