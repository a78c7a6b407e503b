// Sorbequint: receive processing throughput, painting a long log, appending
// to it while it is shown, and a line of 10 MB.
#include "mixedlog.h"
#include "terminal/receiveprocessor.h"
#include "terminal/receivering.h"
#include "terminal/scrollablepage.h"
#include "terminal/searchthread.h"
#include <QThread>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The least the receive path does with the bytes: each read split at its
// line feeds and widened into the UTF-16 lines the page holds, one string a
// line, the last line of a read continued by the next.
double LinesFloorMs(const QByteArray& log, std::vector<QString>& lines)
{
    QElapsedTimer clock;
    clock.start();
    lines.clear();
    lines.emplace_back();
    for (qsizetype at = 0; at < log.size();) {
        const char* const read = log.constData() + at;
        const qsizetype n = std::min<qsizetype>(4096, log.size() - at);
        for (qsizetype i = 0; i < n;) {
            const void* feed = std::memchr(read + i, '\n', size_t(n - i));
            const qsizetype end = feed ? static_cast<const char*>(feed) - read : n;
            lines.back().append(QLatin1StringView(read + i, end - i));
            if (feed)
                lines.emplace_back();
            i = end + 1;
        }
        at += n;
    }
    benchmark::DoNotOptimize(lines.data());
    return double(clock.nsecsElapsed()) / 1e6;
}

void BM_ReceiveProcessing10MB(benchmark::State& state)
{
    // The window's path with the program's own clock: the reader stamps each
    // chunk it takes from the port (reads of up to 4 KB, pushed in pieces of
    // 256 bytes) into the ring; the window drains the ring into the lines.
    // Its floor runs in every iteration beside it.
    const QByteArray log = MixedLog(10 * 1024 * 1024);
    LineStore page;
    ReceiveProcessor processor(page, LocalTimeOfDayMs);
    auto ring = std::make_unique<ReceiveRing>();
    const auto drain = [&] {
        ring->Drain([&](const char* bytes, int n, int ms) { processor.Process(bytes, n, ms); });
    };
    std::vector<QString> floorLines;
    double pathMs = 0, floorMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        processor.StartPage();
        ring->Reset();
        floorMs += LinesFloorMs(log, floorLines);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        for (qsizetype at = 0; at < log.size();) {
            const int arrival = LocalTimeOfDayMs();
            const qsizetype read = std::min<qsizetype>(4096, log.size() - at);
            for (qsizetype end = at + read; at < end;) {
                const int pushed = ring->Push(log.constData() + at, static_cast<int>(std::min<qsizetype>(256, end - at)), arrival);
                if (pushed == 0)
                    drain();
                at += pushed;
            }
            if (ring->Available() > ReceiveRing::Size / 2)
                drain();
        }
        drain();
        benchmark::DoNotOptimize(page.Count());
        pathMs += double(clock.nsecsElapsed()) / 1e6;
    }
    state.SetBytesProcessed(state.iterations() * log.size());
    state.counters["floor_ms"] = benchmark::Counter(floorMs, benchmark::Counter::kAvgIterations);
    state.counters["vs_floor"] = pathMs > 0 ? floorMs / pathMs : 0;
}
BENCHMARK(BM_ReceiveProcessing10MB)->Unit(benchmark::kMillisecond)->MinTime(2);

// A page holding a million lines, shown full screen.
struct LongPage
{
    CScrollablePage page;
    ReceiveProcessor processor{page.Lines(), LocalTimeOfDayMs};
    LongPage()
    {
        page.resize(1280, 1000);
        CScrollablePage::ViewOptions options;
        options.showNumbers = options.showTimes = options.highlight = true;
        page.SetViewOptions(options);
        processor.StartPage();
        const QByteArray log = MixedLog(64 * 1024);
        while (page.Lines().Count() < 1000000)
            processor.Process(log);
        page.ScrollToBottom();
    }
};

void BM_PaintMillionLinePage(benchmark::State& state)
{
    LongPage longPage;
    QImage image(longPage.page.viewport()->size(), QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        // Somewhere else in the log each time, so nothing is reused.
        longPage.page.EnsureLineVisible((step++ * 7919) % 1000000);
        longPage.page.viewport()->render(&image);
    }
    state.counters["lines"] = longPage.page.Lines().Count();
}
BENCHMARK(BM_PaintMillionLinePage)->Unit(benchmark::kMillisecond);

// Appending at 1 MB/s to a shown million-line page: each pass is what one
// event-loop turn does (a ring's worth of bytes, follow the end, repaint);
// the longest pass is the stall the user could feel.
void BM_AppendWhileShown(benchmark::State& state)
{
    LongPage longPage;
    const QByteArray log = MixedLog(32767 * 32);
    QImage image(longPage.page.viewport()->size(), QImage::Format_RGB32);
    qint64 longestNs = 0;
    qsizetype at = 0;
    for (auto _ : state) {
        QElapsedTimer pass;
        pass.start();
        longPage.processor.Process(log.constData() + at, 32767);
        longPage.page.FollowEnd();
        longPage.page.viewport()->render(&image);
        longestNs = std::max(longestNs, pass.nsecsElapsed());
        at = (at + 32767) % (log.size() - 32767);
    }
    state.SetBytesProcessed(state.iterations() * 32767);
    state.counters["longest_pass_ms"] = static_cast<double>(longestNs) / 1e6;
}
BENCHMARK(BM_AppendWhileShown)->Unit(benchmark::kMillisecond);

// A line of 10 MB without a line end: taken in ring-sized passes with a
// paint after each (what the window does while it arrives), then repainted
// scrolled to its end. The iteration is the time to show it all.
void BM_TenMegabyteLine(benchmark::State& state)
{
    const QByteArray line = QByteArray(10 * 1024 * 1024, 'x') + "END";
    qint64 longestRepaintNs = 0;
    for (auto _ : state) {
        CScrollablePage page;
        page.resize(1280, 600);
        ReceiveProcessor processor(page.Lines(), LocalTimeOfDayMs);
        processor.StartPage();
        QImage image(page.viewport()->size(), QImage::Format_RGB32);
        for (qsizetype at = 0; at < line.size(); at += 32767) {
            processor.Process(line.constData() + at, std::min<qsizetype>(32767, line.size() - at));
            page.FollowEnd();
            page.viewport()->render(&image);
        }
        page.ScrollToRightEnd();
        state.PauseTiming();
        for (int i = 0; i < 10; ++i) {
            QElapsedTimer repaint;
            repaint.start();
            page.viewport()->render(&image);
            longestRepaintNs = std::max(longestRepaintNs, repaint.nsecsElapsed());
        }
        state.ResumeTiming();
    }
    state.counters["longest_repaint_ms"] = static_cast<double>(longestRepaintNs) / 1e6;
}
BENCHMARK(BM_TenMegabyteLine)->Unit(benchmark::kMillisecond);

// One line of 10 MB of a modem log (colours, digit runs, tabs, no line
// end), shown; End and then Home pressed on the page, each followed by the
// repaint it asks for. The iteration's time is End's key and repaint; Home's,
// whose walk is the shortest, is the floor beside it. The first End, which
// walks the whole line once to mark it, is timed apart.
void BM_TenMegabyteLineEndAndHome(benchmark::State& state)
{
    QByteArray line = MixedLog(10 * 1024 * 1024);
    line.replace("\r\n", "  ");
    CScrollablePage page;
    page.resize(1280, 600);
    CScrollablePage::ViewOptions options;
    options.showNumbers = options.showTimes = options.highlight = true;
    page.SetViewOptions(options);
    ReceiveProcessor processor(page.Lines(), LocalTimeOfDayMs);
    processor.StartPage();
    processor.Process(line);
    page.FollowEnd();
    QImage image(page.viewport()->size(), QImage::Format_RGB32);
    page.viewport()->render(&image);
    const auto pressAndPaint = [&](Qt::Key key) {
        QElapsedTimer clock;
        clock.start();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&page, &press);
        page.viewport()->render(&image);
        return clock.nsecsElapsed();
    };
    const qint64 firstEndNs = pressAndPaint(Qt::Key_End);
    pressAndPaint(Qt::Key_Home);
    qint64 homeNs = 0, longestEndNs = 0, longestHomeNs = 0;
    for (auto _ : state) {
        const qint64 endNs = pressAndPaint(Qt::Key_End);
        const qint64 home = pressAndPaint(Qt::Key_Home);
        homeNs += home;
        longestEndNs = std::max(longestEndNs, endNs);
        longestHomeNs = std::max(longestHomeNs, home);
        state.SetIterationTime(double(endNs) / 1e9);
    }
    const double iterations = double(state.iterations());
    state.counters["first_end_ms"] = double(firstEndNs) / 1e6;
    state.counters["home_ms"] = double(homeNs) / 1e6 / iterations;
    state.counters["longest_end_ms"] = double(longestEndNs) / 1e6;
    state.counters["longest_home_ms"] = double(longestHomeNs) / 1e6;
}
BENCHMARK(BM_TenMegabyteLineEndAndHome)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ten ticked filters, as a user watching a modem log might set them.
FilterSet TenFilters()
{
    FilterSet filters;
    for (const char* text : {"disconnect", "panic", "assert", "watchdog", "reset", "overflow", "denied", "fatal",
                             "timeout", "ERROR"})
        filters.rows.push_back({QString::fromLatin1(text), true});
    return filters;
}

void WaitCaughtUp(const SearchThread& search, const LineStore& main)
{
    while (search.NextLine() < main.Count() - 1)
        QThread::usleep(200);
}

// Rebuilding the filter page from the first of a million lines.
void BM_RebuildFilterPageMillionLines(benchmark::State& state)
{
    LineStore main;
    ReceiveProcessor processor(main, LocalTimeOfDayMs);
    processor.StartPage();
    const QByteArray log = MixedLog(64 * 1024);
    while (main.Count() < 1000000)
        processor.Process(log);
    for (auto _ : state) {
        LineStore filter;
        SearchThread search(main, filter);
        search.SetFilters(TenFilters());
        search.Start();
        WaitCaughtUp(search, main);
        search.Stop();
        state.counters["filter_lines"] = filter.Count();
    }
    state.counters["lines"] = main.Count();
}
BENCHMARK(BM_RebuildFilterPageMillionLines)->Unit(benchmark::kMillisecond)->UseRealTime();

// The live filter following a stream: how many bytes per second it keeps up with.
void BM_LiveFilter(benchmark::State& state)
{
    const QByteArray log = MixedLog(1024 * 1024);
    for (auto _ : state) {
        LineStore main, filter;
        ReceiveProcessor processor(main, LocalTimeOfDayMs);
        processor.StartPage();
        SearchThread search(main, filter);
        search.SetFilters(TenFilters());
        search.Start();
        for (qsizetype at = 0; at < log.size(); at += 4096) {
            processor.Process(log.constData() + at, std::min<qsizetype>(4096, log.size() - at));
            search.Activate();
        }
        WaitCaughtUp(search, main);
        search.Stop();
    }
    state.SetBytesProcessed(state.iterations() * log.size());
}
BENCHMARK(BM_LiveFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
