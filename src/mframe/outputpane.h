#pragma once
#include "output/outputdispatch.h"
#include "output/outputwnd.h"
#include "output/scrollpacer.h"

#include <QDockWidget>
#include <array>

class CColorListBox;
class OutputLineModel;
class QTabWidget;
class QTimer;

// The output pane at the bottom of the main window: seven coloured lists,
// five of them as tabs ("Log Report", "Debug Script", "Lora Server",
// "Lora Device", "SendToLog"); the two logcat lists exist but are never
// shown. It attaches itself to COutputWnd, which feeds it from any thread.
// The lines live in one model a list; a list's view is built when its tab
// is first shown or the list is first asked for, so the window does not
// build seven views before it can show.
class COutputPane : public QDockWidget, public IOutputView {
    Q_OBJECT
public:
    static constexpr int kExtent = 1000; // horizontal extent of a list with lines

    explicit COutputPane(QWidget* parent = nullptr);
    ~COutputPane() override;

    void Apply(const OutputCommand* commands, qsizetype count) override;

    // The list's view, built on the first call.
    CColorListBox* List(int list);
    QTabWidget* Tabs() const { return m_tabs; }
    QTimer* ScrollTimer(int list) const { return m_timers[size_t(list)]; }

public slots:
    // A list's scroll timer: stop it, scroll the list to its end.
    void OnScrollTimer(int list);

private:
    // Scrolling costs the list a layout and the display a round trip: the
    // scrolls asked for within one turn of the event loop (a burst of
    // datagrams, each with its lines) are made once, at the end of the turn.
    void RequestScroll(int list, int row);
    void FlushScrolls();

    void ShowScrolled(int list, int row);
    void SetExtent(int list);

    std::array<OutputLineModel*, OUTPUT_TAB_COUNT> m_models{};
    std::array<CColorListBox*, OUTPUT_TAB_COUNT> m_lists{};   // null until built
    std::array<QWidget*, OUTPUT_TAB_COUNT> m_pages{};         // a tab's page; null for a list without a tab
    std::array<int, OUTPUT_TAB_COUNT> m_extents{};
    std::array<int, OUTPUT_TAB_COUNT> m_scrollOnBuild{-1, -1, -1, -1, -1, -1, -1}; // row, -1 none
    std::array<int, OUTPUT_TAB_COUNT> m_pendingScroll{-1, -1, -1, -1, -1, -1, -1}; // row, -1 none
    bool m_scrollQueued = false;
    std::array<QTimer*, OUTPUT_TAB_COUNT> m_timers{};
    QTabWidget* m_tabs = nullptr;
    ScrollPacer m_pacer;
};
