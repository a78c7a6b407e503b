#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

// The six lines of the plan pane's status panel: run state with the running
// animation, name, loop progress, executing line, elapsed time and the last
// error. Times are millisecond ticks given by the caller.
class PlanStatus {
public:
    enum Code { RunStart = 0, Name = 1, Loop = 2, Line = 3, Repaint = 4, Error = 5, Reset = 6, Stop = 7 };

    PlanStatus() { Set(Reset, QString(), 0); }

    void Set(int code, const QString& text, uint32_t tick);
    // Stores a step's count and index (0/1 plan, 2/3 suite, 4 case) and
    // shows the loop line; false for any other type, which changes nothing.
    bool Progress(int type, int count, int index, uint32_t tick);

    const QStringList& Lines() const { return m_lines; }
    bool Running() const { return m_lines.value(0).contains(QLatin1String("RUNNING")); }
    // Days, hours, minutes and seconds of a millisecond span.
    static QString ElapsedText(uint32_t elapsedMs);

private:
    QStringList m_lines;
    QString m_previousLine = QStringLiteral("0000");
    int m_animation = 0;
    uint32_t m_startTick = 0;
    int m_progress[6] = {}; // plan count, index, suite count, index, case count, index
};
