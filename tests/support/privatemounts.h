#pragma once
// File systems a test makes for itself (as root): a private view of the
// mounts, and small disks in it that nobody else sees.
#include <QFile>
#include <QString>

#include <sched.h>
#include <sys/mount.h>

// A private view of the mounts for the calling thread and the threads and
// programs it starts from then on; false when this process may not have one.
inline bool OwnMounts()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A tmpfs of `size` (as mount takes it: "8m") on the folder `at` while the
// object lives; what the folder held is hidden meanwhile.
class SmallDisk {
public:
    SmallDisk(const QString& at, const char* size) : m_at(QFile::encodeName(at))
    {
        m_mounted = ::mount("tmpfs", m_at.constData(), "tmpfs", 0, (QByteArray("size=") + size).constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_at.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool IsMounted() const { return m_mounted; }

private:
    QByteArray m_at;
    bool m_mounted = false;
};
