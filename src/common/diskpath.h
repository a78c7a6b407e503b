#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>

class QFile;

// File names on Linux are bytes. Names copied from the Windows program or
// unpacked from its archives are often CP949 or Latin-1, which Qt reads as
// UTF-8 and turns into U+FFFD: a QFile or QDir given such a text names
// another file. Paths are kept as text as the names read (NameText) and
// turned back into the bytes on disk here, where every file of a script,
// plan or run log is opened, listed, created or renamed.
namespace DiskPath {

// How the bytes of one name read, weighed as a short text: bytes that are
// UTF-8 and CP949 alike read the way EightBitTextDetector finds likelier
// ("\xC3\xBC\xC5\xA9.kx" is "체크.kx", not "üũ.kx"); other bytes that are
// CP949 read as CP949, unless that gives more than everyday Hangul where
// Windows-1252 gives only letters ("Gr\xF6\xDFe.kx" is "Größe.kx", not
// "Gr秤e.kx"); the rest as Windows-1252 (its five unused bytes as Latin-1).
QString NameText(QByteArrayView name);

// Every text the bytes of a name can be read as, NameText first, then as
// UTF-8, CP949, Windows-1252 and Latin-1 where each applies, and Qt's own
// reading (U+FFFD for each byte that is not UTF-8, as file dialogs give).
// A name kept as text finds its file by any of them.
QStringList Readings(QByteArrayView name);

// Of names given by their readings, the one that reads as `text` (with
// Qt::CaseInsensitive ignoring letter case); where several do, the one for
// which it is the earliest reading, so a name that shows as `text` wins over
// one that can merely be read so. -1 when none does.
qsizetype FindReading(const QList<QStringList>& names, const QString& text, Qt::CaseSensitivity cs);

// A path from the system (program arguments, folder entries, dropped file
// addresses, the working folder), each of its names read as NameText.
QString FromBytes(const QByteArray& path);

// The local files a "text/uri-list" names, in order ("file:" addresses on
// this host; their escaped bytes are the name's bytes).
QStringList FilesOfUriList(const QByteArray& uriList);

// The bytes of the file `path` names. A name that is not on disk as its
// UTF-8 form is the entry of its folder that reads as it in any of its
// Readings. A name that matches none stays its UTF-8 form (a file about to
// be made).
QByteArray Bytes(const QString& path);

// The path as its names on disk read: what a path from a file dialog is
// shown and kept as.
QString Real(const QString& path);

// The path made absolute against the working folder, without touching disk.
QString Absolute(const QString& path);

// The canonical path (links and "." ".." resolved); empty when the file
// does not exist.
QString Canonical(const QString& path);

// The names of a folder's entries (without "." and ".."), as NameText.
QStringList Entries(const QString& folder);
// The Readings of each of a folder's entries.
QList<QStringList> EntryReadings(const QString& folder);

// A folder's entry with what a file list shows of it (links followed; a
// link to nothing has no `modified`).
struct Entry {
    QString name; // as NameText
    bool isDir = false;
    qint64 size = 0;
    QDateTime modified;
};
QList<Entry> Listing(const QString& folder);

bool Exists(const QString& path);
bool IsFile(const QString& path);
bool IsDir(const QString& path);
// Whether anything has the name, a link to nowhere too (lstat).
bool HasEntry(const QString& path);
// Where a symbolic link points; empty for what is not a link.
QString LinkTarget(const QString& path);
// Why this user may not write the file at `path`; empty when the user may.
// The system decides (access(2) with the user's own ids); a file whose mode
// lets nobody write it stays unwritten also for root, whom the system lets
// write anything: kReadOnlyRefusal, as for a file of this user's own that
// its mode keeps from its owner. Otherwise the system's reason, with the owner
// where the file is another user's ("Permission denied: the file belongs to
// user 1001").
QString WriteRefusal(const QString& path);
inline constexpr char kReadOnlyRefusal[] = "the file is read-only";
bool IsWritable(const QString& path);
// On failure `error` tells why, in the words of the system.
bool MakeFolder(const QString& path, QString* error = nullptr);
bool Remove(const QString& path);

// Opens `file` on the file `path` names, as QFile::open would open it by
// name (WriteOnly and ReadWrite create it; Truncate, Append; NewOnly fails
// when the name is taken, so no other file is ever written). A folder is
// not opened. On failure `error` tells why, in the words of the system.
bool Open(QFile& file, const QString& path, QIODevice::OpenMode mode, QString* error = nullptr);

} // namespace DiskPath
