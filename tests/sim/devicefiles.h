#pragma once
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The handset's file system, kept in a folder of its own on the host.
// Device paths are absolute; ".." is resolved on the device path itself and
// may not climb above "/", so no device path reaches outside the folder.
// "/system" is read-only until it is remounted read-write.
namespace qbsim {

struct DeviceStat {
    bool exists = false;
    bool directory = false;
    quint32 mode = 0;   // with the file-type bits (040000 directory, 0100000 file)
    quint32 size = 0;
    quint32 mtime = 0;
};

class DeviceFiles {
public:
    explicit DeviceFiles(const QString& rootFolder);

    // "/a/./b/../c" -> "/a/c"; empty for a relative path or one that climbs
    // above the root.
    static QString CleanDevicePath(const QString& devicePath);
    // Host path of a device path, empty when the device path is refused.
    QString HostPath(const QString& devicePath) const;
    QString Root() const { return m_root; }

    void SetSystemWritable(bool writable) { m_systemWritable = writable; }
    bool SystemWritable() const { return m_systemWritable; }

    DeviceStat Stat(const QString& devicePath) const;
    // Names in a folder, sorted; false when it is not a folder.
    bool List(const QString& devicePath, QStringList* names) const;
    // Each answers an empty text on success, else the reason as a handset
    // shell would word it ("No such file or directory", "Read-only file
    // system", "File exists", "Is a directory", "Directory not empty").
    QString WriteFile(const QString& devicePath, const QByteArray& content, quint32 mode);
    QString ReadFile(const QString& devicePath, QByteArray* content) const;
    QString MakeFolder(const QString& devicePath);
    QString Remove(const QString& devicePath, bool recursive);
    QString RemoveFolder(const QString& devicePath);
    QString Chmod(const QString& devicePath, quint32 permissions);
    // Device paths that match a name pattern with '*' and '?' in the last
    // component (the rest must be a plain folder path).
    QStringList Glob(const QString& pattern) const;

private:
    QString Writable(const QString& cleanPath) const;

    QString m_root;
    bool m_systemWritable = false;
    QHash<QString, quint32> m_modes; // permission bits set by chmod or SEND
};

} // namespace qbsim
