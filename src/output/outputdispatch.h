#pragma once
#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QtGlobal>
#include <deque>
#include <memory>
#include <vector>

class QObject;
class QThread;
class QTimer;

// One change to the visible pane, as the core hands it to the view.
struct OutputCommand {
    enum Kind : quint8 {
        StampedLine, // AddLogLine: time-stamped, coloured, paced scrolling
        ReportLine,  // a report record's line: appended and scrolled to
        PlainLine,   // AppendLine: appended and scrolled to
        Clear,
        ScrollToEnd,
        ShowTab,     // `tab` is a tab position
    };
    Kind kind = PlainLine;
    int tab = 0;
    QString text;
    quint32 color = 0; // 0x00BBGGRR, 0 = none
};

// What the core needs of the pane. Apply runs on the thread that attached the
// view, with commands in the order they were posted.
class IOutputView {
public:
    virtual ~IOutputView() = default;
    virtual void Apply(const OutputCommand* commands, qsizetype count) = 0;
};

// Carries commands from any thread to the view without ever blocking the
// caller: one queue for all threads keeps the order in which commands were
// posted. The view's thread drains the queue at most every kGapMs and in
// slices, so a burst of lines from the worker reaches the lists in a few
// large steps (each step costs the lists a relayout) and never freezes the
// user interface: a slice is sized from what the last one cost so that it
// takes about kTurnBudgetMs, between kMinSlice and kSlice commands. SetView
// and the view's own calls come from one thread, the UI thread.
class OutputDispatcher {
public:
    static constexpr qsizetype kSlice = 8192;
    static constexpr qsizetype kMinSlice = 16;
    static constexpr qsizetype kFirstSlice = 256; // before any cost is known
    static constexpr int kTurnBudgetMs = 6;
    static constexpr int kGapMs = 25;

    OutputDispatcher();
    ~OutputDispatcher();

    // Attaches the view (from its own thread) or detaches it (nullptr), which
    // drops whatever is still queued. Without a view commands are dropped.
    void SetView(IOutputView* view);
    void Post(OutputCommand command);
    // Several commands handed over in one step. They are queued as another
    // thread's are, even on the view's thread, so the view takes them at its
    // next turn, paced as those: a thread that hands over batch after batch
    // makes the lists relayout and repaint a few times a second, not once a
    // batch.
    void Post(std::vector<OutputCommand>&& commands);

private:
    void Schedule(); // view thread: drain now, or once the gap has passed
    void Drain();
    void WakeLocked();

    QMutex m_lock;
    IOutputView* m_view = nullptr;
    QThread* m_viewThread = nullptr;
    std::unique_ptr<QObject> m_pump; // lives on the view's thread; receives the wake-ups
    QTimer* m_gapTimer = nullptr;    // child of the pump
    QElapsedTimer m_sinceDrain;      // view thread only
    std::deque<OutputCommand> m_queue;
    bool m_wakePending = false;
    qsizetype m_nextSlice = kFirstSlice; // view thread only
};
