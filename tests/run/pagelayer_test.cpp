#include "common/apputils.h"
#include "common/interruptiblewait.h"
#include "iface/handsetloss.h"
#include "run/jsparserdlg.h"
#include "run/scriptmessages.h"
#include "run/scriptpageview.h"
#include "run/userfunctionlib.h"
#include "runfakes.h"
#include "support/multilinescripts.h"
#include "support/pagebuildscripts.h"
#include "support/tempprogramfolder.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>

namespace {

QString RunPagePrefix()
{
    return UserFunctionLib::ShippedText()
           + QStringLiteral("<script>\nvar M = new UserFunction(\"M\"); var S = new UserFunction(\"S\");\n");
}

class PageLayerTest : public ::testing::Test {
protected:
    TempProgramFolder home;
    FakeScrUserCmd cmd;
    FakeFrame frame;
    FakeEditor editor;
    RecordingOutput output;
    QStringList boxes;
    std::unique_ptr<CJSParserDlg> dlg;
    QHash<QString, PageLineTable> lineTables;

    void SetUp() override
    {
        CJSParserDlg::Parts parts;
        parts.cmd = &cmd;
        parts.frame = &frame;
        parts.editor = &editor;
        parts.output = &output;
        parts.messageBox = [this](const QString& text) { boxes << text; };
        dlg = std::make_unique<CJSParserDlg>(parts);
    }

    QString WriteRaw(const QString& name, const QString& html)
    {
        home.write(name, html.toUtf8());
        return home.file(name);
    }
    // A run page as a run builds it; Load hands its line table over too.
    QString WriteScript(const QString& name, const QStringList& lines)
    {
        const RunPage page = RunPage::Build(RunPagePrefix(), lines);
        const QString path = WriteRaw(name, page.html);
        lineTables.insert(path, page.lines);
        return path;
    }

    // Waits until the page of that path has run (its onload returned).
    bool WaitFinished(QSignalSpy& spy, const QString& path)
    {
        for (int i = 0; i < 50; ++i) {
            for (const QList<QVariant>& args : spy)
                if (args.value(0).toString() == path)
                    return true;
            spy.wait(100);
        }
        return false;
    }
    bool Load(const QString& path)
    {
        QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
        dlg->OnRunPage(path, lineTables.value(path));
        const bool done = WaitFinished(spy, path);
        QCoreApplication::processEvents(); // the queued end of the script
        return done;
    }
    // A run page whose script part is written by hand (it starts inside an
    // open script element, after the library).
    QString WritePage(const QString& name, const QString& scriptPart)
    {
        return WriteRaw(name, ScriptPage::Head() + RunPagePrefix() + scriptPart + ScriptPage::Tail());
    }
    QString StopPagePath() const { return home.file(QStringLiteral("CurScriptStopFile.htm")); }
    // Runs a page whose script waits five minutes in SetWait and then sets
    // "after", until the engine's thread waits (on its own wait, as
    // CScrUserCmd's); the page's path, empty when it never waited.
    QString RunTillItWaits()
    {
        const QString runPath = WriteScript(QStringLiteral("wait.htm"),
                                            {"function main() {", "    SetWait(300000);", "    SetVal(\"after\", 1);", "}"});
        auto waiting = std::make_shared<std::atomic<bool>>(false);
        cmd.onWait = [waiting](int ms) {
            *waiting = true;
            CAppUtils::WaitWithMessagePump(unsigned(ms));
        };
        dlg->OnRunPage(runPath);
        return QTest::qWaitFor([waiting] { return waiting->load(); }, 5000) ? runPath : QString();
    }
    QStringList RedLines() const { return output.lines.filter(QStringLiteral("SCRIPT ERROR")); }
    // Runs each script of the table in the file at path, which must hold at
    // least `least` scripts.
    void RunTable(const QString& path, qsizetype least);
};

TEST_F(PageLayerTest, ScriptRunsCommandsAndEndsThroughToolQuit)
{
    frame.loopCount = 4;
    const QString path = WriteScript(QStringLiteral("run.htm"),
                                     {"function main() {",
                                      "    SetVal(\"count\", 5);",
                                      "    var v = GetVal(\"count\");",
                                      "    if (M.Touch(540, 960) === 1 && GetLoopCount() + 1 === 5) SendToLog(\"v=\" + v, \"RED\");",
                                      "    SetVal(\"missing\");",
                                      "}"});
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(cmd.calls, (QStringList{"SetVal(count,5)", "GetVal(count)", "Touch(0,540,960,0)", "SendToLog(v=5,RED)",
                                      "SetVal(missing,undefined)"}));
    // Every statement reports its line, those with control words too.
    EXPECT_EQ(editor.reported, (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(frame.ends, std::vector<int>{0});
    EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
    // Touch's record, SendToLog's record, then the end-of-script record.
    ASSERT_EQ(output.records.size(), 3u);
    EXPECT_EQ(output.records[0].params, "540 | 960 | undefined");
    EXPECT_EQ(output.records[0].line, 4);
    EXPECT_EQ(output.records[2].command, "SCRIPT END");
    EXPECT_EQ(output.closes, 1);
}

// Each script runs on its page as the engine runs it written as it is: the
// same SendToLog calls in the same order, no error, one normal end.
TEST_F(PageLayerTest, ScriptsOverSeveralLinesRunAsWritten)
{
    for (const multilinescripts::Script& script : multilinescripts::kScripts) {
        SCOPED_TRACE(script.name);
        QStringList expected;
        for (const QString& logged : multilinescripts::DirectSendToLog(QString::fromUtf8(script.text))) {
            const qsizetype bar = logged.lastIndexOf(QStringLiteral(" | "));
            expected << (bar < 0 ? logged : QStringLiteral("SendToLog(%1,%2)").arg(logged.left(bar), logged.mid(bar + 3)));
        }
        ASSERT_FALSE(expected.isEmpty());
        output.lines.clear();
        frame.ends.clear();
        cmd.calls.clear();
        QString text = QString::fromUtf8(script.text);
        text.chop(1); // the last line end
        ASSERT_TRUE(Load(WriteScript(QStringLiteral("%1.htm").arg(QLatin1String(script.name)), text.split(u'\n'))));
        EXPECT_EQ(cmd.calls, expected);
        EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
        EXPECT_EQ(frame.ends, std::vector<int>{0});
    }
}

// Each script of the table runs on its page as the engine runs it by
// itself: the same SendToLog calls and commands in the same order, no
// error, one normal end; and every record carries the line of the
// statement whose call made it, on every pass of a loop.
void PageLayerTest::RunTable(const QString& path, qsizetype least)
{
    const QList<pagebuildscripts::Script> scripts = pagebuildscripts::Load(path);
    ASSERT_GE(scripts.size(), least);
    for (const pagebuildscripts::Script& script : scripts) {
        SCOPED_TRACE(script.name.toStdString());
        const pagebuildscripts::DirectRun direct = pagebuildscripts::RunDirectly(script.text);
        ASSERT_FALSE(direct.logged.isEmpty());
        ASSERT_FALSE(direct.logged.first().startsWith(QLatin1String("ERROR"))) << direct.logged.first().toStdString();
        ASSERT_EQ(direct.calls.size(), script.recordLines.size()) << "the table gives the line of every record";
        QStringList logged;
        for (const QString& text : direct.logged) {
            const qsizetype bar = text.lastIndexOf(QStringLiteral(" | "));
            logged << QStringLiteral("SendToLog(%1,%2)").arg(text.left(bar), text.mid(bar + 3));
        }
        QStringList expectedRecords;
        for (qsizetype i = 0; i < direct.calls.size(); ++i)
            expectedRecords << direct.calls[i].section(u'@', 0, 0) + u'@' + QString::number(script.recordLines[i]);

        output.lines.clear();
        output.records.clear();
        frame.ends.clear();
        cmd.calls.clear();
        QString text = script.text;
        text.chop(1); // the last line end
        ASSERT_TRUE(Load(WriteScript(script.name + QStringLiteral(".htm"), text.split(u'\n'))));
        EXPECT_EQ(cmd.calls.filter(QStringLiteral("SendToLog(")).join(u'\n').toStdString(), logged.join(u'\n').toStdString());
        QStringList records;
        for (const auto& record : output.records)
            if (record.command != QLatin1String("SCRIPT END"))
                records << record.command + u'@' + QString::number(record.line);
        EXPECT_EQ(records.join(u' ').toStdString(), expectedRecords.join(u' ').toStdString());
        EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
        EXPECT_EQ(frame.ends, std::vector<int>{0});
    }
}

TEST_F(PageLayerTest, TableScriptsRunAsTheEngineRunsThemWithEachRecordAtItsStatement)
{
    RunTable(QStringLiteral(PAGE_BUILD_SCRIPTS), 60);
}

TEST_F(PageLayerTest, BlindTableScriptsRunAsTheEngineRunsThemWithEachRecordAtItsStatement)
{
    RunTable(QStringLiteral(PAGE_BUILD_SCRIPTS_BLIND), 41);
}

TEST_F(PageLayerTest, FormsTableScriptsRunAsTheEngineRunsThemWithEachRecordAtItsStatement)
{
    RunTable(QStringLiteral(PAGE_BUILD_SCRIPTS_FORMS), 18);
}

// Nesting as deep as the engine takes keeps every report and record at its
// line.
TEST_F(PageLayerTest, DeepNestingKeepsTheLinesOfItsRecords)
{
    const int depth = 900;
    QStringList lines{"function main() {"};
    for (int i = 0; i < depth; ++i)
        lines << QStringLiteral("if (true) {");
    lines << QStringLiteral("SendToLog(\"deep\", \"BLUE\");");
    for (int i = 0; i < depth; ++i)
        lines << QStringLiteral("}");
    lines << QStringLiteral("}");
    ASSERT_TRUE(Load(WriteScript(QStringLiteral("deep.htm"), lines)));
    EXPECT_TRUE(RedLines().isEmpty()) << RedLines().join('\n').toStdString();
    ASSERT_EQ(output.records.size(), 2u);
    EXPECT_EQ(output.records[0].command, "SendToLog");
    EXPECT_EQ(output.records[0].line, depth + 2);
    EXPECT_EQ(frame.ends, std::vector<int>{0});
}

// A command's record carries the line of the statement that made it, also
// on lines with control words, declarations or their letters inside words,
// in brace-less bodies and in functions; the editor's line hook is called
// at every statement (a brace-less body on its head's line goes with the
// head's report).
TEST_F(PageLayerTest, RecordsCarryTheLineOfTheirStatement)
{
    ASSERT_TRUE(Load(WriteScript(QStringLiteral("lines.htm"),
                                 {"function report(text) {",                                       // 1
                                  "    return SendToLog(text, \"BLUE\");",                          // 2
                                  "}",                                                             // 3
                                  "function main() {",                                             // 4
                                  "    var a = SendToLog(\"5\", \"BLUE\");",                         // 5
                                  "    if (true) SendToLog(\"6\", \"BLUE\");",                       // 6
                                  "    for (var i = 0; i < 1; i++) SendToLog(\"7\", \"BLUE\");",     // 7
                                  "    if (false) {",                                              // 8
                                  "    } else SendToLog(\"9\", \"BLUE\");",                          // 9
                                  "    SendToLog(JSON.stringify(10), \"BLUE\");",                    // 10
                                  "    M.IsWifiStateConnected(); SendToLog(\"11\", \"BLUE\");",       // 11
                                  "    report(\"2\");",                                             // 12
                                  "    var format =",                                              // 13
                                  "        SendToLog(\"13\",",                                       // 14
                                  "            \"BLUE\");",                                         // 15
                                  "    if (format === undefined)",                                 // 16
                                  "        SendToLog(\"17\", \"BLUE\");",                            // 17
                                  "}"})));
    QStringList wrong;
    for (const auto& record : output.records)
        if (record.command == QLatin1String("SendToLog") && !record.params.startsWith(QString::number(record.line) + u' '))
            wrong << QStringLiteral("%1 at %2").arg(record.params).arg(record.line);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join('\n').toStdString();
    EXPECT_EQ(cmd.calls.filter(QStringLiteral("SendToLog")).size(), 9);
    EXPECT_EQ(editor.reported, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 11, 12, 2, 13, 16, 17}));
}

TEST_F(PageLayerTest, DocumentValuesAndClicks)
{
    const QString path = WritePage(QStringLiteral("doc.htm"), QStringLiteral(R"HTML(
function main() {
    var line = document.getElementById("LINE");
    SetVal("unset", line.getAttribute("value") === null && line.value === "");
    line.value = "";
    SetVal("empty", line.getAttribute("value") === "");
    SetVal("missing", document.getElementById("NoSuchId") === null);
    SetVal("same", document.getElementById("LINE") === line);
    line.setAttribute("value", "q");
    SetVal("attr", line.value === "q" && line.getAttribute("VALUE") === "q");
    document.getElementById("Unknown").click();
    alert("plain <b>text</b>");
    End_Execute("0");
}
</script><input type="hidden" id="Unknown"><script>
)HTML"));
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(cmd.vars.value("unset"), "true");
    EXPECT_EQ(cmd.vars.value("empty"), "true");
    EXPECT_EQ(cmd.vars.value("missing"), "true");
    EXPECT_EQ(cmd.vars.value("same"), "true");
    EXPECT_EQ(cmd.vars.value("attr"), "true");
    EXPECT_EQ(boxes, QStringList{"plain <b>text</b>"});
    EXPECT_TRUE(editor.reported.empty()); // setting LINE's value is not a click
    EXPECT_EQ(frame.ends, std::vector<int>{0});
    EXPECT_TRUE(RedLines().isEmpty());
}

TEST_F(PageLayerTest, ErrorInFirstScriptElementDoesNotStopTheNext)
{
    const QString path = WritePage(QStringLiteral("err.htm"), QStringLiteral(R"HTML(</script>
<script>this is not javascript(</script>
<script src="http://example.com/evil.js"></script>
<script>function main() { SetVal("ran", "yes"); End_Execute("0"); }
)HTML"));
    ASSERT_TRUE(Load(path));
    EXPECT_EQ(cmd.vars.value("ran"), "yes");
    EXPECT_EQ(frame.ends, std::vector<int>{0});
    // Both failed elements are reported; the run itself ended normally.
    ASSERT_EQ(RedLines().size(), 2) << output.lines.join(QLatin1Char(10)).toStdString();
    EXPECT_TRUE(RedLines()[0].contains(QLatin1String("SyntaxError")));
    EXPECT_TRUE(RedLines()[1].contains(QLatin1String("http://example.com/evil.js")));
}

TEST_F(PageLayerTest, ScriptErrorEndsTheRunWithARedLine)
{
    const QString deep = QStringLiteral("`${").repeated(40000) + u'1' + QStringLiteral("}`").repeated(40000);
    const struct {
        const char* name;
        QStringList lines;
        const char* line;
    } cases[] = {
        {"runtime", {"function main() {", "    SetVal(\"a\", 1);", "    noSuchFunction();", "}"}, "Line(0003)"},
        {"missing_element", {"function main() {", "    document.getElementById(\"Nope\").click();", "}"}, "Line(0002)"},
        {"syntax", {"function main() {", "    SetVal(\"a\", 1);", "    SetVal(\"a\", ;", "}"}, "Line(0003)"},
        {"in_a_function_after_main",
         {"function main() {", "    SetVal(\"a\", 1);", "    other();", "}", "function other() {", "    noSuchThing();", "}"},
         "Line(0006)"},
        {"keyword_line", {"function main() {", "    SetVal(\"a\", 1);", "    var y = noSuchThing();", "}"}, "Line(0003)"},
        {"thrown_text", {"function main() {", "    SetVal(\"a\", 1);", "    throw \"boom\";", "}"}, "Line(0003) : boom"},
        // What the engine refuses however it is made: nesting too deep (an
        // error that names no line), a NUL byte in code.
        {"templates_nested_without_end", {"function main() {", "    SetVal(\"a\", 1);", "    var t = " + deep + ";", "}"},
         "Line(0003) : SyntaxError"},
        {"blocks_nested_deeper_than_the_engine_goes",
         {"function main() {", "    SetVal(\"a\", 1);", "    " + QString(3000, u'{') + QString(3000, u'}'), "}"},
         "Line(0003) : SyntaxError"},
        {"nul_in_code", {"function main() {", "    var x = 1;" + QString(QChar(0)) + " x = 2;", "}"}, "Line(0002) : SyntaxError"},
    };
    for (const auto& c : cases) {
        output.lines.clear();
        frame.ends.clear();
        dlg = nullptr;
        SetUp();
        ASSERT_TRUE(Load(WriteScript(QStringLiteral("%1.htm").arg(c.name), c.lines))) << c.name;
        // An error is reported once, where it is (main's failure after a
        // syntax error is only its consequence), then the run ends.
        ASSERT_EQ(RedLines().size(), 1) << c.name << ": " << output.lines.join(QLatin1Char(10)).toStdString();
        EXPECT_TRUE(RedLines()[0].startsWith(QStringLiteral("0:[[RED]]SCRIPT ERROR :: "))) << c.name;
        EXPECT_TRUE(RedLines()[0].contains(QLatin1String(c.line))) << c.name << ": " << RedLines()[0].toStdString();
        EXPECT_EQ(frame.ends, std::vector<int>{0}) << c.name;
    }
}

TEST_F(PageLayerTest, AStopTheScriptAsksForReachesTheFrameAtOnceOnTheUiThread)
{
    ASSERT_TRUE(Load(WriteScript(QStringLiteral("end.htm"),
                                 {"function main() {", "    End_Execute(\"1\");", "    SetWait(0);", "}"})));
    // The script went on after End_Execute "1"; ToolQuit's normal end after
    // it changes nothing: the stop ends the step.
    EXPECT_EQ(cmd.calls, QStringList{"SetWait(0)"});
    EXPECT_EQ(frame.ends, (std::vector<int>{1}));
    EXPECT_EQ(frame.endThread, QThread::currentThread());
}

// A normal end the script asks for takes effect when its page returns:
// whatever failed after it is reported, and the step ends once, with its
// end record last, however the script ended.
TEST_F(PageLayerTest, AStepEndsWithItsRecordsWhateverEndedItsScript)
{
    const struct {
        const char* name;
        QStringList lines;
        const char* error; // the reported error, empty for none
        bool after = false; // the script ran on after its end
    } cases[] = {
        {"commands after End_Execute", {"function main() {", "    End_Execute(0);", "    SetVal(\"after\", 1);", "}"}, "", true},
        {"a throw after End_Execute", {"function main() {", "    End_Execute(0);", "    throw \"late\";", "}"}, "Line(0003) : late"},
        {"an error after End_Execute", {"function main() {", "    End_Execute(0);", "    noSuchThing();", "}"},
         "Line(0003) : ReferenceError: noSuchThing"},
        {"Exit", {"function main() {", "    Exit();", "    SetVal(\"after\", 1);", "}"}, ""},
        {"a thrown object", {"function main() {", "    throw {a: 1, b: [\"x\", null]};", "}"},
         "Line(0002) : {\"a\":1,\"b\":[\"x\",null]}"},
        {"a thrown object that holds itself",
         {"function main() {", "    var o = {name: \"loop\"};", "    o.self = o;", "    throw o;", "}"},
         "Line(0004) : {\"name\":\"loop\",\"self\":\"[Circular]\"}"},
        {"a thrown object with its own text",
         {"function main() {", "    throw {toString: function () { return \"custom\"; }};", "}"}, "Line(0002) : custom"},
        {"a thrown Error keeps its message", {"function main() {", "    throw new RangeError(\"too far\");", "}"},
         "Line(0002) : RangeError: too far"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        output = RecordingOutput();
        frame.ends.clear();
        cmd.calls.clear();
        dlg = nullptr;
        SetUp();
        ASSERT_TRUE(Load(WriteScript(QStringLiteral("ends.htm"), c.lines)));
        const QString error = QLatin1String(c.error);
        EXPECT_EQ(RedLines().size(), error.isEmpty() ? 0 : 1) << output.lines.join(QLatin1Char(10)).toStdString();
        if (!error.isEmpty() && !RedLines().isEmpty()) {
            EXPECT_TRUE(RedLines()[0].contains(QStringLiteral("SCRIPT ERROR :: ") + error)) << RedLines()[0].toStdString();
        }
        QStringList kinds;
        for (const ReportRecord& r : output.records)
            kinds << r.command;
        EXPECT_EQ(kinds, error.isEmpty() ? QStringList{"SCRIPT END"} : QStringList({"SCRIPT ERROR", "SCRIPT END"}));
        EXPECT_EQ(frame.ends, std::vector<int>{0});
        EXPECT_EQ(cmd.calls.contains(QStringLiteral("SetVal(after,1)")), c.after);
    }
}

TEST_F(PageLayerTest, StopFromTheUiThreadEndsALongSetWaitAtOnce)
{
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    ASSERT_FALSE(RunTillItWaits().isEmpty());
    dlg->RequestStop();
    // Five minutes of waiting are cut short: the stop page follows well within the test's limit.
    ASSERT_TRUE(WaitFinished(spy, StopPagePath()));
    EXPECT_FALSE(cmd.vars.contains("after"));
    EXPECT_TRUE(frame.ends.empty());
    EXPECT_TRUE(RedLines().isEmpty());
    // The wait did not take its time: no record says it was made.
    for (const ReportRecord& record : output.records)
        EXPECT_NE(record.command, "SetWait");
}

// A handset's loss seen on another thread (the window's device list) stops
// the running script at once, as Stop does: the long wait it was in ends,
// nothing after it runs, and the wait's record says it failed of the loss.
TEST_F(PageLayerTest, AHandsetLostElsewhereStopsTheScriptAndFailsTheWaitItCutShort)
{
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    const QString runPath = RunTillItWaits();
    ASSERT_FALSE(runPath.isEmpty());
    const QByteArray serial = "emulator-lost";
    ASSERT_TRUE(handsetloss::Seen(serial));
    const bool finished = WaitFinished(spy, runPath);
    handsetloss::Listed(serial);
    ASSERT_TRUE(finished);
    EXPECT_FALSE(cmd.vars.contains("after"));
    EXPECT_TRUE(frame.ends.empty()); // the stop the loss brings ends the step
    ASSERT_EQ(output.records.size(), 1u);
    EXPECT_EQ(output.records[0].command, "SetWait");
    EXPECT_EQ(output.records[0].success, 0);
    EXPECT_EQ(output.records[0].result, "FALSE (handset emulator-lost was lost)");
}

TEST_F(PageLayerTest, NewPageWhileTheOldOneWaitsStartsAfterIt)
{
    const QString first = WriteScript(QStringLiteral("first.htm"),
                                      {"function main() {", "    SetWait(10);", "    SetVal(\"first\", \"after\");", "}"});
    const QString second = WriteScript(QStringLiteral("second.htm"), {"function main() {", "    SetVal(\"second\", \"ran\");", "}"});
    bool nested = false;
    bool navigated = false;
    cmd.onWait = [&](int) {
        if (std::exchange(navigated, true))
            return;
        dlg->OnRunPage(second);
        QCoreApplication::processEvents();
        nested = cmd.vars.contains("second");
    };
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    dlg->OnRunPage(first);
    ASSERT_TRUE(WaitFinished(spy, second));
    QCoreApplication::processEvents();
    EXPECT_FALSE(nested);
    EXPECT_FALSE(cmd.vars.contains("first"));
    EXPECT_EQ(cmd.vars.value("second"), "ran");
    EXPECT_EQ(frame.ends, std::vector<int>{0}); // only the second page ended
}

TEST_F(PageLayerTest, LoopWithoutCommandsIsInterruptedByStop)
{
    std::atomic<bool> looping{false};
    cmd.onWait = [&](int) { looping = true; };
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    dlg->OnRunPage(WriteScript(QStringLiteral("loop.htm"), {"function main() {", "    SetWait(0);", "    while (1) {}", "}"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return looping.load(); }, 5000));
    EXPECT_TRUE(dlg->IsScriptCallActive());
    dlg->RequestStop(); // the window's Stop, on its own thread, while the engine spins
    ASSERT_TRUE(WaitFinished(spy, StopPagePath()));
    EXPECT_FALSE(dlg->IsScriptCallActive());
    EXPECT_TRUE(frame.ends.empty());
    EXPECT_TRUE(RedLines().isEmpty());
}

TEST_F(PageLayerTest, DeviceExceptionAtALineEndsTheScript)
{
    editor.hookAnswer = 0;
    ASSERT_TRUE(Load(WriteScript(QStringLiteral("exc.htm"),
                                 {"function main() {", "    SetVal(\"a\", 1);", "    SetVal(\"b\", 2);", "}"})));
    EXPECT_TRUE(cmd.calls.isEmpty()); // nothing after the interrupted line runs
    EXPECT_EQ(frame.ends, std::vector<int>{0});
    ASSERT_EQ(output.records.size(), 1u);
    EXPECT_EQ(output.records[0].command, "SCRIPT END");
    EXPECT_TRUE(RedLines().isEmpty());
}

TEST_F(PageLayerTest, LineHeldByTheEditorEndsAtStop)
{
    // The hook holds the line with the engine thread's wait, as the editor
    // does at a break point, until the run is stopped.
    std::atomic<bool> held{false};
    std::atomic<bool> interrupted{false};
    editor.onLine = [&](int) {
        held = true;
        interrupted = !CInterruptibleWait::Current()->WaitUntil([] { return false; });
    };
    editor.step = true;
    QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
    dlg->OnRunPage(WriteScript(QStringLiteral("bp.htm"), {"function main() {", "    SetVal(\"a\", 1);", "}"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return held.load(); }, 5000));
    dlg->RequestStop();
    ASSERT_TRUE(WaitFinished(spy, StopPagePath()));
    EXPECT_TRUE(interrupted.load());
    EXPECT_FALSE(editor.step.load()); // Stop clears the step flag
    EXPECT_TRUE(cmd.calls.isEmpty());
    EXPECT_TRUE(frame.ends.empty());
}

} // namespace
