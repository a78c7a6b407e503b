#include "common/allocatorsettings.h"
#include "common/messagebox.h"
#include "mframe/controls/skinpanedivider.h"
#include "mframe/shell/commandline.h"
#include "mframe/shell/mainfrm.h"
#include "mframe/shell/shellregistration.h"
#include "mframe/shell/startup.h"
#include "mframe/shell/termsignals.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

namespace {

// Message boxes of the core: shown as plain text on the UI thread; a caller
// on another thread waits there for the answer, the window does not.
int ShowBox(const QString& text, const QString& caption, int kind)
{
    auto show = [&] {
        QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? QStringLiteral("Quibex Tool") : caption, text,
                        QMessageBox::NoButton, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        if (kind == MB_YESNO_KIND) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            return int(box.exec() == QMessageBox::Yes ? ID_YES_ANSWER : ID_NO_ANSWER);
        }
        if (kind == MB_OKCANCEL_KIND) {
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            return int(box.exec() == QMessageBox::Ok ? ID_OK_ANSWER : ID_CANCEL_ANSWER);
        }
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return int(ID_OK_ANSWER);
    };
    if (QThread::currentThread() == qApp->thread())
        return show();
    int answer = ID_CANCEL_ANSWER;
    QMetaObject::invokeMethod(qApp, [&] { answer = show(); }, Qt::BlockingQueuedConnection);
    return answer;
}

} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quibex Tool"));
    QApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/icon.png")));
    SetMessageBoxHandler(ShowBox);

    QApplication::setStyle(new CSkinPaneDivider);
    const QStringList problems = RunProgramStartup();
    CMainFrame frame;
    CTermSignals termSignals;
    QObject::connect(&termSignals, &CTermSignals::terminateRequested, &frame, &CMainFrame::RequestTerminate);
    frame.Start(ParseRunCommandLine(app.arguments().mid(1)));
    frame.show();
    ShellRegistration::ForCurrentUser().Register();
    if (!problems.isEmpty())
        QTimer::singleShot(0, &frame, [problems] { ShowMessageBox(problems.join(QLatin1Char('\n'))); });
    const int result = app.exec();
    SetMessageBoxHandler(nullptr);
    return result;
}
