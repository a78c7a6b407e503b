#pragma once
#include "run/commandtable.h"
#include "run/runinterfaces.h"
#include "run/scriptpagebody.h"
#include "run/scriptrunner.h"
#include "run/scriptuibridge.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// The run page: a fixed head that leaves a script element open, the
// user-function header, the converted script and a fixed tail with the hidden
// inputs the header does not create and the body that calls main() on load.
namespace ScriptPage {

QString Head();
QString Tail();
// The ids of the hidden inputs of the tail, in page order.
const QStringList& TailInputIds();

QString Compose(const QString& prefix, const QString& body);

} // namespace ScriptPage

// The script line each line of a run page was built from, kept beside the
// page: the engine names page lines, which are not the editor's where a
// line holds a lone line feed or carriage return, and a line without a line
// report (inside a statement, a comment) has to be found all the same.
class PageLineTable {
public:
    PageLineTable() = default;
    // The page made of this prefix and a body of these script lines;
    // `bodyLines` and `statementLines` as ScriptPage::Body gives them.
    PageLineTable(const QString& prefix, QList<int> bodyLines, QList<int> statementLines = {}, int deepestLine = 0);
    // 0 for a line of the page's own (head, header, tail) or an unknown one.
    int ScriptLine(int pageLine) const;
    // The line of the statement that a call on the page line belongs to; 0
    // when it belongs to none.
    int StatementLine(int pageLine) const;
    // Where the script nests deepest: where the engine refuses a script that
    // nests too deep, an error that names no line. 0 when unknown.
    int DeepestLine() const { return m_deepestLine; }

private:
    int m_firstBodyLine = 0;
    QList<int> m_bodyLines;
    QList<int> m_statementLines; // by line of the body
    int m_deepestLine = 0;
};

// A run page and its line table, and the statement that holds each line of
// its script (ScriptPage::Body::lineStatements), made in one walk.
struct RunPage {
    QString html;
    PageLineTable lines;
    std::vector<int> lineStatements;
    // `room`: a text whose memory the page may take (its text is dropped),
    // so that a runner that builds page after page reuses it.
    static RunPage Build(const QString& prefix, const QStringList& scriptLines, QString room = QString());
};

class CJSParserDlg;
class IScriptEditor;

// Turns the run's script into the run page, writes it as
// "CurScriptRunFile.htm" into the program folder and has the script host
// load it; resumes a paused run and stops a running one. Start and Stop come
// on the execution manager's thread (the device worker's); the lines are the
// snapshot the manager hands over, never the editor's buffer.
class CScrRun : public IScriptRunner {
public:
    CScrRun(CJSParserDlg* host, IScriptEditor* editor, const QString& prefix);

    int Start(const QStringList& lines) override;
    int Stop() override;
    void SetHeader(const QString& header) override;

    // Writes the page (owner-only, through a temporary file). Its path,
    // empty when it could not be written.
    static QString WritePage(const RunPage& page);
    static QString PagePath();

private:
    QPointer<CJSParserDlg> m_host;
    IScriptEditor* m_editor;
    mutable std::mutex m_lock;
    QString m_strPrefix;
    QString m_pageRoom; // the last page's memory, for the next (Start's thread)
};

class CScriptPageView;

// The window a test script runs in: it loads a page (the run page, the stop
// page), runs its scripts in a JavaScript engine and answers every click on
// a command element through the command table. The object belongs to the UI
// thread and shows nothing; the engine and its pages run on a thread of
// their own, so the UI stays responsive whatever a script does.
//
// Navigations go to the engine's thread; frame calls, the end of a script
// and message boxes come back to the UI thread as queued calls (a box is
// answered there while the engine's thread waits). RequestStop interrupts
// the engine and ends every wait of the running page at once: a device
// request already on the wire may still take its reply or time-out, and no
// further command runs.
//
// A navigation never starts a page nested inside a running script call: the
// old page is marked unloaded and interrupted at once, and the new one
// starts when no script call is active any more.
class CJSParserDlg : public QObject {
    Q_OBJECT
public:
    struct Parts {
        IScrUserCmd* cmd = nullptr;      // used on the engine's thread
        IScriptFrame* frame = nullptr;   // called on the UI thread
        IScriptEditor* editor = nullptr; // may be null; called on the engine's thread
        IRunOutput* output = nullptr;    // null: the program's output pane; the engine's thread
        // The message box of AlertCommand, alert and the USB power switch,
        // on the UI thread: returns when the box is closed. Empty: the
        // program's box (ShowMessageBox) from the engine's thread.
        std::function<void(const QString& text)> messageBox;
        IStoredObjects* repository = nullptr; // null: the object repository files
        CGpibDevice* gpib = nullptr;          // null: the host's own (libgpib.so.0)
        CFt232Switch* ft232 = nullptr;        // null: the host's own (libftdi1)
        std::function<quint32()> tickCount;   // empty: the platform's millisecond clock
    };

    // On the UI thread; starts the engine's thread.
    explicit CJSParserDlg(Parts parts, QObject* parent = nullptr);
    // Stops the running page and ends the engine's thread.
    ~CJSParserDlg() override;

    // WM_SCRIPT_NAVIGATE and WM_SCRIPT_STOP, from any thread: the page is
    // loaded on the engine's thread. A script error is shown at the script
    // line the table gives for it.
    void OnRunPage(const QString& path, const PageLineTable& lines = PageLineTable());
    void OnStopPage();
    // The window's Stop, from any thread and acting at once: clears the
    // editor's step flag, unloads the running page (its engine interrupted,
    // its waits ended) and loads the stop page.
    void RequestStop();
    // From any thread: ends the run after a failed page build, as a script
    // error does.
    void PostBuildFailure(const QString& reason);
    // Empties the script variables (the command object's ClerVal) on the
    // engine's thread, once the script call running now has returned; the
    // window's Run, Plan Run and Stop call it.
    void ClerVal();

    bool IsScriptCallActive() const { return m_activeCalls.load() > 0; }
    QThread* EngineThread() { return &m_thread; }

signals:
    // On the UI thread: a page has finished loading and running its onload.
    // It comes after every frame call the page made.
    void pageFinished(const QString& path);

private:
    void PostToEngine(std::function<void()> call);
    // The engine's thread.
    void ProcessPending();
    void LoadPage(const QString& path, const PageLineTable& lines);
    void OnClick(const QString& id, const std::function<QList<int>()>& pageLines);
    // End_Execute: a stop at once, a normal end once the page has returned.
    void AskEnd(int code);
    bool IsEndThrow(const QString& thrown) const;
    void ReportScriptError(const QString& message, int scriptLine);
    // The script line of a page error: the first of its page lines that
    // came from the script, else the line last reported.
    int ScriptLineOf(const QList<int>& pageLines) const;

    CScriptUiBridge m_bridge;
    CommandServices m_services; // the engine's thread
    std::unique_ptr<IRunOutput> m_ownOutput;
    std::unique_ptr<IStoredObjects> m_ownRepository;
    std::unique_ptr<CGpibDevice> m_ownGpib;
    std::unique_ptr<CFt232Switch> m_ownFt232;

    QThread m_thread;
    QObject* m_engineContext = nullptr; // lives on m_thread: queued calls run there

    mutable std::mutex m_pageLock; // guards the four below against other threads
    std::unique_ptr<CScriptPageView> m_page; // made, run and deleted on the engine's thread
    QString m_pendingPath;
    PageLineTable m_pendingLines;
    bool m_hasPending = false;
    bool m_processQueued = false;
    bool m_closing = false;

    PageLineTable m_pageLines; // the current page's; the engine's thread
    int m_callDepth = 0;      // the engine's thread
    std::optional<int> m_endCode; // the end the current page asked for (End_Execute); the engine's thread
    bool m_pageError = false; // the current page reported a script error; the engine's thread
    std::atomic<int> m_activeCalls{0};
};
