#include "common/scripttextcodec.h"
#include "common/textcodec.h"

#include <array>

bool IsAsciiText(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

namespace {

bool IsCp949Pair(const unsigned char* p, int i, int n)
{
    return p[i] >= 0x81 && p[i] <= 0xFE && i + 1 < n && p[i + 1] >= 0x41 && p[i + 1] <= 0xFE;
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

// A run of CP949 pairs from..to (bytes): decoded in one call when the code
// page gives one character per pair, else pair by pair.
void AppendCp949Run(const QByteArray& line, int from, int to, DecodedScriptLine& out)
{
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
