#pragma once
#include "common/fileidentity.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// A print of bytes taken as they are read or written: 64-bit hashes of
// fixed 64 KB pieces, chained, so the print does not depend on how the
// bytes were cut into calls.
class BytesPrint {
public:
    void Add(const char* data, qsizetype size);
    void Add(const QByteArray& bytes) { Add(bytes.constData(), bytes.size()); }
    quint64 Result() const;
    static quint64 Of(const QByteArray& bytes);

private:
    static constexpr qsizetype kPiece = 64 * 1024;
    std::array<char, kPiece> m_carry;
    qsizetype m_carried = 0;
    quint64 m_chain = 0;
    qint64 m_size = 0;
};

// What the program last knew of a file it read or wrote: which file it was
// (device and inode), its size and times, and the print of its bytes. A
// file whose identity, size and times are unchanged is taken as unchanged
// without reading it, unless its last change fell so close to the moment
// the version was taken that a later write could carry the same times.
struct DiskVersion {
    bool known = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool racy = false;
    quint64 print = 0;

    // The file described by `info` (taken just now), whose bytes have `print`.
    static DiskVersion Of(const struct stat& info, quint64 print);
    // The file at `path` as it stands, without its print; not known when
    // nothing is there.
    static DiskVersion At(const QString& path);
    // The file at `path` read whole, with its print, its bytes into `bytes`
    // when given; not known when it cannot be read.
    static DiskVersion Read(const QString& path, QByteArray* bytes = nullptr);
    bool SameFileAs(const struct stat& info) const;
    // Which file it is; none when not known.
    std::optional<FileIdentity> Identity() const
    {
        return known ? std::optional<FileIdentity>(FileIdentity{device, inode}) : std::nullopt;
    }
    // The same file with the same size and times (prints aside).
    bool SameFileAs(const DiskVersion& other) const;
};

enum class DiskChange {
    None,     // the bytes are those of the version
    Changed,  // another file or other bytes are at the path
    Gone,     // nothing is at the path (deleted, renamed away)
    NotAFile, // a folder or the like is at the path: a read or write says why
};

// How the file at `path` stands against `version`. A file whose times
// changed but whose bytes did not (touched, or the same bytes copied over
// it) is no change: `version` takes its new identity and times. A version
// that is not known is never changed.
DiskChange CheckDiskVersion(const QString& path, DiskVersion& version);
