#pragma once
#include <QChar>

// The editor's one rule of what a word is made of, for double-clicks, word
// moves and whole-word finds alike: letters, digits and combining marks of
// every script, and '_'.
inline bool IsWordChar(char32_t c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}
