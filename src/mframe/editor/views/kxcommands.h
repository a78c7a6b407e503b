#pragma once
#include <QKeyCombination>
#include <QString>
#include <vector>

// Command ids of the script editor. Cursor moves come in pairs: the odd id of
// a pair extends the selection.
enum KxCommandId {
    ID_EDIT_DELETE = 37000,
    ID_EDIT_DELETE_BACK = 37001,
    ID_EDIT_DELETE_WORD_BACK = 37002,
    ID_EDIT_TAB = 37003,
    ID_EDIT_UNTAB = 37004,
    ID_EDIT_SWITCH_OVRMODE = 37005,

    ID_EDIT_CHAR_LEFT = 37100,
    ID_EDIT_CHAR_RIGHT = 37102,
    ID_EDIT_WORD_LEFT = 37104,
    ID_EDIT_WORD_RIGHT = 37106,
    ID_EDIT_LINE_UP = 37108,
    ID_EDIT_LINE_DOWN = 37110,
    ID_EDIT_SCROLL_UP = 37112,
    ID_EDIT_SCROLL_DOWN = 37113,
    ID_EDIT_PAGE_UP = 37114,
    ID_EDIT_PAGE_DOWN = 37116,
    ID_EDIT_LINE_END = 37118,
    ID_EDIT_HOME = 37120,
    ID_EDIT_TEXT_BEGIN = 37122,
    ID_EDIT_TEXT_END = 37124,
    ID_EDIT_FIND_PREVIOUS = 37126,

    ID_EDIT_TOGGLE_BOOKMARK0 = 37200, // .. 37209
    ID_EDIT_GO_BOOKMARK0 = 37210,     // .. 37219
    ID_EDIT_CLEAR_BOOKMARKS = 37220,
    ID_EDIT_TOGGLE_BREAKPOINT = 37223,
    ID_EDIT_NEXT_BREAKPOINT = 37224,
    ID_EDIT_PREV_BREAKPOINT = 37225,
    ID_EDIT_CLEAR_BREAKPOINTS = 37226,

    ID_FILE_PAGE_SETUP = 57605,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_FIND = 57636,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_REPEAT = 57640,
    ID_EDIT_REPLACE = 57641,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
};

inline bool IsMoveCommand(int id)
{
    return id >= ID_EDIT_CHAR_LEFT && id <= ID_EDIT_TEXT_END + 1 && id != ID_EDIT_SCROLL_UP && id != ID_EDIT_SCROLL_DOWN;
}

// One command of the editor: its id, its menu text and its keys (the
// editor's key table, which the view applies before the window's shortcuts).
struct KxCommandInfo {
    int id;
    QString text;
    std::vector<QKeyCombination> keys;
};

const std::vector<KxCommandInfo>& KxCommandTable();
const KxCommandInfo* FindKxCommand(int id);
// The command a key press stands for, or 0.
int KxCommandForKey(QKeyCombination key);
