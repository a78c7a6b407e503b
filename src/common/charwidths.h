#pragma once

// The display cells of one code point, the one rule the script editor and
// the terminal draw by: 0 for combining marks (Mn, Me), format characters
// (Cf, but the soft hyphen) and the Hangul vowels and final consonants that
// join a leading consonant; 2 for East Asian Wide and Fullwidth characters;
// 1 for every other code point, controls included (callers expand TAB).
// Generated from the Unicode Character Database; the version it was made
// from is kCharWidthsUnicodeVersion.
int CodePointCells(char32_t codePoint);

extern const char kCharWidthsUnicodeVersion[];
