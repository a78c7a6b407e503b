#pragma once
#include <vector>

// The script editor as the script host sees it. Every call comes on the
// script engine's thread, so an implementation keeps its own widgets and
// buffer out of these calls (it reaches them by queued calls).
//
// OnScriptLine is the per-line hook: 1 the line may run, 0 a device
// exception interrupted it. It may hold the line (a break point, a single
// step, a device exception being handled); it then waits with the calling
// thread's interruptible wait, so a stop of the run ends the hold at once.
// The step flag may be read and changed from any thread; clearing it lets a
// held line run on.
class IScriptEditor {
public:
    virtual ~IScriptEditor() = default;
    virtual int OnScriptLine(int line) = 0;
    virtual bool GetStepFlag() const = 0;
    virtual void SetStepFlag(bool step) = 0;
    // Before a new run's page is loaded, from the runner's thread: for each
    // script line (index 0 for line 1) the line whose report starts the
    // statement that holds it (0: none), so that a break point on any line
    // of a statement holds the run at that statement.
    virtual void SetRunStatements(std::vector<int> lineStatements) { (void)lineStatements; }
};
