// The uplink side of CLoRaDevice: join requests and data frames in, join
// accepts and data downlinks out.
#include "lora/loradevice.h"

#include "lora/loraiface.h"
#include "lora/loratrace.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxFrame = LoraDownlink::kMaxFrame;
// Frames are read from a zero-filled copy, so fixed offsets past a short
// frame read zero, as they would from the zero-filled receive buffer.
constexpr int kPaddedFrame = kMaxFrame + 32;
constexpr uint8_t kProfilePort = 223;

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutLe(uint8_t* p, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = uint8_t(value >> (8 * i));
}

void TraceBanner(const char* title)
{
    LORA_TRACE("========================================================\n");
    LORA_TRACE("%s", title);
    LORA_TRACE("========================================================\n");
}

// Frames shorter than the MIC, or longer than any LoRa PHYPayload, are
// refused before a byte is read.
bool CopyPadded(const uint8_t* frame, int length, uint8_t (&padded)[kPaddedFrame])
{
    if (!frame || length < 4 || length > kMaxFrame)
        return false;
    std::memset(padded, 0, sizeof padded);
    std::memcpy(padded, frame, size_t(length));
    return true;
}

} // namespace

int CLoRaDevice::ProcessUpLink(const uint8_t* frame, int length)
{
    m_tx.frameLen = 0;
    m_tx.fOptsLen = 0;
    m_rx.fOptsLen = 0;
    m_tx.appLen = 0;
    m_rx.payloadLen = 0;
    if (!frame || length <= 0)
        return kMicError;
    const uint8_t mhdr = frame[0];
    m_rx.msgType = uint8_t(mhdr >> 5);
    switch (m_rx.msgType) {
    case 0:
        return SetUpLinkJoinParse(frame, length);
    case 2:
    case 4:
        return SetUpLinkDataParse(mhdr, frame, length);
    default:
        return kUnknownType;
    }
}

int CLoRaDevice::SetUpLinkJoinParse(const uint8_t* frame, int length)
{
    TraceBanner("===============  SetUpLinkJoinParse ====================\n");
    uint8_t buf[kPaddedFrame];
    if (!CopyPadded(frame, length, buf))
        return kMicError;
    const uint16_t signedLength = uint16_t(length - 4);
    m_rx.mic = Le32(buf + signedLength);
    m_state = "None";

    CLoRaIFace mac;
    uint8_t joinKey[16];
    if (mac.MacJoinComputeMic(buf, signedLength, m_appKey, nullptr) == m_rx.mic) {
        m_state = "PsuedoJoined";
        std::memcpy(joinKey, m_appKey, 16);
    } else {
        LORA_TRACE("Fail, m_bAppKey >>> LoRaIFace.MacJoinComputeMic Error ---------\n");
        if (mac.MacJoinComputeMic(buf, signedLength, m_rx.appRealKey, nullptr) != m_rx.mic) {
            LORA_TRACE("Fail, m_bAppRealKey >>> LoRaIFace.MacJoinComputeMic Error ---------\n");
            return kMicError;
        }
        m_state = "RealJoined";
        std::memcpy(joinKey, m_rx.appRealKey, 16);
    }

    std::memcpy(m_rx.appEui, buf + 1, 8);
    std::memcpy(m_rx.devEui, buf + 9, 8);
    m_rx.devNonce = uint16_t(buf[17] | buf[18] << 8);

    uint8_t nonce[6];
    NonceBytes(m_appNonce, nonce);
    mac.MacJoinComputeSessionKeys(joinKey, nonce, m_rx.devNonce, m_nwkSKey, m_appSKey);
    LORA_TRACE("NET SKEY ================ session keys derived\n");

    uint8_t* accept = m_tx.appData;
    accept[0] = 0x20;
    std::memcpy(accept + 1, nonce, 6);
    PutLe(accept + 7, m_devAddr, 4);
    accept[11] = uint8_t(m_rx1DrOffset << 4 | m_rx2DataRate);
    accept[12] = m_rxDelay;
    m_tx.msgType = 1;
    if (m_cfList[0] != 0) {
        std::memcpy(m_cfListSend, m_cfList, 16);
        m_cfListSendLen = 16;
    } else {
        m_cfListSendLen = 0;
    }
    std::memcpy(accept + 13, m_cfListSend, size_t(m_cfListSendLen));
    const uint16_t plainLength = uint16_t(13 + m_cfListSendLen);
    PutLe(accept + plainLength, mac.MacJoinComputeMic(accept, plainLength, joinKey, nullptr), 4);
    const uint16_t total = uint16_t(plainLength + 4);
    m_tx.appLen = uint8_t(total);

    m_tx.frame[0] = accept[0];
    mac.MacJoinAcceptEncrypt(accept + 1, uint16_t(total - 1), joinKey, m_tx.frame + 1);
    m_tx.frameLen = uint8_t(total);
    std::memset(joinKey, 0, sizeof joinKey);
    return kJoinAccepted;
}

int CLoRaDevice::SetUpLinkDataParse(uint8_t mhdr, const uint8_t* frame, int length)
{
    m_rx.devAddr = 0;
    m_rx.fCtrl = 0;
    m_rx.fCnt = 0;
    m_rx.fOptsLen = 0;
    std::memset(m_rx.fOpts, 0, sizeof m_rx.fOpts);
    m_rx.fPort = 0;
    m_rx.payloadLen = 0;
    std::memset(m_rx.payload, 0, sizeof m_rx.payload);

    uint8_t buf[kPaddedFrame];
    if (!CopyPadded(frame, length, buf))
        return kMicError;
    m_rx.devAddr = Le32(buf + 1);
    if (m_rx.devAddr != m_devAddr) {
        TraceBanner("================  Device Addr Error ====================\n");
        return kAddressError;
    }
    m_rx.fCtrl = buf[5];
    const int fOptsLen = m_rx.fCtrl & 0x0F;
    const int portIndex = 8 + fOptsLen;
    m_rx.fCnt = uint16_t(buf[6] | buf[7] << 8);
    m_rx.mic = Le32(buf + length - 4);

    CLoRaIFace mac;
    if (mac.MacComputeMic(buf, uint16_t(length - 4), m_nwkSKey, m_devAddr, LoRaMac::kUp, m_rx.fCnt, nullptr)
        != m_rx.mic)
        return kMicError;

    m_tx.mhdr = 0x60;
    int want = 0;
    const int pendingCount = m_pending.macValid + m_pending.appValid;
    if (length > 12 + fOptsLen) {
        m_rx.fPort = buf[portIndex];
        const int payloadLength = length - 4 - portIndex - 1;
        const uint8_t* cipher = buf + portIndex + 1;
        uint8_t plain[kMaxFrame] = {};
        // Only the first bytes fit the record; the excess is not stored.
        auto keep = [&] {
            m_rx.payloadLen = uint8_t(std::min(payloadLength, LoraRxRecord::kMaxPayload));
            std::memcpy(m_rx.payload, plain, m_rx.payloadLen);
        };
        if (m_rx.fPort == 0) {
            if (fOptsLen == 0) {
                mac.MacPayloadDecrypt(cipher, uint16_t(payloadLength), m_nwkSKey, m_devAddr, LoRaMac::kUp, m_rx.fCnt,
                                      plain);
                keep();
                ProcessMacCommands(plain, 0, uint8_t(payloadLength));
            }
            want = pendingCount;
        } else if (m_rx.fPort == kProfilePort) {
            mac.MacPayloadDecrypt(cipher, uint16_t(payloadLength), m_appSKey, m_devAddr, LoRaMac::kUp, m_rx.fCnt,
                                  plain);
            keep();
            if (plain[0] == 0 && plain[1] == 0 && plain[2] == 0) {
                TraceBanner("===================  ZVK 0 0 0 =========================\n");
                m_sentAppNonce = m_appNonce;
                const uint8_t answer[6] = {0x00, 0x01, 0x03, uint8_t(m_sentAppNonce), uint8_t(m_sentAppNonce >> 8),
                                           uint8_t(m_sentAppNonce >> 16)};
                PrepareProfileAnswer(answer, 6);
                m_state = "RealKey0";
            } else if (plain[0] == 0 && plain[1] == 2 && plain[2] == 0) {
                TraceBanner("===================  ZVK 0 2 0 =========================\n");
                const uint8_t answer[3] = {0x00, 0x03, 0x00};
                PrepareProfileAnswer(answer, 3);
                uint8_t nonce[6];
                NonceBytes(m_sentAppNonce, nonce);
                mac.MacComputeRealKey(m_appKey, nonce, m_rx.appRealKey);
                m_state = "RealKey2";
            }
        } else {
            if (fOptsLen != 0)
                ProcessMacCommands(buf, 8, uint8_t(8 + fOptsLen));
            mac.MacPayloadDecrypt(cipher, uint16_t(payloadLength), m_appSKey, m_devAddr, LoRaMac::kUp, m_rx.fCnt,
                                  plain);
            keep();
            want = pendingCount;
        }
    } else {
        // Without an FPort the FOpts end where the MIC begins; a FOptsLen
        // claiming more counts only the bytes the frame has.
        if (fOptsLen != 0)
            ProcessMacCommands(buf, 8, uint8_t(std::clamp(length - 4, 8, 8 + fOptsLen)));
        want = pendingCount;
    }

    if (want != 0) {
        m_tx.mhdr = m_pending.confirmed ? 0xA0 : 0x60;
        if (m_pending.macValid) {
            m_pending.macValid = 0;
            const int dataLength = std::min<int>(m_pending.macLen, PendingDownlink::kMaxMacData);
            m_tx.fOpts[m_tx.fOptsLen++] = m_pending.macCid;
            std::memcpy(m_tx.fOpts + m_tx.fOptsLen, m_pending.macData, size_t(dataLength));
            m_tx.fOptsLen = uint8_t(m_tx.fOptsLen + dataLength);
        }
        if (m_pending.appValid) {
            m_pending.appValid = 0;
            const int appLength = std::min<int>(m_pending.appLen, PendingDownlink::kMaxAppData);
            std::memcpy(m_tx.appData, m_pending.appData, size_t(appLength));
            m_tx.appLen = uint8_t(appLength);
            m_tx.fPort = m_pending.appPort;
            mac.MacPayloadEncrypt(m_tx.appData, m_tx.appLen, m_appSKey, m_devAddr, LoRaMac::kDown, m_fCntDown,
                                  m_tx.cipher);
        }
    }

    m_tx.frameLen = 0;
    m_tx.msgType = uint8_t(m_tx.mhdr >> 5);
    const bool confirmedUp = (mhdr >> 5) == 4;
    if (want != 0 || confirmedUp)
        BuildDataDownlink(confirmedUp);
    return kDataAccepted;
}

void CLoRaDevice::PrepareProfileAnswer(const uint8_t* answer, int length)
{
    m_tx.mhdr = 0x60;
    std::memcpy(m_tx.appData, answer, size_t(length));
    m_tx.appLen = uint8_t(length);
    m_tx.fPort = kProfilePort;
    CLoRaIFace().MacPayloadEncrypt(m_tx.appData, m_tx.appLen, m_appSKey, m_devAddr, LoRaMac::kDown, m_fCntDown,
                                   m_tx.cipher);
}

void CLoRaDevice::BuildDataDownlink(bool uplinkConfirmed)
{
    uint8_t* f = m_tx.frame;
    int n = 0;
    f[n++] = m_tx.mhdr;
    PutLe(f + n, m_devAddr, 4);
    n += 4;
    f[n++] = uint8_t((m_tx.fOptsLen & 0x0F) | (uplinkConfirmed ? 0x20 : 0x00));
    PutLe(f + n, m_fCntDown, 2);
    n += 2;
    std::memcpy(f + n, m_tx.fOpts, m_tx.fOptsLen);
    n += m_tx.fOptsLen;
    if (m_tx.appLen != 0) {
        f[n++] = m_tx.fPort;
        std::memcpy(f + n, m_tx.cipher, m_tx.appLen);
        n += m_tx.appLen;
    }
    const uint32_t mic = CLoRaIFace().MacComputeMic(f, uint16_t(n), m_nwkSKey, m_devAddr, LoRaMac::kDown, m_fCntDown,
                                                    nullptr);
    PutLe(f + n, mic, 4);
    n += 4;
    m_tx.frameLen = uint8_t(n);
    ++m_fCntDown;
    LORA_TRACE("SEND NET SKEY ================ frame signed\n");
}

void CLoRaDevice::ProcessMacCommands(const uint8_t* bytes, uint8_t first, uint8_t end)
{
    if (first >= end) {
        m_rx.fOptsLen = 0;
        return;
    }
    if (lcLora().isDebugEnabled()) {
        std::string text = "\r\n=============== ProcessMacCommands ================\r\n";
        char hex[8];
        for (int i = first; i < end; ++i) {
            snprintf(hex, sizeof hex, "0x%02X, ", bytes[i]);
            text += hex;
        }
        text += "\r\n====================================================\r\n";
        LORA_TRACE("%s", text.c_str());
    }
    const int n = std::min(end - first, LoraRxRecord::kMaxFOpts);
    std::memcpy(m_rx.fOpts, bytes + first, size_t(n));
    m_rx.fOptsLen = uint8_t(n);
}
