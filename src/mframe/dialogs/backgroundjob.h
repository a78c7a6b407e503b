#pragma once
#include <QObject>

#include <functional>
#include <thread>

// Blocking device work of a dialog, one piece at a time, on a thread of its
// own so the window keeps answering; `done` then runs on the thread that owns
// this object. The work must not touch the dialog: it may outlive it.
// Destruction waits for running work and drops its `done`.
class CBackgroundJob : public QObject {
    Q_OBJECT
public:
    explicit CBackgroundJob(QObject* parent = nullptr);
    ~CBackgroundJob() override;

    bool IsRunning() const { return m_thread.joinable(); }
    // False (and nothing started) while earlier work runs.
    bool Start(std::function<void()> work, std::function<void()> done);

private:
    void Finish();

    std::thread m_thread;
    std::function<void()> m_done;
};
