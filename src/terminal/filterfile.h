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
QStringList LoadFilterTexts(const QString& path);
// Replaces the file, each text ended by CR LF, so that the load gives the
// texts back; false when it cannot be written.
bool SaveFilterTexts(const QString& path, const QStringList& texts);

// Ticks from and to "Filter Flag": rows after the 32nd have no bit.
std::vector<bool> TicksFromFlag(uint32_t flag, int rows);
uint32_t FlagFromTicks(const std::vector<bool>& ticks);
