#pragma once
#include "lora/json/jsoniface.h"
#include "lora/loraclock.h"
#include "lora/loratypes.h"
#include "lora/lorauplink.h"

#include <QString>

#include <netinet/in.h>

#include <atomic>
#include <list>
#include <mutex>
#include <string>
#include <vector>

class CBaseSocket;

// One datagram waiting to be sent to the device's gateway.
struct TxItem {
    int port = 0;
    std::vector<unsigned char> buffer; // header then text, zero-padded
    int size = 0;                      // header length plus text length
    uint32_t tick = 0;                 // when it was added
    int delay = 0;                     // ms to wait from tick; 0 once due
};

// The end device heard through one gateway address: its LoRaWAN state, the
// last uplink and the downlink built for it, the gateway's ports and
// datagrams waiting to go out. The send list is locked (the device worker
// flushes it) with a plain mutex, which nothing takes twice, and only while
// it holds items; the LoRaWAN fields belong to the thread handling datagrams.
class CLoRaDevice {
public:
    // Results of ProcessUpLink.
    enum UplinkResult { kDataAccepted = kUplinkDataAccepted, kJoinAccepted = kUplinkJoinAccepted,
                        kAddressError = kUplinkAddressError, kMicError = kUplinkMicError,
                        kUnknownType = kUplinkUnknownType };

    explicit CLoRaDevice(const LoraClock& clock = LoraSteadyClock::Instance());
    ~CLoRaDevice();
    CLoRaDevice(const CLoRaDevice&) = delete;
    CLoRaDevice& operator=(const CLoRaDevice&) = delete;

    void SetGateway(const QString& address, CBaseSocket* socket);
    int IsGateway(const QString& address) const;
    const QString& GetGateway() const { return m_address; }
    void SetPullPort(int port) { m_pullPort = port; }
    void SetPushPort(int port) { m_pushPort = port; }
    int GetPullPort() const { return m_pullPort; }
    int GetPushPort() const { return m_pushPort; }

    // Queues header + text (no NUL) for the gateway address, to go out once
    // `delayMs` have passed (0 or less: at the next FlushTx).
    void AddTx(const unsigned char* header, int headerLength, const char* text, int port, int delayMs);
    // Sends every due item, in the order added; answers 1.
    int FlushTx();
    // Sends the datagram to the gateway's port after the items already due;
    // with delayMs > 0 queues it instead, as AddTx.
    void Send(const unsigned char* datagram, int length, int port, int delayMs);
    void ClearTxList();
    void Release();

    CJSonIFace& GetJSon() { return m_json; }

    // Keeps `confirmed`; the MAC part when macValid (refused beyond 14 data
    // bytes, which FOpts cannot carry) and the application part when
    // appValid (refused beyond 66 bytes).
    void SetDownlink(const PendingDownlink& pending);
    const PendingDownlink& GetDownlink() const { return m_session.pending; }
    void SetSession(const LoraServerParam& param);
    void GetSessionKeys(uint8_t appRealKey[16], uint8_t nwkSKey[16], uint8_t appSKey[16]) const;

    // One received PHYPayload: reads it against the session (ApplyUplink)
    // and keeps the session it leaves. Results as UplinkResult.
    int ProcessUpLink(const uint8_t* frame, int length);

    // LoRaWAN state, written by joins and by the front end's parameters; the
    // record of the last uplink in rx (its appRealKey is the device's
    // AppRealKey), the downlink built for it in tx.
    LoraSession m_session;

private:
    void SendDue();
    void Transmit(const unsigned char* bytes, int size, int port);

    const LoraClock& m_clock;
    std::mutex m_lock; // of the send list
    std::list<TxItem> m_txList;
    // The list's length, written under the lock: a send that finds it 0
    // has nothing to go after and needs no lock. Sound because only the
    // datagram thread adds to the list; the worker only takes from it.
    std::atomic<int> m_waiting{0};
    QString m_address;
    sockaddr_in m_peer{}; // m_address, parsed once
    bool m_peerValid = false;
    int m_pullPort = 0;
    int m_pushPort = 0;
    CJSonIFace m_json;
    CBaseSocket* m_socket = nullptr;
};
