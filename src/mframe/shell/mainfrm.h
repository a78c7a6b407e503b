#pragma once
#include "common/baseframe.h"
#include "common/textcodec.h"
#include "iface/handsetrequest.h"
#include "iface/ifsmain.h"
#include "plan/srcexecutemgr.h"
#include "run/runinterfaces.h"
#include "mframe/shell/commandline.h"
#include "mframe/shell/commandrows.h"
#include "output/recordkinds.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CDeviceWatcher;
class CFt232Switch;
class CJSParserDlg;
class CLoraServer;
class CMFrameDoc;
class CMFrameView;
class COutputPane;
class CScrUserCmd;
class CNewFolderTreeWnd;
class CNewObjectTreeWnd;
class CObjectTreeLoader;
class CPropertyTreeWnd;
class CSkinStatusBar;
class CToolbarView;
class CScriptRunHooks;
class CScrEditerView;
class CLodingObjectDlg;
class CScreenImageDlg;
class QAction;
class QDockWidget;
class QLabel;
class QStackedWidget;
struct DeviceRemoval;
struct ViewNode;

// The workbench's main window: docks, menus, the central start view and
// editor, the device worker and the execution manager, the hidden script
// host, and the output lines of the LoRa server it is given. Every command
// goes through Dispatch, which refuses a command its rule disables.
//
// Run, from the command to the handset's socket (here a script whose first
// device command is M.Keycode), file by file under src/. Every call goes down
// the layers (mframe, plan, run, agent, iface, vorrax); the worker's thread
// runs the run-state machine's Serve, which takes each run-state command
// from the worker's mailbox.
//
//   UI thread
//     mframe/shell/commandrows.cpp      the Run row (F5) and its rule
//     mframe/shell/mainfrmcommands.cpp  Dispatch; the Run handler clears the
//                                       script variables, gives the script's
//                                       lines to the execution manager
//                                       (PrepareScriptRun) and posts
//                                       UI_CMD_SCRIPT_RUN
//     iface/ifsmain.cpp                 PostCmd: into the worker's mailbox
//   worker thread
//     plan/srcexecutemgr.cpp            Serve: the command from the mailbox
//                                       (NextRunCommand); the run-state
//                                       table: ready, then script run, whose
//                                       StartScript calls RunScript: checks
//                                       and logs the run, starts the runner
//     run/jsparserdlg.cpp               CScrRun::Start: composes and writes
//                                       the run page; OnRunPage queues it to
//                                       the script engine's thread
//   script engine thread
//     run/jsparserdlg.cpp               LoadPage; OnClick for each command
//     run/scriptpageview.cpp            parses the page's scripts and inputs,
//                                       runs main() in the engine; a command
//                                       call clicks its element
//     run/commandtable.cpp              Find and Run: the command's row;
//                                       KeycodeOp
//     agent/scrusercmd.cpp              CScrUserCmd::Keycode: key down, hold,
//                                       key up; Agent, Handset, CallWorker:
//                                       one request block
//     iface/ifsmain.cpp                 CallCmd: the handset links' lock, on
//                                       the calling thread
//     iface/ifsadb.cpp                  CIFSAdb::Process and Dispatch by
//                                       link; AgentRequest, SendAgentLine;
//                                       SendAndWait: arms the reply, writes
//     vorrax/vorrax.cpp                 ADBWrite: the agent's channel;
//                                       ReadLink::Write: the bytes on the
//                                       socket
//
// What comes back is queued to this thread, never a step of the road: the
// run-state machine's stateReported updates the toolbar, and the manager's
// status and progress signals go to the plan pane.
class CMainFrame : public QMainWindow, public CBaseFrame, public IExecuteHost, public IScriptFrame {
    Q_OBJECT
public:
    // The LoRa server outlives the window; the window gives it the worker.
    explicit CMainFrame(CLoraServer& lora, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // The start-up sequence's last steps: the worker with its callbacks, the
    // script host, the device watcher. Answers the start-up problems to show.
    void Start(const CommandLineRequest& commandLine);

    // What later starts on the same program folder handed over together,
    // oldest first: the window comes to the front once and opens (and runs)
    // the last file named as a start with its arguments would; a run asked
    // for by one named before it gives way, and the pane says so. While a
    // box or dialog is up (or another question is being asked) the file
    // waits, the last one named replacing the one before, and opens once it
    // is gone: hand-overs never stack boxes. What cannot be opened (a
    // missing or unreadable file, or any file during a run) is said in the
    // output pane, never in a box.
    void OpenHandedOver(const QList<CommandLineRequest>& requests);

    // Runs a command when its rule allows it; false when refused.
    bool Dispatch(int command);
    CommandContext Context() const;
    QAction* Action(int command) const { return m_actions.value(command); }

    CIFSMain* GetIfsMain() { return &m_IfsMain; }
    const CRunState& RunState() const { return *m_runState; }
    CMFrameDoc& Document() { return *m_doc; }
    CScrEditerView* EditorView() const { return m_editorView; }
    CScriptRunHooks& RunHooks() const;
    bool IsEditorShown() const { return m_bEditorShown; }
    void SwitchToView(int viewId);
    // What becomes of unsaved edits when the script is closed or replaced:
    // the user is asked, or, where nobody can be asked (a signal, a logout,
    // the run loading its next script), they are kept in a copy.
    enum class UnsavedEdits { Ask, KeepCopy };
    // Opens a ".kx" or ".js" script in the editor; false when refused, failed
    // or cancelled at the save question.
    bool OpenScript(const QString& path, UnsavedEdits unsaved = UnsavedEdits::Ask);
    // Whether the open script may be closed or replaced now. With Ask, a
    // modified script asks "Save changes to <name>?": Yes saves (Save As for
    // a script without a name) and goes ahead only when the save worked, No
    // goes ahead, Cancel keeps everything. With KeepCopy the edits go to a
    // copy (SaveUnsavedCopy) and the output says where; where none can be
    // made the script stays (false), unless the program is ending from
    // outside.
    bool ReleaseScript(UnsavedEdits unsaved);
    // Reads the open script's file again in another encoding, after the save
    // question for unsaved edits; refused during a run, for a script without
    // a file, and (with a message) when the bytes cannot be read so.
    bool ReopenScriptAs(StoredEncoding reading);
    // Opens a plan someone chose: a box says why it cannot be opened.
    bool OpenPlan(const QString& path);
    // Opens a plan without a box: what went wrong is answered, its record
    // kind and the words that say it, for the caller to tell.
    struct PlanOpening {
        bool opened = false;
        RecordKind kind = RecordKind::PlanUnopened;
        QString why;
    };
    PlanOpening TryOpenPlan(const QString& path);
    enum class PlanAccess { Openable, OutsideProgramFolder, Missing };
    PlanAccess CheckPlanFile(const QString& resolved) const;
    void OnStop();
    // A request to end the program from outside (SIGTERM): a run is stopped
    // first, as Stop does, then open dialogs and message boxes are closed
    // and unsaved edits kept in a copy; closes at once when idle, else once
    // the worker is back in its ready state, without asking.
    void RequestTerminate();
    // The session is ending (logout): unsaved edits are kept in a copy.
    void CommitSessionData();
    // The program is past its event loop, the window closed: the plan and
    // the run's schedules are left to the process rather than freed item by
    // item, seconds for a plan of hundreds of thousands of cases.
    void LeavePlanToExit();
    void UpdateToolbarButtons();
    // A script line from the object or property pane, inserted at the caret.
    void InsertScriptLine(const QString& line);
    void OnDeviceRemoved(const DeviceRemoval& removal);
    // A handset of ours that the program saw go, once per loss, said on the
    // thread that saw it; true when the run is to stop for it.
    static bool SayLostHandset(const QByteArray& serial);
    // What a removal of a handset does: lines, the run log's record, the stop.
    void HandleRemoval(const DeviceRemoval& removal);
    // UI thread: stops the run for a lost handset and forgets its links.
    void StopForLoss();
    void ShowObjectProperties(const ViewNode& node);

    CNewFolderTreeWnd* PlanDock() const { return m_wndPlanTree; }
    CNewObjectTreeWnd* ObjectDock() const { return m_wndObjectTree; }
    CPropertyTreeWnd* PropertyDock() const { return m_wndPropertyTree; }
    CObjectTreeLoader* ObjectLoader() const { return m_objectLoader; }
    CToolbarView* ToolbarDock() const { return m_toolbarDock; }
    COutputPane* OutputPane() const { return m_outputPane; }
    CJSParserDlg* ScriptHost() const { return m_pScriptHost; }

    // IExecuteHost: called on the worker's thread, carried to this one.
    HandOver OpenNextScript(int timeoutMs) override;
    void PostScriptEnd() override;
    void ToggleStepFlag() override;
    void ExpandPlan() override;

    // IScriptFrame: on this thread.
    void SetStatus(int code, const QString& text) override;
    void OnScriptEnd(int code) override;
    int GetLoopCount() override { return m_ExecuteMgr->CurrentStep().index; }
    ScriptStepInfo CurrentStep() override;

signals:
    void scriptOpened(const QString& path);

protected:
    // The platform's quit (the desktop session ends) ends the program as a
    // signal does.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The window getting the focus back looks at the files another program
    // may have changed meanwhile (CheckFilesOnDisk).
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The readings the open script's file may be reopened in, under the
    // status bar's reading field.
    void ShowReadingMenu(const QPoint& at);
    // Opens the first script (".KX" or ".JS") among dropped files.
    void OpenDroppedFiles(const QStringList& paths);
    void CreateDocks();
    void FitToScreen();
    // Gives the keyboard to the next (step 1) or previous (-1) pane.
    void FocusPane(int step);
    void CreateMenus();
    void RegisterCommands();
    void AddCommand(int command, std::function<void()> handler);
    QAction* EditorAction(int command) const;
    void RefreshActions();
    // The hand-over on this thread; a refusal's box text in `refusal`.
    HandOver OnOpenNextScript(QString* refusal);
    // Keeps the script's edits in its copy (SaveUnsavedCopy) and says where,
    // or why not (lost, when the program is ending); true when they are
    // kept, else each place tried and why in `refusals`.
    bool KeepUnsavedEdits(QStringList* refusals = nullptr);
    void ArmCommandLine();
    // The handed-over file's turn: opened when nothing else is asked now,
    // else it waits for the next turn.
    void OnHandOverTurn();
    // Says that the run `earlier` asked for, not begun yet, gives way to the
    // file `later` names (nothing when `later` runs the same file).
    static void SayRunGivesWay(const CommandLineRequest& earlier, const CommandLineRequest& later);
    bool AnythingAsked() const;
    void OnCommandLineOpen();
    void OnCommandLineRun();
    void PostRunCommand(int command);
    // The script in the editor as the next single run's: the manager's copy
    // of its lines, and the run hooks follow its lines through later edits.
    void TakeScriptForRun();
    void OnFileOpen();
    void OnOpenPlanDialog();
    bool SaveScript(bool askName);
    // What another program did to the script's and the plan's files since
    // they were read or written here: a script without edits and the plan
    // are read again, edits ask first, a file that went is said.
    void CheckFilesOnDisk();
    // Before a run: false when the run must not start (a question about
    // the script's changed file was cancelled, or it went and no new place
    // was given).
    bool SettleScriptBeforeRun();
    void StartTool(const QString& program, const QStringList& args);
    void ShowLog(int tab, const QByteArray& chunk, bool filter, int device);
    void ShowMessage(const QString& text);
    bool IsInsideProgramFolder(const QString& path) const;

    static void OnMasterLog(char* text, int length, void* context);
    static void OnSlaveLog(char* text, int length, void* context);

    std::unique_ptr<CMFrameDoc> m_doc;
    std::unique_ptr<CScrUserCmd> m_cmd;
    std::unique_ptr<CSrcExecuteMgr> m_ExecuteMgr;
    std::unique_ptr<CFt232Switch> m_Ft232;
    CJSParserDlg* m_pScriptHost = nullptr;
    CIFSMain m_IfsMain;
    std::unique_ptr<CRunState> m_runState; // runs the worker's thread
    CLoraServer& m_lora;
    bool m_workerStarted = false;

    QStackedWidget* m_central = nullptr;
    CMFrameView* m_startView = nullptr;
    CScrEditerView* m_editorView = nullptr;
    CLodingObjectDlg* m_pLoadingDlg = nullptr;
    CScreenImageDlg* m_pScreenDlgMaster = nullptr;
    CScreenImageDlg* m_pScreenDlgSlave = nullptr;
    COutputPane* m_outputPane = nullptr;
    CNewFolderTreeWnd* m_wndPlanTree = nullptr;
    CNewObjectTreeWnd* m_wndObjectTree = nullptr;
    CPropertyTreeWnd* m_wndPropertyTree = nullptr;
    CObjectTreeLoader* m_objectLoader = nullptr;
    CToolbarView* m_toolbarDock = nullptr;
    CSkinStatusBar* m_statusBar = nullptr;
    CDeviceWatcher* m_deviceWatcher = nullptr;

    QHash<int, std::function<void()>> m_handlers;
    QHash<int, QAction*> m_actions;
    CommandLineRequest m_commandLine;
    std::optional<CommandLineRequest> m_handedOver; // the last file a later start named, waiting
    QTimer m_handOverTurn;
    QTimer m_commandLineOpen; // timer 1
    QTimer m_commandLineRun;  // timer 2
    static constexpr int kCommandLineOpenMs = 100;
    static constexpr int kCommandLineRunMs = 2000;
    std::atomic<bool> m_bMasterLogcat{false};
    std::atomic<bool> m_bSlaveLogcat{false};
    bool m_bEditorShown = false;
    bool m_closeWhenIdle = false;
    bool m_lossStopQueued = false; // a lost handset's stop waits for the turn's end
    bool m_ending = false;
    bool m_closed = false;
};
