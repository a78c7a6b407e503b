#include "terminal/searchthread.h"

namespace {
// During a burst the filter page is brought to its end every this many lines.
constexpr int LinesPerForcedScroll = 11;
} // namespace

SearchThread::SearchThread(const LineStore& mainPage, LineStore& filterPage) : m_main(mainPage), m_filter(filterPage)
{
    // findFinished carries a FindOutcome from the worker thread, which queued connections need
    // registered.
    qRegisterMetaType<FindOutcome>("FindOutcome");
}

SearchThread::~SearchThread()
{
    // Destruction stops and joins the thread, so Run never outlives the stores it reads.
    Stop();
}

void SearchThread::Start()
{
    // A thread already running is left as it is.
    if (m_thread.joinable())
        return;
    // The last filter-page line's number becomes the next main-page index to filter; an empty
    // filter page starts at 0.
    const int lastNumber = m_filter.Read([](const LineStore::Lines& lines) { return lines.empty() ? 0 : lines.back().number; });
    {
        std::lock_guard lock(m_mutex);
        m_kill = false;
        m_nextLine = std::max(0, lastNumber);
        // Set so the first turn of Run filters at once.
        m_activated = true;
    }
    m_thread = std::thread([this] { Run(); });
}

void SearchThread::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so the wait predicate cannot miss it.
        m_kill = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SearchThread::SetFilters(const FilterSet& filters)
{
    std::lock_guard lock(m_mutex);
    m_filters = filters;
    // Run notices the new version on its next filtering turn and prepares the filters then.
    ++m_filtersVersion;
}

void SearchThread::ReSearch()
{
    {
        std::lock_guard lock(m_mutex);
        m_reSearch = true;
    }
    m_wake.notify_all();
}

void SearchThread::Activate()
{
    {
        std::lock_guard lock(m_mutex);
        m_activated = true;
        ++m_activations;
    }
    m_wake.notify_all();
}

void SearchThread::Find(const FindRequest& request)
{
    {
        std::lock_guard lock(m_mutex);
        m_findRequest = request;
        // Only the latest request is kept; one not yet taken is replaced.
        m_find = true;
    }
    m_wake.notify_all();
}

int SearchThread::NextLine() const
{
    std::lock_guard lock(m_mutex);
    return m_nextLine;
}

void SearchThread::Run()
{
    int sinceForced = 0;
    std::unique_lock lock(m_mutex);
    // The filters as the thread uses them, taken anew whenever they change.
    PreparedFilters filters(m_filters);
    quint64 filtersVersion = m_filtersVersion;
    for (;;) {
        // The predicate also covers spurious wake-ups and flags set before the wait began.
        m_wake.wait(lock, [this] { return m_kill || m_reSearch || m_find || m_activated; });
        if (m_kill)
            return;
        if (m_reSearch) {
            m_reSearch = false;
            m_activated = true;
            m_nextLine = 0;
            lock.unlock();
            // The filter page is cleared outside m_mutex, taking only the page's own lock.
            m_filter.Clear();
            sinceForced = 0;
            emit filterPageReset();
            lock.lock();
            continue;
        }
        if (m_find) {
            const FindRequest request = m_findRequest;
            m_find = false;
            lock.unlock();
            RunFind(request);
            lock.lock();
            continue;
        }
        // New lines: one per turn. The open last line is never filtered.
        const quint64 seen = m_activations;
        const int next = m_nextLine;
        if (filtersVersion != m_filtersVersion) {
            filters = PreparedFilters(m_filters);
            filtersVersion = m_filtersVersion;
        }
        lock.unlock();
        const int count = m_main.Count();
        // The last main-page line may still be open, so filtering stops one short; e.g. with 5
        // lines it stops at index 4. Lines added since the last forced scroll are reported once,
        // with true.
        if (next >= count - 1) {
            if (sinceForced > 0)
                emit filterLinesAdded(true);
            sinceForced = 0;
            lock.lock();
            // Cleared only if no Activate arrived since `seen` was read; otherwise the loop
            // filters again.
            if (m_activations == seen)
                m_activated = false;
            continue;
        }
        FilterLine(next, filters, sinceForced);
        lock.lock();
        // Advanced whether or not the line matched.
        m_nextLine = next + 1;
    }
}

void SearchThread::FilterLine(int index, const PreparedFilters& filters, int& sinceForced)
{
    // Matched under the main page's lock; only a matching line is copied.
    const std::optional<TextLine> copy = m_main.Read([&](const LineStore::Lines& lines) -> std::optional<TextLine> {
        // An index past the store, as after the main page is cleared, adds nothing.
        if (index >= static_cast<int>(lines.size()))
            return std::nullopt;
        const auto hit = MatchFilters(lines[index].text, filters);
        return hit ? std::optional<TextLine>(FilterLineFor(lines[index], *hit)) : std::nullopt;
    });
    if (!copy)
        return;
    m_filter.AddLine(*copy);
    // Every 11 added lines, filterLinesAdded(false) brings the filter page to its end during a
    // burst.
    if (++sinceForced >= LinesPerForcedScroll) {
        sinceForced = 0;
        emit filterLinesAdded(false);
    }
}

void SearchThread::RunFind(const FindRequest& request)
{
    // Page 1 is the filter page; any other value searches the main page.
    const LineStore& page = request.targetPage == 1 ? m_filter : m_main;
    const int count = page.Count();
    const FindOutcome outcome = FindInLines(request.query, request.start, count, [&page](int i) {
        TextLine line;
        // Each callback copies one line out of the store, so the store's lock is held only per
        // line.
        page.Line(i, line);
        return line.text;
    });
    emit findFinished(request.targetPage, outcome);
}
