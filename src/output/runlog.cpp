#include "output/runlog.h"

#include "common/diskpath.h"
#include "common/storedpath.h"
#include "output/outputformat.h"

#include <QMutexLocker>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

QString Under(const QString& folder, const QString& part) { return folder + u'/' + part; }

// Runs of one second past this many find no folder of their own.
constexpr int kRunsASecond = 999;

// How often a file that is being written is looked at on disk: a name
// deleted while its file is open takes every later write with it unseen,
// and one look costs about as much as one write.
constexpr qint64 kLookEveryMs = 1000;

// What a lost line shows of itself: its first characters.
constexpr qsizetype kShownChars = 160;
// The first line of a file is kept up to this many bytes, to be named if
// the file is deleted.
constexpr qsizetype kKeptFirstBytes = 1024;

qint64 NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

QByteArrayView FirstLine(QByteArrayView bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    return bytes.first(std::min(end >= 0 ? end : bytes.size(), kKeptFirstBytes));
}

// A lost line as the pane shows it: one line, cut short.
QString Shown(QByteArrayView bytes)
{
    QByteArrayView line = FirstLine(bytes);
    if (line.endsWith('\r'))
        line.chop(1);
    QString text = QString::fromUtf8(line);
    text.replace(u'\t', u' ');
    if (text.size() > kShownChars)
        text = text.left(kShownChars) + QStringLiteral("...");
    return text;
}

QString ErrorText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

// The targets of a chain of links from `path`, as each link holds it: the
// last is what no link names any further.
QStringList LinkChain(const QString& path)
{
    QStringList chain;
    QString at = path;
    for (QString target = DiskPath::LinkTarget(at); !target.isEmpty() && chain.size() < kMostLinks;
         target = DiskPath::LinkTarget(at)) {
        chain << target;
        // A relative target is taken from the link's own folder.
        at = target.startsWith(u'/') ? target : at.left(at.lastIndexOf(u'/') + 1) + target;
    }
    return chain;
}

// Why a folder could not be made where mkdir said it failed: what holds the
// name says more than "File exists".
QString FolderRefusal(const QString& path, const QString& error)
{
    const QByteArray bytes = DiskPath::Bytes(path);
    struct stat info;
    if (::stat(bytes.constData(), &info) == 0)
        return ErrorText(ENOTDIR);
    const int unreached = errno;
    const QStringList chain = LinkChain(path);
    if (chain.isEmpty())
        return error;
    // Every link on the way is named: a link that is there is not what is missing.
    if (unreached == ENOENT)
        return QStringLiteral("it is a symbolic link to %1, which is not there")
            .arg(chain.join(QStringLiteral(", a symbolic link to ")));
    // A loop of links, or a folder on the way that may not be entered.
    return QStringLiteral("it is a symbolic link to %1, which cannot be followed: %2")
        .arg(chain.first(), ErrorText(unreached));
}

} // namespace

CRunLog::CRunLog() = default;

CRunLog::~CRunLog()
{
    QMutexLocker lock(&m_lock);
    // The program is ending: the pane and the trace may be gone already.
    m_tell = nullptr;
    CloseAllLocked();
    CloseSinkLocked(m_run);
}

void CRunLog::SetSlavePresenceProbe(std::function<bool()> probe)
{
    QMutexLocker lock(&m_lock);
    m_slavePresent = std::move(probe);
}

void CRunLog::SetLossSink(std::function<void(const QString&)> tell)
{
    QMutexLocker lock(&m_lock);
    m_tell = std::move(tell);
}

void CRunLog::SlavePresenceChanged()
{
    QMutexLocker lock(&m_lock);
    OpenSlaveCaptureLocked();
}

void CRunLog::OpenSlaveCaptureLocked()
{
    Sink& slave = m_files[SLAVE_LOGCAT_FILE];
    if (m_stepOpen && !slave.tried && m_slavePresent && m_slavePresent())
        OpenLocked(slave, QIODevice::ReadWrite);
}

void CRunLog::BeginRunLog(const QString& logFolder, const QDateTime& now)
{
    QMutexLocker lock(&m_lock);
    FlushLocked();
    // The last run's own log: what it lost is still that run's to tell.
    CloseSinkLocked(m_run);
    m_unmade.clear();
    m_told.clear();
    m_taken.clear();
    m_lastStep.clear();

    m_logFolder = StoredPath::ToNative(logFolder);
    MakeFolderLocked(m_logFolder);
    // The run's folder is claimed by making it: one that is there already
    // (a run of the same second, in this program or another) is never
    // written into, the next free number is taken instead.
    const QString first = Under(m_logFolder, QStringLiteral("LOG__") + OutputFormat::RunStamp(now));
    QString error;
    for (int copy = 1; copy <= kRunsASecond; ++copy) {
        m_runFolder = copy == 1 ? first : first + QString::asprintf("-%02d", copy);
        if (UnmadeAboveLocked(m_runFolder) || DiskPath::MakeFolder(m_runFolder, &error)) {
            error.clear();
            break;
        }
        // Any entry takes the name, a link to nowhere too.
        if (!DiskPath::HasEntry(m_runFolder))
            break;
    }
    if (!error.isEmpty())
        m_unmade.insert(m_runFolder, error);
    // The logcat tree gets a root of its own inside the run, so captures of
    // different runs never overwrite each other.
    m_logcatRoot = Under(m_runFolder, QStringLiteral("Logcat"));
    MakeFolderLocked(m_logcatRoot);
    // With no plan folder, suites hang below the roots rather than below an
    // empty path (which would be the file-system root).
    m_log.Reset(m_runFolder);
    m_logcat.Reset(m_logcatRoot);
}

void CRunLog::MakeFolderLocked(const QString& path)
{
    if (UnmadeAboveLocked(path) || DiskPath::IsDir(path))
        return;
    QString error;
    if (DiskPath::MakeFolder(path, &error) || DiskPath::IsDir(path))
        return;
    m_unmade.insert(path, FolderRefusal(path, error));
}

bool CRunLog::UnmadeAboveLocked(const QString& path) const
{
    for (auto it = m_unmade.cbegin(); it != m_unmade.cend(); ++it)
        if (path == it.key() || path.startsWith(it.key() + u'/'))
            return true;
    return false;
}

void CRunLog::OpenPlanFolder(const QString& name, int count, int index)
{
    QMutexLocker lock(&m_lock);
    if (m_runFolder.isEmpty())
        return;
    const QString part = OutputFormat::LoopName(name, index, count);
    m_log.current = m_log.plan = Under(m_runFolder, part);
    MakeFolderLocked(m_log.current);
    m_logcat.current = m_logcat.plan = Under(m_logcatRoot, part);
    MakeFolderLocked(m_logcat.current);
}

void CRunLog::OpenSuiteFolder(const QString& name, int count, int index)
{
    QMutexLocker lock(&m_lock);
    if (m_runFolder.isEmpty())
        return;
    const QString part = OutputFormat::LoopName(name, index, count);
    for (Tree* tree : {&m_log, &m_logcat}) {
        tree->current = Under(tree->Parent(), part);
        MakeFolderLocked(tree->current);
        tree->suites.append(tree->current);
    }
}

void CRunLog::CloseSuiteFolder()
{
    QMutexLocker lock(&m_lock);
    // The current folders stay: a script that follows a closed inner suite
    // still writes into that suite's folder.
    for (Tree* tree : {&m_log, &m_logcat})
        if (!tree->suites.isEmpty())
            tree->suites.removeLast();
}

void CRunLog::OpenLogFiles(const QString& name, int count, int index)
{
    QMutexLocker lock(&m_lock);
    // A step that opens without closing the previous one must not leave the
    // old files open.
    CloseAllLocked();
    if (m_runFolder.isEmpty())
        return;

    const QString numbers = QString::asprintf("%04d-%04d", index, count);
    // Two cases of one name in one folder would share their files, and the
    // second would wipe out the first's records: later ones are numbered.
    const QString cleanName = StoredPath::CleanPathPart(name);
    QString base = cleanName;
    for (int copy = 2; m_taken.contains(Under(m_log.current, base + QStringLiteral("__") + numbers)); ++copy)
        base = cleanName + QStringLiteral("(%1)").arg(copy);
    m_taken.insert(Under(m_log.current, base + QStringLiteral("__") + numbers));
    m_lastStep = base + QStringLiteral("__") + numbers;
    m_files[REPORT_FILE].path = Under(m_log.current, base + QStringLiteral("__") + numbers + QStringLiteral(".Log"));
    m_files[SEND_TO_LOG_FILE].path = Under(m_log.current, base + QStringLiteral("__SendToLog_") + numbers + QStringLiteral(".Log"));
    m_files[SERVER_FILE].path = Under(m_log.current, base + QStringLiteral("__Server_") + numbers + QStringLiteral(".Log"));
    m_files[DEVICE_FILE].path = Under(m_log.current, base + QStringLiteral("__Device_") + numbers + QStringLiteral(".Log"));
    m_files[MASTER_LOGCAT_FILE].path = Under(m_logcat.current, base + QStringLiteral("__") + numbers + QStringLiteral("_MLC.txt"));
    m_files[SLAVE_LOGCAT_FILE].path = Under(m_logcat.current, base + QStringLiteral("__") + numbers + QStringLiteral("_SLC.txt"));

    m_stepOpen = true;
    const bool slave = m_slavePresent && m_slavePresent();
    for (int f = 0; f < FILE_COUNT; ++f)
        if (f != SLAVE_LOGCAT_FILE || slave)
            OpenLocked(m_files[f], QIODevice::ReadWrite);
}

void CRunLog::OpenLocked(Sink& sink, QIODevice::OpenMode mode)
{
    sink.tried = true;
    if (UnmadeAboveLocked(sink.path)) {
        sink.openError = QStringLiteral("no folder"); // the folder's own error is told
        return;
    }
    // Created new: a run's files are its own. Unbuffered, so what a run
    // wrote is on disk even if the program dies.
    auto file = std::make_unique<QFile>();
    if (DiskPath::Open(*file, sink.path, mode | QIODevice::NewOnly | QIODevice::Unbuffered, &sink.openError))
        sink.file = std::move(file);
    else if (sink.openError.isEmpty())
        sink.openError = ErrorText(EIO);
}

void CRunLog::CloseLogFiles()
{
    QMutexLocker lock(&m_lock);
    CloseAllLocked();
}

void CRunLog::CloseAllLocked()
{
    for (Sink& sink : m_files)
        CloseSinkLocked(sink);
    m_stepOpen = false;
}

void CRunLog::CloseSinkLocked(Sink& sink)
{
    // A file given nothing loses nothing, whatever became of it.
    if (sink.file && sink.given && !GoneLocked(sink, true)) {
        PutLocked(sink, sink.held);
        // A full disk may show only now, on a file system that writes late.
        if (sink.file) {
            sink.file->close();
            if (sink.file->error() != QFileDevice::NoError)
                LoseLocked(sink, sink.file->errorString(), sink.firstLine);
        }
    }
    sink = Sink{};
}

bool CRunLog::GoneLocked(Sink& sink, bool now)
{
    const qint64 ms = NowMs();
    if (!now && ms < sink.nextLookMs)
        return false;
    sink.nextLookMs = ms + kLookEveryMs;
    struct stat info;
    if (!sink.file || ::fstat(sink.file->handle(), &info) != 0 || info.st_nlink > 0)
        return false;
    // Every line it was given went with it.
    LoseLocked(sink, QStringLiteral("deleted during the run"), sink.firstLine);
    return true;
}

void CRunLog::GiveLocked(Sink& sink, const char* bytes, qsizetype count, bool hold)
{
    if (sink.lost || (!sink.file && sink.openError.isEmpty()))
        return; // not open: nothing is written, nothing lost
    if (!sink.given) {
        sink.firstLine = FirstLine(QByteArrayView(bytes, count)).toByteArray();
        sink.given = true;
    }
    if (!sink.file) {
        LoseLocked(sink, sink.openError, QByteArrayView(bytes, count));
        return;
    }
    if (!hold) {
        PutLocked(sink, QByteArrayView(bytes, count));
        return;
    }
    sink.held.append(bytes, count);
    if (sink.held.size() >= kMaxHeldBytes) {
        PutLocked(sink, sink.held);
        sink.held.resize(0); // keeps its room for the next burst
    }
}

void CRunLog::PutLocked(Sink& sink, QByteArrayView bytes)
{
    if (!sink.file || bytes.isEmpty() || GoneLocked(sink, false))
        return;
    qsizetype done = 0;
    QString error;
    while (done < bytes.size()) {
        const qint64 n = sink.file->write(bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            error = sink.file->errorString();
            break;
        }
        done += qsizetype(n);
    }
    if (done == bytes.size()) {
        sink.written += done;
        return;
    }
    // The file keeps whole lines: the part of a line that did go is taken
    // back off, and the lines are lost from that one on.
    const qsizetype kept = bytes.first(done).lastIndexOf('\n') + 1;
    if (kept < done)
        sink.file->resize(sink.written + kept);
    sink.written += kept;
    LoseLocked(sink, error, bytes.sliced(kept));
}

void CRunLog::LoseLocked(Sink& sink, const QString& error, QByteArrayView lost)
{
    sink.lost = true;
    sink.file.reset();
    // A folder that is not there is the cause of every loss below it, and
    // is told once.
    QString cause = error;
    QString told = sink.path;
    if (const QString folder = MissingFolderLocked(sink.path); !folder.isEmpty()) {
        const auto unmade = m_unmade.constFind(folder);
        cause = unmade != m_unmade.cend() ? QStringLiteral("cannot make %1: %2").arg(folder, *unmade)
                                          : QStringLiteral("%1 was deleted during the run").arg(folder);
        told = folder;
    }
    if (m_told.contains(told))
        return;
    m_told.insert(told);
    if (m_tell)
        m_tell(QStringLiteral("FAIL :: RUN LOG NOT WRITTEN : %1 : %2 : LOST FROM : %3").arg(sink.path, cause, Shown(lost)));
}

QString CRunLog::MissingFolderLocked(const QString& path) const
{
    if (m_logFolder.isEmpty() || !path.startsWith(m_logFolder + u'/'))
        return {};
    const QStringList parts = path.mid(m_logFolder.size() + 1).split(u'/');
    QString folder = m_logFolder;
    for (qsizetype i = 0;; ++i) {
        if (m_unmade.contains(folder) || !DiskPath::IsDir(folder))
            return folder;
        if (i + 1 >= parts.size())
            return {};
        folder = Under(folder, parts[i]);
    }
}

void CRunLog::WriteRunLineLocked(const QString& line)
{
    if (m_runFolder.isEmpty())
        return;
    if (!m_run.tried) {
        m_run.path = Under(m_runFolder, QStringLiteral("run.Log"));
        OpenLocked(m_run, QIODevice::WriteOnly | QIODevice::Append);
    }
    QString named = line;
    if (!m_lastStep.isEmpty())
        named += u'\t' + m_lastStep;
    const QByteArray bytes = named.toUtf8() + "\r\n";
    GiveLocked(m_run, bytes.constData(), bytes.size(), false);
}

void CRunLog::Flush()
{
    QMutexLocker lock(&m_lock);
    FlushLocked();
}

void CRunLog::FlushLocked()
{
    for (Sink& sink : m_files) {
        if (sink.held.isEmpty())
            continue;
        PutLocked(sink, sink.held);
        sink.held.resize(0); // keeps its room for the next burst
    }
}

void CRunLog::WriteLine(LogFile file, const QString& line, bool hold)
{
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (file != REPORT_FILE) {
        Write(file, bytes.constData(), bytes.size(), hold);
        return;
    }
    QMutexLocker lock(&m_lock);
    if (m_stepOpen)
        WriteLocked(file, bytes.constData(), bytes.size(), hold);
    else
        WriteRunLineLocked(line);
}

void CRunLog::WriteBytes(LogFile file, const char* bytes, qsizetype count)
{
    if (bytes && count > 0)
        Write(file, bytes, count, false);
}

void CRunLog::Write(LogFile file, const char* bytes, qsizetype count, bool hold)
{
    if (file < 0 || file >= FILE_COUNT)
        return;
    QMutexLocker lock(&m_lock);
    WriteLocked(file, bytes, count, hold);
}

void CRunLog::WriteLocked(LogFile file, const char* bytes, qsizetype count, bool hold)
{
    if (file == SLAVE_LOGCAT_FILE)
        OpenSlaveCaptureLocked();
    GiveLocked(m_files[file], bytes, count, hold);
}

QString CRunLog::CurrentFolder() const
{
    QMutexLocker lock(&m_lock);
    return m_log.current;
}
