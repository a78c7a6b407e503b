#pragma once
// Command identifiers of the main window. Menus, accelerators and the
// toolbar all issue these numbers; one dispatcher handles them. The
// editor's own commands (undo, clipboard, break points ...) are the editor's.
#include "mframe/editor/views/kxcommands.h"

enum FrameCommand {
    ID_START_WIZARD = 32834,
    ID_NEW_SCRIPT = 32778,
    ID_OPEN_SCRIPT = 32781,
    ID_OPEN_PLAN = 32822,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_SAVE_PLAN_AS = 32831,
    ID_APP_EXIT = 57665,
    ID_DEBUG_SCRIPT = 32832,
    ID_RUN = 32783,
    ID_PLAN_RUN = 32795,
    ID_STOP = 32785,
    ID_PAUSE = 32816,
    ID_BREAK_POINT = 32830,
    ID_DEVICE_INFO = 32803,
    ID_REPORT_TOOL = 32840,
    ID_OPTION = 32807,
    ID_USER_FUNCTION = 32820,
    ID_VIEW_STATUS_BAR = 59393,
    ID_FT232_ON = 32851,
    ID_FT232_OFF = 32852,
    ID_HELP = 32842,
    ID_APP_ABOUT = 57664,
    ID_CONNECT = 32771,
    ID_DISCONNECT = 32772,
    ID_CONNECT_TOGGLE = 1040,
    ID_GET_OBJECT = 32775,
    ID_SAVE_OBJECT = 32792,
    ID_LOGCAT_MASTER = 32800,
    ID_LOGCAT_SLAVE = 32802,
    ID_CAPTURE_MASTER = 32813,
    ID_CAPTURE_SLAVE = 32815,
    ID_KERNEL_LOG_MASTER = 32838,
    ID_KERNEL_LOG_SLAVE = 32839,
    ID_DATABASE_TOOL = 32794,
    ID_OBJECT_VIEW = 32806,
    ID_PROPERTY_VIEW = 32836,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
};

// The editor view's identifier and the start view's.
constexpr int kEditorViewId = 59668;

