// Home and End on one very long line in the terminal window (the real dialog,
// shown, its main page with the focus, the line received through its port):
// each key and the repaint the user waits for. Goal: Home within 2x End, at
// 10 MB and at 40 MB, on a modem log (colours, digit runs, tabs) and on plain
// text (no tabs, no colours, no digits).
#include "mixedlog.h"
#include "common/profilefile.h"
#include "terminal/ptyfixture.h"
#include "../support/repaintclock.h"
#include "terminal/scrollablepage.h"
#include "terminal/sorbequintdlg.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// One line of plain words, `size` bytes, without a line end.
QByteArray PlainLine(qsizetype size)
{
    const QByteArray words = "plain text line without any number in it at all, just words ";
    QByteArray out = words.repeated(size / words.size() + 1);
    out.truncate(size);
    return out;
}

// The terminal window on a temporary profile with line numbers, times and
// number highlighting on, connected to a pseudo-terminal that sent `line`
// (one line without a line end), shown at its end.
struct TerminalOnLongLine {
    QTemporaryDir dir;
    PtyPeer peer;
    std::unique_ptr<CProfileFile> profile;
    std::unique_ptr<CSorbequintDlg> dialog;
    std::unique_ptr<RepaintClock> clock;
    bool ready = false;

    explicit TerminalOnLongLine(const QByteArray& line)
    {
        const qsizetype bytes = line.size();
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        profile = std::make_unique<CProfileFile>(dir.filePath("Sorbequint.ini"));
        profile->Settings().setValue("Connection/Port", peer.Device());
        for (const char* key : {"Misc/Show Linenumber", "Misc/Show Time", "Misc/Highlight Numbers"})
            profile->Settings().setValue(key, 1);
        profile->Settings().setValue("Window/fdlg_showing", 0);
        dialog = std::make_unique<CSorbequintDlg>(*profile);
        dialog->SetMessageBoxHook([](const QString&, const QString&) {});
        dialog->resize(1280, 800);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        CScrollablePage* page = dialog->MainPage();
        page->setFocus();
        clock = std::make_unique<RepaintClock>(page->viewport());
        QDeadlineTimer connecting(20000);
        while (!dialog->IsConnected() && !connecting.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!dialog->IsConnected() || !peer.Send(line, 120000))
            return;
        // Until the page holds the whole line (its colour codes taken out):
        // the line stops growing.
        QDeadlineTimer receiving(120000);
        qsizetype held = -1;
        QElapsedTimer still;
        still.start();
        while (!receiving.hasExpired() && still.elapsed() < 500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const qsizetype now = page->Lines().Read(
                [](const LineStore::Lines& lines) { return lines.empty() ? qsizetype(0) : lines.back().text.size(); });
            if (now != held) {
                held = now;
                still.restart();
            }
        }
        ready = held > bytes * 3 / 4 && page->Lines().Count() == 1;
        QCoreApplication::processEvents();
    }
    // A key on the main page and its repaint, in nanoseconds; -1 without a repaint.
    qint64 Key(Qt::Key key)
    {
        return clock->Time([&] { QTest::keyClick(dialog->MainPage(), key); });
    }
};

// Args: the line's size in MB, and 1 for plain text (0 for the modem log).
// The iteration's time is Home; End, in the same iteration, is the floor
// beside it (floor_ms); per_floor is Home's mean over End's. The first End,
// which walks the whole line once, is reported apart.
void BM_HomeAndEndOnLongLine(benchmark::State& state)
{
    const qsizetype bytes = state.range(0) * 1024 * 1024;
    QByteArray line = state.range(1) ? PlainLine(bytes) : MixedLog(bytes);
    line.replace("\r\n", "  ");
    TerminalOnLongLine terminal(line);
    line = QByteArray();
    if (!terminal.ready) {
        state.SkipWithError("the line did not arrive");
        return;
    }
    const qint64 firstEndNs = terminal.Key(Qt::Key_End);
    terminal.Key(Qt::Key_Home);
    if (firstEndNs < 0) {
        state.SkipWithError("End was not repainted");
        return;
    }
    state.counters["first_end_ms"] = double(firstEndNs) / 1e6;
    TimeBesideFloor(state, [&] { return terminal.Key(Qt::Key_Home); }, [&] { return terminal.Key(Qt::Key_End); });
}

} // namespace

BENCHMARK(BM_HomeAndEndOnLongLine)
    ->ArgNames({"MB", "plain"})
    ->Args({10, 0})
    ->Args({40, 0})
    ->Args({10, 1})
    ->Args({40, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
