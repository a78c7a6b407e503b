// The main window's structure and lifetime: docks, central views, close.
#include "mainfrm.h"

#include "agent/scrusercmd.h"
#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/storedpath.h"
#include "iface/ifsexcept.h"
#include "framescripteditor.h"
#include "mframe/editor/mframedoc.h"
#include "mframe/editor/scriptrunhooks.h"
#include "mframe/outputpane.h"
#include "mframe/outputwnd.h"
#include "mframeview.h"
#include "mframe/controls/skinstatusbar.h"
#include "mframe/controls/toolbarview.h"
#include "shell/loraticker.h"
#include "shell/startup.h"
#include "run/ft232switch.h"
#include "run/jsparserdlg.h"
#include "run/scrrun.h"
#include "run/scrusercmdadapter.h"
#include "shell/commandids.h"
#include "shell/devicewatcher.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QMimeData>
#include <QStackedWidget>
#include <QStatusBar>

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("CMainFrame"));
    setWindowTitle(QStringLiteral("Quibex Tool"));
    resize(1280, 860);
    setAcceptDrops(true);

    m_doc = std::make_unique<CMFrameDoc>();
    m_runHooks = std::make_unique<CScriptRunHooks>(&m_doc->GetTextBuffer());
    m_scriptEditor = std::make_unique<CFrameScriptEditor>(*m_doc, *m_runHooks);
    m_cmd = std::make_unique<CScrUserCmd>();
    m_cmdAdapter = std::make_unique<CScrUserCmdAdapter>(*m_cmd);
    m_Ft232 = std::make_unique<CFt232Switch>();
    m_ExecuteMgr = std::make_unique<CSrcExecuteMgr>(*this, [this](const QString& header) {
        return std::make_unique<CScrRun>(m_pScriptHost, m_scriptEditor.get(), header);
    });
    m_loraTicker = std::make_unique<CLoraTicker>(m_IfsMain);

    m_central = new QStackedWidget(this);
    m_startView = new CMFrameView(m_central);
    m_central->addWidget(m_startView);
    setCentralWidget(m_central);

    CreateDocks();
    RegisterCommands();
    CreateMenus();
    m_statusBar = new CSkinStatusBar(this);
    setStatusBar(m_statusBar);
    m_statusBar->SetPaneText(1, QString());
    m_statusBar->SetPaneText(2, QString());
    connect(m_doc.get(), &CMFrameDoc::modifiedChanged, this, [this] { UpdateToolbarButtons(); });
}

CMainFrame::~CMainFrame()
{
    StopUdpServer();
    m_IfsMain.Exit();
    delete m_pScriptHost;
    m_pScriptHost = nullptr;
}

void CMainFrame::CreateDocks()
{
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    auto makeDock = [this](const QString& title, const char* name, Qt::DockWidgetArea area, bool closable) {
        auto* dock = new QDockWidget(title, this);
        dock->setObjectName(QLatin1String(name));
        QDockWidget::DockWidgetFeatures features = QDockWidget::DockWidgetMovable;
        if (closable)
            features |= QDockWidget::DockWidgetClosable;
        dock->setFeatures(features);
        addDockWidget(area, dock);
        return dock;
    };
    m_toolbarDock = new CToolbarView(this);
    m_toolbarDock->setObjectName(QStringLiteral("ToolbarPane"));
    addDockWidget(Qt::TopDockWidgetArea, m_toolbarDock);
    connect(m_toolbarDock, &CToolbarView::commandIssued, this, &CMainFrame::Dispatch);
    m_planDock = makeDock(QStringLiteral("Test Plan"), "TestPlanPane", Qt::LeftDockWidgetArea, false);
    m_planDock->setMinimumWidth(211);

    m_outputPane = new COutputPane(this);
    m_outputPane->setObjectName(QStringLiteral("OutputPane"));
    m_outputPane->setFeatures(QDockWidget::DockWidgetMovable);
    addDockWidget(Qt::BottomDockWidgetArea, m_outputPane);

    m_propertyDock = makeDock(QStringLiteral("Property Tree"), "PropertyTreePane", Qt::RightDockWidgetArea, true);
    m_objectDock = makeDock(QStringLiteral("Object Tree"), "ObjectTreePane", Qt::RightDockWidgetArea, true);
    resizeDocks({m_objectDock, m_propertyDock}, {350, 150}, Qt::Horizontal);
    resizeDocks({m_outputPane}, {170}, Qt::Vertical);
    m_objectDock->hide();
    m_propertyDock->hide();
    for (QDockWidget* dock : {m_objectDock, m_propertyDock})
        connect(dock, &QDockWidget::visibilityChanged, this, [this] { RefreshActions(); });
}

void CMainFrame::Start(const CommandLineRequest& commandLine)
{
    m_commandLine = commandLine;
    PublishCommandLine(commandLine);

    CJSParserDlg::Parts parts;
    parts.cmd = m_cmdAdapter.get();
    parts.frame = this;
    parts.editor = m_scriptEditor.get();
    m_pScriptHost = new CJSParserDlg(parts);

    m_cmd->StoreAdbPath(CAppUtils::AdbProgram());
    m_cmd->SetIFSMain(&m_IfsMain);
    RegisterWorkerTargets(m_IfsMain);
    m_IfsMain.Init(OnMasterLog, OnSlaveLog, OnLoraServerLog, OnLoraDeviceLog, OnSendToLog, OnWorkerState, this,
                   m_ExecuteMgr.get());
    m_ExecuteMgr->SetOwner(this);
    m_workerStarted = true;

    CScriptRunHooks::DeviceHooks hooks;
    hooks.exceptionPending = [] { return GetExceptionChcek() != 0; };
    hooks.exceptionActive = [] { return GetExceptionActive() != 0; };
    hooks.connectCheck = [] { return GetDeviceConnectCheck() != 0; };
    m_runHooks->SetDeviceHooks(hooks);

    m_deviceWatcher = new CDeviceWatcher(this);
    connect(m_deviceWatcher, &CDeviceWatcher::removed, this, &CMainFrame::OnDeviceRemoved);
    m_deviceWatcher->Start();

    if (m_commandLine.script || m_commandLine.plan)
        QTimer::singleShot(100, this, &CMainFrame::OnCommandLineOpen);
    if (m_commandLine.autoRun)
        QTimer::singleShot(2000, this, &CMainFrame::OnCommandLineRun);
    UpdateToolbarButtons();
}

void CMainFrame::SwitchToView(int viewId)
{
    if (viewId != kEditorViewId || m_bEditorShown)
        return;
    if (m_editorView)
        m_central->setCurrentWidget(m_editorView);
    m_bEditorShown = true;
    UpdateToolbarButtons();
}

bool CMainFrame::IsInsideProgramFolder(const QString& path) const
{
    return StoredPath::IsInside(path, CAppUtils::GetModuleFolder());
}

void CMainFrame::ShowMessage(const QString& text) { ShowMessageBox(text, windowTitle()); }

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (IsRunning(Context())) {
        ShowMessage(QStringLiteral("Can't exit the program, \r\nThe Device is Running..."));
        event->ignore();
        return;
    }
    StopUdpServer();
    delete m_pScriptHost;
    m_pScriptHost = nullptr;
    m_IfsMain.Exit();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls()) {
        const QString extension = QFileInfo(url.toLocalFile()).suffix().toUpper();
        if (extension == QLatin1String("KX") || extension == QLatin1String("JS")) {
            OpenScript(url.toLocalFile());
            break;
        }
    }
    event->acceptProposedAction();
}
