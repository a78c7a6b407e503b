#include "output/runlog.h"

#include "common/apputils.h"
#include "common/diskpath.h"
#include "common/storedpath.h"
#include "output/outputformat.h"

#include <QMutexLocker>

namespace {

QString Under(const QString& folder, const QString& part) { return folder + u'/' + part; }

} // namespace

CRunLog::CRunLog() = default;

CRunLog::~CRunLog()
{
    QMutexLocker lock(&m_lock);
    CloseAllLocked();
}

void CRunLog::SetSlavePresenceProbe(std::function<bool()> probe)
{
    QMutexLocker lock(&m_lock);
    m_slavePresent = std::move(probe);
}

void CRunLog::SlavePresenceChanged()
{
    QMutexLocker lock(&m_lock);
    OpenSlaveCaptureLocked();
}

void CRunLog::OpenSlaveCaptureLocked()
{
    if (m_stepOpen && !m_files[SLAVE_LOGCAT_FILE] && m_slavePresent && m_slavePresent())
        OpenLocked(SLAVE_LOGCAT_FILE);
}

void CRunLog::BeginRunLog(const QString& logFolder, const QDateTime& now)
{
    QMutexLocker lock(&m_lock);
    FlushLocked();
    CAppUtils::CreateFolder(logFolder);
    m_runFolder = Under(logFolder, QStringLiteral("LOG__") + OutputFormat::RunStamp(now));
    CAppUtils::CreateFolder(m_runFolder);
    // The logcat tree gets a root of its own inside the run, so captures of
    // different runs never overwrite each other.
    m_logcatRoot = Under(m_runFolder, QStringLiteral("Logcat"));
    CAppUtils::CreateFolder(m_logcatRoot);
    // With no plan folder, suites hang below the roots rather than below an
    // empty path (which would be the file-system root).
    m_log.Reset(m_runFolder);
    m_logcat.Reset(m_logcatRoot);
    m_taken.clear();
    m_lastStep.clear();
    m_runFile.reset();
}

void CRunLog::OpenPlanFolder(const QString& name, int count, int index)
{
    QMutexLocker lock(&m_lock);
    if (m_runFolder.isEmpty())
        return;
    const QString part = OutputFormat::LoopName(name, index, count);
    m_log.current = m_log.plan = Under(m_runFolder, part);
    CAppUtils::CreateFolder(m_log.current);
    m_logcat.current = m_logcat.plan = Under(m_logcatRoot, part);
    CAppUtils::CreateFolder(m_logcat.current);
}

void CRunLog::OpenSuiteFolder(const QString& name, int count, int index)
{
    QMutexLocker lock(&m_lock);
    if (m_runFolder.isEmpty())
        return;
    const QString part = OutputFormat::LoopName(name, index, count);
    for (Tree* tree : {&m_log, &m_logcat}) {
        tree->current = Under(tree->Parent(), part);
        CAppUtils::CreateFolder(tree->current);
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
    m_names[REPORT_FILE] = Under(m_log.current, base + QStringLiteral("__") + numbers + QStringLiteral(".Log"));
    m_names[SEND_TO_LOG_FILE] = Under(m_log.current, base + QStringLiteral("__SendToLog_") + numbers + QStringLiteral(".Log"));
    m_names[SERVER_FILE] = Under(m_log.current, base + QStringLiteral("__Server_") + numbers + QStringLiteral(".Log"));
    m_names[DEVICE_FILE] = Under(m_log.current, base + QStringLiteral("__Device_") + numbers + QStringLiteral(".Log"));
    m_names[MASTER_LOGCAT_FILE] = Under(m_logcat.current, base + QStringLiteral("__") + numbers + QStringLiteral("_MLC.txt"));
    m_names[SLAVE_LOGCAT_FILE] = Under(m_logcat.current, base + QStringLiteral("__") + numbers + QStringLiteral("_SLC.txt"));

    m_stepOpen = true;
    const bool slave = m_slavePresent && m_slavePresent();
    for (int f = 0; f < FILE_COUNT; ++f)
        if (f != SLAVE_LOGCAT_FILE || slave)
            OpenLocked(LogFile(f));
}

void CRunLog::OpenLocked(LogFile f)
{
    auto file = std::make_unique<QFile>();
    // Created new, replacing an earlier file of the same name. Unbuffered,
    // so what a run wrote is on disk even if the program dies.
    if (DiskPath::Open(*file, m_names[f], QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
        m_files[f] = std::move(file);
}

void CRunLog::CloseLogFiles()
{
    QMutexLocker lock(&m_lock);
    CloseAllLocked();
}

void CRunLog::CloseAllLocked()
{
    FlushLocked();
    for (auto& file : m_files)
        file.reset();
    m_stepOpen = false;
}

void CRunLog::WriteRunLineLocked(const QString& line)
{
    if (m_runFolder.isEmpty())
        return;
    if (!m_runFile) {
        auto file = std::make_unique<QFile>();
        if (!DiskPath::Open(*file, Under(m_runFolder, QStringLiteral("run.Log")),
                            QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return;
        m_runFile = std::move(file);
    }
    QString named = line;
    if (!m_lastStep.isEmpty())
        named += u'\t' + m_lastStep;
    m_runFile->write(named.toUtf8() + "\r\n");
}

void CRunLog::Flush()
{
    QMutexLocker lock(&m_lock);
    FlushLocked();
}

void CRunLog::FlushLocked()
{
    for (int f = 0; f < FILE_COUNT; ++f) {
        QByteArray& held = m_held[size_t(f)];
        if (held.isEmpty())
            continue;
        if (m_files[size_t(f)])
            m_files[size_t(f)]->write(held);
        held.resize(0); // keeps its room for the next burst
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
    if (m_files[REPORT_FILE])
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
    QFile* out = m_files[file].get();
    if (!out)
        return;
    if (!hold) {
        out->write(bytes, count);
        return;
    }
    QByteArray& held = m_held[file];
    held.append(bytes, count);
    if (held.size() >= kMaxHeldBytes) {
        out->write(held);
        held.resize(0);
    }
}

QString CRunLog::CurrentFolder() const
{
    QMutexLocker lock(&m_lock);
    return m_log.current;
}

