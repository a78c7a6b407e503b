#include "common/charwidths.h"
#include "common/charwidths_table.h"
#include <algorithm>

int CodePointCells(char32_t codePoint)
{
    if (codePoint < kCharWidthsFirstNotOne)
        return 1;
    const CharWidthRange* const begin = kCharWidthRanges;
    const CharWidthRange* const end = kCharWidthRanges + kCharWidthRangeCount;
    const CharWidthRange* const after = std::upper_bound(
        begin, end, codePoint, [](char32_t c, const CharWidthRange& range) { return c < range.first; });
    if (after == begin || codePoint > (after - 1)->last)
        return 1;
    return (after - 1)->cells;
}
