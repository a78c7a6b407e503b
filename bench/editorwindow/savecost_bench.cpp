// What Ctrl+S in the window costs, each beside its floor in the same run.
// Goals: an 8.5 MB ASCII script saves within 1.5 times of writing its bytes
// with fsync and a rename; a 16 MB script of dense CP949 (every byte past
// ASCII reads both as UTF-8 and as CP949) saves within 1.5 times of an ASCII
// script of the same size.
#include "common/textcodec.h"
#include "editor/mframedoc.h"
#include "mframe/editor/views/screditerview.h"
#include "windowfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace {

using SaveClock = std::chrono::steady_clock;

double ElapsedMs(SaveClock::time_point start)
{
    return std::chrono::duration<double, std::milli>(SaveClock::now() - start).count();
}

// The floor of a save: the bytes written to a new file, synced and renamed
// over the target, a file of `before` as the script was (the old file's
// space is freed by the rename, as a save's is); -1 when that failed.
double WriteSyncRenameMs(const QString& path, const QByteArray& before, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".floor";
    QFile old(path);
    if (!old.open(QIODevice::WriteOnly) || old.write(before) != before.size())
        return -1;
    old.close();
    ::sync();
    const auto start = SaveClock::now();
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += n;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced || ::rename(temporary.constData(), target.constData()) != 0)
        return -1;
    return ElapsedMs(start);
}

// Opens a script of these bytes in the window, types one character (not
// timed) and times Ctrl+S to its return; `written` gets the file after it.
// -1 when the script did not open or the save did not happen.
double SaveThroughWindowMs(WindowFixture& w, const QByteArray& bytes, QByteArray& written)
{
    w.home.write("TestSuite/Script/save.kx", bytes);
    if (!w.frame->OpenScript(w.home.file("TestSuite/Script/save.kx")))
        return -1;
    w.frame->EditorView()->setFocus();
    WindowFixture::Key(Qt::Key_X);
    WindowFixture::Settle();
    ::sync(); // no earlier write (the script's own) is left for this save to flush
    const auto start = SaveClock::now();
    WindowFixture::Key(Qt::Key_S, Qt::ControlModifier);
    QCoreApplication::processEvents();
    const double ms = ElapsedMs(start);
    written = w.home.read("TestSuite/Script/save.kx");
    return w.frame->Document().IsModified() || written != "x" + bytes ? -1 : ms;
}

// 8.5 MB of ASCII: the window's save against writing the same bytes.
void BM_SaveAscii_Window(benchmark::State& state)
{
    const QByteArray bytes = MakeScript(8500 * 1024 / 42);
    double floorMs = 0, saveMs = 0;
    for (auto _ : state) {
        WindowFixture w;
        QByteArray written;
        const double ms = SaveThroughWindowMs(w, bytes, written);
        const double floor = WriteSyncRenameMs(w.home.file("TestSuite/Script/floor.kx"), bytes, written);
        if (ms < 0 || floor < 0) {
            state.SkipWithError("the save did not happen");
            return;
        }
        floorMs += floor;
        saveMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["floor_ms"] = benchmark::Counter(floorMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = floorMs > 0 ? saveMs / floorMs : 0;
}

// 16 MB of dense CP949 (Korean beside key names, every byte past ASCII
// also UTF-8) against 16 MB of ASCII, both saved through the window.
void BM_SaveDenseCp949_Window(benchmark::State& state)
{
    const QByteArray line = EncodeCp949(QString::fromUtf8("M.Push(\"Home키\"); // Back키 캡처, Log창\r\n"));
    const QByteArray dense = line.repeated((16 << 20) / line.size());
    const QByteArray ascii = QByteArray(line.size() - 2, 'x').append("\r\n").repeated((16 << 20) / line.size());
    double asciiMs = 0, denseMs = 0;
    for (auto _ : state) {
        QByteArray written;
        double ms = -1, floor = -1;
        {
            WindowFixture w;
            ms = SaveThroughWindowMs(w, dense, written);
        }
        {
            WindowFixture w;
            floor = SaveThroughWindowMs(w, ascii, written);
        }
        if (ms < 0 || floor < 0) {
            state.SkipWithError("the save did not happen");
            return;
        }
        asciiMs += floor;
        denseMs += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["ascii_ms"] = benchmark::Counter(asciiMs, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = asciiMs > 0 ? denseMs / asciiMs : 0;
}

} // namespace

BENCHMARK(BM_SaveAscii_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveDenseCp949_Window)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
