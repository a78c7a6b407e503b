#pragma once
#include <QString>

class QWidget;

// The core's message boxes on screen, as plain text. A box asked for on the
// UI thread is modal there. One asked for on another thread (the device
// worker, the script engine) does not hold the window: it is shown beside
// it while the caller waits, and the caller gets the answer that changes
// nothing at once when its run is stopped (its box closes; one asked for
// after the stop is not shown, its text goes to the trace) or the program
// ends. Once the program is ending no box is shown: the text goes to the
// console. Ctrl+C on a box copies it, as on Windows.
namespace CoreBoxes {

// Makes these the core's boxes, shown over `window`.
void Install(QWidget* window);
// The program is ending: open boxes close, every caller waiting on one is
// answered, later boxes are not shown. On the UI thread.
void End();
// A thread waits on a box: nobody is there to answer a further question.
bool IsWaiting();
// The core goes back to headless boxes.
void Uninstall();

} // namespace CoreBoxes
