#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <cstring>
#include <utility>

// Line-end styles of script files. Mode 1 is LF followed by CR; no mode uses
// a lone CR.
enum KxCRLFMode { CRLF_MODE_DOS = 0, CRLF_MODE_UNIX = 1, CRLF_MODE_MAC = 2 };

// The line end written and searched in a mode (0..2).
QByteArray LineEndOfMode(int mode);
// The label the status indicator shows for a mode ("DOS", "UNIX", "MAC").
const char* LabelOfMode(int mode);
// The style of a file from its first block: the first LF decides (CR before
// it: DOS; CR after it: UNIX; else MAC); no LF at all is DOS.
int DetectCRLFMode(const char* data, qsizetype size);

// Cuts a byte stream fed in blocks into lines at one line end. A line end
// split across two blocks is found; a byte that breaks a partial match is
// compared again, so "x CR CR LF y" in DOS mode is the lines "x CR" and "y".
// Lines keep every byte, zero bytes included. Joining the lines with the
// line end gives the stream back.
class LineEndSplitter {
public:
    explicit LineEndSplitter(QByteArray lineEnd) : m_end(std::move(lineEnd)) {}

    // Calls sink(QByteArray&&) for each completed line.
    template <class Sink>
    void Feed(const char* data, qsizetype size, Sink&& sink)
    {
        qsizetype start = 0;
        if (m_pendingFirst && size > 0) {
            m_pendingFirst = false;
            if (data[0] == m_end.at(1)) {
                m_line.chop(1);
                sink(std::exchange(m_line, QByteArray()));
                start = 1;
            }
        }
        start = FindLineEnds(data, start, size, m_end, [&](qsizetype lineStart, qsizetype lineEnd) {
            if (m_line.isEmpty()) {
                sink(QByteArray(data + lineStart, lineEnd - lineStart));
                return;
            }
            m_line.append(data + lineStart, lineEnd - lineStart);
            sink(std::exchange(m_line, QByteArray()));
        });
        m_line.append(data + start, size - start);
        m_pendingFirst = m_end.size() > 1 && size > start && data[size - 1] == m_end.at(0);
    }

    // Calls line(start, end) for each line of data[from, size) that a whole
    // line end closes (end: where the line end begins) and answers where the
    // rest after the last line end starts. A byte that breaks a partial match
    // is compared again.
    template <class Line>
    static qsizetype FindLineEnds(const char* data, qsizetype from, qsizetype size, QByteArrayView end, Line&& line)
    {
        const char first = end[0];
        qsizetype start = from;
        for (qsizetype i = from; i < size;) {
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

    // The last line: what follows the last line end (empty when the stream
    // ends with one or is empty).
    QByteArray Finish()
    {
        m_pendingFirst = false;
        return std::exchange(m_line, QByteArray());
    }

private:
    QByteArray m_end;
    QByteArray m_line;
    bool m_pendingFirst = false; // m_line ends with the first byte of a two-byte line end
};
