/*
 * Turns paths stored with backslashes and in any letter case into paths this system can open.
 * ToNative swaps the separators, and Resolver walks a path part by part, matching each part
 * against a folder's entries read through DiskPath. Those entries are cached per folder in
 * m_entries, so one Resolver reused over many paths reads each folder once. The free Resolve makes
 * a new Resolver for each call and keeps nothing between calls. Join and IsInside build on
 * Resolve, while CleanPathPart works on one name alone.
 */
#include "common/storedpath.h"
#include "common/diskpath.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

namespace StoredPath {

QString ToNative(const QString& stored)
{
    QString s = stored;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

QString Resolve(const QString& path)
{
    return Resolver().Resolve(path);
}

const QList<QStringList>& Resolver::EntriesOf(const QString& folder)
{
    auto it = m_entries.find(folder);
    if (it == m_entries.end())
        it = m_entries.insert(folder, DiskPath::EntryReadings(folder));
    return *it;
}

QString Resolver::Resolve(const QString& path)
{
    const QString native = ToNative(path);
    if (native.isEmpty())
        return native;
    // A path that exists as written needs no part-by-part walk.
    if (DiskPath::Exists(native))
        return DiskPath::Real(native);

    const bool absolute = native.startsWith(QLatin1Char('/'));
    const QStringList parts = native.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString result = absolute ? QStringLiteral("/") : QString();
    // The longest leading part that exists as written is kept as it is: only
    // the folders below it are read (never the user's home or "/", which may
    // be large or not readable).
    qsizetype kept = std::max<qsizetype>(parts.size() - 1, 0);
    // The whole path failed the check above, so the longest prefix tried leaves out the last part.
    // Example: "/a/B/c.txt" tries "/a/B", then "/a"; if only "/a" exists, B and c.txt are matched
    // below it. If no prefix exists, kept is 0 and every part is walked from "/" or ".".
    for (; kept > 0; --kept) {
        const QString prefix = (absolute ? QStringLiteral("/") : QString()) + parts.first(kept).join(QLatin1Char('/'));
        if (DiskPath::Exists(prefix)) {
            current = DiskPath::Real(prefix);
            result = current;
            break;
        }
    }
    bool matching = true;
    for (const QString& part : parts.sliced(kept)) {
        QString chosen = part;
        // "." and ".." are kept as written. Once a part finds no match, matching stays false, so
        // no folder below an unmatched name is read and the rest are kept as written.
        if (matching && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QList<QStringList>& entries = EntriesOf(current);
            // The exact case is tried first, so a name on disk written exactly so wins over
            // another that differs only in case.
            qsizetype found = DiskPath::FindReading(entries, part, Qt::CaseSensitive);
            if (found < 0)
                found = DiskPath::FindReading(entries, part, Qt::CaseInsensitive);
            matching = found >= 0;
            if (matching)
                chosen = entries[found].first();
        }
        // current is the path on disk used to read the next folder's entries, while result is what
        // is returned. For a relative path with nothing kept, current starts at "." and result
        // starts empty, so result stays relative.
        current = QDir(current).filePath(chosen);
        if (!result.isEmpty() && !result.endsWith(QLatin1Char('/')))
            result += QLatin1Char('/');
        result += chosen;
    }
    if (native.endsWith(QLatin1Char('/')) && !result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

QString Join(const QString& folder, const QString& stored)
{
    return Resolve(folder + QLatin1Char('/') + ToNative(stored));
}

bool IsInside(const QString& path, const QString& folder)
{
    const QString base = DiskPath::Canonical(folder);
    if (base.isEmpty())
        return false;
    const QString resolved = DiskPath::Absolute(Resolve(path));
    QString canonical = DiskPath::Canonical(resolved);
    if (canonical.isEmpty()) { // not created yet: judge by its folder
        const QFileInfo info(resolved);
        canonical = DiskPath::Canonical(info.absolutePath()) + QLatin1Char('/') + info.fileName();
    }
    // The added separator keeps "/data/ab" from counting "/data/abc" as inside it, and keeps the
    // folder itself from counting.
    return canonical.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

QString CleanPathPart(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const bool bad = c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f;
        out += bad ? QLatin1Char('_') : c;
    }
    // This runs after the separators are replaced, left to right without overlap: "a..b" becomes
    // "a__b", and "..." becomes "__.".
    out.replace(QLatin1String(".."), QLatin1String("__"));
    if (out.isEmpty() || out == QLatin1String("."))
        out = QStringLiteral("_");
    return out;
}

} // namespace StoredPath
