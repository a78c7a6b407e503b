/*
 * A device keeps a send list of delayed datagrams for its gateway and a LoRaWAN session. AddTx
 * queues items under m_lock and publishes the list's length in m_waiting. Send goes straight to
 * the socket when m_waiting reads 0. Otherwise it first sends the due items under the lock, so
 * earlier datagrams still go out first. SendDue, called with the lock held, transmits due items
 * and erases them. Transmit addresses m_peer with the item's port. The session setters copy keys
 * and downlink parts into m_session, and ProcessUpLink hands frames to ApplyUplink.
 */
#include "lora/loradevice.h"

#include "common/basesocket.h"
#include "lora/loratrace.h"

#include <algorithm>
#include <cstring>

CLoRaDevice::CLoRaDevice(const LoraClock& clock) : m_clock(clock) {}

CLoRaDevice::~CLoRaDevice()
{
    ClearTxList();
}

void CLoRaDevice::SetGateway(const QString& address, CBaseSocket* socket)
{
    // A new address must report its ports again. When the address does not parse, m_peerValid is
    // false and Transmit puts nothing on the socket.
    m_pullPort = 0;
    m_pushPort = 0;
    m_address = address;
    m_peerValid = CBaseSocket::Address(address, 0, m_peer);
    m_socket = socket;
    m_session.state = "None";
}

int CLoRaDevice::IsGateway(const QString& address) const
{
    // The socket hands the same dotted address on: the plain comparison
    // answers nearly always.
    return m_address == address || m_address.compare(address, Qt::CaseInsensitive) == 0 ? 1 : 0;
}

void CLoRaDevice::AddTx(const unsigned char* header, int headerLength, const char* text, int port, int delayMs)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    TxItem item;
    item.port = port;
    item.tick = m_clock.TickCount();
    item.delay = delayMs;
    // A null header or a length of 0 or less counts as no header. The text is copied without its
    // NUL.
    const int head = header && headerLength > 0 ? headerLength : 0;
    const int body = text ? int(std::strlen(text)) : 0;
    item.size = head + body;
    // Zero-filled with 32 bytes beyond `size`; only `size` bytes are ever transmitted.
    item.buffer.assign(size_t(item.size) + 32, 0);
    if (head)
        std::memcpy(item.buffer.data(), header, size_t(head));
    if (body)
        std::memcpy(item.buffer.data() + head, text, size_t(body));
    m_txList.push_back(std::move(item));
    m_waiting.store(int(m_txList.size()), std::memory_order_release);
}

int CLoRaDevice::FlushTx()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    SendDue();
    return 1;
}

void CLoRaDevice::Send(const unsigned char* datagram, int length, int port, int delayMs)
{
    // With a positive delay, the FlushTx right after AddTx finds the item not yet due, so it waits
    // for a later flush.
    if (delayMs > 0) {
        AddTx(datagram, length, nullptr, port, delayMs);
        FlushTx();
        return;
    }
    // The lock is skipped only when nothing is queued.
    if (m_waiting.load(std::memory_order_acquire) == 0) {
        Transmit(datagram, std::max(length, 0), port); // the socket copies it
        return;
    }
    const std::lock_guard<std::mutex> lock(m_lock);
    SendDue();
    Transmit(datagram, std::max(length, 0), port);
}

void CLoRaDevice::SendDue()
{
    for (auto it = m_txList.begin(); it != m_txList.end();) {
        // Time is read per item, and the unsigned difference survives the wrap. For example, tick
        // 0xFFFFFF00 and now 0x00000064 give 0x164 = 356 ms, so a delay of 300 is due.
        const uint32_t now = m_clock.TickCount();
        // Setting the delay to 0 marks the item due, so it is sent below.
        if (it->delay > 0 && now - it->tick >= uint32_t(it->delay))
            it->delay = 0;
        if (it->delay > 0) {
            ++it;
            continue;
        }
        Transmit(it->buffer.data(), it->size, it->port);
        it = m_txList.erase(it);
        m_waiting.store(int(m_txList.size()), std::memory_order_release);
    }
}

void CLoRaDevice::Transmit(const unsigned char* bytes, int size, int port)
{
    // The trace runs even when nothing is sent. The size > 4 test leaves bare 4-byte
    // acknowledgements out of the TX line.
    if (m_socket && m_peerValid) {
        sockaddr_in to = m_peer;
        to.sin_port = htons(uint16_t(port));
        m_socket->SendTo(bytes, size, to);
    }
    if (size > 4)
        LORA_TRACE(">>>>> %08X >>> TX DATA   IP:%s,  PORT:%d, SIZE:%d \n", m_clock.TickCount(),
                   qUtf8Printable(m_address), port, size);
    if (LoraTraceOn())
        LoraTraceBytes(__FILE__, __LINE__, bytes, size);
}

void CLoRaDevice::ClearTxList()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_txList.clear();
    m_waiting.store(0, std::memory_order_release);
}

void CLoRaDevice::Release()
{
    ClearTxList();
}

void CLoRaDevice::SetDownlink(const PendingDownlink& pending)
{
    m_session.pending.confirmed = pending.confirmed;
    if (pending.macValid) {
        // An oversized part is refused and leaves the part held before unchanged. The whole fixed
        // array is copied whatever macLen is.
        if (pending.macLen <= PendingDownlink::kMaxMacData) {
            m_session.pending.macValid = pending.macValid;
            m_session.pending.macCid = pending.macCid;
            m_session.pending.macLen = pending.macLen;
            std::memcpy(m_session.pending.macData, pending.macData, sizeof m_session.pending.macData);
        } else {
            LORA_TRACE("CLoRaDevice::SetDownlink MAC data of %d bytes does not fit FOpts\n", int(pending.macLen));
        }
    }
    if (pending.appValid) {
        if (pending.appLen <= PendingDownlink::kMaxAppData) {
            m_session.pending.appValid = pending.appValid;
            m_session.pending.appPort = pending.appPort;
            m_session.pending.appLen = pending.appLen;
            std::memcpy(m_session.pending.appData, pending.appData, sizeof m_session.pending.appData);
        } else {
            LORA_TRACE("CLoRaDevice::SetDownlink payload of %d bytes is too long\n", int(pending.appLen));
        }
    }
}

void CLoRaDevice::SetSession(const LoraServerParam& param)
{
    m_session.devAddr = param.dwDevAddr;
    m_session.netId = param.dwNetID;
    m_session.appNonce = param.dwAppNonce;
    std::memcpy(m_session.appKey, param.byAppKey, 16);
    std::memcpy(m_session.nwkSKey, param.byNwkSKey, 16);
    std::memcpy(m_session.appSKey, param.byAppSKey, 16);
    std::memcpy(m_session.cfList, param.byCFList, 16);
    // The downlink counter restarts at 1 with each new set of parameters.
    m_session.fCntDown = 1;
}

void CLoRaDevice::GetSessionKeys(uint8_t appRealKey[16], uint8_t nwkSKey[16], uint8_t appSKey[16]) const
{
    // AppRealKey comes from the record of the last uplink, not from the session keys.
    std::memcpy(appRealKey, m_session.rx.appRealKey, 16);
    std::memcpy(nwkSKey, m_session.nwkSKey, 16);
    std::memcpy(appSKey, m_session.appSKey, 16);
}

int CLoRaDevice::ProcessUpLink(const uint8_t* frame, int length)
{
    return ApplyUplink(frame, length, m_session);
}

