#include "kxfind.h"
#include <cctype>
#include <vector>

namespace {

// The bytes with ASCII letters upper-cased where they are characters of their
// own (never the second byte of a CP949 pair), and where characters start.
struct SearchText {
    QByteArray bytes;
    std::vector<bool> starts; // empty: every byte starts a character
    bool StartsAt(int i) const { return starts.empty() || i >= int(starts.size()) || starts[size_t(i)]; }
};

SearchText Prepare(const QByteArray& text, ScriptEncoding encoding, bool matchCase)
{
    SearchText out{text, {}};
    if (!IsAsciiText(text)) {
        DecodedScriptLine decoded;
        DecodeScriptLineChars(text, encoding, decoded);
        out.starts.assign(size_t(text.size()), false);
        for (int i = 0; i < decoded.CharCount(); ++i)
            out.starts[size_t(decoded.byteStart[size_t(i)])] = true;
    }
    if (!matchCase)
        for (int i = 0; i < out.bytes.size(); ++i)
            if (out.StartsAt(i) && static_cast<unsigned char>(out.bytes[i]) < 0x80)
                out.bytes[i] = char(std::toupper(static_cast<unsigned char>(out.bytes[i])));
    return out;
}

bool IsWordByte(char c)
{
    return static_cast<unsigned char>(c) < 0x80 && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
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
    const bool wordBefore = before >= 0 && IsWordByte(line.bytes[before]);
    const bool wordAfter = end < line.bytes.size() && IsWordByte(line.bytes[end]);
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
