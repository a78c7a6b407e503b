#include "common/allocatorsettings.h"
#include "common/apputils.h"
#include "common/diskpath.h"
#include "common/messagebox.h"
#include "lora/loraserver.h"
#include "mframe/controls/skinpanedivider.h"
#include "mframe/shell/afterfirstframe.h"
#include "mframe/shell/commandline.h"
#include "mframe/shell/mainfrm.h"
#include "mframe/shell/programfolderlock.h"
#include "mframe/shell/shellregistration.h"
#include "mframe/shell/startup.h"
#include "common/termsignals.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QSessionManager>
#include <QThread>
#include <cstdio>
#include <utility>

namespace {

const CMainFrame* g_frame = nullptr;

// Message boxes of the core: shown as plain text on the UI thread; a caller
// on another thread waits there for the answer, the window does not. Once
// the program is ending on a signal no box is shown: the text goes to the
// console and the answer is the one that changes nothing.
int ShowBox(const QString& text, const QString& caption, int kind)
{
    auto show = [&] {
        if (g_frame && g_frame->IsEnding()) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
            return int(kind == MB_YESNO_KIND ? ID_NO_ANSWER : kind == MB_OK_KIND ? ID_OK_ANSWER : ID_CANCEL_ANSWER);
        }
        QMessageBox box(QMessageBox::NoIcon, caption.isEmpty() ? QStringLiteral("Quibex Tool") : caption, text,
                        QMessageBox::NoButton, QApplication::activeWindow());
        box.setTextFormat(Qt::PlainText);
        if (kind == MB_YESNOCANCEL_KIND) {
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            box.setDefaultButton(QMessageBox::Yes);
            box.setEscapeButton(QMessageBox::Cancel);
            const int button = box.exec();
            return int(button == QMessageBox::Yes ? ID_YES_ANSWER : button == QMessageBox::No ? ID_NO_ANSWER : ID_CANCEL_ANSWER);
        }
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

// The arguments after the program's name as given, not as Qt reads them:
// a file name that is not UTF-8 must name the same file.
static QStringList FileArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << DiskPath::FromBytes(QByteArray(argv[i]));
    return arguments;
}

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quibex Tool"));
    QApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/icon.png")));
    SetMessageBoxHandler(ShowBox);

    // One program per program folder: a later start hands its file to the
    // running one and writes nothing. A folder that cannot be locked at all
    // (read-only, another user's) is no sign of another program: it starts.
    const QString folder = CAppUtils::GetModuleFolder();
    CProgramFolderLock folderLock(folder);
    QString lockProblem;
    const CProgramFolderLock::Lock lock = folderLock.TryLock(&lockProblem);
    if (lock == CProgramFolderLock::Lock::Busy) {
        if (folderLock.HandOver(AbsoluteArguments(FileArguments(argc, argv)), 10000))
            return 0;
        const QString text = QStringLiteral("The program folder %1 is in use by another Quibex Tool, which does not answer.")
                                 .arg(QDir::toNativeSeparators(folder));
        fprintf(stderr, "%s\n", qUtf8Printable(text));
        ShowMessageBox(text);
        SetMessageBoxHandler(nullptr);
        return 1;
    }
    // Listening before anything can put a box up, so a later start is
    // answered whatever this one waits on.
    if (lock == CProgramFolderLock::Lock::Held)
        folderLock.Listen();

    QApplication::setStyle(new CSkinPaneDivider);
    QStringList problems;
    if (lock == CProgramFolderLock::Lock::Unavailable)
        problems << QStringLiteral("The program folder %1 cannot be locked: %2.")
                        .arg(QDir::toNativeSeparators(folder), lockProblem);
    problems << RunProgramStartup();
    CLoraServer lora; // outlives the window, which stops it on close
    CMainFrame frame(lora);
    CTermSignals termSignals;
    g_frame = &frame;
    QObject::connect(&termSignals, &CTermSignals::terminateRequested, &frame, &CMainFrame::RequestTerminate);
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frame,
                     [&frame](QSessionManager&) { frame.CommitSessionData(); });
#endif
    // What a later start hands over before the window has started waits for
    // the start.
    bool started = false;
    QList<QStringList> handedEarly;
    QObject::connect(&folderLock, &CProgramFolderLock::argumentsReceived, &frame,
                     [&frame, &started, &handedEarly](const QStringList& arguments) {
                         if (started)
                             frame.OpenHandedOver(ParseRunCommandLine(arguments));
                         else
                             handedEarly << arguments;
                     });
    // The window shows first; the worker, the script host, the command line,
    // the files later starts handed over meanwhile, the desktop registration
    // and the resident heap follow its first frame. Run on the loop's first
    // turn, they delayed that frame: the window reads its expose event only
    // after that turn.
    frame.show();
    const CommandLineRequest commandLine = ParseRunCommandLine(FileArguments(argc, argv));
    RunAfterFirstFrame(frame, [&frame, &started, &handedEarly, commandLine, problems] {
        frame.Start(commandLine);
        started = true;
        for (const QStringList& arguments : std::exchange(handedEarly, {}))
            frame.OpenHandedOver(ParseRunCommandLine(arguments));
        ShellRegistration::ForCurrentUser().Register();
        MakeHeapResident();
        if (!problems.isEmpty())
            ShowMessageBox(problems.join(QLatin1Char('\n')));
    });
    const int result = app.exec();
    SetMessageBoxHandler(nullptr);
    g_frame = nullptr;
    return result;
}
