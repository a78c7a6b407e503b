#pragma once
// Files whose names are bytes that need not be UTF-8, made and read through
// the system alone (QFile would read such a name as another one).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bytenames {

// "한글" and "시험" in CP949, "café" in Latin-1.
inline const QByteArray kHangul = "\xc7\xd1\xb1\xdb";
inline const QByteArray kTest = "\xbd\xc3\xc7\xe8";
inline const QByteArray kCafe = "caf\xe9";
// Names whose bytes read two ways: "체크" and "Home키" in CP949 are also
// UTF-8 ("üũ", "HomeŰ"); "Größe" in Latin-1 is also CP949 ("Gr秤e").
inline const QByteArray kCheck = "\xc3\xbc\xc5\xa9";
inline const QByteArray kHomeKey = "Home\xc5\xb0";
inline const QByteArray kSize = "Gr\xf6\xdf" "e";

inline QByteArray Local(const QString& path) { return QFile::encodeName(path); }

inline bool Write(const QByteArray& path, const QByteArray& content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool whole = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && whole;
}

inline QByteArray Read(const QByteArray& path)
{
    QFile file;
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return "(missing)";
    return file.readAll();
}

inline bool MakeFolder(const QByteArray& path) { return ::mkdir(path.constData(), 0755) == 0; }

// The names in a folder, sorted.
inline QList<QByteArray> List(const QByteArray& folder)
{
    QList<QByteArray> names;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir))
        if (qstrcmp(entry->d_name, ".") && qstrcmp(entry->d_name, ".."))
            names << entry->d_name;
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Removes a folder and all below it, whatever the names' bytes (Qt's own
// removal does not see names that are not UTF-8 and leaves the folder).
inline void RemoveTree(const QByteArray& folder)
{
    ::nftw(folder.constData(), [](const char* path, const struct stat*, int, FTW*) { return ::remove(path); }, 16,
           FTW_DEPTH | FTW_PHYS);
}

// The bytes as printf(1) %b writes them back, for a shell script.
inline QString ForPrintf(const QByteArray& bytes)
{
    QString out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || c == '\\' || c == '\'' || c == '%')
            out += QString::asprintf("\\0%03o", byte);
        else
            out += QLatin1Char(c);
    }
    return out;
}

} // namespace bytenames
