#pragma once
#include <cstdint>

// Records shared by the devices, the queue and the front end.

// One decoded uplink, kept per device as its last uplink and queued for
// scripts. Multi-byte numbers are host values; EUIs keep the order received.
struct LoraRxRecord {
    static constexpr int kMaxFOpts = 50;
    static constexpr int kMaxPayload = 65;

    uint8_t msgType = 0; // MHDR bits 7-5
    uint32_t mic = 0;
    uint8_t appEui[8] = {};
    uint8_t devEui[8] = {};
    uint16_t devNonce = 0;
    uint8_t appRealKey[16] = {};
    uint32_t devAddr = 0;
    uint8_t fCtrl = 0;
    uint16_t fCnt = 0;
    uint8_t fOptsLen = 0;
    uint8_t fOpts[kMaxFOpts] = {};
    uint8_t fPort = 0;
    uint8_t payloadLen = 0;
    uint8_t payload[kMaxPayload] = {};
};

// The MAC command and application payload waiting for the next downlink.
struct PendingDownlink {
    // A downlink's FOpts hold at most 15 bytes: the identifier and 14 data bytes.
    static constexpr int kMaxMacData = 14;
    static constexpr int kMaxAppData = 66;

    int32_t confirmed = 0;
    int32_t macValid = 0;
    uint8_t macCid = 0;
    uint8_t macLen = 0;
    uint8_t macData[50] = {};
    int32_t appValid = 0;
    uint8_t appPort = 0;
    uint8_t appLen = 0;
    uint8_t appData[67] = {};
};

// The server parameters that scripts set by name.
struct LoraServerParam {
    uint32_t dwDevAddr = 0;
    uint32_t dwNetID = 0;
    uint32_t dwAppNonce = 0;
    uint8_t byAppKey[16] = {};
    uint8_t byAppRealKey[16] = {};
    uint8_t byNwkSKey[16] = {};
    uint8_t byAppSKey[16] = {};
    uint8_t byCFList[16] = {};
    int32_t nTxDelay = 1000;
    double dRx2Chan = 0.0;
};

// The downlink being built for the last uplink.
struct LoraDownlink {
    static constexpr int kMaxFrame = 255;

    uint8_t msgType = 0;  // 1 join accept, 3 unconfirmed down, 5 confirmed down
    uint8_t mhdr = 0x60;
    uint8_t fOptsLen = 0;
    uint8_t fOpts[kMaxFrame] = {};
    uint8_t fPort = 0;
    uint8_t appLen = 0;   // plain application payload (the plain accept for a join)
    uint8_t appData[kMaxFrame] = {};
    uint8_t cipher[kMaxFrame] = {}; // appData encrypted for the frame
    uint8_t frameLen = 0; // PHYPayload for the "data" member; 0: nothing to send
    uint8_t frame[kMaxFrame] = {};
};
