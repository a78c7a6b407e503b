#pragma once

// A position in the script text: x is the byte index within the line (it may
// equal the line's length), y the line index. Both zero-based.
struct TextPos {
    int x = 0;
    int y = 0;

    friend bool operator==(const TextPos&, const TextPos&) = default;
    friend bool operator<(const TextPos& a, const TextPos& b)
    {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    }
};
