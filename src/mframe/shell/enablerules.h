#pragma once
#include <QString>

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
