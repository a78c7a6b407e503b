#pragma once
// The diagnostic trace (ConsoleTrace's category) while it lives: it installs
// a message handler and turns the category on. Texts come from any thread.
#include <QString>
#include <QStringList>
#include <QtGlobal>

class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    QStringList Lines() const;
    QString All() const { return Lines().join(u'\n'); }
    bool Contains(const QString& text) const;

private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QtMessageHandler m_previous;
};
