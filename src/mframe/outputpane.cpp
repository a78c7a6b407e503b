/*
 * Builds the output dock: a tab widget with pages for the lists marked as tabs, one line model and
 * one single-shot scroll timer for each list, and views made lazily by List(). Apply walks a batch
 * of commands and gathers, for each list, the new lines, the row to scroll to and the timer
 * change, then appends each touched list's lines in one call. Scrolls asked for within one
 * event-loop turn are merged into one queued FlushScrolls. A scroll for a view not yet built waits
 * in m_scrollOnBuild until List builds it. For stamped lines ScrollPacer decides whether to scroll
 * at once or leave it to the list's timer.
 */
#include "mframe/outputpane.h"

#include "mframe/controls/fontfaces.h"
#include "mframe/controls/colorlistbox.h"

#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace {

// label is both the tab text and the view's object name; asTab false gives the list no page, so
// its view is parented to the pane and hidden.
struct ListInfo {
    const char* label;
    bool asTab;
};

// Indexed by the list number that commands carry in their tab field; the entries line up with the
// positions of OutputTab.
constexpr std::array<ListInfo, OUTPUT_TAB_COUNT> kListInfos{{
    {"Log Report", true},
    {"Debug Script", true},
    {"M-Logcat", false},
    {"S-Logcat", false},
    {"Lora Server", true},
    {"Lora Device", true},
    {"SendToLog", true},
}};

// The face named here at 11 pixels, medium weight; set on each view as it is built.
QFont ListFont()
{
    QFont font(FontFaces::Installed(QStringLiteral("맑은고딕")));
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

// What one batch does to one list, applied once at its end.
struct ListBatch {
    // scrollTo -1 means no scroll; KeepTimer leaves the timer as it is; touched marks a list that
    // any command reached, including a Clear with no lines after it.
    enum TimerAction { KeepTimer, StartTimer, StopTimer };
    std::vector<OutputLineModel::Line> lines;
    int scrollTo = -1;
    TimerAction timer = KeepTimer;
    bool touched = false;
};

} // namespace

COutputPane::COutputPane(QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("OutputPane"));
    // The pane offers no docking menu.
    setContextMenuPolicy(Qt::PreventContextMenu);

    m_tabs = new QTabWidget(this);
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setDocumentMode(true);
    m_tabs->setAutoFillBackground(true);
    QPalette white = m_tabs->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_tabs->setPalette(white);

    for (int n = 0; n < OUTPUT_TAB_COUNT; ++n) {
        // Every list gets a model and a timer, the untabbed ones too, so their lines are kept even
        // though they are never shown.
        m_models[size_t(n)] = new OutputLineModel(this);
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(ScrollPacer::kTimerMs);
        connect(timer, &QTimer::timeout, this, [this, n] { OnScrollTimer(n); });
        m_timers[size_t(n)] = timer;
    }
    // The shown tab's list is built as its tab becomes current.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Connected before the pages are added, so a current-tab change caused by addTab builds
        // that list's view too.
        for (int n = 0; n < OUTPUT_TAB_COUNT; ++n)
            if (m_pages[size_t(n)] && m_pages[size_t(n)] == m_tabs->widget(index))
                List(n);
    });
    for (int n = 0; n < OUTPUT_TAB_COUNT; ++n) {
        if (!kListInfos[size_t(n)].asTab)
            continue;
        auto* page = new QWidget(m_tabs);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pages[size_t(n)] = page;
        m_tabs->addTab(page, QString::fromLatin1(kListInfos[size_t(n)].label));
    }
    setWidget(m_tabs);
    // The pane registers itself as COutputWnd's view; the destructor unregisters it.
    COutputWnd::SetView(this);
}

COutputPane::~COutputPane() { COutputWnd::SetView(nullptr); }

CColorListBox* COutputPane::List(int n)
{
    // A reference into m_lists, so the assignment below stores the built view.
    CColorListBox*& list = m_lists[size_t(n)];
    if (list)
        return list;
    QWidget* page = m_pages[size_t(n)];
    // An untabbed list is parented to the pane itself and stays hidden.
    list = new CColorListBox(m_models[size_t(n)], page ? page : static_cast<QWidget*>(this));
    list->setObjectName(QString::fromLatin1(kListInfos[size_t(n)].label));
    list->setFont(ListFont());
    // An extent set before the view existed is carried over to it.
    if (m_extents[size_t(n)] > 0)
        list->SetHorizontalExtent(m_extents[size_t(n)]);
    if (page) {
        page->layout()->addWidget(list);
        page->layout()->activate(); // sized before anything scrolls it
        page->setFocusProxy(list);
        // On a hidden page the view is not shown now; it appears with the page.
        if (page->isVisible())
            list->show();
    } else {
        list->hide();
    }
    // A scroll asked for before the view existed is done once here and then cleared.
    if (const int row = std::exchange(m_scrollOnBuild[size_t(n)], -1); row >= 0)
        list->ScrollToLine(row);
    return list;
}

void COutputPane::SetExtent(int n)
{
    // The extent is always kExtent; it is stored for a view that is not yet built.
    m_extents[size_t(n)] = kExtent;
    if (m_lists[size_t(n)])
        m_lists[size_t(n)]->SetHorizontalExtent(kExtent);
}

void COutputPane::ShowScrolled(int n, int row)
{
    if (m_lists[size_t(n)])
        m_lists[size_t(n)]->ScrollToLine(row);
    else
        m_scrollOnBuild[size_t(n)] = row;
}

void COutputPane::Apply(const OutputCommand* commands, qsizetype count)
{
    std::array<ListBatch, OUTPUT_TAB_COUNT> batch;
    // The row the newest batched line will have once appended. Example: a model with 10 lines and
    // 2 batched lines gives 11. After a Clear in the same batch the model is empty and the batch
    // lines dropped, so rows start again at 0.
    auto lastRow = [&](int n) { return m_models[size_t(n)]->Count() + int(batch[size_t(n)].lines.size()) - 1; };

    for (qsizetype i = 0; i < count; ++i) {
        const OutputCommand& c = commands[i];
        if (c.kind == OutputCommand::ShowTab) {
            // ShowTab carries a tab widget index, of which there are only five, not a list number,
            // so it is checked against the tab count.
            if (c.tab >= 0 && c.tab < m_tabs->count())
                m_tabs->setCurrentIndex(c.tab);
            continue;
        }
        // Every other command needs a list number in range; others are dropped.
        if (c.tab < 0 || c.tab >= OUTPUT_TAB_COUNT)
            continue;
        ListBatch& b = batch[size_t(c.tab)];
        b.touched = true;
        switch (c.kind) {
        case OutputCommand::StampedLine: {
            SetExtent(c.tab);
            b.lines.push_back({c.text, c.color});
            // For each stamped line the pacer decides: stopping the timer wins over restarting it,
            // and only scrollNow scrolls at once.
            const ScrollPacer::Step step = m_pacer.LineAdded(c.tab);
            if (step.stopTimer)
                b.timer = ListBatch::StopTimer;
            else if (step.restartTimer)
                b.timer = ListBatch::StartTimer;
            if (step.scrollNow)
                b.scrollTo = lastRow(c.tab);
            break;
        }
        // A report line also sets the extent, then goes on as a plain line with colour 0, always
        // scrolling to the end.
        case OutputCommand::ReportLine:
            SetExtent(c.tab);
            [[fallthrough]];
        case OutputCommand::PlainLine:
            b.lines.push_back({c.text, 0});
            b.scrollTo = lastRow(c.tab);
            break;
        // Clear empties the model at once and drops the lines and scroll batched earlier for this
        // list; lines after the Clear in the same batch are still added.
        case OutputCommand::Clear:
            b.lines.clear();
            b.scrollTo = -1;
            m_models[size_t(c.tab)]->Clear();
            break;
        case OutputCommand::ScrollToEnd:
            b.scrollTo = lastRow(c.tab);
            break;
        case OutputCommand::ShowTab:
            break;
        }
    }

    for (int n = 0; n < OUTPUT_TAB_COUNT; ++n) {
        ListBatch& b = batch[size_t(n)];
        if (!b.touched)
            continue;
        // One Append per touched list, whatever number of lines the batch gave it.
        m_models[size_t(n)]->Append(std::move(b.lines));
        if (b.scrollTo >= 0)
            RequestScroll(n, b.scrollTo);
        if (b.timer == ListBatch::StartTimer)
            m_timers[size_t(n)]->start();
        else if (b.timer == ListBatch::StopTimer)
            m_timers[size_t(n)]->stop();
    }
}

void COutputPane::RequestScroll(int list, int row)
{
    // Only the last row asked for a list within the turn is kept, and only one queued call is made
    // per turn.
    m_pendingScroll[size_t(list)] = row;
    if (m_scrollQueued)
        return;
    m_scrollQueued = true;
    QMetaObject::invokeMethod(this, &COutputPane::FlushScrolls, Qt::QueuedConnection);
}

void COutputPane::FlushScrolls()
{
    // Cleared first, so a request made while flushing queues a fresh call.
    m_scrollQueued = false;
    for (int n = 0; n < OUTPUT_TAB_COUNT; ++n) {
        const int row = std::exchange(m_pendingScroll[size_t(n)], -1);
        if (row >= 0)
            ShowScrolled(n, row);
    }
}

void COutputPane::OnScrollTimer(int list)
{
    if (list < 0 || list >= OUTPUT_TAB_COUNT)
        return;
    // The pacer learns the timer fired; a queued scroll for this list is dropped, since this one
    // goes to the current last line, which is no earlier.
    m_timers[size_t(list)]->stop();
    m_pacer.TimerFired(list);
    m_pendingScroll[size_t(list)] = -1;
    // On an empty model the row is -1, which for a view not yet built means no scroll.
    ShowScrolled(list, m_models[size_t(list)]->Count() - 1);
}
