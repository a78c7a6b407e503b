#include "common/profilefile.h"
#include "common/diskpath.h"
#include "common/savefile.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The file's bytes; empty for a file that is not there.
QByteArray BytesOf(const QString& path)
{
    QFile file;
    return DiskPath::Open(file, path, QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts `bytes` in the private copy so that QSettings reads them at its next
// sync: it tells a change by size and time, and a write within the same
// moment keeps the time.
void PutCopy(const QString& copy, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(copy);
    struct stat before {};
    const bool existed = ::stat(name.constData(), &before) == 0;
    QFile file(copy);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(bytes);
    file.close();
    struct stat after {};
    if (existed && ::stat(name.constData(), &after) == 0 && after.st_mtim.tv_sec == before.st_mtim.tv_sec
        && after.st_mtim.tv_nsec / 1000000 == before.st_mtim.tv_nsec / 1000000) {
        const struct timespec times[2] = {after.st_atim, {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
        ::utimensat(AT_FDCWD, name.constData(), times, 0);
    }
}

// Keeps QSettings from writing the copy on its own when the event loop
// comes: what was changed here would then be taken for the copy's text and
// lost to the next read of the file.
class NoAutoSync : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::UpdateRequest; }
};

} // namespace

CProfileFile::CProfileFile(const QString& path)
    : m_path(path), m_copy(m_folder.filePath(QStringLiteral("profile.ini")))
{
    PutCopy(m_copy, BytesOf(m_path));
    m_settings = std::make_unique<QSettings>(m_copy, QSettings::IniFormat);
    m_settings->installEventFilter(new NoAutoSync(m_settings.get()));
}

CProfileFile::~CProfileFile()
{
    Sync();
}

QString CProfileFile::Sync()
{
    const QByteArray onDisk = BytesOf(m_path);
    PutCopy(m_copy, onDisk);
    m_settings->sync(); // reads the copy, with what was changed here over it
    const QByteArray merged = BytesOf(m_copy);
    if (merged == onDisk)
        return QString();
    const bool exists = DiskPath::Exists(m_path);
    if (const QString refusal = exists ? DiskPath::WriteRefusal(m_path) : QString(); !refusal.isEmpty())
        return refusal;
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!exists && !QDir().mkpath(folder))
        return QStringLiteral("the folder %1 could not be made").arg(folder);
    QString why;
    SaveFileAtomically(m_path, merged, &why);
    return why;
}
