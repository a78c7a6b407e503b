/*
 * Concatenates the six templates in turn, each with %d replaced by the line's index in decimal and
 * %08x by the same index in unpadded hex, until the log reaches size.
 */
#pragma once
#include <QByteArray>

// A modem log with colours, digit runs, tabs and time stamps, cut at `size`.
inline QByteArray MixedLog(qsizetype size)
{
    static const char* const lines[] = {
        "\x1b[32m[INFO]\x1b[0m rx frame fcnt=%d rssi=-87 snr=7.5 len=23\r\n",
        "+CSQ: 21,99\r\n",
        "\x1b[31mERROR\x1b[0m timeout after %d ms on channel 3\r\n",
        "\tAT+CGATT?\t\x1b[33mOK\x1b[0m\r\n",
        "plain text line without any number in it at all, just words\r\n",
        "\x1b[1;34mdebug\x1b[0m addr=0x%08x value=%d\r\n",
    };
    QByteArray out;
    out.reserve(size + 256);
    for (int i = 0; out.size() < size; ++i)
        out += QByteArray(lines[i % 6]).replace("%d", QByteArray::number(i)).replace("%08x", QByteArray::number(i, 16));
    // The last line usually overshoots size, so the log is cut mid-line here.
    out.truncate(size);
    return out;
}
