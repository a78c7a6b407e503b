/*
 * Holds decoded uplinks in a bounded ring until a script moves them into a read list, then formats
 * read records as the texts scripts parse. PushQueue fills the ring. Move copies the ring
 * oldest-first into the read list and empties it. GetAt and the text methods read only the read
 * list, by index, under the object's lock.
 */
#include "lora/loraqueue.h"

#include "common/winutils.h"
#include "lora/loratrace.h"

#include <algorithm>
#include <cstdio>

void AppendHexText(std::string& out, const uint8_t* bytes, int length)
{
    if (length <= 0)
        return;
    // Three characters a byte plus a terminator; appending through c_str() stops at the first
    // zero, so the unused tail is left out.
    std::string text(size_t(length) * 3 + 1, '\0');
    CWinUtils().BytesToHexText(bytes, text.data(), length);
    out.append(text.c_str());
}

CLoRaQueue::~CLoRaQueue()
{
    ClearReceive();
    ClearRead();
}

void CLoRaQueue::PushQueue(const LoraRxRecord& record)
{
    Scoped lock(*this);
    const size_t keep = size_t(std::max(m_max, 1));
    if (m_receive.size() < keep) {
        // Straightens the ring before growing it: with [D E C] and the oldest at index 2, a raised
        // maximum would otherwise append F as C F D E, not C D E F.
        Unwrap();
        m_receive.push_back(record);
    } else {
        if (m_receive.size() > keep) { // the maximum went down
            Unwrap();
            m_receive.erase(m_receive.begin(), m_receive.end() - std::ptrdiff_t(keep));
        }
        m_receive[m_oldest] = record; // in place of the oldest
        // Keep 3 holding [A B C]: D gives [D B C] with the oldest at 1, then E gives [D E C] with
        // the oldest at 2.
        m_oldest = (m_oldest + 1) % m_receive.size();
    }
    LORA_TRACE("CLoRaQueue::PushQueue Add %d\n", int(m_receive.size()));
}

void CLoRaQueue::Unwrap()
{
    std::rotate(m_receive.begin(), m_receive.begin() + std::ptrdiff_t(m_oldest), m_receive.end());
    m_oldest = 0;
}

void CLoRaQueue::SetMax(int maximum)
{
    Scoped lock(*this);
    m_max = maximum;
}

void CLoRaQueue::Move()
{
    Scoped lock(*this);
    m_read.clear();
    for (size_t i = 0; i < m_receive.size(); ++i)
        m_read.push_back(m_receive[(m_oldest + i) % m_receive.size()]);
    m_receive.clear();
    m_oldest = 0;
}

int CLoRaQueue::GetCount()
{
    Scoped lock(*this);
    return int(m_read.size());
}

const LoraRxRecord* CLoRaQueue::GetAt(int index)
{
    Scoped lock(*this);
    if (index < 0 || index >= int(m_read.size()))
        return nullptr;
    return &m_read[size_t(index)];
}

void CLoRaQueue::ClearRead()
{
    Scoped lock(*this);
    m_read.clear();
}

void CLoRaQueue::ClearReceive()
{
    Scoped lock(*this);
    m_receive.clear();
    m_oldest = 0;
}

int CLoRaQueue::GetJoinText(int index, std::string& out)
{
    const LoraRxRecord* r = GetAt(index);
    if (!r)
        return 0;
    std::string appEui, devEui, realKey;
    AppendHexText(appEui, r->appEui, 8);
    AppendHexText(devEui, r->devEui, 8);
    AppendHexText(realKey, r->appRealKey, 16);
    char nonce[8];
    // At least two hex digits, and up to four for the 16-bit nonce.
    snprintf(nonce, sizeof nonce, "%02X", unsigned(r->devNonce));
    out = "AppEui=" + appEui + " | DevEui=" + devEui + " | DevNonce=" + nonce + " | AppReal=" + realKey;
    return 1;
}

int CLoRaQueue::GetHeaderText(int index, std::string& out)
{
    const LoraRxRecord* r = GetAt(index);
    if (!r)
        return 0;
    char text[160];
    // fCtrl bits 0-3 give FOptsLen, and bits 4-7 give FPending, Ack, AdrAckReq and Adr: 0xA3 gives
    // 3, 0, 1, 0, 1.
    snprintf(text, sizeof text, "Addr=%08X | FOptsLen=%d | FPending=%d | Ack=%d | AdrAckReq=%d | Adr=%d | SeqNumber=%d",
             unsigned(r->devAddr), r->fCtrl & 0x0F, (r->fCtrl >> 4) & 1, (r->fCtrl >> 5) & 1, (r->fCtrl >> 6) & 1,
             (r->fCtrl >> 7) & 1, int(r->fCnt));
    out = text;
    return 1;
}

int CLoRaQueue::GetFOptsText(int index, std::string& out)
{
    const LoraRxRecord* r = GetAt(index);
    if (!r)
        return 0;
    // Clamped so that a stored length above the array never reads past it.
    AppendHexText(out, r->fOpts, std::min<int>(r->fOptsLen, LoraRxRecord::kMaxFOpts));
    return 1;
}

int CLoRaQueue::GetAppText(int index, std::string& out)
{
    const LoraRxRecord* r = GetAt(index);
    if (!r)
        return 0;
    char port[4];
    snprintf(port, sizeof port, "%02X", unsigned(r->fPort));
    out = std::string(port) + ":";
    AppendHexText(out, r->payload, std::min<int>(r->payloadLen, LoraRxRecord::kMaxPayload));
    return 1;
}
