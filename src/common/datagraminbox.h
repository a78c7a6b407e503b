#pragma once
#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <thread>
#include <vector>

// Keeps the datagrams of a socket whose owner's thread is busy elsewhere for
// a while (drawing, writing to disk, or not given the processor on a loaded
// machine), so that none is lost to a full receive buffer. The owner reads
// the socket itself, through Take, while it keeps up, and so handles bytes
// it has just read. A thread of its own, which waits on nothing but the
// socket, looks at the buffer each kGraceMs while datagrams wait; once they
// fill a kTakeOverShare-th of it, it takes all that wait off the system's
// buffer and keeps them, in order, until the owner takes them. At most
// kMaxHeldBytes are kept; while that much waits the reader leaves further
// datagrams to the system's buffer.
class DatagramInbox {
public:
    struct Datagram {
        QByteArray bytes; // NUL-terminated
        sockaddr_in from{};
    };

    static constexpr size_t kMaxHeldBytes = size_t(64) * 1024 * 1024;
    // Datagrams the reader takes from the system in one call.
    static constexpr int kDatagramsPerRead = 32;
    // Well below the time the rest of a small receive buffer (the system's
    // usual 208 KiB) lasts a flood of 30,000 datagrams a second.
    static constexpr int kGraceMs = 2;
    static constexpr int kTakeOverShare = 4;

    // Starts reading `fd` (a datagram socket, non-blocking), which must stay
    // open until the inbox is gone.
    explicit DatagramInbox(int fd);
    // Stops and joins the reader; what it kept is dropped.
    ~DatagramInbox();
    DatagramInbox(const DatagramInbox&) = delete;
    DatagramInbox& operator=(const DatagramInbox&) = delete;

    // False when the system gave no descriptors for the reader.
    bool IsReading() const;
    // A descriptor that reads as readable while the inbox keeps datagrams;
    // the owner watches it beside the socket.
    int ReadyFd() const { return m_readyFd; }

    // Appends up to `count` datagrams to `out`, in the order they arrived:
    // first those the reader kept, then those still waiting in the socket
    // (at most kDatagramsPerRead of these). Answers how many.
    int Take(int count, std::vector<Datagram>& out);

private:
    void Run();
    // How full the socket's receive buffer is: Behind from a
    // kTakeOverShare-th on (or when the system does not tell).
    enum class Fill { Empty, Waiting, Behind };
    Fill SocketFill() const;
    // Reads up to `count` datagrams from the socket into `out`; the caller
    // holds m_lock, so no other read comes between. Answers how many.
    int ReadLocked(int count, std::vector<Datagram>& out);
    void SetReadyLocked(bool ready);

    const int m_fd;
    int m_readyFd = -1; // eventfd: non-zero while m_held is not empty
    int m_stopFd = -1;  // eventfd: the reader's end
    std::mutex m_lock;
    std::condition_variable m_room; // m_held fell below kMaxHeldBytes, or the end
    std::deque<Datagram> m_held;
    std::vector<Datagram> m_read; // a read's datagrams before they join m_held
    size_t m_heldBytes = 0;
    bool m_ready = false; // what m_readyFd says
    std::atomic<bool> m_stop{false}; // set under m_lock
    // kDatagramsPerRead slots of a datagram each, not cleared: pages are
    // touched only where datagrams land.
    std::unique_ptr<unsigned char[]> m_slots;
    std::thread m_reader;
};
