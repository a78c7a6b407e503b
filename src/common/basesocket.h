#pragma once
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <memory>
#include <netinet/in.h>
#include <vector>

#include "common/baseframe.h"
#include "common/datagraminbox.h"

class QSocketNotifier;

// A datagram socket whose notifications go to the frame that owns it. Read
// readiness arrives through QSocketNotifiers on the thread that created the
// socket, for the socket and for its inbox (see DatagramInbox: datagrams a
// reader thread took off the system's buffer while the owner's thread was
// busy, so that a flood is not lost meanwhile). SendTo may be called from
// any thread.
class CBaseSocket {
public:
    // Socket notifications, as the owner's hooks know them.
    enum Notification { NotifyReceive, NotifySend, NotifyAccept, NotifyConnect, NotifyClose };

    // Datagrams one receive hook hands on before it yields to the event
    // loop; the notifier fires again while more are waiting, so a flood
    // cannot starve timers and other events.
    static constexpr int kDatagramsPerTurn = 32;
    // Datagrams handled between the sends of their answers while delivering.
    static constexpr int kDatagramsPerRead = 8;
    // The receive buffer the socket asks the system for.
    static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;

    CBaseSocket();
    virtual ~CBaseSocket();
    CBaseSocket(const CBaseSocket&) = delete;
    CBaseSocket& operator=(const CBaseSocket&) = delete;

    // Stores the owner and opens the socket on the local port (0: any port)
    // and type (SOCK_DGRAM), bound to `bindAddress` (empty: any address).
    // Answers non-zero on success.
    int Create(CBaseFrame* owner, unsigned int port, int socketType, const QString& bindAddress = QString());
    void Close();
    bool IsOpen() const;
    unsigned int LocalPort() const;
    // The receive buffer the system gave for kReceiveBufferBytes asked (it
    // caps the size at its own limit); 0 when closed.
    int ReceiveBufferBytes() const;

    // Takes up to `maxCount` waiting datagrams and hands each to the callback
    // (the bytes NUL-terminated); answers how many. The receive hook calls it
    // with kDatagramsPerTurn; a call from inside one of the callbacks reads
    // nothing. What the callbacks send goes out in one call per read, in the
    // order sent, once the datagrams of that read are handled.
    int DeliverPending(UdpRxCallback callback, void* context, int maxCount);
    // Sends one datagram to host:port; answers the byte count or -1 (a send
    // held back for the end of a read answers the byte count).
    int SendTo(const void* buffer, int length, unsigned int port, const QString& host);
    int SendTo(const void* buffer, int length, const sockaddr_in& to);
    // The IPv4 address host:port; false when host is no dotted IPv4 address.
    static bool Address(const QString& host, unsigned int port, sockaddr_in& out);

    // Forwards a notification to the owner as the framework did: receive,
    // send, accept and close only without an error code, connect always.
    void Notify(Notification what, int errorCode);

private:
    void OnReadable();
    // Sends what the callbacks of a read held back.
    void SendHeldBack();
    // The text of a sender's address; the last one is kept, since a gateway
    // sends from one address. Valid until the next call.
    const QString& SenderText(const sockaddr_in& from);

    CBaseFrame* m_owner = nullptr;
    int m_fd = -1;
    std::unique_ptr<DatagramInbox> m_inbox; // goes before the descriptor closes
    std::unique_ptr<QSocketNotifier> m_readNotifier;  // the socket
    std::unique_ptr<QSocketNotifier> m_inboxNotifier; // its inbox
    std::vector<DatagramInbox::Datagram> m_received; // the datagrams being delivered
    bool m_delivering = false; // a callback that pumps events must not read over the batch
    // Sends of the delivering thread held back until the end of a read.
    struct HeldBack {
        size_t offset = 0; // in m_heldBytes
        int length = 0;
        sockaddr_in to{};
    };
    std::vector<HeldBack> m_heldBack;
    std::vector<unsigned char> m_heldBytes;
    in_addr m_lastSender{};
    QString m_lastSenderText;
    mutable QMutex m_sendLock;
};
