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
// piece, CR LF or LF. UTF-8, else CP949. Empty when the file is missing.
// In a line, \r, \n and \\ stand for CR, LF and a backslash; any other
// backslash is itself, so a file written before these escapes reads the
// same unless it holds one of the three.
QStringList LoadFilterTexts(const QString& path);
// Replaces the file, each text on one line ended by CR LF, so that the load
// gives the texts back: CR and LF in a text are written as \r and \n, and
// a backslash as \\ only where it would otherwise read as an escape (a text
// without line breaks is written as it is, unless it holds \r, \n or \\).
// False when the file cannot be written.
bool SaveFilterTexts(const QString& path, const QStringList& texts);

// Ticks from and to "Filter Flag": rows after the 32nd have no bit.
std::vector<bool> TicksFromFlag(uint32_t flag, int rows);
uint32_t FlagFromTicks(const std::vector<bool>& ticks);
