/*
 * Builds the editor's command table once, holding ids, menu texts and default keys, and answers
 * two lookups on it: by id and by key press. BuildTable lists the fixed commands, then generates
 * the cursor-move pairs and the bookmark commands. KxCommandTable keeps the table in a
 * function-local static, so it is built on the first call and the references and pointers it hands
 * out stay valid for the program's life. KxCommandForKey builds its own hash from every key of
 * every entry on first use and maps a key press to an id.
 */
#include "kxcommands.h"
#include <QHash>

namespace {

// Entries with an empty text have no menu wording and are reached by their keys; entries with no
// keys are reached only through menus.
std::vector<KxCommandInfo> BuildTable()
{
    using K = QKeyCombination;
    const auto S = Qt::ShiftModifier;
    const auto C = Qt::ControlModifier;
    const auto CS = Qt::ControlModifier | Qt::ShiftModifier;
    std::vector<KxCommandInfo> table = {
        {ID_EDIT_DELETE, "Delete", {K(Qt::Key_Delete)}},
        {ID_EDIT_DELETE_BACK, "Backspace", {K(Qt::Key_Backspace)}},
        {ID_EDIT_DELETE_WORD_BACK, "", {K(C, Qt::Key_Backspace)}},
        {ID_EDIT_TAB, "Tab", {K(Qt::Key_Tab)}},
        {ID_EDIT_UNTAB, "Untab", {K(S, Qt::Key_Backtab), K(Qt::Key_Backtab)}},
        {ID_EDIT_SWITCH_OVRMODE, "Overwrite", {K(Qt::Key_Insert)}},
        {ID_EDIT_SCROLL_UP, "", {K(C, Qt::Key_Up)}},
        {ID_EDIT_SCROLL_DOWN, "", {K(C, Qt::Key_Down)}},
        {ID_EDIT_FIND_PREVIOUS, "Find &Previous", {K(S, Qt::Key_F3)}},
        {ID_EDIT_CLEAR_BOOKMARKS, "&Clear All Bookmarks", {}},
        {ID_EDIT_TOGGLE_BREAKPOINT, "Toggle &Break Point", {K(Qt::Key_F9)}},
        {ID_EDIT_NEXT_BREAKPOINT, "&Next Break Point", {K(Qt::Key_F2)}},
        {ID_EDIT_PREV_BREAKPOINT, "&Previous Break Point", {K(S, Qt::Key_F2)}},
        {ID_EDIT_CLEAR_BREAKPOINTS, "&Clear All Break Points", {K(CS, Qt::Key_F9)}},
        {ID_FILE_PAGE_SETUP, "Page Set&up...", {}},
        {ID_FILE_PRINT, "&Print...", {K(C, Qt::Key_P)}},
        {ID_FILE_PRINT_DIRECT, "Print", {}},
        {ID_FILE_PRINT_PREVIEW, "Print Pre&view", {}},
        {ID_EDIT_COPY, "&Copy", {K(C, Qt::Key_C), K(C, Qt::Key_Insert)}},
        {ID_EDIT_CUT, "Cu&t", {K(C, Qt::Key_X), K(S, Qt::Key_Delete)}},
        {ID_EDIT_FIND, "&Find...", {K(C, Qt::Key_F)}},
        {ID_EDIT_PASTE, "&Paste", {K(C, Qt::Key_V), K(S, Qt::Key_Insert)}},
        {ID_EDIT_REPEAT, "Find &Next", {K(Qt::Key_F3)}},
        {ID_EDIT_REPLACE, "&Replace...", {K(C, Qt::Key_H)}},
        {ID_EDIT_SELECT_ALL, "Select &All", {K(C, Qt::Key_A)}},
        {ID_EDIT_UNDO, "&Undo", {K(C, Qt::Key_Z), K(Qt::AltModifier, Qt::Key_Backspace)}},
        {ID_EDIT_REDO, "&Redo", {K(C, Qt::Key_Y)}},
    };
    // The cursor moves: plain key, then with Shift for the extending twin.
    const std::pair<int, K> moves[] = {
        {ID_EDIT_CHAR_LEFT, K(Qt::Key_Left)},       {ID_EDIT_CHAR_RIGHT, K(Qt::Key_Right)},
        {ID_EDIT_WORD_LEFT, K(C, Qt::Key_Left)},    {ID_EDIT_WORD_RIGHT, K(C, Qt::Key_Right)},
        {ID_EDIT_LINE_UP, K(Qt::Key_Up)},           {ID_EDIT_LINE_DOWN, K(Qt::Key_Down)},
        {ID_EDIT_PAGE_UP, K(Qt::Key_PageUp)},       {ID_EDIT_PAGE_DOWN, K(Qt::Key_PageDown)},
        {ID_EDIT_LINE_END, K(Qt::Key_End)},         {ID_EDIT_HOME, K(Qt::Key_Home)},
        {ID_EDIT_TEXT_BEGIN, K(C, Qt::Key_Home)},   {ID_EDIT_TEXT_END, K(C, Qt::Key_End)},
    };
    // Each move adds two entries: the id with its key, and id + 1 with Shift added to the key's
    // modifiers. For example ID_EDIT_WORD_LEFT (37104) gets Ctrl+Left and 37105 gets
    // Ctrl+Shift+Left. This relies on the enum leaving the odd id after every move free.
    for (const auto& [id, key] : moves) {
        table.push_back({id, "", {key}});
        table.push_back({id + 1, "", {K(key.keyboardModifiers() | S, key.key())}});
    }
    // Ten toggle ids from 37200 and ten go-to ids from 37210, for bookmarks 0 to 9; each has a
    // menu text with an accelerator on its digit and no keys.
    for (int n = 0; n < 10; ++n) {
        table.push_back({ID_EDIT_TOGGLE_BOOKMARK0 + n, QStringLiteral("Toggle Bookmark &%1").arg(n), {}});
        table.push_back({ID_EDIT_GO_BOOKMARK0 + n, QStringLiteral("Go To Bookmark &%1").arg(n), {}});
    }
    return table;
}

} // namespace

const std::vector<KxCommandInfo>& KxCommandTable()
{
    // A C++ static local, so it is initialised exactly once, even with concurrent first calls.
    static const std::vector<KxCommandInfo> table = BuildTable();
    return table;
}

const KxCommandInfo* FindKxCommand(int id)
{
    // A linear scan in table order; the first entry with the id wins, and nullptr means the id has
    // no entry.
    for (const KxCommandInfo& info : KxCommandTable())
        if (info.id == id)
            return &info;
    return nullptr;
}

int KxCommandForKey(QKeyCombination key)
{
    // Maps the combined key code to the command id. QHash::insert overwrites, so if two entries
    // shared a key, the later one in table order would win.
    static const QHash<int, int> byKey = [] {
        QHash<int, int> map;
        for (const KxCommandInfo& info : KxCommandTable())
            for (QKeyCombination k : info.keys)
                map.insert(k.toCombined(), info.id);
        return map;
    }();
    // The keypad modifier is dropped, so a key on the keypad looks up the same entry as the plain
    // key. An unknown key gives 0, which no command uses as its id.
    const QKeyCombination plain(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key());
    return byKey.value(plain.toCombined(), 0);
}
