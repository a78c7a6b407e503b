#pragma once
#include "common/scripttextcodec.h"
#include <QByteArray>

// Search flags of the editor.
enum KxFindFlags { FIND_MATCH_CASE = 0x1, FIND_WHOLE_WORD = 0x2, FIND_DIRECTION_UP = 0x10 };

// An occurrence of pattern (bytes in the same encoding) in one line, only at
// character boundaries; without FIND_MATCH_CASE ASCII letters match either
// case. With whole word the characters around it must not be word
// characters: letters, digits or combining marks of any script, or '_'. Forward: the first occurrence starting at or after from.
// Backward: the last one starting before `before`. -1 when there is none.
int KxFindInLine(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern, int flags, int from);
int KxFindLastInLine(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern, int flags, int before);
