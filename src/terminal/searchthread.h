#pragma once
#include "terminal/linestore.h"
#include "terminal/searchengine.h"
#include <QObject>
#include <condition_variable>
#include <mutex>
#include <thread>

// The terminal's worker thread: copies every complete main-page line that
// matches the filters into the filter page, rebuilds the filter page on
// request, and runs finds. It takes one main line per turn and looks at its
// requests between any two lines, in the order stop, rebuild, find, new
// lines. Requests are flags under the object's own lock (nothing another
// process could signal); the thread reads the pages through their locks
// and options only as snapshots; it never touches a widget: what the window
// must do (scroll, show a find result, a message) comes as signals, queued
// to the window's thread.
class SearchThread : public QObject
{
    Q_OBJECT
public:
    struct FindRequest
    {
        FindQuery query;
        FindStart start;
        int targetPage = 0; // 0 main page, 1 filter page
    };

    SearchThread(const LineStore& mainPage, LineStore& filterPage);
    ~SearchThread() override;

    // Continues after the main line of the filter page's last number.
    void Start();
    // Asks the thread to end after the line in hand and waits for it.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }
    // The main line the thread looks at next.
    int NextLine() const;

    void SetFilters(const FilterSet& filters);
    void ReSearch();
    // New complete main lines may be waiting.
    void Activate();
    void Find(const FindRequest& request);

signals:
    // The filter page was emptied for a rebuild.
    void filterPageReset();
    // Filter lines were added; `caughtUp` when every complete line is done.
    void filterLinesAdded(bool caughtUp);
    void findFinished(int targetPage, FindOutcome outcome);

private:
    void Run();
    void FilterLine(int index, const PreparedFilters& filters, int& sinceForced);
    void RunFind(const FindRequest& request);

    const LineStore& m_main;
    LineStore& m_filter;
    std::thread m_thread;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_kill = false;
    bool m_reSearch = false;
    bool m_find = false;
    bool m_activated = false;
    quint64 m_activations = 0;
    FindRequest m_findRequest;
    FilterSet m_filters;
    quint64 m_filtersVersion = 0;
    int m_nextLine = 0;
};
