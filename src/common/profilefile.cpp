#include "common/profilefile.h"
#include "common/diskpath.h"
#include "common/profilescratch.h"
#include "common/savefile.h"

#include <QAtomicInt>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString ProfileErrorText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

// An flock(2) on the profile's folder, held while the object lives: the
// folder may take no lock file (a root's folder with a group's profile in
// it). Where the folder cannot be opened, on the profile itself.
class ProfileLock {
public:
    ProfileLock(const QString& path, int operation)
    {
        const QByteArray file = DiskPath::Bytes(path);
        m_fd = ::open(DiskPath::Bytes(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        m_error = errno;
        for (const int mode : {O_RDONLY, O_WRONLY})
            if (m_fd < 0)
                m_fd = ::open(file.constData(), mode | O_NONBLOCK | O_CLOEXEC);
        while (m_fd >= 0 && ::flock(m_fd, operation) != 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ProfileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ProfileLock(const ProfileLock&) = delete;
    ProfileLock& operator=(const ProfileLock&) = delete;
    bool Held() const { return m_fd >= 0; }
    QString Error() const { return QStringLiteral("it could not be locked (%1)").arg(ProfileErrorText(m_error)); }

private:
    int m_fd = -1;
    int m_error = 0;
};

// The profile's bytes, empty for one that is not there; none when it cannot
// be read whole, `why` then says why.
std::optional<QByteArray> ReadProfile(const QString& path, QString* why)
{
    int error = 0;
    if (std::optional<QByteArray> bytes = ReadWholeFile(DiskPath::Bytes(path), &error))
        return bytes;
    if (error == ENOENT)
        return QByteArray();
    *why = QStringLiteral("it could not be read (%1)").arg(ProfileErrorText(error));
    return std::nullopt;
}

QVariantMap ValuesOf(const QSettings& settings)
{
    QVariantMap values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// Whether two values are one setting: a value read from an INI file is a
// text or a list of texts where the one set may be a number (5 and "5").
bool SameValue(const QVariant& a, const QVariant& b)
{
    if (a == b)
        return true;
    if (a.typeId() == QMetaType::QStringList || b.typeId() == QMetaType::QStringList)
        return a.canConvert<QStringList>() && b.canConvert<QStringList>() && a.toStringList() == b.toStringList();
    return a.canConvert<QString>() && b.canConvert<QString>() && a.toString() == b.toString();
}

bool SameValues(const QVariantMap& a, const QVariantMap& b)
{
    if (a.size() != b.size())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it)
        if (!b.contains(it.key()) || !SameValue(it.value(), b.value(it.key())))
            return false;
    return true;
}

// Whether QSettings read the whole copy: no error, and the copy still held
// `bytes` after it was read.
bool ReadWhole(const QSettings& settings, const QString& copy, const QByteArray& bytes, QString* why)
{
    if (settings.status() != QSettings::NoError)
        *why = QStringLiteral("its copy could not be read as settings");
    else if (ReadWholeFile(QFile::encodeName(copy)) != bytes)
        *why = QStringLiteral("its copy changed while it was read");
    else
        return true;
    return false;
}

// The values of a profile's bytes as QSettings reads them.
std::optional<QVariantMap> ReadValues(const QByteArray& bytes, QString* why)
{
    if (bytes.isEmpty())
        return QVariantMap();
    QVariantMap values;
    const bool read = WorkOnScratchCopy(bytes, [&](const QString& copy, QString* failure) {
        const QSettings settings(copy, QSettings::IniFormat);
        values = ValuesOf(settings);
        return ReadWhole(settings, copy, bytes, failure);
    }, why);
    return read ? std::optional<QVariantMap>(values) : std::nullopt;
}

struct Merged {
    QByteArray bytes;
    QVariantMap values;
};

// The profile's `bytes` with `set` and `removed` put over them, as QSettings
// writes them.
std::optional<Merged> Merge(const QByteArray& bytes, const QVariantMap& set, const QStringList& removed, QString* why)
{
    Merged merged;
    const bool done = WorkOnScratchCopy(bytes, [&](const QString& copy, QString* failure) {
        QSettings settings(copy, QSettings::IniFormat);
        if (!ReadWhole(settings, copy, bytes, failure))
            return false;
        QVariantMap expected = ValuesOf(settings);
        for (const QString& key : removed) {
            settings.remove(key);
            expected.remove(key);
        }
        for (auto it = set.cbegin(); it != set.cend(); ++it) {
            settings.setValue(it.key(), it.value());
            expected.insert(it.key(), it.value());
        }
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            if (!settings.contains(it.key())) // a sub-key of a removed key
                settings.setValue(it.key(), it.value());
        settings.sync();
        merged.values = ValuesOf(settings);
        const std::optional<QByteArray> written = ReadWholeFile(QFile::encodeName(copy));
        // A copy lost before the write reads as empty to QSettings, which
        // then writes only what was set here.
        if (settings.status() != QSettings::NoError || !written || !SameValues(merged.values, expected)) {
            *failure = QStringLiteral("its copy could not be written");
            return false;
        }
        merged.bytes = *written;
        return true;
    }, why);
    return done ? std::optional<Merged>(merged) : std::nullopt;
}

// Keeps QSettings from trying to write on its own when the event loop
// comes; Settings() has no file to write.
class NoAutoSync : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::UpdateRequest; }
};

// A name under /dev/null, where nothing can be made: the values of
// Settings() live in memory only, and a flush of it (at its end, say) has
// nowhere to leave a copy of the profile.
QString MemoryOnlyName()
{
    static QAtomicInt made;
    return QStringLiteral("/dev/null/quibex-profile.%1.ini").arg(made.fetchAndAddRelaxed(1));
}

} // namespace

CProfileFile::CProfileFile(const QString& path)
    : m_path(path), m_settings(std::make_unique<QSettings>(MemoryOnlyName(), QSettings::IniFormat))
{
    m_settings->installEventFilter(new NoAutoSync(m_settings.get()));
    RemoveStaleScratchCopies();
    const ProfileLock lock(m_path, LOCK_SH);
    const std::optional<QByteArray> bytes = ReadProfile(m_path, &m_openFailure);
    const std::optional<QVariantMap> values = bytes ? ReadValues(*bytes, &m_openFailure) : std::nullopt;
    if (values)
        Take(*values, *bytes);
}

CProfileFile::~CProfileFile()
{
    if (HasChanges())
        Sync();
}

CProfileFile::Changes CProfileFile::ChangesHere() const
{
    Changes changes;
    for (const QString& key : m_settings->allKeys()) {
        const QVariant value = m_settings->value(key);
        const auto read = m_read.constFind(key);
        if (read == m_read.cend() || !SameValue(value, *read))
            changes.set.insert(key, value);
    }
    for (auto it = m_read.cbegin(); it != m_read.cend(); ++it)
        if (!m_settings->contains(it.key()))
            changes.removed << it.key();
    return changes;
}

bool CProfileFile::HasChanges() const
{
    return !ChangesHere().IsEmpty();
}

void CProfileFile::Take(const QVariantMap& values, const QByteArray& bytes)
{
    for (const QString& key : m_settings->allKeys())
        if (!values.contains(key))
            m_settings->remove(key);
    // A key's removal takes its sub-keys with it: these come back here.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!m_settings->contains(it.key()) || m_settings->value(it.key()) != it.value())
            m_settings->setValue(it.key(), it.value());
    m_read = values;
    m_readBytes = bytes;
}

QString CProfileFile::Sync()
{
    if (!m_openFailure.isEmpty())
        return m_openFailure;
    const Changes changes = ChangesHere();
    const bool changed = !changes.IsEmpty();
    const QString folder = QFileInfo(m_path).absolutePath();
    if (changed && !DiskPath::IsDir(folder) && !QDir().mkpath(folder))
        return QStringLiteral("the folder %1 could not be made").arg(folder);
    const ProfileLock lock(m_path, LOCK_EX);
    if (changed && !lock.Held())
        return lock.Error();
    QString why;
    const std::optional<QByteArray> onDisk = ReadProfile(m_path, &why);
    if (!onDisk)
        return why;
    if (!changed && *onDisk == m_readBytes)
        return QString();
    std::optional<Merged> merged;
    if (changed)
        merged = Merge(*onDisk, changes.set, changes.removed, &why);
    else if (const std::optional<QVariantMap> values = ReadValues(*onDisk, &why))
        merged = Merged{*onDisk, *values};
    if (!merged)
        return why;
    if (merged->bytes != *onDisk) {
        if (DiskPath::Exists(m_path))
            if (const QString refusal = DiskPath::WriteRefusal(m_path); !refusal.isEmpty())
                return refusal;
        if (!SaveFileAtomically(m_path, merged->bytes, &why))
            return why;
    }
    Take(merged->values, merged->bytes);
    return QString();
}
