#pragma once
#include "lora/loratypes.h"

#include <string>
#include <string_view>
#include <vector>

class CLoRaDevice;

// The server parameters that scripts read and write by name (exact,
// case-sensitive names). Numbers are texts: DEVADDR, NETWORKID and APPNONCE
// as eight hex digits, the 16-byte keys and CFLIST as hex bytes, TXDELAY in
// milliseconds, RX2CHAN in MHz.
namespace LoraParams {

// The value as scripts see it in `reply`; 1 read, 0 for an unknown or
// unreadable name, or a device-held key with no device ("Device Empty").
int Read(const std::string& name, const LoraServerParam& param, CLoRaDevice* device, std::string& reply);

// Writes the value into `param` and, where a device keeps its own copy, into
// each of `devices`. 1 written, 0 for an unknown name.
int Write(const std::string& name, const std::string& value, LoraServerParam& param,
          const std::vector<CLoRaDevice*>& devices);

// The leading decimal real of a text (blanks and a sign allowed), 0 when
// there is none; the same whatever the process locale.
double LeadingReal(std::string_view text);

// True for the names whose values are secret keys: traces show only
// "<16 bytes>" for them.
bool IsKey(const std::string& name);

// The value as a trace may show it.
std::string TraceValue(const std::string& name, const std::string& value);

} // namespace LoraParams
