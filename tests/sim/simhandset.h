#pragma once
#include "handsetstate.h"
#include "requestlog.h"

#include <QObject>
#include <QTcpServer>

// One simulated handset on the network: the adb transport port (the device
// side that the adb server connects to) and the emulator console port one
// below it. It wraps the handset's state so that a stopped agent is
// announced to the shell stream that started it.
namespace qbsim {

class SimHandset : public QObject {
    Q_OBJECT
public:
    SimHandset(const HandsetScenario& scenario, const QString& filesFolder, RequestLog* log,
               QObject* parent = nullptr);

    // Listens on 127.0.0.1:adbPort and adbPort - 1 (the console); port 0
    // takes any free port and no console (for in-process tests).
    bool Listen(quint16 adbPort, QString* error);
    quint16 AdbPort() const { return m_adbPort; }
    const QString& Name() const { return m_state.Name(); }
    HandsetState& State() { return m_state; }
    void Log(const QString& kind, const QByteArray& text) { m_log->Write(m_state.Name(), kind, text); }

    ShellOutcome RunShell(const QByteArray& command);
    QByteArray AgentAnswer(const QByteArray& line);
    QByteArray ViewServerAnswer(const QByteArray& line);
    // Control lines from the test: "agent-stop", "agent-start",
    // "agent-fail", "vsr-stop", "vsr-start", "focus <id>", "shell-hold"
    // (shell commands from now on get no answer and stay open, as on a
    // handset that hangs until it is pulled) and "shell-release". Answers
    // false for an unknown one.
    bool Control(const QStringList& words);
    bool ShellsHeld() const { return m_shellsHeld; }

signals:
    void agentStopped();

private:
    template <typename F> auto WatchAgent(F&& action);
    void AcceptAdb();
    void AcceptConsole();

    HandsetState m_state;
    RequestLog* m_log;
    QTcpServer m_adbServer;
    QTcpServer m_consoleServer;
    quint16 m_adbPort = 0;
    bool m_shellsHeld = false;
};

} // namespace qbsim
