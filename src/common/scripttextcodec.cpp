#include "common/scripttextcodec.h"
#include "common/textcodec.h"

#include <QList>
#include <array>
#include <cstring>
#include <vector>

bool IsAsciiText(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

namespace {

bool IsCp949Lead(unsigned char b)
{
    return b >= 0x81 && b <= 0xFE;
}

bool IsCp949Trail(unsigned char b)
{
    return b >= 0x41 && b <= 0xFE;
}

bool IsCp949Pair(const unsigned char* p, qsizetype i, qsizetype n)
{
    return IsCp949Lead(p[i]) && i + 1 < n && IsCp949Trail(p[i + 1]);
}

// Where the run of bytes that may lead a CP949 pair, ending just before byte
// `end`, starts: eight bytes at a time, as such a run may be a whole line of
// Hangul.
qsizetype Cp949LeadRunStart(const unsigned char* p, qsizetype end)
{
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHighBits = 0x8080808080808080ull;
    const auto hasZeroByte = [](quint64 v) { return ((v - kOnes) & ~v & kHighBits) != 0; };
    qsizetype i = end;
    while (i >= 8) {
        quint64 word;
        std::memcpy(&word, p + i - 8, 8);
        // Every byte has its high bit and is neither 0x80 nor 0xFF.
        if ((word & kHighBits) != kHighBits || hasZeroByte(word ^ kHighBits) || hasZeroByte(~word))
            break;
        i -= 8;
    }
    while (i > 0 && IsCp949Lead(p[i - 1]))
        --i;
    return i;
}

// A byte of 0x80 and above that starts no pair, read by the code page's own
// table as every stored text is (0x80 and 0xFF are characters there); a
// byte the table lacks is U+FFFD.
char32_t Cp949SingleByte(unsigned char byte)
{
    static const std::array<char16_t, 128> table = [] {
        std::array<char16_t, 128> t{};
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QByteArray one(1, char(b));
            const QString c = DecodeCp949(one);
            t[size_t(b - 0x80)] = c.size() == 1 && EncodeCp949(c) == one ? c[0].unicode() : char16_t(0xFFFD);
        }
        return t;
    }();
    return byte >= 0x80 ? table[size_t(byte - 0x80)] : byte;
}

void AppendChar(DecodedScriptLine& out, int byteStart, char32_t cp)
{
    out.byteStart.push_back(byteStart);
    out.textStart.push_back(int(out.text.size()));
    if (cp >= 0x10000) {
        const char16_t units[2] = {QChar::highSurrogate(cp), QChar::lowSurrogate(cp)};
        out.text.append(QStringView(units, 2));
    } else {
        out.text.append(QChar(char16_t(cp)));
    }
}

// A run of CP949 pairs from..to (bytes): by the table when every pair is
// one character there, else decoded in one call when the code page gives
// one character per pair, else pair by pair.
void AppendCp949Run(const QByteArray& line, int from, int to, DecodedScriptLine& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.constData());
    int tabled = from;
    while (tabled < to && Cp949PairChar(p[tabled], p[tabled + 1]))
        tabled += 2;
    if (tabled == to) {
        for (int i = from; i < to; i += 2)
            AppendChar(out, i, Cp949PairChar(p[i], p[i + 1]));
        return;
    }
    const QString decoded = DecodeCp949(line.mid(from, to - from));
    const int pairs = (to - from) / 2;
    if (decoded.size() == pairs) {
        for (int k = 0; k < pairs; ++k)
            AppendChar(out, from + 2 * k, decoded[k].unicode());
        return;
    }
    for (int i = from; i < to; i += 2) {
        const QString one = DecodeCp949(line.mid(i, 2));
        out.byteStart.push_back(i);
        out.textStart.push_back(int(out.text.size()));
        out.text.append(one.isEmpty() ? QString(QChar::ReplacementCharacter) : one);
    }
}

} // namespace

void DecodeScriptLineChars(const QByteArray& line, ScriptEncoding encoding, DecodedScriptLine& out)
{
    out.text.clear();
    out.byteStart.clear();
    out.textStart.clear();
    const int n = int(line.size());
    out.text.reserve(n);
    out.byteStart.reserve(size_t(n) + 1);
    out.textStart.reserve(size_t(n) + 1);
    const auto* p = reinterpret_cast<const unsigned char*>(line.constData());
    int i = 0;
    while (i < n) {
        if (p[i] < 0x80) {
            AppendChar(out, i, p[i]);
            ++i;
            continue;
        }
        if (encoding == ScriptEncoding::Utf8) {
            char32_t cp = 0;
            const int len = Utf8SequenceAt(p, i, n, cp);
            AppendChar(out, i, len ? cp : char32_t(0xFFFD));
            i += len ? len : 1;
            continue;
        }
        if (!IsCp949Pair(p, i, n)) {
            AppendChar(out, i, Cp949SingleByte(p[i]));
            ++i;
            continue;
        }
        int end = i;
        while (end < n && IsCp949Pair(p, end, n))
            end += 2;
        AppendCp949Run(line, i, end, out);
        i = end;
    }
    out.byteStart.push_back(n);
    out.textStart.push_back(int(out.text.size()));
}

int ScriptCharAt(const unsigned char* p, qsizetype i, qsizetype n, ScriptEncoding encoding, char32_t& cp)
{
    if (p[i] < 0x80) {
        cp = p[i];
        return 1;
    }
    if (encoding == ScriptEncoding::Utf8) {
        const int len = Utf8SequenceAt(p, i, n, cp);
        if (!len)
            cp = 0xFFFD;
        return len ? len : 1;
    }
    if (!IsCp949Pair(p, i, n)) {
        cp = Cp949SingleByte(p[i]);
        return 1;
    }
    cp = Cp949PairChar(p[i], p[i + 1]);
    if (!cp) {
        const QString one = DecodeCp949(QByteArray(reinterpret_cast<const char*>(p + i), 2));
        cp = one.isEmpty() ? char32_t(0xFFFD) : one.toUcs4().value(0, 0xFFFD);
    }
    return 2;
}

qsizetype ScriptCharStartBefore(const unsigned char* p, qsizetype b, qsizetype n, ScriptEncoding encoding)
{
    const unsigned char last = p[b - 1];
    if (encoding == ScriptEncoding::Utf8) {
        // A byte that continues no sequence starts a character; a sequence
        // that does not reach b exactly leaves the bytes after it one each.
        const auto continues = [](unsigned char c) { return (c & 0xC0) == 0x80; };
        if (!continues(last))
            return b - 1;
        for (qsizetype s = b - 2; s >= 0 && s >= b - 4; --s) {
            if (!continues(p[s])) {
                char32_t cp;
                return Utf8SequenceAt(p, s, n, cp) == b - s ? s : b - 1;
            }
        }
        return b - 1;
    }
    if (b < 2 || !IsCp949Lead(p[b - 2]) || !IsCp949Trail(last))
        return b - 1;
    // b - 2 and b - 1 are a pair when b - 2 starts a character. It does when
    // b - 1 cannot: it would pair with the byte at b.
    if (IsCp949Lead(last) && b < n && IsCp949Trail(p[b]))
        return b - 2;
    // Else by the count of bytes that may lead a pair before b - 1: the
    // byte before them ends a character, and from there they pair off.
    const qsizetype s = Cp949LeadRunStart(p, b - 1);
    return (b - 2 - s) % 2 == 0 ? b - 2 : b - 1;
}

QString DecodeScriptLine(const QByteArray& line, ScriptEncoding encoding)
{
    if (IsAsciiText(line))
        return QString::fromLatin1(line);
    DecodedScriptLine decoded;
    DecodeScriptLineChars(line, encoding, decoded);
    return decoded.text;
}

std::optional<QByteArray> EncodeScriptText(const QString& text, ScriptEncoding encoding)
{
    QByteArray out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].unicode() < 0x80) {
            out.append(char(text[i].unicode()));
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end].unicode() >= 0x80)
            ++end;
        const QString run = text.mid(i, end - i);
        if (encoding == ScriptEncoding::Utf8) {
            out.append(run.toUtf8());
        } else {
            // The code page's converter puts a substitute in for what it lacks.
            const QByteArray bytes = EncodeCp949(run);
            if (DecodeCp949(bytes) != run)
                return std::nullopt;
            out.append(bytes);
        }
        i = end;
    }
    return out;
}
