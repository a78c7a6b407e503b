#pragma once
#include "common/baselock.h"
#include "lora/loratypes.h"

#include <deque>
#include <string>
#include <vector>

// Decoded uplinks for scripts: the gateway side fills the receive list,
// which keeps only the newest records up to the maximum; a script moves
// them into the read list and reads them there by index.
class CLoRaQueue : public CBaseLock {
public:
    CLoRaQueue() = default;
    ~CLoRaQueue() override;

    void PushQueue(const LoraRxRecord& record);
    // Takes effect at the next PushQueue; 0 or less keeps only the newest.
    void SetMax(int maximum);
    void Move();
    int GetCount();
    // The index-th record of the read list (0 the oldest), valid until the
    // next Move or ClearRead; null outside 0 .. count - 1.
    const LoraRxRecord* GetAt(int index);
    void ClearRead();
    void ClearReceive();

    // The texts scripts parse. Each answers 0 and leaves `out` alone when
    // there is no such record.
    // "AppEui=.. | DevEui=.. | DevNonce=%02X | AppReal=.." (overwrites out)
    int GetJoinText(int index, std::string& out);
    // "Addr=%08X | FOptsLen=%d | FPending=%d | Ack=%d | AdrAckReq=%d | Adr=%d | SeqNumber=%d"
    int GetHeaderText(int index, std::string& out);
    // The FOpts bytes as hex, appended to out.
    int GetFOptsText(int index, std::string& out);
    // "%02X:" of FPort followed by the payload as hex (overwrites out).
    int GetAppText(int index, std::string& out);

private:
    // The receive list is a ring over storage it keeps, so that a flood of
    // uplinks allocates nothing: m_receive[m_oldest] is the oldest record.
    void Unwrap();
    int m_max = 10;
    std::vector<LoraRxRecord> m_receive;
    size_t m_oldest = 0;
    std::deque<LoraRxRecord> m_read;
};

// "%02X" per byte, one blank between bytes, appended to out.
void AppendHexText(std::string& out, const uint8_t* bytes, int length);
