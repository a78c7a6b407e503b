#pragma once
#include "common/scripttextcodec.h"
#include <QByteArray>
#include <vector>

// Search flags of the editor.
enum KxFindFlags { FIND_MATCH_CASE = 0x1, FIND_WHOLE_WORD = 0x2, FIND_DIRECTION_UP = 0x10 };

// An occurrence of pattern (bytes in the same encoding) in one line, found by
// characters: without FIND_MATCH_CASE letters of every script match in
// either case (simple case folding, as a case-blind regular expression
// matches), so a match may differ from the pattern in length. With whole
// word the characters around it must not be word characters (IsWordChar).
// Forward: the first occurrence starting at or after from, looking only as
// far as it has to. Backward: the last one starting before `before`, looking
// back only as far as it has to. `from` and `before` are character starts
// (or the line's end), as every position of the view is. -1 when there is
// none; else the match's length in bytes goes to *length.
// For whole words, `charBefore` is the character that stands before `from`
// when it is not the line's own (-1: none).
constexpr int kCharBeforeAsInLine = -2;
int KxFindInLine(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern, int flags, int from,
                 int* length = nullptr, int charBefore = kCharBeforeAsInLine);
int KxFindLastInLine(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern, int flags, int before,
                     int* length = nullptr);

// The matches a Replace All by `replacement` (no line break) makes in bytes
// [from, limit) of a line, each search going on behind the text put in, so
// that a word beside a replacement is judged by the replacement's letters.
// Starts and lengths are those of the line as it is.
struct KxMatch {
    int at;
    int length;
};
std::vector<KxMatch> KxReplaceAllMatches(const QByteArray& line, ScriptEncoding encoding, const QByteArray& pattern,
                                         const QByteArray& replacement, int flags, int from, int limit);
