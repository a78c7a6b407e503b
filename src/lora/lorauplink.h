#pragma once
#include "lora/loraiface.h"
#include "lora/loratypes.h"

#include <cstdint>
#include <string>

// An end device's LoRaWAN session as an uplink reads it: addresses, nonces,
// keys, the downlink counter, the pending downlink payloads, and the last
// uplink record and downlink (a new uplink starts from them). The data
// frames' keys are expanded here, the once, and wiped with the session.
struct LoraSession {
    uint32_t devAddr = 1;
    uint32_t netId = 0;
    uint32_t appNonce = 0;
    uint32_t sentAppNonce = 0;
    uint16_t fCntDown = 1;
    uint8_t rx1DrOffset = 0;
    uint8_t rx2DataRate = 0;
    uint8_t rxDelay = 1;
    int32_t cfListSendLen = 0;
    uint8_t cfListSend[16] = {};
    uint8_t appKey[16] = {};
    uint8_t appSKey[16] = {};
    uint8_t nwkSKey[16] = {};
    uint8_t cfList[16] = {};
    std::string state = "None";
    PendingDownlink pending;
    LoraRxRecord rx; // its appRealKey is the device's AppRealKey
    LoraDownlink tx;
    LoraExpandedKey nwkSKeyExpanded; // of nwkSKey
    LoraExpandedKey appSKeyExpanded; // of appSKey
};

// Results of one uplink.
enum LoraUplinkResult { kUplinkDataAccepted = 0, kUplinkJoinAccepted = 1, kUplinkAddressError = 2,
                        kUplinkMicError = 3, kUplinkUnknownType = 4 };

// One received PHYPayload read against the session, in place: answers the
// result and leaves the uplink record in rx and the downlink to send in tx
// (frameLen 0: none). Join requests derive the session keys and answer with
// a join accept; data frames are checked, decrypted, answer the operator
// profile's key exchange on port 223 and take the pending downlink
// payloads. No other state is read or written.
int ApplyUplink(const uint8_t* frame, int length, LoraSession& session);
