#pragma once
#include <QString>

// A row of the filter list: its text, its tick, and the line of the filter
// file the window read it from (-1 for a row added in the window).
struct FilterRow
{
    QString text;
    bool ticked = false;
    int line = -1;
    bool operator==(const FilterRow&) const = default;
};
