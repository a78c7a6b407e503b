#include "common/basethread.h"

CBaseThread::~CBaseThread()
{
    Stop();
}

bool CBaseThread::Start(LoopCallback callback, void* user)
{
    if (m_thread.joinable())
        return false;
    m_callback = callback;
    m_user = user;
    m_continue = 1; // set before the thread runs, so an early Stop is not lost
    try {
        m_thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CBaseThread::Run()
{
    // The continue flag was raised by Start; the loop only ever clears it, so
    // a Stop that lands while the callback runs is never overwritten.
    m_running = 1;
    while (m_continue.load()) {
        if (!m_callback || !m_callback(m_user))
            m_continue = 0;
    }
    m_running = 0;
}

void CBaseThread::Stop()
{
    m_continue = 0;
    {
        std::lock_guard<std::mutex> lock(m_eventLock);
        m_stopSignalled = true;
    }
    m_event.notify_all();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}
