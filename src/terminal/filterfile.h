#pragma once
#include "common/textcodec.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// The filter file: one filter text per line, in list order; the ticks are
// kept in the profile's "Filter Flag" (bit 31 for the first row). It lives
// in the user's configuration folder, never at a path shared with others.
QString FilterFilePath();

enum class LineEnd { None, Lf, CrLf };

// One line of the filter file: its bytes as they stand (its line end
// included) and the filter text they read as.
struct FilterLine
{
    QByteArray bytes;
    LineEnd end = LineEnd::None;
    QString text;
};

// The filter file as read. A byte-order mark settles its reading (UTF-8,
// UTF-16), UTF-16 without one is told by its NULs; other bytes are UTF-8
// when they are valid UTF-8, else CP949 (the Windows program's code page)
// when they read so. Bytes of neither (`encoding` empty) read as CP949 with
// replacement characters, line by line.
// Lines end with LF or CR LF; the last may have no line end; a long line is
// one piece. A line is its text as it stands, backslashes included, unless
// it starts with the mark of the escaped form (U+FDD0), in which \\, \r and
// \n stand for a backslash, CR and LF.
struct FilterFile
{
    std::optional<StoredEncoding> encoding = StoredEncoding::Utf8;
    std::vector<FilterLine> lines;

    QStringList Texts() const;
};

FilterFile ReadFilterFile(const QByteArray& bytes);

// One line of a file to be written: its text and the line of the file it
// stands in for (-1 for a new one). A line whose text is that line's keeps
// its bytes; a changed one keeps its line end.
struct LineToWrite
{
    QString text;
    int line = -1;
};

// The bytes of a file of `lines` in the reading of `file`: its mark, its
// encoding, the line end of its last line that has one (CR LF when none
// has) for new lines and for a last line that no longer is. A text with a
// line break, or one that starts with U+FDD0 or U+FEFF, is written in the
// escaped form. When those bytes would not read back as `lines` (a character
// the encoding lacks, a change that would make the file read otherwise),
// the whole file is written as UTF-8 with its mark, each line from its text.
QByteArray FilterFileBytes(const FilterFile& file, const std::vector<LineToWrite>& lines);

// Ticks from and to "Filter Flag": rows after the 32nd have no bit.
std::vector<bool> TicksFromFlag(uint32_t flag, int rows);
uint32_t FlagFromTicks(const std::vector<bool>& ticks);
