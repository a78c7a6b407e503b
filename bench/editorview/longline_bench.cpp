// Typing into a script with one very long line, through the real script view:
// a key pressed in the middle of the line, the events it posts and the repaint
// the user waits for. Beside it in the same run, a key in a small script of
// 1 KB is the floor. Goal: a key in a 5 MB line within 2x the floor.
#include "editor/mframedoc.h"
#include "mframe/editor/views/screditerview.h"
#include "support/tempprogramfolder.h"
#include "../support/repaintclock.h"
#include <QApplication>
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

} // namespace

BENCHMARK(BM_KeyInLongLine)->Arg(1024)->Arg(5 * 1024)->UseManualTime()->Unit(benchmark::kMillisecond);
