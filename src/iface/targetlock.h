#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

// The lock that keeps one handler call at a time per target: recursive (the
// worker's procedures call in again from inside a posted message), first
// come first served (a tight loop of calls cannot starve the worker), and a
// waiter may give up when a condition about the holder becomes true.
class CTargetLock {
public:
    void Lock() { LockUnless(nullptr); }

    // Waits for the lock unless giveUp(owner) turns true first (checked
    // whenever the lock changes hands and after Wake). True when locked.
    bool LockUnless(const std::function<bool(std::thread::id owner)>& giveUp)
    {
        const std::thread::id me = std::this_thread::get_id();
        std::unique_lock<std::mutex> guard(m_mutex);
        if (m_depth > 0 && m_owner == me) {
            ++m_depth;
            return true;
        }
        const uint64_t ticket = m_nextTicket++;
        const auto myTurn = [&] { return m_depth == 0 && m_serving == ticket; };
        m_cond.wait(guard, [&] { return myTurn() || (giveUp && giveUp(m_owner)); });
        if (!myTurn()) {
            Abandon(ticket);
            return false;
        }
        m_owner = me;
        m_depth = 1;
        return true;
    }

    void Unlock()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        if (m_depth == 0 || --m_depth > 0)
            return;
        m_owner = std::thread::id();
        ++m_serving;
        SkipAbandoned();
        guard.unlock();
        m_cond.notify_all();
    }

    // How deep the calling thread holds the lock (0 when it does not).
    int Depth() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_owner == std::this_thread::get_id() ? m_depth : 0;
    }

    // Makes waiters check their give-up condition again.
    void Wake()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
        }
        m_cond.notify_all();
    }

private:
    void Abandon(uint64_t ticket)
    {
        if (ticket == m_serving) {
            ++m_serving;
            SkipAbandoned();
            m_cond.notify_all();
        } else {
            m_abandoned.insert(ticket);
        }
    }
    void SkipAbandoned()
    {
        while (m_abandoned.erase(m_serving))
            ++m_serving;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_cond;
    std::thread::id m_owner;
    int m_depth = 0;
    uint64_t m_nextTicket = 0;
    uint64_t m_serving = 0;
    std::set<uint64_t> m_abandoned;
};
