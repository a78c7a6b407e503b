/*
 * Runs one piece of work on its own std::thread, then posts Finish back to this object's thread,
 * which joins the thread and calls `done`. The destructor joins a thread that is still running.
 */
#include "mframe/dialogs/backgroundjob.h"

#include <QMetaObject>

CBackgroundJob::CBackgroundJob(QObject* parent)
    : QObject(parent)
{
}

CBackgroundJob::~CBackgroundJob()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool CBackgroundJob::Start(std::function<void()> work, std::function<void()> done)
{
    if (m_thread.joinable())
        return false;
    m_done = std::move(done);
    m_thread = std::thread([this, work = std::move(work)] {
        work();
        // Dropped with the object when it is destroyed before the call.
        QMetaObject::invokeMethod(this, &CBackgroundJob::Finish, Qt::QueuedConnection);
    });
    return true;
}

void CBackgroundJob::Finish()
{
    m_thread.join();
    // `done` is moved out and the thread joined before it runs, so `done` may call Start again
    // without its new callback being cleared.
    const std::function<void()> done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done();
}
