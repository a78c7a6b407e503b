#include "programfolderlock.h"
#include "common/diskpath.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr char kAnswer[] = "OK";
}

CProgramFolderLock::CProgramFolderLock(const QString& folder, QObject* parent) : QObject(parent), m_folder(folder) {}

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
    for (CStreamSocket accepted = CStreamSocket::Accept(m_listenFd); accepted.IsOpen();
         accepted = CStreamSocket::Accept(m_listenFd)) {
        Peer& peer = m_peers.emplace_back();
        peer.socket = std::move(accepted);
        peer.readable = std::make_unique<QSocketNotifier>(peer.socket.Descriptor(), QSocketNotifier::Read);
        connect(peer.readable.get(), &QSocketNotifier::activated, this, [this, p = &peer] { OnPeerReadable(*p); });
    }
}

void CProgramFolderLock::OnPeerReadable(Peer& peer)
{
    // Read one byte past the bound, so a peer that passes it is seen.
    const bool open = peer.socket.ReadAvailable(peer.received, kMaxMessageBytes + 1);
    QList<QStringList> handed;
    for (;;) {
        QDataStream in(peer.received);
        QStringList arguments;
        in >> arguments;
        if (in.status() != QDataStream::Ok)
            break; // the rest is still on its way
        peer.received.remove(0, qsizetype(in.device()->pos()));
        peer.socket.WriteAll(kAnswer, QDeadlineTimer(1000));
        handed << arguments;
    }
    if (!open || peer.received.size() > kMaxMessageBytes)
        Drop(peer);
    // Last: what opens the arguments may run an event loop.
    for (const QStringList& arguments : handed)
        emit argumentsReceived(arguments);
}

void CProgramFolderLock::Drop(Peer& peer)
{
    // Its notifier is inside its own signal now: the loop deletes it.
    peer.readable->setEnabled(false);
    peer.readable.release()->deleteLater();
    m_peers.remove_if([&peer](const Peer& p) { return &p == &peer; });
}

bool CProgramFolderLock::HandOver(const QStringList& arguments, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    const QByteArray path = QFile::encodeName(ChannelPath(m_folder));
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    out << arguments;
    // The holder may still be starting and not listen yet.
    while (!deadline.hasExpired()) {
        CStreamSocket socket;
        if (!socket.ConnectLocal(path, deadline)) {
            QThread::msleep(unsigned(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
            continue;
        }
        QByteArray answer;
        if (socket.WriteAll(message, deadline))
            while (answer.size() < qsizetype(sizeof kAnswer - 1)
                   && socket.ReadSome(answer, deadline) == CStreamSocket::Read::Data) {
            }
        return answer.startsWith(kAnswer);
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
