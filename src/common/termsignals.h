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
    // Catches the three signals from now on, before any event loop exists:
    // the first thing the program does, so a signal at any moment of its
    // start ends it cleanly. A signal caught before a CTermSignals object
    // exists is delivered by the first one made. The signals are let
    // through from here on: a launcher may hold them back while the program
    // loads. A signal that was ignored when the program started (nohup, a
    // shell's background job) stays ignored.
    static void Catch();
    // Whether one of them has come (safe at any time, on any thread).
    static bool Requested();

    // Delivers the caught signals on this thread's event loop; catches them
    // first when Catch has not run.
    explicit CTermSignals(QObject* parent = nullptr);
    ~CTermSignals() override;

signals:
    void terminateRequested();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};
