#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// The filter file: one filter text per line, in list order; the ticks are
// kept in the profile's "Filter Flag" (bit 31 for the first row). It lives
// in the user's configuration folder, never at a path shared with others.
QString FilterFilePath();

// Every line whole: the last one also without a line end, long ones in one
// piece, CR LF or LF; UTF-8 (with or without its mark), else CP949. A line
// is the text as it stands, backslashes included, unless it starts with the
// mark of the escaped form (U+FDD0), in which \\, \r and \n stand for a
// backslash, CR and LF. Empty when the file is missing.
QStringList LoadFilterTexts(const QString& path);
// Replaces the file, each text on one line ended by CR LF, so that the load
// gives the texts back: a text with a line break (CR or LF), or one that
// starts with the mark or with U+FEFF, is written in the escaped form, every
// other one as it is. The file is UTF-8, with its mark when it holds anything past ASCII
// (a file of ASCII alone is the same as ever). False when the file cannot be
// written.
bool SaveFilterTexts(const QString& path, const QStringList& texts);

// Ticks from and to "Filter Flag": rows after the 32nd have no bit.
std::vector<bool> TicksFromFlag(uint32_t flag, int rows);
uint32_t FlagFromTicks(const std::vector<bool>& ticks);
