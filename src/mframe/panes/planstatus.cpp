#include "mframe/panes/planstatus.h"


namespace {

constexpr int kMaxAnimation = 10;

QString FileNameOf(const QString& path)
{
    QString native = path;
    native.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes count as separators, so "C:\\plans\\a.txt" gives "a.txt"; a path with no
    // separator is returned whole.
    return native.mid(native.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

// 90061000 ms is 1 day, 1 hour, 1 minute and 1 second, shown as ":: TIME : 001 - 01:01:01".
QString PlanStatus::ElapsedText(uint32_t elapsedMs)
{
    uint32_t seconds = elapsedMs / 1000;
    uint32_t minutes = seconds / 60;
    seconds %= 60;
    uint32_t hours = minutes / 60;
    minutes %= 60;
    const uint32_t days = hours / 24;
    hours %= 24;
    return QString::asprintf(":: TIME : %03u - %02u:%02u:%02u", days, hours, minutes, seconds);
}

void PlanStatus::Set(int code, const QString& text, uint32_t tick)
{
    switch (code) {
    case RunStart:
        m_animation = 0;
        m_previousLine = QStringLiteral("0000");
        m_startTick = tick;
        if (!text.isEmpty())
            m_lines[1] = QStringLiteral(": ") + FileNameOf(text);
        break;
    case Name:
        m_previousLine = QStringLiteral("0000");
        m_lines[1] = QStringLiteral(":: NAME : ") + FileNameOf(text);
        break;
    case Loop:
        m_lines[2] = QStringLiteral(":: LOOP : ") + text;
        break;
    case Line:
        m_lines[3] = QStringLiteral(":: LINE : %1 >> %2").arg(m_previousLine, text);
        m_previousLine = text;
        break;
    case Error:
        m_lines[5] = QStringLiteral(":: ERROR : %1 ").arg(text);
        return;
    case Reset:
        m_animation = 0;
        m_previousLine = QStringLiteral("0000");
        m_startTick = tick;
        m_lines = QStringList(6, QStringLiteral("::"));
        m_lines[0] = QStringLiteral("STOP");
        return;
    case Stop:
        m_lines[0] = QStringLiteral("STOP");
        return;
    // Repaint and unknown codes change nothing.
    default:
        return;
    }
    // The unsigned subtraction still gives the right span when the tick counter wraps past zero.
    m_lines[4] = ElapsedText(tick - m_startTick);
    // The animation grows from zero to ten '>' marks, one per refresh, and then starts again.
    m_lines[0] = QStringLiteral("RUNNING ") + QString(m_animation, QLatin1Char('>'));
    if (++m_animation > kMaxAnimation)
        m_animation = 0;
}

bool PlanStatus::Progress(int type, int count, int index, uint32_t tick)
{
    if (type < 0 || type > 4)
        return false;
    // Types 0 and 1 write slots 0 and 1, 2 and 3 write slots 2 and 3, and 4 writes slots 4 and 5.
    const int slot = type / 2 * 2;
    m_progress[slot] = count;
    m_progress[slot + 1] = index;
    Set(Loop,
        QString::asprintf("PLAN [%03d/%03d],  SUITE [%03d/%03d],  CASE [%03d/%03d] ", m_progress[1], m_progress[0],
                          m_progress[3], m_progress[2], m_progress[5], m_progress[4]),
        tick);
    return true;
}
