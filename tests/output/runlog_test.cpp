// The run-log tree: folders for plans, suites and loops, the six files of a
// script step, logcat captures, unsafe names, and writes racing with close.
#include "outputfixture.h"

#include "output/runlog.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace {

// Every file below `root`, relative and sorted.
QStringList FilesBelow(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

int OpenDescriptors() { return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files).size()); }

class RunLogTest : public ::testing::Test {
protected:
    QString Run() const { return m_dir.path() + QStringLiteral("/LOG__20260304050607"); }
    QTemporaryDir m_dir;
    CRunLog m_log;
};

// A plan with an outer suite, an inner suite run twice and a script after the
// closed inner suite (it lands in the inner suite's last folder).
TEST_F(RunLogTest, PlanWithNestedSuitesAndLoops)
{
    m_log.SetSlavePresenceProbe([] { return true; });
    m_log.BeginRunLog(m_dir.path(), FixedTime());
    m_log.OpenPlanFolder(QStringLiteral("Nightly"), 1, 1);
    m_log.OpenSuiteFolder(QStringLiteral("Outer"), 1, 1);
    for (int index = 1; index <= 2; ++index) {
        m_log.OpenSuiteFolder(QStringLiteral("Inner"), 2, index);
        m_log.OpenLogFiles(QStringLiteral("a.js"), 1, 1);
        m_log.CloseLogFiles();
        m_log.CloseSuiteFolder();
    }
    m_log.OpenLogFiles(QStringLiteral("b.js"), 3, 2);
    m_log.WriteLine(CRunLog::REPORT_FILE, QStringLiteral("line"));
    m_log.CloseSuiteFolder();
    m_log.CloseSuiteFolder(); // one more than open: harmless
    m_log.OpenSuiteFolder(QStringLiteral("Next"), 1, 1);
    m_log.CloseLogFiles();

    const QString inner1 = QStringLiteral("Nightly__0001-0001/Outer__0001-0001/Inner__0001-0002/");
    const QString inner2 = QStringLiteral("Nightly__0001-0001/Outer__0001-0001/Inner__0002-0002/");
    QStringList expected;
    for (const QString& folder : {inner1, inner2}) {
        expected << folder + QStringLiteral("a.js__0001-0001.Log") << folder + QStringLiteral("a.js__Device_0001-0001.Log")
                 << folder + QStringLiteral("a.js__SendToLog_0001-0001.Log") << folder + QStringLiteral("a.js__Server_0001-0001.Log")
                 << QStringLiteral("Logcat/") + folder + QStringLiteral("a.js__0001-0001_MLC.txt")
                 << QStringLiteral("Logcat/") + folder + QStringLiteral("a.js__0001-0001_SLC.txt");
    }
    expected << inner2 + QStringLiteral("b.js__0002-0003.Log") << inner2 + QStringLiteral("b.js__Device_0002-0003.Log")
             << inner2 + QStringLiteral("b.js__SendToLog_0002-0003.Log") << inner2 + QStringLiteral("b.js__Server_0002-0003.Log")
             << QStringLiteral("Logcat/") + inner2 + QStringLiteral("b.js__0002-0003_MLC.txt")
             << QStringLiteral("Logcat/") + inner2 + QStringLiteral("b.js__0002-0003_SLC.txt");
    expected.sort();
    EXPECT_EQ(FilesBelow(Run()), expected);
    EXPECT_EQ(ReadBytes(Run() + u'/' + inner2 + QStringLiteral("b.js__0002-0003.Log")), QByteArray("line\r\n"));
    // With every suite closed, the next one opens below the plan again.
    EXPECT_TRUE(QFileInfo(Run() + QStringLiteral("/Nightly__0001-0001/Next__0001-0001")).isDir());
    EXPECT_TRUE(QFileInfo(Run() + QStringLiteral("/Logcat/Nightly__0001-0001/Next__0001-0001")).isDir());
}

// A script run alone: its files lie in the run folder, its master capture in
// the run's logcat root; without a slave handset there is no slave capture.
TEST_F(RunLogTest, ScriptAloneWithoutSlave)
{
    m_log.BeginRunLog(m_dir.path(), FixedTime());
    m_log.OpenLogFiles(QStringLiteral("solo"), 1, 1);
    const QByteArray raw("I/ActivityManager( 12): start\n\0bin\r", 35);
    m_log.WriteBytes(CRunLog::MASTER_LOGCAT_FILE, raw.constData(), raw.size());
    m_log.WriteBytes(CRunLog::SLAVE_LOGCAT_FILE, raw.constData(), raw.size());
    EXPECT_EQ(m_log.CurrentFolder(), Run());
    m_log.CloseLogFiles();

    EXPECT_EQ(FilesBelow(Run()), QStringList({QStringLiteral("Logcat/solo__0001-0001_MLC.txt"), QStringLiteral("solo__0001-0001.Log"),
                                              QStringLiteral("solo__Device_0001-0001.Log"), QStringLiteral("solo__SendToLog_0001-0001.Log"),
                                              QStringLiteral("solo__Server_0001-0001.Log")}));
    EXPECT_EQ(ReadBytes(Run() + QStringLiteral("/Logcat/solo__0001-0001_MLC.txt")), raw);
}

TEST_F(RunLogTest, NamesFromPlanFilesStayInsideTheRunFolder)
{
    m_log.BeginRunLog(m_dir.path(), FixedTime());
    m_log.OpenPlanFolder(QStringLiteral("../../etc"), 1, 1);
    m_log.OpenSuiteFolder(QStringLiteral("a/b\\c"), 1, 1);
    m_log.OpenLogFiles(QStringLiteral("..\\..\\x\ny"), 1, 1);
    m_log.CloseLogFiles();

    const QStringList files = FilesBelow(m_dir.path());
    ASSERT_EQ(files.size(), 5);
    for (QString f : files) {
        f.replace(QStringLiteral("/Logcat/"), QStringLiteral("/"));
        EXPECT_TRUE(f.startsWith(QStringLiteral("LOG__20260304050607/______etc__0001-0001/a_b_c__0001-0001/"))) << f.toStdString();
        EXPECT_FALSE(f.contains(QStringLiteral(".."))) << f.toStdString();
    }
}

// Nothing is written before a run log begins (no files at the root).
TEST_F(RunLogTest, NothingBeforeARunBegins)
{
    m_log.OpenPlanFolder(QStringLiteral("p"), 1, 1);
    m_log.OpenSuiteFolder(QStringLiteral("s"), 1, 1);
    m_log.OpenLogFiles(QStringLiteral("x"), 1, 1);
    m_log.WriteLine(CRunLog::REPORT_FILE, QStringLiteral("nowhere"));
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
    EXPECT_TRUE(QDir::current().entryList({QStringLiteral("x__*")}).isEmpty());
    EXPECT_TRUE(m_log.CurrentFolder().isEmpty());
}

// A run whose second's folder name is taken (by an earlier run of this
// program or another, or by a file) gets the next free number, and never
// writes into what was there.
TEST_F(RunLogTest, ARunOfASecondWhoseFolderIsTakenGetsOneOfItsOwn)
{
    const struct {
        const char* name;
        std::function<void()> take; // takes LOG__<stamp> and LOG__<stamp>-02
    } takers[] = {
        {"earlier runs", [this] {
             for (const char* line : {"first run, a longer line", "second run"}) {
                 m_log.BeginRunLog(m_dir.path(), FixedTime());
                 m_log.OpenLogFiles(QStringLiteral("s"), 1, 1);
                 m_log.WriteLine(CRunLog::REPORT_FILE, QLatin1String(line));
                 m_log.CloseLogFiles();
             }
         }},
        {"another program", [this] {
             ASSERT_TRUE(QDir().mkpath(Run()));
             ASSERT_TRUE(QDir().mkpath(Run() + QStringLiteral("-02")));
         }},
        {"files", [this] {
             for (const QString& name : {Run(), Run() + QStringLiteral("-02")}) {
                 QFile file(name);
                 ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             }
         }},
        {"links to nowhere", [this] {
             for (const QString& name : {Run(), Run() + QStringLiteral("-02")})
                 ASSERT_TRUE(QFile::link(m_dir.filePath(QStringLiteral("gone")), name));
         }},
    };
    for (const auto& taker : takers) {
        SCOPED_TRACE(taker.name);
        for (const QString& name : QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFile::remove(m_dir.filePath(name)) || QDir(m_dir.filePath(name)).removeRecursively());
        taker.take();
        const QStringList links = {QFileInfo(Run()).symLinkTarget(), QFileInfo(Run() + QStringLiteral("-02")).symLinkTarget()};
        const QStringList before = FilesBelow(m_dir.path());
        QMap<QString, QByteArray> contents;
        for (const QString& file : before)
            contents[file] = ReadBytes(m_dir.filePath(file));
        m_log.BeginRunLog(m_dir.path(), FixedTime());
        m_log.OpenLogFiles(QStringLiteral("s"), 1, 1);
        m_log.WriteLine(CRunLog::REPORT_FILE, QStringLiteral("third"));
        m_log.CloseLogFiles();

        EXPECT_EQ(m_log.CurrentFolder(), Run() + QStringLiteral("-03"));
        QStringList after = FilesBelow(m_dir.path());
        for (const QString& kept : before) {
            EXPECT_TRUE(after.removeOne(kept)) << kept.toStdString();
            EXPECT_EQ(ReadBytes(m_dir.filePath(kept)), contents[kept]) << kept.toStdString();
        }
        EXPECT_TRUE(after.filter(QRegularExpression(QStringLiteral("^LOG__20260304050607-03/"))) == after)
            << after.join(' ').toStdString();
        EXPECT_EQ(ReadBytes(Run() + QStringLiteral("-03/s__0001-0001.Log")), QByteArray("third\r\n"));
        EXPECT_EQ(QStringList({QFileInfo(Run()).symLinkTarget(), QFileInfo(Run() + QStringLiteral("-02")).symLinkTarget()}), links);
    }
}

TEST_F(RunLogTest, OpeningAgainWithoutClosingLeaksNoHandles)
{
    m_log.BeginRunLog(m_dir.path(), FixedTime());
    m_log.OpenLogFiles(QStringLiteral("a"), 1, 1);
    const int afterFirst = OpenDescriptors();
    for (int i = 2; i <= 5; ++i)
        m_log.OpenLogFiles(QStringLiteral("a"), 5, i);
    EXPECT_EQ(OpenDescriptors(), afterFirst);
    m_log.CloseLogFiles();
    EXPECT_EQ(OpenDescriptors(), afterFirst - 5);
}

// Lines written while another thread closes and reopens the files: every
// file holds whole lines only, and nothing crashes.
TEST_F(RunLogTest, WritesRacingWithCloseLeaveWholeLines)
{
    m_log.BeginRunLog(m_dir.path(), FixedTime());
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i)
            m_log.WriteLine(CRunLog::SEND_TO_LOG_FILE, QStringLiteral("line %1 of the worker").arg(i));
    });
    for (int step = 1; step <= 40; ++step) {
        m_log.OpenLogFiles(QStringLiteral("race"), 40, step);
        std::this_thread::yield();
        m_log.CloseLogFiles();
    }
    stop = true;
    writer.join();

    for (int step = 1; step <= 40; ++step) {
        const QByteArray bytes = ReadBytes(Run() + QStringLiteral("/race__SendToLog_%1-0040.Log").arg(step, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << step;
        QList<QByteArray> lines = bytes.split('\n');
        lines.removeLast();
        for (const QByteArray& line : lines)
            ASSERT_TRUE(line.startsWith("line ") && line.endsWith(" of the worker\r")) << step << " " << line.toStdString();
    }
}

// Held lines wait in the buffer and reach their file, in order, at each
// point that ends a hold: a flush (the end of a turn), the step's files
// closed (the run ends), the next step's files, a new run, the end of the
// program.
TEST_F(RunLogTest, HeldLinesReachTheirFileWhereverTheHoldEnds)
{
    const struct {
        const char* name;
        std::function<void(std::unique_ptr<CRunLog>&)> end;
    } ends[] = {
        {"flush", [](std::unique_ptr<CRunLog>& log) { log->Flush(); }},
        {"close", [](std::unique_ptr<CRunLog>& log) { log->CloseLogFiles(); }},
        {"next step", [](std::unique_ptr<CRunLog>& log) { log->OpenLogFiles(QStringLiteral("next"), 1, 1); }},
        {"new run", [this](std::unique_ptr<CRunLog>& log) { log->BeginRunLog(m_dir.path(), FixedTime()); }},
        {"program end", [](std::unique_ptr<CRunLog>& log) { log.reset(); }},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        auto log = std::make_unique<CRunLog>();
        log->BeginRunLog(m_dir.path(), FixedTime());
        log->OpenLogFiles(QStringLiteral("held"), 1, 1);
        const QString file = log->CurrentFolder() + QStringLiteral("/held__Server_0001-0001.Log");
        log->WriteLine(CRunLog::SERVER_FILE, QStringLiteral("first"), true);
        log->WriteLine(CRunLog::SERVER_FILE, QStringLiteral("second"), true);
        EXPECT_EQ(ReadBytes(file), QByteArray());
        end.end(log);
        EXPECT_EQ(ReadBytes(file), QByteArray("first\r\nsecond\r\n"));
    }
}

class RunLogFacadeTest : public OutputFixture {};

// Through the program-wide pane: the run folder lies in the plan root's log
// folder, and the step folder is what the screen capture asks for.
TEST_F(RunLogFacadeTest, RunFolderUnderThePlanRootLogFolder)
{
    COutputWnd::BeginRunLog();
    EXPECT_TRUE(QFileInfo(RunFolder()).isDir());
    EXPECT_TRUE(QFileInfo(RunFolder() + QStringLiteral("/Logcat")).isDir());
    COutputWnd::OpenPlanFolder(QStringLiteral("P"), 2, 1);
    EXPECT_EQ(COutputWnd::GetCurrentFolder(), RunFolder() + QStringLiteral("/P__0001-0002"));
    EXPECT_TRUE(QFileInfo(RunFolder() + QStringLiteral("/Logcat/P__0001-0002")).isDir());

    bool slave = false;
    COutputWnd::SetSlavePresenceProbe([&] { return slave; });
    COutputWnd::OpenLogFiles(QStringLiteral("s"), 1, 1);
    COutputWnd::WriteSlaveLogcat("gone", 4);
    slave = true;
    COutputWnd::OpenLogFiles(QStringLiteral("t"), 1, 1);
    COutputWnd::WriteSlaveLogcat("here", 4);
    COutputWnd::WriteMasterLogcat("m", 1);
    // The next step opens while the slave is gone: the last step's slave
    // capture must not go on receiving.
    slave = false;
    COutputWnd::OpenLogFiles(QStringLiteral("u"), 1, 1);
    COutputWnd::WriteSlaveLogcat("stale", 5);
    // A script links the slave during its step: the capture begins there,
    // when the device side says so or with the slave's first bytes.
    slave = true;
    COutputWnd::SlavePresenceChanged();
    COutputWnd::WriteSlaveLogcat("linked", 6);
    slave = false;
    COutputWnd::OpenLogFiles(QStringLiteral("v"), 1, 1);
    slave = true;
    COutputWnd::WriteSlaveLogcat("first", 5);
    COutputWnd::CloseLogFiles();
    COutputWnd::SlavePresenceChanged();
    COutputWnd::WriteSlaveLogcat("closed", 6);

    const QString logcat = RunFolder() + QStringLiteral("/Logcat/P__0001-0002/");
    EXPECT_FALSE(QFileInfo::exists(logcat + QStringLiteral("s__0001-0001_SLC.txt")));
    EXPECT_EQ(ReadBytes(logcat + QStringLiteral("t__0001-0001_SLC.txt")), QByteArray("here"));
    EXPECT_EQ(ReadBytes(logcat + QStringLiteral("t__0001-0001_MLC.txt")), QByteArray("m"));
    EXPECT_EQ(ReadBytes(logcat + QStringLiteral("u__0001-0001_SLC.txt")), QByteArray("linked"));
    EXPECT_EQ(ReadBytes(logcat + QStringLiteral("v__0001-0001_SLC.txt")), QByteArray("first"));
}

} // namespace
