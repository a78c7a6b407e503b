#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <cstring>

// Line-end styles of script files. Mode 1 is LF followed by CR; no mode uses
// a lone CR.
enum KxCRLFMode { CRLF_MODE_DOS = 0, CRLF_MODE_UNIX = 1, CRLF_MODE_MAC = 2 };

// The line end written and searched in a mode (0..2).
QByteArray LineEndOfMode(int mode);
// The style of a file from its first block: the first LF decides (CR before
// it: DOS; CR after it: UNIX; else MAC); no LF at all is DOS.
int DetectCRLFMode(const char* data, qsizetype size);

// Calls line(start, end) for each line of data[0, size) that a whole line
// end closes (end: where the line end begins) and answers where the rest
// after the last line end starts. A byte that breaks a partial match is
// compared again, so "x CR CR LF y" in DOS mode is the lines "x CR" and "y".
template <class Line>
qsizetype FindLineEnds(const char* data, qsizetype size, QByteArrayView end, Line&& line)
{
    const char first = end[0];
    qsizetype start = 0;
    for (qsizetype i = 0; i < size;) {
        const void* hit = std::memchr(data + i, first, size_t(size - i));
        if (!hit)
            break;
        const qsizetype j = static_cast<const char*>(hit) - data;
        if (end.size() == 1) {
            line(start, j);
            start = i = j + 1;
        } else if (j + 1 < size && data[j + 1] == end[1]) {
            line(start, j);
            start = i = j + 2;
        } else {
            i = j + 1;
        }
    }
    return start;
}
