// Input into a script with one very long line, through the real script view:
// a key or a drag, the events it posts and the repaint the user waits for.
// Beside it in the same run, the same input into a line of 1 KB of the same
// kind is the floor. Goal: within 2x the floor for a 5 MB line.
#include "editor/mframedoc.h"
#include "mframe/editor/views/screditerview.h"
#include "support/tempprogramfolder.h"
#include "../support/repaintclock.h"
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Script text with keywords, numbers, strings, block comments and Korean,
// without line breaks and without "//", so colouring has work along the whole
// line.
QByteArray LongLine(qsizetype bytes)
{
    static const QByteArray piece = QByteArray(" M.PushByText(\"com.app\", \"Main\", \"확인\", 12); /* 설정 */ ")
                                    + "var n = GetVal('count') + 0x1F;\tSetWait(500);";
    QByteArray line;
    line.reserve(bytes + piece.size());
    while (line.size() < bytes)
        line += piece;
    return line;
}

// One word without a break: letters and digits only.
QByteArray OneWord(qsizetype bytes)
{
    return QByteArray("Touch2Wait").repeated(bytes / 10);
}

// Tokens and tabs, as a minified script has them.
QByteArray Tokens(qsizetype bytes)
{
    return QByteArray("a=b+1;\tM.Touch(c);\t").repeated(bytes / 20);
}

QByteArray SmallScript()
{
    QByteArrayList lines;
    for (int i = 0; lines.join("\r\n").size() < 1024; ++i)
        lines.append("    M.PushByText(\"com.app\", \"Main\", \"OK\", " + QByteArray::number(i) + "); // step");
    return lines.join("\r\n");
}

// The script view of the main window on a script file, shown offscreen with
// the focus, the cursor at `cursor` in the middle of the window.
struct ScriptEditor {
    TempProgramFolder home;
    CMFrameDoc document;
    std::unique_ptr<CScrEditerView> view;
    std::unique_ptr<RepaintClock> clock;

    ScriptEditor(const QByteArray& text, TextPos cursor)
    {
        home.write("script.kx", text);
        document.OnOpenDocument(home.file("script.kx"));
        view = std::make_unique<CScrEditerView>(&document);
        view->resize(1200, 800);
        view->show();
        QApplication::setActiveWindow(view.get());
        view->setFocus();
        clock = std::make_unique<RepaintClock>(view->viewport());
        QCoreApplication::processEvents();
        // The cursor in the middle of the window, so typing does not scroll it.
        view->PlaceCursor(cursor);
        const int column = view->CalculateActualOffset(cursor.y, cursor.x);
        view->ScrollToChar(std::max(0, column - view->GetScreenChars() / 2));
        view->UpdateCaret();
        QCoreApplication::processEvents();
    }
    ~ScriptEditor()
    {
        view.reset();
        document.DeleteContents();
    }
    // One key and everything it makes the window do, up to the repaint.
    // Nanoseconds; -1 when no repaint came.
    qint64 Key(char key)
    {
        return clock->Time([&] { QTest::keyClick(view.get(), key); });
    }
    // A letter typed and timed, then taken back untimed: the script stays as
    // it was, so every iteration measures the same.
    qint64 TypeAndTakeBack()
    {
        const qint64 ns = Key('x');
        clock->Time([&] { QTest::keyClick(view.get(), Qt::Key_Backspace); });
        return ns;
    }
    // A key with modifiers, timed from the cursor at `from`, put there untimed.
    qint64 KeyFrom(TextPos from, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Place(from);
        return clock->Time([&] { QTest::keyClick(view.get(), key, modifiers); });
    }
    // A press at `from`, a move over `cells` cells to the right and the
    // release; the move is timed.
    qint64 Drag(TextPos from, int cells)
    {
        Place(from);
        QWidget* viewport = view->viewport();
        const QPoint start = view->TextToClient(from) + QPoint(1, view->GetLineHeight() / 2);
        const QPoint end = start + QPoint(cells * view->GetCharWidth(), 0);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
        QCoreApplication::processEvents();
        const qint64 ns = clock->Time([&] {
            QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        });
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
        QCoreApplication::processEvents();
        return ns;
    }

private:
    void Place(TextPos pos)
    {
        view->PlaceCursor(pos);
        QCoreApplication::processEvents();
    }
};

// Arg: the long line's size in KB. The iteration's time is a key in the long
// line; a key in the small script, in the same iteration, is the floor.
void BM_KeyInLongLine(benchmark::State& state)
{
    const qsizetype bytes = state.range(0) * 1024;
    ScriptEditor small(SmallScript(), TextPos{10, 12});
    ScriptEditor large(LongLine(bytes), TextPos{int(bytes / 2), 0});
    const qint64 firstNs = large.Key('x');
    small.Key('x');
    if (firstNs < 0) {
        state.SkipWithError("a key was not repainted");
        return;
    }
    state.counters["first_key_ms"] = double(firstNs) / 1e6;
    TimeBesideFloor(state, [&] { return large.TypeAndTakeBack(); }, [&] { return small.TypeAndTakeBack(); });
}

// One input into a 5 MB line and into a 1 KB line of the same text.
struct LongLineInput {
    QByteArray (*text)(qsizetype bytes);
    // The input at the middle of the line's window, or at its start.
    bool atStart;
    qint64 (*input)(ScriptEditor& editor, TextPos at);
};

qint64 TypeOnce(ScriptEditor& editor, TextPos)
{
    return editor.TypeAndTakeBack();
}

qint64 HomeOnce(ScriptEditor& editor, TextPos at)
{
    return editor.KeyFrom(at, Qt::Key_Home);
}

qint64 UntabOnce(ScriptEditor& editor, TextPos at)
{
    return editor.KeyFrom(at, Qt::Key_Backtab, Qt::ShiftModifier);
}

qint64 DragOnce(ScriptEditor& editor, TextPos at)
{
    return editor.Drag(at, 12);
}

void BM_LongLineInput(benchmark::State& state, LongLineInput input)
{
    const qsizetype bytes = 5 * 1024 * 1024;
    const auto at = [&](qsizetype size) { return TextPos{input.atStart ? 0 : int(size / 2), 0}; };
    const QByteArray smallText = input.text(1024), largeText = input.text(bytes);
    ScriptEditor small(smallText, at(smallText.size()));
    ScriptEditor large(largeText, at(largeText.size()));
    TimeBesideFloor(state, [&] { return input.input(large, at(largeText.size())); },
                    [&] { return input.input(small, at(smallText.size())); });
}

} // namespace

BENCHMARK(BM_KeyInLongLine)->Arg(1024)->Arg(5 * 1024)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongLineInput, type_at_word_start, LongLineInput{OneWord, true, TypeOnce})
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongLineInput, home_in_word, LongLineInput{OneWord, false, HomeOnce})
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongLineInput, drag_in_word, LongLineInput{OneWord, false, DragOnce})
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongLineInput, untab_in_tokens, LongLineInput{Tokens, false, UntabOnce})
    ->UseManualTime()->Unit(benchmark::kMillisecond);
