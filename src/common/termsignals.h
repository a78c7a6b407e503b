#pragma once
#include <QObject>
#include <memory>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a session that ends, Ctrl+C in the terminal)
// arrive as a signal on the UI thread, so the window closes by its own rules
// instead of the process dying with its files half written.
class CTermSignals : public QObject {
    Q_OBJECT
public:
    explicit CTermSignals(QObject* parent = nullptr);
    ~CTermSignals() override;

signals:
    void terminateRequested();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};
