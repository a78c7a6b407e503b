/*
 * Builds a handset's live state from its scenario and tracks the agent's pid and the focused
 * window. The constructor copies the scenario and renders the framebuffer reply once. It then
 * seeds the device folder with the scenario's files, creating each parent folder before writing
 * the file.
 */
#include "handsetstate.h"

#include "framebuffer.h"

namespace qbsim {

HandsetState::HandsetState(const HandsetScenario& scenario, const QString& filesFolder)
    : m_scenario(scenario), m_files(filesFolder), m_agentRunning(scenario.agentRunning),
      m_agentPid(scenario.agentPid), m_nextPid(scenario.agentPid + 100),
      m_viewServerRunning(scenario.viewServerRunning), m_focusId(scenario.focusId),
      m_framebuffer(FramebufferReply(scenario.screen, scenario.screenBpp))
{
    // /system is writable only while seeding, so scenario files under it can be written; it is
    // read-only afterwards until a remount.
    m_files.SetSystemWritable(true);
    for (auto it = scenario.files.begin(); it != scenario.files.end(); ++it) {
        const QString clean = DeviceFiles::CleanDevicePath(it.key());
        QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        QString folder;
        for (int i = 0; i + 1 < parts.size(); ++i) {
            folder += QLatin1Char('/') + parts[i];
            m_files.MakeFolder(folder);
        }
        // Every seeded file gets mode 0755.
        m_files.WriteFile(clean, it.value(), 0755);
    }
    m_files.SetSystemWritable(false);
}

void HandsetState::StartAgent()
{
    if (m_agentRunning)
        return;
    m_agentRunning = true;
    // Pids come from a counter that starts 100 above the scenario's agent pid: 2345 gives 2445,
    // then 2446.
    m_agentPid = m_nextPid++;
}

bool HandsetState::SetFocus(const QString& windowId)
{
    if (!FindWindow(windowId))
        return false;
    m_focusId = windowId;
    return true;
}

SimWindow* HandsetState::FindWindow(const QString& id)
{
    for (SimWindow& window : m_scenario.windows)
        if (window.id == id)
            return &window;
    return nullptr;
}

} // namespace qbsim
