#include "output/outputwnd.h"

#include "common/apputils.h"
#include "common/consoletrace.h"
#include "common/mframeoption.h"
#include "output/outputdispatch.h"
#include "output/outputformat.h"
#include "output/recordkinds.h"
#include "output/runlog.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <vector>

namespace {

struct OutputState {
    OutputState();
    OutputDispatcher dispatcher;
    CRunLog runLog;
    QMutex clockLock;
    std::function<QDateTime()> clock;
    QMutex stepLock; // records against the step's ends: a step's end is never split
    bool stepOpen = false;
    ReportRecord stepEnd;      // the open (or last) step's end record; code 0: none
    bool stopPending = false;  // the open step ends as a stopped one, whoever ends it
    bool lastStopped = false;  // the Stop of the last step is recorded (the run is over then)
    bool lastOfRun = false;    // no case of the run follows the open (or last) step
    bool runOver = true;       // the run's last step ended, or it was stopped (or no run began)
};

OutputState& State()
{
    static OutputState state;
    return state;
}

// Lines the run log could not keep are said where the user follows the run,
// and in the trace; no box, so an unattended run goes on.
OutputState::OutputState()
{
    runLog.SetLossSink([](const QString& text) {
        COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("[[RED]]") + text);
        ConsoleTrace("%s\n", text.toUtf8().constData());
    });
}

QDateTime Now()
{
    OutputState& s = State();
    QMutexLocker lock(&s.clockLock);
    return s.clock ? s.clock() : QDateTime::currentDateTime();
}

// The stamp of a line added now. Reading the local time is costly (the time
// zone is looked up on every call), so each thread formats it once a second.
QString CurrentStamp()
{
    OutputState& s = State();
    {
        QMutexLocker lock(&s.clockLock);
        if (s.clock)
            return OutputFormat::LineStamp(s.clock());
    }
    thread_local qint64 cachedSecond = -1;
    thread_local QString cachedStamp;
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != cachedSecond) {
        cachedStamp = OutputFormat::LineStamp(QDateTime::fromSecsSinceEpoch(second));
        cachedSecond = second;
    }
    return cachedStamp;
}

bool ValidTab(int tab) { return tab >= 0 && tab < OUTPUT_TAB_COUNT; }

// The batches this thread holds, and the pane changes they have kept back.
thread_local int t_batches = 0;
thread_local std::vector<OutputCommand> t_batched;

void Post(OutputCommand::Kind kind, int tab, QString text = {}, quint32 color = 0)
{
    OutputCommand command{kind, tab, std::move(text), color};
    if (t_batches > 0)
        t_batched.push_back(std::move(command));
    else
        State().dispatcher.Post(std::move(command));
}

// The run-log file that receives the lines of a list, if any.
int FileOfTab(int tab)
{
    switch (tab) {
    case TAB_LORA_SERVER: return CRunLog::SERVER_FILE;
    case TAB_LORA_DEVICE: return CRunLog::DEVICE_FILE;
    case TAB_SEND_TO_LOG: return CRunLog::SEND_TO_LOG_FILE;
    default: return -1;
    }
}

} // namespace

ReportRecord ScriptEndRecord(bool planRun, const QString& name, const QString& path, int loop, int loopCount)
{
    ReportRecord record = RecordKinds::Make(planRun ? RecordKind::CaseEnd : RecordKind::ScriptEnd);
    record.name = name;
    record.path = path;
    record.loop = loop;
    record.loopCount = loopCount;
    return record;
}

namespace {

// One stamped line; `filed`: its copy goes to the tab's run-log file.
void AddStampedLine(int tab, const QString& line, bool filed)
{
    const OutputFormat::TaggedText tagged = OutputFormat::SplitColorTag(line);
    Post(OutputCommand::StampedLine, tab, CurrentStamp() + tagged.text, tagged.color);
    // The file keeps the caller's text as it came, tag included.
    if (const int file = FileOfTab(tab); file >= 0 && filed)
        State().runLog.WriteLine(CRunLog::LogFile(file), line, t_batches > 0);
}

} // namespace

void COutputWnd::AddLogLine(int tab, const QString& line)
{
    if (ValidTab(tab))
        AddStampedLine(tab, line, !line.isEmpty());
}

void COutputWnd::AddLogText(int tab, const QString& text)
{
    if (!ValidTab(tab) || text.isEmpty())
        return;
    QStringList pieces = text.split(QLatin1Char('\n'));
    if (pieces.size() > 1 && pieces.back().isEmpty())
        pieces.removeLast();
    for (QString& piece : pieces) {
        if (piece.endsWith(QLatin1Char('\r')))
            piece.chop(1);
        AddStampedLine(tab, piece, true);
    }
}

COutputWnd::Batch::Batch() { ++t_batches; }

COutputWnd::Batch::~Batch()
{
    if (--t_batches > 0)
        return;
    OutputState& s = State();
    s.dispatcher.Post(std::move(t_batched));
    t_batched.clear();
    s.runLog.Flush();
}

void COutputWnd::AppendLine(int tab, const QString& text)
{
    if (ValidTab(tab))
        Post(OutputCommand::PlainLine, tab, text);
}

void COutputWnd::ClearTab(int tab)
{
    if (ValidTab(tab))
        Post(OutputCommand::Clear, tab);
}

void COutputWnd::ScrollTabToEnd(int tab)
{
    if (ValidTab(tab))
        Post(OutputCommand::ScrollToEnd, tab);
}

void COutputWnd::ShowTab(int position) { Post(OutputCommand::ShowTab, position); }

namespace {

enum class RecordGoes { FileAndTab, FileOnly, TabOnly };

// Writes one record; the caller holds the step lock.
void WriteRecord(const ReportRecord& record, RecordGoes goes = RecordGoes::FileAndTab)
{
    const ReportRecord shown = OutputFormat::MaskLoraKeys(record);
    const int debugLevel = g_MFrameOption.GetInt(OPT_DEBUG_LEVEL);
    if (goes != RecordGoes::TabOnly)
        if (const auto line = OutputFormat::ReportFileLine(shown, debugLevel))
            State().runLog.WriteLine(CRunLog::REPORT_FILE, *line, t_batches > 0);
    if (goes != RecordGoes::FileOnly)
        if (auto line = OutputFormat::ReportTabLine(shown, debugLevel))
            Post(OutputCommand::ReportLine, TAB_LOG_REPORT, std::move(*line));
}

} // namespace

void COutputWnd::Report(int skip, const ReportRecord& record)
{
    if (skip)
        return;
    QMutexLocker lock(&State().stepLock);
    WriteRecord(record);
}

bool COutputWnd::ReportInRun(const ReportRecord& record)
{
    OutputState& s = State();
    QMutexLocker lock(&s.stepLock);
    WriteRecord(record, s.runOver ? RecordGoes::TabOnly : RecordGoes::FileAndTab);
    return !s.runOver;
}

bool COutputWnd::ReportInStep(const ReportRecord& record)
{
    OutputState& s = State();
    QMutexLocker lock(&s.stepLock);
    // Late: filed in the run's log under its step, not shown after the step's end.
    WriteRecord(record, s.stepOpen ? RecordGoes::FileAndTab : RecordGoes::FileOnly);
    return s.stepOpen;
}

void COutputWnd::BeginRunLog()
{
    ClearTab(TAB_LOG_REPORT);
    OutputState& s = State();
    QMutexLocker lock(&s.stepLock);
    s.stepEnd = ReportRecord{};
    s.stopPending = false;
    s.lastStopped = false;
    s.lastOfRun = false;
    s.runOver = false;
    s.runLog.BeginRunLog(CAppUtils::GetLogFolder(), Now());
}

void COutputWnd::OpenPlanFolder(const QString& name, int count, int index) { State().runLog.OpenPlanFolder(name, count, index); }
void COutputWnd::OpenSuiteFolder(const QString& name, int count, int index) { State().runLog.OpenSuiteFolder(name, count, index); }
void COutputWnd::CloseSuiteFolder() { State().runLog.CloseSuiteFolder(); }
namespace {

// A step begins; the caller holds the step lock.
void OpenStepLocked(OutputState& s, const ReportRecord& end, bool lastOfRun)
{
    s.stepOpen = true;
    s.stepEnd = end;
    s.stopPending = false;
    s.lastStopped = false;
    s.lastOfRun = lastOfRun;
    s.runOver = false;
}

ReportRecord StopRecordLocked(const OutputState& s)
{
    ReportRecord stop = RecordKinds::Make(RecordKind::Stop);
    stop.name = s.stepEnd.name;
    stop.path = s.stepEnd.path;
    return stop;
}

// Ends the open step: its Stop when one is pending, then its end record.
bool EndStepLocked(OutputState& s)
{
    if (!s.stepOpen)
        return false;
    if (s.stopPending)
        WriteRecord(StopRecordLocked(s));
    if (s.stepEnd.code) {
        ReportRecord end = s.stepEnd;
        end.time = QDateTime::currentDateTime();
        WriteRecord(end);
    }
    s.runLog.CloseLogFiles();
    s.stepOpen = false;
    s.lastStopped = s.stopPending;
    // A stopped step ends its run: no case follows it.
    s.runOver = s.lastOfRun || s.stopPending;
    s.stopPending = false;
    return true;
}

} // namespace

void COutputWnd::OpenLogFiles(const QString& name, int count, int index)
{
    OutputState& s = State();
    QMutexLocker lock(&s.stepLock);
    s.runLog.OpenLogFiles(name, count, index);
    OpenStepLocked(s, ReportRecord{}, false);
}

void COutputWnd::CloseLogFiles()
{
    OutputState& s = State();
    QMutexLocker lock(&s.stepLock);
    s.runLog.CloseLogFiles();
    s.stepOpen = false;
    s.runOver = true;
}

void COutputWnd::BeginStep(const ReportRecord& end, bool lastOfRun)
{
    OutputState& s = State();
    QMutexLocker lock(&s.stepLock);
    OpenStepLocked(s, end, lastOfRun);
}

bool COutputWnd::EndStep()
{
    OutputState& s = State();
    QMutexLocker lock(&s.stepLock);
    return EndStepLocked(s);
}

void COutputWnd::StopStep(bool now)
{
    OutputState& s = State();
    QMutexLocker lock(&s.stepLock);
    if (s.stepOpen) {
        s.stopPending = true;
        if (now)
            EndStepLocked(s);
        return;
    }
    // The step ended before the stop came, between two cases: the stop
    // still goes on record, once, in the run's log (a recorded Stop leaves
    // the run over). After the run's last step ended on its own, the stop
    // stops nothing.
    if (!s.runOver) {
        WriteRecord(StopRecordLocked(s));
        s.lastStopped = true;
    }
    s.runOver = true;
}

bool COutputWnd::LastStepStopped()
{
    OutputState& s = State();
    QMutexLocker lock(&s.stepLock);
    return !s.stepOpen && s.lastStopped;
}

void COutputWnd::WriteMasterLogcat(const char* bytes, int count)
{
    State().runLog.WriteBytes(CRunLog::MASTER_LOGCAT_FILE, bytes, count);
}

void COutputWnd::WriteSlaveLogcat(const char* bytes, int count)
{
    State().runLog.WriteBytes(CRunLog::SLAVE_LOGCAT_FILE, bytes, count);
}

QString COutputWnd::GetCurrentFolder() { return State().runLog.CurrentFolder(); }

void COutputWnd::SetView(IOutputView* view) { State().dispatcher.SetView(view); }
void COutputWnd::SetSlavePresenceProbe(std::function<bool()> probe) { State().runLog.SetSlavePresenceProbe(std::move(probe)); }
void COutputWnd::SlavePresenceChanged() { State().runLog.SlavePresenceChanged(); }

void COutputWnd::SetClock(std::function<QDateTime()> clock)
{
    OutputState& s = State();
    QMutexLocker lock(&s.clockLock);
    s.clock = std::move(clock);
}
