#include "common/messagebox.h"
#include "common/consoletrace.h"

#include <QMutex>

namespace {
QMutex g_lock;
MessageBoxHandler g_handler;
} // namespace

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
    if (handler)
        return handler(text, caption, kind);
    ConsoleTrace("MessageBox: %s\n", text.toUtf8().constData());
    if (kind == MB_YESNOCANCEL_KIND)
        return ID_CANCEL_ANSWER;
    return kind == MB_YESNO_KIND ? ID_YES_ANSWER : ID_OK_ANSWER;
}
