#include "common/allocatorsettings.h"
#include "common/apputils.h"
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


int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quibex Tool"));
    QApplication::setOrganizationName(QStringLiteral("Local AppWizard-Generated Applications"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/shell/icon.png")));
    CoreBoxes::Install(nullptr);

    // One program per program folder: a later start hands its file to the
    // running one and writes nothing.
    const QString folder = CAppUtils::GetModuleFolder();
    CProgramFolderLock folderLock(folder);
    if (!folderLock.TryLock()) {
        if (folderLock.HandOver(AbsoluteArguments(app.arguments().mid(1)), 10000))
            return 0;
        const QString text = QStringLiteral("The program folder %1 is in use by another Quibex Tool, which does not answer.")
                                 .arg(QDir::toNativeSeparators(folder));
        fprintf(stderr, "%s\n", qUtf8Printable(text));
        ShowMessageBox(text);
        CoreBoxes::Uninstall();
        return 1;
    }

    QApplication::setStyle(new CSkinPaneDivider);
    const QStringList problems = RunProgramStartup();
    CLoraServer lora; // outlives the window, which stops it on close
    CMainFrame frame(lora);
    CTermSignals termSignals;
    CoreBoxes::Install(&frame);
    QObject::connect(&termSignals, &CTermSignals::terminateRequested, &frame, &CMainFrame::RequestTerminate);
#ifndef QT_NO_SESSIONMANAGER
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &frame,
                     [&frame](QSessionManager&) { frame.CommitSessionData(); });
#endif
    QObject::connect(&folderLock, &CProgramFolderLock::argumentsReceived, &frame,
                     [&frame](const QStringList& arguments) { frame.OpenHandedOver(ParseRunCommandLine(arguments)); });
    // The window shows first; the worker, the script host, the command line,
    // the channel that takes later starts' files (they wait for it), the
    // desktop registration and the resident heap follow its first frame. Run
    // on the loop's first turn, they delayed that frame: the window reads its
    // expose event only after that turn.
    frame.show();
    const CommandLineRequest commandLine = ParseRunCommandLine(app.arguments().mid(1));
    RunAfterFirstFrame(frame, [&frame, &folderLock, commandLine, problems] {
        frame.Start(commandLine);
        folderLock.Listen();
        ShellRegistration::ForCurrentUser().Register();
        MakeHeapResident();
        if (!problems.isEmpty())
            ShowMessageBox(problems.join(QLatin1Char('\n')));
    });
    const int result = app.exec();
    CoreBoxes::Uninstall();
    return result;
}
