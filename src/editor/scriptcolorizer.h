#pragma once
#include <QByteArray>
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

// The keyword table: JavaScript and C words, every device command of the
// script library with the "M." and "S." prefixes, and the global commands.
// A keyword matches exactly, case included.
bool IsScriptKeyword(const char* text, int length);
bool IsScriptNumber(const char* text, int length);
const QStringList& ScriptLanguageWords();
const QStringList& ScriptDeviceCommands();
const QStringList& ScriptGlobalCommands();
