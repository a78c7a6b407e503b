#pragma once
#include "common/textcodec.h"
#include <QByteArray>
#include <QString>
#include <optional>

// The reading chosen for a script file holds wherever the program reads
// that file (the editor, single runs, plan runs, runs from the command
// line), until another reading is chosen or the file's bytes change. The
// choices are kept in "ScriptReadings.cfg" in the program folder, one line
// a file: the reading's name, the size and SHA-256 of the bytes it was
// chosen for, and the file's canonical path (percent-encoded UTF-8).

// The size and hash of a file's bytes.
struct BytesStamp {
    qint64 size = -1;
    QByteArray sha256; // raw; empty for no stamp

    static BytesStamp Of(const QByteArray& bytes);
    bool IsValid() const { return size >= 0 && !sha256.isEmpty(); }
    bool operator==(const BytesStamp&) const = default;
};

namespace ScriptReadings {

// The reading chosen for the file at `path` while it holds `bytes`; nullopt
// when none was, or the bytes changed since. Every script file is read
// through CKxTextBuffer::LoadFromFile, which asks here first.
std::optional<StoredEncoding> ChosenFor(const QString& path, const QByteArray& bytes);

// Why `reading` cannot be chosen for the file at `path` holding `bytes`
// (WhyNotReadableAs); an empty text when it can. The reading chosen before
// for these bytes, the one the file was written in, always can.
QString WhyNotChoosable(const QString& path, const QByteArray& bytes, StoredEncoding reading);

// Keeps `reading` as the one chosen for the file at `path` while its bytes
// have `stamp`, in place of any earlier choice for that file. The oldest
// choices are dropped beyond a thousand files or a megabyte of store.
// False, and why in `error`, when the choice cannot be kept (the file is
// gone, or the store cannot be written).
bool Choose(const QString& path, const BytesStamp& stamp, StoredEncoding reading, QString* error = nullptr);

// Choose, and a choice that cannot be kept is said (with `tell`, in a
// message box): once, until a choice is kept again, so a store that cannot
// be written is not said at every save.
bool Keep(const QString& path, const BytesStamp& stamp, StoredEncoding reading, bool tell = true);

} // namespace ScriptReadings
