#include "common/inifile.h"
#include "common/savefile.h"
#include "common/textcodec.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <time.h>
#include <vector>

namespace {

QMutex g_fileLock; // serialises read-modify-write of any profile file

struct Line {
    QString text;
    QString eol;
};

std::optional<QString> SectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return std::nullopt;
    return t.mid(1, close - 1).trimmed();
}

bool IsComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char(';'));
}

// Key of a "key=value" line, empty when the line is none.
QString KeyOf(const QString& line)
{
    if (IsComment(line) || SectionName(line))
        return QString();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

QString ValueOf(const QString& line)
{
    QString v = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2) {
        const QChar q = v.front();
        if ((q == QLatin1Char('"') || q == QLatin1Char('\'')) && v.back() == q)
            v = v.mid(1, v.size() - 2);
    }
    return v;
}

// Names match ignoring case and the blanks around them, as the profile
// functions match them: a name is found however it was padded when given.
QString NameKey(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

struct Location {
    qsizetype sectionLine = -1; // index of the [section] line
    qsizetype keyLine = -1;     // index of the key line
    qsizetype lastContent = -1; // last non-blank line inside the section
};

// A section as the profile functions see it: the first one of its name,
// with the first line of each key in it.
struct SectionIndex {
    qsizetype sectionLine = -1;
    qsizetype lastContent = -1;
    QHash<QString, qsizetype> keys;
};

struct Document {
    std::vector<Line> lines;
    QString newline = QStringLiteral("\r\n");
    StoredEncoding encoding = StoredEncoding::Utf8; // written back as it came
    QHash<QString, SectionIndex> sections;
    // The file the lines were read from or written to, the only one they
    // are written over; none known when it changed as it was read.
    std::optional<FileIdentity> file = FileIdentity::NoFile();

    // One pass over the lines, so a look-up costs no pass of its own.
    void Index()
    {
        sections.clear();
        SectionIndex* current = nullptr;
        for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
            const QString& text = lines[size_t(i)].text;
            if (const auto name = SectionName(text)) {
                const QString key = NameKey(*name);
                current = sections.contains(key) ? nullptr : &sections[key];
                if (current)
                    current->sectionLine = current->lastContent = i;
                continue;
            }
            if (!current)
                continue;
            if (!text.trimmed().isEmpty())
                current->lastContent = i;
            const QString key = KeyOf(text);
            if (!key.isEmpty() && !current->keys.contains(NameKey(key)))
                current->keys.insert(NameKey(key), i); // the first line of a key is the one read
        }
    }

    Location Find(const QString& section, const QString& key) const
    {
        Location loc;
        const auto s = sections.constFind(NameKey(section));
        if (s == sections.cend())
            return loc;
        loc.sectionLine = s->sectionLine;
        loc.lastContent = s->lastContent;
        loc.keyLine = s->keys.value(NameKey(key), -1);
        return loc;
    }
};

// What the file was when it was last read or written here: while it stays
// so, what was read then is what it holds.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
               && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
               && changed.tv_nsec == o.changed.tv_nsec;
    }
};

FileStamp StampOf(const struct stat& st)
{
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

std::optional<FileStamp> StampOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return StampOf(st);
}

// A file changed within this long of its reading may have changed again
// within the same tick of a coarse file-system clock: it is read again.
constexpr qint64 kClockSlackNs = 2'000'000'000;

qint64 Nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

struct Cached {
    FileStamp stamp;
    qint64 readAtNs = 0;
    std::shared_ptr<const Document> doc;
};

std::map<QString, Cached> g_cache; // by path, under g_fileLock

void Remember(const QString& path, const FileStamp& stamp, std::shared_ptr<const Document> doc)
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    g_cache[path] = Cached{stamp, Nanoseconds(now), std::move(doc)};
}

std::shared_ptr<const Document> Parse(const StoredText& stored, std::optional<FileIdentity> file)
{
    auto doc = std::make_shared<Document>();
    doc->encoding = stored.encoding;
    doc->file = file;
    const QString& text = stored.text;
    if (!text.contains(QLatin1String("\r\n")) && text.contains(QLatin1Char('\n')))
        doc->newline = QStringLiteral("\n");
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        if (nl < 0) {
            doc->lines.push_back({text.mid(start), QString()});
            break;
        }
        qsizetype end = nl;
        QString eol = QStringLiteral("\n");
        if (end > start && text.at(end - 1) == QLatin1Char('\r')) {
            --end;
            eol = QStringLiteral("\r\n");
        }
        doc->lines.push_back({text.mid(start, end - start), eol});
        start = nl + 1;
    }
    doc->Index();
    return doc;
}

// The file's lines; an empty document when it does not exist, null when it
// exists but cannot be read or decoded (it must then never be written over).
// A file is read again only when it changed since it was last read here.
std::shared_ptr<const Document> Load(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        g_cache.erase(path);
        return std::make_shared<const Document>();
    }
    const std::optional<FileStamp> stamp = StampOf(path);
    const auto cached = g_cache.find(path);
    if (stamp && cached != g_cache.end() && cached->second.stamp == *stamp
        && Nanoseconds(stamp->modified) + kClockSlackNs < cached->second.readAtNs)
        return cached->second.doc;
    g_cache.erase(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const std::optional<StoredText> stored = DecodeStoredFile(file.readAll());
    if (!stored || file.error() != QFileDevice::NoError)
        return nullptr;
    // Stamped as it was before the reading: a change during it reads again.
    const bool steady = stamp && StampOf(path) == stamp;
    struct stat read {};
    const bool same = steady && ::fstat(file.handle(), &read) == 0 && StampOf(read) == *stamp;
    std::shared_ptr<const Document> doc =
        Parse(*stored, same ? std::optional(FileIdentity::Of(read)) : std::nullopt);
    if (same)
        Remember(path, *stamp, doc);
    return doc;
}

bool Save(const QString& path, Document& doc)
{
    QString out;
    for (const Line& l : doc.lines)
        out += l.text + l.eol;
    const std::optional<QByteArray> bytes = EncodeStoredText(out, doc.encoding);
    if (!bytes)
        return false;
    // A file whose bytes would be read back as other text (its encoding no
    // longer recognised, say, after a new line next to stray NUL bytes) is
    // left as it was rather than written into something unreadable.
    const std::optional<StoredText> again = DecodeStoredFile(*bytes);
    if (!again || again->text != out)
        return false;
    // Only over the file the lines were read from: another put in its place
    // meanwhile (a link to a file of the user's) is not written.
    CAtomicFileWriter file(path, doc.file);
    if (!file.Open() || !file.Write(*bytes) || !file.Commit()) {
        g_cache.erase(path);
        return false;
    }
    doc.Index();
    doc.file = FileIdentity::Of(file.Written());
    Remember(path, StampOf(file.Written()), std::make_shared<const Document>(std::move(doc)));
    return true;
}

bool HasAny(const QString& text, const char* characters)
{
    for (; *characters; ++characters)
        if (text.contains(QLatin1Char(*characters)))
            return true;
    return false;
}

// A name or value that would end its line or read back as another line
// (a section header, a comment, another key) is refused.
bool Writable(const QString& section, const QString& key, const QString& value)
{
    const QString k = key.trimmed();
    return !HasAny(section, "\r\n]") && !HasAny(key, "\r\n=]") && !k.isEmpty() &&
           !k.startsWith(QLatin1Char('[')) && !k.startsWith(QLatin1Char(';')) && !HasAny(value, "\r\n");
}

// Sets key=value in the document (its line rewritten, or added at the end
// of its section, or with a new section at the end of the file); false when
// the line already reads so.
bool Apply(Document& doc, const QString& section, const QString& key, const QString& value)
{
    const Location loc = doc.Find(section, key);
    if (loc.keyLine >= 0) {
        QString& text = doc.lines[size_t(loc.keyLine)].text;
        const QString line = text.left(text.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
        if (line == text)
            return false;
        text = line; // the same key: the index stays as it is
        return true;
    }
    if (!doc.lines.empty() && doc.lines.back().eol.isEmpty())
        doc.lines.back().eol = doc.newline;
    const Line keyLine{key.trimmed() + QLatin1Char('=') + value, doc.newline};
    if (loc.sectionLine >= 0)
        doc.lines.insert(doc.lines.begin() + loc.lastContent + 1, keyLine);
    else {
        doc.lines.push_back({QLatin1Char('[') + section.trimmed() + QLatin1Char(']'), doc.newline});
        doc.lines.push_back(keyLine);
    }
    doc.Index();
    return true;
}

} // namespace

namespace IniFile {

QString Read(const QString& path, const QString& section, const QString& key, const QString& fallback)
{
    QMutexLocker lock(&g_fileLock);
    const std::shared_ptr<const Document> doc = Load(path);
    if (!doc)
        return fallback;
    const Location loc = doc->Find(section, key);
    return loc.keyLine < 0 ? fallback : ValueOf(doc->lines[size_t(loc.keyLine)].text);
}

bool Readable(const QString& path)
{
    QMutexLocker lock(&g_fileLock);
    return Load(path) != nullptr;
}

bool Write(const QString& path, const QString& section, const QString& key, const QString& value)
{
    return Write(path, QList<Entry>{{section, key, value}});
}

bool Write(const QString& path, const QList<Entry>& entries)
{
    for (const Entry& e : entries)
        if (!Writable(e.section, e.key, e.value))
            return false;
    QMutexLocker lock(&g_fileLock);
    const std::shared_ptr<const Document> loaded = Load(path);
    if (!loaded)
        return false;
    Document doc = *loaded;
    bool changed = false;
    for (const Entry& e : entries)
        changed = Apply(doc, e.section, e.key, e.value) || changed;
    return !changed || Save(path, doc);
}

} // namespace IniFile
