#pragma once
#include "iface/ifsdefs.h"
#include "iface/ifsevent.h"

#include <atomic>
#include <cstdint>

// Per-handset record; g_DeviceState[0] is the master, [1] the slave.
struct DeviceState {
    int nLinked = 0;
    int nPresent = 0;
    char szSerial[260] = {};
    int nComPort = 0;
    int nSubPort = 0;
    char szModel[260] = {};
    char szVersion[260] = {};
    int nScreenW = 0;
    int nScreenH = 0;
    int nAgentPid = 0;
    int sFbHeader[13] = {};
    int nChannelsUp = 0;
    int nLogcatUp = 0;
    int nAgentUp = 0;
    int nVsrUp = 0;
    int nLogcatHold = 0;
    CBaseFrame* pFrame = nullptr;
    IfsLogCallback pfnLog = nullptr;
    int nLogcatOff = 0;
    int nLogcatTransport = 0;
    uint64_t dwLogcatCheck = 0;
    char szFocusTitle[260] = {};
    char szWindowId[260] = {};
    // Device exception flags, read by the UI thread and the worker.
    std::atomic<int> nExceptPending{0};
    std::atomic<int> nExceptConfirmed{0};
    std::atomic<int> nExceptKind{0};
    std::atomic<int> nRunState{0};

    // Back to the state after construction.
    void Clear();
};

// Reply record of one device channel, indexed by socket id.
struct ChannelBuffer {
    int nCode = 0;
    CIfsEvent* hEvent = nullptr;
    int nResult = 0;
    int nCapacity = 0;
    int nLength = 0;
    unsigned char* pData = nullptr;
};

inline constexpr int kChannelBufferBytes = 1048576;
// The longest reply a channel takes (a screen image is about 10 MB); a
// longer one fails its request.
inline constexpr int kMaxChannelReplyBytes = 64 * 1048576;

// The LoRa module's serial reply record; the worker clears it and keeps the
// three LoRa log callbacks in it, the LoRa front end owns the rest.
struct LoraPortReply {
    CIfsEvent* hEvent = nullptr;
    IfsLogCallback pfnLoraServerLog = nullptr;
    IfsLogCallback pfnLoraDeviceLog = nullptr;
    IfsLogCallback pfnSendToLog = nullptr;
    int nWait = 0;
    int nLength = 0;
    char szText[1024] = {};
};

extern DeviceState g_DeviceState[2];
extern ChannelBuffer g_ChannelBuffer[SOC_CHANNEL_COUNT];
extern LoraPortReply g_LoraPortReply;

// Allocates the eight channel buffers (1 MiB each) and their events.
void AllocateChannelBuffers();
// Frees them: capacity 0, no data, no event.
void FreeChannelBuffers();
// Clears the LoRa reply record, creates its event and keeps the callbacks.
void ResetLoraPortReply(IfsLogCallback server, IfsLogCallback device, IfsLogCallback sendTo);
void FreeLoraPortReply();
// Copies text into a fixed field: at most size - 1 bytes, never splitting a
// UTF-8 sequence, always terminated.
void CopyTextField(char* field, int size, const char* text);
