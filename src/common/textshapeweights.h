#pragma once
#include <QByteArrayView>
#include <QtGlobal>

// How well a run of characters that are not ASCII fits the shape of the
// words a test engineer writes (Korean, and comments in the European
// languages), as a weight: the higher, the better. Where bytes are valid
// both as UTF-8 and as CP949, the weights of the two readings count beside
// the counts of real text (textweights.h).

// The ASCII byte beside a run, or none (the start or end of a line). After a
// run, a letter that is the last of its word is told apart.
enum class RunNeighbour { None, Capital, Small, LastLetter, Digit, Other };

// A run read as UTF-8: its code points, all below U+0800, and the ASCII
// letters glued before it.
int Utf8RunWeight(const char32_t* chars, int count, RunNeighbour before, RunNeighbour after,
                  QByteArrayView lettersBefore);

// A run read as CP949: its characters, and for each whether its byte pair
// lies in the extended range outside KS X 1001 (the syllables hardly anyone
// types).
int Cp949RunWeight(const char16_t* chars, const char* extended, int count, RunNeighbour before, RunNeighbour after);
