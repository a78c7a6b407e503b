#include "common/allocatorsettings.h"
#include "common/apputils.h"
#include "common/diskpath.h"
#include "common/messagebox.h"
#include "lora/loraserver.h"
#include "mframe/controls/skinpanedivider.h"
#include "mframe/shell/afterfirstframe.h"
#include "mframe/shell/coreboxes.h"
#include "mframe/shell/commandline.h"
#include "mframe/shell/mainfrm.h"
#include "mframe/shell/programfolderlock.h"
#include "mframe/shell/shellregistration.h"
#include "mframe/shell/startup.h"
#include "common/termsignals.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <cstdio>


// The arguments after the program's name as given, not as Qt reads them:
// a file name that is not UTF-8 must name the same file.
static QStringList FileArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << DiskPath::FromBytes(QByteArray(argv[i]));
    return arguments;
}

// Run by the Quibex executable (launch.cpp), which holds the end signals
// back until this catches them.
extern "C" __attribute__((visibility("default"))) int QuibexMain(int argc, char** argv)
{
    // First of all: SIGTERM, SIGINT and SIGHUP end the program cleanly
    // (status 0) at whatever moment of the start they come. Until the window
    // takes them, each step below that may take a while looks whether one
    // came and, if so, ends there.
    CTermSignals::Catch();
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    if (CTermSignals::Requested())
        return 0;
    QApplication::setApplicationName(QStringLiteral("Quibex Tool"));
    QApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/icon.png")));
    CoreBoxes::Install(nullptr);
    // Before the window: a signal closes a box that is up and the start
    // ends after it.
    CTermSignals termSignals;
    QMetaObject::Connection beforeWindow =
        QObject::connect(&termSignals, &CTermSignals::terminateRequested, &app, [] { CoreBoxes::End(); });

    // One program per program folder: a later start hands its file to the
    // running one and writes nothing. A folder that cannot be locked at all
    // (read-only, another user's) is no sign of another program: it starts.
    const QString folder = CAppUtils::GetModuleFolder();
    CProgramFolderLock folderLock(folder);
    QString lockProblem;
    const CProgramFolderLock::Lock lock = folderLock.TryLock(&lockProblem);
    if (lock == CProgramFolderLock::Lock::Busy) {
        if (folderLock.HandOver(AbsoluteArguments(FileArguments(argc, argv)), 10000, &CTermSignals::Requested)
            || CTermSignals::Requested())
            return 0;
        const QString text = QStringLiteral("The program folder %1 is in use by another Quibex Tool, which does not answer.")
                                 .arg(QDir::toNativeSeparators(folder));
        fprintf(stderr, "%s\n", qUtf8Printable(text));
        ShowMessageBox(text);
        CoreBoxes::Uninstall();
        return CTermSignals::Requested() ? 0 : 1;
    }
    // Listening before the start's first slow step: a later start is told
    // to keep waiting however long this one takes, and answered once the
    // window has started.
    if (lock == CProgramFolderLock::Lock::Held)
        folderLock.Listen();

    QApplication::setStyle(new CSkinPaneDivider);
    QStringList problems;
    if (lock == CProgramFolderLock::Lock::Unavailable)
        problems << QStringLiteral("The program folder %1 cannot be locked: %2.")
                        .arg(QDir::toNativeSeparators(folder), lockProblem);
    problems << RunProgramStartup();
    if (CTermSignals::Requested())
        return 0;
    CLoraServer lora; // outlives the window, which stops it on close
    CMainFrame frame(lora);
    CoreBoxes::Install(&frame);
    // From here the window takes the signal: one that came while it was
    // built is still waiting on the channel and closes it on the first turn.
    QObject::disconnect(beforeWindow);
    QObject::connect(&termSignals, &CTermSignals::terminateRequested, &frame, &CMainFrame::RequestTerminate);
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frame,
                     [&frame](QSessionManager&) { frame.CommitSessionData(); });
#endif
    QObject::connect(&folderLock, &CProgramFolderLock::argumentsReceived, &frame,
                     [&frame](const QList<QStringList>& batch) {
                         QList<CommandLineRequest> requests;
                         for (const QStringList& arguments : batch)
                             requests << ParseRunCommandLine(arguments);
                         frame.OpenHandedOver(requests);
                     });
    // The window shows first; the worker, the script host, the command line,
    // the files later starts handed over meanwhile, the desktop registration
    // and the resident heap follow its first frame. Run on the loop's first
    // turn, they delayed that frame: the window reads its expose event only
    // after that turn.
    frame.show();
    const CommandLineRequest commandLine = ParseRunCommandLine(FileArguments(argc, argv));
    RunAfterFirstFrame(frame, [&frame, &folderLock, commandLine, problems] {
        frame.Start(commandLine);
        // Started: what follows keeps the loop a few milliseconds at most,
        // and the problems box turns it while it waits on the user.
        folderLock.Started();
        ShellRegistration::ForCurrentUser().Register();
        MakeHeapResident();
        if (!problems.isEmpty())
            ShowMessageBox(problems.join(QLatin1Char('\n')));
    });
    const int result = app.exec();
    CoreBoxes::Uninstall();
    frame.LeavePlanToExit();
    return result;
}
