#pragma once
#include "common/charwidths.h"
#include <cstddef>
#include <iterator>

// The generated table behind CodePointCells (charwidths_table.cpp, written
// by scripts/make-char-widths from the Unicode Character Database).

struct CharWidthRange {
    char32_t first;
    char32_t last;
    unsigned char cells; // 0 or 2
};

extern const char32_t kCharWidthsFirstNotOne;
extern const CharWidthRange kCharWidthRanges[];
extern const size_t kCharWidthRangeCount;
