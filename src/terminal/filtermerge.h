#pragma once
#include "terminal/filterfile.h"
#include "terminal/filterrow.h"
#include <QString>
#include <cstdint>
#include <vector>

// A filter file and the "Filter Flag" that goes with it.
struct FilterState
{
    FilterFile file;
    uint32_t flag = 0xFFFFFFFFu;
};

// What a close leaves: the file's bytes and the ticks of the rows it holds.
struct MergedFilters
{
    QByteArray bytes;
    std::vector<bool> ticks;
};

// Carries what one window changed into the file as it stands now, so that
// another window's changes stay: `rows` against `read` (the file and flag the
// window started from), applied to `now` (what is on disk at the close). A
// line of `read` is the line of `now` with its text (the k-th line of a text
// the k-th). The window's deleted lines go, its edited ones change in their
// place, its new rows follow the lines of `now`; a line that `now` no longer
// holds stays gone unless the window changed its text. A tick the window
// changed is the window's, every other that of `now`.
MergedFilters MergeFilterRows(const FilterState& read, const std::vector<FilterRow>& rows, const FilterState& now);

// Whether the window changed its filters since it read them: rows other than
// `read`'s (texts, ticks, order), or "<Add filter>" ticked. A window that
// did not leaves the file and its flag to others.
bool FilterRowsChanged(const FilterState& read, const std::vector<FilterRow>& rows, bool addRowTicked);

// What a close made of the filter file: the "Filter Flag" of the file as it
// then stands, and why it could not be saved (empty when it was, or when
// nothing changed).
struct SavedFilters
{
    uint32_t flag = 0xFFFFFFFFu;
    QString failure;
};

// Merges into the filter file at `path` (MergeFilterRows, with the file as it
// is on disk and `flagNow`) and writes it only when its bytes change, in
// place when it has other links, keeping its mode. The flag holds
// `addRowTicked` for the "<Add filter>" row after the file's rows. A file
// whose mode lets nobody write it (root included), or that cannot be read
// or written, is left as it is: the flag is then `flagNow`.
SavedFilters SaveFilterRows(const QString& path, const FilterState& read, const std::vector<FilterRow>& rows,
                            bool addRowTicked, uint32_t flagNow);
