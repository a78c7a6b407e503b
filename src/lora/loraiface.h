#pragma once
#include "lora/aescmac.h"

#include <cstdint>

// A key expanded for the MIC and the payload cipher, with the bytes it was
// expanded from: expanded again only when those change; wiped when it goes.
// A session keeps one per key; a call with a bare key uses a passing one.
class LoraExpandedKey {
public:
    LoraExpandedKey() = default;
    LoraExpandedKey(const LoraExpandedKey& other) = default;
    LoraExpandedKey& operator=(const LoraExpandedKey& other) = default;
    ~LoraExpandedKey();

    const CmacContext& Of(const uint8_t key[16]);

private:
    bool m_ready = false;
    uint8_t m_key[16] = {};
    CmacContext m_cmac{};
};

// LoRaWAN 1.0 cryptography: data and join MICs, FRMPayload encryption,
// join-accept encryption, session-key derivation, and the operator
// profile's AppRealKey derivation. Every function keeps its working blocks
// and the keys it expands on its own stack and wipes them, so they may run
// on several threads at once. The data functions also take a key expanded
// by the caller (LoraExpandedKey), which a session keeps for its frames.
namespace LoRaMac {

inline constexpr uint8_t kUp = 0;
inline constexpr uint8_t kDown = 1;

uint32_t ComputeMic(const uint8_t* message, uint16_t length, const uint8_t key[16], uint32_t address,
                    uint8_t direction, uint32_t frameCounter, uint32_t* mic);
uint32_t ComputeMic(const uint8_t* message, uint16_t length, const CmacContext& key, uint32_t address,
                    uint8_t direction, uint32_t frameCounter, uint32_t* mic);
// Encryption and decryption are the same key-stream XOR; `in` may be `out`.
void PayloadCrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint32_t address,
                  uint8_t direction, uint32_t frameCounter, uint8_t* out);
void PayloadCrypt(const uint8_t* in, uint16_t length, const CmacContext& key, uint32_t address,
                  uint8_t direction, uint32_t frameCounter, uint8_t* out);
uint32_t JoinComputeMic(const uint8_t* message, uint16_t length, const uint8_t key[16], uint32_t* mic);
// Network side: the AES inverse cipher over each whole 16-byte block.
void JoinAcceptEncrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint8_t* out);
// End-device side: the forward cipher, which undoes JoinAcceptEncrypt.
void JoinAcceptDecrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint8_t* out);
// `nonce` is AppNonce (3 bytes) then NetID (3 bytes).
void JoinComputeSessionKeys(const uint8_t key[16], const uint8_t nonce[6], uint16_t devNonce,
                            uint8_t nwkSKey[16], uint8_t appSKey[16]);
void ComputeRealKey(const uint8_t key[16], const uint8_t nonce[6], uint8_t realKey[16]);

} // namespace LoRaMac

// The callers' face of the functions above; no data of its own.
class CLoRaIFace {
public:
    CLoRaIFace() = default;
    virtual ~CLoRaIFace() = default;

    uint32_t MacComputeMic(const uint8_t* message, uint16_t length, const uint8_t key[16], uint32_t address,
                           uint8_t direction, uint32_t frameCounter, uint32_t* mic);
    void MacPayloadEncrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint32_t address,
                           uint8_t direction, uint32_t frameCounter, uint8_t* out);
    void MacPayloadDecrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint32_t address,
                           uint8_t direction, uint32_t frameCounter, uint8_t* out);
    uint32_t MacJoinComputeMic(const uint8_t* message, uint16_t length, const uint8_t key[16], uint32_t* mic);
    void MacJoinAcceptEncrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint8_t* out);
    void MacJoinAcceptDecrypt(const uint8_t* in, uint16_t length, const uint8_t key[16], uint8_t* out);
    void MacJoinComputeSessionKeys(const uint8_t key[16], const uint8_t nonce[6], uint16_t devNonce,
                                   uint8_t nwkSKey[16], uint8_t appSKey[16]);
    void MacComputeRealKey(const uint8_t key[16], const uint8_t nonce[6], uint8_t realKey[16]);
};

// The pseudo-random generator of the LoRa side: seed 1, then the classic
// linear congruence; each user owns its generator.
class CLoRaRandom {
public:
    uint32_t Next();

private:
    uint32_t m_seed = 1;
};
