// Run control through the window's own commands, issued on the window's
// thread as a user does: Run, the close that is refused while running, Stop.
#include "windowfixture.h"
#include "common/messagebox.h"
#include "iface/ifsdefs.h"
#include "mframe/shell/commandids.h"
#include "mframe/controls/skinbutton.h"
#include "mframe/controls/toolbarview.h"
#include "mframe/controls/colorlistbox.h"
#include "mframe/editor/views/screditerview.h"
#include "mframe/outputpane.h"
#include "output/outputwnd.h"
#include "mframe/panes/newfoldertreewnd.h"
#include "run/scriptrunhooks.h"
#include "ifstestsupport.h"

#include "common/apputils.h"
#include "run/userfunctionlib.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QAction>
#include <QThread>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <atomic>

namespace {

class RunControlTest : public WindowTest {
protected:
    void SetUp() override
    {
        InstallVorrax(m_home, VORRAX_LIBRARY_FILE);
        CAppUtils::CreateProgramFolders();
        UserFunctionLib::InstallIfMissing();
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            return int(ID_OK_ANSWER);
        });
        StartWindow();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        SetMessageBoxHandler(nullptr);
    }
    // Waits (the window's events keep running) until the worker is in `state`.
    bool WaitForState(int state, int ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (m_frame->RunState().GetState() != state && t.elapsed() < ms)
            QTest::qWait(10);
        return m_frame->RunState().GetState() == state;
    }
    // Waits until the plan pane shows a reported script line: the page runs.
    bool WaitForRunningLine()
    {
        const QStringList& lines = m_frame->PlanDock()->StatusLines();
        return WaitFor([&] { return lines[3].startsWith(":: LINE : "); });
    }
    // Waits until the run holds a line with the execution mark on `index`.
    bool HeldWithMarkAt(int index)
    {
        return WaitFor([&] {
            return m_frame->RunHooks().IsWaiting() && (m_frame->EditorView()->GetLineFlags(index) & LF_EXECUTION);
        });
    }
    // The run log's report lines so far, for failure messages.
    std::string Report() const
    {
        QStringList lines;
        QDirIterator it(CAppUtils::GetLogFolder(), {QStringLiteral("*.Log")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                lines << QString::fromUtf8(f.readAll());
        }
        return (lines.join('\n') + m_boxes.join('\n')).toStdString();
    }
    QString Script(const QByteArray& body)
    {
        m_home.write("TestSuite/Script/Run.kx", "function main() {\r\n" + body + "\r\n}\r\n");
        return m_home.file("TestSuite/Script/Run.kx");
    }

    QStringList m_boxes;
};

TEST_F(RunControlTest, AScriptThatCannotBeOpenedIsSaidAndNothingRuns)
{
    EXPECT_FALSE(m_frame->OpenScript(m_home.file("TestSuite/Script/Missing.kx")));
    ASSERT_EQ(m_boxes.size(), 1) << m_boxes.join('\n').toStdString();
    EXPECT_TRUE(m_boxes[0].startsWith("Cannot open ")) << m_boxes[0].toStdString();
    EXPECT_FALSE(m_frame->OpenScript(m_home.file("notes.txt"))); // not a script: nothing happens
    EXPECT_EQ(m_boxes.size(), 1);
}

struct StopRow {
    const char* name;
    const char* body;
};

class StopTest : public RunControlTest, public ::testing::WithParamInterface<StopRow> {};

TEST_P(StopTest, StopFromTheWindowEndsTheRun)
{
    ASSERT_TRUE(m_frame->OpenScript(Script(GetParam().body)));
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    ASSERT_TRUE(WaitForState(UI_STATE_SCRIPT_RUN)) << Report();
    ASSERT_TRUE(WaitForRunningLine()) << Report();

    EXPECT_FALSE(m_frame->Dispatch(ID_RUN)); // F5 while running does nothing
    EXPECT_FALSE(m_frame->close());          // closing is refused while running
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0], "Can't exit the program, \r\nThe Device is Running...");

    ASSERT_TRUE(m_frame->Dispatch(ID_STOP));
    EXPECT_TRUE(WaitForState(UI_STATE_READY, 10000));
    EXPECT_TRUE(m_frame->close());
}

// The plan pane and the commands follow a script run: its name and loop
// while it runs, Run disabled; the stop once it is stopped, Run enabled.
TEST_F(RunControlTest, ThePlanPaneShowsTheRunningScriptAndItsStop)
{
    ASSERT_TRUE(m_frame->OpenScript(Script("    while (true) {\r\n        SetWait(10);\r\n    }")));
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    ASSERT_TRUE(WaitForState(UI_STATE_SCRIPT_RUN)) << Report();
    EXPECT_TRUE(WaitFor([&] { return !m_frame->Action(ID_RUN)->isEnabled(); }));
    const QStringList& lines = m_frame->PlanDock()->StatusLines();
    EXPECT_TRUE(WaitFor([&] { return lines[1] == ": Run.kx"; })) << lines.join('\n').toStdString();
    EXPECT_TRUE(WaitFor([&] { return lines[2].contains("CASE [001/001]"); })) << lines.join('\n').toStdString();

    ASSERT_TRUE(m_frame->Dispatch(ID_STOP));
    EXPECT_TRUE(WaitForState(UI_STATE_READY, 10000));
    EXPECT_TRUE(WaitFor([&] { return lines[0] == "STOP"; })) << lines.join('\n').toStdString();
    EXPECT_TRUE(WaitFor([&] { return m_frame->Action(ID_RUN)->isEnabled(); }));
}

TEST_F(RunControlTest, PauseHoldsTheNextLineAndPauseAgainGoesOn)
{
    ASSERT_TRUE(m_frame->OpenScript(Script("    while (true) {\r\n"
                                           "        SetVal(\"tick\", \"1\");\r\n"
                                           "    }")));
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    ASSERT_TRUE(WaitForState(UI_STATE_SCRIPT_RUN)) << Report();
    ASSERT_TRUE(WaitForRunningLine()) << Report();
    CScriptRunHooks& hooks = m_frame->RunHooks();
    // The worker carries the toolbar update over: the window's actions change
    // on the window's thread only.
    std::atomic<int> changedElsewhere{0};
    QObject listener;
    for (QAction* action : m_frame->findChildren<QAction*>())
        QObject::connect(action, &QAction::changed, &listener, [&] {
            if (QThread::currentThread() != m_frame->thread())
                ++changedElsewhere;
        }, Qt::DirectConnection);

    ASSERT_TRUE(m_frame->Dispatch(ID_PAUSE));
    EXPECT_TRUE(WaitFor([&] { return hooks.IsWaiting(); })) << "no line held after Pause";
    EXPECT_TRUE(hooks.GetStepFlag());
    // The worker sets the flag, then has the window update its buttons.
    EXPECT_TRUE(WaitFor([&] { return m_frame->ToolbarDock()->Button(ID_PAUSE)->GetText() == "Resume"; }));
    // While held, scripts and plans may be opened again; Run stays refused.
    EXPECT_TRUE(m_frame->Action(ID_OPEN_SCRIPT)->isEnabled());
    EXPECT_FALSE(m_frame->Dispatch(ID_RUN));

    ASSERT_TRUE(m_frame->Dispatch(ID_PAUSE)); // Resume
    EXPECT_TRUE(WaitFor([&] { return !hooks.GetStepFlag() && !hooks.IsWaiting(); }));
    EXPECT_TRUE(WaitFor([&] { return m_frame->ToolbarDock()->Button(ID_PAUSE)->GetText() == "Pause "; }));
    EXPECT_EQ(changedElsewhere.load(), 0);

    ASSERT_TRUE(m_frame->Dispatch(ID_STOP));
    EXPECT_TRUE(WaitForState(UI_STATE_READY, 10000));
}

// A break point (F9) on a loop's brace-less body, then single steps (F10):
// the run holds at that line on every pass and then at each statement's
// line, those with control words and declarations too.
TEST_F(RunControlTest, BreakPointsAndSingleStepsHoldAtEveryStatement)
{
    ASSERT_TRUE(m_frame->OpenScript(Script("    for (var i = 0; i < 2; i++)\r\n"    // 2
                                           "        SetVal(\"i\", i);\r\n"          // 3
                                           "    var done = JSON.stringify(i);\r\n"  // 4
                                           "    if (done)\r\n"                      // 5
                                           "        SetVal(\"done\", done);")));    // 6
    m_frame->EditorView()->SetCursorPos({0, 2});
    ASSERT_TRUE(m_frame->Dispatch(ID_BREAK_POINT));
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    CScriptRunHooks& hooks = m_frame->RunHooks();
    const QStringList& lines = m_frame->PlanDock()->StatusLines();
    // Held at `line`, come from `previous` (the pane's line before the
    // first hold may be the run's start).
    const auto heldAt = [&](const char* previous, const char* line) {
        return WaitFor([&] {
            return hooks.IsWaiting()
                   && lines[3].endsWith((previous ? QStringLiteral("%1 >> ").arg(QLatin1String(previous)) : QStringLiteral(" >> "))
                                        + QLatin1String(line));
        });
    };
    ASSERT_TRUE(heldAt(nullptr, "0003")) << lines[3].toStdString() << Report();
    const char* const steps[][2] = {{"0003", "0003"}, {"0003", "0004"}, {"0004", "0005"}, {"0005", "0006"}};
    for (const auto& step : steps) {
        hooks.StepOnce();
        ASSERT_TRUE(heldAt(step[0], step[1])) << step[1] << ": " << lines[3].toStdString() << Report();
    }
    hooks.SetStepFlag(false); // F5
    EXPECT_TRUE(WaitForState(UI_STATE_READY, 10000)) << Report();
}

// Pause while the script waits in SetWait: the wait takes its time, then
// the next statement holds with the mark; F10 pressed in the window steps
// to the statement after it (over a statement of two lines), and F5 runs
// the script to its end.
TEST_F(RunControlTest, PauseDuringAWaitHoldsTheNextStatementAndTheKeysWorkFromThere)
{
    ASSERT_TRUE(m_frame->OpenScript(Script("    SetVal(\"a\", \"1\");\r\n"  // 2
                                           "    SetWait(2000);\r\n"         // 3
                                           "    SetVal(\"b\",\r\n"          // 4
                                           "           \"2\");\r\n"         // 5
                                           "    SetVal(\"c\", \"3\");")));  // 6
    m_frame->show();
    CScrEditerView* view = m_frame->EditorView();
    const QStringList& lines = m_frame->PlanDock()->StatusLines();
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    ASSERT_TRUE(WaitFor([&] { return lines[3].endsWith(QLatin1String(" >> 0003")); })) << lines[3].toStdString() << Report();
    ASSERT_TRUE(m_frame->Dispatch(ID_PAUSE));
    ASSERT_TRUE(HeldWithMarkAt(3)) << lines[3].toStdString() << Report();
    EXPECT_TRUE(WaitFor([&] { return m_frame->ToolbarDock()->Button(ID_PAUSE)->GetText() == "Resume"; }));

    QTest::keyClick(view, Qt::Key_F10);
    ASSERT_TRUE(HeldWithMarkAt(5)) << lines[3].toStdString() << Report();
    EXPECT_EQ(view->GetLineFlags(3) & LF_EXECUTION, 0u);

    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_TRUE(WaitForState(UI_STATE_READY, 10000)) << Report();
    EXPECT_FALSE(m_frame->RunHooks().GetStepFlag());
    EXPECT_TRUE(WaitFor([&] { return view->GetLineFlags(5) == 0; }));
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

// A break point (F9) on the second line of a statement over two lines holds
// the run at that statement, its first line marked; F5 runs on to the end.
TEST_F(RunControlTest, ABreakPointInsideAStatementOverTwoLinesHoldsAtTheStatement)
{
    ASSERT_TRUE(m_frame->OpenScript(Script("    SetVal(\"a\", \"1\");\r\n"  // 2
                                           "    SetVal(\"b\",\r\n"          // 3
                                           "           \"2\");\r\n"         // 4
                                           "    SetVal(\"c\", \"3\");")));  // 5
    m_frame->show();
    CScrEditerView* view = m_frame->EditorView();
    view->SetCursorPos({0, 3});
    ASSERT_TRUE(m_frame->Dispatch(ID_BREAK_POINT));
    ASSERT_TRUE(view->GetLineFlags(3) & LF_BREAKPOINT);
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    ASSERT_TRUE(HeldWithMarkAt(2)) << Report();
    EXPECT_EQ(view->GetLineFlags(3) & LF_EXECUTION, 0u);

    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_TRUE(WaitForState(UI_STATE_READY, 10000)) << Report();
    EXPECT_TRUE(WaitFor([&] { return !(view->GetLineFlags(2) & LF_EXECUTION); }));
}

// The script edited in the window while a break point holds it: a line
// break typed at the start of the held line, and a statement typed on a new
// line above a later break point. The mark follows the held statement, the later break
// point (moved down with its line) holds the run at its statement with the
// mark there, and the typed statement is no part of this run.
TEST_F(RunControlTest, EditsDuringAHoldKeepTheMarkAndTheBreakPointsOnTheirStatements)
{
    ASSERT_TRUE(m_frame->OpenScript(Script("    SetVal(\"a\", \"1\");\r\n"    // 2: break point
                                           "    SetVal(\"b\", \"2\");\r\n"    // 3
                                           "    SetVal(\"c\", \"3\");")));     // 4: break point
    m_frame->show();
    CScrEditerView* view = m_frame->EditorView();
    for (int line : {1, 3}) {
        view->SetCursorPos({0, line});
        ASSERT_TRUE(m_frame->Dispatch(ID_BREAK_POINT));
    }
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    ASSERT_TRUE(HeldWithMarkAt(1)) << Report();

    view->setFocus();
    view->SetCursorPos({0, 1});
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return (view->GetLineFlags(2) & LF_EXECUTION) && !(view->GetLineFlags(1) & LF_EXECUTION); }))
        << "the mark stayed behind its statement";
    view->SetCursorPos({0, 3});
    QTest::keyClick(view, Qt::Key_End);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "SetVal(\"typed\", \"4\");");
    ASSERT_TRUE(view->GetLineFlags(5) & LF_BREAKPOINT) << "the break point did not move with its line";

    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_TRUE(HeldWithMarkAt(5)) << "the moved break point did not hold the run" << Report();
    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_TRUE(WaitForState(UI_STATE_READY, 10000)) << Report();
    EXPECT_EQ(view->GetLineFlags(5) & LF_EXECUTION, 0u);
}

// What a script logs shows in the "SendToLog" tab line by line, an empty
// line inside a text too, and a lone surrogate as the record writes it.
TEST_F(RunControlTest, TheSendToLogTabShowsEveryLineOfALoggedText)
{
    ASSERT_TRUE(m_frame->OpenScript(Script("    SendToLog(\"a\\n\\nb\", \"GREEN\");\r\n"
                                           "    SendToLog(\"A\\ud800Z\", \"\");")));
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    CColorListBox* list = m_frame->OutputPane()->List(TAB_SEND_TO_LOG);
    const QStringList expected{QStringLiteral("a"), QString(), QStringLiteral("b"), QStringLiteral("A\\uD800Z")};
    QStringList shown;
    ASSERT_TRUE(WaitFor([&] {
        shown.clear();
        for (int i = 0; i < list->GetCount(); ++i)
            shown << list->GetText(i).section(QStringLiteral("  ::: "), 1);
        return shown.size() >= expected.size();
    })) << Report();
    EXPECT_EQ(shown, expected) << shown.join('|').toStdString();
    EXPECT_TRUE(WaitForState(UI_STATE_READY)) << Report();
}

TEST_F(RunControlTest, SrvOnFromAScriptOpensTheWindowsSocket)
{
    ASSERT_TRUE(m_frame->OpenScript(Script("    SrvOn();\r\n    SetWait(300000);")));
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    ASSERT_TRUE(WaitFor([&] { return m_lora.IsRunning(); })) << Report();

    // A gateway's PUSH_DATA is acknowledged by the window's server.
    QUdpSocket gateway;
    const QByteArray push = QByteArray::fromHex("02abcd00") + QByteArray::fromHex("0102030405060708")
                            + QByteArray("{\"stat\":{\"rxnb\":0}}");
    gateway.writeDatagram(push, QHostAddress::LocalHost, quint16(m_lora.Port()));
    EXPECT_TRUE(WaitFor([&] { return gateway.hasPendingDatagrams(); }));
    QByteArray ack(16, 0);
    ack.resize(gateway.readDatagram(ack.data(), ack.size()));
    EXPECT_EQ(ack, QByteArray::fromHex("02abcd01"));

    ASSERT_TRUE(m_frame->Dispatch(ID_STOP));
    EXPECT_TRUE(WaitForState(UI_STATE_READY, 10000));
}

// SIGTERM or a logout during a run: the run is stopped, then the window
// closes, and nobody is asked.
TEST_F(RunControlTest, TerminateDuringARunStopsItThenCloses)
{
    ASSERT_TRUE(m_frame->OpenScript(Script("    SetWait(300000);")));
    ASSERT_TRUE(m_frame->Dispatch(ID_RUN));
    ASSERT_TRUE(WaitForState(UI_STATE_SCRIPT_RUN)) << Report();
    m_frame->show();
    m_frame->RequestTerminate();
    EXPECT_TRUE(WaitFor([&] { return !m_frame->isVisible(); }, 10000));
    EXPECT_EQ(m_frame->RunState().GetState(), UI_STATE_READY);
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, StopTest,
                         ::testing::Values(StopRow{"LongWait", "    SetWait(300000);"},
                                           StopRow{"BusyLoop", "    SetVal(\"busy\", \"1\");\r\n    while (1) {}"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
