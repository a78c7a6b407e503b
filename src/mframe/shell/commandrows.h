#pragma once
#include <QString>

#include <span>

// Everything the window's command rules look at, read live when a rule runs.
struct CommandContext {
    int workerState = 1;        // the device worker's run state
    bool stepFlag = false;      // the script waits at a line (pause, single step)
    bool editorShown = false;   // the editor has replaced the start view
    bool planLoaded = false;
    bool objectsLoaded = false; // "Get Object" ran
    bool objectLoading = false; // a "Get Object" load is still running
    bool handsetLinked = false; // the master handset's links are up
    bool masterPresent = false;
    bool slavePresent = false;
    bool masterLogcat = false;
    bool slaveLogcat = false;
    bool objectPaneVisible = false;
    bool propertyPaneVisible = false;
    bool statusBarVisible = true;
};

struct CommandState {
    bool enabled = true;
    int checked = -1; // -1 no check mark, else 0 or 1
    QString caption;  // a changed caption (the toolbar's Pause / Resume), else empty
};

// The frame keeps no connection state: it is always "connected".
bool IsRunning(const CommandContext& c);

// The one rule of every command: enabled, checked and caption, as the
// command's row gives it (a command without a rule is enabled).
CommandState CommandRule(int command, const CommandContext& c);

// The rules the command rows name.
namespace CommandRules {
CommandState Openable(const CommandContext& c);   // idle, or the script waits at a line
CommandState EditorIdle(const CommandContext& c); // idle with the editor shown
CommandState PlanIdle(const CommandContext& c);   // idle with a plan loaded
CommandState Running(const CommandContext& c);
CommandState PauseOrResume(const CommandContext& c); // captioned "Resume" while the script waits
CommandState Idle(const CommandContext& c);
CommandState IdleUnlinked(const CommandContext& c);
CommandState IdleLinked(const CommandContext& c);
CommandState ObjectsLoadable(const CommandContext& c);
CommandState ObjectsSavable(const CommandContext& c);
CommandState MasterLogcat(const CommandContext& c);
CommandState SlaveLogcat(const CommandContext& c);
CommandState MasterPresent(const CommandContext& c);
CommandState SlavePresent(const CommandContext& c);
CommandState Never(const CommandContext& c);
CommandState StatusBarShown(const CommandContext& c);
CommandState ObjectPaneShown(const CommandContext& c);
CommandState PropertyPaneShown(const CommandContext& c);
} // namespace CommandRules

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
