#include "kxlinelayout.h"
#include "common/charwidths.h"
#include <algorithm>
#include <cstring>

void KxLineLayout::Build(const QByteArray& line, ScriptEncoding encoding, int tabSize)
{
    BuildPart(line, encoding, tabSize, 0, 0, 0);
}

void KxLineLayout::BuildPart(const QByteArray& bytes, ScriptEncoding encoding, int tabSize, int offset, int cell,
                             int character)
{
    byteOffset = offset;
    firstChar = character;
    DecodeScriptLineChars(bytes, encoding, chars);
    const int n = chars.CharCount();
    cellStart.resize(size_t(n) + 1);
    for (int i = 0; i < n; ++i) {
        cellStart[size_t(i)] = cell;
        const char32_t c = CodePoint(i);
        if (c == '\t')
            cell += tabSize > 0 ? tabSize - cell % tabSize : 0;
        else
            cell += CodePointCells(c);
    }
    cellStart[size_t(n)] = cell;
}

char32_t KxLineLayout::CodePoint(int index) const
{
    const int at = chars.textStart[size_t(index)];
    const QChar first = chars.text[at];
    if (first.isHighSurrogate() && at + 1 < chars.text.size())
        return QChar::surrogateToUcs4(first, chars.text[at + 1]);
    return first.unicode();
}

int KxLineLayout::CharOfByte(int byte) const
{
    byte -= byteOffset;
    if (byte <= 0)
        return 0;
    const auto& starts = chars.byteStart;
    if (byte >= starts.back())
        return CharCount();
    const auto it = std::upper_bound(starts.begin(), starts.end(), byte);
    return int(it - starts.begin()) - 1;
}

int KxLineLayout::PrevBoundary(int byte) const
{
    const int index = CharOfByte(byte);
    if (ByteOfChar(index) < byte)
        return ByteOfChar(index);
    return index > 0 ? ByteOfChar(index - 1) : ByteOfChar(0);
}

int KxLineLayout::NextBoundary(int byte) const
{
    const int index = CharOfByte(byte);
    return index < CharCount() ? ByteOfChar(index + 1) : ByteOfChar(index);
}

int KxExpandedLength(QByteArrayView line, ScriptEncoding encoding, int tabSize)
{
    return KxMeasurePart(line, encoding, tabSize, 0).cell;
}

KxPartExtent KxMeasurePart(QByteArrayView part, ScriptEncoding encoding, int tabSize, int cell)
{
    constexpr quint64 kOnes = 0x0101010101010101ull;
    constexpr quint64 kHigh = 0x8080808080808080ull;
    const char* const p = part.data();
    const qsizetype n = part.size();
    KxPartExtent extent{cell, 0};
    qsizetype i = 0;
    for (;;) {
        // Eight bytes without a tab or a non-ASCII byte are eight cells.
        for (; i + 8 <= n; i += 8) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            const quint64 tabs = word ^ ('\t' * kOnes); // a tab becomes a zero byte
            if ((word & kHigh) || ((tabs - kOnes) & ~tabs & kHigh))
                break;
            extent.cell += 8;
            extent.characters += 8;
        }
        if (i >= n)
            return extent;
        for (const qsizetype stop = std::min(n, i + 8); i < stop; ++i) {
            const char ch = p[i];
            if (static_cast<unsigned char>(ch) >= 0x80) {
                // The characters from this one up to the next ASCII byte,
                // one by one as a layout reads them, without keeping their
                // text; then eight bytes at a time again (every ASCII
                // character but a tab is one cell).
                const auto* bytes = reinterpret_cast<const unsigned char*>(p);
                while (i < n && bytes[i] >= 0x80) {
                    // The Hangul rows of KS X 1001 (leads B0..C8, trails
                    // A1..FE) hold syllables only, each two cells wide: the
                    // bulk of a Korean script, counted without a look-up.
                    if (encoding == ScriptEncoding::Cp949 && i + 1 < n && bytes[i] >= 0xB0 && bytes[i] <= 0xC8
                        && bytes[i + 1] >= 0xA1 && bytes[i + 1] <= 0xFE) {
                        extent.cell += 2;
                        ++extent.characters;
                        i += 2;
                        continue;
                    }
                    char32_t c = 0;
                    i += ScriptCharAt(bytes, i, n, encoding, c);
                    extent.cell += CodePointCells(c);
                    ++extent.characters;
                }
                break;
            }
            if (ch == '\t')
                extent.cell += tabSize > 0 ? tabSize - extent.cell % tabSize : 0;
            else
                ++extent.cell;
            ++extent.characters;
        }
    }
}
