/*
 * Moves pane commands from any thread into one ordered queue that the view's thread applies.
 * WakeLocked makes sure there is only one queued call to a pump object owned by the view's thread.
 * Schedule waits out the gap since the last drain. Drain hands one slice to the view outside the
 * lock and sizes the next slice from what this one cost.
 */
#include "output/outputdispatch.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QObject>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <iterator>

OutputDispatcher::OutputDispatcher() = default;

OutputDispatcher::~OutputDispatcher() = default;

void OutputDispatcher::SetView(IOutputView* view)
{
    // Declared before the lock, so the old pump, with its timer and queued calls, is destroyed
    // after the mutex is released.
    std::unique_ptr<QObject> oldPump;
    QMutexLocker lock(&m_lock);
    m_view = view;
    m_queue.clear();
    m_wakePending = false;
    // Deleting the old pump discards its pending wake-ups.
    oldPump = std::move(m_pump);
    // Queued calls go to the pump, so the thread that attaches the view is the one on which Apply
    // runs.
    m_viewThread = view ? QThread::currentThread() : nullptr;
    m_gapTimer = nullptr;
    m_sinceDrain.invalidate();
    m_nextSlice = kFirstSlice;
    if (view) {
        m_pump = std::make_unique<QObject>();
        m_gapTimer = new QTimer(m_pump.get());
        m_gapTimer->setSingleShot(true);
        QObject::connect(m_gapTimer, &QTimer::timeout, m_pump.get(), [this] { Drain(); });
    }
}

void OutputDispatcher::Post(OutputCommand command)
{
    QMutexLocker lock(&m_lock);
    if (!m_view)
        return;
    if (m_queue.empty() && QThread::currentThread() == m_viewThread) {
        // Nothing from other threads is waiting: the view's own thread may
        // apply at once, so its lines are visible when the call returns.
        IOutputView* view = m_view;
        // Apply runs without the mutex, so it can post again without deadlocking on the
        // non-recursive lock.
        lock.unlock();
        view->Apply(&command, 1);
        return;
    }
    m_queue.push_back(std::move(command));
    WakeLocked();
}

void OutputDispatcher::Post(std::vector<OutputCommand>&& commands)
{
    if (commands.empty())
        return;
    QMutexLocker lock(&m_lock);
    if (!m_view)
        return;
    std::move(commands.begin(), commands.end(), std::back_inserter(m_queue));
    WakeLocked();
}

void OutputDispatcher::WakeLocked()
{
    // One queued call covers any number of posts until Drain clears the flag.
    if (m_wakePending || !m_pump)
        return;
    m_wakePending = true;
    QMetaObject::invokeMethod(m_pump.get(), [this] { Schedule(); }, Qt::QueuedConnection);
}

void OutputDispatcher::Schedule()
{
    // A clock that has never run counts as a full gap, so the first wake drains at once; a drain
    // 10 ms ago instead starts the timer for 15 ms.
    const qint64 since = m_sinceDrain.isValid() ? m_sinceDrain.elapsed() : kGapMs;
    if (since >= kGapMs)
        Drain();
    else if (m_gapTimer)
        m_gapTimer->start(int(kGapMs - since));
}

void OutputDispatcher::Drain()
{
    std::vector<OutputCommand> slice;
    IOutputView* view = nullptr;
    {
        QMutexLocker lock(&m_lock);
        m_wakePending = false;
        view = m_view;
        if (!view)
            return;
        const qsizetype n = std::min<qsizetype>(m_nextSlice, qsizetype(m_queue.size()));
        slice.reserve(size_t(n));
        std::move(m_queue.begin(), m_queue.begin() + n, std::back_inserter(slice));
        m_queue.erase(m_queue.begin(), m_queue.begin() + n);
        // The rest follows at the next turn of the event loop.
        if (!m_queue.empty()) {
            m_wakePending = true;
            QMetaObject::invokeMethod(m_pump.get(), [this] { Drain(); }, Qt::QueuedConnection);
        }
    }
    m_sinceDrain.start();
    if (slice.empty())
        return;
    QElapsedTimer cost;
    cost.start();
    view->Apply(slice.data(), qsizetype(slice.size()));
    // Example: 256 commands that take 512 µs cost 2000 ns each, so the next slice is 6 ms / 2000
    // ns = 3000 commands, kept within 16..8192; the floor of 1 ns avoids dividing by zero.
    const qint64 perCommandNs = std::max<qint64>(cost.nsecsElapsed() / qint64(slice.size()), 1);
    m_nextSlice = std::clamp<qsizetype>(qsizetype(kTurnBudgetMs * 1000000LL / perCommandNs), kMinSlice, kSlice);
}
