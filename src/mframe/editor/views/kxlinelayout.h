#pragma once
#include "common/scripttextcodec.h"
#include <QByteArray>
#include <QByteArrayView>
#include <vector>

// One line as the view shows it: its characters with their bytes and their
// display cells (CodePointCells), tabs expanded to the next multiple of the
// tab size. Caret and column arithmetic works through it, so a CP949 or
// UTF-8 character is always crossed whole.
struct KxLineLayout {
    DecodedScriptLine chars;
    std::vector<int> cellStart; // per character, plus the line's total cells

    void Build(const QByteArray& line, ScriptEncoding encoding, int tabSize);
    int CharCount() const { return chars.CharCount(); }
    int Cells() const { return cellStart.back(); }
    // The character holding the byte (CharCount for the line end).
    int CharOfByte(int byte) const;
    int ByteOfChar(int index) const { return chars.byteStart[size_t(index)]; }
    int CellOfByte(int byte) const { return cellStart[size_t(CharOfByte(byte))]; }
    char32_t CodePoint(int index) const;
    // The character boundary before or after a byte position.
    int PrevBoundary(int byte) const;
    int NextBoundary(int byte) const;
};

// Cells of a line without building its layout (ASCII lines are counted in place).
int KxExpandedLength(QByteArrayView line, ScriptEncoding encoding, int tabSize);
