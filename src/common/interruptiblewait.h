#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// A wait on one thread that other threads can cut short. The script engine's
// thread installs one for the page it runs: every wait on that thread (a
// script's SetWait, the pauses of the presence polls, a line held at a break
// point, a message box waiting for its answer) ends at once when the run is
// stopped, and nothing spins a core or runs a nested event loop meanwhile.
class CInterruptibleWait {
public:
    // Waits up to `ms`; false when the wait was (or already is) interrupted.
    bool Sleep(int ms);
    // Waits until `done` answers true; `done` is asked at the start, after
    // every Wake and, with pollMs > 0, at least every pollMs (for state no one
    // wakes us for). False when interrupted first.
    bool WaitUntil(const std::function<bool()>& done, int pollMs = 0);
    // Makes a running WaitUntil ask its condition again. Any thread.
    void Wake();
    // Ends every wait, now and later. Any thread.
    void Interrupt();
    bool IsInterrupted() const;

    // The calling thread's wait, null on threads without one.
    static std::shared_ptr<CInterruptibleWait> Current();

    // Installs a wait as the calling thread's for the scope's lifetime.
    class ThreadScope {
    public:
        explicit ThreadScope(std::shared_ptr<CInterruptibleWait> wait);
        ~ThreadScope();
        ThreadScope(const ThreadScope&) = delete;
        ThreadScope& operator=(const ThreadScope&) = delete;

    private:
        std::shared_ptr<CInterruptibleWait> m_previous;
    };

private:
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_interrupted = false;
    unsigned long long m_wakes = 0;
};
