#pragma once
#include "run/commandtable.h"
#include "run/runinterfaces.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

class CScriptPageView;

// The window a test script runs in: it loads a page (the run page, the stop
// page), runs its scripts in a JavaScript engine and answers every click on
// a command element through the command table. Lives on the UI thread and
// shows nothing.
//
// A navigation never starts a page nested inside a running script call: the
// old page is marked unloaded and interrupted at once, and the new one
// starts when no script call is active any more. Engines are deleted only
// then.
class CJSParserDlg : public QObject {
    Q_OBJECT
public:
    struct Parts {
        IScrUserCmd* cmd = nullptr;
        IScriptFrame* frame = nullptr;
        IScriptEditor* editor = nullptr; // may be null
        IRunOutput* output = nullptr;    // null: the program's output pane
        // Modal message box (AlertCommand, alert); default ShowMessageBox.
        std::function<void(const QString& text)> messageBox;
        IStoredObjects* repository = nullptr; // null: the object repository files
        CGpibDevice* gpib = nullptr;          // null: the dialog's own (libgpib.so.0)
        CFt232Switch* ft232 = nullptr;        // null: the dialog's own (libftdi1)
        std::function<quint32()> tickCount;   // empty: the platform's millisecond clock
    };

    explicit CJSParserDlg(Parts parts, QObject* parent = nullptr);
    ~CJSParserDlg() override;

    // WM_SCRIPT_NAVIGATE / WM_SCRIPT_STOP on the UI thread.
    void OnRunPage(const QString& path);
    void OnStopPage();

    // From any thread: the messages queued to the UI thread. RequestStop also
    // interrupts the running page at once, so a script that loops without
    // calling a command stops too.
    void PostRunPage(const QString& path);
    void RequestStop();
    // The same by message number: WM_SCRIPT_NAVIGATE (with the path) or
    // WM_SCRIPT_STOP; any other number is ignored.
    void PostScriptMessage(int message, const QString& path = QString());
    // From any thread: ends the run after a failed page build, as a script
    // error does.
    void PostBuildFailure(const QString& reason);

    int CurrentLine() const { return m_services.curLine; }
    bool IsScriptCallActive() const { return m_callDepth > 0; }
    // The loaded page (tests and benchmarks); null before the first load.
    CScriptPageView* Page() const { return m_page.get(); }

signals:
    // A page has finished loading and running its onload (tests wait on it).
    void pageFinished(const QString& path);

private:
    void Navigate(const QString& path);
    void ProcessPending();
    void LoadPage(QString path);
    void OnClick(const QString& id);
    void EndScript(int code);
    void ReportScriptError(const QString& message, int scriptLine);

    CommandServices m_services;
    std::unique_ptr<IRunOutput> m_ownOutput;
    std::unique_ptr<IStoredObjects> m_ownRepository;
    std::unique_ptr<CGpibDevice> m_ownGpib;
    std::unique_ptr<CFt232Switch> m_ownFt232;
    std::unique_ptr<CScriptPageView> m_page; // guarded by m_pageLock against RequestStop
    mutable std::mutex m_pageLock;
    QString m_pendingPath;
    bool m_hasPending = false;
    bool m_processQueued = false;
    int m_callDepth = 0;
    bool m_pageEnded = false; // End_Execute clicked on the current page
};
