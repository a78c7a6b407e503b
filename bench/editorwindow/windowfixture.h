#pragma once
#include "lora/loraserver.h"
#include "mframe/shell/mainfrm.h"
#include "support/tempprogramfolder.h"

#include <QByteArray>
#include <QString>
#include <memory>

// The main window as the program starts it, shown and active, in a program
// folder of its own; the LoRa server takes any free port.
struct WindowFixture {
    WindowFixture();
    ~WindowFixture();

    // Runs the window's pending events (layout, paint) for about `ms`.
    static void Settle(int ms = 50);
    // Sends a key to the widget that has the keyboard, as typing does.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    TempProgramFolder home;
    CLoraServer lora;
    std::unique_ptr<CMainFrame> frame;
};

// A script of `lines` lines of `width` bytes (indented calls and comments),
// CR LF between lines and none after the last.
QByteArray MakeScript(int lines, int width = 40);
