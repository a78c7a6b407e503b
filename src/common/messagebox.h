#pragma once
#include <QString>
#include <functional>

// Message boxes asked for by the core, each traced. The GUI installs a
// handler that shows them as plain text on the UI thread (queued when asked
// from another thread); without one (headless runs, tests) the default
// answer is returned (Cancel for a question that offers it).
// MB_RELOADOVERWRITECANCEL_KIND asks about a file another program changed
// under unsaved edits: Reload, Overwrite (keep the edits and write them over
// the file) or Cancel.
enum MessageBoxKind {
    MB_OK_KIND = 0,
    MB_OKCANCEL_KIND = 1,
    MB_YESNOCANCEL_KIND = 3,
    MB_YESNO_KIND = 4,
    MB_RELOADOVERWRITECANCEL_KIND = 7,
};
enum MessageBoxAnswer {
    ID_OK_ANSWER = 1,
    ID_CANCEL_ANSWER = 2,
    ID_YES_ANSWER = 6,
    ID_NO_ANSWER = 7,
    ID_RELOAD_ANSWER = 20,
    ID_OVERWRITE_ANSWER = 21,
};

using MessageBoxHandler = std::function<int(const QString& text, const QString& caption, int kind)>;

void SetMessageBoxHandler(MessageBoxHandler handler);
int ShowMessageBox(const QString& text, const QString& caption = QString(), int kind = MB_OK_KIND);

// The answer that changes nothing: No to a yes/no question, Cancel where it
// is offered, OK to a plain box.
int UnansweredBox(int kind);

// While a run that nobody attends is on (one named on the command line, a
// plan run), a box asked for off the UI thread is not shown: `divert` gets
// its text and the caller the answer that changes nothing. Empty: boxes are
// shown again.
void SetMessageBoxDivert(std::function<void(const QString& text)> divert);
// Hands the text to the divert when one is set and the caller is off the UI
// thread; true when it did (the caller shows nothing).
bool DivertMessageBox(const QString& text);
