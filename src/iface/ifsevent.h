#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

// An auto-reset event: Set releases one wait (or the next one to come),
// Reset withdraws a pending set. Safe from any thread.
class CIfsEvent {
public:
    void Set()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_set = true;
        }
        m_cond.notify_one();
    }

    void Reset()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_set = false;
    }

    // True when the event was set within the time (and consumes it).
    bool Wait(int milliseconds)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        if (!m_cond.wait_for(lock, std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds),
                             [this] { return m_set; }))
            return false;
        m_set = false;
        return true;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cond;
    bool m_set = false;
};
