#include "programfolderlock.h"
#include "common/diskpath.h"
#include "mframe/shell/handovermessage.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

constexpr char kAnswer[] = "OK";
// Sent before the answer while the holder starts; never a letter of it.
constexpr char kKeepWaiting = '.';
// A bounded number of accepts a turn, so a flood of connections leaves the
// loop its other work; the rest wait in the listen queue, which holds no
// descriptor of ours.
constexpr int kAcceptsPerTurn = 64;
// Out of descriptors the listen queue stays ready: listened to again after
// this rather than spun on.
constexpr int kListenAgainMs = 100;

// Whether a failed accept leaves the listen queue ready.
bool QueueStaysReady(int error)
{
    return error != EAGAIN && error != EWOULDBLOCK && error != ECONNABORTED && error != EPROTO;
}

} // namespace

// Takes later starts on a thread of its own until the holder has started,
// within the bounds the UI thread keeps after it: each is told to keep
// waiting, and kept once it has handed over.
class CProgramFolderLock::WhileStarting {
public:
    explicit WhileStarting(int listenFd) : m_listenFd(listenFd), m_wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        if (m_wake >= 0)
            m_thread = std::thread([this] { Run(); });
    }
    ~WhileStarting()
    {
        Stop();
        if (m_wake >= 0)
            ::close(m_wake);
    }
    bool Running() const { return m_thread.joinable(); }
    // Ends the thread and hands over the peers it kept, oldest first.
    std::list<Peer> Stop()
    {
        if (m_thread.joinable()) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
            m_thread.join();
        }
        return std::move(m_peers);
    }

private:
    static bool TellToWait(Peer& peer) { return peer.socket.WriteAll(QByteArray(1, kKeepWaiting), QDeadlineTimer(0)); }

    void Run()
    {
        QDeadlineTimer nextWord(kKeepWaitingMs);
        QDeadlineTimer listenAgain(0);
        for (;;) {
            if (nextWord.hasExpired()) {
                m_peers.remove_if([](Peer& peer) { return !TellToWait(peer); });
                nextWord = QDeadlineTimer(kKeepWaitingMs);
            }
            m_peers.remove_if([](const Peer& peer) { return !peer.handedOver && peer.lapses.hasExpired(); });

            std::vector<pollfd> fds{{m_wake, POLLIN, 0}};
            qint64 waitMs = nextWord.remainingTime();
            const bool listening = listenAgain.hasExpired();
            if (listening)
                fds.push_back({m_listenFd, POLLIN, 0});
            else
                waitMs = std::min(waitMs, listenAgain.remainingTime());
            // What a peer sends after its hand-over is not read.
            std::vector<std::list<Peer>::iterator> reading;
            for (auto peer = m_peers.begin(); peer != m_peers.end(); ++peer) {
                if (peer->handedOver)
                    continue;
                fds.push_back({peer->socket.Descriptor(), POLLIN, 0});
                reading.push_back(peer);
                waitMs = std::min(waitMs, peer->lapses.remainingTime());
            }
            if (::poll(fds.data(), nfds_t(fds.size()), int(waitMs)) <= 0)
                continue;
            if (fds[0].revents != 0)
                return;
            const size_t firstPeer = listening ? 2 : 1;
            for (size_t i = 0; i < reading.size(); ++i) {
                if (fds[firstPeer + i].revents == 0)
                    continue;
                const Heard heard = Hear(*reading[i]);
                if (heard == Heard::Nothing)
                    m_peers.erase(reading[i]);
                else
                    reading[i]->handedOver = heard == Heard::Whole;
            }
            if (listening && fds[1].revents != 0 && !Accept())
                listenAgain = QDeadlineTimer(kListenAgainMs);
        }
    }

    // False when the listen queue stays ready.
    bool Accept()
    {
        for (int n = 0; n < kAcceptsPerTurn; ++n) {
            CStreamSocket accepted = CStreamSocket::Accept(m_listenFd);
            if (!accepted.IsOpen())
                return !QueueStaysReady(errno);
            Peer peer(std::move(accepted));
            // Told at once, so that it waits on from now, whatever it has sent.
            if (!TellToWait(peer))
                continue;
            const Heard heard = Hear(peer);
            if (heard == Heard::Nothing)
                continue;
            peer.handedOver = heard == Heard::Whole;
            if (m_peers.size() >= size_t(kMaxPeers))
                m_peers.erase(GivingWay(m_peers));
            m_peers.push_back(std::move(peer));
        }
        return true;
    }

    const int m_listenFd;
    const int m_wake;
    std::list<Peer> m_peers; // oldest first
    std::thread m_thread;
};

CProgramFolderLock::CProgramFolderLock(const QString& folder, QObject* parent) : QObject(parent), m_folder(folder)
{
    m_lapse.setSingleShot(true);
    connect(&m_lapse, &QTimer::timeout, this, &CProgramFolderLock::DropLapsedPeers);
    m_batch.setSingleShot(true);
    m_batch.setInterval(100);
    connect(&m_batch, &QTimer::timeout, this, [this] {
        const QList<QStringList> batch = *std::exchange(m_handed, std::nullopt);
        emit argumentsReceived(batch.isEmpty() ? QList<QStringList>{QStringList()} : batch);
    });
    m_resumeListening.setSingleShot(true);
    m_resumeListening.setInterval(100);
    connect(&m_resumeListening, &QTimer::timeout, this, [this] { m_incoming->setEnabled(true); });
}

CProgramFolderLock::~CProgramFolderLock()
{
    m_starting.reset();
    m_peers.clear();
    m_incoming.reset();
    if (m_listenFd >= 0) {
        // Removed while the lock is still held, so it is never a holder's.
        ::unlink(QFile::encodeName(ChannelPath(m_folder)).constData());
        ::close(m_listenFd);
    }
    if (m_fd >= 0)
        ::close(m_fd); // drops the lock
}

CProgramFolderLock::Lock CProgramFolderLock::TryLock(QString* why)
{
    if (m_fd >= 0)
        return Lock::Held;
    QDir().mkpath(m_folder);
    const QByteArray path = QFile::encodeName(m_folder + QStringLiteral("/Quibex.lock"));
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A folder we may not write can still hold the lock file of whoever
    // installed it: a lock taken on it read-only counts the same.
    const int openError = errno;
    if (fd < 0)
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = QString::fromLocal8Bit(strerror(openError));
        return Lock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        ::close(fd);
        if (lockError == EWOULDBLOCK)
            return Lock::Busy;
        if (why)
            *why = QString::fromLocal8Bit(strerror(lockError));
        return Lock::Unavailable;
    }
    m_fd = fd;
    return Lock::Held;
}

QString CProgramFolderLock::ChannelPath(const QString& folder)
{
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        canonical = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QByteArray key = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !QFileInfo(runtime).isDir())
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime + QStringLiteral("/quibex-") + QString::fromLatin1(key);
}

bool CProgramFolderLock::Listen()
{
    if (m_fd < 0 || m_listenFd >= 0)
        return m_listenFd >= 0;
    const QByteArray path = QFile::encodeName(ChannelPath(m_folder));
    // Only the lock's holder listens, so a socket file left there is stale
    // and replaced.
    m_listenFd = ListenUserOnly(path);
    if (m_listenFd < 0)
        return false;
    m_starting = std::make_unique<WhileStarting>(m_listenFd);
    if (!m_starting->Running())
        Started(); // no thread to be had: answered once the loop turns
    return true;
}

void CProgramFolderLock::Started()
{
    if (!m_starting)
        return;
    std::list<Peer> kept = m_starting->Stop();
    m_starting.reset();
    m_incoming = std::make_unique<QSocketNotifier>(m_listenFd, QSocketNotifier::Read);
    connect(m_incoming.get(), &QSocketNotifier::activated, this, &CProgramFolderLock::Accept);
    for (Peer& peer : kept)
        Adopt(std::move(peer));
    if (!m_lapse.isActive() && !m_peers.empty())
        m_lapse.start(int(m_peers.front().lapses.remainingTime()));
}

void CProgramFolderLock::Accept()
{
    for (int n = 0; n < kAcceptsPerTurn; ++n) {
        CStreamSocket accepted = CStreamSocket::Accept(m_listenFd);
        if (!accepted.IsOpen()) {
            if (QueueStaysReady(errno)) {
                m_incoming->setEnabled(false);
                m_resumeListening.start();
            }
            break;
        }
        Adopt(Peer(std::move(accepted)));
    }
    if (!m_lapse.isActive() && !m_peers.empty())
        m_lapse.start(int(m_peers.front().lapses.remainingTime()));
}

void CProgramFolderLock::Adopt(Peer&& newcomer)
{
    if (m_peers.size() >= size_t(kMaxPeers))
        Drop(*GivingWay(m_peers));
    Peer& peer = m_peers.emplace_back(std::move(newcomer));
    peer.readable = std::make_unique<QSocketNotifier>(peer.socket.Descriptor(), QSocketNotifier::Read);
    connect(peer.readable.get(), &QSocketNotifier::activated, this, [this, p = &peer] { OnPeerReadable(*p); });
    // A later start has mostly sent its hand-over by now: taken before
    // newer peers can push it out.
    OnPeerReadable(peer);
}

CProgramFolderLock::Heard CProgramFolderLock::Hear(Peer& peer, QStringList* arguments)
{
    const bool open = peer.socket.ReadAvailable(peer.received, HandOverMessage::kMaxBytes);
    HandOverMessage::Decoded message = HandOverMessage::Decode(peer.received);
    switch (message.status) {
    case HandOverMessage::Decoded::Status::Complete:
        if (arguments)
            *arguments = std::move(message.arguments);
        return Heard::Whole;
    case HandOverMessage::Decoded::Status::Incomplete:
        return open ? Heard::More : Heard::Nothing;
    case HandOverMessage::Decoded::Status::Invalid:
        break;
    }
    return Heard::Nothing;
}

std::list<CProgramFolderLock::Peer>::iterator CProgramFolderLock::GivingWay(std::list<Peer>& peers)
{
    const auto silent = std::find_if(peers.begin(), peers.end(), [](const Peer& peer) { return !peer.handedOver; });
    return silent != peers.end() ? silent : peers.begin();
}

void CProgramFolderLock::OnPeerReadable(Peer& peer)
{
    QStringList arguments;
    switch (Hear(peer, &arguments)) {
    case Heard::Whole:
        // One hand-over a connection, answered without waiting on the peer
        // (a later start has room for two bytes); what it sent after that
        // is never read.
        peer.socket.WriteAll(kAnswer, QDeadlineTimer(0));
        Take(arguments);
        Drop(peer);
        break;
    case Heard::More:
        break;
    case Heard::Nothing:
        Drop(peer);
        break;
    }
}

void CProgramFolderLock::Take(const QStringList& arguments)
{
    // What comes within one batch raises the window once and opens the last
    // file named; the names before it come along, so that the window can
    // say whose run gave way. A peer that repeats itself adds nothing.
    if (!m_handed)
        m_handed.emplace();
    if (!arguments.isEmpty() && (m_handed->isEmpty() || m_handed->last() != arguments)) {
        if (m_handed->size() >= kMaxBatch)
            m_handed->removeFirst();
        m_handed->append(arguments);
    }
    if (!m_batch.isActive())
        m_batch.start();
}

void CProgramFolderLock::Drop(Peer& peer)
{
    // Its notifier may be inside its own signal now: the loop deletes it.
    peer.readable->setEnabled(false);
    peer.readable.release()->deleteLater();
    m_peers.remove_if([&peer](const Peer& p) { return &p == &peer; });
}

void CProgramFolderLock::DropLapsedPeers()
{
    while (!m_peers.empty() && m_peers.front().lapses.hasExpired())
        Drop(m_peers.front());
    if (!m_peers.empty())
        m_lapse.start(int(m_peers.front().lapses.remainingTime()));
}

bool CProgramFolderLock::HandOver(const QStringList& arguments, int timeoutMs, bool (*giveUp)()) const
{
    const QByteArray path = QFile::encodeName(ChannelPath(m_folder));
    const QByteArray message = HandOverMessage::Encode(arguments);
    const auto givenUp = [giveUp] { return giveUp && giveUp(); };
    // Renewed whenever the holder tells this start to keep waiting: only a
    // holder that says nothing for the whole time does not answer.
    QDeadlineTimer deadline(timeoutMs);
    // The holder may not listen yet, or have let this connection give way
    // to others: tried again.
    while (!deadline.hasExpired()) {
        CStreamSocket socket;
        QByteArray answer;
        if (socket.ConnectLocal(path, deadline) && socket.WriteAll(message, deadline)) {
            while (answer.size() < qsizetype(sizeof kAnswer - 1)) {
                // Looked at in short waits, so a signal ends the start soon.
                const CStreamSocket::Read read =
                    socket.ReadSome(answer, QDeadlineTimer(std::min<qint64>(deadline.remainingTime(), 100)));
                if (read == CStreamSocket::Read::TimedOut && !deadline.hasExpired() && !givenUp())
                    continue;
                if (read != CStreamSocket::Read::Data)
                    break;
                const qsizetype told = std::find_if(answer.begin(), answer.end(), [](char c) { return c != kKeepWaiting; })
                                       - answer.begin();
                if (told > 0) {
                    answer.remove(0, told);
                    deadline = QDeadlineTimer(timeoutMs);
                }
            }
        }
        if (answer.startsWith(kAnswer))
            return true;
        if (givenUp())
            return false;
        QThread::msleep(unsigned(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
    }
    return false;
}

QStringList AbsoluteArguments(const QStringList& arguments)
{
    QStringList absolute;
    for (const QString& argument : arguments)
        absolute << (argument.startsWith(QLatin1String("--")) ? argument : DiskPath::Absolute(argument));
    return absolute;
}
