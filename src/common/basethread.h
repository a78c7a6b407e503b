#pragma once
#include "common/baselock.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A thread that calls a function in a loop until the function answers 0 or
// Stop is called. The flags are atomics; Stop and the destructor join.
class CBaseThread : public CBaseLock {
public:
    using LoopCallback = int (*)(void* user);

    CBaseThread() = default;
    ~CBaseThread() override;

    // Starts the loop thread; answers false when it cannot start (or is
    // already running).
    bool Start(LoopCallback callback, void* user);
    // The loop: calls the callback while the continue flag holds (Start
    // raises it), with the running flag set meanwhile.
    void Run();
    // Clears the continue flag, signals the stop event and joins the thread
    // (unless called from the loop itself). Nothing happens for a thread
    // never started.
    void Stop();

    bool IsRunning() const { return m_running.load(); }

private:
    std::atomic<int> m_running{0};
    std::atomic<int> m_continue{0};
    std::mutex m_eventLock;
    std::condition_variable m_event;
    bool m_stopSignalled = false;
    LoopCallback m_callback = nullptr;
    void* m_user = nullptr;
    std::thread m_thread;
};
