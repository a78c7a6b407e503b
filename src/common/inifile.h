#pragma once
#include <QList>
#include <QString>

// Reads and writes Windows-style profile files the way the Windows profile
// functions do: sections and keys match ignoring case and the blanks around
// their names (a name is written without them), a value is read
// trimmed and without one pair of enclosing quotes, and a write rewrites just
// the one key line (or adds it), leaving comments, order, other values and
// the file's line ends (CRLF for a new file) as they were.
namespace IniFile {

// The value, or `fallback` when the file, the section or the key is missing.
QString Read(const QString& path, const QString& section, const QString& key,
             const QString& fallback = QString());

// True when the file is missing or can be read and decoded (a file that
// cannot be read is never written over).
bool Readable(const QString& path);

// Writes key=value, creating the file or the section when needed, in the
// encoding the file came in (UTF-8, UTF-16, with or without a mark, CP949);
// a write never changes how the file is read (a UTF-8 or UTF-16 file whose
// bytes alone would read otherwise gets its mark; CP949 has none, so such a
// write to a CP949 file is refused).
// False, and the file untouched, when it exists but cannot be read, when it
// cannot be written, or when the section, key or value holds a line break,
// a key "=" or "]", or a section "]". A key line that already reads so is
// left as it is: the file is not saved again.
bool Write(const QString& path, const QString& section, const QString& key, const QString& value);

// One key to write: its section, name and value.
struct Entry {
    QString section;
    QString key;
    QString value;
};
// Writes every entry as Write would, one after the other, and saves the file
// once (not at all when it already says all of them). All or nothing: false,
// and the file untouched, when any one of them would be refused.
bool Write(const QString& path, const QList<Entry>& entries);

} // namespace IniFile
