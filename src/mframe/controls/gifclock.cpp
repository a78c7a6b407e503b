/*
 * Wraps a one-shot precise QTimer so that each Start gives at most one Elapsed, which paces the
 * GIF frames.
 */
#include "mframe/controls/gifclock.h"

#include <QTimer>

CGifClock::CGifClock(QObject* parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &CGifClock::Elapsed);
}

void CGifClock::Start(int milliseconds)
{
    m_timer->start(milliseconds);
}

void CGifClock::Stop()
{
    m_timer->stop();
}
