#pragma once
#include "common/charwidths.h"
#include <cstddef>
#include <cstdint>

// The generated table behind CodePointCells (charwidths_table.cpp, written
// by scripts/make-char-widths from the Unicode Character Database): the
// code points in blocks of 256, each distinct block stored once with two
// bits a code point (its cells), sixteen to a word from the lowest bits up,
// and the block of each 256 code points from U+0000 to U+10FFFF.

constexpr char32_t kCharWidthBlockSize = 256;
extern const size_t kCharWidthBlockCount;
extern const uint32_t kCharWidthBlocks[][kCharWidthBlockSize / 16];
extern const uint8_t kCharWidthBlockOf[0x110000 / kCharWidthBlockSize];
