#pragma once
#include "lora/aes128.h"

#include <cstddef>
#include <cstdint>

// AES-CMAC (RFC 4493) with a context of the caller's.
struct CmacContext {
    uint8_t k1[16];     // subkey for a complete last block
    uint8_t k2[16];     // subkey for a padded one
    AesKeyContext aes;
};

void CmacInit(CmacContext* ctx);
// Expands the key and derives its subkeys.
void CmacSetKey(CmacContext* ctx, const uint8_t key[16]);
// The tag of `first` then `second` (either may be empty) under a context
// whose key is set; the context is only read, so one kept per key serves
// every message without a copy.
void CmacTag(const CmacContext& key, const uint8_t* first, size_t firstLength, const uint8_t* second,
             size_t secondLength, uint8_t tag[16]);
