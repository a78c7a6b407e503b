#pragma once
#include <QHash>
#include <QString>
#include <QStringList>

// Paths as the original Windows installation stored them ("\" separators,
// relative to the program folder, any letter case) and as this system opens
// them. A stored path is never upper-cased: on a case-sensitive file system
// that would name another file.
namespace StoredPath {

QString ToNative(const QString& stored); // "\" -> "/"

// The path with native separators; when it does not exist as written, each
// component is matched against what is on disk in every reading of its
// names (DiskPath::Readings), ignoring case, and is then kept as the name
// on disk reads. A component with no match (and everything after it) is
// kept as written.
QString Resolve(const QString& path);

// Resolves many paths, reading each folder's entries once (a plan's
// schedule resolves thousands of case paths in a few folders).
class Resolver {
public:
    QString Resolve(const QString& path);

private:
    const QList<QStringList>& EntriesOf(const QString& folder);
    QHash<QString, QList<QStringList>> m_entries; // each entry's readings
};

// folder + "/" + the stored relative path, resolved.
QString Join(const QString& folder, const QString& stored);

// True when the canonical form of `path` lies below the canonical `folder`
// (the folder followed by a separator; the folder itself does not count).
bool IsInside(const QString& path, const QString& folder);

// A name from a plan file or a script made safe to use as one path part:
// separators, "..", NUL and control characters become "_".
QString CleanPathPart(const QString& name);

} // namespace StoredPath
