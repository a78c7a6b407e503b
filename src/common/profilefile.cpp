#include "common/profilefile.h"
#include "common/diskpath.h"
#include "common/diskversion.h"
#include "common/profilescratch.h"
#include "common/savefile.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QThread>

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

constexpr int kLockWaitSeconds = 5;
constexpr int kLockPollMs = 20;
constexpr int kSteadyReads = 10;
constexpr int kSteadyPauseMs = 20;

// An flock(2) on the profile's folder, held while the object lives: the
// folder may take no lock file (a root's folder with a group's profile in
// it). Where the folder cannot be opened, on the profile itself. Another
// program's lock is waited for a few seconds at most, in short naps: a
// program that holds it on (whatever its reason) must not freeze ours.
class ProfileLock {
public:
    explicit ProfileLock(const QString& path)
    {
        const QByteArray file = DiskPath::Bytes(path);
        m_fd = ::open(DiskPath::Bytes(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        m_error = errno;
        for (const int mode : {O_RDONLY, O_WRONLY})
            if (m_fd < 0)
                m_fd = ::open(file.constData(), mode | O_NONBLOCK | O_CLOEXEC);
        const QDeadlineTimer deadline(kLockWaitSeconds * 1000);
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error == EWOULDBLOCK && !deadline.hasExpired()) {
                QThread::msleep(kLockPollMs);
                continue;
            }
            m_error = error;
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
    QString Error() const
    {
        if (m_error == EWOULDBLOCK)
            return QStringLiteral("another program held its lock for more than %1 seconds").arg(kLockWaitSeconds);
        return QStringLiteral("it could not be locked (%1)").arg(ProfileErrorText(m_error));
    }

private:
    int m_fd = -1;
    int m_error = 0;
};

// The profile's bytes, empty for one that is not there; none when it cannot
// be read whole, `why` then says why.
std::optional<QByteArray> ReadProfile(const QByteArray& file, QString* why)
{
    int error = 0;
    if (std::optional<QByteArray> bytes = ReadWholeFile(file, &error))
        return bytes;
    if (error == ENOENT)
        return QByteArray();
    *why = QStringLiteral("it could not be read (%1)").arg(ProfileErrorText(error));
    return std::nullopt;
}

// The profile read without the lock, which not every writer takes: two reads
// in a row that give the same bytes, the file unchanged from before the first
// to after the second. Its times tell a change only once its last change is
// older than the file system's clock tick: a file changed just now is read
// when it has rested. One that changes each time it is read, a few times
// over, cannot be read. `read`, when given, is the file read (NoFile for
// one that was not there).
std::optional<QByteArray> ReadSteadily(const QString& path, QString* why, FileIdentity* read = nullptr)
{
    const QByteArray file = DiskPath::Bytes(path);
    for (int attempt = 0; attempt < kSteadyReads; ++attempt) {
        if (attempt > 0)
            QThread::msleep(kSteadyPauseMs); // a writer midway gets to its end
        const DiskVersion before = DiskVersion::At(path);
        const std::optional<QByteArray> first = ReadProfile(file, why);
        const std::optional<QByteArray> second = first ? ReadProfile(file, why) : std::nullopt;
        if (!second)
            return std::nullopt;
        if (*first == *second && !before.racy && DiskVersion::At(path).SameFileAs(before)) {
            if (read)
                *read = before.Identity().value_or(FileIdentity::NoFile());
            return second;
        }
    }
    *why = QStringLiteral("it changed each time it was read");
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
    const std::optional<QByteArray> bytes = ReadSteadily(m_path, &m_openFailure);
    const std::optional<QVariantMap> values = bytes ? ReadValues(*bytes, &m_openFailure) : std::nullopt;
    if (values)
        Take(*values, *bytes);
}

CProfileFile::~CProfileFile()
{
    // What a Sync answered for (its caller said why it was not written) is
    // not tried again unasked.
    if (const Changes changes = ChangesHere(); !changes.IsEmpty() && !(changes == m_answered))
        Sync();
}

bool CProfileFile::Changes::operator==(const Changes& other) const
{
    return SameValues(set, other.set) && removed == other.removed && SameValues(defaults, other.defaults);
}

void CProfileFile::SetValue(const QString& key, const QVariant& value, const QVariant& shown)
{
    if (SameValue(value, shown)) {
        m_defaults.insert(key, value);
        return;
    }
    m_defaults.remove(key);
    m_settings->setValue(key, value);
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
    changes.defaults = DefaultsLacking(m_read, changes.set);
    return changes;
}

QVariantMap CProfileFile::DefaultsLacking(const QVariantMap& profile, const QVariantMap& set) const
{
    QVariantMap lacking;
    for (auto it = m_defaults.cbegin(); it != m_defaults.cend(); ++it)
        if (!profile.contains(it.key()) && !set.contains(it.key()))
            lacking.insert(it.key(), it.value());
    return lacking;
}

bool CProfileFile::HasChanges() const
{
    return !ChangesHere().IsEmpty();
}

void CProfileFile::Hold(const QVariantMap& values)
{
    for (const QString& key : m_settings->allKeys())
        if (!values.contains(key))
            m_settings->remove(key);
    // A key's removal takes its sub-keys with it: these come back here.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (!m_settings->contains(it.key()) || m_settings->value(it.key()) != it.value())
            m_settings->setValue(it.key(), it.value());
}

void CProfileFile::Take(const QVariantMap& values, const QByteArray& bytes)
{
    Hold(values);
    m_read = values;
    m_readBytes = bytes;
}

QString CProfileFile::Sync(const std::function<void()>& alsoUnderLock)
{
    const QString why = Write(alsoUnderLock);
    m_answered = ChangesHere();
    return why;
}

QString CProfileFile::Write(const std::function<void()>& alsoUnderLock)
{
    if (!m_openFailure.isEmpty() && !alsoUnderLock)
        return m_openFailure;
    Changes changes = ChangesHere();
    // Only a write takes the lock: the profile as it stands reads without.
    std::optional<ProfileLock> lock;
    if (!changes.IsEmpty() || alsoUnderLock) {
        const QString folder = QFileInfo(m_path).absolutePath();
        if (!DiskPath::IsDir(folder) && !QDir().mkpath(folder))
            return QStringLiteral("the folder %1 could not be made").arg(folder);
        lock.emplace(m_path);
        if (!lock->Held())
            return lock->Error();
    }
    if (!m_openFailure.isEmpty()) {
        alsoUnderLock();
        return m_openFailure;
    }
    QString why;
    FileIdentity read;
    const std::optional<QByteArray> onDisk = ReadSteadily(m_path, &why, &read);
    if (!onDisk)
        return why;
    const std::optional<QVariantMap> values = *onDisk == m_readBytes ? m_read : ReadValues(*onDisk, &why);
    if (!values)
        return why;
    if (alsoUnderLock) {
        QVariantMap over = *values;
        for (const QString& key : changes.removed)
            over.remove(key);
        over.insert(changes.set);
        Hold(over);
        m_read = *values;
        m_readBytes = *onDisk;
        alsoUnderLock();
        changes = ChangesHere();
    } else if (lock) {
        changes.defaults = DefaultsLacking(*values, changes.set);
    }
    QVariantMap written = changes.set;
    written.insert(changes.defaults);
    const std::optional<Merged> merged = changes.IsEmpty()
        ? Merged{*onDisk, *values}
        : Merge(*onDisk, written, changes.removed, &why);
    if (!merged)
        return why;
    if (merged->bytes != *onDisk) {
        if (DiskPath::Exists(m_path))
            if (const QString refusal = DiskPath::WriteRefusal(m_path); !refusal.isEmpty())
                return refusal;
        // Only over the profile just read: one put in its place meanwhile
        // would take what was merged from another.
        if (!SaveFileAtomically(m_path, merged->bytes, &why, read))
            return why;
    }
    Take(merged->values, merged->bytes);
    m_defaults.clear();
    return QString();
}
