// The uplink: join requests and data frames in, join accepts and data
// downlinks out, as one function of the bytes and the session.
#include "lora/lorauplink.h"

#include "lora/loraiface.h"
#include "lora/loratrace.h"

#include <algorithm>
#include <cstring>

namespace {

// Taken from LoraDownlink; CopyPadded refuses longer uplinks, and ReadData's plaintext buffer is
// sized by it.
constexpr int kMaxFrame = LoraDownlink::kMaxFrame;
// Frames are read from a copy followed by zeros, so fixed offsets past a
// short frame (none reaches 32 bytes past it) read zero, as they would
// from the zero-filled receive buffer.
constexpr int kZerosAfter = 32;
constexpr int kPaddedFrame = kMaxFrame + kZerosAfter;
// FPort of the key exchange that ReadData answers; the answers go back on the same port.
constexpr uint8_t kProfilePort = 223;

// Reads four bytes as a little-endian word, the byte order of LoRaWAN fields: bytes 01 02 03 04
// give 0x04030201.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Writes the low `bytes` bytes of value little-endian and drops the higher ones: PutLe(p, 0x1234,
// 2) stores 34 12.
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
    std::memcpy(padded, frame, size_t(length));
    std::memset(padded + length, 0, kZerosAfter);
    return true;
}

// Nonce bytes of the derivations: AppNonce then NetID, 3 bytes each.
void NonceBytes(const LoraSession& s, uint32_t appNonce, uint8_t out[6])
{
    // Only the low 3 bytes of each value are used: appNonce 0x0A0B0C and netId 0x010203 give 0C 0B
    // 0A 03 02 01.
    for (int i = 0; i < 3; ++i) {
        out[i] = uint8_t(appNonce >> (8 * i));
        out[3 + i] = uint8_t(s.netId >> (8 * i));
    }
}

// Records bytes [first, end) as the uplink's MAC commands (cut at the
// record's size) and traces them.
void KeepMacCommands(LoraSession& s, const uint8_t* bytes, uint8_t first, uint8_t end)
{
    // An empty or reversed range records no commands.
    if (first >= end) {
        s.rx.fOptsLen = 0;
        return;
    }
    if (LoraTraceOn()) {
        std::string text = "\r\n=============== ProcessMacCommands ================\r\n";
        char hex[8];
        for (int i = first; i < end; ++i) {
            snprintf(hex, sizeof hex, "0x%02X, ", bytes[i]);
            text += hex;
        }
        text += "\r\n====================================================\r\n";
        LORA_TRACE("%s", text.c_str());
    }
    // Bytes 8 to 11 give 3 command bytes; a longer range keeps only its first kMaxFOpts bytes.
    const int n = std::min(end - first, LoraRxRecord::kMaxFOpts);
    std::memcpy(s.rx.fOpts, bytes + first, size_t(n));
    s.rx.fOptsLen = uint8_t(n);
}

void PrepareProfileAnswer(LoraSession& s, const uint8_t* answer, int length)
{
    // 0x60 is the unconfirmed data-down MHDR. The payload is encrypted now with the current
    // fCntDown, which is the count BuildDataDownlink later signs with before it increments.
    s.tx.mhdr = 0x60;
    std::memcpy(s.tx.appData, answer, size_t(length));
    s.tx.appLen = uint8_t(length);
    s.tx.fPort = kProfilePort;
    LoRaMac::PayloadCrypt(s.tx.appData, s.tx.appLen, s.appSKeyExpanded.Of(s.appSKey), s.devAddr, LoRaMac::kDown,
                          s.fCntDown, s.tx.cipher);
}

// Lays out MHDR, DevAddr, FCtrl, a 2-byte FCnt and the FOpts, adds FPort and the encrypted payload
// only when there is one, and appends a MIC over all of it. tx.mhdr, tx.fOpts and tx.cipher must
// already be set.
void BuildDataDownlink(LoraSession& s, bool uplinkConfirmed)
{
    uint8_t* f = s.tx.frame;
    int n = 0;
    f[n++] = s.tx.mhdr;
    PutLe(f + n, s.devAddr, 4);
    n += 4;
    // The low nibble is FOptsLen; 0x20 is the ACK bit, which acknowledges a confirmed uplink.
    f[n++] = uint8_t((s.tx.fOptsLen & 0x0F) | (uplinkConfirmed ? 0x20 : 0x00));
    PutLe(f + n, s.fCntDown, 2);
    n += 2;
    std::memcpy(f + n, s.tx.fOpts, s.tx.fOptsLen);
    n += s.tx.fOptsLen;
    if (s.tx.appLen != 0) {
        f[n++] = s.tx.fPort;
        std::memcpy(f + n, s.tx.cipher, s.tx.appLen);
        n += s.tx.appLen;
    }
    // With no FOpts and no payload, 8 bytes are signed and the frame is 12 bytes long.
    const uint32_t mic = LoRaMac::ComputeMic(f, uint16_t(n), s.nwkSKeyExpanded.Of(s.nwkSKey), s.devAddr,
                                             LoRaMac::kDown, s.fCntDown, nullptr);
    PutLe(f + n, mic, 4);
    n += 4;
    s.tx.frameLen = uint8_t(n);
    // The counter goes up only after signing, so the earlier payload encryption and the MIC share
    // one count and the next downlink gets a new one.
    ++s.fCntDown;
    LORA_TRACE("SEND NET SKEY ================ frame signed\n");
}

// Checks a join request, derives the session keys and builds the encrypted join accept in
// tx.frame. Every failure returns kUplinkMicError before the session keys change.
int ReadJoin(LoraSession& s, const uint8_t* frame, int length)
{
    TraceBanner("===============  SetUpLinkJoinParse ====================\n");
    uint8_t buf[kPaddedFrame];
    if (!CopyPadded(frame, length, buf))
        return kUplinkMicError;
    // Everything before the last 4 bytes is signed; the last 4 bytes are the received MIC.
    const uint16_t signedLength = uint16_t(length - 4);
    s.rx.mic = Le32(buf + signedLength);
    s.state = "None";

    CLoRaIFace mac;
    uint8_t joinKey[16];
    // The AppKey is tried first, then rx.appRealKey. Whichever one matches derives the keys and
    // signs the accept.
    if (mac.MacJoinComputeMic(buf, signedLength, s.appKey, nullptr) == s.rx.mic) {
        s.state = "PsuedoJoined";
        std::memcpy(joinKey, s.appKey, 16);
    } else {
        LORA_TRACE("Fail, m_bAppKey >>> LoRaIFace.MacJoinComputeMic Error ---------\n");
        if (mac.MacJoinComputeMic(buf, signedLength, s.rx.appRealKey, nullptr) != s.rx.mic) {
            LORA_TRACE("Fail, m_bAppRealKey >>> LoRaIFace.MacJoinComputeMic Error ---------\n");
            return kUplinkMicError;
        }
        s.state = "RealJoined";
        std::memcpy(joinKey, s.rx.appRealKey, 16);
    }

    // AppEUI (bytes 1 to 8) and DevEUI (bytes 9 to 16) are copied as received; DevNonce is read
    // little-endian from bytes 17 and 18.
    std::memcpy(s.rx.appEui, buf + 1, 8);
    std::memcpy(s.rx.devEui, buf + 9, 8);
    s.rx.devNonce = uint16_t(buf[17] | buf[18] << 8);

    uint8_t nonce[6];
    NonceBytes(s, s.appNonce, nonce);
    // The same nonce bytes that feed the derivation go into the accept, so the device can derive
    // the same keys.
    mac.MacJoinComputeSessionKeys(joinKey, nonce, s.rx.devNonce, s.nwkSKey, s.appSKey);
    LORA_TRACE("NET SKEY ================ session keys derived\n");

    uint8_t* accept = s.tx.appData;
    accept[0] = 0x20;
    std::memcpy(accept + 1, nonce, 6);
    PutLe(accept + 7, s.devAddr, 4);
    // DLSettings holds the RX1 offset in the high nibble and the RX2 data rate in the low nibble:
    // offset 2 and rate 3 give 0x23.
    accept[11] = uint8_t(s.rx1DrOffset << 4 | s.rx2DataRate);
    accept[12] = s.rxDelay;
    s.tx.msgType = 1;
    // The 16-byte CFList is added only when its first byte is non-zero. With it the accept is 33
    // bytes including the MIC; without it, 17.
    if (s.cfList[0] != 0) {
        std::memcpy(s.cfListSend, s.cfList, 16);
        s.cfListSendLen = 16;
    } else {
        s.cfListSendLen = 0;
    }
    std::memcpy(accept + 13, s.cfListSend, size_t(s.cfListSendLen));
    const uint16_t plainLength = uint16_t(13 + s.cfListSendLen);
    // The MIC covers the MHDR and the plaintext fields, and is computed before encryption.
    PutLe(accept + plainLength, mac.MacJoinComputeMic(accept, plainLength, joinKey, nullptr), 4);
    const uint16_t total = uint16_t(plainLength + 4);
    s.tx.appLen = uint8_t(total);

    s.tx.frame[0] = accept[0];
    // The MHDR stays in clear; everything after it, MIC included, is encrypted with the join key.
    mac.MacJoinAcceptEncrypt(accept + 1, uint16_t(total - 1), joinKey, s.tx.frame + 1);
    s.tx.frameLen = uint8_t(total);
    // The local copy of the key is wiped before returning.
    std::memset(joinKey, 0, sizeof joinKey);
    return kUplinkJoinAccepted;
}

// Checks a data uplink's address and MIC, decodes its FOpts and payload into rx according to the
// port, and takes any pending downlink. A downlink is built when something is pending or the
// uplink was confirmed.
int ReadData(LoraSession& s, uint8_t mhdr, const uint8_t* frame, int length)
{
    // The record is cleared first, so after an address or MIC error it holds only the fields read
    // before that check.
    s.rx.devAddr = 0;
    s.rx.fCtrl = 0;
    s.rx.fCnt = 0;
    s.rx.fOptsLen = 0;
    std::memset(s.rx.fOpts, 0, sizeof s.rx.fOpts);
    s.rx.fPort = 0;
    s.rx.payloadLen = 0;
    std::memset(s.rx.payload, 0, sizeof s.rx.payload);

    uint8_t buf[kPaddedFrame];
    if (!CopyPadded(frame, length, buf))
        return kUplinkMicError;
    s.rx.devAddr = Le32(buf + 1);
    if (s.rx.devAddr != s.devAddr) {
        TraceBanner("================  Device Addr Error ====================\n");
        return kUplinkAddressError;
    }
    s.rx.fCtrl = buf[5];
    const int fOptsLen = s.rx.fCtrl & 0x0F;
    // The header is MHDR, DevAddr, FCtrl and a 2-byte FCnt (8 bytes), followed by FOptsLen bytes
    // of FOpts; FPort comes after them.
    const int portIndex = 8 + fOptsLen;
    s.rx.fCnt = uint16_t(buf[6] | buf[7] << 8);
    s.rx.mic = Le32(buf + length - 4);

    CLoRaIFace mac;
    // Signed with the NwkSKey over everything but the MIC, using only the 16-bit FCnt carried in
    // the frame.
    if (LoRaMac::ComputeMic(buf, uint16_t(length - 4), s.nwkSKeyExpanded.Of(s.nwkSKey), s.devAddr, LoRaMac::kUp,
                            s.rx.fCnt, nullptr) != s.rx.mic)
        return kUplinkMicError;

    s.tx.mhdr = 0x60;
    int want = 0;
    const int pendingCount = s.pending.macValid + s.pending.appValid;
    // A frame longer than header, FOpts and MIC (12 + FOptsLen) carries an FPort. With FOptsLen 0,
    // length 17 puts the port at 8 with a 4-byte payload, and length 13 gives a port with an empty
    // payload.
    if (length > 12 + fOptsLen) {
        s.rx.fPort = buf[portIndex];
        const int payloadLength = length - 4 - portIndex - 1;
        const uint8_t* cipher = buf + portIndex + 1;
        uint8_t plain[kMaxFrame];
        plain[0] = plain[1] = plain[2] = 0; // the profile's command, also of a shorter payload
        // Only the first bytes fit the record; the excess is not stored.
        auto keep = [&] {
            s.rx.payloadLen = uint8_t(std::min(payloadLength, LoraRxRecord::kMaxPayload));
            std::memcpy(s.rx.payload, plain, s.rx.payloadLen);
        };
        // On port 0 the payload holds MAC commands encrypted with the NwkSKey; they are read only
        // when FOpts is empty.
        if (s.rx.fPort == 0) {
            if (fOptsLen == 0) {
                LoRaMac::PayloadCrypt(cipher, uint16_t(payloadLength), s.nwkSKeyExpanded.Of(s.nwkSKey), s.devAddr,
                                      LoRaMac::kUp, s.rx.fCnt, plain);
                keep();
                KeepMacCommands(s, plain, 0, uint8_t(payloadLength));
            }
            want = pendingCount;
        } else if (s.rx.fPort == kProfilePort) {
            LoRaMac::PayloadCrypt(cipher, uint16_t(payloadLength), s.appSKeyExpanded.Of(s.appSKey), s.devAddr,
                                  LoRaMac::kUp, s.rx.fCnt, plain);
            keep();
            // A payload of fewer than 3 bytes compares its missing bytes as zero, so an empty
            // payload matches 0 0 0.
            if (plain[0] == 0 && plain[1] == 0 && plain[2] == 0) {
                TraceBanner("===================  ZVK 0 0 0 =========================\n");
                // The nonce sent is kept apart from appNonce, so the later 0 2 0 step derives the
                // key from exactly this nonce. The answer carries its low 3 bytes little-endian.
                s.sentAppNonce = s.appNonce;
                const uint8_t answer[6] = {0x00, 0x01, 0x03, uint8_t(s.sentAppNonce), uint8_t(s.sentAppNonce >> 8),
                                           uint8_t(s.sentAppNonce >> 16)};
                PrepareProfileAnswer(s, answer, 6);
                s.state = "RealKey0";
            } else if (plain[0] == 0 && plain[1] == 2 && plain[2] == 0) {
                TraceBanner("===================  ZVK 0 2 0 =========================\n");
                const uint8_t answer[3] = {0x00, 0x03, 0x00};
                PrepareProfileAnswer(s, answer, 3);
                uint8_t nonce[6];
                NonceBytes(s, s.sentAppNonce, nonce);
                // The key lands in rx.appRealKey, the key ReadJoin tries when the AppKey's MIC
                // fails.
                mac.MacComputeRealKey(s.appKey, nonce, s.rx.appRealKey);
                s.state = "RealKey2";
            }
        } else {
            // On other ports the FOpts come from the clear header bytes 8 to 8 + FOptsLen.
            if (fOptsLen != 0)
                KeepMacCommands(s, buf, 8, uint8_t(8 + fOptsLen));
            LoRaMac::PayloadCrypt(cipher, uint16_t(payloadLength), s.appSKeyExpanded.Of(s.appSKey), s.devAddr,
                                  LoRaMac::kUp, s.rx.fCnt, plain);
            keep();
            want = pendingCount;
        }
    } else {
        // Without an FPort the FOpts end where the MIC begins; a FOptsLen
        // claiming more counts only the bytes the frame has.
        if (fOptsLen != 0)
            KeepMacCommands(s, buf, 8, uint8_t(std::clamp(length - 4, 8, 8 + fOptsLen)));
        want = pendingCount;
    }

    // Each pending part is sent at most once, because its valid flag is cleared as it is copied
    // into tx.
    if (want != 0) {
        // 0xA0 is the confirmed data-down MHDR and 0x60 the unconfirmed one.
        s.tx.mhdr = s.pending.confirmed ? 0xA0 : 0x60;
        if (s.pending.macValid) {
            s.pending.macValid = 0;
            const int dataLength = std::min<int>(s.pending.macLen, PendingDownlink::kMaxMacData);
            // The command's CID goes first and its data follows, after the FOpts already in tx
            // (none, since ApplyUplink reset the count).
            s.tx.fOpts[s.tx.fOptsLen++] = s.pending.macCid;
            std::memcpy(s.tx.fOpts + s.tx.fOptsLen, s.pending.macData, size_t(dataLength));
            s.tx.fOptsLen = uint8_t(s.tx.fOptsLen + dataLength);
        }
        if (s.pending.appValid) {
            s.pending.appValid = 0;
            const int appLength = std::min<int>(s.pending.appLen, PendingDownlink::kMaxAppData);
            std::memcpy(s.tx.appData, s.pending.appData, size_t(appLength));
            s.tx.appLen = uint8_t(appLength);
            s.tx.fPort = s.pending.appPort;
            LoRaMac::PayloadCrypt(s.tx.appData, s.tx.appLen, s.appSKeyExpanded.Of(s.appSKey), s.devAddr,
                                  LoRaMac::kDown, s.fCntDown, s.tx.cipher);
        }
    }

    s.tx.frameLen = 0;
    // Gives 3 for an unconfirmed downlink and 5 for a confirmed one.
    s.tx.msgType = uint8_t(s.tx.mhdr >> 5);
    // Type 4 is a confirmed uplink, which needs a downlink to carry the ACK even when nothing is
    // pending. Otherwise frameLen stays 0 and nothing is sent.
    const bool confirmedUp = (mhdr >> 5) == 4;
    if (want != 0 || confirmedUp)
        BuildDataDownlink(s, confirmedUp);
    return kUplinkDataAccepted;
}

} // namespace

// The lengths left by the previous uplink are cleared first, so neither an error nor an uplink
// that needs no answer leaves the last downlink in tx.
int ApplyUplink(const uint8_t* frame, int length, LoraSession& s)
{
    s.tx.frameLen = 0;
    s.tx.fOptsLen = 0;
    s.rx.fOptsLen = 0;
    s.tx.appLen = 0;
    s.rx.payloadLen = 0;
    // Null or empty input is refused before frame[0] is read.
    if (!frame || length <= 0)
        return kUplinkMicError;
    const uint8_t mhdr = frame[0];
    s.rx.msgType = uint8_t(mhdr >> 5);
    // MHDR type 0 is a join request, and types 2 and 4 are unconfirmed and confirmed data uplinks;
    // every other type gets kUplinkUnknownType.
    switch (s.rx.msgType) {
    case 0:
        return ReadJoin(s, frame, length);
    case 2:
    case 4:
        return ReadData(s, mhdr, frame, length);
    default:
        return kUplinkUnknownType;
    }
}
