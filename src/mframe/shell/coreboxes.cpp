#include "mframe/shell/coreboxes.h"

#include "common/consoletrace.h"
#include "common/interruptiblewait.h"
#include "common/messagebox.h"

#include <QAbstractButton>
#include <QIcon>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>

namespace {

// A caller off the UI thread waiting for its box.
struct Waiter {
    std::shared_ptr<CInterruptibleWait> wait;
    int kind = MB_OK_KIND;
    std::mutex lock;
    bool done = false;
    int answer = ID_CANCEL_ANSWER;
    QPointer<QMessageBox> box; // the UI thread's

    void Answer(int value)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (done)
                return;
            done = true;
            answer = value;
        }
        wait->Wake();
    }
    bool IsDone()
    {
        std::lock_guard<std::mutex> guard(lock);
        return done;
    }
};

std::atomic<bool> g_ended{false};
QPointer<QWidget> g_window;
std::mutex g_waitersLock;
std::set<std::shared_ptr<Waiter>> g_waiters;

void SetButtons(QMessageBox& box, int kind)
{
    switch (kind) {
    case MB_YESNOCANCEL_KIND:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MB_YESNO_KIND:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MB_RELOADOVERWRITECANCEL_KIND:
        // Nothing is dropped by a key pressed unawares: Enter and Escape cancel.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Their own words, without the yes and no marks of the style.
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Reload"));
        box.button(QMessageBox::Yes)->setIcon(QIcon());
        box.button(QMessageBox::No)->setText(QStringLiteral("&Overwrite"));
        box.button(QMessageBox::No)->setIcon(QIcon());
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case MB_OKCANCEL_KIND:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
    }
}

int AnswerOf(int button, int kind)
{
    switch (button) {
    case QMessageBox::Yes:
        return kind == MB_RELOADOVERWRITECANCEL_KIND ? ID_RELOAD_ANSWER : ID_YES_ANSWER;
    case QMessageBox::No:
        return kind == MB_RELOADOVERWRITECANCEL_KIND ? ID_OVERWRITE_ANSWER : ID_NO_ANSWER;
    case QMessageBox::Ok:
        return ID_OK_ANSWER;
    default:
        return UnansweredBox(kind);
    }
}

// Ctrl+C copies the whole box as the boxes of Windows do: its caption, its
// text and its buttons between dashed lines, ready to paste into a report.
class CopyableBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (!event->matches(QKeySequence::Copy)) {
            QMessageBox::keyPressEvent(event);
            return;
        }
        const QString rule = QStringLiteral("---------------------------\n");
        QString copy = rule + windowTitle() + u'\n' + rule + text() + u'\n' + rule;
        for (const QAbstractButton* button : buttons())
            copy += button->text().remove(u'&') + QStringLiteral("   ");
        QGuiApplication::clipboard()->setText(copy + u'\n' + rule);
    }
};

QMessageBox* MakeBox(const QString& text, const QString& caption, int kind)
{
    auto* box = new CopyableBox(QMessageBox::NoIcon, caption.isEmpty() ? QStringLiteral("Quibex Tool") : caption, text,
                                QMessageBox::NoButton, g_window ? g_window.data() : QApplication::activeWindow());
    box->setTextFormat(Qt::PlainText);
    SetButtons(*box, kind);
    return box;
}

int ShowOnUiThread(const QString& text, const QString& caption, int kind)
{
    std::unique_ptr<QMessageBox> box(MakeBox(text, caption, kind));
    QPointer<QMessageBox> alive(box.get());
    const int button = box->exec();
    if (!alive) // the window that owned it went meanwhile
        box.release();
    return AnswerOf(button, kind);
}

// On another thread: the box is shown beside the window (the window takes
// input meanwhile: Stop, Exit, the close box) and this thread waits.
int ShowFromOtherThread(const QString& text, const QString& caption, int kind)
{
    auto waiter = std::make_shared<Waiter>();
    waiter->kind = kind;
    waiter->wait = CInterruptibleWait::Current();
    if (!waiter->wait)
        waiter->wait = std::make_shared<CInterruptibleWait>();
    {
        std::lock_guard<std::mutex> lock(g_waitersLock);
        if (g_ended) // checked under the lock End takes: it answers whatever it finds
            return UnansweredBox(kind);
        g_waiters.insert(waiter);
    }
    QMetaObject::invokeMethod(qApp, [waiter, text, caption, kind] {
        if (waiter->IsDone() || waiter->wait->IsInterrupted())
            return;
        QMessageBox* box = MakeBox(text, caption, kind);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        QObject::connect(box, &QMessageBox::finished, box, [waiter, box, kind] {
            waiter->Answer(box->clickedButton() ? AnswerOf(box->standardButton(box->clickedButton()), kind)
                                                : UnansweredBox(kind));
        });
        waiter->box = box;
        box->show();
    }, Qt::QueuedConnection);
    const bool answered = waiter->wait->WaitUntil([&waiter] { return waiter->IsDone(); });
    {
        std::lock_guard<std::mutex> lock(g_waitersLock);
        g_waiters.erase(waiter);
    }
    if (answered) {
        std::lock_guard<std::mutex> lock(waiter->lock);
        return waiter->answer;
    }
    // The run was stopped (before the box was asked for or while it was
    // open): nobody waits for this box any more and its question no longer
    // applies; the run log ended with the stop. The text stays in the trace.
    ConsoleTrace("MessageBox of a stopped run: %s\n", text.toUtf8().constData());
    waiter->Answer(UnansweredBox(kind));
    QMetaObject::invokeMethod(qApp, [waiter] {
        if (waiter->box)
            waiter->box->close();
    }, Qt::QueuedConnection);
    return UnansweredBox(kind);
}

int Show(const QString& text, const QString& caption, int kind)
{
    if (g_ended) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return UnansweredBox(kind);
    }
    if (QThread::currentThread() == qApp->thread())
        return ShowOnUiThread(text, caption, kind);
    return ShowFromOtherThread(text, caption, kind);
}

} // namespace

namespace CoreBoxes {

void Install(QWidget* window)
{
    g_window = window;
    g_ended = false;
    SetMessageBoxHandler(Show);
}

void End()
{
    std::set<std::shared_ptr<Waiter>> waiting;
    {
        std::lock_guard<std::mutex> lock(g_waitersLock);
        g_ended = true;
        waiting.swap(g_waiters);
    }
    for (const std::shared_ptr<Waiter>& waiter : waiting) {
        waiter->Answer(UnansweredBox(waiter->kind));
        if (waiter->box)
            waiter->box->close();
    }
    // Boxes of this thread: each modal loop returns once this call is done.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
            box->reject();
}

bool IsWaiting()
{
    std::lock_guard<std::mutex> lock(g_waitersLock);
    return !g_waiters.empty();
}

void Uninstall()
{
    SetMessageBoxHandler(nullptr);
    g_window = nullptr;
}

} // namespace CoreBoxes
