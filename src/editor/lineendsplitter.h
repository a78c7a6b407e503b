#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstring>

// Line-end styles of script files, named by their bytes.
enum KxCRLFMode { CRLF_MODE_CRLF = 0, CRLF_MODE_LFCR = 1, CRLF_MODE_LF = 2, CRLF_MODE_CR = 3 };

bool IsCRLFMode(int mode);
// The line end written and searched in a mode.
QByteArray LineEndOfMode(int mode);
// The name the status bar shows for a mode: "DOS" (CR LF), "UNIX" (LF),
// "MAC" (CR), "LF CR".
QString LineEndNameOfMode(int mode);
// The style of a whole file: its first LF decides (CR before it: CR LF; CR
// after it: LF CR; else LF); without one, its first CR does (LF after it:
// CR LF; else CR); without either, CR LF. However long the first line is.
int DetectCRLFMode(const char* data, qsizetype size);

// Calls line(start, end) for each line of data[0, size) that a whole line
// end closes (end: where the line end begins) and answers where the rest
// after the last line end starts. A byte that breaks a partial match is
// compared again, so "x CR CR LF y" in CR LF mode is the lines "x CR" and "y".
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
