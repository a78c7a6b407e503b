// The main window's structure and lifetime: docks, central views, close.
#include "mainfrm.h"
#include <QSettings>
#include "common/diskpath.h"
#include "mframe/shell/coreboxes.h"

#include "agent/scrusercmd.h"
#include "common/apputils.h"
#include "common/consoletrace.h"
#include "common/outsidewaits.h"
#include "common/messagebox.h"
#include "common/storedpath.h"
#include "iface/handsetloss.h"
#include "iface/ifsexcept.h"
#include "editor/mframedoc.h"
#include "run/scriptrunhooks.h"
#include "mframe/outputpane.h"
#include "output/outputwnd.h"
#include "mframeview.h"
#include "mframe/dialogs/lodingobjectdlg.h"
#include "mframe/dialogs/loopcountdlg.h"
#include "mframe/editor/views/screditerview.h"
#include "mframe/panes/newfoldertreewnd.h"
#include "mframe/panes/newobjecttreewnd.h"
#include "mframe/panes/objecttreeloader.h"
#include "mframe/panes/propertytreewnd.h"
#include "common/mframeoption.h"
#include "mframe/controls/skinstatusbar.h"
#include "mframe/controls/toolbarview.h"
#include "lora/loraserver.h"
#include "mframe/shell/startup.h"
#include "run/ft232switch.h"
#include "run/jsparserdlg.h"
#include "mframe/shell/commandids.h"
#include "mframe/shell/devicewatcher.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QScreen>
#include <QDockWidget>
#include <QFileInfo>
#include <QMimeData>
#include <QStackedWidget>
#include <QStatusBar>
#include <QThread>
#include <QDir>

CMainFrame::CMainFrame(CLoraServer& lora, QWidget* parent) : QMainWindow(parent), m_lora(lora)
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("Quibex Tool"));
    // What Qt keeps of its own (the file dialogs' history and places) stays
    // in the program folder with the workbench's other settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, CAppUtils::GetModuleFolder());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, CAppUtils::GetModuleFolder());
    setAcceptDrops(true);

    m_doc = std::make_unique<CMFrameDoc>();
    m_cmd = std::make_unique<CScrUserCmd>();
    m_Ft232 = std::make_unique<CFt232Switch>();
    m_ExecuteMgr = std::make_unique<CSrcExecuteMgr>(*this, [this](const QString& header) {
        return std::make_unique<CScrRun>(m_pScriptHost, &RunHooks(), header);
    });
    m_runState = std::make_unique<CRunState>(m_IfsMain, m_ExecuteMgr.get());

    m_central = new QStackedWidget(this);
    m_startView = new CMFrameView(m_central);
    m_central->addWidget(m_startView);
    m_editorView = new CScrEditerView(m_doc.get(), m_central);
    m_central->addWidget(m_editorView);
    m_central->setCurrentWidget(m_startView);
    setCentralWidget(m_central);

    RegisterCommands();
    CreateMenus();
    CreateDocks(); // the toolbar shows the menus' actions
    RefreshActions();
    m_statusBar = new CSkinStatusBar(this);
    setStatusBar(m_statusBar);
    connect(m_editorView, &CKxTextView::positionTextChanged, m_statusBar, &CSkinStatusBar::SetEditorText);
    connect(m_editorView, &CKxTextView::lineEndTextChanged, m_statusBar, &CSkinStatusBar::SetLineEndText);
    connect(m_editorView, &CKxTextView::readingTextChanged, m_statusBar, &CSkinStatusBar::SetReadingText);
    connect(m_editorView, &CKxTextView::readOnlyTextChanged, m_statusBar, &CSkinStatusBar::SetReadOnlyText);
    connect(m_editorView, &CKxEditView::editRefused, this, [this] {
        const QString refusal = DiskPath::WriteRefusal(m_doc->GetPathName());
        m_statusBar->ShowNotice(
            refusal.isEmpty() || refusal == QLatin1String(DiskPath::kReadOnlyRefusal)
                ? QStringLiteral("%1 is read-only (write-protected when opened): the key changed nothing.").arg(m_doc->GetTitle())
                : QStringLiteral("%1: %2. The key changed nothing.").arg(m_doc->GetTitle(), refusal));
    });
    connect(m_statusBar, &CSkinStatusBar::readingClicked, this, &CMainFrame::ShowReadingMenu);
    connect(m_editorView, &CKxEditView::filesDropped, this, &CMainFrame::OpenDroppedFiles, Qt::QueuedConnection);
    m_pLoadingDlg = new CLodingObjectDlg(this);
    connect(m_objectLoader, &CObjectTreeLoader::progress, m_pLoadingDlg, &CLodingObjectDlg::SetProgress);
    connect(m_objectLoader, &CObjectTreeLoader::runningChanged, m_pLoadingDlg, &QWidget::setVisible);
    connect(m_doc.get(), &CMFrameDoc::modifiedChanged, this, [this] { UpdateToolbarButtons(); });
    // Every hold and every resume (a break point, F5, F10, Pause, Stop)
    // changes what Pause does and whether scripts may be opened and saved.
    connect(&RunHooks(), &CScriptRunHooks::stepFlagChanged, this, &CMainFrame::UpdateToolbarButtons);
    // One arming at a time: a command line armed again before its timer came
    // opens (and connects) once.
    for (auto [timer, fired] : {std::pair{&m_commandLineOpen, &CMainFrame::OnCommandLineOpen},
                                std::pair{&m_commandLineRun, &CMainFrame::OnCommandLineRun},
                                std::pair{&m_handOverTurn, &CMainFrame::OnHandOverTurn}}) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, fired);
    }
    m_handOverTurn.setInterval(kCommandLineOpenMs);
    FitToScreen();
}

void CMainFrame::FitToScreen()
{
    // The default size, made smaller where the screen's free area (without
    // panels and docks) is smaller, and placed inside that area.
    // Where the default size and a window manager's frame around it do not
    // fit, the window starts maximized, so the window manager fits it,
    // frame and all.
    constexpr QSize kFrameRoom(16, 48); // borders and a title bar
    const QRect area = screen()->availableGeometry();
    const QSize wanted(1280, 860);
    const QSize size = wanted.boundedTo(area.size() - kFrameRoom);
    resize(size);
    move(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2));
    if (size != wanted)
        setWindowState(windowState() | Qt::WindowMaximized);
}

CMainFrame::~CMainFrame()
{
    handsetloss::SetSink({});
    // The panes still report their hiding while the base goes; the frame's
    // rules read members that are gone by then.
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{m_wndObjectTree, m_wndPropertyTree})
        disconnect(dock, nullptr, this, nullptr);
    m_lora.StopUdpServer();
    // A load ends before the worker goes; the loader itself stays until the
    // members go, since the worker's exit still delivers queued calls here.
    m_objectLoader->Cancel();
    m_objectLoader->Wait();
    m_IfsMain.Exit();
    m_lora.Detach();
    delete m_pScriptHost;
    m_pScriptHost = nullptr;
    // The editor's views listen to the document's buffer: they go before
    // the document, which is a member and would otherwise go first.
    delete m_editorView;
    m_editorView = nullptr;
}

void CMainFrame::CreateDocks()
{
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    m_toolbarDock = new CToolbarView([this](int command) { return Action(command); }, this);
    m_toolbarDock->setObjectName(QStringLiteral("ToolbarPane"));
    addDockWidget(Qt::TopDockWidgetArea, m_toolbarDock);

    PlanPaneHost planHost;
    planHost.openScript = [this](const QString& path) { OpenScript(path); };
    planHost.updateToolbarButtons = [this] { UpdateToolbarButtons(); };
    planHost.askLoopCount = [this](int count) -> std::optional<int> {
        CLoopCountDlg dialog(this);
        dialog.m_nLoopCount = count;
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.m_nLoopCount;
    };
    m_wndPlanTree = new CNewFolderTreeWnd(planHost, this);
    m_wndPlanTree->setFeatures(QDockWidget::DockWidgetMovable); // resizable, never closed
    addDockWidget(Qt::LeftDockWidgetArea, m_wndPlanTree);
    resizeDocks({m_wndPlanTree}, {211}, Qt::Horizontal);

    m_outputPane = new COutputPane(this);
    m_outputPane->setObjectName(QStringLiteral("OutputPane"));
    m_outputPane->setFeatures(QDockWidget::DockWidgetMovable);
    m_outputPane->setTitleBarWidget(new QWidget(m_outputPane)); // no caption: the tabs are the pane's head
    addDockWidget(Qt::BottomDockWidgetArea, m_outputPane);

    m_wndPropertyTree = new CPropertyTreeWnd([this](const QString& line) { InsertScriptLine(line); }, this);
    ObjectPaneHost objectHost;
    objectHost.insertScriptLine = [this](const QString& line) { InsertScriptLine(line); };
    objectHost.showProperties = [this](const ViewNode& node) { ShowObjectProperties(node); };
    objectHost.clearProperties = [this] { m_wndPropertyTree->ResetTree(); };
    m_wndObjectTree = new CNewObjectTreeWnd(objectHost, this);
    // Side by side: the object tree (long class names) beside the property
    // pane at the window's right edge.
    addDockWidget(Qt::RightDockWidgetArea, m_wndObjectTree);
    splitDockWidget(m_wndObjectTree, m_wndPropertyTree, Qt::Horizontal);
    resizeDocks({m_wndObjectTree, m_wndPropertyTree}, {350, 150}, Qt::Horizontal);
    resizeDocks({m_outputPane}, {170}, Qt::Vertical);
    m_wndObjectTree->hide();
    m_wndPropertyTree->hide();
    m_objectLoader = new CObjectTreeLoader(&m_IfsMain, m_wndObjectTree, this);
    connect(m_objectLoader, &CObjectTreeLoader::runningChanged, this, [this] { UpdateToolbarButtons(); });
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{m_wndObjectTree, m_wndPropertyTree}) {
        connect(dock, &QDockWidget::visibilityChanged, this, [this] { RefreshActions(); });
        // Hidden panes lose their widths in the layout: each takes its
        // width when it is first shown; later the user's widths stay.
        connect(dock, &QDockWidget::visibilityChanged, this, [this, dock, sized = false](bool visible) mutable {
            if (!visible || sized)
                return;
            sized = true;
            QList<QDockWidget*> shown;
            QList<int> widths;
            for (auto [pane, width] : {std::pair<QDockWidget*, int>{m_wndObjectTree, 350}, {m_wndPropertyTree, 150}})
                if (pane->isVisible()) {
                    shown << pane;
                    widths << width;
                }
            resizeDocks(shown, widths, Qt::Horizontal);
        });
    }
}

void CMainFrame::Start(const CommandLineRequest& commandLine)
{
    if (m_ending || m_closed)
        return; // a signal came before the first frame: nothing to start
    m_commandLine = commandLine;
    PublishCommandLine(commandLine);

    CJSParserDlg::Parts parts;
    parts.cmd = m_cmd.get();
    parts.frame = this;
    parts.editor = &RunHooks();
    m_pScriptHost = new CJSParserDlg(parts);

    m_cmd->StoreAdbPath(CAppUtils::AdbProgram());
    m_cmd->SetDeviceLink(&m_IfsMain);
    RegisterWorkerTargets(m_IfsMain);
    m_lora.Attach(m_IfsMain);
    // The plan pane takes the run's status straight from the manager and
    // queues it to its own thread.
    connect(m_ExecuteMgr.get(), &CSrcExecuteMgr::statusChanged, m_wndPlanTree, &CNewFolderTreeWnd::SetStatus,
            Qt::DirectConnection);
    connect(m_ExecuteMgr.get(), &CSrcExecuteMgr::progressChanged, m_wndPlanTree, &CNewFolderTreeWnd::SetProgress,
            Qt::DirectConnection);
    const CLoraServer::LogSinks lora = CLoraServer::Sinks();
    connect(m_runState.get(), &CRunState::stateReported, this, &CMainFrame::UpdateToolbarButtons);
    m_IfsMain.Init(OnMasterLog, OnSlaveLog, lora.server, lora.device, lora.sendTo, this,
                   [this] { m_runState->Serve(); });
    m_workerStarted = true;

    CScriptRunHooks::DeviceHooks hooks;
    hooks.exceptionPending = [] { return GetExceptionChcek() != 0; };
    hooks.exceptionActive = [] { return GetExceptionActive() != 0; };
    hooks.connectCheck = [] { return GetDeviceConnectCheck() != 0; };
    RunHooks().SetDeviceHooks(hooks);

    m_wndPlanTree->SetStatus(6, QString());
    // The plan of the last session, when there is one: one that can no
    // longer be read is said as a plan named to the program is, no box.
    // The pane holds no plan then: the record names the file it read.
    QString unreadable;
    const QString program = CAppUtils::GetModuleFolder();
    const QString planRoot = g_MFrameOption.Get(OPT_PLAN_ROOT_PATH);
    const QString planFile = g_MFrameOption.Get(OPT_PLAN_FILE_PATH);
    if (!m_wndPlanTree->LoadPlan(program, planRoot, planFile, &unreadable) && !unreadable.isEmpty())
        m_ExecuteMgr->ReportUnopenedFile(CNewFolderTreeWnd::PlanFileFor(program, planRoot, planFile),
                                         RecordKind::PlanUnopened, unreadable);

    qApp->installEventFilter(this);
    m_deviceWatcher = new CDeviceWatcher(this);
    connect(m_deviceWatcher, &CDeviceWatcher::removed, this, &CMainFrame::OnDeviceRemoved);
    // A handset seen to go by any part of the program (on any thread) is
    // handled here: it is said at once on that thread (so the run log has
    // it before anything it caused), and the stop is queued to this one.
    handsetloss::SetSink([this](const QByteArray& serial) {
        if (SayLostHandset(serial))
            QMetaObject::invokeMethod(this, [this] { StopForLoss(); }, Qt::QueuedConnection);
    });
    m_deviceWatcher->Start();

    ArmCommandLine();
    UpdateToolbarButtons();
}

void CMainFrame::ArmCommandLine()
{
    if (m_commandLine.script || m_commandLine.plan)
        m_commandLineOpen.start(kCommandLineOpenMs);
    if (m_commandLine.autoRun)
        m_commandLineRun.start(kCommandLineRunMs);
}

void CMainFrame::OpenHandedOver(const QList<CommandLineRequest>& requests)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (QWidget* box = QApplication::activeModalWidget()) {
        box->raise(); // the question stays on top of the window it holds
        box->activateWindow();
    }
    for (const CommandLineRequest& request : requests) {
        if (!request.script && !request.plan)
            continue;
        if (m_handedOver && m_handedOver->autoRun)
            SayRunGivesWay(*m_handedOver, request);
        m_handedOver = request;
        if (!m_handOverTurn.isActive())
            m_handOverTurn.start();
    }
}

bool CMainFrame::AnythingAsked() const
{
    // A box or dialog is up, or a question (the save question, a menu, a
    // file dialog) holds a wait of its own on this thread.
    return QApplication::activeModalWidget() || QThread::currentThread()->loopLevel() > 1;
}

void CMainFrame::OnHandOverTurn()
{
    if (!m_handedOver || m_ending || m_closed)
        return;
    if (AnythingAsked()) {
        m_handOverTurn.start(); // looked at again until it has gone
        return;
    }
    const CommandLineRequest request = *std::exchange(m_handedOver, std::nullopt);
    if (!CommandRule(ID_OPEN_SCRIPT, Context()).enabled) {
        COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("[[RED]]Cannot open script during RUN. %1")
                                                   .arg(QDir::toNativeSeparators(request.path)));
        return;
    }
    if (m_commandLine.autoRun && (m_commandLineOpen.isActive() || m_commandLineRun.isActive()))
        SayRunGivesWay(m_commandLine, request);
    m_commandLine = request;
    PublishCommandLine(request);
    // Its turn came after timer 1's time: it opens now, and timer 2 keeps
    // its time after timer 1.
    m_commandLineOpen.stop();
    OnCommandLineOpen();
    if (m_commandLine.autoRun)
        m_commandLineRun.start(kCommandLineRunMs - kCommandLineOpenMs);
}

void CMainFrame::SayRunGivesWay(const CommandLineRequest& earlier, const CommandLineRequest& later)
{
    if (later.autoRun && later.path == earlier.path)
        return;
    const QString said = QStringLiteral("The run of %1 gave way to %2.")
                             .arg(QDir::toNativeSeparators(earlier.path), QDir::toNativeSeparators(later.path));
    ConsoleTrace("%s\n", said.toUtf8().constData());
    COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("[[BLUE]]") + said);
}

void CMainFrame::SwitchToView(int viewId)
{
    if (viewId != kEditorViewId || m_bEditorShown)
        return;
    m_central->setCurrentWidget(m_editorView);
    m_editorView->setFocus();
    m_statusBar->SetEditorText(m_editorView->GetPositionText());
    m_statusBar->SetLineEndText(m_editorView->GetCRLFModeText());
    m_statusBar->SetReadingText(m_editorView->GetReadingText());
    m_statusBar->SetReadOnlyText(m_editorView->GetReadOnlyText());
    m_bEditorShown = true;
    UpdateToolbarButtons();
}

bool CMainFrame::IsInsideProgramFolder(const QString& path) const
{
    return StoredPath::IsInside(path, CAppUtils::GetModuleFolder());
}

void CMainFrame::ShowObjectProperties(const ViewNode& node)
{
    m_wndPropertyTree->ShowNode(node);
    m_wndPropertyTree->show();
}

void CMainFrame::ShowMessage(const QString& text) { ShowMessageBox(text, windowTitle()); }

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The session manager's last word is a quit, which would close the
    // windows one by one, boxes first, and answer the box a script waits on
    // while its run goes on. The program's own quit, once the window is
    // closing, goes through.
    if (watched == qApp && event->type() == QEvent::Quit && !m_ending && !m_closed) {
        RequestTerminate();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // After the event: whatever gave the focus back (a box of ours, another
    // program) has finished with it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        QTimer::singleShot(0, this, &CMainFrame::CheckFilesOnDisk);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (m_closed) {
        event->accept();
        return;
    }
    if (IsRunning(Context())) {
        ShowMessage(QStringLiteral("Can't exit the program, \r\nThe Device is Running..."));
        event->ignore();
        return;
    }
    // With the worker or the script engine held on a box the program ends
    // without a question, as on a signal.
    const bool nobodyToAsk = m_ending || CoreBoxes::IsWaiting();
    if (!ReleaseScript(nobodyToAsk ? UnsavedEdits::KeepCopy : UnsavedEdits::Ask)) {
        event->ignore();
        return;
    }
    m_closed = true;
    // Nothing may wait on a box from here: the script engine and the worker
    // are ended below, and a box they waited on would hold them.
    CoreBoxes::End();
    // Nor on an outside peer (an adb server slow to restart, a program).
    OutsideWaits::Abandon();
    m_lora.StopUdpServer();
    m_objectLoader->Cancel();
    m_objectLoader->Wait();
    delete m_pScriptHost;
    m_pScriptHost = nullptr;
    m_IfsMain.Exit();
    m_lora.Detach();
    event->accept();
    if (m_ending)
        QCoreApplication::quit(); // whatever windows are left, the program ends
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList files = DiskPath::FilesOfUriList(event->mimeData()->data(QStringLiteral("text/uri-list")));
    event->acceptProposedAction();
    // Opened once the drop is over: the save question must not hold the
    // program the file came from.
    QMetaObject::invokeMethod(this, [this, files] { OpenDroppedFiles(files); }, Qt::QueuedConnection);
}


void CMainFrame::InsertScriptLine(const QString& line)
{
    SwitchToView(kEditorViewId);
    m_editorView->InsertScriptLine(line);
}

namespace {
// The widget of a pane that takes the keyboard: the pane itself or its first
// shown child that takes focus by tab; null when none does.
QWidget* FocusTarget(QWidget* pane)
{
    if (pane->focusPolicy() & Qt::TabFocus)
        return pane;
    for (QWidget* child : pane->findChildren<QWidget*>())
        if (child->isVisibleTo(pane) && (child->focusPolicy() & Qt::TabFocus) && child->isEnabled())
            return child;
    return nullptr;
}
} // namespace

void CMainFrame::FocusPane(int step)
{
    // F6 walks the central view and the shown panes in this order.
    QList<QWidget*> panes{m_central->currentWidget()};
    for (QDockWidget* dock : std::initializer_list<QDockWidget*>{m_wndPlanTree, m_outputPane, m_wndObjectTree, m_wndPropertyTree})
        if (dock->isVisible())
            panes << dock;
    const QWidget* focus = QApplication::focusWidget();
    qsizetype at = 0;
    for (qsizetype i = 0; i < panes.size(); ++i)
        if (focus && (panes[i] == focus || panes[i]->isAncestorOf(focus)))
            at = i;
    const qsizetype n = panes.size();
    for (qsizetype k = 1; k < n; ++k) {
        if (QWidget* target = FocusTarget(panes[((at + step * k) % n + n) % n])) {
            target->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

CScriptRunHooks& CMainFrame::RunHooks() const { return m_editorView->GetRunHooks(); }
