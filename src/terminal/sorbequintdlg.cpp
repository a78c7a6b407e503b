/*
 * Builds the terminal window: two scrollable pages in a vertical splitter, a row of four buttons,
 * a filter dialog, a find dialog and a background search thread, all wired to the serial port.
 * Received bytes pass from the port's ring through the receive processor into the main page's
 * lines. A timer lets the view follow them at most once every FrameMs, and each update wakes the
 * search thread, which fills the filter page and answers finds through queued signals. Keys,
 * buttons and the context menu all end in ExecuteCommand, and keys that match no command become
 * bytes for the port. The first close saves the window state, find options and filters to the
 * profile and the filter file, then stops the thread and the port.
 */
#include "terminal/sorbequintdlg.h"
#include "common/savefile.h"
#include "terminal/aboutdlg.h"
#include "terminal/filterdlg.h"
#include "terminal/finddlg.h"
#include "terminal/keybytes.h"
#include "terminal/setupdlg.h"
#include "terminal/portname.h"
#include "terminal/windowplacement.h"
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSerialPortInfo>
#include "common/profilefile.h"
#include <QSettings>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The title while disconnected, the suffix of the connected title "[port] - Sorbequint", and the
// title of message boxes given no title.
const QString AppName = QStringLiteral("Sorbequint");
constexpr int ToolbarHeight = 20;
// The shortest gap in milliseconds between two view updates after received data, so a fast stream
// repaints at most about sixty times a second.
constexpr int FrameMs = 16;

// The context menu, in order; 0 is a separator.
struct MenuRow
{
    // Zero marks a separator; the text after the tab is the shortcut shown at the right of the
    // menu row, and '&' marks the mnemonic.
    int id;
    const char* text;
};
// BuildContextMenu walks these rows in order and swaps in other texts for the Connect, filter
// dialog and toolbar rows to match the current state.
const MenuRow contextMenu[] = {
    {CSorbequintDlg::IdConnect, "C&onnect\tF2"},
    {CSorbequintDlg::IdClear, "Clea&r\tF5"},
    {CSorbequintDlg::IdReSearch, "&Re-Search\tCtrl+R"},
    {CSorbequintDlg::IdSetup, "&Setup...\tCtrl+S"},
    {0, nullptr},
    {CSorbequintDlg::IdGoToTop, "Go To Top\tCtrl+PgUp"},
    {CSorbequintDlg::IdGoToBottom, "Go To Bottom\tCtrl+PgDn"},
    {0, nullptr},
    {CSorbequintDlg::IdCopy, "&Copy\tCtrl+C"},
    {CSorbequintDlg::IdPaste, "Paste\tCtrl+V"},
    {CSorbequintDlg::IdSelectAll, "Select &All\tCtrl+A"},
    {0, nullptr},
    {CSorbequintDlg::IdFind, "&Find...\tCtrl+F"},
    {CSorbequintDlg::IdFindNext, "Find &Next\tF3"},
    {CSorbequintDlg::IdFindPrevious, "Find Previous\tShift+F3"},
    {0, nullptr},
    {CSorbequintDlg::IdToggleFilterDlg, "&Hide Filter dialog\tF12"},
    {CSorbequintDlg::IdToggleToolbar, "Hide &Toolbar\tCtrl+T"},
};

// The window's keys.
struct KeyRow
{
    // Compared with the pressed keys after the keypad modifier is removed from them.
    QKeyCombination keys;
    int id;
};
// keyPressEvent runs the first row that matches; Ctrl+N and Ctrl+Shift+N are second bindings for
// Find Next and Find Previous, and any key not listed is sent to the port by TypeKey.
const KeyRow commandKeys[] = {
    {Qt::Key_F2, CSorbequintDlg::IdConnect},
    {Qt::Key_F5, CSorbequintDlg::IdClearAll},
    {Qt::CTRL | Qt::Key_R, CSorbequintDlg::IdReSearch},
    {Qt::CTRL | Qt::Key_S, CSorbequintDlg::IdSetup},
    {Qt::CTRL | Qt::Key_V, CSorbequintDlg::IdPaste},
    {Qt::CTRL | Qt::Key_T, CSorbequintDlg::IdToggleToolbar},
    {Qt::CTRL | Qt::Key_F, CSorbequintDlg::IdFind},
    {Qt::Key_F3, CSorbequintDlg::IdFindNext},
    {Qt::CTRL | Qt::Key_N, CSorbequintDlg::IdFindNext},
    {Qt::SHIFT | Qt::Key_F3, CSorbequintDlg::IdFindPrevious},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_N, CSorbequintDlg::IdFindPrevious},
    {Qt::Key_F12, CSorbequintDlg::IdToggleFilterDlg},
    {Qt::Key_F1, CSorbequintDlg::IdAbout},
};

} // namespace

// The settings are read from the profile once, and m_settingsAsRead keeps that copy so that a
// close writes back only what changed; m_receive gets the main page's lines because m_mainPage is
// declared, and so built, before it.
CSorbequintDlg::CSorbequintDlg(CProfileFile& profile, ReceiveProcessor::Clock clock, QWidget* parent)
    : QDialog(parent),
      m_profile(profile),
      m_settings(LoadTerminalSettings(profile.Settings())),
      m_settingsAsRead(m_settings),
      m_mainPage(new CScrollablePage),
      m_filterPage(new CScrollablePage),
      m_receive(m_mainPage->Lines(), clock)
{
    // The clock is moved here, after the initializer list has already passed it to m_receive.
    m_port.SetClock(std::move(clock));
    setWindowTitle(AppName);
    setWindowIcon(QIcon(QStringLiteral(":/terminal/icon.png")));
    // A top-level window with minimize, maximize and close boxes instead of the dialog's default
    // frame.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    m_toolbar = new QWidget;
    auto* buttons = new QHBoxLayout(m_toolbar);
    buttons->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, int> buttonRows[] = {
        {"Connect", IdConnect}, {"Clear All", IdClearAll}, {"Go To Bottom", IdGoToBottom}, {"Setup", IdSetup}};
    for (const auto& [text, id] : buttonRows) {
        auto* button = new QPushButton(QString::fromLatin1(text));
        // With no auto-default and no focus, Enter and other keys never press a button and stay
        // with the pages, which send them on to the port.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedHeight(ToolbarHeight);
        // Button commands always act on the main page, and focus goes back to it so typing keeps
        // reaching the port.
        connect(button, &QPushButton::clicked, this, [this, id] {
            ExecuteCommand(id, m_mainPage);
            m_mainPage->setFocus();
        });
        buttons->addWidget(button);
        // Kept so OnConnect can relabel it Disconnect or Connect.
        if (id == IdConnect)
            m_connectButton = button;
    }
    buttons->addStretch();

    m_splitter = new QSplitter(Qt::Vertical);
    // This width also enters the divider arithmetic in showEvent and the page choice in
    // contextMenuEvent.
    m_splitter->setHandleWidth(3);
    m_splitter->setChildrenCollapsible(true);
    m_splitter->addWidget(m_mainPage);
    m_splitter->addWidget(m_filterPage);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_splitter, 1);

    // Readies the receive processor for an empty main page; ClearPages does the same after a full
    // clear.
    m_receive.StartPage();
    ApplyViewOptions();

    m_filterDlg = new CFilterDlg(this);
    QFile filterFile(FilterFilePath());
    // A missing or unreadable filter file reads as empty; the filters and flag as read are kept so
    // a close can tell whether this window changed them.
    m_filtersAsRead = {ReadFilterFile(filterFile.open(QIODevice::ReadOnly) ? filterFile.readAll() : QByteArray()),
                       m_settings.filterFlag};
    m_filterDlg->SetFilters(m_filtersAsRead.file.Texts(), m_settings.filterFlag, m_settings.filterMatchCase,
                            m_settings.filterWholeWord);
    m_filterDlg->setGeometry(m_settings.filterDialog);
    m_findDlg = new CFindDlg(this);
    m_findDlg->SetOptions({m_settings.findMatchCase, m_settings.wrapAround, m_settings.wholeWordOnly,
                           m_settings.autohideFind});
    // The thread reads the main page's lines and writes matches into the filter page's lines.
    m_search = std::make_unique<SearchThread>(m_mainPage->Lines(), m_filterPage->Lines());
    // Filters are set before Start so the first pass already uses the stored ones.
    m_search->SetFilters(m_filterDlg->Filters());
    // Any change in the filter dialog replaces the thread's filters and searches the main page
    // again from the start.
    connect(m_filterDlg, &CFilterDlg::filtersChanged, this, [this] {
        m_search->SetFilters(m_filterDlg->Filters());
        m_search->ReSearch();
    });
    connect(m_findDlg, &CFindDlg::findRequested, this, [this] { RequestFind(m_findDlg->Query().backwards); });
    // The thread emits these from its own thread; queued connections run the slots in the window's
    // thread, where the pages may be touched.
    connect(m_search.get(), &SearchThread::filterPageReset, this, [this] { m_filterPage->ResetView(); },
            Qt::QueuedConnection);
    connect(m_search.get(), &SearchThread::filterLinesAdded, this, &CSorbequintDlg::OnFilterLinesAdded,
            Qt::QueuedConnection);
    connect(m_search.get(), &SearchThread::findFinished, this, &CSorbequintDlg::OnFindFinished,
            Qt::QueuedConnection);
    m_search->Start();

    // Single shot: ScheduleViewUpdate starts it only when the next update would come sooner than
    // FrameMs after the last.
    m_viewTimer = new QTimer(this);
    m_viewTimer->setSingleShot(true);
    connect(m_viewTimer, &QTimer::timeout, this, &CSorbequintDlg::UpdateViewAfterData);
    connect(&m_port, &CSerial::dataReceived, this, &CSorbequintDlg::OnSerialData);
    connect(&m_port, &CSerial::connectionLost, this, &CSorbequintDlg::OnSerialError);
    // Bytes the port dropped after it accepted nothing for too long are only logged.
    connect(&m_port, &CSerial::writeCutOff, this, [](qint64 dropped) {
        qWarning("Sorbequint: the port took nothing for too long; %lld bytes not sent", static_cast<long long>(dropped));
    });
    for (CScrollablePage* page : {m_mainPage, m_filterPage}) {
        // Keys a page does not use itself come here, so commands and typing work from either page;
        // a middle click pastes to the port.
        connect(page, &CScrollablePage::keyForOwner, this, [this](QKeyEvent* event) { keyPressEvent(event); });
        connect(page, &CScrollablePage::middleClicked, this, &CSorbequintDlg::OnPaste);
    }
    connect(m_mainPage, &CScrollablePage::doubleClicked, this, &CSorbequintDlg::OnSelectWord);
    connect(m_mainPage, &CScrollablePage::tripleClicked, this, &CSorbequintDlg::OnSelectLine);
    // A double click on a filter line jumps to the main line it came from.
    connect(m_filterPage, &CScrollablePage::doubleClicked, this, &CSorbequintDlg::OnJumpToLine);

    QList<QRect> screens;
    // The primary screen's area is listed first, and then every screen's area, the primary's again
    // among them.
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens << primary->availableGeometry();
    for (QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    // The stored position is the frame's, as the user placed the window; a
    // client position of (0, 0) would put the title bar off the screen.
    const QRect placed = PlaceOnScreens(m_settings.window, screens);
    resize(placed.size());
    move(placed.topLeft());
    // m_toolbarShown starts true, so one toggle hides the toolbar.
    if (!m_settings.showToolbar)
        OnToggleToolbar();
    if (m_settings.filterDialogShowing)
        QTimer::singleShot(0, this, [this] {
            if (!m_closed)
                m_filterDlg->SetShown(true);
        });

    // The first connect comes once the window is up, so its message box
    // (and a test's hook) find the window in place; before it, where a
    // save of the profile or the filter file was cut short, where the old
    // text is kept.
    QTimer::singleShot(0, this, [this] {
        const QStringList kept = KeptOldTextNotices(m_profile.FileName()) + KeptOldTextNotices(FilterFilePath());
        // Notices for both files go into one message, one per line.
        if (!kept.isEmpty() && !m_closed)
            ShowMessage(kept.join(QLatin1Char('\n')));
        // Skipped when a connection was already made or the window closed before the event loop
        // got here.
        if (!m_connected && !m_closed)
            OnConnect();
    });
    m_mainPage->setFocus();
}

CSorbequintDlg::~CSorbequintDlg()
{
    // The search thread stops before the port closes and before the pages whose lines it reads and
    // writes go away.
    m_search->Stop();
    m_port.Close();
}

void CSorbequintDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show places the divider; later shows keep where the user dragged it.
    if (m_dividerPlaced)
        return;
    // The stored divider position counts once the layout gave the splitter its height.
    m_dividerPlaced = true;
    // Forces the layout now so the splitter has its real height.
    layout()->activate();
    // The stored main page height is clamped to the room left after the handle: with a 603 pixel
    // splitter and a 3 pixel handle, 400 gives 400 and 200, and 700 gives 600 and 0.
    const int mainHeight = std::clamp(m_settings.pageHeight, 0, std::max(0, m_splitter->height() - m_splitter->handleWidth()));
    m_splitter->setSizes({mainHeight, m_splitter->height() - m_splitter->handleWidth() - mainHeight});
}

void CSorbequintDlg::ShowMessage(const QString& text, const QString& title)
{
    // A set hook takes every message instead of a box.
    if (m_messageBox) {
        m_messageBox(text, title);
        return;
    }
    // No title gives a warning under the application's name; a given title gives a critical box
    // under that title; plain text keeps port names and paths from being read as rich text.
    QMessageBox box(title.isEmpty() ? QMessageBox::Warning : QMessageBox::Critical,
                    title.isEmpty() ? AppName : title, text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void CSorbequintDlg::ApplyViewOptions()
{
    CScrollablePage::ViewOptions options;
    options.showNumbers = m_settings.showLineNumber;
    options.showTimes = m_settings.showTime;
    // The same options go to both pages, except that the filter page always highlights, whatever
    // the setting.
    options.inversion = m_settings.invertSelection;
    options.copyWithPrefix = m_settings.copyLineNumber;
    options.tabSize = m_settings.tabSize;
    options.highlight = m_settings.highlightNumbers;
    m_mainPage->SetViewOptions(options);
    m_mainPage->SetColours(m_settings.colours);
    options.highlight = true;
    m_filterPage->SetViewOptions(options);
    m_filterPage->SetColours(m_settings.colours);
    // The receive processor gets the ignore strings and the tab size.
    m_receive.SetOptions({m_settings.ignore, m_settings.tabSize});
}

void CSorbequintDlg::OnConnect()
{
    if (m_connected) {
        // Queues are cleared before the close, so nothing still pending is written or read after
        // disconnecting.
        m_port.ClearQueues();
        m_port.Close();
        m_connected = false;
        setWindowTitle(AppName);
    } else {
        // The port name from the settings is turned into a device with the help of the profile's
        // settings.
        const QString device = TerminalPortDevice(m_settings.port, m_profile.Settings());
        const int result = m_port.Open(device, m_settings.baudRate, m_settings.dataBits, m_settings.parity,
                                       m_settings.stopBits);
        if (result == CSerial::Ok) {
            // Anything pending from before this connection is dropped.
            m_port.ClearQueues();
            m_connected = true;
            setWindowTitle(QStringLiteral("[%1] - %2").arg(m_settings.port, AppName));
        } else {
            setWindowTitle(AppName);
            // InUse gets its own text; every other failure gives "cannot open" with the port name.
            ShowMessage(result == CSerial::InUse ? m_settings.port + QStringLiteral(" is in use.")
                                                 : QStringLiteral("cannot open ") + m_settings.port);
        }
    }
    // Reached on every path, so the button always matches m_connected.
    m_connectButton->setText(m_connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
}

void CSorbequintDlg::OnSerialData()
{
    m_port.Ring().AnswerNotice();
    // Each chunk goes to the receive processor with its arrival time; m_widened gathers whether
    // any chunk made the widest line wider, for the next view update.
    m_port.Ring().Drain([&](const char* bytes, int size, int arrivalMs) {
        m_widened |= m_receive.Process(bytes, size, arrivalMs);
    });
    // Reading resumes only after the ring has been drained.
    m_port.ResumeReading();
    ScheduleViewUpdate();
}

void CSorbequintDlg::ScheduleViewUpdate()
{
    // An update already waiting on the timer will show this data too.
    if (m_viewTimer->isActive())
        return;
    // If the last update was 10 ms ago the wait is 6 ms and the timer starts; if 20 ms ago it is
    // -4 and the update runs now; before any update the wait is 0.
    const qint64 wait = m_sinceViewUpdate.isValid() ? FrameMs - m_sinceViewUpdate.elapsed() : 0;
    if (wait <= 0)
        UpdateViewAfterData();
    else
        m_viewTimer->start(static_cast<int>(wait));
}

void CSorbequintDlg::UpdateViewAfterData()
{
    // Stopped because this also runs directly, from ScheduleViewUpdate and OnSerialError, and a
    // pending shot would otherwise repeat the update.
    m_viewTimer->stop();
    m_sinceViewUpdate.start();
    if (m_widened) {
        m_widened = false;
        // The filter page's widest line is raised to the main page's, so both scroll across the
        // same width.
        m_filterPage->Lines().RaiseWidest(m_mainPage->Lines().Widest());
        m_filterPage->UpdateScrollBars();
    }
    // While the user drags in the filter page the main page does not jump to its end; only its
    // scroll bars and picture are refreshed.
    if (m_filterPage->IsDragging())
        m_mainPage->UpdateScrollBars(), m_mainPage->viewport()->update();
    else
        m_mainPage->FollowEnd();
    // Wakes the search thread to look at the new lines.
    m_search->Activate();
}

void CSorbequintDlg::OnFilterLinesAdded()
{
    // A drag in either page holds the filter page in place in the same way.
    if (m_filterPage->IsDragging() || m_mainPage->IsDragging())
        m_filterPage->UpdateScrollBars(), m_filterPage->viewport()->update();
    else
        m_filterPage->FollowEnd();
}

void CSorbequintDlg::OnSerialError()
{
    // Everything received before the failure is shown; the backlog is
    // bounded, so this is quick.
    do
        OnSerialData();
    while (m_port.TakeRest());
    UpdateViewAfterData();
    // OnConnect disconnects here, which also relabels the button and resets the title.
    if (m_connected)
        OnConnect();
    // The given title makes this a critical box.
    ShowMessage(QStringLiteral("The session was disconnected"), QStringLiteral("Fatal Error"));
}

CScrollablePage* CSorbequintDlg::PageWithFocus() const
{
    return m_filterPage->hasFocus() ? m_filterPage : m_mainPage;
}

bool CSorbequintDlg::ExecuteCommand(int id, CScrollablePage* page)
{
    // Keys pass no page, so they act on the page with the focus, which is the main page unless the
    // filter page has it.
    if (!page)
        page = PageWithFocus();
    switch (id) {
    case IdConnect:
        OnConnect();
        break;
    case IdClear:
        // Clear on the filter page clears only it; on the main page it clears both, like Clear
        // All.
        ClearPages(page == m_filterPage);
        break;
    case IdClearAll:
        ClearPages(false);
        break;
    case IdGoToTop:
        page->ScrollToTop();
        break;
    case IdGoToBottom:
        page->ScrollToBottom();
        break;
    case IdCopy:
        page->CopySelection();
        break;
    case IdPaste:
        OnPaste();
        break;
    case IdSelectAll:
        page->SelectAll();
        break;
    case IdToggleToolbar:
        OnToggleToolbar();
        break;
    case IdReSearch:
        m_search->ReSearch();
        break;
    case IdSetup:
        OnSetup();
        break;
    case IdFind:
        OnFind(page);
        break;
    case IdFindNext:
    case IdFindPrevious:
        RequestFind(id == IdFindPrevious);
        break;
    case IdToggleFilterDlg:
        OnToggleFilterDlg();
        break;
    case IdAbout:
        OnAbout();
        break;
    default:
        // An unknown id runs nothing and returns false.
        return false;
    }
    return true;
}

QMenu* CSorbequintDlg::BuildContextMenu(CScrollablePage* page)
{
    auto* menu = new QMenu(this);
    // Each popup builds a new menu, which deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const MenuRow& row : contextMenu) {
        if (row.id == 0) {
            menu->addSeparator();
            continue;
        }
        QString text = QString::fromLatin1(row.text);
        if (row.id == IdConnect && m_connected)
            text = QStringLiteral("&Disconnect\tF2");
        if (row.id == IdToggleFilterDlg && !m_filterDlg->IsShown())
            text = QStringLiteral("Show Filter dialog\tF12");
        if (row.id == IdToggleToolbar && !m_toolbarShown)
            text = QStringLiteral("Show &Toolbar\tCtrl+T");
        QAction* action = menu->addAction(text);
        action->setData(row.id);
        if (row.id == IdCopy)
            action->setEnabled(page->HasSelection());
        // The page is captured so the command acts on the page under the menu point, wherever the
        // focus is.
        connect(action, &QAction::triggered, this, [this, id = row.id, page] { ExecuteCommand(id, page); });
    }
    return menu;
}

void CSorbequintDlg::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint inSplitter = m_splitter->mapFromGlobal(event->globalPos());
    // The handle counts as part of the main page: with the main page's bottom at 299 and a 3 pixel
    // handle, y below 302 picks the main page.
    CScrollablePage* page = inSplitter.y() < m_mainPage->geometry().bottom() + m_splitter->handleWidth()
                                ? m_mainPage
                                : m_filterPage;
    BuildContextMenu(page)->popup(event->globalPos());
}

void CSorbequintDlg::keyPressEvent(QKeyEvent* event)
{
    const QKeyCombination pressed = event->keyCombination();
    for (const KeyRow& row : commandKeys) {
        // Removing the keypad modifier lets a keypad key match the same row as its main-keyboard
        // twin.
        if (row.keys == QKeyCombination(pressed.keyboardModifiers() & ~Qt::KeypadModifier, pressed.key())) {
            ExecuteCommand(row.id);
            return;
        }
    }
    TypeKey(event);
}

void CSorbequintDlg::TypeKey(QKeyEvent* event)
{
    const QByteArray bytes = KeyToBytes(event->key(), event->text());
    // Keys with no bytes, and any key while disconnected, are dropped.
    if (bytes.isEmpty() || !m_connected)
        return;
    m_port.Write(bytes);
}

void CSorbequintDlg::reject()
{
    // Esc belongs to the port; the window closes only by its close box.
}

void CSorbequintDlg::OnPaste()
{
    const QString text = QApplication::clipboard()->text();
    // Clipboard text goes to the port as UTF-8; an empty clipboard or no connection sends nothing.
    if (text.isEmpty() || !m_connected)
        return;
    m_port.Write(text.toUtf8());
}

void CSorbequintDlg::OnSelectWord(QPoint point)
{
    const auto hit = m_mainPage->HitTestAt(point);
    // A miss or a negative column selects nothing.
    if (!hit || hit->column < 0)
        return;
    TextLine line;
    // A click past the end of the line also selects nothing.
    if (!m_mainPage->Lines().Line(hit->line, line) || hit->column >= line.text.size())
        return;
    int first = hit->column, last = hit->column;
    // From a non-delimiter the selection grows both ways up to the nearest delimiters; on a
    // delimiter it is that one character. In "ab cd", a click on 'd' at column 4 selects columns 3
    // to 4.
    if (!IsWordDelimiter(line.text[hit->column])) {
        while (first > 0 && !IsWordDelimiter(line.text[first - 1]))
            --first;
        while (last + 1 < line.text.size() && !IsWordDelimiter(line.text[last + 1]))
            ++last;
    }
    m_mainPage->SetSelection({hit->line, first}, {hit->line, last});
}

void CSorbequintDlg::OnSelectLine(QPoint point)
{
    if (const auto hit = m_mainPage->HitTestAt(point))
        m_mainPage->SelectLine(hit->line);
}

void CSorbequintDlg::OnJumpToLine(QPoint point)
{
    const auto hit = m_filterPage->HitTestAt(point);
    if (!hit)
        return;
    // The filter row is selected even when no main line can be found for it.
    m_filterPage->SelectLine(hit->line);
    TextLine filterLine;
    if (!m_filterPage->Lines().Line(hit->line, filterLine))
        return;
    // The filter line's number is a one-based main line number: 5 selects and shows main row 4; a
    // number outside the main page's lines, such as after a clear, stops here.
    const int n = filterLine.number;
    if (n < 1 || n > m_mainPage->Lines().Count())
        return;
    m_mainPage->SelectLine(n - 1);
    m_mainPage->EnsureLineVisible(n - 1);
    m_mainPage->setFocus();
    // Both pages stop following new data, so the jump stays in view.
    m_mainPage->SetAwayFromEnd(true);
    m_filterPage->SetAwayFromEnd(true);
}

void CSorbequintDlg::OnToggleToolbar()
{
    m_toolbarShown = !m_toolbarShown;
    m_toolbar->setVisible(m_toolbarShown);
}

void CSorbequintDlg::OnToggleFilterDlg()
{
    m_filterDlg->SetShown(!m_filterDlg->IsShown());
}

void CSorbequintDlg::ClearPages(bool filterOnly)
{
    // The thread is stopped while the pages change and started again afterwards.
    m_search->Stop();
    if (filterOnly) {
        // The new thread goes on after the last main line already looked at.
        const int filtered = m_search->NextLine();
        m_filterPage->Clear();
        // The marker line carries the number where the search will go on, and the current time.
        m_filterPage->Lines().AddLine(TextLine{QStringLiteral("-- Cleared --\r\n"), filtered, LocalTimeOfDayMs(), {}, {}});
        m_filterPage->UpdateScrollBars();
    } else {
        // A full clear drops the port's queues, empties both pages and restarts the receive
        // processor on an empty page.
        m_port.ClearQueues();
        m_mainPage->Clear();
        m_receive.StartPage();
        m_mainPage->UpdateScrollBars();
        m_filterPage->Clear();
    }
    m_search->Start();
}

void CSorbequintDlg::OnFind(CScrollablePage* page)
{
    // Any page other than the filter page counts as the main page.
    m_findDlg->SetTargetPage(page == m_filterPage ? m_filterPage : m_mainPage);
    m_findDlg->ShowForInput();
}

void CSorbequintDlg::RequestFind(bool backwards)
{
    // The direction is stored in the dialog before Query reads it back.
    m_findDlg->SetBackwards(backwards);
    const FindQuery query = m_findDlg->Query();
    // An empty search text starts nothing.
    if (query.text.isEmpty())
        return;
    CScrollablePage* page = m_findDlg->TargetPage() ? m_findDlg->TargetPage() : m_mainPage;
    std::optional<SelectionRange> selection;
    if (page->HasSelection())
        selection = page->Selection();
    const FindStart start = StartOfFind(backwards, selection, page->Anchor(), page->Caret(), page->FirstVisibleLine(),
                                        page->VisibleLines(), page->Lines().Count(), [page](int i) {
                                            TextLine line;
                                            page->Lines().Line(i, line);
                                            // The length given for a line is its shown length plus
                                            // one: "abc" counts as 4.
                                            return static_cast<int>(line.ShownLength()) + 1;
                                        });
    // Target 1 is the filter page and 0 the main page, as OnFindFinished reads it.
    m_search->Find({query, start, page == m_filterPage ? 1 : 0});
}

void CSorbequintDlg::OnFindFinished(int targetPage, FindOutcome outcome)
{
    CScrollablePage* page = targetPage == 1 ? m_filterPage : m_mainPage;
    switch (outcome.kind) {
    case FindOutcome::Found:
        // The selection end is inclusive: a match at column 3 of length 4 selects columns 3 to 6.
        page->SetSelection({outcome.line, outcome.column}, {outcome.line, outcome.column + outcome.length - 1});
        page->SetAwayFromEnd(true);
        page->EnsureLineVisible(outcome.line);
        break;
    case FindOutcome::HitBottom:
        ShowMessage(QStringLiteral("Search hit BOTTOM"));
        break;
    case FindOutcome::HitTop:
        ShowMessage(QStringLiteral("Search hit TOP"));
        break;
    case FindOutcome::NoMatches:
        // "No Matches" appears only when nothing is selected; focus goes to the search field
        // either way.
        if (!page->HasSelection())
            ShowMessage(QStringLiteral("No Matches"));
        m_findDlg->FindWhat()->setFocus();
        break;
    }
    // With hiding after a find set, the dialog hides after every outcome and focus returns to the
    // page.
    if (m_findDlg->HideAfterFind()) {
        m_findDlg->hide();
        page->setFocus();
    }
}

void CSorbequintDlg::OnSetup()
{
    QStringList devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices << info.systemLocation();
    const QString currentDevice = TerminalPortDevice(m_settings.port, m_profile.Settings());
    if (!currentDevice.isEmpty() && !devices.contains(currentDevice))
        devices << currentDevice; // a pseudo-terminal or a link is no udev port
    const QStringList ports = PortChoices(devices, m_settings.port, m_profile.Settings(), CSerial::Probe);
    CSetupDlg setup(m_settings, ports, this);
    if (setup.exec() != QDialog::Accepted)
        return;
    const TerminalSettings chosen = setup.Result();
    // Any change to the port, its speed, framing or flow control counts as a port change.
    const bool portChanged = chosen.port != m_settings.port || chosen.baudRate != m_settings.baudRate
                             || chosen.dataBits != m_settings.dataBits || chosen.parity != m_settings.parity
                             || chosen.stopBits != m_settings.stopBits || chosen.flowControl != m_settings.flowControl;
    m_settings = chosen;
    ApplyViewOptions();
    // A port change closes any open connection and then connects with the new values, so it
    // connects even if the window was disconnected before.
    if (portChanged) {
        if (m_connected) {
            m_port.Close();
            m_connected = false;
        }
        OnConnect();
    }
}

void CSorbequintDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

CSorbequintDlg::SaveFailures CSorbequintDlg::SaveSettingsAndFilters()
{
    // A maximized, minimized or full-screen window saves its normal geometry, so it next opens at
    // a normal size; otherwise the frame's position and the window's size.
    m_settings.window = isMaximized() || isMinimized() || isFullScreen() ? normalGeometry() : QRect(pos(), size());
    // value(0) gives 0 if the splitter has no sizes.
    m_settings.pageHeight = m_splitter->sizes().value(0);
    m_settings.showToolbar = m_toolbarShown;
    const FilterSet filters = m_filterDlg->Filters();
    m_settings.filterMatchCase = filters.matchCase;
    m_settings.filterWholeWord = filters.wholeWord;
    // The normal geometry is used when it is valid, otherwise the current geometry.
    m_settings.filterDialog = m_filterDlg->normalGeometry().isValid() ? m_filterDlg->normalGeometry()
                                                                      : m_filterDlg->geometry();
    m_settings.filterDialogShowing = m_filterDlg->IsShown();
    // ReadOptions takes the dialog's current choices so GetOptions returns them.
    m_findDlg->ReadOptions();
    const CFindDlg::Options find = m_findDlg->GetOptions();
    m_settings.findMatchCase = find.matchCase;
    m_settings.wrapAround = find.wrapAround;
    m_settings.wholeWordOnly = find.wholeWord;
    m_settings.autohideFind = find.hideAfterFind;

    SaveFailures failures;
    const bool addRowTicked = m_filterDlg->AddRowTicked();
    // Unchanged filters leave the filter file alone; only settings that differ from those read at
    // the start are written.
    if (!FilterRowsChanged(m_filtersAsRead, filters.rows, addRowTicked)) {
        SaveChangedTerminalSettings(m_profile, m_settings, m_settingsAsRead);
        failures.settings = m_profile.Sync();
        return failures;
    }
    bool filtersTried = false;
    // The callback runs inside the profile's sync; filtersTried records whether it ran at all.
    failures.settings = m_profile.Sync([&] {
        filtersTried = true;
        // The flag the profile holds now goes with the file as it is now.
        TerminalSettings asNow = m_settingsAsRead;
        // The flag is read again from the profile, so the comparison starts from what is stored
        // now rather than from the start of this run.
        asNow.filterFlag = LoadTerminalSettings(m_profile.Settings()).filterFlag;
        const SavedFilters saved = SaveFilterRows(FilterFilePath(), m_filtersAsRead, filters.rows, addRowTicked,
                                                  asNow.filterFlag);
        m_settings.filterFlag = saved.flag;
        failures.filters = saved.failure;
        // Compared with asNow, so only this window's own changes overwrite the profile and another
        // window's saved values stay.
        SaveChangedTerminalSettings(m_profile, m_settings, asNow);
    });
    // If the callback never ran, the filter file was not touched, and the reason points at the
    // profile.
    if (!filtersTried)
        failures.filters = QStringLiteral("they go with the settings in %1, which could not be saved")
                               .arg(m_profile.FileName());
    return failures;
}

void CSorbequintDlg::closeEvent(QCloseEvent* event)
{
    // A second close event saves and shuts down nothing twice.
    if (!m_closed) {
        m_closed = true;
        const SaveFailures failures = SaveSettingsAndFilters();
        // Said while the window is still there: the filters of this run go with it.
        if (!failures.filters.isEmpty())
            ShowMessage(QStringLiteral("The filters could not be saved in %1: %2.")
                            .arg(FilterFilePath(), failures.filters));
        if (!failures.settings.isEmpty())
            ShowMessage(QStringLiteral("The settings could not be saved in %1: %2.")
                            .arg(m_profile.FileName(), failures.settings));
        m_search->Stop();
        m_filterDlg->hide();
        m_findDlg->hide();
        if (m_connected)
            m_port.Close();
        m_connected = false;
    }
    // Accepted here, not through reject(): reject() leaves Esc to the port.
    setResult(Rejected);
    event->accept();
}
