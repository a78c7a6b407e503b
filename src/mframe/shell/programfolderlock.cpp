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
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr char kAnswer[] = "OK";
}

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
    m_incoming = std::make_unique<QSocketNotifier>(m_listenFd, QSocketNotifier::Read);
    connect(m_incoming.get(), &QSocketNotifier::activated, this, &CProgramFolderLock::Accept);
    return true;
}

void CProgramFolderLock::Accept()
{
    // A bounded number a turn, so a flood of connections leaves the loop
    // its other work; the rest wait in the listen queue, which holds no
    // descriptor of ours.
    constexpr int kAcceptsPerTurn = 64;
    for (int n = 0; n < kAcceptsPerTurn; ++n) {
        CStreamSocket accepted = CStreamSocket::Accept(m_listenFd);
        if (!accepted.IsOpen()) {
            // Out of descriptors the queue stays ready: listen again in a
            // while rather than spin on it.
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != ECONNABORTED && errno != EPROTO) {
                m_incoming->setEnabled(false);
                m_resumeListening.start();
            }
            break;
        }
        if (m_peers.size() >= size_t(kMaxPeers))
            Drop(m_peers.front());
        Peer& peer = m_peers.emplace_back();
        peer.socket = std::move(accepted);
        peer.lapses = QDeadlineTimer(kPeerLifeMs);
        peer.readable = std::make_unique<QSocketNotifier>(peer.socket.Descriptor(), QSocketNotifier::Read);
        connect(peer.readable.get(), &QSocketNotifier::activated, this, [this, p = &peer] { OnPeerReadable(*p); });
        // A later start has mostly sent its hand-over by now: taken before
        // newer peers can push it out.
        OnPeerReadable(peer);
    }
    if (!m_lapse.isActive() && !m_peers.empty())
        m_lapse.start(int(m_peers.front().lapses.remainingTime()));
}

void CProgramFolderLock::OnPeerReadable(Peer& peer)
{
    const bool open = peer.socket.ReadAvailable(peer.received, HandOverMessage::kMaxBytes);
    const HandOverMessage::Decoded message = HandOverMessage::Decode(peer.received);
    switch (message.status) {
    case HandOverMessage::Decoded::Status::Complete:
        // One hand-over a connection, answered without waiting on the peer
        // (a later start has room for two bytes); what it sent after that
        // is never read.
        peer.socket.WriteAll(kAnswer, QDeadlineTimer(0));
        Take(message.arguments);
        Drop(peer);
        break;
    case HandOverMessage::Decoded::Status::Incomplete:
        if (!open)
            Drop(peer);
        break;
    case HandOverMessage::Decoded::Status::Invalid:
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
    const QDeadlineTimer deadline(timeoutMs);
    const QByteArray path = QFile::encodeName(ChannelPath(m_folder));
    const QByteArray message = HandOverMessage::Encode(arguments);
    // The holder may still be starting and not listen yet, or have let
    // this connection give way to others: tried again.
    while (!deadline.hasExpired()) {
        CStreamSocket socket;
        QByteArray answer;
        if (socket.ConnectLocal(path, deadline) && socket.WriteAll(message, deadline))
            while (answer.size() < qsizetype(sizeof kAnswer - 1)
                   && socket.ReadSome(answer, deadline) == CStreamSocket::Read::Data) {
            }
        if (answer.startsWith(kAnswer))
            return true;
        if (giveUp && giveUp())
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
