#pragma once

// The window messages between the script host, its page builder and the
// main frame. Within this process they travel as queued calls; the numbers
// stay so traces and logs read as they always did.
constexpr int WM_USER_BASE = 0x0400;
constexpr int WM_SCRIPT_NAVIGATE = WM_USER_BASE + 11; // to the host: load the run page (wParam: path)
constexpr int WM_SCRIPT_STOP = WM_USER_BASE + 12;     // to the host: load the stop page
constexpr int WM_SCRIPT_END = WM_USER_BASE + 101;     // to the frame: the page ended (wParam: end code)

// Page files in the program folder.
constexpr const char* kRunPageFile = "CurScriptRunFile.htm";
constexpr const char* kStopPageFile = "CurScriptStopFile.htm";

// What UserFunction.js throws to leave a script that has ended (Exit, a
// device exception): its end is recorded already, the throw is no error.
constexpr const char* kScriptEndedThrow = "QUIBEX SCRIPT ENDED";
