/*
 * Posts a flush request to the worker every 50 ms, using one thread per Start. Stop only ends the
 * current run; JoinAll or the destructor joins the threads.
 */
#include "lora/loraticker.h"

#include "iface/ifsmain.h"
#include "lora/lorarequest.h"

#include <chrono>

CLoraTicker::~CLoraTicker()
{
    Stop();
    JoinAll();
}

void CLoraTicker::Start()
{
    Stop();
    m_current = std::make_shared<Run>();
    m_threads.emplace_back(Loop, &m_worker, m_current);
}

void CLoraTicker::Stop()
{
    if (!m_current)
        return;
    {
        std::lock_guard<std::mutex> lock(m_current->lock);
        m_current->stop = true;
    }
    m_current->wake.notify_all();
    // The loop holds its own share of the Run, so the Run outlives this reset.
    m_current.reset();
}

void CLoraTicker::JoinAll()
{
    for (std::thread& t : m_threads)
        if (t.joinable())
            t.join();
    m_threads.clear();
}

void CLoraTicker::Loop(CIFSMain* worker, std::shared_ptr<Run> run)
{
    LoraRequest request;
    request.code = LORA_SERVER_FLUSH_CMD;
    std::unique_lock<std::mutex> lock(run->lock);
    while (!run->wake.wait_for(lock, std::chrono::milliseconds(kIntervalMs), [&] { return run->stop; })) {
        // Unlocked while posting, so Stop can set the flag without waiting on the worker.
        lock.unlock();
        worker->PostCmd(IFS_LORA, &request, sizeof request, 1);
        lock.lock();
    }
}
