/*
 * Code points past U+10FFFF count one cell; others pick their block's row, then a two-bit field in
 * it.
 */
#include "common/charwidths.h"
#include "common/charwidths_table.h"

int CodePointCells(char32_t codePoint)
{
    if (codePoint > 0x10FFFF)
        return 1;
    const uint32_t word =
        kCharWidthBlocks[kCharWidthBlockOf[codePoint / kCharWidthBlockSize]][codePoint % kCharWidthBlockSize / 16];
    return int(word >> (codePoint % 16 * 2) & 3);
}
