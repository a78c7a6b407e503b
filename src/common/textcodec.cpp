#include "common/textcodec.h"
#include "common/textweights.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

// ICU's plain "CP949" is the IBM table that maps 0x5C to U+20A9 (won sign);
// Windows keeps it a backslash.
constexpr const char* kWindowsKorean = "windows-949";

struct Codec {
    StoredEncoding encoding;
    const char* shown; // the name the user sees
    QByteArrayView mark;
    QStringConverter::Encoding converter; // unless named
    const char* name = nullptr;
};

constexpr Codec kCodecs[] = {
    {StoredEncoding::Utf8, "UTF-8", {}, QStringConverter::Utf8},
    {StoredEncoding::Utf8Bom, "UTF-8 BOM", "\xEF\xBB\xBF", QStringConverter::Utf8},
    {StoredEncoding::Utf16LeBom, "UTF-16LE BOM", "\xFF\xFE", QStringConverter::Utf16LE},
    {StoredEncoding::Utf16BeBom, "UTF-16BE BOM", "\xFE\xFF", QStringConverter::Utf16BE},
    {StoredEncoding::Utf16Le, "UTF-16LE", {}, QStringConverter::Utf16LE},
    {StoredEncoding::Utf16Be, "UTF-16BE", {}, QStringConverter::Utf16BE},
    {StoredEncoding::Cp949, "CP949", {}, QStringConverter::System, kWindowsKorean},
};

const Codec& CodecOf(StoredEncoding e)
{
    for (const Codec& c : kCodecs)
        if (c.encoding == e)
            return c;
    return kCodecs[0];
}

// No mark handling by the converters: the mark is ours to cut off and add.
QStringDecoder DecoderOf(const Codec& c)
{
    return c.name ? QStringDecoder(c.name) : QStringDecoder(c.converter, QStringConverter::Flag::Stateless);
}
QStringEncoder EncoderOf(const Codec& c)
{
    return c.name ? QStringEncoder(c.name) : QStringEncoder(c.converter, QStringConverter::Flag::Stateless);
}

// Not every converter reports bytes it could not map (ICU's put in a
// replacement silently), so a conversion counts only when it converts back
// to what it came from, into characters only.
std::optional<QString> DecodeBody(const Codec& c, QByteArrayView body)
{
    QStringDecoder decoder = DecoderOf(c);
    QStringEncoder encoder = EncoderOf(c);
    if (!decoder.isValid() || !encoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(body);
    // A lone surrogate converts back to its bytes but is no character.
    if (decoder.hasError() || !text.isValidUtf16() || QByteArrayView(QByteArray(encoder.encode(text))) != body)
        return std::nullopt;
    return text;
}

std::optional<StoredText> DecodeAs(StoredEncoding e, const QByteArray& bytes)
{
    const Codec& c = CodecOf(e);
    if (!bytes.startsWith(c.mark))
        return std::nullopt;
    if (auto text = DecodeBody(c, QByteArrayView(bytes).sliced(c.mark.size())))
        return StoredText{*text, e};
    return std::nullopt;
}

// Characters of Korean text besides ASCII: Hangul syllables and letters,
// Latin, Greek and Cyrillic letters, punctuation and the signs of general
// and CJK use, full-width forms. Pairs of 8-bit bytes (ASCII or not) read
// as UTF-16 fall into other blocks nearly always: ideographs, Yi, the
// blocks of Indic scripts, surrogates, private use.
bool IsKoreanTextUnit(char16_t u)
{
    return (u >= 0x0080 && u <= 0x04FF) || (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2000 && u <= 0x27BF)
        || (u >= 0x3000 && u <= 0x318F) || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xFF00 && u <= 0xFFEF);
}

// What the NULs of bytes tell when they are read as UTF-16 of one order.
// A character of ASCII has its NUL on the high side; a Hangul syllable or
// another character of Korean text whose low byte is zero (가 U+AC00, 대,
// 저, 관 ...) has it on the low side; any other NUL (one of a NUL
// character, or beside a byte that makes no such character) is a stray.
struct Utf16Nuls {
    qsizetype high = 0;      // NULs on the high side, NUL characters included
    qsizetype textLow = 0;   // low-side NULs of characters of Korean text
    qsizetype strayLow = 0;  // other low-side NULs, NUL characters included
};

// UTF-16 without a mark, told by its NULs. Latin text has a NUL in nearly
// every character, always on the high side (odd bytes little-endian, even
// bytes big-endian), and hardly a stray one. Mostly Korean text has fewer
// (a line end, the spaces, the code, a syllable such as 가), hardly a stray,
// and the rest of its characters read as Korean text, where a stray NUL in
// 8-bit text leaves pairs of bytes that read as nothing like it. Both orders
// are weighed: Korean text without ASCII has its NULs on the low side only.
std::optional<StoredEncoding> UnmarkedUtf16(QByteArrayView bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || !std::memchr(bytes.data(), 0, size_t(bytes.size())))
        return std::nullopt;
    const qsizetype units = bytes.size() / 2;
    Utf16Nuls le, be;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); i += 2) {
        const unsigned char first = p[i], second = p[i + 1];
        if (second == 0) { // the high byte little-endian, the low byte big-endian
            ++le.high;
            (IsKoreanTextUnit(char16_t(first << 8)) ? be.textLow : be.strayLow)++;
        }
        if (first == 0) {
            ++be.high;
            (IsKoreanTextUnit(char16_t(second << 8)) ? le.textLow : le.strayLow)++;
        }
    }
    const auto readsAsKorean = [bytes](bool little) {
        QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        const QString text = decoder.decode(bytes);
        if (decoder.hasError() || !text.isValidUtf16())
            return false;
        qsizetype wide = 0, korean = 0, hangul = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u < 0x80)
                continue;
            ++wide;
            korean += IsKoreanTextUnit(u);
            hangul += u >= 0xAC00 && u <= 0xD7A3;
        }
        return hangul > 0 && korean * 10 >= wide * 9;
    };
    const auto told = [&](const Utf16Nuls& nuls, bool little) {
        if (nuls.high * 4 >= units * 3 && nuls.strayLow * 8 < units)
            return true;
        const qsizetype told = nuls.high + nuls.textLow;
        return told > 0 && nuls.strayLow * 8 < told && readsAsKorean(little);
    };
    const bool littleFirst = le.high + le.textLow >= be.high + be.textLow;
    for (const bool little : {littleFirst, !littleFirst})
        if (told(little ? le : be, little))
            return little ? StoredEncoding::Utf16Le : StoredEncoding::Utf16Be;
    return std::nullopt;
}

// Where the first byte that is not ASCII stands, or the size when there is none.
qsizetype FirstNonAscii(QByteArrayView bytes)
{
    constexpr quint64 kHighBits = 0x8080808080808080ull;
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, bytes.data() + i, 8);
        if (word & kHighBits)
            break;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

// The mark that settles how an encoding is read, where it has one.
std::optional<StoredEncoding> MarkedForm(StoredEncoding e)
{
    switch (e) {
    case StoredEncoding::Utf8: return StoredEncoding::Utf8Bom;
    case StoredEncoding::Utf16Le: return StoredEncoding::Utf16LeBom;
    case StoredEncoding::Utf16Be: return StoredEncoding::Utf16BeBom;
    default: return std::nullopt;
    }
}

std::optional<QByteArray> EncodeAs(const QString& text, StoredEncoding encoding)
{
    const Codec& c = CodecOf(encoding);
    QStringEncoder encoder = EncoderOf(c);
    QStringDecoder decoder = DecoderOf(c);
    if (!encoder.isValid() || !decoder.isValid())
        return std::nullopt;
    const QByteArray body = encoder.encode(text);
    if (encoder.hasError() || QString(decoder.decode(body)) != text)
        return std::nullopt;
    return c.mark.toByteArray() + body;
}

} // namespace

int Utf8SequenceAt(const unsigned char* p, qsizetype i, qsizetype n, char32_t& cp)
{
    const unsigned char b = p[i];
    int len;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (i + len > n)
        return 0;
    for (int k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

namespace {

bool IsAsciiLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

RunNeighbour NeighbourAt(const unsigned char* p, qsizetype i, qsizetype n)
{
    if (i < 0 || i >= n)
        return RunNeighbour::None;
    const unsigned char c = p[i];
    if (c >= 'A' && c <= 'Z')
        return RunNeighbour::Capital;
    if (c >= 'a' && c <= 'z')
        return RunNeighbour::Small;
    return c >= '0' && c <= '9' ? RunNeighbour::Digit : RunNeighbour::Other;
}

RunSide SideAt(const unsigned char* p, qsizetype i, qsizetype n)
{
    if (i < 0 || i >= n)
        return RunSide::Apart;
    if (IsAsciiLetter(p[i]))
        return RunSide::Letter;
    return p[i] >= '0' && p[i] <= '9' ? RunSide::Digit : RunSide::Apart;
}

// Whether p[i] bounds the comment or string a run stands in: a line's end,
// a quote, the marks that open or close a comment, or another run.
bool EndsText(const unsigned char* p, qsizetype i, qsizetype n)
{
    const unsigned char c = p[i];
    if (c == '\n' || c == '\r' || c == '"' || c == '\'' || c >= 0x80)
        return true;
    const bool slashStar = c == '/' && i + 1 < n && p[i + 1] == '*';
    const bool starSlash = c == '*' && i + 1 < n && p[i + 1] == '/';
    const bool slashSlash = c == '/' && i + 1 < n && p[i + 1] == '/';
    return slashStar || starSlash || slashSlash || (c == '/' && i > 0 && (p[i - 1] == '/' || p[i - 1] == '*'));
}

// The sides of the run p[start..end) and the case of the ASCII letters of
// its word, as far as the bytes reach.
RunSurroundings SurroundingsOf(const unsigned char* p, qsizetype start, qsizetype end, qsizetype n)
{
    RunSurroundings around;
    around.before = SideAt(p, start - 1, n);
    around.after = SideAt(p, end, n);
    if (around.before == RunSide::Letter)
        around.letterBefore = char(p[start - 1] | 0x20);
    qsizetype first = start;
    while (first > 0 && IsAsciiLetter(p[first - 1]))
        --first;
    for (qsizetype i = first; i < start; ++i) {
        const bool capital = p[i] <= 'Z';
        if (i == first)
            around.capitalFirst = capital;
        else
            around.capitalBefore |= capital;
        around.smallBefore |= !capital;
    }
    qsizetype last = end;
    for (; last < n && IsAsciiLetter(p[last]); ++last) {
        around.capitalAfter |= p[last] <= 'Z';
        around.smallAfter |= p[last] > 'Z';
    }
    const auto* chars = reinterpret_cast<const char*>(p);
    around.lettersBefore = QByteArrayView(chars + first, start - first);
    around.lettersAfter = QByteArrayView(chars + end, last - end);
    around.runBeforeLetters = first > 0 && p[first - 1] >= 0x80;
    around.runAfterLetters = last < n && p[last] >= 0x80;
    qsizetype textStart = first;
    while (textStart > 0 && !EndsText(p, textStart - 1, n))
        --textStart;
    // From a line's start the run is in code, whose words are names,
    // unless the line goes on a comment (" * ...").
    if (textStart == 0 || p[textStart - 1] == '\n') {
        qsizetype i = textStart;
        while (i < first && (p[i] == ' ' || p[i] == '\t'))
            ++i;
        if (!(i < first && p[i] == '*'))
            return around;
    }
    around.textBefore = QByteArrayView(chars + textStart, first - textStart);
    qsizetype textEnd = last;
    while (textEnd < n && !EndsText(p, textEnd, n))
        ++textEnd;
    if (!(textEnd < n && p[textEnd] >= 0x80))
        around.textAfter = QByteArrayView(chars + last, textEnd - last);
    return around;
}

// The CP949 reading of the byte pairs that also form two-byte UTF-8
// characters (leads 0xC2..0xDF, trails 0x80..0xBF); 0 where a pair reads as
// nothing.
constexpr int kPairLeads = 0xDF - 0xC2 + 1;
constexpr int kPairTrails = 0xBF - 0x80 + 1;

char16_t Cp949PairOf(unsigned char lead, unsigned char trail)
{
    static const std::array<char16_t, kPairLeads * kPairTrails> table = [] {
        std::array<char16_t, kPairLeads * kPairTrails> t{};
        for (int lead = 0xC2; lead <= 0xDF; ++lead)
            for (int trail = 0x80; trail <= 0xBF; ++trail) {
                const char bytes[] = {char(lead), char(trail)};
                const QByteArray pair(bytes, 2);
                const QString c = DecodeCp949(pair);
                if (c.size() == 1 && c[0] != QChar::ReplacementCharacter && EncodeCp949(c) == pair)
                    t[(lead - 0xC2) * kPairTrails + trail - 0x80] = c[0].unicode();
            }
        return t;
    }();
    return table[(lead - 0xC2) * kPairTrails + trail - 0x80];
}

} // namespace

void EightBitTextDetector::Feed(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    QVarLengthArray<char32_t, 32> utf8;
    QVarLengthArray<char16_t, 32> cp949;
    QVarLengthArray<bool, 32> extended;
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        utf8.clear();
        cp949.clear();
        extended.clear();
        while (i < n && p[i] >= 0x80) {
            char32_t cp = 0;
            const int len = Utf8SequenceAt(p, i, n, cp);
            if (!len) {
                m_notUtf8 = true;
                return;
            }
            if (len > 2)
                m_wideUtf8 = true;
            if (!m_wideUtf8 && !m_notCp949) {
                // A two-byte UTF-8 character is one CP949 byte pair.
                const char16_t pair = Cp949PairOf(p[i], p[i + 1]);
                m_notCp949 = pair == 0;
                utf8.append(cp);
                cp949.append(pair);
                extended.append(p[i + 1] < 0xA1); // outside KS X 1001
            }
            i += len;
        }
        if (m_wideUtf8 || m_notCp949)
            continue; // only a byte that is not UTF-8 can still tell
        const RunSurroundings around = SurroundingsOf(p, start, i, n);
        const int count = int(utf8.size());
        if (m_languageCosts.empty())
            m_languageCosts.resize(size_t(kLanguageCount));
        m_runByRunCost += AddUtf8RunCosts(utf8.data(), count, around, m_languageCosts.data()) + LanguageChoiceCost();
        m_cp949Cost += Cp949RunCost(cp949.data(), count, around);
        // A number and its dot stand before an ordinal as the number alone
        // does ("2.ª", "1.º").
        const auto digitAt = [p](qsizetype k) { return p[k] >= '0' && p[k] <= '9'; };
        const bool numberAndDot = start >= 2 && p[start - 1] == '.' && digitAt(start - 2);
        // So do a number and the prefix of a unit before its sign ("54 mΩ",
        // "10kΩ").
        const unsigned char prefix = start >= 1 ? p[start - 1] : 0;
        const bool numberAndPrefix = start >= 2 && (prefix == 'm' || prefix == 'k' || prefix == 'M' || prefix == 'G') &&
                                     (digitAt(start - 2) || (p[start - 2] == ' ' && start >= 3 && digitAt(start - 3)));
        const RunNeighbour before =
            numberAndDot || numberAndPrefix ? RunNeighbour::Digit : NeighbourAt(p, start - 1, n);
        RunNeighbour after = NeighbourAt(p, i, n);
        // A sign before a number may stand a space apart from it ("¥ 980").
        if (after == RunNeighbour::Other && p[i] == ' ' && i + 1 < n && digitAt(i + 1))
            after = RunNeighbour::Digit;
        if (after == RunNeighbour::Small || after == RunNeighbour::Capital) {
            const RunNeighbour next = NeighbourAt(p, i + 1, n);
            if (next != RunNeighbour::Small && next != RunNeighbour::Capital && !(i + 1 < n && p[i + 1] >= 0x80))
                after = RunNeighbour::LastLetter;
        }
        m_utf8Weight += Utf8RunWeight(utf8.data(), count, before, after, around.lettersBefore);
        m_cp949Weight += Cp949RunWeight(cp949.data(), extended.data(), count, before, after);
    }
}

bool EightBitTextDetector::IsCp949() const
{
    if (m_notUtf8)
        return true;
    if (m_wideUtf8 || m_notCp949 || m_languageCosts.empty())
        return false;
    // One language for the whole text pays for its choice once.
    const qint64 oneLanguage = *std::min_element(m_languageCosts.begin(), m_languageCosts.end());
    return Cp949IsLikelier(m_cp949Cost, std::min(oneLanguage, m_runByRunCost - LanguageChoiceCost()),
                           m_cp949Weight - m_utf8Weight);
}

bool IsValidUtf8(QByteArrayView bytes)
{
    return bytes.isValidUtf8();
}

namespace {

// The one decision by which stored bytes become text, and the text when
// `text` asks for it. A mark settles the encoding; else UTF-16 by its NULs;
// else the detector's choice between CP949 and UTF-8, each taken only when
// the bytes read that way. With `orCp949` the caller reads bytes of no
// encoding as CP949, so bytes the detector takes for CP949 that are not
// UTF-8 are CP949 either way and need no reading.
std::optional<StoredEncoding> Decide(const QByteArray& bytes, QString* text, bool orCp949)
{
    const auto readAs = [&](StoredEncoding e) -> std::optional<StoredEncoding> {
        std::optional<StoredText> read = DecodeAs(e, bytes);
        if (!read)
            return std::nullopt;
        if (text)
            *text = std::move(read->text);
        return e;
    };
    for (const StoredEncoding marked : {StoredEncoding::Utf8Bom, StoredEncoding::Utf16LeBom, StoredEncoding::Utf16BeBom})
        if (bytes.startsWith(CodecOf(marked).mark))
            return readAs(marked);
    if (const auto utf16 = UnmarkedUtf16(bytes))
        return readAs(*utf16);
    // ASCII reads the same in both and starts no CP949 pair, so only the
    // rest from the first byte that is not ASCII needs a look.
    const qsizetype first = FirstNonAscii(bytes);
    const QByteArrayView rest = QByteArrayView(bytes).sliced(first);
    if (!rest.isEmpty()) {
        // From the start of its line: the detector weighs what stands
        // around each byte that is not ASCII, the words of its comment or
        // string included.
        qsizetype from = first;
        while (from > 0 && bytes[from - 1] != '\n')
            --from;
        EightBitTextDetector detector;
        detector.Feed(QByteArrayView(bytes).sliced(from));
        const bool utf8 = IsValidUtf8(rest);
        if (detector.IsCp949()) {
            if (orCp949 && !utf8)
                return StoredEncoding::Cp949;
            if (text ? readAs(StoredEncoding::Cp949).has_value() : DecodeBody(CodecOf(StoredEncoding::Cp949), rest).has_value())
                return StoredEncoding::Cp949;
        }
        if (!utf8)
            return std::nullopt;
    }
    if (text)
        *text = QString::fromUtf8(bytes);
    return StoredEncoding::Utf8;
}

} // namespace

std::optional<StoredEncoding> StoredEncodingOf(const QByteArray& bytes)
{
    return Decide(bytes, nullptr, false);
}

StoredEncoding StoredReadingOf(const QByteArray& bytes)
{
    return Decide(bytes, nullptr, true).value_or(StoredEncoding::Cp949);
}

std::optional<StoredText> DecodeStoredFile(const QByteArray& bytes)
{
    QString text;
    if (const auto encoding = Decide(bytes, &text, false))
        return StoredText{std::move(text), *encoding};
    return std::nullopt;
}

std::optional<QString> DecodeStoredFileAs(const QByteArray& bytes, StoredEncoding encoding)
{
    if (auto read = DecodeAs(encoding, bytes))
        return std::move(read->text);
    return std::nullopt;
}

QString DecodeStoredText(const QByteArray& bytes)
{
    if (auto stored = DecodeStoredFile(bytes))
        return stored->text;
    return DecodeCp949(bytes);
}

QString StoredEncodingName(StoredEncoding encoding)
{
    return QString::fromLatin1(CodecOf(encoding).shown);
}

QByteArrayView StoredEncodingMark(StoredEncoding encoding)
{
    return CodecOf(encoding).mark;
}

std::array<StoredEncoding, 4> StoredReadingsOf(const QByteArray& bytes)
{
    const auto form = [&bytes](StoredEncoding plain, StoredEncoding marked) {
        return bytes.startsWith(CodecOf(marked).mark) ? marked : plain;
    };
    return {form(StoredEncoding::Utf8, StoredEncoding::Utf8Bom), StoredEncoding::Cp949,
            form(StoredEncoding::Utf16Le, StoredEncoding::Utf16LeBom), form(StoredEncoding::Utf16Be, StoredEncoding::Utf16BeBom)};
}

std::optional<QByteArray> EncodeStoredText(const QString& text, StoredEncoding encoding)
{
    const std::optional<QByteArray> bytes = EncodeAs(text, encoding);
    if (!bytes)
        return std::nullopt;
    const std::optional<StoredText> again = DecodeStoredFile(*bytes);
    if (again && again->text == text)
        return bytes;
    // Without its mark the text would be taken for another encoding.
    const std::optional<StoredEncoding> marked = MarkedForm(encoding);
    return marked ? EncodeAs(text, *marked) : std::nullopt;
}

std::optional<QByteArray> EncodeStoredTextIn(const QString& text, StoredEncoding encoding)
{
    return EncodeAs(text, encoding);
}

std::optional<StoredEncoding> StoredEncodingNamed(QStringView name)
{
    for (const Codec& c : kCodecs)
        if (name == QLatin1StringView(c.shown))
            return c.encoding;
    return std::nullopt;
}

QString WhyNotReadableAs(const QByteArray& bytes, StoredEncoding encoding)
{
    const QString name = StoredEncodingName(encoding);
    const std::optional<QString> text = DecodeStoredFileAs(bytes, encoding);
    if (!text)
        return QStringLiteral("Its bytes cannot be read as %1.").arg(name);
    if (IsUtf16(encoding)) {
        const bool ascii = std::any_of(text->begin(), text->end(), [](QChar c) { return c.unicode() < 0x80; });
        if (!text->isEmpty() && !ascii)
            return QStringLiteral("Its bytes are 8-bit text, not %1.").arg(name);
    } else if (UnmarkedUtf16(bytes)) {
        return QStringLiteral("Its bytes are UTF-16 text, not %1.").arg(name);
    }
    return QString();
}

// One converter a thread, kept: opening one looks the code page up by name,
// which costs more than decoding a short run (the editor decodes line by
// line).
QString DecodeCp949(const QByteArray& bytes)
{
    thread_local QStringDecoder cp949(kWindowsKorean, QStringConverter::Flag::Stateless);
    cp949.resetState();
    return cp949.isValid() ? cp949.decode(bytes) : QString::fromLatin1(bytes);
}

QByteArray EncodeCp949(const QString& text)
{
    thread_local QStringEncoder cp949(kWindowsKorean, QStringConverter::Flag::Stateless);
    cp949.resetState();
    return cp949.isValid() ? QByteArray(cp949.encode(text)) : text.toLatin1();
}
