#include "common/scriptreadings.h"
#include "common/apputils.h"
#include "common/diskpath.h"
#include "common/messagebox.h"
#include "common/savefile.h"

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QMutex>

BytesStamp BytesStamp::Of(const QByteArray& bytes)
{
    return {bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256)};
}

namespace ScriptReadings {

namespace {

constexpr qsizetype kMaxChoices = 1000;
// The store is read whole at every look-up, so it is kept small: the
// oldest choices give way beyond this size, and no more than this is read
// of a file that grew past it (by other hands: it is then no store of
// ours beyond that point).
constexpr qsizetype kMaxStoreBytes = 1 << 20;

// The file is read anew for each look-up, so a choice made by another
// instance of the program holds here too; the lock keeps this process's
// look-ups and changes apart.
QMutex g_lock;
// A choice that could not be kept has been said, and no choice was kept
// since.
bool g_failureTold = false;

struct Choice {
    QString path; // canonical
    BytesStamp stamp;
    StoredEncoding reading = StoredEncoding::Utf8;
};

QString StoreFile()
{
    return CAppUtils::GetModuleFolder() + QStringLiteral("/ScriptReadings.cfg");
}

// A line that does not read as a choice is left out.
std::optional<Choice> ParseLine(const QByteArray& line)
{
    const QList<QByteArray> fields = line.split('\t');
    if (fields.size() != 4)
        return std::nullopt;
    Choice choice;
    const std::optional<StoredEncoding> reading = StoredEncodingNamed(QString::fromLatin1(fields[0]));
    bool sized = false;
    choice.stamp.size = fields[1].toLongLong(&sized);
    choice.stamp.sha256 = QByteArray::fromHex(fields[2]);
    choice.path = QString::fromUtf8(QByteArray::fromPercentEncoding(fields[3]));
    if (!reading || !sized || choice.stamp.sha256.size() != 32 || choice.path.isEmpty())
        return std::nullopt;
    choice.reading = *reading;
    return choice;
}

QByteArray LineOf(const Choice& choice)
{
    return StoredEncodingName(choice.reading).toLatin1() + '\t' + QByteArray::number(choice.stamp.size) + '\t'
        + choice.stamp.sha256.toHex() + '\t' + choice.path.toUtf8().toPercentEncoding("/") + '\n';
}

QList<Choice> ReadChoices()
{
    QList<Choice> choices;
    QFile file(StoreFile());
    if (!file.open(QIODevice::ReadOnly))
        return choices;
    QByteArray bytes = file.read(kMaxStoreBytes + 1);
    if (bytes.size() > kMaxStoreBytes)
        bytes.truncate(bytes.lastIndexOf('\n', kMaxStoreBytes - 1) + 1); // no line cut short
    for (const QByteArray& line : bytes.split('\n'))
        if (const std::optional<Choice> choice = ParseLine(line.trimmed()))
            choices << *choice;
    return choices;
}

} // namespace

std::optional<StoredEncoding> ChosenFor(const QString& path, const QByteArray& bytes)
{
    const QString canonical = DiskPath::Canonical(path);
    if (canonical.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&g_lock);
    for (const Choice& choice : ReadChoices()) {
        // The hash is taken only for a file with a choice of its size.
        if (choice.path == canonical && choice.stamp.size == bytes.size())
            return BytesStamp::Of(bytes) == choice.stamp ? std::optional(choice.reading) : std::nullopt;
    }
    return std::nullopt;
}

QString WhyNotChoosable(const QString& path, const QByteArray& bytes, StoredEncoding reading)
{
    if (ChosenFor(path, bytes) == reading)
        return QString();
    return WhyNotReadableAs(bytes, reading);
}

bool Choose(const QString& path, const BytesStamp& stamp, StoredEncoding reading, QString* error)
{
    const QString canonical = DiskPath::Canonical(path);
    if (canonical.isEmpty() || !stamp.IsValid()) {
        if (error)
            *error = QStringLiteral("the file is gone");
        return false;
    }
    QMutexLocker lock(&g_lock);
    QList<Choice> choices = ReadChoices();
    choices.removeIf([&canonical](const Choice& choice) { return choice.path == canonical; });
    choices << Choice{canonical, stamp, reading};
    if (choices.size() > kMaxChoices)
        choices.remove(0, choices.size() - kMaxChoices);
    QList<QByteArray> lines;
    qsizetype size = 0;
    for (const Choice& choice : choices)
        size += lines.emplace_back(LineOf(choice)).size();
    qsizetype dropped = 0;
    while (size > kMaxStoreBytes && dropped + 1 < lines.size())
        size -= lines[dropped++].size();
    QByteArray bytes;
    bytes.reserve(size);
    for (qsizetype i = dropped; i < lines.size(); ++i)
        bytes += lines[i];
    QString why;
    if (!SaveFileAtomically(StoreFile(), bytes, &why)) {
        if (error)
            *error = QStringLiteral("%1 cannot be written: %2").arg(StoreFile(), why);
        return false;
    }
    return true;
}

bool Keep(const QString& path, const BytesStamp& stamp, StoredEncoding reading, bool tell)
{
    QString error;
    const bool kept = Choose(path, stamp, reading, &error);
    bool say = false;
    {
        QMutexLocker lock(&g_lock);
        say = !kept && tell && !g_failureTold;
        if (kept)
            g_failureTold = false;
        else if (say)
            g_failureTold = true;
    }
    if (say)
        ShowMessageBox(QStringLiteral("The reading %1 of %2 cannot be kept for the next time the file is read (the "
                                      "next start, a run from the command line): %3.")
                           .arg(StoredEncodingName(reading), path, error));
    return kept;
}

} // namespace ScriptReadings
