#include "kxfind.h"
#include <QChar>
#include <cctype>
#include <vector>

namespace {

// The bytes with ASCII letters upper-cased where they are characters of their
// own (never the second byte of a CP949 pair), and for text beyond ASCII its
// characters with the byte where each starts.
struct SearchText {
    QByteArray bytes;
    DecodedScriptLine decoded;
    std::vector<int> charAt; // by byte: the character starting there, -1 inside one; empty: ASCII text

    bool StartsAt(int i) const { return charAt.empty() || i >= int(charAt.size()) || charAt[size_t(i)] >= 0; }
    // The character that starts at byte i (a start).
    char32_t CharAt(int i) const
    {
        if (charAt.empty())
            return static_cast<unsigned char>(bytes[i]);
        const int k = charAt[size_t(i)];
        const QString& text = decoded.text;
        const int at = decoded.textStart[size_t(k)];
        if (decoded.textStart[size_t(k) + 1] - at == 2)
            return QChar::surrogateToUcs4(text[at], text[at + 1]);
        return text[at].unicode();
    }
};

SearchText Prepare(const QByteArray& text, ScriptEncoding encoding, bool matchCase)
{
    SearchText out{text, {}, {}};
    if (!IsAsciiText(text)) {
        DecodeScriptLineChars(text, encoding, out.decoded);
        out.charAt.assign(size_t(text.size()), -1);
        for (int i = 0; i < out.decoded.CharCount(); ++i)
            out.charAt[size_t(out.decoded.byteStart[size_t(i)])] = i;
    }
    if (!matchCase)
        for (int i = 0; i < out.bytes.size(); ++i)
            if (out.StartsAt(i) && static_cast<unsigned char>(out.bytes[i]) < 0x80)
                out.bytes[i] = char(std::toupper(static_cast<unsigned char>(out.bytes[i])));
    return out;
}

// Letters, digits and combining marks of every script, and '_'.
bool IsWordCharOfAnyScript(char32_t c)
{
    return c == U'_' || QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

bool Counts(const SearchText& line, int pos, int length, bool wholeWord)
{
    const int end = pos + length;
    if (!line.StartsAt(pos) || (end < line.bytes.size() && !line.StartsAt(end)))
        return false;
    if (!wholeWord)
        return true;
    int before = pos - 1;
    while (before >= 0 && !line.StartsAt(before))
        --before;
    const bool wordBefore = before >= 0 && IsWordCharOfAnyScript(line.CharAt(before));
    const bool wordAfter = end < line.bytes.size() && IsWordCharOfAnyScript(line.CharAt(end));
    return !wordBefore && !wordAfter;
}

} // namespace

int KxFindInLine(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern, int flags, int from)
{
    if (pattern.isEmpty())
        return -1;
    const bool matchCase = flags & FIND_MATCH_CASE;
    const SearchText text = Prepare(line, encoding, matchCase);
    const QByteArray wanted = Prepare(pattern, encoding, matchCase).bytes;
    for (qsizetype pos = text.bytes.indexOf(wanted, from); pos >= 0; pos = text.bytes.indexOf(wanted, pos + 1))
        if (Counts(text, int(pos), int(wanted.size()), flags & FIND_WHOLE_WORD))
            return int(pos);
    return -1;
}

int KxFindLastInLine(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern, int flags, int before)
{
    if (pattern.isEmpty() || before <= 0)
        return -1;
    const bool matchCase = flags & FIND_MATCH_CASE;
    const SearchText text = Prepare(line, encoding, matchCase);
    const QByteArray wanted = Prepare(pattern, encoding, matchCase).bytes;
    for (qsizetype pos = text.bytes.lastIndexOf(wanted, before - 1); pos >= 0;
         pos = pos > 0 ? text.bytes.lastIndexOf(wanted, pos - 1) : -1)
        if (Counts(text, int(pos), int(wanted.size()), flags & FIND_WHOLE_WORD))
            return int(pos);
    return -1;
}
