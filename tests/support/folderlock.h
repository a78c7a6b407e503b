#pragma once
// Another program that holds an flock(2) on a folder, as one that locks the
// folder for reasons of its own: a shell that takes the lock and sleeps for
// `seconds`. The lock goes with the process, when it is killed (Release, or
// the end of the object) or its time is up.
#include <QFile>
#include <QProcess>
#include <QString>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class FolderLockHolder {
public:
    explicit FolderLockHolder(const QString& folder, int seconds = 60) : m_folder(folder)
    {
        m_holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_holder.start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("exec 9<\"$0\" && flock 9 && echo locked && exec sleep %1")
                                                  .arg(seconds),
                        folder});
        m_locked = m_holder.waitForStarted(20000) && m_holder.waitForReadyRead(20000)
                   && m_holder.readLine().trimmed() == "locked";
    }
    ~FolderLockHolder() { Release(); }
    FolderLockHolder(const FolderLockHolder&) = delete;
    FolderLockHolder& operator=(const FolderLockHolder&) = delete;

    // Whether the lock was taken and is held still: nobody else gets it.
    bool Holds() const
    {
        if (!m_locked)
            return false;
        const int fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const bool held = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (fd >= 0)
            ::close(fd);
        return held;
    }
    void Release()
    {
        if (m_holder.state() == QProcess::NotRunning)
            return;
        m_holder.kill();
        m_holder.waitForFinished(20000);
    }

private:
    QString m_folder;
    QProcess m_holder;
    bool m_locked = false;
};
