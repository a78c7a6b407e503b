#pragma once

#include <QWidget>
#include <functional>

// Runs `work` once, on the loop's turn after the shown top-level `window`
// is first exposed: the window is mapped and its first frame is drawn and
// sent before the work starts. A window the screen never shows (started
// minimized) gets the work after `latestMs`; a window closed before then
// gets none.
void RunAfterFirstFrame(QWidget& window, std::function<void()> work, int latestMs = 1000);
