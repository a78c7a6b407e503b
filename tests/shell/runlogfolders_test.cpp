// The run log of runs started from the window, offscreen, by its own
// commands: runs back to back each keep their own folder, and a log folder
// that cannot take the run's lines (a full file system, no write access, a
// file, a link or a chain of links to nowhere or a loop of links in its
// place, the run's folder deleted during the run) is said once in red in the
// "Log Report" tab and in the trace while the run goes on.
#include "windowfixture.h"
#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "iface/ifsdefs.h"
#include "mframe/controls/colorlistbox.h"
#include "mframe/outputpane.h"
#include "mframe/shell/commandids.h"
#include "mframe/shell/commandline.h"
#include "output/outputformat.h"
#include "output/outputwnd.h"
#include "run/userfunctionlib.h"
#include "support/privatemounts.h"
#include "ifstestsupport.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

namespace {

const QByteArray kOneCasePlan = "<TestPlan name=\"Plan\" loop=\"1\" checked=\"1\">\r\n"
                         "\t<TestCase name=\"Run\" loop=\"1\" checked=\"1\" path=\"Script\\Run.kx\"/>\r\n"
                         "</TestPlan>\r\n";

class RunLogWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        InstallVorrax(m_home, VORRAX_LIBRARY_FILE);
        CAppUtils::CreateProgramFolders();
        UserFunctionLib::InstallIfMissing();
        g_MFrameOption.LoadOptions(); // the pane shows records of every level
        m_home.write("TestSuite/Plan.Plan", kOneCasePlan);
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            return int(ID_OK_ANSWER);
        });
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        SetMessageBoxHandler(nullptr);
        if (!m_mount.isEmpty())
            umount2(m_mount.toLocal8Bit().constData(), MNT_DETACH);
    }
    QString Script(const QByteArray& body)
    {
        m_home.write("TestSuite/Script/Run.kx", "function main() {\r\n" + body + "\r\n}\r\n");
        return m_home.file("TestSuite/Script/Run.kx");
    }
    QString Log() const { return m_home.file("TestSuite/Log"); }
    QStringList Runs() const { return QDir(Log()).entryList({QStringLiteral("LOG__*")}, QDir::Dirs, QDir::Name); }

    QStringList Shown(int tab) const
    {
        const CColorListBox* list = m_frame->OutputPane()->List(tab);
        QStringList lines;
        for (int i = 0; i < list->GetCount(); ++i)
            lines << list->GetText(i);
        return lines;
    }
    QStringList RedLines() const
    {
        const CColorListBox* list = m_frame->OutputPane()->List(TAB_LOG_REPORT);
        QStringList lines;
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetItemColor(i) == OutputFormat::RgbWord(255, 0, 0))
                lines << list->GetText(i).section(QStringLiteral("  ::: "), 1);
        return lines;
    }
    // Waits until `lines` lines have been logged in all and the run has
    // ended: its SCRIPT END shown, the window ready for the next.
    bool WaitForEnd(int lines)
    {
        return WaitFor([&] {
            return Shown(TAB_SEND_TO_LOG).size() >= lines
                   && !Shown(TAB_LOG_REPORT).filter(QRegularExpression(QStringLiteral("^SCRIPT END :: "))).isEmpty()
                   && m_frame->RunState().GetState() == UI_STATE_READY && m_frame->Action(ID_RUN)->isEnabled();
        });
    }
    // What the window shows, for failure messages.
    std::string Seen() const
    {
        return QStringLiteral("state %1, Run %2\n-- Log Report:\n%3\n-- SendToLog: %4 lines\n-- boxes:\n%5")
            .arg(m_frame->RunState().GetState())
            .arg(m_frame->Action(ID_RUN)->isEnabled() ? "offered" : "not offered")
            .arg(Shown(TAB_LOG_REPORT).join('\n'))
            .arg(Shown(TAB_SEND_TO_LOG).size())
            .arg(m_boxes.join('\n'))
            .toStdString();
    }
    // The trace's texts that say a loss, as the pane shows them.
    static QStringList TracedLosses(const TraceCapture& trace)
    {
        QStringList lines;
        for (QString line : trace.Lines().filter(QStringLiteral("RUN LOG NOT WRITTEN"))) {
            if (line.endsWith(u'\n'))
                line.chop(1);
            lines << line;
        }
        return lines;
    }
    // Every report file of the run folder `run` and its lines.
    QMap<QString, QStringList> Reports(const QString& run) const
    {
        QMap<QString, QStringList> reports;
        QDirIterator it(Log() + u'/' + run, {QStringLiteral("*.Log")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString name = it.next();
            if (name.contains(QLatin1String("__SendToLog_")) || name.contains(QLatin1String("__Server_"))
                || name.contains(QLatin1String("__Device_")) || name.endsWith(QLatin1String("/run.Log")))
                continue;
            QFile f(name);
            if (f.open(QIODevice::ReadOnly))
                reports[name] = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        }
        return reports;
    }

    QStringList m_boxes;
    QString m_mount; // unmounted at the end
};

// ---- Runs back to back

struct BackToBackRow {
    const char* name;
    bool plan;        // Plan Run, else Run (F5)
    bool commandLine; // the first run is the command line's
};
void PrintTo(const BackToBackRow& row, std::ostream* os) { *os << row.name; }

class BackToBackTest : public RunLogWindowTest, public ::testing::WithParamInterface<BackToBackRow> {};

// Five runs of a script that ends at once, each started as the last ends,
// most of them within one second: five run folders, each with its own
// report from SCRIPT RUN to SCRIPT END and its own SendToLog file, the
// later ones of a second numbered so that they sort after the first.
TEST_P(BackToBackTest, EveryRunKeepsItsOwnFolderAndReport)
{
    const BackToBackRow& row = GetParam();
    const QString script = Script("    SendToLog(\"ran \" + Date.now(), \"\");");
    CommandLineRequest request;
    if (row.commandLine) {
        request.autoRun = request.script = true;
        request.path = script;
    }
    StartWindow(request);
    if (row.plan) {
        ASSERT_TRUE(m_frame->OpenPlan(m_home.file("TestSuite/Plan.Plan")));
    } else if (!row.commandLine) {
        ASSERT_TRUE(m_frame->OpenScript(script));
    }
    constexpr int kRuns = 5;
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE(run);
        if (run > 1 || !row.commandLine) {
            ASSERT_TRUE(m_frame->Dispatch(row.plan ? ID_PLAN_RUN : ID_RUN));
        }
        ASSERT_TRUE(WaitForEnd(run)) << Seen();
    }

    const QStringList runs = Runs();
    ASSERT_EQ(runs.size(), kRuns) << runs.join(' ').toStdString();
    const QRegularExpression name(QStringLiteral("^LOG__\\d{14}(-\\d{2})?$"));
    qint64 lastStamp = 0;
    for (const QString& run : runs) {
        SCOPED_TRACE(run.toStdString());
        EXPECT_TRUE(name.match(run).hasMatch());
        const QMap<QString, QStringList> reports = Reports(run);
        ASSERT_EQ(reports.size(), 1) << reports.keys().join(' ').toStdString();
        const QStringList& lines = reports.first();
        ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].contains(QLatin1String("\tSCRIPT RUN\t")));
        EXPECT_TRUE(lines[2].contains(QLatin1String("\tSCRIPT END\t")));
        // Folders sort in the order the runs were made.
        const qint64 stamp = lines[1].section(QStringLiteral("ran "), 1).section(u' ', 0, 0).toLongLong();
        EXPECT_GT(stamp, lastStamp) << lines[1].toStdString();
        lastStamp = stamp;
    }
    EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, BackToBackTest,
                         ::testing::Values(BackToBackRow{"Run", false, false}, BackToBackRow{"PlanRun", true, false},
                                           BackToBackRow{"CommandLineThenRun", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Links to nowhere at the run's names (left by a clean-up that removed
// their targets) take those names as any entry does: the run gets the next
// free one, with every record, and the links stay as they were.
TEST_F(RunLogWindowTest, LinksToNowhereAtTheRunsNamesLeaveItTheNextFreeName)
{
    const QString script = Script("    SendToLog(\"ran\", \"\");");
    StartWindow();
    ASSERT_TRUE(m_frame->OpenScript(script));
    ASSERT_TRUE(QDir().mkpath(Log()));
    const QDateTime now = QDateTime::currentDateTime();
    QStringList links;
    for (int second = 0; second < 60; ++second)
        for (const char* copy : {"", "-02"})
            links << Log() + QStringLiteral("/LOG__") + OutputFormat::RunStamp(now.addSecs(second)) + QLatin1String(copy);
    for (const QString& link : links)
        ASSERT_TRUE(QFile::link(Log() + QStringLiteral("/gone"), link));
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    ASSERT_TRUE(WaitForEnd(1)) << Seen();

    const QStringList runs = Runs();
    ASSERT_EQ(runs.size(), 1) << runs.join(' ').toStdString();
    EXPECT_TRUE(runs[0].endsWith(QLatin1String("-03"))) << runs[0].toStdString();
    const QMap<QString, QStringList> reports = Reports(runs[0]);
    ASSERT_EQ(reports.size(), 1) << reports.keys().join(' ').toStdString();
    EXPECT_EQ(reports.first().size(), 3) << reports.first().join('\n').toStdString();
    for (const QString& link : links)
        EXPECT_EQ(QFileInfo(link).symLinkTarget(), Log() + QStringLiteral("/gone")) << link.toStdString();
    EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

// ---- A log folder that cannot take the run's lines

class UnwritableTest;

struct UnwritableRow {
    const char* name;
    const char* body; // the script's lines
    int lines;        // how many lines it logs
    bool ownMounts;   // needs a file system of its own
    // Makes the log folder unwritable before the run (the window is up).
    std::function<bool(UnwritableTest&, const QString& log)> before;
    const char* cause; // what the red line says of it
    qsizetype told;    // how many red lines (files or folders told)
};
void PrintTo(const UnwritableRow& row, std::ostream* os) { *os << row.name; }

class UnwritableTest : public RunLogWindowTest, public ::testing::WithParamInterface<UnwritableRow> {
public:
    bool Mount(const char* type, const QString& source, const QString& on, unsigned long flags, const char* data)
    {
        if (mount(source.toLocal8Bit().constData(), on.toLocal8Bit().constData(), type, flags, data) != 0)
            return false;
        m_mount = on;
        return true;
    }
};

const UnwritableRow kUnwritable[] = {
    {"FullFileSystem",
     "    for (var i = 0; i < 2000; i++)\r\n"
     "        SendToLog(\"tick \" + i + \" of a line long enough to fill a small disk soon\", \"\");",
     2000, true, [](UnwritableTest& t, const QString& log) { return t.Mount("tmpfs", QStringLiteral("tmpfs"), log, 0, "size=96k"); },
     "No space left on device", 2},
    {"ReadOnly", "    SendToLog(\"tick 0\", \"\");", 1, true,
     [](UnwritableTest& t, const QString& log) {
         return t.Mount(nullptr, log, log, MS_BIND, nullptr)
                && mount(nullptr, log.toLocal8Bit().constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
     },
     "Read-only file system", 1},
    {"AFileInPlaceOfTheFolder", "    SendToLog(\"tick 0\", \"\");", 1, false,
     [](UnwritableTest&, const QString& log) {
         QFile file(log);
         return QDir(log).removeRecursively() && file.open(QIODevice::WriteOnly) && file.write("not a folder") > 0;
     },
     "Not a directory", 1},
    {"ALinkToNowhereInPlaceOfTheFolder", "    SendToLog(\"tick 0\", \"\");", 1, false,
     [](UnwritableTest&, const QString& log) { return QDir(log).removeRecursively() && QFile::link(log + QStringLiteral("-gone"), log); },
     "-gone, which is not there", 1},
    {"AChainOfLinksToNowhereInPlaceOfTheFolder", "    SendToLog(\"tick 0\", \"\");", 1, false,
     [](UnwritableTest&, const QString& log) {
         // The later links are relative: each is read from its own folder.
         const QByteArray first = (log + QStringLiteral("-first")).toLocal8Bit();
         const QByteArray second = (log + QStringLiteral("-second")).toLocal8Bit();
         return QDir(log).removeRecursively() && QFile::link(QString::fromLocal8Bit(first), log)
                && symlink("Log-second", first.constData()) == 0 && symlink("Log-gone", second.constData()) == 0;
     },
     "/Log-first, a symbolic link to Log-second, a symbolic link to Log-gone, which is not there", 1},
    {"ALinkLoopInPlaceOfTheFolder", "    SendToLog(\"tick 0\", \"\");", 1, false,
     [](UnwritableTest&, const QString& log) {
         const QString other = log + QStringLiteral("-loop");
         return QDir(log).removeRecursively() && QFile::link(other, log) && QFile::link(log, other);
     },
     "-loop, which cannot be followed: Too many levels of symbolic links", 1},
    {"ALinkToItselfInPlaceOfTheFolder", "    SendToLog(\"tick 0\", \"\");", 1, false,
     [](UnwritableTest&, const QString& log) { return QDir(log).removeRecursively() && QFile::link(log, log); },
     "/Log, which cannot be followed: Too many levels of symbolic links", 1},
};

TEST_P(UnwritableTest, TheLossIsSaidOnceAndTheRunEndsAsBefore)
{
    const UnwritableRow& row = GetParam();
    // The window's worker and script threads, started after, see the file
    // system mounted on the log folder; nobody else does.
    if (row.ownMounts && !OwnMounts())
        GTEST_SKIP() << "no mounts of its own here";
    StartWindow();
    ASSERT_TRUE(row.before(*this, Log()));
    TraceCapture trace;
    ASSERT_TRUE(m_frame->OpenScript(Script(row.body)));
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    // The run went on: every line logged, the pane's records through SCRIPT END.
    ASSERT_TRUE(WaitForEnd(row.lines)) << Seen();
    const QStringList shown = Shown(TAB_LOG_REPORT);
    EXPECT_TRUE(shown.last().startsWith(QLatin1String("SCRIPT END :: [NAME : Run.kx]"))) << shown.last().toStdString();
    EXPECT_EQ(Shown(TAB_SEND_TO_LOG).size(), row.lines);
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();

    // Said once per file or folder, each with its cause and the first line lost.
    const QStringList red = RedLines();
    ASSERT_EQ(red.size(), row.told) << red.join('\n').toStdString();
    const QRegularExpression said(QStringLiteral("^FAIL :: RUN LOG NOT WRITTEN : (.+) : (.+) : LOST FROM : (.+)$"));
    QStringList files;
    for (const QString& line : red) {
        const QRegularExpressionMatch m = said.match(line);
        ASSERT_TRUE(m.hasMatch()) << line.toStdString();
        EXPECT_TRUE(m.captured(1).startsWith(Log() + QStringLiteral("/LOG__"))) << line.toStdString();
        EXPECT_TRUE(m.captured(2).contains(QLatin1String(row.cause))) << line.toStdString();
        files << m.captured(1);
    }
    EXPECT_EQ(TracedLosses(trace).join(u'\n').toStdString(), red.join(u'\n').toStdString());
    EXPECT_TRUE(files.filter(QRegularExpression(QStringLiteral("/Run.kx__0001-0001.Log$"))).size() == 1)
        << red.join('\n').toStdString();
    if (row.told == 1) {
        // Nothing could be written: the first record lost is the first of the run.
        EXPECT_TRUE(red[0].contains(QLatin1String("LOST FROM : 0003 ")) && red[0].contains(QLatin1String(" SCRIPT RUN ")))
            << red[0].toStdString();
        return;
    }
    // A full disk: each file holds whole lines up to the one said to be lost.
    for (const QString& line : red) {
        const QRegularExpressionMatch m = said.match(line);
        QFile file(m.captured(1));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << m.captured(1).toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n")) << m.captured(1).toStdString();
        const QRegularExpression tick(QStringLiteral("tick (\\d+) of"));
        const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const int lastKept = tick.match(lines.last()).captured(1).toInt();
        const int firstLost = tick.match(m.captured(3)).captured(1).toInt();
        EXPECT_EQ(firstLost, lastKept + 1) << lines.last().toStdString() << "\n" << line.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, UnwritableTest, ::testing::ValuesIn(kUnwritable),
                         [](const auto& info) { return std::string(info.param.name); });

// The run's folder deleted while the script writes: the files written since
// are gone with it, which no write shows; it is said once, during the run,
// and the run goes on to its end.
TEST_F(RunLogWindowTest, ARunFolderDeletedDuringTheRunIsSaidOnce)
{
    StartWindow();
    TraceCapture trace;
    ASSERT_TRUE(m_frame->OpenScript(Script("    for (var i = 0; i < 40; i++) {\r\n"
                                           "        SendToLog(\"tick \" + i, \"\");\r\n"
                                           "        SetWait(50);\r\n"
                                           "    }")));
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    QString run;
    ASSERT_TRUE(WaitFor([&] {
        run = Runs().value(0);
        return !run.isEmpty() && Reports(run).value(Log() + u'/' + run + QStringLiteral("/Run.kx__0001-0001.Log")).size() >= 4;
    })) << Seen();
    ASSERT_TRUE(QDir(Log() + u'/' + run).removeRecursively());
    // Said while the script still runs.
    EXPECT_TRUE(WaitFor([&] { return !RedLines().isEmpty(); }, 10000));
    EXPECT_EQ(m_frame->RunState().GetState(), UI_STATE_SCRIPT_RUN);
    ASSERT_TRUE(WaitForEnd(40)) << Seen();

    const QStringList red = RedLines();
    ASSERT_EQ(red.size(), 1) << red.join('\n').toStdString();
    EXPECT_TRUE(red[0].startsWith(QStringLiteral("FAIL :: RUN LOG NOT WRITTEN : ") + Log() + u'/' + run + u'/'))
        << red[0].toStdString();
    EXPECT_TRUE(red[0].contains(QStringLiteral(" : ") + Log() + u'/' + run + QStringLiteral(" was deleted during the run : ")))
        << red[0].toStdString();
    // Everything the file had went with it, from its first line on.
    EXPECT_TRUE(red[0].endsWith(QLatin1String(" : LOST FROM : tick 0"))
                || (red[0].contains(QLatin1String(" : LOST FROM : 0003 ")) && red[0].contains(QLatin1String(" SCRIPT RUN "))))
        << red[0].toStdString();
    EXPECT_EQ(TracedLosses(trace).join(u'\n').toStdString(), red.join(u'\n').toStdString());
    EXPECT_TRUE(Shown(TAB_LOG_REPORT).last().startsWith(QLatin1String("SCRIPT END :: [NAME : Run.kx]")));
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
    EXPECT_TRUE(Runs().isEmpty()) << "nothing was made again";
}

} // namespace
