#pragma once
#include "mframe/shell/enablerules.h"

#include <span>

// A command's button on the toolbar: its place from the left (0: no
// button), its image in the program folder, its caption (trailing blanks
// widen the button), and whether a gap follows it.
struct ToolbarFace {
    int place = 0;
    const char* image = nullptr;
    const char* text = nullptr;
    bool gapAfter = false;
};

// One command of the main window. The menus, the window's keys and the
// toolbar are built from these rows; CommandRule applies the row's rule.
struct FrameCommandRow {
    int id = 0;           // 0: a menu separator
    const char* menu;     // "File/Save As": a sub-menu path; nullptr: no menu item
    const char* caption;  // the menu item's text
    const char* key;      // the item's key, or nullptr
    CommandState (*rule)(const CommandContext&); // nullptr: always enabled
    ToolbarFace button;
};

// The rows in menu order, left to right and top to bottom.
std::span<const FrameCommandRow> FrameCommandRows();
// The row of a command, or null.
const FrameCommandRow* FindFrameCommandRow(int id);
