// The script editor as a user meets it in the main window, each beside its
// peer in the same run. Goals: Replace All of 10,000 matches and its undo
// under 300 ms each; Replace All of 1,000 matches in one 5 MB line within
// 2x the same bytes in lines; Find, Find Previous and Replace All in a line of
// CP949 Hangul without an ASCII byte within 2x the same line with spaces;
// opening and saving an 8 MB script under 150 ms and at
// most 1.5 times a Python read/split/join/write/fsync/rename of the same
// file; opening grows linearly to 64 MB; saving 200 MB never stalls the
// window more than 1 s.
#include "common/scripttextcodec.h"
#include "common/textcodec.h"
#include "heartbeat.h"
#include "editor/mframedoc.h"
#include "mframe/editor/views/kxcommands.h"
#include "mframe/editor/views/kxfind.h"
#include "mframe/editor/views/kxfinddialogs.h"
#include "mframe/editor/views/screditerview.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QByteArray ReplaceScript()
{
    QByteArrayList lines;
    for (int i = 0; i < 10000; ++i)
        lines.append("    SetWait(" + QByteArray::number(i) + "); // settle");
    return lines.join("\r\n");
}

// Runs `drive` on the modal dialog that `open` starts, once it is up.
void WithModalDialog(const std::function<void()>& open, const std::function<void(QWidget*)>& drive)
{
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            poll.stop();
            drive(dialog);
        }
    });
    poll.start(5);
    open();
}

QPushButton* ButtonOf(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// Edit > Replace (Ctrl+H) of `find` by `replace`, Replace All, Cancel, on
// the script open in the window: the Replace All click to its repaint, in
// ms; -1 when the dialog did not come up.
double ReplaceAllThroughWindow(const QString& find, const QString& replace)
{
    double replaceMs = -1;
    WithModalDialog([] { WindowFixture::Key(Qt::Key_H, Qt::ControlModifier); },
                    [&](QWidget* dialog) {
                        const auto edits = dialog->findChildren<QLineEdit*>();
                        QPushButton* all = ButtonOf(dialog, QStringLiteral("Replace &All"));
                        if (edits.size() >= 2 && all) {
                            edits[0]->setText(find);
                            edits[1]->setText(replace);
                            const auto start = Clock::now();
                            all->click();
                            QCoreApplication::processEvents();
                            replaceMs = MsSince(start);
                        }
                        ButtonOf(dialog, QStringLiteral("Cancel"))->click();
                    });
    return replaceMs;
}

// Edit > Replace (Ctrl+H), "SetWait" by "M.SetWait", Replace All, Cancel;
// then Edit > Undo. Arg 0 times the Replace All click to its repaint, arg 1 the
// undo to its repaint.
void BM_ReplaceAll_Window(benchmark::State& state)
{
    const bool timeUndo = state.range(0) == 1;
    for (auto _ : state) {
        WindowFixture w;
        w.home.write("TestSuite/Script/replace.kx", ReplaceScript());
        if (!w.frame->OpenScript(w.home.file("TestSuite/Script/replace.kx"))) {
            state.SkipWithError("the script did not open");
            return;
        }
        CKxTextBuffer& buffer = w.frame->Document().GetTextBuffer();
        w.frame->EditorView()->setFocus();
        WindowFixture::Settle();
        const double replaceMs = ReplaceAllThroughWindow(QStringLiteral("SetWait"), QStringLiteral("M.SetWait"));
        if (replaceMs < 0 || !buffer.GetLine(9999).startsWith("    M.SetWait")) {
            state.SkipWithError("nothing was replaced");
            return;
        }
        // Edit > Undo, the menu's own action.
        QAction* undo = w.frame->EditorView()->GetAction(ID_EDIT_UNDO);
        WindowFixture::Settle();
        const auto start = Clock::now();
        undo->trigger();
        QCoreApplication::processEvents();
        const double undoMs = MsSince(start);
        if (!buffer.GetLine(9999).startsWith("    SetWait")) {
            state.SkipWithError("the undo did not happen");
            return;
        }
        state.SetIterationTime((timeUndo ? undoMs : replaceMs) / 1000);
    }
}

// 5 MB of script pieces of 104 bytes, one in 50 with "Touch": 1,000 matches, the pieces
// joined by `separator`.
QByteArray TouchPieces(const QByteArray& separator)
{
    QByteArrayList pieces;
    for (int i = 0; i < 50000; ++i)
        pieces.append((i % 50 == 0 ? QByteArray("    M.Touch(\"id/ok\", ") + QByteArray::number(i) + ");"
                                   : QByteArray("    SetWait(") + QByteArray::number(i) + "); /* settle the screen first */")
                          .leftJustified(104, ' '));
    return pieces.join(separator);
}

// Replace All of "Touch" by "Tap" through the window in a script of `bytes`;
// -1 when a match was left.
double ReplaceTouchesThroughWindow(const QByteArray& bytes)
{
    WindowFixture w;
    w.home.write("TestSuite/Script/touches.kx", bytes);
    if (!w.frame->OpenScript(w.home.file("TestSuite/Script/touches.kx")))
        return -1;
    w.frame->EditorView()->setFocus();
    WindowFixture::Settle();
    const double ms = ReplaceAllThroughWindow(QStringLiteral("Touch"), QStringLiteral("Tap"));
    const QByteArrayList lines = w.frame->Document().GetTextBuffer().SnapshotLines();
    for (const QByteArray& line : lines)
        if (line.contains("Touch"))
            return -1;
    return ms;
}

// Each iteration runs `floor`, then `measured` (both ms, -1 for a failure,
// which `failure` names): the iteration's time is the measured one, the
// counter `floorName` the floor's mean and "ratio" the one over the other.
// Further peers, run in the same iteration, get a counter of their mean each.
using PeerMs = std::pair<const char*, std::function<double()>>;
template <typename Measured, typename Floor>
void TimeBesideFloorMs(benchmark::State& state, const char* floorName, const char* failure, Measured&& measured,
                       Floor&& floor, const std::vector<PeerMs>& peers = {})
{
    double floorMs = 0, totalMs = 0;
    std::vector<double> peerMs(peers.size());
    for (auto _ : state) {
        const double floorOnce = floor();
        const double ms = measured();
        bool failed = floorOnce < 0 || ms < 0;
        for (size_t i = 0; i < peers.size() && !failed; ++i) {
            const double once = peers[i].second();
            failed = once < 0;
            peerMs[i] += once;
        }
        if (failed) {
            state.SkipWithError(failure);
            return;
        }
        floorMs += floorOnce;
        totalMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters[floorName] = benchmark::Counter(floorMs, benchmark::Counter::kAvgIterations);
    for (size_t i = 0; i < peers.size(); ++i)
        state.counters[peers[i].first] = benchmark::Counter(peerMs[i], benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = floorMs > 0 ? totalMs / floorMs : 0;
}

// Replace All of 1,000 matches in one line of 5 MB; the floor, in the same
// iteration, is the same bytes split into lines. Goal: within 2x the floor.
void BM_ReplaceAllInOneLongLine_Window(benchmark::State& state)
{
    const QByteArray split = TouchPieces("\r\n"), oneLine = TouchPieces(" ");
    TimeBesideFloorMs(state, "split_lines_ms", "not every match was replaced",
                      [&] { return ReplaceTouchesThroughWindow(oneLine); },
                      [&] { return ReplaceTouchesThroughWindow(split); });
}

// One line of Hangul syllables with "터" every 1,000th character, in CP949
// without an ASCII byte, in CP949 with a space for every 50th syllable, or
// in UTF-8 without spaces: where a character starts shows by the bytes
// near it only in the second and third.
enum class HangulLineKind { Cp949WithoutAscii, Cp949Spaced, Utf8 };

QString HangulLineText(int chars, bool spaced)
{
    static const QString syllables = QString::fromUtf8("가나다라마바사아자차카파하");
    QString text;
    text.reserve(chars);
    for (int i = 0; i < chars; ++i)
        text += i % 1000 == 999 ? QString::fromUtf8("터") : spaced && i % 50 == 49 ? QStringLiteral(" ") : syllables[i % syllables.size()];
    return text;
}

QByteArray HangulLine(int chars, HangulLineKind kind)
{
    const QString text = HangulLineText(chars, kind == HangulLineKind::Cp949Spaced);
    return kind == HangulLineKind::Utf8 ? text.toUtf8() : EncodeCp949(text);
}

ScriptEncoding EncodingOf(HangulLineKind kind)
{
    return kind == HangulLineKind::Utf8 ? ScriptEncoding::Utf8 : ScriptEncoding::Cp949;
}

// Opens a script of the line in the window, the editor focused; false when
// it did not open or was read in another encoding than its kind's.
bool OpenHangulLine(WindowFixture& w, const QByteArray& line, HangulLineKind kind)
{
    w.home.write("TestSuite/Script/hangul.kx", line);
    if (!w.frame->OpenScript(w.home.file("TestSuite/Script/hangul.kx")) ||
        w.frame->Document().GetTextBuffer().GetEncoding() != EncodingOf(kind))
        return false;
    w.frame->EditorView()->setFocus();
    WindowFixture::Settle();
    return true;
}

// Replace All of "터" by "누" through the window in a script of that one
// line; -1 when a match was left or the script was read otherwise.
double ReplaceSyllablesThroughWindow(int chars, HangulLineKind kind)
{
    WindowFixture w;
    if (!OpenHangulLine(w, HangulLine(chars, kind), kind))
        return -1;
    const double ms = ReplaceAllThroughWindow(QString::fromUtf8("터"), QString::fromUtf8("누"));
    const QByteArray line = w.frame->Document().GetTextBuffer().GetLine(0);
    return DecodeScriptLine(line, EncodingOf(kind)).contains(QString::fromUtf8("터")) ? -1 : ms;
}

// Arg: the line's characters. Replace All in the CP949 line without ASCII;
// the floor, in the same iteration, is the line with spaces, and the same
// text in UTF-8 is timed beside them. Goal: within 2x the floor.
void BM_ReplaceAllInHangulLine_Window(benchmark::State& state)
{
    const int chars = int(state.range(0));
    TimeBesideFloorMs(
        state, "spaced_ms", "not every match was replaced",
        [&] { return ReplaceSyllablesThroughWindow(chars, HangulLineKind::Cp949WithoutAscii); },
        [&] { return ReplaceSyllablesThroughWindow(chars, HangulLineKind::Cp949Spaced); },
        {{"utf8_ms", [&] { return ReplaceSyllablesThroughWindow(chars, HangulLineKind::Utf8); }}});
}

// The script of one Hangul line open in the window, "터" the last search
// (typed into Edit > Find, which is then closed).
struct HangulLineInWindow {
    WindowFixture w;
    QByteArray line;
    DecodedScriptLine chars;
    bool ready = false;

    HangulLineInWindow(int count, HangulLineKind kind) : line(HangulLine(count, kind))
    {
        DecodeScriptLineChars(line, EncodingOf(kind), chars);
        if (!OpenHangulLine(w, line, kind))
            return;
        WithModalDialog([] { WindowFixture::Key(Qt::Key_F, Qt::ControlModifier); },
                        [](QWidget* dialog) {
                            dialog->findChild<QLineEdit*>()->setText(QString::fromUtf8("터"));
                            ButtonOf(dialog, QStringLiteral("Cancel"))->click();
                        });
        ready = true;
    }

    // What F3 (or Shift+F3 with `previous`) does from the cursor at
    // character `at`: the view's own search, in ms; -1 when it does not
    // find the match at character `match`.
    double FindFrom(int at, bool previous, int match)
    {
        CScrEditerView* view = w.frame->EditorView();
        const QByteArray what = *EncodeScriptText(QString::fromUtf8("터"), view->GetEncoding());
        TextPos found;
        int length = 0;
        const auto start = Clock::now();
        const bool hit = view->FindText(what, TextPos{chars.byteStart[size_t(at)], 0}, previous ? FIND_DIRECTION_UP : 0,
                                        true, found, &length);
        const double ms = MsSince(start);
        return ready && hit && found == TextPos{chars.byteStart[size_t(match)], 0} ? ms : -1;
    }
};

// Args: the line's characters, and what is searched: 0 Find ten characters
// before a match in the middle of the line, 1 Find Previous ten characters
// after it, 2 Find Previous from the line's end (its last character is a
// match). The view's own search, as F3 and Shift+F3 run it, in the CP949
// line without ASCII; the floor is the line with spaces, and the UTF-8 line
// is searched beside them. Goal: within 2x the floor for 0 and 1. From the
// line's end nothing near it tells where its last character starts, so the
// line's bytes are counted back to its start once (eight at a time): no goal
// on the ratio there, under 1 ms.
void BM_FindInHangulLine_Window(benchmark::State& state)
{
    const int chars = int(state.range(0));
    const bool previous = state.range(1) != 0;
    const int match = state.range(1) == 2 ? (chars - 1000) / 1000 * 1000 + 999 : chars / 2 / 1000 * 1000 + 999;
    const int at = state.range(1) == 2 ? chars : previous ? match + 10 : match - 10;
    HangulLineInWindow bare(chars, HangulLineKind::Cp949WithoutAscii);
    HangulLineInWindow spaced(chars, HangulLineKind::Cp949Spaced);
    HangulLineInWindow utf8(chars, HangulLineKind::Utf8);
    TimeBesideFloorMs(state, "spaced_ms", "the match was not found", [&] { return bare.FindFrom(at, previous, match); },
                      [&] { return spaced.FindFrom(at, previous, match); },
                      {{"utf8_ms", [&] { return utf8.FindFrom(at, previous, match); }}});
}

// The peer: Qt's own plain text editor in a window of the same size makes
// the same 10,000 replacements as one undo step, and undoes them.
void BM_ReplaceAll_PlainTextEdit(benchmark::State& state)
{
    const bool timeUndo = state.range(0) == 1;
    for (auto _ : state) {
        QPlainTextEdit edit;
        edit.setLineWrapMode(QPlainTextEdit::NoWrap);
        edit.resize(1200, 800);
        edit.setPlainText(QString::fromUtf8(ReplaceScript()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        edit.show();
        WindowFixture::Settle();
        auto start = Clock::now();
        QTextDocument* doc = edit.document();
        QTextCursor edits(doc);
        edits.beginEditBlock();
        for (QTextCursor hit = doc->find(QStringLiteral("SetWait")); !hit.isNull();
             hit = doc->find(QStringLiteral("SetWait"), hit))
            hit.insertText(QStringLiteral("M.SetWait"));
        edits.endEditBlock();
        QCoreApplication::processEvents();
        const double replaceMs = MsSince(start);
        if (!doc->findBlockByNumber(9999).text().startsWith(QStringLiteral("    M.SetWait"))) {
            state.SkipWithError("nothing was replaced");
            return;
        }
        start = Clock::now();
        edit.undo();
        QCoreApplication::processEvents();
        const double undoMs = MsSince(start);
        state.SetIterationTime((timeUndo ? undoMs : replaceMs) / 1000);
    }
}

// Python reads the file, splits and joins its lines, writes them to a
// temporary file, syncs and renames it over the target; its own clock.
double PythonLoadSaveMs(const QString& in, const QString& out)
{
    static const char* const program = R"(import os, sys, time
src, dst = sys.argv[1], sys.argv[2]
start = time.perf_counter()
with open(src, 'rb') as f:
    lines = f.read().split(b'\r\n')
tmp = dst + '.tmp'
with open(tmp, 'wb') as f:
    f.write(b'\r\n'.join(lines))
    f.flush()
    os.fsync(f.fileno())
os.rename(tmp, dst)
print((time.perf_counter() - start) * 1000)
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(program), in, out});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return -1;
    bool ok = false;
    const double ms = python.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? ms : -1;
}

// Opens an 8 MB script of 200,000 lines through the window, types one
// character (not timed) and saves it with Ctrl+S; the same file through
// Python in the same iteration.
void BM_LoadSave_Window(benchmark::State& state)
{
    const QByteArray bytes = MakeScript(200000);
    double pythonMs = 0, windowMs = 0;
    for (auto _ : state) {
        WindowFixture w;
        w.home.write("TestSuite/Script/big.kx", bytes);
        const QString path = w.home.file("TestSuite/Script/big.kx");
        auto start = Clock::now();
        const bool opened = w.frame->OpenScript(path);
        QCoreApplication::processEvents();
        const double openMs = MsSince(start);
        if (!opened) {
            state.SkipWithError("the script did not open");
            return;
        }
        w.frame->EditorView()->setFocus();
        WindowFixture::Key(Qt::Key_X);
        start = Clock::now();
        WindowFixture::Key(Qt::Key_S, Qt::ControlModifier);
        QCoreApplication::processEvents();
        const double saveMs = MsSince(start);
        if (w.frame->Document().IsModified() || w.home.read("TestSuite/Script/big.kx") != "x" + bytes) {
            state.SkipWithError("the save did not happen");
            return;
        }
        const double python = PythonLoadSaveMs(path, w.home.file("TestSuite/Script/python.kx"));
        if (python < 0) {
            state.SkipWithError("python3 did not run");
            return;
        }
        pythonMs += python;
        windowMs += openMs + saveMs;
        state.SetIterationTime((openMs + saveMs) / 1000);
    }
    state.counters["python_ms"] = benchmark::Counter(pythonMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = pythonMs > 0 ? windowMs / pythonMs : 0;
}

// The time from OpenScript to the first paint of a script of these bytes,
// in a window of its own; -1 when it did not open.
double OpenThroughWindow(const QByteArray& bytes)
{
    WindowFixture w;
    w.home.write("TestSuite/Script/big.kx", bytes);
    const auto start = Clock::now();
    const bool opened = w.frame->OpenScript(w.home.file("TestSuite/Script/big.kx"));
    QCoreApplication::processEvents();
    const double ms = MsSince(start);
    return opened ? ms : -1;
}

// Opening through the window, to the first paint: 8, 16, 32 and 64 MB of
// 40-byte lines. Linear when ms_per_MB stays level.
void BM_Open_Window(benchmark::State& state)
{
    const int megabytes = int(state.range(0));
    const QByteArray bytes = MakeScript(megabytes * 1024 * 1024 / 42);
    double total = 0;
    for (auto _ : state) {
        const double ms = OpenThroughWindow(bytes);
        if (ms < 0) {
            state.SkipWithError("the script did not open");
            return;
        }
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["ms_per_MB"] = benchmark::Counter(total / megabytes, benchmark::Counter::kAvgIterations);
}

// Opening 16 MB whose every byte past ASCII reads both as UTF-8 and as CP949
// (accented European words in UTF-8, Korean beside key names in CP949), so
// the reading weighs every run; the floor, opened in the same iteration, is
// ASCII of the same size and line shape, which nothing weighs. Arg 0: UTF-8,
// 1: CP949, one line over and over, 2: CP949 whose every line differs (a
// step number in it), 3: CP949 whose lines differ in their words too (key
// names and the few Korean words whose bytes read as UTF-8 as well, drawn
// at random). Goal: within 3x the floor.
void BM_OpenBothWays_Window(benchmark::State& state)
{
    const QStringList keys = QStringLiteral("Home Back Menu Log Call Power Volume Camera Screen Button Test Check").split(' ');
    const QStringList korean = QString::fromUtf8("키 캡처 창 틀 홈").split(' ');
    quint32 seed = 1;
    const auto any = [&seed](const QStringList& words) {
        seed = seed * 1103515245 + 12345;
        return words[int((seed >> 16) % quint32(words.size()))];
    };
    const auto lineOf = [&](int step) {
        if (state.range(0) == 0)
            return QByteArray("M.Log(\"Pr\xC3\xBC" "fung f\xC3\xBCr Ger\xC3\xA4t, caf\xC3\xA9\");\r\n");
        if (state.range(0) == 3)
            return EncodeCp949(QStringLiteral("M.Push(\"%1%2\", %3); // %4%5 %6, %7 %8\r\n")
                                   .arg(any(keys), any(korean), QString::number(step), any(keys), any(korean),
                                        any(korean), any(keys), any(korean)));
        return EncodeCp949(QString::fromUtf8("M.Push(\"Home키\", %1); // Back키 캡처, Log창\r\n").arg(state.range(0) == 1 ? 0 : step));
    };
    QByteArray bytes, ascii;
    for (int step = 0; bytes.size() < (16 << 20); ++step) {
        const QByteArray line = lineOf(step);
        bytes += line;
        ascii += QByteArray(line.size() - 2, 'x') + "\r\n";
    }
    TimeBesideFloorMs(state, "ascii_floor_ms", "the script did not open", [&] { return OpenThroughWindow(bytes); },
                      [&] { return OpenThroughWindow(ascii); });
}

// Opening 16 MB of dense CP949 (Korean comments and strings, bytes that are
// no UTF-8, so the reading is plain at its first line) beside ASCII of the
// same size and line shape, opened in the same iteration. Goal: within 3x.
void BM_OpenDenseCp949_Window(benchmark::State& state)
{
    const QByteArray line = EncodeCp949(QString::fromUtf8("// 화면을 켜고 전원 상태를 확인합니다\r\nM.Log(\"시험용 스크립트 연결 확인\");\r\n"));
    const QByteArray bytes = line.repeated((16 << 20) / line.size());
    QByteArray asciiLine = line;
    for (char& c : asciiLine)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = 'k';
    const QByteArray ascii = asciiLine.repeated((16 << 20) / asciiLine.size());
    TimeBesideFloorMs(state, "ascii_floor_ms", "the script did not open", [&] { return OpenThroughWindow(bytes); },
                      [&] { return OpenThroughWindow(ascii); });
}

// Ctrl+S on a 200 MB script while a 5 ms heartbeat runs on the window's
// thread: the time reported is the longest the window went without a turn.
void BM_SaveStall_Window(benchmark::State& state)
{
    for (auto _ : state) {
        WindowFixture w;
        w.home.write("TestSuite/Script/huge.kx", MakeScript(2000000, 100));
        const QString path = w.home.file("TestSuite/Script/huge.kx");
        if (!w.frame->OpenScript(path)) {
            state.SkipWithError("the script did not open");
            return;
        }
        w.frame->EditorView()->setFocus();
        WindowFixture::Key(Qt::Key_X);
        WindowFixture::Settle();
        Heartbeat beat(5);
        beat.Start();
        QTimer::singleShot(20, [] { WindowFixture::Key(Qt::Key_S, Qt::ControlModifier); });
        const auto start = Clock::now();
        while (w.frame->Document().IsModified() && MsSince(start) < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double saveMs = MsSince(start);
        WindowFixture::Settle(100);
        beat.Stop();
        if (w.frame->Document().IsModified()) {
            state.SkipWithError("the save did not finish");
            return;
        }
        state.SetIterationTime(beat.LongestGapMs() / 1000);
        state.counters["save_ms"] = saveMs;
    }
}

} // namespace

BENCHMARK(BM_ReplaceAll_Window)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceAllInOneLongLine_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReplaceAllInHangulLine_Window)->Arg(250000)->Arg(1000000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3); // goal: ratio under 2
BENCHMARK(BM_FindInHangulLine_Window)->ArgsProduct({{250000, 1000000}, {0, 1, 2}})->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200); // goal: ratio under 2
BENCHMARK(BM_ReplaceAll_PlainTextEdit)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadSave_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Open_Window)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenBothWays_Window)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10); // goal: ratio under 3
BENCHMARK(BM_OpenDenseCp949_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3); // goal: ratio under 3
BENCHMARK(BM_SaveStall_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
