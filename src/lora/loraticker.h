#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CIFSMain;

// The LoRa server's downlink tick: every 50 ms one "send what is due"
// request to the worker. Each tick waits until the worker has handled the
// previous one, so ticks never pile up while the worker is busy. The window
// never waits for the ticker: Stop only tells it to end; the thread is
// joined when the ticker goes (after the worker has ended, which releases a
// waiting tick).
class CLoraTicker {
public:
    static constexpr int kIntervalMs = 50;

    explicit CLoraTicker(CIFSMain& worker) : m_worker(worker) {}
    ~CLoraTicker();
    CLoraTicker(const CLoraTicker&) = delete;
    CLoraTicker& operator=(const CLoraTicker&) = delete;

    void Start();
    void Stop();
    bool IsRunning() const { return m_current != nullptr; }
    // Joins every thread that has been told to stop.
    void JoinAll();

private:
    struct Run {
        std::mutex lock;
        std::condition_variable wake;
        bool stop = false;
    };
    static void Loop(CIFSMain* worker, std::shared_ptr<Run> run);

    CIFSMain& m_worker;
    std::shared_ptr<Run> m_current;
    std::vector<std::thread> m_threads;
};
