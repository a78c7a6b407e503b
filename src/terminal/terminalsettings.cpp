/*
 * Maps TerminalSettings to and from the flat keys of an INI profile. Two tables pair each numeric
 * or boolean key with a member pointer, so loading and the save-side key list walk the same rows.
 * Colours are walked by index through ColourKeys and ColourByIndex. LoadTerminalSettings starts
 * from the struct defaults and replaces a field only with a value that parses and lies in range.
 * Saving builds the full key/value list for both the edited and the as-read settings and hands
 * each pair to the profile file.
 */
#include "terminal/terminalsettings.h"
#include "common/profilefile.h"
#include <QList>
#include <QSettings>
#include <QVariant>
#include <algorithm>
#include <climits>
#include <optional>

namespace {

// One row per numeric setting: key and where it lives; one walker loads and
// saves them all.
struct IntKey
{
    const char* key;
    int TerminalSettings::*field;
    // Inclusive bounds; a stored value outside them keeps the field's default.
    int minimum, maximum;
};
struct BoolKey
{
    const char* key;
    bool TerminalSettings::*field;
};

// A profile holding Databits 9 lies outside 5..8, so it loads as the default 8.
const IntKey connectionInts[] = {
    {"Connection/Baudrate", &TerminalSettings::baudRate, 1, 100000000},
    {"Connection/Databits", &TerminalSettings::dataBits, 5, 8},
    {"Connection/Parity", &TerminalSettings::parity, 0, 4},
    {"Connection/Stopbits", &TerminalSettings::stopBits, 0, 2},
    {"Connection/Flowcontrol", &TerminalSettings::flowControl, 0, 2},
};
const BoolKey miscBools[] = {
    {"Misc/Copy line number", &TerminalSettings::copyLineNumber},
    {"Misc/Show Linenumber", &TerminalSettings::showLineNumber},
    {"Misc/Show Time", &TerminalSettings::showTime},
    {"Misc/Invert Selection", &TerminalSettings::invertSelection},
    {"Misc/Highlight Numbers", &TerminalSettings::highlightNumbers},
    {"Misc/Filter Matchcase", &TerminalSettings::filterMatchCase},
    {"Misc/Filter Match Whole Word", &TerminalSettings::filterWholeWord},
    {"Misc/Autohide Find", &TerminalSettings::autohideFind},
    {"Misc/Find Match Case", &TerminalSettings::findMatchCase},
    {"Misc/Wrap Around", &TerminalSettings::wrapAround},
    {"Misc/Whole Word Only", &TerminalSettings::wholeWordOnly},
};

// Trims blanks and parses a whole number; a missing or non-numeric value gives no number, so
// callers keep their default. Parsing to 64 bits lets values beyond int, such as an unsigned
// filter flag, be range-checked before narrowing.
std::optional<qint64> Number(const QSettings& profile, const char* key)
{
    const QVariant value = profile.value(QLatin1String(key));
    bool ok = false;
    const qint64 n = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

int IntOr(const QSettings& profile, const char* key, int fallback, int minimum, int maximum)
{
    const auto n = Number(profile, key);
    return n && *n >= minimum && *n <= maximum ? static_cast<int>(*n) : fallback;
}

// Each of the four keys is the prefix plus one name, bounded to -100000..100000. Width and height
// are then raised to at least 1, so a stored 0 or -5 becomes 1 instead of falling back to the
// default.
QRect RectOr(const QSettings& profile, const char* prefix, const char* const keys[4], QRect fallback)
{
    auto get = [&](int i, int def) {
        return IntOr(profile, (QByteArray(prefix) + keys[i]).constData(), def, -100000, 100000);
    };
    return QRect(get(0, fallback.x()), get(1, fallback.y()), std::max(1, get(2, fallback.width())),
                 std::max(1, get(3, fallback.height())));
}

// Both rects share the "Window/" prefix, so their names must differ.
const char* const windowKeys[4] = {"x", "y", "width", "height"};
const char* const filterDialogKeys[4] = {"fdlg_x", "fdlg_y", "fdlg_w", "fdlg_h"};

} // namespace

const std::array<const char*, 14>& ColourKeys()
{
    static const std::array<const char*, 14> keys{"Text",  "Background", "Line number", "Selection", "Cursor",
                                                  "Black", "Red",        "Green",       "Yellow",    "Blue",
                                                  "Magenta", "Cyan",     "White",       "Highlight"};
    return keys;
}

// Indices 0..4 are the fixed members, 5..12 the eight ansi entries (index 6, "Red", is ansi[1]),
// and 13 and above is highlight; callers pass 0..13 in ColourKeys order.
QRgb& ColourByIndex(PageColours& c, int index)
{
    QRgb* fixed[] = {&c.text, &c.background, &c.lineNumber, &c.selection, &c.cursor};
    if (index < 5)
        return *fixed[index];
    if (index < 13)
        return c.ansi[index - 5];
    return c.highlight;
}

// The low byte is red, bits 8..15 green and 16..23 blue, so 0x0000FF becomes pure red; higher bits
// are dropped.
QRgb RgbFromColorRef(uint32_t v)
{
    return qRgb(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Inverse of RgbFromColorRef; alpha is not kept.
uint32_t ColorRefFromRgb(QRgb rgb)
{
    return static_cast<uint32_t>(qRed(rgb)) | static_cast<uint32_t>(qGreen(rgb)) << 8
           | static_cast<uint32_t>(qBlue(rgb)) << 16;
}

TerminalSettings LoadTerminalSettings(const QSettings& profile)
{
    TerminalSettings s;
    s.port = profile.value(QStringLiteral("Connection/Port"), s.port).toString();
    for (const IntKey& k : connectionInts)
        s.*k.field = IntOr(profile, k.key, s.*k.field, k.minimum, k.maximum);

    // A non-numeric value, or one outside 0..0xFFFFFF, leaves that slot at its PageColours
    // default.
    for (int i = 0; i < 14; ++i) {
        QRgb& colour = ColourByIndex(s.colours, i);
        const auto n = Number(profile, (QByteArray("Color/") + ColourKeys()[i]).constData());
        if (n && *n >= 0 && *n <= 0xFFFFFF)
            colour = RgbFromColorRef(static_cast<uint32_t>(*n));
    }

    for (const BoolKey& k : miscBools)
        s.*k.field = IntOr(profile, k.key, s.*k.field ? 1 : 0, INT_MIN, INT_MAX) != 0;
    // Unlike the table rows, an out-of-range tab size is clamped, not dropped: 0 gives 1 and 20
    // gives 16.
    if (const auto tab = Number(profile, "Misc/Tabsize"))
        s.tabSize = static_cast<int>(std::clamp<qint64>(*tab, 1, 16));
    for (int i = 0; i < 3; ++i)
        s.ignore[i] = profile.value(QStringLiteral("Misc/Ignore_%1").arg(i + 1)).toString();
    // The range spans both the signed and the unsigned 32-bit forms, so a stored -1 and 4294967295
    // both load as 0xFFFFFFFF.
    if (const auto flag = Number(profile, "Misc/Filter Flag"); flag && *flag >= INT32_MIN && *flag <= UINT32_MAX)
        s.filterFlag = static_cast<uint32_t>(*flag);

    s.window = RectOr(profile, "Window/", windowKeys, s.window);
    // Must follow the window read: the default is half the loaded height, 240 for the default 480.
    s.pageHeight = IntOr(profile, "Window/page_h", s.window.height() / 2, 0, 100000);
    s.showToolbar = IntOr(profile, "Window/show_tb", 1, INT_MIN, INT_MAX) != 0;
    s.filterDialog = RectOr(profile, "Window/", filterDialogKeys, s.filterDialog);
    s.filterDialogShowing = IntOr(profile, "Window/fdlg_showing", 1, INT_MIN, INT_MAX) != 0;
    return s;
}

namespace {

// Every key with its value in `s`, in the order they are written.
QList<std::pair<QString, QVariant>> KeyValues(const TerminalSettings& s)
{
    QList<std::pair<QString, QVariant>> values;
    const auto add = [&values](const QString& key, const QVariant& value) { values.append({key, value}); };
    add(QStringLiteral("Connection/Port"), s.port);
    for (const IntKey& k : connectionInts)
        add(QLatin1String(k.key), s.*k.field);
    for (int i = 0; i < 14; ++i) {
        // ColourByIndex needs a mutable PageColours, so each pass reads from a copy and leaves s
        // untouched.
        PageColours colours = s.colours;
        add(QLatin1String("Color/") + QLatin1String(ColourKeys()[i]),
            static_cast<qint64>(ColorRefFromRgb(ColourByIndex(colours, i))));
    }
    const int window[4] = {s.window.x(), s.window.y(), s.window.width(), s.window.height()};
    const int filterDialog[4] = {s.filterDialog.x(), s.filterDialog.y(), s.filterDialog.width(),
                                 s.filterDialog.height()};
    // The window and filter dialog keys interleave here; what matters is that both lists built for
    // a save come out in the same order.
    for (int i = 0; i < 4; ++i) {
        add(QLatin1String("Window/") + QLatin1String(windowKeys[i]), window[i]);
        add(QLatin1String("Window/") + QLatin1String(filterDialogKeys[i]), filterDialog[i]);
    }
    add(QStringLiteral("Window/page_h"), s.pageHeight);
    add(QStringLiteral("Window/show_tb"), s.showToolbar ? 1 : 0);
    add(QStringLiteral("Window/fdlg_showing"), s.filterDialogShowing ? 1 : 0);
    for (const BoolKey& k : miscBools)
        add(QLatin1String(k.key), s.*k.field ? 1 : 0);
    add(QStringLiteral("Misc/Tabsize"), s.tabSize);
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("Misc/Ignore_%1").arg(i + 1), s.ignore[i]);
    // Stored signed, as the profile always held it (all ticked reads -1).
    add(QStringLiteral("Misc/Filter Flag"), static_cast<int32_t>(s.filterFlag));
    return values;
}

} // namespace

// Both lists come from KeyValues, so entry i names the same key in each. The profile receives the
// new value together with the value read earlier for that key.
void SaveChangedTerminalSettings(CProfileFile& profile, const TerminalSettings& s, const TerminalSettings& asRead)
{
    const QList<std::pair<QString, QVariant>> now = KeyValues(s);
    const QList<std::pair<QString, QVariant>> before = KeyValues(asRead);
    for (qsizetype i = 0; i < now.size(); ++i)
        profile.SetValue(now[i].first, now[i].second, before[i].second);
}
