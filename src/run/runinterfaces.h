#pragma once
#include "agent/iscrusercmd.h"
#include "output/outputwnd.h"
#include "run/scripteditor.h"

#include <QString>
#include <QStringList>

// What the script host needs of the parts around it. Each is a narrow
// interface so the host runs (and is tested) without the GUI, the editor or
// the device worker.

// The script host's own repository lookup (display name, package, activity;
// the master database first for device 0, the slave one for device 1, then
// the global one). `opened` is the repository's open result; `found` is
// false when the repository holds no such object (an empty display name).
struct StoredObjectLookup {
    int opened = 0;
    bool found = false;
    int id = 0;
    int centerX = 0;
    int centerY = 0;
};

class IStoredObjects {
public:
    virtual ~IStoredObjects() = default;
    virtual StoredObjectLookup Lookup(int device, const QString& package, const QString& activity,
                                      const QString& name) = 0;
};

// The current step of the execution manager, read by the end-of-script record.
struct ScriptStepInfo {
    QString name;
    QString path;
    int loop = 0;
    int loopCount = 0;
    bool planRun = false; // the manager's run flag
};

// The main frame, its plan pane and its execution manager. Every call comes
// on the UI thread: the script host carries them over from the engine's
// thread by queued calls.
class IScriptFrame {
public:
    virtual ~IScriptFrame() = default;
    // WM_SCRIPT_END: 0 a normal end (the frame posts "script finished" to the
    // worker), anything else stops the whole test. The host delivers it queued:
    // a stop after the command that asked for it has returned, a normal end
    // once the script's page has returned.
    virtual void OnScriptEnd(int code) = 0;
    // The frame's Stop command; it must only post the stop, never wait for it.
    virtual void OnStop() = 0;
    // A status line of the plan pane (3 the LINE line, 5 the error line).
    virtual void SetStatus(int code, const QString& text) = 0;
    // The loop number of the running case ("CASE [%03d/...]").
    virtual int GetLoopCount() = 0;
    virtual ScriptStepInfo CurrentStep() = 0;
};

// The output pane and run log (COutputWnd by default). Called on the script
// engine's thread.
class IRunOutput {
public:
    virtual ~IRunOutput() = default;
    virtual void AddLogLine(int tab, const QString& line) = 0;
    virtual void Report(int skip, const ReportRecord& record) = 0;
    virtual void CloseLogFiles() = 0;
    // Reports the step's end record and closes its log files, unless the
    // step has ended already (a stop ended it meanwhile).
    virtual void EndStep(const ReportRecord& record)
    {
        Report(0, record);
        CloseLogFiles();
    }
    // The current step's run-log folder (where screen images are saved).
    virtual QString CurrentFolder() = 0;
};

// IRunOutput on the program's output pane.
class COutputWndRunOutput : public IRunOutput {
public:
    void AddLogLine(int tab, const QString& line) override { COutputWnd::AddLogLine(tab, line); }
    // The engine's records belong to its step: one that comes after a stop
    // has ended the step is not the run's any more.
    void Report(int skip, const ReportRecord& record) override
    {
        if (!skip)
            COutputWnd::ReportInStep(record);
    }
    void CloseLogFiles() override { COutputWnd::CloseLogFiles(); }
    // The step ends with the end record it began with: the script's own may
    // have lost its names to a stop that cut its question short.
    void EndStep(const ReportRecord&) override { COutputWnd::EndStep(); }
    QString CurrentFolder() override { return COutputWnd::GetCurrentFolder(); }
};
