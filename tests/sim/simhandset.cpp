/*
 * Puts one HandsetState behind two local TCP servers: the adb transport port, whose accepted
 * sockets are each handed to a new AdbConnection given this handset, and the console port one
 * below it, which is answered inline. RunShell, AgentAnswer, ViewServerAnswer and Control are the
 * entry points into the state. Every one of them that can change the agent runs through
 * WatchAgent, which compares AgentRunning before and after the call and emits agentStopped on a
 * change from running to stopped. A kill that the state marks as lingering is finished later by a
 * timer, so the agent stays visible for agentEndsAfterKillMs.
 */
#include "simhandset.h"

#include "adbconnection.h"
#include "textlines.h"

#include <QTcpSocket>
#include <QTimer>

namespace qbsim {

SimHandset::SimHandset(const HandsetScenario& scenario, const QString& filesFolder, RequestLog* log, QObject* parent)
    : QObject(parent), m_state(scenario, filesFolder), m_log(log)
{
    connect(&m_adbServer, &QTcpServer::newConnection, this, &SimHandset::AcceptAdb);
    connect(&m_consoleServer, &QTcpServer::newConnection, this, &SimHandset::AcceptConsole);
}

bool SimHandset::Listen(quint16 adbPort, QString* error)
{
    if (!m_adbServer.listen(QHostAddress::LocalHost, adbPort)) {
        *error = QStringLiteral("%1: cannot listen on 127.0.0.1:%2: %3").arg(Name()).arg(adbPort).arg(m_adbServer.errorString());
        return false;
    }
    // Read back from the server, so that a request for port 0 reports the port the system picked.
    m_adbPort = m_adbServer.serverPort();
    // Port 0 has no fixed neighbour to give the console, so no console is opened.
    if (adbPort == 0)
        return true;
    // Example: the master on 5555 gets its console on 5554, the number in its emulator-5554
    // serial.
    const quint16 consolePort = adbPort - 1;
    if (!m_consoleServer.listen(QHostAddress::LocalHost, consolePort)) {
        *error = QStringLiteral("%1: cannot listen on 127.0.0.1:%2: %3").arg(Name()).arg(consolePort).arg(m_consoleServer.errorString());
        return false;
    }
    return true;
}

void SimHandset::AcceptAdb()
{
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QTcpSocket* socket = m_adbServer.nextPendingConnection()) {
        Log(QStringLiteral("transport"), "connected");
        new AdbConnection(socket, this);
    }
}

// The emulator console: the adb server may look at it; we greet, say OK to
// every line and close on "quit" or "exit", nothing more.
void SimHandset::AcceptConsole()
{
    while (QTcpSocket* socket = m_consoleServer.nextPendingConnection()) {
        // Nothing else owns the console socket, so it is deleted when the peer goes away.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write("Android Console: type 'help' for a list of commands\r\nOK\r\n");
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
            // Only whole lines are handled; a partial line waits in the socket buffer for the next
            // readyRead.
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine().trimmed();
                Log(QStringLiteral("console"), line);
                socket->write("OK\r\n");
                // OK is written before the disconnect, so even "quit" gets its reply.
                if (line == "quit" || line == "exit")
                    socket->disconnectFromHost();
            }
        });
    }
}

// Returns whatever the action returns; agentStopped is emitted only on a running-to-stopped
// change, not when the agent was already stopped or has just been started.
template <typename F> auto SimHandset::WatchAgent(F&& action)
{
    const bool wasRunning = m_state.AgentRunning();
    auto result = action();
    if (wasRunning && !m_state.AgentRunning())
        emit agentStopped();
    return result;
}

ShellOutcome SimHandset::RunShell(const QByteArray& command)
{
    ShellOutcome outcome = WatchAgent([&] { return m_state.RunShell(command); });
    // When the state reports a lingering kill, the agent's pid is captured now and the agent is
    // stopped only after the scenario's delay.
    if (m_state.TakeLingeringKill()) {
        const int pid = m_state.AgentPid();
        QTimer::singleShot(m_state.Scenario().agentEndsAfterKillMs, this, [this, pid] {
            WatchAgent([&] {
                // Stops only an agent that is still running with the captured pid, so one started
                // again in between under another pid is left alone.
                if (m_state.AgentRunning() && m_state.AgentPid() == pid) {
                    m_state.StopAgent();
                    Log(QStringLiteral("process"), "qoragent " + QByteArray::number(pid) + " ended");
                }
                // A dummy result: WatchAgent stores the action's result in a variable, which
                // cannot be void.
                return 0;
            });
        });
    }
    return outcome;
}

QByteArray SimHandset::AgentAnswer(const QByteArray& line)
{
    return WatchAgent([&] { return m_state.AgentAnswer(line); });
}

QByteArray SimHandset::ViewServerAnswer(const QByteArray& line)
{
    return m_state.ViewServerAnswer(line);
}

bool SimHandset::Control(const QStringList& words)
{
    const QString verb = words.value(0);
    // Each verb needs an exact word count; a known verb with the wrong count falls through to
    // false like an unknown one.
    return WatchAgent([&] {
        if (verb == QLatin1String("agent-stop") && words.size() == 1)
            m_state.StopAgent();
        else if (verb == QLatin1String("agent-start") && words.size() == 1)
            m_state.StartAgent();
        else if (verb == QLatin1String("agent-fail") && words.size() == 1)
            m_state.SetAgentFailing();
        else if (verb == QLatin1String("vsr-stop") && words.size() == 1)
            m_state.SetViewServerRunning(false);
        else if (verb == QLatin1String("vsr-start") && words.size() == 1)
            m_state.SetViewServerRunning(true);
        else if (verb == QLatin1String("focus") && words.size() == 2)
            return m_state.SetFocus(words[1]);
        else if ((verb == QLatin1String("shell-hold") || verb == QLatin1String("shell-release")) && words.size() == 1)
            m_shellsHeld = verb == QLatin1String("shell-hold");
        else
            return false;
        // Reached by every matched verb except "focus", which answers with SetFocus's own result.
        return true;
    });
}

} // namespace qbsim
