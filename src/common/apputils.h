#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Program folder, plan folders, path conversions, the message-pumping wait
// and the launchers of outside programs. Stateless apart from the document
// hooks that the editor registers.
class CAppUtils {
public:
    // The folder every relative path of the system starts from (see
    // ProgramFolderRule in apputils.cpp). Never ends with a separator.
    static QString GetModuleFolder();
    static QString GetAdbFolder();          // program folder + "/ADB"
    static QString GetPlanRootFolder();     // program folder + "/" + "PlanRootPath"
    static QString GetLogFolder();          // plan root + "/Log"
    static QString GetImageSourceFolder();  // plan root + "/ImageSource"
    static QString GetDumpFolder();         // plan root + "/Output/Dump"
    static QString GetScriptFolder();       // program folder + "/SCRIPT"
    static QString GetDeviceFolder();       // program folder + "/DEVICE"
    static QString GetLogcatFolder();       // plan root + "/Logcat"
    static QString GetSaveImageFolder();    // plan root + "/Output/SaveImage"
    static QString GetAppDataFolder();      // the user's application-data folder
    static QString GetVendorDataFolder();   // application-data folder + "/OrvantiAndroid"

    // Creates the folders a fresh installation holds. Nothing is overwritten.
    static void CreateProgramFolders();

    // Index of the last separator ("\" or "/"), -1 when none.
    static qsizetype LastSeparator(const QString& path);
    // Part after the last separator; the whole path when none.
    static QString GetFileName(const QString& path);
    // Part after the last "."; the whole path when none.
    static QString GetFileExtension(const QString& path);
    // Creates one folder level when nothing of that name exists.
    static void CreateFolder(const QString& path);
    static int IsFileExist(const QString& path);

    // Waits while the calling thread's events keep being delivered (a nested
    // event loop with a timer; it never spins a core). 0 returns at once. On
    // a thread with an interruptible wait (the script engine's) it is that
    // wait instead, so a stop ends it.
    static void WaitWithMessagePump(unsigned int milliseconds);

    // The adb program: the program folder's "ADB/adb" when present, else
    // "adb" on the search path.
    static QString AdbProgram();
    // Runs adb with the arguments and waits up to 10 s: 1 when it ended in
    // time, 0 on time-out or when it cannot start.
    static int RunAdb(const QStringList& args);
    // Runs a program (a shell script) without arguments and waits.
    static int SetAdbShellExec(const QString& file, int milliseconds);
    // Runs a program; with 0 ms answers 1 at once without waiting.
    static int ShellExecuteWait(const QString& file, const QStringList& args, int milliseconds);
    static int KillProcess(const QString& imageName);

    // " %d . %d . %d . %d" of the program's version.
    static QString GetExeVersion();

    // Absolute path of a stored relative path: ".." and "." are applied
    // component by component and the result is resolved as stored paths are
    // (letter case kept, matched ignoring case only where it does not exist).
    static QString GetAbsolutePath(const QString& base, const QString& relative);
    // The same without touching the disk: no letter-case resolution.
    static QString JoinRelativePath(const QString& base, const QString& relative);
    // The target relative to the base in the stored form ("\" separators,
    // one "..\" per level climbed). Components compare exactly.
    static QString GetRelativePath(const QString& base, const QString& target);

    // The open script document, through hooks the editor registers.
    struct DocumentHooks {
        std::function<QString()> path;
        std::function<void(const QString&)> setPath;
        std::function<bool(const QString&)> save; // writes the text to the file, keeps the document's own path
    };
    static void SetDocumentHooks(DocumentHooks hooks);
    static QString GetDocumentPath();
    static void SetDocumentPath(const QString& path);
    static int SaveDocument(const QString& path);

    static void DeleteFilesByExtension(const QString& extension, const QString& folder);
    static int MoveFiles(const QString& destination, const QString& source);
    static QString GetTimeStamp(); // "yyyy.MM.dd hh.mm.ss"
};
