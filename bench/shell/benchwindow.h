#pragma once
#include "lora/loraserver.h"
#include "mframe/shell/mainfrm.h"
#include "support/tempprogramfolder.h"

#include <QString>
#include <functional>

// The main window as the program starts it, shown offscreen, in a program
// folder of its own with the device-link library, so the device worker
// runs; the LoRa server takes any free port.
struct BenchWindow {
    BenchWindow();

    TempProgramFolder home;
    CLoraServer lora;
    CMainFrame frame{lora};
};

// Turns the window's event loop until `done` answers true or `timeoutMs`
// has passed; false on the time-out.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
