#pragma once
#include <QByteArray>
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
        qsizetype i = 0;
        const char first = m_end.at(0);
        if (m_pendingFirst && size > 0) {
            m_pendingFirst = false;
            if (data[0] == m_end.at(1)) {
                m_line.chop(1);
                sink(std::move(m_line));
                m_line = QByteArray();
                i = 1;
            }
        }
        while (i < size) {
            const void* hit = std::memchr(data + i, first, size_t(size - i));
            if (!hit) {
                m_line.append(data + i, size - i);
                return;
            }
            const qsizetype j = static_cast<const char*>(hit) - data;
            if (m_end.size() == 1) {
                Emit(data + i, j - i, sink);
                i = j + 1;
            } else if (j + 1 == size) {
                m_line.append(data + i, size - i);
                m_pendingFirst = true;
                return;
            } else if (data[j + 1] == m_end.at(1)) {
                Emit(data + i, j - i, sink);
                i = j + 2;
            } else {
                m_line.append(data + i, j + 1 - i);
                i = j + 1;
            }
        }
    }

    // The last line: what follows the last line end (empty when the stream
    // ends with one or is empty).
    QByteArray Finish()
    {
        m_pendingFirst = false;
        return std::exchange(m_line, QByteArray());
    }

private:
    template <class Sink>
    void Emit(const char* data, qsizetype size, Sink& sink)
    {
        if (m_line.isEmpty()) {
            sink(QByteArray(data, size));
            return;
        }
        m_line.append(data, size);
        sink(std::move(m_line));
        m_line = QByteArray();
    }

    QByteArray m_end;
    QByteArray m_line;
    bool m_pendingFirst = false; // m_line ends with the first byte of a two-byte line end
};
