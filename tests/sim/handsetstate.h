#pragma once
#include "devicefiles.h"
#include "scenario.h"

#include <QByteArray>
#include <QString>

#include <utility>

// One simulated handset's state and the answers of its three text services:
// the shell, the agent and the view server. Pure logic over the state (and
// the handset's file folder); the transport calls it and writes the answers.
namespace qbsim {

struct ShellOutcome {
    QByteArray output;
    // The command started the agent and, as a handset's shell does, stays
    // open until the agent ends.
    bool keepOpen = false;
};

class HandsetState {
public:
    HandsetState(const HandsetScenario& scenario, const QString& filesFolder);

    const QString& Name() const { return m_scenario.name; }
    const HandsetScenario& Scenario() const { return m_scenario; }
    DeviceFiles& Files() { return m_files; }

    bool AgentRunning() const { return m_agentRunning; }
    int AgentPid() const { return m_agentPid; }
    // Starting gives the agent a new process id; stopping a stopped agent
    // changes nothing.
    void StartAgent();
    void StopAgent()
    {
        m_agentRunning = false;
        m_agentFailing = false;
    }
    // The running agent answers every request with a failure from now on,
    // as a hung agent would, until it ends; the next one answers again.
    void SetAgentFailing() { m_agentFailing = m_agentRunning; }
    // A kill of the agent when the scenario lets a killed agent linger:
    // the agent runs on until the caller ends it. Answers it once.
    bool TakeLingeringKill() { return std::exchange(m_lingeringKill, false); }
    bool ViewServerRunning() const { return m_viewServerRunning; }
    void SetViewServerRunning(bool running) { m_viewServerRunning = running; }
    const QString& FocusId() const { return m_focusId; }
    bool SetFocus(const QString& windowId);

    ShellOutcome RunShell(const QByteArray& command);
    // `line` is one agent request without its line feed.
    QByteArray AgentAnswer(const QByteArray& line);
    // `line` is one view-server request without its line end.
    QByteArray ViewServerAnswer(const QByteArray& line);
    const QByteArray& Framebuffer() const { return m_framebuffer; }

private:
    QByteArray BuiltinShell(const QStringList& words, bool* keepOpen);
    QByteArray ProcessList(const QString& filter) const;
    QByteArray Kill(const QStringList& args);
    QByteArray WindowService(const QStringList& args);
    QByteArray DumpsysWindow() const;
    QByteArray PackageManager(const QStringList& args);
    QByteArray ActivityManager(const QStringList& args);
    QByteArray FileCommand(const QStringList& words);
    QByteArray Mount(const QStringList& args);
    SimWindow* FindWindow(const QString& id);

    HandsetScenario m_scenario;
    DeviceFiles m_files;
    bool m_agentRunning = false;
    int m_agentPid = 0;
    bool m_lingeringKill = false;
    bool m_agentFailing = false;
    int m_nextPid = 0;
    bool m_viewServerRunning = false;
    QString m_focusId;
    QByteArray m_framebuffer; // built once: the screen never changes
};

// View-dump helpers the view server uses; exposed for tests.
// The line of the view whose "id=" is `viewId` and the lines of its
// subtree; empty when no line names it.
QByteArray DumpSubtree(const QByteArray& dump, const QString& viewId);
// Line index of that view, -1 when absent.
int FindViewLine(const QList<QByteArray>& lines, const QString& viewId);
// The line with its "text=" value replaced (or the field appended).
QByteArray ReplaceViewText(const QByteArray& line, const QByteArray& text);

} // namespace qbsim
