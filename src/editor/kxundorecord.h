#pragma once
#include "kxtextpos.h"
#include <QByteArrayList>
#include <cstdint>

// Action codes of undo groups; their texts name the step in the Edit menu.
enum KxUndoAction {
    UNDO_UNKNOWN = 0,
    UNDO_PASTE = 1,
    UNDO_DELETE_SELECTION = 2,
    UNDO_CUT = 3,
    UNDO_TYPING = 4,
    UNDO_BACKSPACE = 5,
    UNDO_INDENT = 6,
    UNDO_DRAG_AND_DROP = 7,
    UNDO_REPLACE = 8,
    UNDO_DELETE = 9,
    UNDO_AUTO_INDENT = 10,
};

// One recorded change. The text is kept as its lines, so undo and redo put
// back exactly the bytes that were there (a lone CR or a zero byte inside a
// line stays inside it); GetText gives the lines joined by CR LF.
struct SUndoRecord {
    enum : uint32_t { UNDO_INSERT = 0x1, UNDO_BEGINGROUP = 0x100 };

    uint32_t flags = 0;
    TextPos start;
    TextPos end;
    int action = UNDO_UNKNOWN;
    // How many records back its group starts (0 for the first record of a
    // group): the Edit menu names the step to undo without a walk back
    // through a group of thousands of records after every edit.
    int groupOffset = 0;
    QByteArrayList lines;

    bool IsInsertion() const { return flags & UNDO_INSERT; }
    bool StartsGroup() const { return flags & UNDO_BEGINGROUP; }
    QByteArray GetText() const { return lines.join("\r\n"); }
};
