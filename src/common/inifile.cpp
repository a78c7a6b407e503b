#include "common/inifile.h"
#include "common/savefile.h"
#include "common/textcodec.h"

#include <QFile>
#include <QMutex>
#include <QStringList>
#include <optional>
#include <vector>

namespace {

QMutex g_fileLock; // serialises read-modify-write of any profile file

struct Line {
    QString text;
    QString eol;
};

struct Document {
    std::vector<Line> lines;
    QString newline = QStringLiteral("\r\n");
    StoredEncoding encoding = StoredEncoding::Utf8; // written back as it came
};

// The file's lines; an empty document when it does not exist, nullopt when
// it exists but cannot be read or decoded (it must then never be written over).
std::optional<Document> Load(const QString& path)
{
    Document doc;
    QFile file(path);
    if (!file.exists())
        return doc;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<StoredText> stored = DecodeStoredFile(file.readAll());
    if (!stored || file.error() != QFileDevice::NoError)
        return std::nullopt;
    doc.encoding = stored->encoding;
    const QString& text = stored->text;
    if (!text.contains(QLatin1String("\r\n")) && text.contains(QLatin1Char('\n')))
        doc.newline = QStringLiteral("\n");
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype nl = text.indexOf(QLatin1Char('\n'), start);
        if (nl < 0) {
            doc.lines.push_back({text.mid(start), QString()});
            break;
        }
        qsizetype end = nl;
        QString eol = QStringLiteral("\n");
        if (end > start && text.at(end - 1) == QLatin1Char('\r')) {
            --end;
            eol = QStringLiteral("\r\n");
        }
        doc.lines.push_back({text.mid(start, end - start), eol});
        start = nl + 1;
    }
    return doc;
}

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

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Location {
    qsizetype sectionLine = -1; // index of the [section] line
    qsizetype keyLine = -1;     // index of the key line
    qsizetype lastContent = -1; // last non-blank line inside the section
};

Location Find(const Document& doc, const QString& section, const QString& key)
{
    Location loc;
    bool inSection = false;
    for (qsizetype i = 0; i < qsizetype(doc.lines.size()); ++i) {
        const QString& text = doc.lines[size_t(i)].text;
        if (const auto name = SectionName(text)) {
            if (inSection)
                break; // the first matching section is the one the profile functions use
            inSection = SameName(*name, section);
            if (inSection) {
                loc.sectionLine = i;
                loc.lastContent = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!text.trimmed().isEmpty())
            loc.lastContent = i;
        if (loc.keyLine < 0 && SameName(KeyOf(text), key) && !KeyOf(text).isEmpty())
            loc.keyLine = i;
    }
    return loc;
}

bool Save(const QString& path, const Document& doc)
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
    return SaveFileAtomically(path, *bytes);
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

} // namespace

namespace IniFile {

QString Read(const QString& path, const QString& section, const QString& key, const QString& fallback)
{
    QMutexLocker lock(&g_fileLock);
    const std::optional<Document> doc = Load(path);
    if (!doc)
        return fallback;
    const Location loc = Find(*doc, section, key);
    return loc.keyLine < 0 ? fallback : ValueOf(doc->lines[size_t(loc.keyLine)].text);
}

bool Readable(const QString& path)
{
    QMutexLocker lock(&g_fileLock);
    return Load(path).has_value();
}

bool Contains(const QString& path, const QString& section, const QString& key)
{
    QMutexLocker lock(&g_fileLock);
    const std::optional<Document> doc = Load(path);
    return doc && Find(*doc, section, key).keyLine >= 0;
}

bool Write(const QString& path, const QString& section, const QString& key, const QString& value)
{
    if (!Writable(section, key, value))
        return false;
    QMutexLocker lock(&g_fileLock);
    std::optional<Document> loaded = Load(path);
    if (!loaded)
        return false;
    Document& doc = *loaded;
    const Location loc = Find(doc, section, key);
    if (loc.keyLine >= 0) {
        QString& text = doc.lines[size_t(loc.keyLine)].text;
        const qsizetype eq = text.indexOf(QLatin1Char('='));
        const QString line = text.left(eq).trimmed() + QLatin1Char('=') + value;
        if (line == text)
            return true; // the file already says so: left as it is
        text = line;
    } else {
        if (!doc.lines.empty() && doc.lines.back().eol.isEmpty())
            doc.lines.back().eol = doc.newline;
        const Line keyLine{key + QLatin1Char('=') + value, doc.newline};
        if (loc.sectionLine >= 0) {
            const auto at = doc.lines.begin() + loc.lastContent + 1;
            if (loc.lastContent + 1 == qsizetype(doc.lines.size()) && doc.lines.back().eol.isEmpty())
                doc.lines.back().eol = doc.newline;
            doc.lines.insert(at, keyLine);
        } else {
            doc.lines.push_back({QLatin1Char('[') + section + QLatin1Char(']'), doc.newline});
            doc.lines.push_back(keyLine);
        }
    }
    return Save(path, doc);
}

} // namespace IniFile
