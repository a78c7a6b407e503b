#pragma once
#include "output/outputdispatch.h"
#include "output/outputwnd.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <functional>
#include <mutex>
#include <vector>

// A fixed local time for stamps and run-folder names.
inline QDateTime FixedTime()
{
    return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890));
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Stands in for the pane: keeps what reached it and how it was sliced.
class RecordingView : public IOutputView {
public:
    void Apply(const OutputCommand* commands, qsizetype count) override
    {
        std::lock_guard lock(m_mutex);
        sliceSizes.push_back(count);
        commands_.insert(commands_.end(), commands, commands + count);
    }

    // Texts of the commands of one kind (and list, unless -1), in order.
    QStringList Texts(OutputCommand::Kind kind, int tab = -1) const
    {
        QStringList out;
        for (const OutputCommand& c : commands_)
            if (c.kind == kind && (tab < 0 || c.tab == tab))
                out << c.text;
        return out;
    }

    std::vector<OutputCommand> commands_;
    std::vector<qsizetype> sliceSizes;

private:
    std::mutex m_mutex;
};

// Runs the event loop until the condition holds or 10 s have passed.
inline bool PumpUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}
