#pragma once
#include "common/scripttextcodec.h"
#include <QByteArray>

// Search flags of the editor.
enum KxFindFlags { FIND_MATCH_CASE = 0x1, FIND_WHOLE_WORD = 0x2, FIND_DIRECTION_UP = 0x10 };

// An occurrence of pattern (bytes in the same encoding) in one line, found by
// characters: without FIND_MATCH_CASE letters of every script match in
// either case (simple case folding, as a case-blind regular expression
// matches), so a match may differ from the pattern in length. With whole
// word the characters around it must not be word characters (IsWordChar).
// Forward: the first occurrence starting at or after from, looking only as
// far as it has to. Backward: the last one starting before `before`. -1
// when there is none; else the match's length in bytes goes to *length.
int KxFindInLine(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern, int flags, int from,
                 int* length = nullptr);
int KxFindLastInLine(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern, int flags, int before,
                     int* length = nullptr);
