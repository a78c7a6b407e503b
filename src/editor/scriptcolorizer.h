#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <vector>

// One colour block of a line: from byte charPos to the next block's start.
struct TEXTBLOCK {
    int charPos;
    int colorIndex;
};

// Colour indices the script colouring writes.
enum ScriptColorIndex {
    COLORINDEX_NORMALTEXT = 2,
    COLORINDEX_KEYWORD = 7,
    COLORINDEX_COMMENT = 8,
    COLORINDEX_NUMBER = 9,
    COLORINDEX_STRING = 11,
    COLORINDEX_PREPROCESSOR = 12,
};

// The colouring state carried from the end of one line to the next.
enum ScriptParseCookie {
    COOKIE_COMMENT = 0x01,
    COOKIE_PREPROCESSOR = 0x02,
    COOKIE_EXT_COMMENT = 0x04,
    COOKIE_STRING = 0x08,
    COOKIE_CHAR = 0x10,
};

// JavaScript colouring of one script line: the cookie of the line before in,
// the cookie for the end of this line out; with blocks, the line's colour
// blocks are appended (ascending). Without blocks only the state is computed.
int ColorizeScriptLine(int cookie, const QByteArray& line, std::vector<TEXTBLOCK>* blocks);

// The colouring's state before one byte of a line, as the colouring with
// blocks has it: colouring resumed from it gives the blocks the whole line's
// colouring gives from that byte on. So a part of a long line is coloured
// from the state kept at a point before it.
struct ScriptColorState {
    int cookie = 0;
    bool firstChar = true;
    bool newBlock = true;
    bool backOne = false;
    bool ended = false;  // a line comment took the rest of the line
    int wordStart = -1;  // the byte the open word starts at
    TEXTBLOCK last{-1, 0}; // the last block added (charPos -1: none yet)
    bool operator==(const ScriptColorState& other) const
    {
        return cookie == other.cookie && firstChar == other.firstChar && newBlock == other.newBlock
            && backOne == other.backOne && ended == other.ended && wordStart == other.wordStart
            && last.charPos == other.last.charPos && last.colorIndex == other.last.colorIndex;
    }
};
// The state at the start of a line that follows a line ending in `cookie`.
ScriptColorState ScriptColorStateAtStart(int cookie);
// Colours bytes [from, to) of the line from the state before `from`, the
// blocks of that part appended; the state is left as it is before `to`. When
// `to` is the line's length the line is finished too, and the cookie for its
// end is returned (otherwise -1).
int ColorizeScriptSpan(ScriptColorState& state, QByteArrayView line, int from, int to, std::vector<TEXTBLOCK>* blocks);
// Whether a word that starts at `wordStart` and is still open at `end` can
// yet get a block of its own (a keyword or a number): a part of a long line
// coloured up to `end` need not follow the word further when it cannot.
bool ScriptWordMayColour(QByteArrayView line, int wordStart, int end);

// The keyword table: JavaScript and C words, every device command of the
// script library with the "M." and "S." prefixes, and the global commands.
// A keyword matches exactly, case included.
bool IsScriptKeyword(const char* text, int length);
bool IsScriptNumber(const char* text, int length);
const QStringList& ScriptLanguageWords();
const QStringList& ScriptDeviceCommands();
const QStringList& ScriptGlobalCommands();
