// How the bytes of a file name read as text, and every way they can.
#include "common/diskpath.h"
#include "common/scripttextcodec.h"
#include "common/textcodec.h"

#include <optional>

namespace DiskPath {

namespace {

// Windows-1252 where it differs from Latin-1 (0x80..0x9F); the five bytes it
// leaves unused keep their Latin-1 reading, so every byte reads as its own
// character and the reading gives the bytes back.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString Windows1252Reading(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += QChar(byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t(byte));
    }
    return text;
}

std::optional<QString> Cp949NameReading(const QByteArray& bytes)
{
    const QString korean = DecodeCp949(bytes);
    if (korean.contains(QChar::ReplacementCharacter) || EncodeCp949(korean) != bytes)
        return std::nullopt;
    return korean;
}

// Every character that is not ASCII is a Hangul syllable of KS X 1001 (leads
// 0xB0..0xC8, trails 0xA1..0xFE): the Korean that names are written in.
// Hanja, signs and the extended syllables are what Latin-1 letters standing
// side by side pair up as ("\xF6\xDF" is 秤, "\xC4p" an extended syllable).
bool IsEverydayHangulOnly(const QByteArray& cp949)
{
    for (qsizetype i = 0; i < cp949.size(); ++i) {
        const auto lead = static_cast<unsigned char>(cp949[i]);
        if (lead < 0x80)
            continue;
        if (i + 1 == cp949.size())
            return false;
        const auto trail = static_cast<unsigned char>(cp949[++i]);
        if (lead < 0xB0 || lead > 0xC8 || trail < 0xA1 || trail > 0xFE)
            return false;
    }
    return true;
}

// Every character that is not ASCII is a letter of the western alphabets.
bool IsWesternLettersOnly(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && !((u >= 0xC0 && u <= 0xFF && u != 0xD7 && u != 0xF7) || QStringView(u"ŠŒŽšœžŸ").contains(c)))
            return false;
    }
    return true;
}

} // namespace

QString NameText(QByteArrayView name)
{
    const QByteArray bytes = name.toByteArray();
    if (IsAsciiText(bytes))
        return QString::fromLatin1(bytes);
    if (IsValidUtf8(bytes)) {
        EightBitTextDetector detector;
        detector.Feed(bytes);
        if (detector.IsCp949())
            if (const std::optional<QString> korean = Cp949NameReading(bytes))
                return *korean;
        return QString::fromUtf8(bytes);
    }
    const QString western = Windows1252Reading(bytes);
    if (const std::optional<QString> korean = Cp949NameReading(bytes))
        if (IsEverydayHangulOnly(bytes) || !IsWesternLettersOnly(western))
            return *korean;
    return western;
}

QStringList Readings(QByteArrayView name)
{
    const QByteArray bytes = name.toByteArray();
    if (IsAsciiText(bytes))
        return {QString::fromLatin1(bytes)};
    QStringList readings{NameText(bytes)};
    const auto add = [&readings](const QString& reading) {
        if (!readings.contains(reading))
            readings << reading;
    };
    if (IsValidUtf8(bytes))
        add(QString::fromUtf8(bytes));
    if (const std::optional<QString> korean = Cp949NameReading(bytes))
        add(*korean);
    add(Windows1252Reading(bytes));
    add(QString::fromLatin1(bytes));
    add(QString::fromUtf8(bytes));
    return readings;
}

qsizetype FindReading(const QList<QStringList>& names, const QString& text, Qt::CaseSensitivity cs)
{
    qsizetype found = -1;
    qsizetype foundAt = 0;
    for (qsizetype n = 0; n < names.size(); ++n) {
        const QStringList& readings = names[n];
        for (qsizetype r = 0; r < readings.size() && (found < 0 || r < foundAt); ++r) {
            if (readings[r].compare(text, cs) == 0) {
                found = n;
                foundAt = r;
                break;
            }
        }
        if (found >= 0 && foundAt == 0)
            break;
    }
    return found;
}

} // namespace DiskPath
