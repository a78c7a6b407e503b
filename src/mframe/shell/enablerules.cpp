#include "enablerules.h"

#include "commandids.h"
#include "iface/ifsdefs.h"

bool IsRunning(const CommandContext& c) { return c.workerState > UI_STATE_READY; }

CommandState CommandRule(int command, const CommandContext& c)
{
    const bool running = IsRunning(c);
    const bool openable = c.stepFlag || !running;
    CommandState s;
    switch (command) {
    case ID_NEW_SCRIPT:
    case ID_OPEN_SCRIPT:
    case ID_OPEN_PLAN:
    case ID_FILE_SAVE:
        s.enabled = openable;
        break;
    case ID_DEBUG_SCRIPT:
    case ID_BREAK_POINT:
        s.enabled = c.editorShown && !running;
        break;
    case ID_RUN:
        s.enabled = !running && c.editorShown;
        break;
    case ID_PLAN_RUN:
        s.enabled = !running && c.planLoaded;
        break;
    case ID_STOP:
        s.enabled = running;
        break;
    case ID_PAUSE:
        s.enabled = running;
        s.caption = c.stepFlag ? QStringLiteral("Resume") : QStringLiteral("Pause ");
        break;
    case ID_DEVICE_INFO:
    case ID_OPTION:
    case ID_CONNECT_TOGGLE:
        s.enabled = !running;
        break;
    case ID_CONNECT:
        s.enabled = !running && !c.handsetLinked;
        break;
    case ID_DISCONNECT:
        s.enabled = !running && c.handsetLinked;
        break;
    case ID_GET_OBJECT:
        s.enabled = !running && !c.objectLoading;
        break;
    case ID_SAVE_OBJECT:
        s.enabled = !running && c.objectsLoaded && !c.objectLoading;
        break;
    case ID_LOGCAT_MASTER:
        s.enabled = c.masterPresent;
        s.checked = c.masterLogcat;
        break;
    case ID_LOGCAT_SLAVE:
        s.enabled = c.slavePresent;
        s.checked = c.slaveLogcat;
        break;
    case ID_CAPTURE_MASTER:
    case ID_KERNEL_LOG_MASTER:
        s.enabled = c.masterPresent;
        break;
    case ID_CAPTURE_SLAVE:
    case ID_KERNEL_LOG_SLAVE:
        s.enabled = c.slavePresent;
        break;
    case ID_DATABASE_TOOL:
        s.enabled = false;
        break;
    case ID_OBJECT_VIEW:
        s.checked = c.objectPaneVisible;
        break;
    case ID_PROPERTY_VIEW:
        s.checked = c.propertyPaneVisible;
        break;
    case ID_VIEW_STATUS_BAR:
        s.checked = c.statusBarVisible;
        break;
    default:
        break;
    }
    return s;
}
