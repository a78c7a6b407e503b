#include "afterfirstframe.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace {

class FirstFrameWatch : public QObject {
public:
    FirstFrameWatch(QWidget& window, std::function<void()> work, int latestMs)
        : QObject(&window), m_work(std::move(work))
    {
        if (QWindow* handle = window.windowHandle())
            handle->installEventFilter(this);
        QTimer::singleShot(latestMs, this, &FirstFrameWatch::Run);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window paints and sends its frame while it handles the
        // expose; the work comes on the next turn.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QMetaObject::invokeMethod(this, &FirstFrameWatch::Run, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Run()
    {
        if (!m_work)
            return;
        const std::function<void()> work = std::exchange(m_work, nullptr);
        deleteLater();
        // A window closed before its frame came is ending: no start work.
        if (static_cast<QWidget*>(parent())->isVisible())
            work();
    }

    std::function<void()> m_work;
};

} // namespace

void RunAfterFirstFrame(QWidget& window, std::function<void()> work, int latestMs)
{
    new FirstFrameWatch(window, std::move(work), latestMs);
}
