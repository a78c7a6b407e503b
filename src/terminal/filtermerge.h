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

// Merges into the filter file at `path` (MergeFilterRows, with the file as it
// is on disk and `flagNow`) and writes it only when its bytes change. Returns
// the "Filter Flag" of the file as it then stands, `addRowTicked` for the
// "<Add filter>" row after its rows. When the file cannot be read or
// written nothing is saved and the answer is `flagNow`.
uint32_t SaveFilterRows(const QString& path, const FilterState& read, const std::vector<FilterRow>& rows,
                        bool addRowTicked, uint32_t flagNow);
