#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

class IOutputView;

// One run-log record.
struct ReportRecord {
    QDateTime time = QDateTime::currentDateTime(); // local time
    int level = 0;
    int success = 0;
    int device = 0; // 0 common, 1 master, 2 slave, 3 LoRa
    int line = 0;   // script line
    int code = 0;
    QString command;
    QString params;
    QString result;
    QString name;
    QString path;
    int loop = 0;
    int loopCount = 0;
};

// The "SCRIPT END" record of a step: code 8 in a plan run, 4 in a single run.
ReportRecord ScriptEndRecord(bool planRun, const QString& name, const QString& path, int loop, int loopCount);

// Output tabs, by list index.
enum OutputTab {
    TAB_LOG_REPORT = 0,
    TAB_1 = 1, // "Debug Script"
    TAB_M_LOGCAT = 2,
    TAB_S_LOGCAT = 3,
    TAB_LORA_SERVER = 4,
    TAB_LORA_DEVICE = 5,
    TAB_SEND_TO_LOG = 6,
    OUTPUT_TAB_COUNT = 7,
};

// The program-wide output pane as the core sees it: lines to the seven lists,
// report records and the run-log folders and files. Every operation may be
// called from any thread: files are written on the caller's thread under the
// run log's lock, and the visible part reaches the pane (an IOutputView on the
// UI thread) through a queue that never blocks the caller and keeps order.
class COutputWnd {
public:
    // Lines. A list index outside 0..6 is ignored.
    static void AddLogLine(int tab, const QString& line); // time stamp, colour tag, run-log copy for 4, 5, 6
    // A text of several lines, each added as AddLogLine adds one: every piece
    // between line feeds is a line (a trailing carriage return dropped,
    // nothing after a final line feed), an empty piece an empty line in the
    // list and in the run-log file alike. An empty text adds nothing.
    static void AddLogText(int tab, const QString& text);
    static void AppendLine(int tab, const QString& text); // as it is, then scrolled to
    static void ClearTab(int tab);
    static void ScrollTabToEnd(int tab);
    static void ShowTab(int position); // by position in the tab bar: 1 is "Debug Script"

    // Lines handed over in one step. While a batch is held on a thread, what
    // that thread adds to the pane waits and is handed over in one step when
    // the outermost batch ends (the pane takes it at its next turn, paced as
    // other threads' lines), and the run-log copies wait in the files' buffer
    // until then (one write a file). A turn of gateway datagrams holds one;
    // batches nest. On screen and on disk the thread's lines keep the order
    // in which they were added.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Reports one record (nothing when `skip` is nonzero).
    static void Report(int skip, const ReportRecord& record);
    // Reports a record of the running step: false once the step has ended
    // (a command that ends after its run was stopped); the record is then
    // filed in the run's log under its step, and not shown.
    static bool ReportInStep(const ReportRecord& record);
    // Reports a record of the run (a handset's loss): false once the run is
    // over (its last step ended, or it was stopped); the record is then only
    // shown, and nothing is filed in the ended run's files.
    static bool ReportInRun(const ReportRecord& record);

    // Run-log folders and files (see CRunLog for the layout).
    static void BeginRunLog();
    static void OpenPlanFolder(const QString& name, int count, int index);
    static void OpenSuiteFolder(const QString& name, int count, int index);
    static void CloseSuiteFolder();
    static void OpenLogFiles(const QString& name, int count, int index);
    // Closes the step's log files; no step follows (a run of a file that
    // could not be run is over).
    static void CloseLogFiles();
    // A script step ends once, whoever ends it (its script, a stop, a case
    // that cannot be run). A step begins with OpenLogFiles, and BeginStep
    // gives it the end record it is to end with (a step without files of
    // its own, the exception script's, begins with BeginStep alone), so
    // whoever ends it writes its end as it began, named; `lastOfRun` says
    // that no case of the run follows it, so the run is over once it ended.
    // EndStep writes that record and closes the step's log files, unless
    // the step has ended already (false then). A record reported while no
    // step's files are open goes to the run's log (see CRunLog).
    static void BeginStep(const ReportRecord& end, bool lastOfRun = false);
    static bool EndStep();
    // The run is stopped (any thread): the open step ends as a stopped one,
    // its Stop just before its end, now (`now`) or when whoever ends it
    // ends it, so no record of the stopped script stands between them. When
    // the step has ended before the stop came (between two cases), the Stop
    // is recorded now in the run's log, once; after the run's last step
    // ended on its own there is nothing to stop, and nothing is written.
    // The run is over after a stop.
    static void StopStep(bool now);
    // The last step ended as a stopped one, and no step is open.
    static bool LastStepStopped();
    static void WriteMasterLogcat(const char* bytes, int count);
    static void WriteSlaveLogcat(const char* bytes, int count);
    static QString GetCurrentFolder(); // the current step's log folder; screen saves go here too

    // Wiring. The pane attaches itself from the UI thread (nullptr detaches);
    // the device side tells whether the slave handset is present, and says
    // when that may have changed (a step that is open then gets its slave
    // capture); tests set the clock that stamps lines and names run folders.
    static void SetView(IOutputView* view);
    static void SetSlavePresenceProbe(std::function<bool()> probe);
    static void SlavePresenceChanged();
    static void SetClock(std::function<QDateTime()> clock); // empty: the local clock
};
