#include "programfolderlock.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
constexpr char kAnswer[] = "OK";
}

CProgramFolderLock::CProgramFolderLock(const QString& folder, QObject* parent) : QObject(parent), m_folder(folder) {}

CProgramFolderLock::~CProgramFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // drops the lock
}

bool CProgramFolderLock::TryLock()
{
    if (m_fd >= 0)
        return true;
    QDir().mkpath(m_folder);
    const QByteArray path = QFile::encodeName(m_folder + QStringLiteral("/Quibex.lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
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
    if (m_fd < 0 || m_server)
        return m_server != nullptr;
    const QString path = ChannelPath(m_folder);
    // Only the lock's holder listens, so a socket file left there is stale.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                QDataStream in(peer);
                in.startTransaction();
                QStringList arguments;
                in >> arguments;
                if (!in.commitTransaction())
                    return; // the rest is still on its way
                peer->write(kAnswer);
                peer->flush();
                emit argumentsReceived(arguments);
            });
        }
    });
    return true;
}

bool CProgramFolderLock::HandOver(const QStringList& arguments, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    const QString path = ChannelPath(m_folder);
    // The holder may still be starting and not listen yet.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(int(qMax<qint64>(1, deadline.remainingTime())))) {
            QThread::msleep(100);
            continue;
        }
        QByteArray message;
        QDataStream out(&message, QIODevice::WriteOnly);
        out << arguments;
        socket.write(message);
        QByteArray answer;
        while (answer.size() < qsizetype(sizeof kAnswer - 1) && !deadline.hasExpired()
               && socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            answer += socket.readAll();
        return answer.startsWith(kAnswer);
    }
    return false;
}

QStringList AbsoluteArguments(const QStringList& arguments)
{
    QStringList absolute;
    for (const QString& argument : arguments)
        absolute << (argument.startsWith(QLatin1String("--")) ? argument : QFileInfo(argument).absoluteFilePath());
    return absolute;
}
