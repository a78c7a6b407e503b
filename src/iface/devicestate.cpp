/*
 * Holds the two handset records, the per-socket channel reply records and the LoRa reply record as
 * globals, with the routines that set them up and tear them down. AllocateChannelBuffers and
 * ResetLoraPortReply delete whatever an earlier call left before allocating again, so repeated
 * calls do not leak. The Free functions null each pointer they delete, so a later Allocate or Free
 * deletes nothing twice. CopyTextField fills the fixed char fields of these records.
 */
#include "iface/devicestate.h"

#include <cstring>

DeviceState g_DeviceState[2];
ChannelBuffer g_ChannelBuffer[SOC_CHANNEL_COUNT];
LoraPortReply g_LoraPortReply;

void DeviceState::Clear()
{
    // Fields are reset one by one because the std::atomic members make the struct non-assignable;
    // pFrame and pfnLog are only forgotten, never freed here.
    nLinked = nPresent = 0;
    memset(szSerial, 0, sizeof szSerial);
    nComPort = nSubPort = 0;
    memset(szModel, 0, sizeof szModel);
    memset(szVersion, 0, sizeof szVersion);
    nScreenW = nScreenH = nAgentPid = 0;
    memset(sFbHeader, 0, sizeof sFbHeader);
    nChannelsUp = nLogcatUp = nAgentUp = nVsrUp = nLogcatHold = 0;
    pFrame = nullptr;
    pfnLog = nullptr;
    nLogcatOff = nLogcatTransport = 0;
    dwLogcatCheck = 0;
    memset(szFocusTitle, 0, sizeof szFocusTitle);
    memset(szWindowId, 0, sizeof szWindowId);
    nExceptPending = nExceptConfirmed = nExceptKind = nRunState = 0;
}

void AllocateChannelBuffers()
{
    for (ChannelBuffer& b : g_ChannelBuffer) {
        delete[] b.pData;
        delete b.hEvent;
        // Zeroes nCode, nResult and nLength as well, so no stale length survives into the new
        // buffer.
        b = ChannelBuffer();
        b.nCapacity = kChannelBufferBytes;
        // Not cleared: a reply is read only up to its length and is always
        // terminated, so the pages are touched when a reply fills them, not
        // while the program starts.
        b.pData = new unsigned char[kChannelBufferBytes];
        b.pData[0] = 0;
        b.hEvent = new CIfsEvent;
    }
}

void FreeChannelBuffers()
{
    for (ChannelBuffer& b : g_ChannelBuffer) {
        delete b.hEvent;
        delete[] b.pData;
        b.hEvent = nullptr;
        b.pData = nullptr;
        b.nCapacity = 0;
        b.nLength = 0;
    }
}

void ResetLoraPortReply(IfsLogCallback server, IfsLogCallback device, IfsLogCallback sendTo)
{
    // Deleted first because the reset on the next line overwrites the pointer.
    delete g_LoraPortReply.hEvent;
    g_LoraPortReply = LoraPortReply();
    g_LoraPortReply.hEvent = new CIfsEvent;
    g_LoraPortReply.pfnLoraServerLog = server;
    g_LoraPortReply.pfnLoraDeviceLog = device;
    g_LoraPortReply.pfnSendToLog = sendTo;
}

void FreeLoraPortReply()
{
    delete g_LoraPortReply.hEvent;
    g_LoraPortReply.hEvent = nullptr;
}

void CopyTextField(char* field, int size, const char* text)
{
    if (!field || size <= 0)
        return;
    // The size - 1 limit keeps a byte for the terminator: a 260-byte field takes at most 259
    // bytes.
    size_t n = text ? strnlen(text, size_t(size - 1)) : 0;
    // Step back over a cut multibyte sequence.
    if (text && text[n] != '\0')
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    // With size 4 and text "ab" followed by the bytes C3 A9, n starts at 3 on the continuation
    // byte A9 and steps back to 2, so only "ab" is copied.
    if (n)
        memcpy(field, text, n);
    // Zero-fills the whole rest, which writes the terminator and wipes the tail of any longer
    // earlier value.
    memset(field + n, 0, size_t(size) - n);
}
