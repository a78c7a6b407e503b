/*
 * Gathers path, folder, file and profile-file helpers that answer 1 or 0, or an empty string,
 * rather than raising errors. Functions that take a path and touch the file system pass it through
 * StoredPath first, then on to Qt's file classes or IniFile; the textual helpers use the string as
 * given.
 */
#include "common/commonfunction.h"
#include "common/apputils.h"
#include "common/inifile.h"
#include "common/storedpath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>

int IsDirectory(const QString& path)
{
    return QFileInfo(StoredPath::Resolve(path)).isDir() ? 1 : 0;
}

QString GetModulePath()
{
    // The /proc/self/exe link names the running executable, so its folder is the program's own
    // folder.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

QString GetFileNameFromPath(const QString& path)
{
    return CAppUtils::GetFileName(path);
}

double GetBearingAngle(int x1, int y1, int x2, int y2)
{
    // atan2 measures from the right-hand axis, so adding 90 puts up at 0: (0,0) to (-1,-1) gives
    // -135+90 = -45, which the next step turns into 315.
    double angle = std::atan2(double(y2 - y1), double(x2 - x1)) * 180.0 / M_PI + 90.0;
    if (angle < 0)
        angle += 360.0;
    return angle;
}

QString ReadIniString(const QString& key, const QString& section, const QString& file)
{
    // Values are cut to 254 characters; ReadIniValue below allows 259.
    return IniFile::Read(StoredPath::Resolve(file), section, key).left(254);
}

int WriteIniString(const QString& value, const QString& key, const QString& section, const QString& file)
{
    return IniFile::Write(StoredPath::Resolve(file), section, key, value) ? 1 : 0;
}

int ReadIniValue(const QString& file, const QString& section, const QString& key, QString& value)
{
    value = IniFile::Read(StoredPath::Resolve(file), section, key).left(259);
    // The answer is the cut value's length, so a missing key answers 0.
    return int(value.size());
}

int WriteIniValue(const QString& file, const QString& section, const QString& key, const QString& value)
{
    return WriteIniString(value, key, section, file);
}

QString GetMyDocumentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }
QString GetCommonAppDataFolder()
{
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // Qt lists the user's own folder first, so with only one entry there is no shared folder and
    // the answer is empty.
    return dirs.size() > 1 ? dirs.last() : QString();
}
QString GetUserAppDataFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }
QString GetMyPicturesFolder() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

int CreateFolderPath(const QString& path)
{
    const QString native = StoredPath::Resolve(path);
    if (QFileInfo::exists(native))
        return 1;
    return QDir().mkpath(native) ? 1 : 0;
}

int DeleteFolder(const QString& path)
{
    QDir(StoredPath::Resolve(path)).removeRecursively();
    return 1;
}

QString GetFileExtensionFromPath(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Everything after the last dot: "a.tar.gz" gives "gz".
    return dot < 0 ? QString() : path.mid(dot + 1);
}

QString GetFolderFromPath(const QString& path)
{
    const qsizetype at = CAppUtils::LastSeparator(path);
    return at < 0 ? QString() : path.left(at);
}

QString GetFileTitleFromPath(const QString& path)
{
    const QString name = GetFileNameFromPath(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "a.tar.gz" gives "a.tar".
    return dot < 0 ? name : name.left(dot);
}

int64_t GetFileSize(const QString& pathOrPattern)
{
    const QString native = StoredPath::ToNative(pathOrPattern);
    const QFileInfo info(native);
    const QDir dir = info.dir();
    // The name may be a wildcard; of the matching files, hidden ones included, the last by name is
    // measured.
    const QFileInfoList matches = dir.entryInfoList({info.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
    return matches.isEmpty() ? 0 : matches.last().size();
}

int ClearReadOnly(const QString& path)
{
    const QString native = StoredPath::Resolve(path);
    if (!QFileInfo::exists(native))
        return 0;
    const QFileInfo info(native);
    if (info.isWritable())
        return 1;
    return QFile::setPermissions(native, info.permissions() | QFile::WriteOwner) ? 1 : 0;
}

int CopyFileForced(const QString& source, const QString& destination)
{
    const QString from = StoredPath::Resolve(source);
    const QString to = StoredPath::ToNative(destination);
    // The same path would otherwise be removed before it is copied from.
    if (from == to)
        return 1;
    auto copy = [&] {
        // QFile::copy does not overwrite, so the destination goes first.
        QFile::remove(to);
        return QFile::copy(from, to);
    };
    if (copy())
        return 1;
    ClearReadOnly(to);
    return copy() ? 1 : 0;
}

void SplitCommaList(const QString& text, QStringList& pieces)
{
    if (text.isEmpty())
        return;
    const QStringList parts = text.split(QLatin1Char(','));
    // All but the last piece are trimmed; the last loses every space, inner ones too: "a , b c, d
    // e" gives "a", "b c", "de".
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        pieces.append(parts[i].trimmed());
    QString last = parts.last();
    last.remove(QLatin1Char(' '));
    pieces.append(last);
}

int TestLowSevenBits(const QByteArray& text)
{
    for (char c : text) {
        // Every byte except 0x00 and 0x80 counts, since only the top bit is masked off.
        if (uint8_t(c) & 0x7f)
            return 1;
    }
    return 0;
}

int CheckTextBytes(const QByteArray&)
{
    return 0;
}
