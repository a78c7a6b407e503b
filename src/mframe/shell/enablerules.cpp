/*
 * Computes each command's enabled state, check mark and caption from a CommandContext. CommandRule
 * finds the command's row and runs the rule that row names. The rules in CommandRules combine
 * IsRunning with context flags and build their results through two local helpers.
 */
#include "enablerules.h"

#include "commandrows.h"
#include "iface/ifsdefs.h"

bool IsRunning(const CommandContext& c) { return c.workerState > UI_STATE_READY; }

CommandState CommandRule(int command, const CommandContext& c)
{
    const FrameCommandRow* row = FindFrameCommandRow(command);
    // An unknown command, or a row without a rule, gets the default state: enabled, no check mark
    // and no caption.
    return row && row->rule ? row->rule(c) : CommandState{};
}

namespace {

// A check value of -1 shows no check mark; the caption stays empty, so it is left unchanged.
CommandState Enabled(bool enabled) { return {enabled, -1, {}}; }
CommandState Checked(bool enabled, bool checked) { return {enabled, checked ? 1 : 0, {}}; }

} // namespace

namespace CommandRules {

// While the script waits at a line, opening stays allowed even though the worker is running.
CommandState Openable(const CommandContext& c) { return Enabled(c.stepFlag || !IsRunning(c)); }
CommandState EditorIdle(const CommandContext& c) { return Enabled(c.editorShown && !IsRunning(c)); }
CommandState PlanIdle(const CommandContext& c) { return Enabled(c.planLoaded && !IsRunning(c)); }
CommandState Running(const CommandContext& c) { return Enabled(IsRunning(c)); }
CommandState PauseOrResume(const CommandContext& c)
{
    CommandState s = Enabled(IsRunning(c));
    // The caption is always set, so the toolbar relabels the button on every evaluation.
    s.caption = c.stepFlag ? QStringLiteral("Resume") : QStringLiteral("Pause ");
    return s;
}
CommandState Idle(const CommandContext& c) { return Enabled(!IsRunning(c)); }
CommandState IdleUnlinked(const CommandContext& c) { return Enabled(!IsRunning(c) && !c.handsetLinked); }
CommandState IdleLinked(const CommandContext& c) { return Enabled(!IsRunning(c) && c.handsetLinked); }
CommandState ObjectsLoadable(const CommandContext& c) { return Enabled(!IsRunning(c) && !c.objectLoading); }
CommandState ObjectsSavable(const CommandContext& c)
{
    return Enabled(!IsRunning(c) && c.objectsLoaded && !c.objectLoading);
}
// The check mark follows the logcat setting even when the handset is absent and the item is
// disabled.
CommandState MasterLogcat(const CommandContext& c) { return Checked(c.masterPresent, c.masterLogcat); }
CommandState SlaveLogcat(const CommandContext& c) { return Checked(c.slavePresent, c.slaveLogcat); }
CommandState MasterPresent(const CommandContext& c) { return Enabled(c.masterPresent); }
CommandState SlavePresent(const CommandContext& c) { return Enabled(c.slavePresent); }
CommandState Never(const CommandContext&) { return Enabled(false); }
// Pane and status bar toggles are always enabled; only their marks change.
CommandState StatusBarShown(const CommandContext& c) { return Checked(true, c.statusBarVisible); }
CommandState ObjectPaneShown(const CommandContext& c) { return Checked(true, c.objectPaneVisible); }
CommandState PropertyPaneShown(const CommandContext& c) { return Checked(true, c.propertyPaneVisible); }

} // namespace CommandRules
