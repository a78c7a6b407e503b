/*
 * Waits on one condition variable guarded by one mutex. Sleep and WaitUntil block on it; Wake
 * bumps a counter and Interrupt sets a flag that is never cleared, and both notify every waiter.
 * WaitUntil records the counter before asking its condition, so a Wake that lands while the
 * condition runs still makes it ask again. A thread-local pointer, swapped in and restored by
 * ThreadScope, lets code find the wait of the thread it runs on.
 */
#include "common/interruptiblewait.h"

#include <chrono>
#include <utility>

namespace {
thread_local std::shared_ptr<CInterruptibleWait> t_current;
}

bool CInterruptibleWait::Sleep(int ms)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // A negative ms is treated as zero, so the call only checks the flag.
    m_changed.wait_for(lock, std::chrono::milliseconds(ms > 0 ? ms : 0), [this] { return m_interrupted; });
    return !m_interrupted;
}

bool CInterruptibleWait::WaitUntil(const std::function<bool()>& done, int pollMs)
{
    for (;;) {
        unsigned long long seen = 0;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_interrupted)
                return false;
            seen = m_wakes;
        }
        // Asked without the lock: the condition may take locks of its own.
        if (done())
            return true;
        std::unique_lock<std::mutex> lock(m_lock);
        const auto changed = [&] { return m_interrupted || m_wakes != seen; };
        if (pollMs > 0)
            m_changed.wait_for(lock, std::chrono::milliseconds(pollMs), changed);
        else
            m_changed.wait(lock, changed);
    }
}

void CInterruptibleWait::Wake()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++m_wakes;
    }
    m_changed.notify_all();
}

void CInterruptibleWait::Interrupt()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_interrupted = true;
    }
    m_changed.notify_all();
}

bool CInterruptibleWait::IsInterrupted() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_interrupted;
}

std::shared_ptr<CInterruptibleWait> CInterruptibleWait::Current()
{
    return t_current;
}

CInterruptibleWait::ThreadScope::ThreadScope(std::shared_ptr<CInterruptibleWait> wait)
    : m_previous(std::exchange(t_current, std::move(wait)))
{
}

CInterruptibleWait::ThreadScope::~ThreadScope()
{
    t_current = std::move(m_previous);
}
