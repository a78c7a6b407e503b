// The window's commands: one row each (id, menu place, caption, key, rule
// and toolbar button), and the rules that enable, check and caption them
// from the live command context.
#include "mframe/shell/commandrows.h"
#include "iface/ifsdefs.h"
#include "mframe/shell/commandids.h"

// Any worker state above UI_STATE_READY counts as running; every rule below that looks at running
// goes through this one test.
bool IsRunning(const CommandContext& c) { return c.workerState > UI_STATE_READY; }

// Looks the command up in kRows; a command with no row, or a row without a rule, gets a default
// CommandState: enabled, no check mark and no caption change.
CommandState CommandRule(int command, const CommandContext& c)
{
    const FrameCommandRow* row = FindFrameCommandRow(command);
    return row && row->rule ? row->rule(c) : CommandState{};
}

namespace {

// A check value of -1 means no check mark; the empty caption leaves the row's own caption in
// place.
CommandState Enabled(bool enabled) { return {enabled, -1, {}}; }
// For toggle items: the mark is 1 or 0 and enabled is set apart from it, so an item can show its
// state while greyed out.
CommandState Checked(bool enabled, bool checked) { return {enabled, checked ? 1 : 0, {}}; }

} // namespace

namespace CommandRules {

// Open and save stay available while idle and also while a running script waits at a line; e.g. a
// running worker with stepFlag set gives enabled.
CommandState Openable(const CommandContext& c) { return Enabled(c.stepFlag || !IsRunning(c)); }
CommandState EditorIdle(const CommandContext& c) { return Enabled(c.editorShown && !IsRunning(c)); }
CommandState PlanIdle(const CommandContext& c) { return Enabled(c.planLoaded && !IsRunning(c)); }
CommandState Running(const CommandContext& c) { return Enabled(IsRunning(c)); }
// Enabled only while running; while the script waits the caption reads Resume, otherwise "Pause "
// with the same trailing blank as the toolbar button's text.
CommandState PauseOrResume(const CommandContext& c)
{
    CommandState s = Enabled(IsRunning(c));
    s.caption = c.stepFlag ? QStringLiteral("Resume") : QStringLiteral("Pause ");
    return s;
}
CommandState Idle(const CommandContext& c) { return Enabled(!IsRunning(c)); }
// Connect and Disconnect use opposite link tests, so while idle exactly one of the two is enabled.
CommandState IdleUnlinked(const CommandContext& c) { return Enabled(!IsRunning(c) && !c.handsetLinked); }
CommandState IdleLinked(const CommandContext& c) { return Enabled(!IsRunning(c) && c.handsetLinked); }
// Refused while a load is still running, so the menu cannot start a second load on top of the
// first.
CommandState ObjectsLoadable(const CommandContext& c) { return Enabled(!IsRunning(c) && !c.objectLoading); }
// Saving needs a finished load: objectsLoaded set and objectLoading clear.
CommandState ObjectsSavable(const CommandContext& c)
{
    return Enabled(!IsRunning(c) && c.objectsLoaded && !c.objectLoading);
}
// The mark shows whether that handset's logcat runs; the item is enabled only while that handset
// is present.
CommandState MasterLogcat(const CommandContext& c) { return Checked(c.masterPresent, c.masterLogcat); }
CommandState SlaveLogcat(const CommandContext& c) { return Checked(c.slavePresent, c.slaveLogcat); }
CommandState MasterPresent(const CommandContext& c) { return Enabled(c.masterPresent); }
CommandState SlavePresent(const CommandContext& c) { return Enabled(c.slavePresent); }
// Keeps a command permanently disabled; the database tool row uses it.
CommandState Never(const CommandContext&) { return Enabled(false); }
// Always enabled; only the check mark follows whether the status bar is visible.
CommandState StatusBarShown(const CommandContext& c) { return Checked(true, c.statusBarVisible); }
CommandState ObjectPaneShown(const CommandContext& c) { return Checked(true, c.objectPaneVisible); }
CommandState PropertyPaneShown(const CommandContext& c) { return Checked(true, c.propertyPaneVisible); }

} // namespace CommandRules

namespace {

using namespace CommandRules;

// Connect, Disconnect, the object commands, logcat, capture and kernel-log
// items make reachable what the window handles beside its main menu. The
// editor's items (undo, clipboard) carry the editor's own labels and keys.
constexpr FrameCommandRow kRows[] = {
    {ID_START_WIZARD, "&File", "Start Wizard", nullptr, nullptr, {}},
    {0, "&File", nullptr, nullptr, nullptr, {}},
    {ID_NEW_SCRIPT, "&File/New", "New Script", "Ctrl+N", Openable, {}},
    {ID_OPEN_SCRIPT, "&File/Open", "Open Script", "Ctrl+O", Openable, {2, "image\\sc_open_script.png", "OpenScript"}},
    {ID_OPEN_PLAN, "&File/Open", "Open Plan", nullptr, Openable, {1, "image\\FileOpen.png", "OpenPlan"}},
    {0, "&File", nullptr, nullptr, nullptr, {}},
    {ID_FILE_SAVE, "&File/Save", "Save Script", "Ctrl+S", Openable, {3, "image\\sc_save_script.png", "SaveScript"}},
    {ID_FILE_SAVE_AS, "&File/Save As", "Script", nullptr, nullptr, {}},
    {ID_SAVE_PLAN_AS, "&File/Save As", "Plan", nullptr, nullptr, {}},
    {0, "&File", nullptr, nullptr, nullptr, {}},
    {ID_APP_EXIT, "&File", "E&xit", nullptr, nullptr, {}},
    {ID_EDIT_UNDO, "&Edit", "&Undo", nullptr, nullptr, {}},
    {0, "&Edit", nullptr, nullptr, nullptr, {}},
    {ID_EDIT_CUT, "&Edit", "Cu&t", nullptr, nullptr, {}},
    {ID_EDIT_COPY, "&Edit", "&Copy", nullptr, nullptr, {}},
    {ID_EDIT_PASTE, "&Edit", "&Paste", nullptr, nullptr, {}},
    {0, "&Edit", nullptr, nullptr, nullptr, {}},
    {ID_DEBUG_SCRIPT, "&Edit", "Debug Script", nullptr, EditorIdle, {4, "image\\sc_debug.png", "DebugScript", true}},
    {ID_RUN, "Execute", "Run", "F5", EditorIdle, {6, "image\\11.png", "Run   "}},
    {ID_PLAN_RUN, "Execute", "Plan Run", nullptr, PlanIdle, {5, "image\\33.png", "PlanRun"}},
    {ID_STOP, "Execute", "Stop", nullptr, Running, {7, "image\\22.png", "Stop  "}},
    {ID_PAUSE, "Execute", "Pause", nullptr, PauseOrResume, {8, "image\\44.png", "Pause ", true}},
    {ID_BREAK_POINT, "Execute", "Break Point", "F9", EditorIdle, {}},
    {ID_DEVICE_INFO, "Device Control", "Device Info", nullptr, Idle, {}},
    {0, "Device Control", nullptr, nullptr, nullptr, {}},
    {ID_CONNECT, "Device Control", "&Connect", nullptr, IdleUnlinked, {}},
    {ID_DISCONNECT, "Device Control", "&Disconnect", nullptr, IdleLinked, {}},
    {0, "Device Control", nullptr, nullptr, nullptr, {}},
    {ID_GET_OBJECT, "Device Control", "Get Object", nullptr, ObjectsLoadable, {}},
    {ID_SAVE_OBJECT, "Device Control", "Save Object", nullptr, ObjectsSavable, {}},
    {ID_LOGCAT_MASTER, "Device Control/Logcat", "Master", nullptr, MasterLogcat, {}},
    {ID_LOGCAT_SLAVE, "Device Control/Logcat", "Slave", nullptr, SlaveLogcat, {}},
    {ID_CAPTURE_MASTER, "Device Control/Capture", "Master", nullptr, MasterPresent, {}},
    {ID_CAPTURE_SLAVE, "Device Control/Capture", "Slave", nullptr, SlavePresent, {}},
    {ID_KERNEL_LOG_MASTER, "Device Control/Kernel Log", "Master", nullptr, MasterPresent, {}},
    {ID_KERNEL_LOG_SLAVE, "Device Control/Kernel Log", "Slave", nullptr, SlavePresent, {}},
    {0, "Device Control", nullptr, nullptr, nullptr, {}},
    {ID_REPORT_TOOL, "Device Control", "Report Tool", nullptr, nullptr, {}},
    {ID_OPTION, "Device Control/Setting", "&Option", nullptr, Idle, {}},
    {ID_USER_FUNCTION, "Device Control/Setting", "User Function", nullptr, nullptr, {}},
    {ID_VIEW_STATUS_BAR, "&View", "&Status Bar", nullptr, StatusBarShown, {}},
    {ID_OBJECT_VIEW, "&View", "Object View", nullptr, ObjectPaneShown, {}},
    {ID_PROPERTY_VIEW, "&View", "Property View", nullptr, PropertyPaneShown, {}},
    {ID_FT232_ON, "FT232 Control", "FT232 On", nullptr, nullptr, {}},
    {ID_FT232_OFF, "FT232 Control", "FT232 Off", nullptr, nullptr, {}},
    {ID_HELP, "&Help", "Help", "F1", nullptr, {}},
    {0, "&Help", nullptr, nullptr, nullptr, {}},
    {ID_APP_ABOUT, "&Help", "&About Orva...", nullptr, nullptr, {}},
    // Keys of the window alone.
    {ID_NEXT_PANE, nullptr, "Next Pane", "F6", nullptr, {}},
    {ID_PREV_PANE, nullptr, "Previous Pane", "Shift+F6", nullptr, {}},
    // Neither menu nor key.
    {ID_CONNECT_TOGGLE, nullptr, nullptr, nullptr, Idle, {}},
    {ID_DATABASE_TOOL, nullptr, nullptr, nullptr, Never, {}},
};

} // namespace

// The span covers the whole table in table order, separators and rows without a menu included.
std::span<const FrameCommandRow> FrameCommandRows() { return kRows; }

const FrameCommandRow* FindFrameCommandRow(int id)
{
    // Zero marks the separator rows, which stand for no command, so it is never looked up.
    if (id == 0)
        return nullptr;
    // Linear search; the first row carrying the id is returned.
    for (const FrameCommandRow& row : kRows)
        if (row.id == id)
            return &row;
    return nullptr;
}
