#include "common/textcodec.h"
#include "common/textweights.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string_view>
#include <system_error>
#include <thread>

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

// What a CP949 byte pair reads as alone (0 for no single character) and
// whether that character is written back as the same pair, by a table built
// once for every lead of 0x80 and above.
struct Cp949Pair {
    char16_t c = 0;
    bool writtenBack = false;
};

const Cp949Pair& Cp949PairAt(unsigned char lead, unsigned char trail)
{
    static const std::vector<Cp949Pair> table = [] {
        std::vector<Cp949Pair> t(size_t(0x80) * 0x100);
        char bytes[2];
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                bytes[0] = char(lead);
                bytes[1] = char(trail);
                const QByteArray pair = QByteArray::fromRawData(bytes, 2);
                const QString c = DecodeCp949(pair);
                if (c.size() == 1 && c[0] != QChar::ReplacementCharacter)
                    t[size_t(lead - 0x80) * 0x100 + size_t(trail)] = {c[0].unicode(), EncodeCp949(c) == pair};
            }
        return t;
    }();
    return table[size_t(lead - 0x80) * 0x100 + trail];
}

// The CP949 reading of each byte pair that reads alone as one character and
// is written back as the same pair; 0 for the others. A two-byte UTF-8
// character is such a pair when it reads both ways.
char16_t Cp949PairOf(unsigned char lead, unsigned char trail)
{
    if (lead < 0x80)
        return 0;
    const Cp949Pair& pair = Cp949PairAt(lead, trail);
    return pair.writtenBack ? pair.c : 0;
}

// Whether bytes read as CP949 and are written back as they are, told by
// pairs alone: true when every byte is ASCII that reads as itself or in a
// pair that reads and writes back alone (the code page reads and writes such
// pieces one by one, whatever stands beside them); false where that does not
// settle it.
bool ReadsAsCp949ByPairs(QByteArrayView bytes)
{
    static const bool asciiReadsAsItself = [] {
        for (int b = 0; b < 0x80; ++b) {
            const QByteArray one(1, char(b));
            if (DecodeCp949(one) != QString(QChar(b)) || EncodeCp949(QString(QChar(b))) != one)
                return false;
        }
        return true;
    }();
    if (!asciiReadsAsItself)
        return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = FirstNonAscii(bytes); i < n; i += FirstNonAscii(bytes.sliced(i))) {
        const char16_t c = i + 1 < n ? Cp949PairOf(p[i], p[i + 1]) : 0;
        if (c == 0 || QChar::isSurrogate(c))
            return false;
        i += 2;
    }
    return true;
}

} // namespace

void EightBitTextDetector::Weights::Add(const Weights& other, qint64 times)
{
    weighed |= other.weighed && times > 0;
    cp949Cost += times * other.cp949Cost;
    runByRunCost += times * other.runByRunCost;
    utf8Weight += times * other.utf8Weight;
    cp949Weight += times * other.cp949Weight;
    for (size_t l = 0; l < languageCosts.size(); ++l)
        languageCosts[l] += times * other.languageCosts[l];
}

// The weights of pieces of a text (lines; runs with the words around them)
// by the bytes that tell them, for pieces that come again: scripts repeat
// their steps and messages, and a piece weighs what it weighed before.
class EightBitTextDetector::KeptWeights {
public:
    // Whether looking pieces up pays: while the first ones are looked up,
    // and while one in eight comes again.
    bool Worthwhile() const { return m_lookups < kFirstLookups || m_found * 8 >= m_lookups; }
    // The weights kept for the piece, or none.
    const Weights* Find(std::string_view key)
    {
        const qint32 at = Look(key);
        return at ? &m_kept[size_t(at) - 1].weights : nullptr;
    }
    // Counts the piece once more when it is kept.
    bool CountAgain(std::string_view key)
    {
        const qint32 at = Look(key);
        if (at)
            ++m_kept[size_t(at) - 1].again;
        return at;
    }
    void Keep(std::string_view key, const Weights& weights)
    {
        if (m_kept.size() == kMostKept || !Worthwhile())
            return;
        if (m_slots.size() < 2 * (m_kept.size() + 1))
            Grow();
        qint32& slot = m_slots[SlotOf(key)];
        if (slot)
            return;
        m_kept.push_back(Kept{weights, 0, m_keys.size(), key.size()});
        m_keys.append(key);
        slot = qint32(m_kept.size());
    }
    // Adds the pieces counted again.
    void AddAgainTo(Weights& total) const
    {
        for (const Kept& kept : m_kept)
            total.Add(kept.weights, kept.again);
    }

private:
    static constexpr size_t kMostKept = 4096;
    static constexpr qint64 kFirstLookups = 1024;
    struct Kept {
        Weights weights;
        qint64 again;
        size_t keyAt, keySize;
    };
    // The slot of the key (open addressing): the one holding it, or the
    // free one where it would go.
    size_t SlotOf(std::string_view key) const
    {
        const size_t mask = m_slots.size() - 1;
        // Not qHash: its seeded hash costs more than the weighing it saves.
        for (size_t slot = std::hash<std::string_view>()(key) & mask;; slot = (slot + 1) & mask) {
            const qint32 at = m_slots[slot];
            if (!at)
                return slot;
            const Kept& kept = m_kept[size_t(at) - 1];
            if (std::string_view(m_keys).substr(kept.keyAt, kept.keySize) == key)
                return slot;
        }
    }
    // Twice as many slots as pieces kept, from a few (a short text keeps
    // few).
    void Grow()
    {
        m_slots.assign(std::max<size_t>(64, 2 * m_slots.size()), 0);
        for (size_t k = 0; k < m_kept.size(); ++k)
            m_slots[SlotOf(std::string_view(m_keys).substr(m_kept[k].keyAt, m_kept[k].keySize))] = qint32(k + 1);
    }
    // The kept piece's number + 1 for the key, 0 for none; none either once
    // looking up does not pay.
    qint32 Look(std::string_view key)
    {
        if (m_slots.empty() || !Worthwhile())
            return 0;
        ++m_lookups;
        const qint32 at = m_slots[SlotOf(key)];
        m_found += at != 0;
        return at;
    }
    qint64 m_lookups = 0, m_found = 0;
    std::vector<qint32> m_slots; // a kept piece's number + 1, 0 for none
    std::vector<Kept> m_kept;
    std::string m_keys;
};

namespace {

// Runs whose words around them take more bytes than this are weighed each
// time.
constexpr size_t kLongestRunKey = 256;
// Texts shorter than this are weighed run by run.
constexpr qsizetype kKeepingBytes = 64 << 10;

// Which digit stands beside a run or in its words weighs nothing (only
// that a digit does), so keys read every digit as 0: lines and runs that
// differ only in their numbers (steps, waits, places on the screen) are
// weighed once.
void AppendKeyBytes(std::string& key, std::string_view bytes)
{
    const size_t from = key.size();
    key.resize(from + bytes.size());
    std::transform(bytes.begin(), bytes.end(), key.begin() + std::ptrdiff_t(from),
                   [](char c) { return c >= '0' && c <= '9' ? '0' : c; });
}

// Everything a run's weights are read from (textweights.h,
// textshapeweights.h): its bytes, the ASCII beside it and the words around
// it, as bytes.
void RunKey(std::string& key, QByteArrayView run, const RunSurroundings& around, RunNeighbour before, RunNeighbour after)
{
    // Every field of the surroundings, by name: one added there must join
    // the key, or this does not compile.
    const auto& [sideBefore, letterBefore, sideAfter, capitalFirst, capitalBefore, smallBefore, capitalAfter, smallAfter,
                 lettersBefore, lettersAfter, runBeforeLetters, runAfterLetters, textBefore, textAfter] = around;
    key.clear();
    // Each piece after its length in one byte: a piece of 256 bytes or more
    // makes a key too long to be kept (kLongestRunKey), so no two kept keys
    // are told apart by the byte that stands for a longer length alone.
    const auto append = [&key](QByteArrayView bytes) {
        key.push_back(char(bytes.size()));
        AppendKeyBytes(key, std::string_view(bytes.data(), size_t(bytes.size())));
    };
    append(run);
    const char sides[] = {char(before), char(after), char(sideBefore), letterBefore, char(sideAfter),
                          char(capitalFirst | capitalBefore << 1 | smallBefore << 2 | capitalAfter << 3 | smallAfter << 4 |
                               runBeforeLetters << 5 | runAfterLetters << 6)};
    key.append(sides, sizeof sides);
    for (const QByteArrayView text : {lettersBefore, lettersAfter, textBefore, textAfter})
        append(text);
}

} // namespace

void EightBitTextDetector::FeedRuns(const unsigned char* p, qsizetype n, qsizetype from, qsizetype to, Weights& total,
                                    KeptWeights* runs, bool whole, RunScratch& scratch)
{
    auto& [key, utf8, cp949, extended] = scratch;
    for (qsizetype i = from; i < to;) {
        if (p[i] < 0x80) {
            i += FirstNonAscii(QByteArrayView(p + i, to - i));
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
                utf8.push_back(cp);
                cp949.push_back(pair);
                extended.push_back(p[i + 1] < 0xA1); // outside KS X 1001
            }
            i += len;
        }
        if (m_wideUtf8 || m_notCp949)
            continue; // only a byte that is not UTF-8 can still tell
        const RunSurroundings around = SurroundingsOf(p, start, i, n);
        const int count = int(utf8.size());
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
        if (runs)
            RunKey(key, QByteArrayView(p + start, i - start), around, before, after);
        const bool keyed = runs && key.size() <= kLongestRunKey;
        if (keyed && !whole && runs->CountAgain(key))
            continue;
        if (const Weights* kept = keyed && whole ? runs->Find(key) : nullptr) {
            total.Add(*kept);
            continue;
        }
        Weights into;
        into.weighed = true;
        Q_ASSERT(kLanguageCount <= Weights::kMostLanguages);
        into.runByRunCost += AddUtf8RunCosts(utf8.data(), count, around, into.languageCosts.data()) + LanguageChoiceCost();
        into.cp949Cost += Cp949RunCost(cp949.data(), count, around);
        into.utf8Weight += Utf8RunWeight(utf8.data(), count, before, after, around.lettersBefore);
        into.cp949Weight += Cp949RunWeight(cp949.data(), extended.data(), count, before, after);
        total.Add(into);
        if (keyed)
            runs->Keep(key, into);
    }
}

namespace {

// A large text is read in parts of at least this size, up to 32 of them, by
// up to eight threads (as many as the processors it may run on), each taking the
// next part left: a thread that gets less of a busy machine reads fewer.
constexpr qsizetype kPartBytes = 1 << 20;
constexpr qsizetype kMostParts = 32;
constexpr unsigned kMostThreads = 8;

unsigned ReadingThreads()
{
    // The processors this process may run on, not all the machine has: more
    // threads than those only take turns.
    return std::clamp(unsigned(QThread::idealThreadCount()), 1u, kMostThreads);
}

// Where a text is cut into parts: each part but the first starts at a line
// start, so no character and no line is cut (an LF is no byte of a
// character in UTF-8 or CP949). The first bound is 0, the last the size.
std::vector<qsizetype> PartBounds(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    const qsizetype parts = ReadingThreads() > 1 ? std::clamp(n / kPartBytes, qsizetype(1), kMostParts) : 1;
    std::vector<qsizetype> bounds{0};
    for (qsizetype k = 1; k < parts; ++k) {
        const qsizetype middle = std::max(bounds.back(), n / parts * k);
        const void* lineFeed = std::memchr(bytes.data() + middle, '\n', size_t(n - middle));
        bounds.push_back(lineFeed ? static_cast<const char*>(lineFeed) - bytes.data() + 1 : n);
    }
    bounds.push_back(n);
    return bounds;
}

// Runs read(k, from, to) for each part k of the bounds, on this thread and
// on threads of their own (as many as can be had), and returns once all are
// done.
void ReadParts(const std::vector<qsizetype>& bounds, const std::function<void(size_t, qsizetype, qsizetype)>& read)
{
    const size_t parts = bounds.size() - 1;
    std::atomic<size_t> next{0};
    const auto readParts = [&] {
        for (size_t k; (k = next++) < parts;)
            read(k, bounds[k], bounds[k + 1]);
    };
    std::vector<std::thread> threads;
    for (size_t helper = 1; helper < std::min<size_t>(parts, ReadingThreads()); ++helper) {
        try {
            threads.emplace_back(readParts);
        } catch (const std::system_error&) {
            break; // the parts are read by the threads there are
        }
    }
    readParts();
    for (std::thread& thread : threads)
        thread.join();
}

// Whether every part of a text passes `test`: for tests that hold for a
// text when they hold for its lines.
bool EveryPart(QByteArrayView bytes, bool (*test)(QByteArrayView))
{
    const std::vector<qsizetype> bounds = PartBounds(bytes);
    std::vector<char> passed(bounds.size() - 1);
    ReadParts(bounds, [&](size_t k, qsizetype from, qsizetype to) { passed[k] = test(bytes.sliced(from, to - from)); });
    return std::all_of(passed.begin(), passed.end(), [](char p) { return p; });
}

} // namespace

void EightBitTextDetector::FeedLines(QByteArrayView bytes, qsizetype from, qsizetype to, std::atomic<bool>& notUtf8Seen)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    // A run is weighed by what stands in its line alone (the words around it
    // end at a line end), so a line that comes again weighs what it weighed
    // before. Not the text's first line, whose runs may stand at the start
    // of the text.
    KeptWeights lines, runs;
    RunScratch scratch;
    std::string lineKey;
    // Summed here and taken in at the end (a part's detector sits beside
    // another part's).
    Weights part;
    // Only a long text is worth it (a save weighs the lines edited one by
    // one).
    const bool keeping = to - from >= kKeepingBytes;
    for (qsizetype at = from; at < to;) {
        const qsizetype high = at + FirstNonAscii(bytes.sliced(at, to - at));
        if (high == to || notUtf8Seen.load(std::memory_order_relaxed))
            break;
        qsizetype lineStart = high;
        while (lineStart > at && p[lineStart - 1] != '\n')
            --lineStart;
        const void* lineFeed = std::memchr(p + high, '\n', size_t(to - high));
        const qsizetype lineEnd = lineFeed ? static_cast<const unsigned char*>(lineFeed) - p + 1 : to;
        at = lineEnd;
        const bool keepLine = keeping && !m_wideUtf8 && !m_notCp949 && lineStart > 0 && lines.Worthwhile();
        if (keepLine) {
            lineKey.clear();
            const auto* line = reinterpret_cast<const char*>(p + lineStart);
            AppendKeyBytes(lineKey, std::string_view(line, size_t(lineEnd - lineStart)));
        }
        if (keepLine && lines.CountAgain(lineKey))
            continue;
        Weights weights;
        FeedRuns(p, n, high, lineEnd, weights, keeping ? &runs : nullptr, keepLine, scratch);
        if (m_notUtf8) {
            notUtf8Seen = true;
            return; // the text is CP949, whatever it weighs
        }
        part.Add(weights);
        // Only a line whose every run was weighed is kept.
        if (keepLine && !m_wideUtf8 && !m_notCp949)
            lines.Keep(lineKey, weights);
    }
    lines.AddAgainTo(part);
    runs.AddAgainTo(part);
    m_weights.Add(part);
}

void EightBitTextDetector::Join(const EightBitTextDetector& part)
{
    m_notUtf8 |= part.m_notUtf8;
    m_wideUtf8 |= part.m_wideUtf8;
    m_notCp949 |= part.m_notCp949;
    m_weights.Add(part.m_weights);
}

// A large text is read in parts (PartBounds), each by a detector of its own,
// and their sums are added: the weights are sums over runs, each run weighed
// by its line alone. Once a part meets a byte that is not UTF-8 the others
// stop: the text is CP949.
void EightBitTextDetector::Feed(QByteArrayView bytes)
{
    if (m_notUtf8)
        return; // nothing read later changes the reading
    std::atomic<bool> notUtf8Seen{false};
    const std::vector<qsizetype> bounds = PartBounds(bytes);
    std::vector<EightBitTextDetector> others(bounds.size() - 2);
    for (EightBitTextDetector& part : others) {
        part.m_wideUtf8 = m_wideUtf8;
        part.m_notCp949 = m_notCp949;
    }
    ReadParts(bounds, [&](size_t k, qsizetype from, qsizetype to) {
        (k == 0 ? *this : others[k - 1]).FeedLines(bytes, from, to, notUtf8Seen);
    });
    for (const EightBitTextDetector& part : others)
        Join(part);
}

bool EightBitTextDetector::IsCp949() const
{
    if (m_notUtf8)
        return true;
    if (m_wideUtf8 || m_notCp949 || !m_weights.weighed)
        return false;
    // One language for the whole text pays for its choice once.
    const auto languageCosts = m_weights.languageCosts.begin();
    const qint64 oneLanguage = *std::min_element(languageCosts, languageCosts + kLanguageCount);
    return Cp949IsLikelier(m_weights.cp949Cost, std::min(oneLanguage, m_weights.runByRunCost - LanguageChoiceCost()),
                           m_weights.cp949Weight - m_weights.utf8Weight);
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
        const bool utf8 = detector.IsUtf8();
        if (detector.IsCp949()) {
            if (orCp949 && !utf8)
                return StoredEncoding::Cp949;
            // UTF-8 taken for CP949 holds only characters of two bytes that
            // are each one CP949 pair: it reads as CP949.
            if (text ? readAs(StoredEncoding::Cp949).has_value()
                     : utf8 || EveryPart(rest, ReadsAsCp949ByPairs) ||
                           DecodeBody(CodecOf(StoredEncoding::Cp949), rest).has_value())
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

char16_t Cp949PairChar(unsigned char lead, unsigned char trail)
{
    return Cp949PairAt(lead, trail).c;
}
