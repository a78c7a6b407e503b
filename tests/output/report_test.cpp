// Report records: the exact report-file and "Log Report" lines for every kind
// of record at each "Debug Level", and LoRa keys kept out of both.
#include "outputfixture.h"

#include "output/outputformat.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

ReportRecord Record(int code, int level, QString command)
{
    ReportRecord r;
    r.time = FixedTime();
    r.code = code;
    r.level = level;
    r.command = std::move(command);
    return r;
}

struct GoldenCase {
    ReportRecord record;
    QString fileLine;   // empty: never filed
    QString tabLine;
};

std::vector<GoldenCase> GoldenCases()
{
    std::vector<GoldenCase> cases;
    const QString t = QStringLiteral("2026/03/04 05:06:07");

    ReportRecord plan = Record(1, 1, QStringLiteral("PLAN RUN"));
    plan.name = QStringLiteral("Nightly");
    plan.loop = 1;
    plan.loopCount = 1;
    cases.push_back({plan, {}, QStringLiteral("PLAN RUN :: [NAME : Nightly], [LOOP : 1/1]")});

    ReportRecord suite = Record(5, 2, QStringLiteral("SUITE RUN"));
    suite.name = QStringLiteral("Calls");
    suite.loop = 2;
    suite.loopCount = 3;
    cases.push_back({suite, {}, QStringLiteral("SUITE RUN :: [NAME : Calls], [LOOP : 2/3]")});

    ReportRecord script = Record(7, 2, QStringLiteral("SCRIPT RUN"));
    script.name = QStringLiteral("dial.js");
    script.path = QStringLiteral("TestSuite\\Calls\\dial.js");
    script.loop = 2;
    script.loopCount = 3;
    cases.push_back({script, QStringLiteral("0007\t") + t + QStringLiteral("\t0000\tSCRIPT RUN\tdial.js\t2\t3\tTestSuite\\Calls\\dial.js"),
                     QStringLiteral("SCRIPT RUN :: [NAME : dial.js], [LOOP : 2/3], [PATH : TestSuite\\Calls\\dial.js]")});

    ReportRecord stop = Record(9, 2, QStringLiteral("Stop"));
    stop.name = QStringLiteral("전화 걸기");
    cases.push_back({stop, QStringLiteral("0009\t") + t + QStringLiteral("\t0000\tStop\t전화 걸기\t0\t0"), QStringLiteral("Stop :: [NAME : 전화 걸기]")});

    ReportRecord touch = Record(21, 3, QStringLiteral("Touch"));
    touch.success = 1;
    touch.device = 1;
    touch.line = 12;
    touch.params = QStringLiteral("540 | 960 | 70");
    touch.result = QStringLiteral("TRUE");
    cases.push_back({touch, QStringLiteral("0021\t") + t + QStringLiteral("\t0012\tTouch\tMASTER\t540 | 960 | 70\tTRUE"),
                     QStringLiteral("SUCCESS :: MASTER : Line(0012) : [COMMAND : Touch], [PARAM : 540 | 960 | 70], [RETURN : TRUE]")});

    ReportRecord sendToLog = Record(233, 1, QStringLiteral("SendToLog"));
    sendToLog.line = 7;
    cases.push_back({sendToLog, QStringLiteral("0233\t") + t + QStringLiteral("\t0007\tSendToLog\tCOMMON\t\t"),
                     QStringLiteral("FAIL :: COMMON : Line(0007) : [COMMAND : SendToLog]")});

    ReportRecord at = Record(231, 2, QStringLiteral("AtCommand"));
    at.success = 1;
    at.device = 9;
    at.line = 10000;
    at.result = QStringLiteral("OK");
    cases.push_back({at, QStringLiteral("0231\t") + t + QStringLiteral("\t10000\tAtCommand\tUNKNOWN\t\tOK"),
                     QStringLiteral("SUCCESS :: COMMON : Line(10000) : [COMMAND : AtCommand], [RETURN : OK]")});

    ReportRecord key = Record(107, 3, QStringLiteral("SrvGetParam"));
    key.success = 1;
    key.device = 3;
    key.line = 3;
    key.params = QStringLiteral("APPKEY");
    key.result = QStringLiteral("2B 7E 15 16 28 AE D2 A6 AB F7 15 88 09 CF 4F 3C");
    cases.push_back({key, QStringLiteral("0107\t") + t + QStringLiteral("\t0003\tSrvGetParam\tLORA\tAPPKEY\t** ** ** ** ** ** ** ** ** ** ** ** ** ** ** **"),
                     QStringLiteral("SUCCESS :: LORA : Line(0003) : [COMMAND : SrvGetParam], [PARAM : APPKEY], [RETURN : ** ** ** ** ** ** ** ** ** ** ** ** ** ** ** **]")});
    return cases;
}

class ReportTest : public OutputFixture {};

// One run per debug level, every record class: the report file holds exactly
// the filed lines with CRLF, the tab exactly the shown lines.
TEST_F(ReportTest, GoldenFileAndTabLinesPerDebugLevel)
{
    const std::vector<GoldenCase> cases = GoldenCases();
    for (int debugLevel = 1; debugLevel <= 3; ++debugLevel) {
        SCOPED_TRACE(debugLevel);
        g_MFrameOption.Assign(OPT_DEBUG_LEVEL, QString::number(debugLevel));
        m_view.commands_.clear();
        COutputWnd::BeginRunLog();
        COutputWnd::OpenLogFiles(QStringLiteral("golden"), 1, 1);

        QByteArray expectedFile;
        QStringList expectedTab;
        for (const GoldenCase& c : cases) {
            COutputWnd::Report(0, c.record);
            COutputWnd::Report(1, c.record); // skipped entirely
            const bool shown = c.record.level <= debugLevel;
            const bool isEvent = c.record.code < 20;
            if (!c.fileLine.isEmpty() && (isEvent || shown))
                expectedFile += c.fileLine.toUtf8() + "\r\n";
            if (shown)
                expectedTab << c.tabLine;
        }
        COutputWnd::CloseLogFiles();

        EXPECT_EQ(ReadBytes(COutputWnd::GetCurrentFolder() + QStringLiteral("/golden__0001-0001.Log")), expectedFile);
        EXPECT_EQ(m_view.Texts(OutputCommand::ReportLine, TAB_LOG_REPORT), expectedTab);
    }
}

// A record that comes while no step's files are open is not lost: it goes
// to the run's log, named with the last step.
TEST_F(ReportTest, ReportsWithoutOpenFilesGoToTheRunsLogUnderTheLastStep)
{
    COutputWnd::BeginRunLog();
    const ReportRecord stop = Record(9, 1, QStringLiteral("Stop"));
    COutputWnd::Report(0, stop);
    COutputWnd::OpenLogFiles(QStringLiteral("first"), 1, 1);
    COutputWnd::CloseLogFiles();
    COutputWnd::Report(0, stop);
    EXPECT_EQ(m_view.Texts(OutputCommand::ReportLine).size(), 2);
    const QList<QByteArray> lines = ReadBytes(RunFolder() + QStringLiteral("/run.Log")).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("0009\t") && lines[0].endsWith("\tStop\t\t0\t0\r")) << lines[0].constData();
    EXPECT_TRUE(lines[1].startsWith("0009\t") && lines[1].endsWith("\tStop\t\t0\t0\tfirst__0001-0001\r"))
        << lines[1].constData();
}

// A step's end comes from its script or from a stop on another thread,
// whichever is first: it is reported and filed once.
TEST_F(ReportTest, AStepEndsOnceWhoeverEndsIt)
{
    COutputWnd::BeginRunLog();
    for (int step = 1; step <= 100; ++step) {
        COutputWnd::OpenLogFiles(QStringLiteral("step"), 100, step);
        COutputWnd::BeginStep(ScriptEndRecord(true, QStringLiteral("step"), QString(), step, 100));
        std::atomic<int> ended{0};
        std::thread script([&] { ended += COutputWnd::EndStep(); });
        std::thread stop([&] { ended += COutputWnd::EndStep(); });
        script.join();
        stop.join();
        ASSERT_EQ(ended.load(), 1) << step;
        EXPECT_FALSE(COutputWnd::EndStep()); // the files are closed
        const QString file = RunFolder() + QStringLiteral("/step__%1-0100.Log").arg(step, 4, 10, QLatin1Char('0'));
        ASSERT_EQ(ReadBytes(file).count("\tSCRIPT END\t"), 1) << step;
    }
    // A step without files of its own (the exception script) ends in the tab.
    COutputWnd::BeginStep(ScriptEndRecord(true, QStringLiteral("exception"), QString(), 1, 1));
    EXPECT_TRUE(COutputWnd::EndStep());
    EXPECT_TRUE(PumpUntil([this] { return m_view.Texts(OutputCommand::ReportLine).size() >= 101; }));
    EXPECT_EQ(m_view.Texts(OutputCommand::ReportLine).size(), 101);
}

// A stop comes from another thread while the script's commands go on
// reporting: the stop and the step's end stand together at the end of the
// step, and what the script reports after them is not filed in the step.
TEST_F(ReportTest, AStopEndsTheStepWithNothingOfTheScriptBetweenOrAfter)
{
    COutputWnd::BeginRunLog();
    for (int step = 1; step <= 50; ++step) {
        COutputWnd::OpenLogFiles(QStringLiteral("step"), 50, step);
        COutputWnd::BeginStep(ScriptEndRecord(true, QStringLiteral("step"), QString(), step, 50));
        std::atomic<bool> stopped{false};
        std::atomic<int> refused{0};
        std::thread script([&] {
            ReportRecord command = Record(185, 3, QStringLiteral("DeviceName"));
            while (!stopped.load() || refused.load() < 3)
                refused += COutputWnd::ReportInStep(command) ? 0 : 1;
        });
        std::this_thread::yield();
        COutputWnd::StopStep(true);
        stopped = true;
        script.join();
        const QString file = RunFolder() + QStringLiteral("/step__%1-0050.Log").arg(step, 4, 10, QLatin1Char('0'));
        QList<QByteArray> lines = ReadBytes(file).split('\n');
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        ASSERT_GE(lines.size(), 2) << step;
        EXPECT_TRUE(lines[lines.size() - 2].contains("\tStop\t")) << step;
        EXPECT_TRUE(lines.last().contains("\tSCRIPT END\t")) << step;
        // The pane shows the same: the script's thread has ended, so all
        // it handed over is queued already.
        ASSERT_TRUE(PumpUntil([&] { return m_view.Texts(OutputCommand::ReportLine).filter(QStringLiteral("SCRIPT END")).size() == step; }));
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const QStringList shown = m_view.Texts(OutputCommand::ReportLine);
        ASSERT_GE(shown.size(), 2) << step;
        EXPECT_TRUE(shown[shown.size() - 2].startsWith(QLatin1String("Stop ::"))) << step;
        EXPECT_TRUE(shown.last().contains(QLatin1String("SCRIPT END"))) << shown.last().toStdString();
    }
}

// A stop decided while the script is still on its way to its end (a
// handset went): whoever ends the step writes the Stop right before its
// end, named; a stop that comes after the step ended is recorded once in
// the run's log; and the run knows its last step ended stopped.
TEST_F(ReportTest, AStopDecidedBeforeTheScriptsEndIsWrittenByWhoeverEndsTheStep)
{
    COutputWnd::BeginRunLog();
    COutputWnd::OpenLogFiles(QStringLiteral("pulled"), 1, 1);
    COutputWnd::BeginStep(ScriptEndRecord(false, QStringLiteral("pulled"), QStringLiteral("Script/pulled.kx"), 1, 1));
    COutputWnd::StopStep(false);
    COutputWnd::ReportInStep(Record(233, 1, QStringLiteral("SendToLog")));
    EXPECT_FALSE(COutputWnd::LastStepStopped());
    EXPECT_TRUE(COutputWnd::EndStep()); // the script's own end
    EXPECT_TRUE(COutputWnd::LastStepStopped());
    COutputWnd::StopStep(true); // the queued stop: already on record
    QList<QByteArray> lines = ReadBytes(RunFolder() + QStringLiteral("/pulled__0001-0001.Log")).split('\n');
    lines.removeAll(QByteArray());
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].contains("\tSendToLog\t"));
    EXPECT_TRUE(lines[1].contains("\tStop\tpulled\t0\t0\r"));
    EXPECT_TRUE(lines[2].contains("\tSCRIPT END\tpulled\t1\t1\tScript/pulled.kx\r"));
    EXPECT_FALSE(QFile::exists(RunFolder() + QStringLiteral("/run.Log")));

    // The step ended normally, then the stop came.
    COutputWnd::OpenLogFiles(QStringLiteral("second"), 1, 1);
    COutputWnd::BeginStep(ScriptEndRecord(true, QStringLiteral("second"), QString(), 1, 1));
    EXPECT_TRUE(COutputWnd::EndStep());
    EXPECT_FALSE(COutputWnd::LastStepStopped());
    COutputWnd::StopStep(false);
    COutputWnd::StopStep(true);
    EXPECT_TRUE(COutputWnd::LastStepStopped());
    lines = ReadBytes(RunFolder() + QStringLiteral("/run.Log")).split('\n');
    lines.removeAll(QByteArray());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith("\tStop\tsecond\t0\t0\tsecond__0001-0001\r")) << lines[0].constData();
    // A new run starts unstopped.
    COutputWnd::BeginRunLog();
    EXPECT_FALSE(COutputWnd::LastStepStopped());
}

// A handset's loss and the stop it brings, by where the run is: during a
// step and between two cases they are the run's; once the run's last step
// has ended on its own, or the run was stopped, the loss is only shown and
// the stop writes nothing.
TEST_F(ReportTest, ALossAndItsStopAfterTheRunHaveEndedAreNoRecordsOfTheRun)
{
    ReportRecord loss = Record(11, 2, QStringLiteral("ADB Device Changed"));
    loss.name = QStringLiteral("emulator-5554");
    const auto lossLines = [this] { return m_view.Texts(OutputCommand::ReportLine).filter(QStringLiteral("ADB Device Changed")).size(); };
    const struct {
        const char* what;
        bool lastOfRun;
        bool stopped; // a stop ended the step
        bool lossFiled;
        const char* runLog; // what the run's log holds after the loss and the stop
    } cases[] = {
        {"after the run's last step", true, false, false, ""},
        {"between two cases", false, false, true, "ADB Device Changed|Stop"},
        {"after a stop", false, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_view.commands_.clear();
        COutputWnd::BeginRunLog();
        COutputWnd::OpenLogFiles(QStringLiteral("step"), 1, 1);
        COutputWnd::BeginStep(ScriptEndRecord(!c.lastOfRun, QStringLiteral("step"), QString(), 1, 1), c.lastOfRun);
        if (c.stopped)
            COutputWnd::StopStep(true);
        else
            EXPECT_TRUE(COutputWnd::EndStep());
        const qsizetype shownBefore = lossLines();
        EXPECT_EQ(COutputWnd::ReportInRun(loss), c.lossFiled);
        COutputWnd::StopStep(false);
        COutputWnd::StopStep(true);
        // The loss is shown all the same.
        EXPECT_TRUE(PumpUntil([&] { return lossLines() == shownBefore + 1; }));

        QList<QByteArray> step = ReadBytes(RunFolder() + QStringLiteral("/step__0001-0001.Log")).split('\n');
        step.removeAll(QByteArray());
        ASSERT_FALSE(step.isEmpty());
        EXPECT_TRUE(step.last().contains("\tSCRIPT END\t")) << step.last().constData();
        EXPECT_EQ(std::count_if(step.begin(), step.end(), [](const QByteArray& line) { return line.contains("\tStop\t"); }),
                  c.stopped ? 1 : 0);
        QStringList words;
        for (const QByteArray& line : ReadBytes(RunFolder() + QStringLiteral("/run.Log")).split('\n'))
            if (!line.isEmpty())
                words << QString::fromUtf8(line.split('\t').value(3));
        EXPECT_EQ(words.join(u'|'), QLatin1String(c.runLog));
        QDir(RunFolder()).removeRecursively();
    }
}

TEST_F(ReportTest, BeginRunLogEmptiesTheLogReportList)
{
    COutputWnd::BeginRunLog();
    ASSERT_FALSE(m_view.commands_.empty());
    EXPECT_EQ(m_view.commands_.front().kind, OutputCommand::Clear);
    EXPECT_EQ(m_view.commands_.front().tab, TAB_LOG_REPORT);
}

struct MaskCase {
    const char* what;
    int device;
    int code;
    const char* params;
    const char* result;
    const char* maskedParams;
    const char* maskedResult;
};

TEST(LoraKeyMask, KeyBytesAreMaskedAndNothingElse)
{
    const MaskCase cases[] = {
        {"key read", 3, 107, "NETSKEY", "00112233445566778899AABBCCDDEEFF", "NETSKEY", "********************************"},
        {"key read, no device", 3, 107, "APPREALKEY", "Device Empty", "APPREALKEY", "Device Empty"},
        {"key read fails", 3, 107, "APPSKEY", "Error", "APPSKEY", "Error"},
        {"key write, any case and blanks", 3, 109, " appskey | 01 02 0A 0b", "TRUE", " appskey | ** ** ** **", "TRUE"},
        {"other parameter", 3, 109, "DEVADDR|00000001", "TRUE", "DEVADDR|00000001", "TRUE"},
        {"handset command", 1, 107, "APPKEY|00112233", "00112233", "APPKEY|00112233", "00112233"},
        {"join text", 3, 116, "0", "AppEui=0102030405060708 | DevEui=1112131415161718 | DevNonce=1A | AppReal=A1B2C3D4E5F60718293A4B5C6D7E8F90", "0",
         "AppEui=0102030405060708 | DevEui=1112131415161718 | DevNonce=1A | AppReal=********************************"},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.what);
        ReportRecord r;
        r.device = c.device;
        r.code = c.code;
        r.params = QString::fromLatin1(c.params);
        r.result = QString::fromLatin1(c.result);
        const ReportRecord masked = OutputFormat::MaskLoraKeys(r);
        EXPECT_EQ(masked.params, QString::fromLatin1(c.maskedParams));
        EXPECT_EQ(masked.result, QString::fromLatin1(c.maskedResult));
    }
}

} // namespace
