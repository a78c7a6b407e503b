// The main window's commands: menus and keys built from the command rows,
// the one dispatcher, run control and the file commands.
#include "mainfrm.h"
#include "mframe/shell/coreboxes.h"

#include "aboutdlg.h"
#include "agent/scrusercmd.h"
#include "common/apputils.h"
#include "common/diskpath.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "common/storedpath.h"
#include "iface/devicestate.h"
#include "editor/mframedoc.h"
#include "output/outputwnd.h"
#include "run/scriptrunhooks.h"
#include "mframe/controls/openfiledlg.h"
#include "mframe/dialogs/devsermappdlg.h"
#include "mframe/dialogs/optiondlg.h"
#include "mframe/dialogs/screenimagedlg.h"
#include "mframe/dialogs/startwizard.h"
#include "mframe/dialogs/userfunctiondlg.h"
#include "mframe/editor/views/screditerview.h"
#include "mframe/panes/newfoldertreewnd.h"
#include "mframe/panes/newobjecttreewnd.h"
#include "mframe/panes/objecttreeloader.h"
#include "mframe/panes/propertytreewnd.h"
#include "run/ft232switch.h"
#include "run/jsparserdlg.h"
#include "mframe/shell/commandids.h"
#include "mframe/shell/commandrows.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

bool IsScriptExtension(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toUpper();
    return extension == QLatin1String("KX") || extension == QLatin1String("JS");
}

} // namespace

// Builds the menu bar and the window's keys from FrameCommandRows, in row order. Each row becomes
// one of four things: a separator, the editor view's own action, a new QAction added to its menu,
// or a key on the window alone. Each QAction made here goes into m_actions, so RefreshActions can
// later enable, check and caption it. EditorAction reads m_editorView, so the editor view must
// exist before this runs.
void CMainFrame::CreateMenus()
{
    QHash<QString, QMenu*> menus;
    // Answers the menu for a full path, made once and then taken from the hash. A name without a
    // slash goes on the menu bar. "A/B" is added under the menu already cached for "A", which is
    // why the loop below makes parents first.
    auto menuFor = [&](const QString& path) {
        // A reference into the hash, so the menu made below is stored under its path in the same
        // step.
        QMenu*& menu = menus[path];
        if (menu)
            return menu;
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) {
            menu = menuBar()->addMenu(path);
        } else {
            QMenu* parent = menus.value(path.left(slash));
            menu = parent->addMenu(path.mid(slash + 1));
        }
        // Every menu refreshes all actions just before it opens, so enabled and checked states
        // follow the current context without polling.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::RefreshActions);
        return menu;
    };
    for (const FrameCommandRow& row : FrameCommandRows()) {
        if (!row.menu && !row.key)
            continue; // neither an item nor a key: reached by its id alone
        // Parents first, so sub-menus sit where the rows name them.
        const QString path = QString::fromUtf8(row.menu);
        // For a row whose menu is "Run/Tools", the loop meets the slash at index 3 and makes
        // "Run". The next line then makes "Tools" inside it. A row without a menu gives an empty
        // path, and the loop does not run.
        for (qsizetype at = path.indexOf(QLatin1Char('/')); at >= 0; at = path.indexOf(QLatin1Char('/'), at + 1))
            menuFor(path.left(at));
        QMenu* menu = row.menu ? menuFor(path) : nullptr;
        // A row with id 0 stands for a separator in its menu.
        if (!row.id) {
            menu->addSeparator();
            continue;
        }
        // Only the undo, cut, copy and paste ids are answered here. Such an action is not put in
        // m_actions, so RefreshActions leaves its state to the editor, and its triggers do not go
        // through Dispatch.
        if (QAction* own = EditorAction(row.id)) {
            menu->addAction(own); // the editor keeps its own labels, keys and rules
            continue;
        }
        QAction* action = new QAction(QString::fromUtf8(row.caption), this);
        action->setData(row.id);
        if (row.key)
            action->setShortcut(QKeySequence(QLatin1String(row.key)));
        // The key works while any widget of this window has focus, docks included, but not inside
        // separate top-level dialogs.
        action->setShortcutContext(Qt::WindowShortcut);
        const int command = row.id;
        // Menu clicks and keys both go through Dispatch, so the rule check is the same for both.
        // The id is copied into the lambda because row is only a loop reference.
        connect(action, &QAction::triggered, this, [this, command] { Dispatch(command); });
        if (menu)
            menu->addAction(action);
        else
            addAction(action); // a key of the window alone
        m_actions.insert(command, action);
    }
}

// Any id other than these four answers null, and CreateMenus then builds its own action for it.
QAction* CMainFrame::EditorAction(int command) const
{
    switch (command) {
    case ID_EDIT_UNDO:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
        return m_editorView->GetAction(command);
    default:
        return nullptr;
    }
}

// insert replaces a handler already registered for the same id, so the last registration wins.
void CMainFrame::AddCommand(int command, std::function<void()> handler) { m_handlers.insert(command, std::move(handler)); }

// A command runs only when it has a handler and CommandRule allows it in the current Context;
// otherwise nothing happens and the answer is false. After the handler, all actions are refreshed,
// since a handler may change what the rules read: a run posted, a pane shown.
bool CMainFrame::Dispatch(int command)
{
    const auto handler = m_handlers.constFind(command);
    if (handler == m_handlers.constEnd() || !CommandRule(command, Context()).enabled)
        return false;
    (*handler)();
    RefreshActions();
    return true;
}

CommandContext CMainFrame::Context() const
{
    CommandContext c;
    // The run state is read only once the worker has started; until then the state reads as
    // UI_STATE_INIT.
    c.workerState = m_workerStarted ? m_runState->GetState() : UI_STATE_INIT;
    c.stepFlag = RunHooks().GetStepFlag();
    c.editorShown = m_bEditorShown;
    // A plan counts as loaded when the plan pane's root check state is non-zero.
    c.planLoaded = m_wndPlanTree->RootCheckState() != 0;
    c.objectsLoaded = m_wndObjectTree->HasObjects();
    c.objectLoading = m_objectLoader->IsRunning();
    // Entry 0 of g_DeviceState is the one read as master and entry 1 as slave. Only the master's
    // link decides handsetLinked.
    c.handsetLinked = g_DeviceState[0].nLinked != 0;
    c.masterPresent = g_DeviceState[0].nPresent != 0;
    c.slavePresent = g_DeviceState[1].nPresent != 0;
    c.masterLogcat = m_bMasterLogcat;
    c.slaveLogcat = m_bSlaveLogcat;
    c.objectPaneVisible = m_wndObjectTree->isVisible();
    c.propertyPaneVisible = m_wndPropertyTree->isVisible();
    c.statusBarVisible = statusBar()->isVisible();
    return c;
}

// Enables an action only when its rule allows it and a handler is registered, so a row without a
// handler stays greyed. A checked value of -1 makes the action not checkable; 0 or 1 makes it
// checkable and sets the tick. For example, a rule answering 1 for the status bar shows a ticked
// item. A non-empty caption changes only the icon text.
void CMainFrame::RefreshActions()
{
    const CommandContext context = Context();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const CommandState state = CommandRule(it.key(), context);
        QAction* action = it.value();
        action->setEnabled(state.enabled && m_handlers.contains(it.key()));
        action->setCheckable(state.checked >= 0);
        if (state.checked >= 0)
            action->setChecked(state.checked == 1);
        if (!state.caption.isEmpty())
            action->setIconText(state.caption); // the toolbar's caption
    }
}

// Besides the refresh, this is where a close asked for during a run takes place. Once the context
// no longer counts as running, close is queued with singleShot 0, so it runs after the current
// call returns rather than inside it.
void CMainFrame::UpdateToolbarButtons()
{
    RefreshActions();
    if (m_closeWhenIdle && !IsRunning(Context()))
        QTimer::singleShot(0, this, &QWidget::close);
}

// The manager copies the document's lines first, and only then do the run hooks take those lines
// to follow through later edits.
void CMainFrame::TakeScriptForRun()
{
    m_ExecuteMgr->PrepareScriptRun(*m_doc);
    RunHooks().TakeRunLines();
}

void CMainFrame::PostRunCommand(int command)
{
    // Each post carries its own value: the worker copies it when it is queued.
    int cmd = command;
    // The command travels as the bytes of one int; the worker's Serve reads it from the mailbox.
    m_IfsMain.PostCmd(IFS_MAIN, &cmd, sizeof cmd, 0);
}

void CMainFrame::RequestTerminate()
{
    // Set first, so every question opened from here on, and each one cancelled below, finds that
    // nobody can answer.
    m_ending = true;
    // A run stops first, as Stop stops it: the box its script waits on is
    // then let go by the stop, never answered, so the script cannot go on
    // to its next command. The window closes once the worker is ready.
    const bool running = IsRunning(Context());
    // During a run, the close is left to UpdateToolbarButtons once the worker is idle. When idle,
    // the close is queued at the end of this method.
    if (running) {
        m_closeWhenIdle = true;
        OnStop();
    }
    // Open dialogs and message boxes are answered Cancel, so nothing is left
    // behind waiting for a click; the ones that asked then find m_ending set.
    CoreBoxes::End();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible())
            dialog->reject();
    }
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (!running)
        QTimer::singleShot(0, this, &QWidget::close);
}

void CMainFrame::CommitSessionData()
{
    // At a logout nobody can answer a box, so the edits go to a copy.
    ReleaseScript(UnsavedEdits::KeepCopy);
}

void CMainFrame::LeavePlanToExit()
{
    // Until the window has closed, the worker may still read the schedule.
    if (!m_closed)
        return;
    // Both the plan pane's tree and the manager's schedules are left; this happens only once
    // m_closed is set.
    m_wndPlanTree->LeavePlanToExit();
    m_ExecuteMgr->LeaveSchedulesToExit();
}

bool CMainFrame::ReleaseScript(UnsavedEdits unsaved)
{
    // An unmodified script is released without a question.
    if (!m_doc->IsModified())
        return true;
    if (unsaved == UnsavedEdits::Ask && !m_ending) {
        const int answer = ShowMessageBox(QStringLiteral("Save changes to %1?").arg(m_doc->GetTitle()), windowTitle(),
                                          MB_YESNOCANCEL_KIND);
        // No releases the script. Yes releases it only if the save worked (Save As for an untitled
        // script). Cancel, or a cancelled Save As dialog, keeps it.
        const bool release = answer == ID_NO_ANSWER || (answer == ID_YES_ANSWER && SaveScript(m_doc->IsUntitled()));
        // If m_ending became true while the box was up, the answer no longer counts. A script
        // saved meanwhile is released; otherwise its edits go to a copy.
        if (!m_ending)
            return release;
        // The question was closed by an end from outside: nobody to ask.
        if (!m_doc->IsModified())
            return true;
    }
    // Where no copy can be made the script stays; an end from outside waits
    // for nobody, and the text is lost then.
    return KeepUnsavedEdits() || m_ending;
}

// SaveUnsavedCopy answers the copy's path, or an empty path when none could be made. It fills
// tried with each place tried and why. The wording of the line has three cases: kept, lost (while
// ending), or not kept.
bool CMainFrame::KeepUnsavedEdits(QStringList* refusals)
{
    QStringList tried;
    const QString copy = m_doc->SaveUnsavedCopy(&tried);
    const QString title = m_doc->GetTitle();
    QString line;
    if (!copy.isEmpty())
        line = QStringLiteral("The unsaved edits of %1 are kept in %2").arg(title, QDir::toNativeSeparators(copy));
    else if (m_ending)
        line = QStringLiteral("The unsaved edits of %1 are lost: no copy could be kept (%2)").arg(title, tried.join(QStringLiteral("; ")));
    else
        line = QStringLiteral("The unsaved edits of %1 could not be kept: %2").arg(title, tried.join(QStringLiteral("; ")));
    // The line goes both to the report tab and to stderr, so it is still seen when the window is
    // going away.
    COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("[[RED]]") + line);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    if (refusals)
        *refusals = tried;
    return !copy.isEmpty();
}

void CMainFrame::OnStop()
{
    // The order is: the plan pane's status, then the script host's values and its stop on this
    // thread, then UI_CMD_STOP for the worker's state machine. The host is null until it has been
    // created.
    m_wndPlanTree->SetStatus(5, QString());
    if (m_pScriptHost) {
        m_pScriptHost->ClerVal();
        m_pScriptHost->RequestStop();
    }
    PostRunCommand(UI_CMD_STOP);
}

bool CMainFrame::OpenScript(const QString& path, UnsavedEdits unsaved)
{
    // During a run a script may be opened only while the step flag is set; otherwise this refuses
    // with a message.
    if (!RunHooks().GetStepFlag() && IsRunning(Context())) {
        ShowMessage(QStringLiteral("Cannot open script during RUN."));
        return false;
    }
    if (!IsScriptExtension(path) || !ReleaseScript(unsaved))
        return false;
    // The view switches to the editor before the file is read. The path is resolved once, so the
    // document, its path name and scriptOpened all carry the same resolved path.
    SwitchToView(kEditorViewId);
    const QString resolved = StoredPath::Resolve(path);
    if (!m_doc->OnOpenDocument(resolved))
        return false; // the document has said why
    m_doc->SetPathName(resolved);
    emit scriptOpened(resolved);
    return true;
}

void CMainFrame::OpenDroppedFiles(const QStringList& paths)
{
    // Only the first script in drop order opens. For "a.plan", "b.kx", "c.js", that is "b.kx"; the
    // other files are ignored.
    const auto script = std::find_if(paths.begin(), paths.end(), IsScriptExtension);
    if (script != paths.end())
        OpenScript(*script);
}

CMainFrame::PlanAccess CMainFrame::CheckPlanFile(const QString& resolved) const
{
    // The folder check comes first, so a file outside the program folder reads as
    // OutsideProgramFolder even when it does not exist.
    if (!IsInsideProgramFolder(resolved))
        return PlanAccess::OutsideProgramFolder;
    return DiskPath::IsFile(resolved) ? PlanAccess::Openable : PlanAccess::Missing;
}

bool CMainFrame::OpenPlan(const QString& path)
{
    const PlanOpening opening = TryOpenPlan(path);
    if (!opening.opened)
        ShowMessage(opening.why);
    return opening.opened;
}

CMainFrame::PlanOpening CMainFrame::TryOpenPlan(const QString& path)
{
    const QString resolved = StoredPath::Resolve(path);
    switch (CheckPlanFile(resolved)) {
    case PlanAccess::OutsideProgramFolder:
        return {false, RecordKind::PlanOutside, QStringLiteral("Can not be selected the Parent Folder.")};
    case PlanAccess::Missing:
        return {false, RecordKind::PlanUnopened,
                QStringLiteral("The plan could not be opened: %1").arg(QDir::toNativeSeparators(resolved))};
    case PlanAccess::Openable:
        break;
    }
    // LoadPlan gets the program folder, the plan's folder relative to it, and the plan's file
    // name.
    const QString program = CAppUtils::GetModuleFolder();
    const QString fileName = QFileInfo(resolved).fileName();
    const QString folder = CAppUtils::GetRelativePath(program, QFileInfo(resolved).absolutePath());
    // The pane names the plan in the options only once it has loaded it:
    // a plan that cannot be read leaves the open one and the options alone.
    PlanOpening opening;
    opening.opened = m_wndPlanTree->LoadPlan(program, folder, fileName, &opening.why);
    if (!opening.opened) {
        if (opening.why.isEmpty()) // gone since it was looked at
            opening.why = QStringLiteral("The plan could not be opened: %1").arg(QDir::toNativeSeparators(resolved));
        return opening;
    }
    // Only a loaded plan gets this far. The options are read again, and then the log folder and
    // the plan root's Script, Exeception and UserFunction folders are made.
    g_MFrameOption.LoadOptions();
    CAppUtils::CreateFolder(CAppUtils::GetLogFolder());
    const QString root = CAppUtils::GetPlanRootFolder();
    for (const char* sub : {"/Script", "/Exeception", "/UserFunction"})
        CAppUtils::CreateFolder(root + QLatin1String(sub));
    UpdateToolbarButtons();
    return opening;
}

void CMainFrame::OnFileOpen()
{
    // The dialog starts in the plan root's Script folder. An empty path means the dialog was
    // cancelled.
    const QString path = COpenFileDlg::GetOpenFileName(this, QStringLiteral("Open"),
                                                       CAppUtils::GetPlanRootFolder() + QStringLiteral("/Script"),
                                                       QStringLiteral("Script File (*.KX *.kx);;All Files (*)"));
    if (path.isEmpty())
        return;
    // A script outside the program folder is refused here, before OpenScript is reached.
    if (!IsInsideProgramFolder(path)) {
        ShowMessage(QStringLiteral("Can not be selected the Parent Folder. (설치된 폴더안에 있는 하위폴더만 사용가능)"));
        return;
    }
    OpenScript(path);
}

void CMainFrame::OnOpenPlanDialog()
{
    const QString path = COpenFileDlg::GetOpenFileName(this, QStringLiteral("Open Plan"), CAppUtils::GetModuleFolder(),
                                                       QStringLiteral("PlanFile (*.plan *.Plan *.PLAN);;All Files (*)"));
    if (!path.isEmpty())
        OpenPlan(path);
}

bool CMainFrame::SaveScript(bool askName)
{
    QString path = m_doc->GetPathName();
    const bool untitled = m_doc->IsUntitled();
    // A plain Save of a named script first settles what happened to its file on disk. Reloaded
    // means there is nothing to write. Gone and SaveAs fall through to the dialog. Unchanged and
    // Overwrite write in place.
    if (!askName && !untitled) {
        switch (m_doc->SettleDiskChange(DiskQuestion::Moment::BeforeWrite)) {
        case DiskQuestion::Answer::Reloaded:
            return true; // no edits: the file is what the window shows
        case DiskQuestion::Answer::Cancelled:
            return false;
        case DiskQuestion::Answer::Gone:
        case DiskQuestion::Answer::SaveAs:
            askName = true; // never written there unasked: Save As offers its old place
            break;
        case DiskQuestion::Answer::Unchanged:
        case DiskQuestion::Answer::Overwrite:
            return m_doc->WriteChecked();
        }
    }
    // An untitled script's dialog starts in the plan root's Script folder; a named one's starts at
    // its own file.
    const QFileInfo start(untitled ? CAppUtils::GetPlanRootFolder() + QStringLiteral("/Script") : path);
    QFileDialog dialog(this, QStringLiteral("Save As"), start.filePath(), QStringLiteral("Script File (*.kx);;All Files (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension is a script's: the dialog adds ".kx"
    // before it asks whether to replace the file of that name.
    dialog.setDefaultSuffix(QStringLiteral("kx"));
    // Offered once more, as getSaveFileName does: the first offer leaves the
    // file's row selected in the list, and a selected row wins over a name
    // put into the field without its keyboard.
    dialog.selectFile(start.isDir() ? QString() : start.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = DiskPath::Real(dialog.selectedFiles().constFirst()); // the dialog's reading of a name that is not UTF-8
    // The document takes the new name only after the write worked, so a failed write leaves it
    // named as before.
    if (!m_doc->WriteTo(path))
        return false;
    m_doc->SetPathName(path);
    return true;
}

bool CMainFrame::SettleScriptBeforeRun()
{
    // A cancelled question stops the run. SaveAs lets the run start only if the new place was
    // saved. Every other answer lets it go on.
    switch (m_doc->SettleDiskChange(DiskQuestion::Moment::BeforeWrite)) {
    case DiskQuestion::Answer::Cancelled:
        return false;
    case DiskQuestion::Answer::SaveAs:
        return SaveScript(true);
    default:
        return true; // the run's preparation writes edits, and only edits
    }
}

void CMainFrame::CheckFilesOnDisk()
{
    // Nothing is looked at while ending, after the close, while a question is up, or during a run.
    // This way focus coming back from a dialog never stacks a second question.
    if (m_ending || m_closed || AnythingAsked() || IsRunning(Context()))
        return;
    switch (m_doc->SettleDiskChange(DiskQuestion::Moment::Look)) {
    case DiskQuestion::Answer::Overwrite:
        m_doc->WriteChecked();
        break;
    case DiskQuestion::Answer::SaveAs:
        SaveScript(true);
        break;
    default:
        break;
    }
    // The plan pane is asked to reload whether or not the script needed anything.
    m_wndPlanTree->ReloadWhenChanged();
    UpdateToolbarButtons();
}

void CMainFrame::StartTool(const QString& program, const QStringList& args)
{
    // The tool must be an executable file. Both messages name only its file name.
    if (!QFileInfo(program).isExecutable()) {
        ShowMessage(QStringLiteral("%1 is not installed in the program folder.").arg(QFileInfo(program).fileName()));
        return;
    }
    // The tool is started detached, so it is not tied to this window.
    if (!QProcess::startDetached(program, args))
        ShowMessage(QStringLiteral("%1 could not be started.").arg(QFileInfo(program).fileName()));
}

void CMainFrame::RegisterCommands()
{
    // The program folder is read once and copied into each tool's lambda.
    const QString program = CAppUtils::GetModuleFolder();
    AddCommand(ID_NEW_SCRIPT, [this] {
        if (!ReleaseScript(UnsavedEdits::Ask))
            return;
        SwitchToView(kEditorViewId);
        m_doc->OnNewDocument();
    });
    AddCommand(ID_OPEN_SCRIPT, [this] {
        SwitchToView(kEditorViewId);
        OnFileOpen();
    });
    AddCommand(ID_OPEN_PLAN, [this] { OnOpenPlanDialog(); });
    AddCommand(ID_FILE_SAVE, [this] { SaveScript(false); });
    AddCommand(ID_FILE_SAVE_AS, [this] { SaveScript(true); });
    AddCommand(ID_APP_EXIT, [this] { close(); });
    AddCommand(ID_DEBUG_SCRIPT, [this] { m_ExecuteMgr->DebugScript(); });
    AddCommand(ID_RUN, [this] {
        // The order is: the script's file settled on disk, the host's values cleared, the lines
        // handed to the manager, then the post. The worker reads the lines only after
        // UI_CMD_SCRIPT_RUN reaches it.
        if (!SettleScriptBeforeRun())
            return;
        m_pScriptHost->ClerVal();
        TakeScriptForRun();
        PostRunCommand(UI_CMD_SCRIPT_RUN);
    });
    AddCommand(ID_PLAN_RUN, [this] {
        m_wndPlanTree->ReloadWhenChanged(); // the run follows the plan as it now is
        // The reload may have changed the plan, so the rule is asked again even though Dispatch
        // already allowed the command.
        if (!CommandRule(ID_PLAN_RUN, Context()).enabled)
            return;
        m_pScriptHost->ClerVal();
        m_ExecuteMgr->PreparePlanRun(m_wndPlanTree->PlanTree(), m_wndPlanTree->PlanFile());
        PostRunCommand(UI_CMD_PLAN_RUN);
    });
    AddCommand(ID_STOP, [this] { OnStop(); });
    AddCommand(ID_PAUSE, [this] { PostRunCommand(UI_CMD_PAUSE); });
    AddCommand(ID_CONNECT, [this] { PostRunCommand(UI_CMD_CONNECT); });
    AddCommand(ID_DISCONNECT, [this] { PostRunCommand(UI_CMD_DISCONNECT); });
    // Only the flag flips here. The item's tick follows on the refresh that Dispatch does after
    // the handler.
    AddCommand(ID_LOGCAT_MASTER, [this] { m_bMasterLogcat = !m_bMasterLogcat; });
    AddCommand(ID_LOGCAT_SLAVE, [this] { m_bSlaveLogcat = !m_bSlaveLogcat; });
    AddCommand(ID_REPORT_TOOL, [this, program] { StartTool(program + QStringLiteral("/Mivel_Report"), {}); });
    AddCommand(ID_DATABASE_TOOL,
               [this, program] { StartTool(program + QStringLiteral("/Mivel_DB"), {QStringLiteral("-GetDB")}); });
    // One handler per handset, 0 being master and 1 slave. Each passes that handset's serial and
    // the adb program to the tool.
    for (int device : {0, 1}) {
        AddCommand(device ? ID_KERNEL_LOG_SLAVE : ID_KERNEL_LOG_MASTER, [this, program, device] {
            StartTool(program + QStringLiteral("/Brandel"),
                      {QString::fromUtf8(g_DeviceState[device].szSerial), CAppUtils::AdbProgram()});
        });
    }
    // Each switch makes a whole cycle, init, connect, switch, then disconnect, so no connection
    // stays open between commands.
    AddCommand(ID_FT232_ON, [this] {
        m_Ft232->Init();
        m_Ft232->Connect();
        m_Ft232->UsbOn();
        m_Ft232->Disconnect();
    });
    AddCommand(ID_FT232_OFF, [this] {
        m_Ft232->Init();
        m_Ft232->Connect();
        m_Ft232->UsbOff();
        m_Ft232->Disconnect();
    });
    AddCommand(ID_BREAK_POINT, [this] { m_editorView->ExecuteCommand(ID_EDIT_TOGGLE_BREAKPOINT); });
    AddCommand(ID_START_WIZARD, [this] {
        // The wizard's chosen plan goes through OpenPlan, so a refused plan shows its box.
        CStartWizard wizard([this](const QString& plan) { OpenPlan(plan); }, this);
        wizard.exec();
    });
    AddCommand(ID_DEVICE_INFO, [this] {
        CDevSerMappDlg dialog(&m_IfsMain, this);
        dialog.exec();
    });
    AddCommand(ID_OPTION, [this] {
        COptionDlg dialog(this);
        dialog.exec();
    });
    AddCommand(ID_USER_FUNCTION, [this] {
        CUserFunctionDlg dialog([this](const QString& path) { OpenScript(path); }, this);
        dialog.exec();
    });
    for (int device : {0, 1}) {
        AddCommand(device ? ID_CAPTURE_SLAVE : ID_CAPTURE_MASTER, [this, device] {
            // One capture window per handset, made on first use with this window as parent and
            // kept in its member. Later captures reuse it.
            CScreenImageDlg*& window = device ? m_pScreenDlgSlave : m_pScreenDlgMaster;
            if (!window)
                window = new CScreenImageDlg(&m_IfsMain, device, this);
            window->Capture();
        });
    }
    AddCommand(ID_GET_OBJECT, [this] {
        // The master's link is checked before loading. The object pane shows only when the loader
        // has actually started.
        if (!Context().handsetLinked) {
            ShowMessage(QStringLiteral("No handset is linked: connect a handset before \"Get Object\"."));
            return;
        }
        if (m_objectLoader->Start())
            m_wndObjectTree->show();
    });
    AddCommand(ID_SAVE_OBJECT, [this] { m_wndObjectTree->SaveObjectsToDb(); });
    AddCommand(ID_SAVE_PLAN_AS, [this] { m_wndPlanTree->SavePlanAs(); });
    // These toggles flip visibility; their ticks come from Context on the next refresh.
    AddCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    AddCommand(ID_OBJECT_VIEW, [this] { m_wndObjectTree->setVisible(!m_wndObjectTree->isVisible()); });
    AddCommand(ID_PROPERTY_VIEW, [this] { m_wndPropertyTree->setVisible(!m_wndPropertyTree->isVisible()); });
    AddCommand(ID_NEXT_PANE, [this] { FocusPane(1); });
    AddCommand(ID_PREV_PANE, [this] { FocusPane(-1); });
    AddCommand(ID_HELP, [] {});
    AddCommand(ID_APP_ABOUT, [this] {
        CAboutDlg about(this);
        about.exec();
    });
}
