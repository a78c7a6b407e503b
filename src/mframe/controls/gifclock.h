#pragma once
#include <QObject>

class QTimer;

// The one-shot wait between two frames of an animation. Tests put a clock
// of their own in its place to step an animation without waiting.
class CGifClock : public QObject {
    Q_OBJECT
public:
    explicit CGifClock(QObject* parent = nullptr);

    // Elapsed() follows once, `milliseconds` from now, unless stopped.
    virtual void Start(int milliseconds);
    virtual void Stop();

signals:
    void Elapsed();

private:
    QTimer* m_timer;
};
