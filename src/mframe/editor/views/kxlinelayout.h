#pragma once
#include "common/scripttextcodec.h"
#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// One line as the view shows it: its characters with their bytes and their
// display cells (CodePointCells), tabs expanded to the next multiple of the
// tab size. Caret and column arithmetic works through it, so a CP949 or
// UTF-8 character is always crossed whole.
//
// A layout may hold a part of a long line only: its bytes from byteOffset on,
// its first character the line's character firstChar, standing at cell
// cellStart[0]. Byte positions and cells stay those of the whole line;
// character indices count from the part's first character.
struct KxLineLayout {
    DecodedScriptLine chars;
    std::vector<int> cellStart; // per character, plus the cell after the last
    int byteOffset = 0;
    int firstChar = 0;

    void Build(const QByteArray& line, ScriptEncoding encoding, int tabSize);
    // The part `bytes` of a line, which starts at byte `offset` (a character
    // start), at cell `cell` and with character `character` of the line.
    void BuildPart(const QByteArray& bytes, ScriptEncoding encoding, int tabSize, int offset, int cell, int character);
    int CharCount() const { return chars.CharCount(); }
    int Cells() const { return cellStart.back(); }
    // The character holding the byte (CharCount for the end).
    int CharOfByte(int byte) const;
    int ByteOfChar(int index) const { return chars.byteStart[size_t(index)] + byteOffset; }
    int CellOfByte(int byte) const { return cellStart[size_t(CharOfByte(byte))]; }
    char32_t CodePoint(int index) const;
    // The character boundary before or after a byte position.
    int PrevBoundary(int byte) const;
    int NextBoundary(int byte) const;
};

// Cells of a line without building its layout (ASCII lines are counted in place).
int KxExpandedLength(QByteArrayView line, ScriptEncoding encoding, int tabSize);

// Where a part of a line that starts at a character start and at `cell` ends:
// the cell after it and its character count (ASCII is counted in place).
struct KxPartExtent {
    int cell = 0;
    int characters = 0;
};
KxPartExtent KxMeasurePart(QByteArrayView part, ScriptEncoding encoding, int tabSize, int cell);
