#pragma once
#include <QObject>
#include <QPointer>
#include <atomic>
#include <thread>

class CIFSMain;
class CNewObjectTreeWnd;

// "Get Object": asks the master handset for its screen size (agent) and the
// focused window's view dump (view server) on a thread of its own, builds
// the object tree there and hands it to the pane on the window's thread.
// One load at a time; while it runs the window keeps "Get Object" and "Save
// Object" disabled (IsRunning). Closing the window cancels a load (its
// result is dropped) and waits for its thread.
class CObjectTreeLoader : public QObject {
    Q_OBJECT
public:
    CObjectTreeLoader(CIFSMain* worker, CNewObjectTreeWnd* pane, QObject* parent = nullptr);
    ~CObjectTreeLoader() override;

    // Starts a load; false while one runs.
    bool Start();
    // True from Start until the result is in the pane (window's thread).
    bool IsRunning() const { return m_running; }
    // Drops the running load's result.
    void Cancel() { m_cancel = true; }
    // Waits until the load's thread has ended.
    void Wait();

signals:
    // The loading window's steps: "Object Loding" at 0, "Setting Tree" at
    // 4, the end at 5.
    void progress(const QString& text, int position);
    void runningChanged(bool running);
    // A load ended; `applied` when the pane shows its tree (false after a
    // failed request or a cancel: the pane keeps what it showed).
    void finished(bool applied);

private:
    void Run();
    void Progress(const QString& text, int position);

    CIFSMain* m_worker;
    QPointer<CNewObjectTreeWnd> m_pane;
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    bool m_running = false;
};
