#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QFile>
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
// (LOG__<stamp>/Logcat), which holds the logcat captures. A later step of
// the same name and loop in the same folder writes <script>(2)__<i>-<n>.Log
// and so on, so no step's files replace another's within a run. A report
// line that comes while no step's report file is open (before the first
// step, between steps, after a step has ended) goes to the run's own
// LOG__<stamp>/run.Log, followed by a tab and the last step's file name
// (<script>__<i>-<n>), so nothing is dropped and each line says its step.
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

    // New run folder in `logFolder` (created one level deep), stamped with `now`.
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

    void CloseAllLocked();
    void FlushLocked();
    void WriteLocked(LogFile file, const char* bytes, qsizetype count, bool hold);
    void WriteRunLineLocked(const QString& line);
    void OpenLocked(LogFile file);
    void OpenSlaveCaptureLocked();
    void Write(LogFile file, const char* bytes, qsizetype count, bool hold);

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
    QString m_runFolder;
    QString m_logcatRoot;
    Tree m_log;
    Tree m_logcat;
    std::array<QString, FILE_COUNT> m_names;
    QString m_lastStep; // the last step's file name without its ending
    std::unique_ptr<QFile> m_runFile; // run.Log, once a line went there
    bool m_stepOpen = false; // the files of a step are open (OpenLogFiles to CloseLogFiles)
    QSet<QString> m_taken; // the steps' file names of this run, without their endings
    std::array<std::unique_ptr<QFile>, FILE_COUNT> m_files;
    std::array<QByteArray, FILE_COUNT> m_held; // bytes not yet written, per file
};
