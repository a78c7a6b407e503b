/*
 * Keeps the handler and the divert callback under one mutex, and copies each out before calling
 * it, so no callback runs with the lock held. ShowMessageBox tries the divert first, then traces
 * the text and hands it to the handler, or else answers a default.
 */
#include "common/messagebox.h"
#include "common/consoletrace.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

namespace {
QMutex g_lock;
MessageBoxHandler g_handler;
std::function<void(const QString&)> g_divert;
} // namespace

int UnansweredBox(int kind)
{
    if (kind == MB_YESNO_KIND)
        return ID_NO_ANSWER;
    return kind == MB_OK_KIND ? ID_OK_ANSWER : ID_CANCEL_ANSWER;
}

void SetMessageBoxDivert(std::function<void(const QString& text)> divert)
{
    QMutexLocker lock(&g_lock);
    g_divert = std::move(divert);
}

bool DivertMessageBox(const QString& text)
{
    const QCoreApplication* app = QCoreApplication::instance();
    // With no application object, or when called on the UI thread itself, the box is shown as
    // usual.
    if (!app || QThread::currentThread() == app->thread())
        return false;
    std::function<void(const QString&)> divert;
    {
        QMutexLocker lock(&g_lock);
        divert = g_divert;
    }
    if (!divert)
        return false;
    divert(text);
    return true;
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    QMutexLocker lock(&g_lock);
    g_handler = std::move(handler);
}

int ShowMessageBox(const QString& text, const QString& caption, int kind)
{
    MessageBoxHandler handler;
    {
        QMutexLocker lock(&g_lock);
        handler = g_handler;
    }
    if (DivertMessageBox(text))
        return UnansweredBox(kind);
    ConsoleTrace("MessageBox: %s\n", text.toUtf8().constData());
    if (handler)
        return handler(text, caption, kind);
    // Without a handler, a question that offers Cancel gets Cancel, a yes/no question gets Yes,
    // and any other kind gets OK.
    if (kind == MB_YESNOCANCEL_KIND || kind == MB_RELOADOVERWRITECANCEL_KIND)
        return ID_CANCEL_ANSWER;
    return kind == MB_YESNO_KIND ? ID_YES_ANSWER : ID_OK_ANSWER;
}
