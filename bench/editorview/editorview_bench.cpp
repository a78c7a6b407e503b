// The script editor on a large script, each measure beside QPlainTextEdit on
// the same text. Goals (8 MB, 200,000 lines): open to first paint under
// 300 ms, a full-screen paint under 8 ms, a keystroke in the middle to its
// repaint under 5 ms, a 50,000-line paste into 50,000 lines and its undo
// under 200 ms each. Replace All is measured in the real window, in
// bench/editorwindow.
#include "mframe/editor/views/kxcommands.h"
#include "mframe/editor/views/kxeditview.h"
#include "mframe/editor/views/kxfinddialogs.h"
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The views and the render target share this size, so both editors paint the same area.
const QSize kWindow(1200, 800);

// Script-like lines of about 40 bytes: indentation, calls, strings, comments.
QByteArrayList MakeLines(int count)
{
    static const char* const shapes[] = {
        "    M.PushByText(\"com.app\", \"Main\", \"OK\", %d);",
        "    if (M.IsObject(\"pkg\", \"act\", \"name%d\", \"\") == 1) {",
        "        SendToLog(\"step %d passed\", \"BLUE\");",
        "    } // end of check %d",
        "    SetWait(%d); /* settle */",
        "\tvar n = GetVal(\"count\") + %d;",
    };
    QByteArrayList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(QString::asprintf(shapes[i % 6], i).toLatin1().leftJustified(40, ' '));
    return lines;
}

// dir is declared before path, so the temporary folder exists when path is built. Lines are joined
// by "\r\n" with no break after the last one.
struct ScriptFile {
    QTemporaryDir dir;
    QString path = dir.filePath("big.kx");
    ScriptFile(int lines)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(MakeLines(lines).join("\r\n"));
    }
};

ScriptFile& BigFile()
{
    // The static file is written on first use and shared by every benchmark in the process.
    static ScriptFile file(200000);
    return file;
}

QString ReadText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// A full paint of the text area into an image of the window's size.
void PaintOnce(QWidget* viewport)
{
    // The static target is allocated once, so each paint times rendering, not allocation.
    static QImage target(kWindow, QImage::Format_ARGB32_Premultiplied);
    viewport->render(&target);
}

struct EditorOnFile {
    CKxTextBuffer buffer;
    std::unique_ptr<CKxEditView> view;
    explicit EditorOnFile(const QString& path)
    {
        // The buffer is loaded before the view is built on it. The destructor destroys the view
        // before clearing the buffer.
        buffer.LoadFromFile(path);
        view = std::make_unique<CKxEditView>(&buffer);
        view->resize(kWindow);
        view->show();
        view->setFocus();
        // Painting in the constructor makes the open benchmark time the open up to its first
        // paint.
        PaintOnce(view->viewport());
    }
    ~EditorOnFile()
    {
        view.reset();
        buffer.ClearAll();
    }
};

struct PlainOnFile {
    std::unique_ptr<QPlainTextEdit> edit = std::make_unique<QPlainTextEdit>();
    explicit PlainOnFile(const QString& path)
    {
        // A monospace font, no wrapping and the same window size keep the comparison with the
        // script view fair.
        edit->setFont(QFont(QStringLiteral("monospace")));
        edit->setLineWrapMode(QPlainTextEdit::NoWrap);
        edit->resize(kWindow);
        edit->setPlainText(ReadText(path));
        edit->show();
        edit->setFocus();
        PaintOnce(edit->viewport());
    }
};

void BM_Open_Editor(benchmark::State& state)
{
    // The editor is built and destroyed inside each iteration, so its teardown is timed as well.
    for (auto _ : state)
        EditorOnFile editor(BigFile().path);
}

void BM_Open_PlainTextEdit(benchmark::State& state)
{
    for (auto _ : state)
        PlainOnFile plain(BigFile().path);
}

void BM_Paint_Editor(benchmark::State& state)
{
    EditorOnFile editor(BigFile().path);
    editor.view->ScrollToLine(100000);
    for (auto _ : state)
        PaintOnce(editor.view->viewport());
}

void BM_Paint_PlainTextEdit(benchmark::State& state)
{
    PlainOnFile plain(BigFile().path);
    plain.edit->verticalScrollBar()->setValue(100000);
    for (auto _ : state)
        PaintOnce(plain.edit->viewport());
}

void BM_Keystroke_Editor(benchmark::State& state)
{
    EditorOnFile editor(BigFile().path);
    editor.view->PlaceCursor(TextPos{10, 100000});
    for (auto _ : state) {
        // Nothing is undone between iterations, so each one adds another x to the same line.
        editor.view->TypeText(QStringLiteral("x"));
        PaintOnce(editor.view->viewport());
    }
}

void BM_Keystroke_PlainTextEdit(benchmark::State& state)
{
    PlainOnFile plain(BigFile().path);
    QTextCursor cursor(plain.edit->document()->findBlockByNumber(100000));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 10);
    plain.edit->setTextCursor(cursor);
    for (auto _ : state) {
        plain.edit->insertPlainText(QStringLiteral("x"));
        PaintOnce(plain.edit->viewport());
    }
}

QString PasteText()
{
    static const QString text = QString::fromUtf8(MakeLines(50000).join("\r\n"));
    return text;
}

ScriptFile& HalfFile()
{
    static ScriptFile file(50000);
    return file;
}

// Arg 0 measures the paste, arg 1 the undo after it.
void BM_Paste_Editor(benchmark::State& state)
{
    const bool undo = state.range(0) == 1;
    QApplication::clipboard()->setText(PasteText());
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = std::make_unique<EditorOnFile>(HalfFile().path);
        editor->view->PlaceCursor(TextPos{0, 25000});
        // For the undo run, the paste is made untimed, so the timed step is only the undo back to
        // 50,000 lines.
        if (undo)
            editor->view->ExecuteCommand(ID_EDIT_PASTE);
        state.ResumeTiming();
        editor->view->ExecuteCommand(undo ? ID_EDIT_UNDO : ID_EDIT_PASTE);
        PaintOnce(editor->view->viewport());
        state.PauseTiming();
        if (editor->buffer.GetLineCount() != (undo ? 50000 : 99999))
            state.SkipWithError("the paste or its undo did not happen");
        // The editor is destroyed while timing is paused, so teardown stays out of the figure.
        editor.reset();
        state.ResumeTiming();
    }
}

void BM_Paste_PlainTextEdit(benchmark::State& state)
{
    const bool undo = state.range(0) == 1;
    QApplication::clipboard()->setText(PasteText());
    for (auto _ : state) {
        state.PauseTiming();
        auto plain = std::make_unique<PlainOnFile>(HalfFile().path);
        QTextCursor cursor(plain->edit->document()->findBlockByNumber(25000));
        plain->edit->setTextCursor(cursor);
        if (undo)
            plain->edit->paste();
        state.ResumeTiming();
        if (undo)
            plain->edit->undo();
        else
            plain->edit->paste();
        PaintOnce(plain->edit->viewport());
        state.PauseTiming();
        // blockCount counts lines, as GetLineCount does for the script view.
        if (plain->edit->document()->blockCount() != (undo ? 50000 : 99999))
            state.SkipWithError("the paste or its undo did not happen");
        plain.reset();
        state.ResumeTiming();
    }
}

// Colour blocks of every line from the top, as painting asks for them.
void BM_Colour_Script(benchmark::State& state)
{
    const QByteArrayList lines = MakeLines(200000);
    std::vector<TEXTBLOCK> blocks;
    for (auto _ : state) {
        // The cookie returned for one line is passed into the next, which carries state such as an
        // open block comment across lines, so lines must be coloured in order from the top.
        int cookie = 0;
        for (const QByteArray& line : lines) {
            // The blocks are cleared before each line because each call adds that line's blocks to
            // the vector.
            blocks.clear();
            cookie = ColorizeScriptLine(cookie, line, &blocks);
        }
        benchmark::DoNotOptimize(cookie);
    }
}

} // namespace

BENCHMARK(BM_Colour_Script)->Unit(benchmark::kMillisecond);           // goal: under 100 ms
// Open and paste build a whole editor per iteration, so they run a fixed small number of
// iterations.
BENCHMARK(BM_Open_Editor)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Open_PlainTextEdit)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Paint_Editor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint_PlainTextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke_Editor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke_PlainTextEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paste_Editor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Paste_PlainTextEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
