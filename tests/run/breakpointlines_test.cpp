// Break points on every line of statements that go over several lines: each
// holds the run at the statement that holds its line (the innermost one),
// with the editor's real run hooks, as a run through the runner gives them
// the statements' lines; a line that no statement holds never holds.
#include "common/apputils.h"
#include "run/jsparserdlg.h"
#include "run/scriptrunhooks.h"
#include "run/userfunctionlib.h"
#include "bufferhostfixture.h"
#include "runfakes.h"
#include "support/tempprogramfolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// holdsAt is 1-based by line and must have one entry per script line, which the test asserts
// before it runs a case.
struct BreakCase {
    const char* name;
    QByteArrayList script;
    // For each line from 1: the line where a break point on it first holds
    // the run (0: it never does).
    std::vector<int> holdsAt;
};

const BreakCase kBreakCases[] = {
    {"a method in an object literal and a callback in a chain",
     {"function main() {",                        // 1
      "    var o = {",                            // 2
      "        m: function () {",                 // 3
      "            SetVal(\"a\", 1);",            // 4
      "        },",                               // 5
      "        k: 2",                             // 6
      "    };",                                   // 7
      "    var s = [1, 2].map(function (x) {",    // 8
      "        return x * 2;",                    // 9
      "    }).join(\",\");",                      // 10
      "    SetVal(\"s\", s);",                    // 11
      "    o.m();",                               // 12
      "}"},                                       // 13
     {0, 2, 2, 4, 2, 2, 2, 8, 9, 8, 11, 12, 0}},
    {"a do-while's condition over two lines",
     {"function main() {",        // 1
      "    var k = 0;",           // 2
      "    do {",                 // 3
      "        k++;",             // 4
      "    } while (k < 2 &&",    // 5
      "             k > 0);",     // 6
      "    SetVal(\"k\", k);",    // 7
      "}"},                       // 8
     {0, 2, 3, 4, 5, 5, 7, 0}},
    {"a condition over two lines and a callback's closing line",
     {"function main() {",                           // 1
      "    if (Math.max(1,",                         // 2
      "                 2) === 2) {",                // 3
      "        SetVal(\"y\", 1);",                   // 4
      "    }",                                       // 5
      "    run(function () {",                       // 6
      "        SetVal(\"z\", 3);",                   // 7
      "    });",                                     // 8
      "}",                                           // 9
      "function run(f) {",                           // 10
      "    f();",                                    // 11
      "}"},                                          // 12
     {0, 2, 2, 4, 2, 6, 7, 6, 0, 0, 11, 0}},
    {"arguments, a template and an object over lines",
     {"function main() {",               // 1
      "    SetVal(\"t\", `a",            // 2
      "b`);",                            // 3
      "    SetVal(\"u\",",               // 4
      "        [1,",                     // 5
      "         2].length);",            // 6
      "    var p = {",                   // 7
      "        q: 1",                    // 8
      "    }; SetVal(\"v\", p.q);",      // 9
      "}"},                              // 10
     {0, 2, 2, 4, 4, 4, 7, 7, 9, 0}},
    {"a loop head and its body over lines",
     {"function main() {",           // 1
      "    for (var i = 0;",         // 2
      "         i < 1;",             // 3
      "         i++)",               // 4
      "        SetVal(\"i\",",       // 5
      "               i);",          // 6
      "}"},                          // 7
     {0, 2, 2, 2, 5, 5, 0}},
    {"a loop under a label on a line of its own",
     {"function main() {",                   // 1
      "    outer:",                          // 2
      "    for (var i = 0;",                 // 3
      "         i < 2; i++) {",              // 4
      "        SetVal(\"i\", i);",         // 5
      "        continue outer;",             // 6
      "    }",                               // 7
      "}"},                                  // 8
     {0, 3, 3, 3, 5, 6, 3, 0}},
    {"main as a function expression with a class after it",
     {"var main = function () {",    // 1
      "    var c = new C();",        // 2
      "    c.go(",                   // 3
      "        1);",                 // 4
      "};",                          // 5
      "class C {",                   // 6
      "    go(n) {",                 // 7
      "        SetVal(\"n\", n);",   // 8
      "    }",                       // 9
      "}"},                          // 10
     {1, 2, 3, 3, 1, 6, 6, 8, 6, 6}},
};

// keyTarget is the object that receives the F5 press sent while the run is held.
class BreakPointLinesTest : public BufferHostTest {
protected:
    RecordingOutput output;
    QObject keyTarget;

    void Open(const QByteArrayList& script)
    {
        // The message box callback drops its text, so a box never stops a run.
        OpenScript(script, &output, [](const QString&) {});
    }
    // Runs the buffer's script through the runner, with a break point on
    // the line (index); the line index where the run first holds, -1 when
    // it ran to its end without a hold.
    int FirstHold(int breakIndex)
    {
        buffer.SetLineFlag(breakIndex, LF_BREAKPOINT, true, false);
        // The spy is made before the run starts so that a pageFinished emitted at any moment is
        // caught.
        QSignalSpy spy(dlg.get(), &CJSParserDlg::pageFinished);
        EXPECT_EQ(StartRun(), 1);
        // held stays -1 until the first poll that finds the hooks waiting and some line flagged
        // LF_EXECUTION. That line's index becomes the hold.
        int held = -1;
        const bool finished = QTest::qWaitFor([&] {
            if (held < 0 && hooks->IsWaiting() && buffer.FindLineWithFlag(LF_EXECUTION) >= 0) {
                held = buffer.FindLineWithFlag(LF_EXECUTION);
                // Once is enough: the run goes on to its end.
                buffer.SetLineFlag(breakIndex, LF_BREAKPOINT, false, false);
                // F5 is sent only after the break point is cleared, so the resumed run cannot stop
                // on the same line again.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
                QCoreApplication::sendEvent(&keyTarget, &press);
            }
            // The run counts as finished only when a pageFinished signal names the runner's page
            // path.
            for (const QList<QVariant>& args : spy)
                if (args.value(0).toString() == CScrRun::PagePath())
                    return true;
            return false;
        }, 10000);
        EXPECT_TRUE(finished);
        // Pending events are processed so that the finished run winds down before the next line's
        // run begins.
        QCoreApplication::processEvents();
        // The break point is cleared again for runs that never held, so the next run starts with
        // only its own break point.
        buffer.SetLineFlag(breakIndex, LF_BREAKPOINT, false, false);
        return held;
    }
};

TEST_F(BreakPointLinesTest, EveryLineOfAStatementHoldsAtThatStatement)
{
    for (const BreakCase& c : kBreakCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.holdsAt.size(), size_t(c.script.size()));
        Open(c.script);
        for (int line = 1; line <= int(c.holdsAt.size()); ++line) {
            SCOPED_TRACE(line);
            // FirstHold gives an index or -1, and adding 1 turns that into a 1-based line or 0 for
            // no hold, which is the form holdsAt uses.
            EXPECT_EQ(FirstHold(line - 1) + 1, c.holdsAt[size_t(line - 1)]);
            // After each run, the hooks must not be left waiting.
            EXPECT_FALSE(hooks->IsWaiting());
        }
        // output is never cleared, so this check covers every run made so far, not only the
        // current case.
        EXPECT_TRUE(output.lines.filter(QStringLiteral("SCRIPT ERROR")).isEmpty())
            << output.lines.filter(QStringLiteral("SCRIPT ERROR")).join('\n').toStdString();
    }
}

} // namespace
