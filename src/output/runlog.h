#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

// The run-log folders and the log files of the current script step. Every
// operation may come from the UI thread or the device worker; all of them
// take one mutex, so a write never meets a close half-way and files are
// written on the caller's thread.
//
// Layout under the log folder:
//   LOG__<yyyyMMddhhmmss>/<plan>__<i>-<n>/<suite>__<i>-<n>/.../<script>__<i>-<n>.Log
// and the same plan and suite folders below the run's logcat root
// (LOG__<stamp>/Logcat), which holds the logcat captures. A run that starts
// in a second whose folder is taken gets LOG__<stamp>-02, -03 and so on:
// the folder is claimed by making it, so no run ever writes into another's,
// and every file is created new. A later step of the same name and loop in
// the same folder writes <script>(2)__<i>-<n>.Log and so on, so no step's
// files replace another's within a run. A report line that comes while no
// step is open (before the first step, between steps, after a step has
// ended) goes to the run's own LOG__<stamp>/run.Log, followed by a tab and
// the last step's file name (<script>__<i>-<n>), so nothing is dropped and
// each line says its step.
//
// A file that cannot be created or written (its folder not made, a full
// disk, no access, an error at its close, its name deleted during the run)
// is told once per run and file (or missing folder) through the loss sink:
// the file, the system's error and the first line that did not reach it.
// Nothing more is written to that file; the run goes on.
class CRunLog {
public:
    enum LogFile { REPORT_FILE, SEND_TO_LOG_FILE, SERVER_FILE, DEVICE_FILE, MASTER_LOGCAT_FILE, SLAVE_LOGCAT_FILE, FILE_COUNT };

    CRunLog();
    ~CRunLog();
    CRunLog(const CRunLog&) = delete;
    CRunLog& operator=(const CRunLog&) = delete;

    // Whether the slave handset is present (its device-state presence word is
    // 1); asked when the log files of a step are opened, when the device
    // side says the handsets changed and when slave bytes come. A step has
    // its slave capture from the moment the slave is there: at its start or
    // when a script links it.
    void SetSlavePresenceProbe(std::function<bool()> probe);
    void SlavePresenceChanged();
    // Where lost lines are told (called under the run log's lock: it must
    // not call back into the run log).
    void SetLossSink(std::function<void(const QString&)> tell);

    // New run folder in `logFolder` (created one level deep), stamped with
    // `now`; the first free one of that second.
    void BeginRunLog(const QString& logFolder, const QDateTime& now);
    void OpenPlanFolder(const QString& name, int count, int index);
    void OpenSuiteFolder(const QString& name, int count, int index);
    void CloseSuiteFolder();
    void OpenLogFiles(const QString& name, int count, int index);
    void CloseLogFiles();

    // Appends `line` + "\r\n" when the file is open.
    // With `hold` the bytes wait in the file's buffer until Flush, the files'
    // close, the next run or the end of the object, so that a burst of lines
    // costs one write a file; held bytes are handed over together, as the
    // pane takes a batch, so a line written meanwhile without hold (another
    // thread's) goes before them.
    void WriteLine(LogFile file, const QString& line, bool hold = false);
    // Appends raw bytes to a logcat capture.
    void WriteBytes(LogFile file, const char* bytes, qsizetype count);
    // Writes what the files' buffers hold.
    void Flush();

    QString CurrentFolder() const; // where the next log files (and saved screens) go

private:
    // A buffer this full is written even while held.
    static constexpr qsizetype kMaxHeldBytes = 256 * 1024;

    // One log file of the run.
    struct Sink {
        QString path;
        std::unique_ptr<QFile> file;
        QString openError;     // why it could not be opened; empty: opened or not tried
        bool tried = false;    // an open was attempted
        bool lost = false;     // a loss was met: its file is dropped, nothing more goes to it
        QByteArray held;       // bytes not yet written
        qint64 written = 0;    // bytes on disk, whole lines
        QByteArray firstLine;  // the first line it was given: what a deletion took first
        bool given = false;
        qint64 nextLookMs = 0; // when to look again whether its name is still on disk
    };

    void CloseAllLocked();
    void FlushLocked();
    void WriteLocked(LogFile file, const char* bytes, qsizetype count, bool hold);
    void WriteRunLineLocked(const QString& line);
    void OpenLocked(Sink& sink, QIODevice::OpenMode mode);
    void OpenSlaveCaptureLocked();
    void Write(LogFile file, const char* bytes, qsizetype count, bool hold);
    void MakeFolderLocked(const QString& path);
    void GiveLocked(Sink& sink, const char* bytes, qsizetype count, bool hold);
    void PutLocked(Sink& sink, QByteArrayView bytes);
    void CloseSinkLocked(Sink& sink);
    // Whether the file's name is gone from disk (looked at no more than once
    // a second unless `now`); the loss is told.
    bool GoneLocked(Sink& sink, bool now);
    void LoseLocked(Sink& sink, const QString& error, QByteArrayView lost);
    bool UnmadeAboveLocked(const QString& path) const;
    // The outermost folder of `path` below the log folder that is not there.
    QString MissingFolderLocked(const QString& path) const;

    struct Tree {
        QString current;
        QString plan;
        QStringList suites; // open suite folders, innermost last
        void Reset(const QString& root)
        {
            current = root;
            plan.clear();
            suites.clear();
        }
        QString Parent() const { return suites.isEmpty() ? plan : suites.last(); }
    };

    mutable QMutex m_lock;
    std::function<bool()> m_slavePresent;
    std::function<void(const QString&)> m_tell;
    QString m_logFolder;
    QString m_runFolder;
    QString m_logcatRoot;
    Tree m_log;
    Tree m_logcat;
    QString m_lastStep; // the last step's file name without its ending
    Sink m_run;         // run.Log, once a line went there
    bool m_stepOpen = false; // the files of a step are open (OpenLogFiles to CloseLogFiles)
    QSet<QString> m_taken; // the steps' file names of this run, without their endings
    std::array<Sink, FILE_COUNT> m_files;
    QHash<QString, QString> m_unmade; // folders of this run that could not be made, and why
    QSet<QString> m_told;             // the files and folders of this run whose loss was told
};
