#pragma once
#include "terminal/filtermerge.h"
#include "terminal/receiveprocessor.h"
#include "terminal/searchthread.h"
#include "terminal/scrollablepage.h"
#include "terminal/serial.h"
#include "terminal/terminalsettings.h"
#include <QDialog>
#include <QElapsedTimer>
#include <functional>
#include <memory>

class CFilterDlg;
class CFindDlg;

class QPushButton;
class CProfileFile;
class QSplitter;
class QTimer;

// The terminal window: four buttons, the main page with every received
// line, a divider and the filter page. It owns the serial port, turns
// received bytes into lines and typed keys into bytes, and offers its
// commands through keys, buttons and a context menu.
class CSorbequintDlg : public QDialog
{
    Q_OBJECT
public:
    // Command ids of the context menu, keys and buttons.
    enum Command {
        IdConnect = 32771,
        IdClear = 32775,
        IdReSearch = 32786,
        IdSetup = 32776,
        IdGoToTop = 32781,
        IdGoToBottom = 32780,
        IdCopy = 32778,
        IdPaste = 32788,
        IdSelectAll = 32779,
        IdFind = 32782,
        IdFindNext = 32783,
        IdFindPrevious = 32784,
        IdToggleFilterDlg = 32777,
        IdToggleToolbar = 32789,
        IdClearAll = 1042, // button "Clear All" and F5
        IdAbout = 16,      // F1: the About box, which the system menu offers elsewhere
    };
    using MessageBoxHook = std::function<void(const QString& text, const QString& title)>;

    // `profile` is the terminal's profile; `clock` stamps the lines.
    explicit CSorbequintDlg(CProfileFile& profile, ReceiveProcessor::Clock clock = LocalTimeOfDayMs,
                            QWidget* parent = nullptr);
    ~CSorbequintDlg() override;

    // Message boxes go through this hook (tests answer them); by default a
    // plain-text QMessageBox.
    void SetMessageBoxHook(MessageBoxHook hook) { m_messageBox = std::move(hook); }

    CScrollablePage* MainPage() const { return m_mainPage; }
    CScrollablePage* FilterPage() const { return m_filterPage; }
    CSerial& Port() { return m_port; }
    CFilterDlg* FilterDialog() const { return m_filterDlg; }
    CFindDlg* FindDialog() const { return m_findDlg; }
    bool IsConnected() const { return m_connected; }
    bool IsToolbarShown() const { return m_toolbarShown; }
    const TerminalSettings& Settings() const { return m_settings; }

    // Runs a command on `page` (the page under the menu point, or the one
    // with the focus); false when the id is not a command.
    bool ExecuteCommand(int id, CScrollablePage* page = nullptr);
    // The context menu as shown over `page`, texts and states set.
    QMenu* BuildContextMenu(CScrollablePage* page);

    void OnConnect();
    void ClearPages(bool filterOnly);
    // Why a close could not save the filter file and the profile (each
    // empty when it was saved, or needed nothing).
    struct SaveFailures
    {
        QString filters;
        QString settings;
    };
    // Writes this window's settings into the profile and, when it changed
    // its filters, carries them into the filter file as it is on disk now
    // (another window's changes stay) and the ticks of the rows it then
    // holds into the settings' "Filter Flag": both under the profile's lock,
    // so windows that close at one moment keep each other's changes.
    SaveFailures SaveSettingsAndFilters();
    void OnSetup();
    void OnAbout();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void OnSerialData();
    // The view follows received text at most once a frame, however often
    // the reader hands over bytes.
    void ScheduleViewUpdate();
    void UpdateViewAfterData();
    void OnSerialError();
    void TypeKey(QKeyEvent* event);
    void OnPaste();
    void OnSelectWord(QPoint point);
    void OnSelectLine(QPoint point);
    void OnJumpToLine(QPoint point);
    void OnToggleToolbar();
    void OnToggleFilterDlg();
    void OnFind(CScrollablePage* page);
    void RequestFind(bool backwards);
    void OnFindFinished(int targetPage, FindOutcome outcome);
    void OnFilterLinesAdded();
    void ApplyViewOptions();
    void ShowMessage(const QString& text, const QString& title = QString());
    CScrollablePage* PageWithFocus() const;

    CProfileFile& m_profile;
    TerminalSettings m_settings;
    const TerminalSettings m_settingsAsRead; // at the start
    FilterState m_filtersAsRead; // the filter file and flag at the start
    CSerial m_port;
    CScrollablePage* m_mainPage = nullptr;
    CScrollablePage* m_filterPage = nullptr;
    ReceiveProcessor m_receive;
    QTimer* m_viewTimer = nullptr;
    QElapsedTimer m_sinceViewUpdate;
    bool m_widened = false;
    std::unique_ptr<SearchThread> m_search;
    CFilterDlg* m_filterDlg = nullptr;
    CFindDlg* m_findDlg = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_toolbar = nullptr;
    QPushButton* m_connectButton = nullptr;
    bool m_toolbarShown = true;
    bool m_connected = false;
    bool m_closed = false;
    bool m_dividerPlaced = false;
    MessageBoxHook m_messageBox;
};
