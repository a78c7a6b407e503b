/*
 * Holds the option values in a fixed array of slots, one per row of kOptions, behind one mutex,
 * and mirrors them to the option file through IniFile. LoadOptions fills every slot from the file
 * and writes the defaults of missing keys in one batch. SetOptions writes first, then stores the
 * values and marks the slots whose write failed, so a later load leaves those slots alone.
 * Database and exception paths are stored joined to the program folder; other values are stored as
 * read. Failures reach the user through the returned problem lines or through a single message
 * box.
 */
#include "common/mframeoption.h"
#include "common/apputils.h"
#include "common/inifile.h"
#include "common/messagebox.h"
#include "common/storedpath.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>

CMFrameOption g_MFrameOption;

namespace {

// Indexed by OptionSlot and sized OPTION_COUNT, so the rows must follow that enum's order: a new
// slot needs its row at the same position.
const std::array<OptionSpec, OPTION_COUNT> kOptions = {{
    {"Long Time Test", "UNCHECK"},
    {"Global DB Path", "Database\\MVDB.mdb"},
    {"Master DB Path", "Database\\MVDB2.mdb"},
    {"Slave DB Path", "Database\\MVDB3.mdb"},
    {"Debug Level", "3"},
    {"UserFunction", ""},
    {"UserFunctionCount", "0"},
    {"ANR Exception", "Exeception\\ANR_NOT_RESPONSE.KX"},
    {"Reboot Exception", "Exeception\\SYSTEM_CRASHED.KX"},
    {"Exception Process", "1"},
    {"PlanRootPath", "TestSuite"},
    {"PlanFilePath", "Plan.Plan"},
    {"LogcatFilter", ""},
    {"Model Name", "MODEL NAME"},
    {"Select Save DB", "1"},
    {"RGB Error Range", "30"},
    {"Pixel Error Range", "30"},
    {"Is Activity Check Time Set", "700"},
    {"Is Activity Max Wait Time Set", "5000"},
    {"Is Object Check Time Set", "700"},
    {"Is Object Max Wait Time Set", "5000"},
}};

bool Is(const QString& key, const char* name)
{
    return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool IsDatabaseKey(const QString& key)
{
    return Is(key, "Global DB Path") || Is(key, "Master DB Path") || Is(key, "Slave DB Path");
}

bool IsExceptionKey(const QString& key)
{
    return Is(key, "ANR Exception") || Is(key, "Reboot Exception");
}

// Only Model Name lives in the MODEL section; every other key, an unknown one included, goes to
// the main section.
QString SectionOf(const QString& key)
{
    return QLatin1String(Is(key, "Model Name") ? CMFrameOption::kModelSection : CMFrameOption::kMainSection);
}

QString InProgramFolder(const QString& stored)
{
    return StoredPath::Join(CAppUtils::GetModuleFolder(), stored);
}

} // namespace

const OptionSpec& OptionSpecOf(int slot)
{
    return kOptions.at(size_t(slot));
}

// Skips leading white space, takes an optional sign and the digits after it, and parses just that
// span. "  -42abc" gives -42; "abc" or a lone "-" fails to parse and gives 0. A value that fits
// long long but not int is clamped, so "9999999999" gives INT_MAX.
int AtoiRule(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    qsizetype start = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        ++i;
    while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
        ++i;
    bool ok = false;
    const long long v = text.mid(start, i - start).toLongLong(&ok);
    if (!ok)
        return 0;
    return int(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

QString CMFrameOption::OptionFilePath()
{
    return CAppUtils::GetModuleFolder() + QLatin1Char('/') + QLatin1String(kFileName);
}

QString CMFrameOption::ReadIni(const QString& key) const
{
    return IniFile::Read(OptionFilePath(), SectionOf(key), key);
}

bool CMFrameOption::WriteIni(const QString& key, const QString& value) const
{
    return IniFile::Write(OptionFilePath(), SectionOf(key), key, value);
}

QStringList CMFrameOption::LoadOptions()
{
    const QString path = QDir::toNativeSeparators(OptionFilePath());
    // Asked before the slots are filled. An unreadable file reads as empty, so every slot falls
    // back to its default, and the batch write below then fails without touching the file.
    const bool readable = IniFile::Readable(OptionFilePath());
    // The defaults to write back go to the file in one save: a fresh
    // program folder gets its option file written once, not once a key.
    QList<IniFile::Entry> defaults;
    for (int slot = 0; slot < OPTION_COUNT; ++slot) {
        const QString key = QLatin1String(kOptions[size_t(slot)].key);
        if (const std::optional<QString> unset = Fill(key, slot, QLatin1String(kOptions[size_t(slot)].defaultValue)))
            defaults.append({SectionOf(key), key, *unset});
    }
    // When no key is missing nothing is written, and that counts as written.
    const bool written = defaults.isEmpty() || IniFile::Write(OptionFilePath(), defaults);
    QStringList problems;
    // An unreadable file is reported instead of the failed write it causes. Either report sets
    // m_fileFailureTold, so SetOptions keeps quiet about the next failure.
    if (!readable)
        problems << QStringLiteral("The option file %1 cannot be read: the default settings are used and the file is "
                                   "left as it is; settings changed now last until the program ends.")
                        .arg(path);
    else if (!written)
        problems << QStringLiteral("The option file %1 cannot be written: settings changed now last until the "
                                   "program ends.")
                        .arg(path);
    if (!problems.isEmpty()) {
        QMutexLocker lock(&m_lock);
        m_fileFailureTold = true;
    }
    return problems;
}

bool CMFrameOption::LoadOption(const QString& key, int slot, const QString& defaultValue)
{
    const std::optional<QString> unset = Fill(key, slot, defaultValue);
    return !unset || WriteIni(key, *unset);
}

std::optional<QString> CMFrameOption::Fill(const QString& key, int slot, const QString& defaultValue)
{
    if (slot < 0 || slot >= OPTION_COUNT)
        return std::nullopt;
    {
        QMutexLocker lock(&m_lock);
        // A slot whose last SetOptions write failed keeps its in-memory value, which reading the
        // file would lose.
        if (m_unwritten[size_t(slot)])
            return std::nullopt; // the file does not hold what this run set
    }
    std::optional<QString> unset;
    const QString value = ReadIni(key).left(kMaxValueLength);
    QString stored;

    if (IsDatabaseKey(key)) {
        // An empty value uses the default both in the slot and in the file; either one is joined
        // to the program folder by StoredPath::Join.
        stored = InProgramFolder(value.isEmpty() ? defaultValue : value);
        if (value.isEmpty())
            unset = defaultValue;
    } else if (IsExceptionKey(key)) {
        // An exception script in the current plan root wins over the setting.
        const QString builtIn = QLatin1String(kOptions[Is(key, "ANR Exception") ? OPT_ANR_EXCEPTION : OPT_REBOOT_EXCEPTION].defaultValue);
        const QString planRoot = ReadIni(QStringLiteral("PlanRootPath"));
        const QString candidate = InProgramFolder(planRoot + QLatin1Char('\\') + builtIn);
        // When PlanRootPath\<built-in name> exists under the program folder, that path is stored
        // and nothing is written back, even when the key is empty in the file.
        if (QFileInfo::exists(candidate)) {
            stored = candidate;
        } else {
            stored = InProgramFolder(value.isEmpty() ? defaultValue : value);
            if (value.isEmpty())
                unset = defaultValue;
        }
    } else {
        stored = value.isEmpty() ? defaultValue : value;
        if (value.isEmpty())
            unset = defaultValue;
    }

    QMutexLocker lock(&m_lock);
    m_values[size_t(slot)] = stored;
    return unset;
}

void CMFrameOption::SetOption(const QString& key, int slot, const QString& value)
{
    SetOptions({{key, slot, value}});
}

void CMFrameOption::SetOptions(const QList<Setting>& settings)
{
    QStringList refused, failed;
    QList<bool> written;
    for (const Setting& s : settings) {
        // IniFile would refuse a line break too; catching it here lets the message name it as such
        // rather than as a file failure.
        const bool refuse = s.value.contains(QLatin1Char('\n')) || s.value.contains(QLatin1Char('\r'));
        written << (!refuse && WriteIni(s.key, s.value));
        if (refuse)
            refused << s.key;
        else if (!written.back())
            failed << s.key;
    }
    const bool anyWritten = written.contains(true);
    bool tellFailure = false;
    {
        QMutexLocker lock(&m_lock);
        // settings and written have the same length and order, so written[i] is the result for
        // settings[i]. An out-of-range slot is still written to the file but stores nothing.
        for (qsizetype i = 0; i < settings.size(); ++i) {
            const Setting& s = settings[i];
            if (s.slot < 0 || s.slot >= OPTION_COUNT)
                continue;
            m_values[size_t(s.slot)] =
                (IsDatabaseKey(s.key) || IsExceptionKey(s.key)) ? InProgramFolder(s.value) : s.value;
            m_unwritten[size_t(s.slot)] = !written[i];
        }
        // A failing file is said once, until a write works again.
        tellFailure = !failed.isEmpty() && (anyWritten || !m_fileFailureTold);
        if (!failed.isEmpty())
            m_fileFailureTold = true;
        else if (anyWritten)
            m_fileFailureTold = false;
    }
    if (refused.isEmpty() && !tellFailure)
        return;
    const auto named = [](const QStringList& keys) {
        return (keys.size() == 1 ? QStringLiteral("The option \"") : QStringLiteral("The options \"")) +
               keys.join(QStringLiteral("\", \"")) + QLatin1Char('"');
    };
    const QString path = QDir::toNativeSeparators(OptionFilePath());
    QStringList text;
    if (!refused.isEmpty())
        text << QStringLiteral("%1 cannot hold a line break, so %2 not written to %3; the new value lasts until the "
                               "program ends.")
                    .arg(named(refused), refused.size() == 1 ? QStringLiteral("it is") : QStringLiteral("they are"),
                         path);
    if (tellFailure)
        text << QStringLiteral("%1 could not be written to %2; the new value, and settings changed after it, last "
                               "until the program ends.")
                    .arg(named(failed), path);
    ShowMessageBox(text.join(QStringLiteral("\n\n")));
}

QString CMFrameOption::Get(int slot) const
{
    if (slot < 0 || slot >= OPTION_COUNT)
        return QString();
    QMutexLocker lock(&m_lock);
    return m_values[size_t(slot)];
}

int CMFrameOption::GetInt(int slot) const
{
    return AtoiRule(Get(slot));
}

void CMFrameOption::Assign(int slot, const QString& value)
{
    if (slot < 0 || slot >= OPTION_COUNT)
        return;
    QMutexLocker lock(&m_lock);
    m_values[size_t(slot)] = value;
}
