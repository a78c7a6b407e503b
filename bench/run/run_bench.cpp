// The script host's costs: a GetVal/SetVal round trip through the page layer
// (goal under 20 us each), the time from CScrRun::Start to the first line
// report (goal under 100 ms), the page body of a script of 5000 lines with
// its line reports (goal under 100 ms, beside the engine compiling it), the
// whole page build against its one walk of the script (goal: at most 1.1
// times the walk) and the engine's compile, the UI thread's longest event-loop
// stall while a script is busy (goal under 50 ms) and the time from Stop on
// the UI thread to the stopped run's end.
#include "common/interruptiblewait.h"
#include "run/commandtable.h"
#include "run/joinedscript.h"
#include "run/jsparserdlg.h"
#include "run/linereports.h"
#include "run/scriptpageview.h"
#include "run/userfunctionlib.h"
#include "runfakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJSEngine>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>

namespace {

// The recording fake of the device commands, quiet; its waits are the
// engine thread's, as CScrUserCmd's are.
class BenchCmd : public FakeScrUserCmd {
public:
    BenchCmd()
    {
        recordCalls = false;
        onWait = [](int ms) {
            if (auto wait = CInterruptibleWait::Current())
                wait->Sleep(ms);
        };
    }
};

class BenchEditor : public IScriptEditor {
public:
    std::atomic<bool> reported{false};
    int OnScriptLine(int) override
    {
        reported = true;
        return 1;
    }
    bool GetStepFlag() const override { return false; }
    void SetStepFlag(bool) override {}
};

// The frame's calls as the window gets them: the LINE status of every line.
class BenchFrame : public IScriptFrame {
public:
    int statusCalls = 0;
    void OnScriptEnd(int) override {}
    void OnStop() override {}
    void SetStatus(int, const QString&) override { ++statusCalls; }
    int GetLoopCount() override { return 0; }
    ScriptStepInfo CurrentStep() override { return {}; }
};

class NullOutput : public IRunOutput {
public:
    void AddLogLine(int, const QString&) override {}
    void Report(int, const ReportRecord&) override {}
    void CloseLogFiles() override {}
    QString CurrentFolder() override { return QString(); }
};

QString Prefix()
{
    return UserFunctionLib::ShippedText()
           + QStringLiteral("<script>\nvar M = new UserFunction(\"M\"); var S = new UserFunction(\"S\");\n");
}

QString WritePage(const QString& name, const QStringList& script)
{
    const QString path = qEnvironmentVariable("QUIBEX_HOME") + QLatin1Char('/') + name;
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(ScriptPage::Compose(Prefix(), ScriptPage::BuildBody(script)).toUtf8());
    return path;
}

struct Host {
    BenchCmd cmd;
    BenchEditor editor;
    BenchFrame frame;
    NullOutput output;
    CJSParserDlg dlg{CJSParserDlg::Parts{&cmd, &frame, &editor, &output, [](const QString&) {}, nullptr, nullptr, nullptr, {}}};
    QString finished;

    Host()
    {
        QObject::connect(&dlg, &CJSParserDlg::pageFinished, &dlg, [this](const QString& path) { finished = path; });
    }
    void WaitFinished(const QString& path)
    {
        while (finished != path)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        finished.clear();
    }
    void WaitActive()
    {
        while (!dlg.IsScriptCallActive())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    QString StopPage() const { return qEnvironmentVariable("QUIBEX_HOME") + QStringLiteral("/CurScriptStopFile.htm"); }
};

// The floor of the pair: the same page, command table and loop in one engine
// on the benchmark's own thread, with no script thread beside it; us per pair.
double SingleThreadPairUs(const QString& path, const QString& loop, int n, BenchCmd& cmd, IRunOutput& output)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    PageDocument document = PageParser::Parse(QString::fromUtf8(file.readAll()));
    document.onload.clear(); // the loop alone, without the run's start and end
    CommandServices services;
    services.cmd = &cmd;
    services.output = &output;
    CScriptPageView* view = nullptr;
    CScriptPageView::Callbacks callbacks;
    callbacks.click = [&](const QString& id, const std::function<QList<int>()>&) {
        if (const CommandRow* row = CommandTable::Find(id))
            CommandTable::Run(*row, services, *view);
    };
    CScriptPageView page(std::move(document), QString(), std::move(callbacks));
    view = &page;
    page.Run();
    QElapsedTimer clock;
    clock.start();
    page.Evaluate(loop);
    return double(clock.nsecsElapsed()) / 1e3 / n;
}

void BM_GetValSetValRoundTrip(benchmark::State& state)
{
    Host host;
    const int n = 10000;
    const QString loop =
        QStringLiteral("for (var i = 0; i < %1; i++) { SetVal(\"k\", i); if (GetVal(\"k\") != i) throw i; }").arg(n);
    const QString path = WritePage(QStringLiteral("vals.htm"), {"function main() {", QStringLiteral("    ") + loop, "}"});
    for (auto _ : state) {
        host.dlg.OnRunPage(path);
        host.WaitFinished(path);
    }
    state.counters["single_thread_floor_us"] = SingleThreadPairUs(path, loop, n, host.cmd, host.output);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["us_per_round_trip"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_GetValSetValRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToFirstLineReport(benchmark::State& state)
{
    Host host;
    const QStringList lines = {"function main() {", "    SetVal(\"a\", 1);", "}"};
    CScrRun run(&host.dlg, &host.editor, Prefix());
    for (auto _ : state) {
        host.editor.reported = false;
        run.Start(lines);
        while (!host.editor.reported)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        state.PauseTiming();
        host.WaitFinished(CScrRun::PagePath());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstLineReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// A long script of the usual shapes: blocks, brace-less bodies, calls over
// lines, comments, strings and template literals holding braces.
const QStringList& LongScript()
{
    static const QStringList lines = [] {
        QStringList l = {"function main() {"};
        for (int i = 0; l.size() < 5000; ++i) {
            l << QStringLiteral("    if (M.IsObjectByTextRO(\"android.widget.Button\", \"OK {%1}\", 0) === 1) {").arg(i)
              << QStringLiteral("        SendToLog(`pressed ${%1} }`, \"BLUE\"); // { else").arg(i)
              << QStringLiteral("    } else")
              << QStringLiteral("        SendToLog(\"missing\",")
              << QStringLiteral("            \"RED\");");
        }
        l << QStringLiteral("}");
        return l;
    }();
    return lines;
}

void BM_BuildBodyOfALongScript(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ScriptPage::BuildBody(LongScript()));
}
BENCHMARK(BM_BuildBodyOfALongScript)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor beside it: the engine compiling the page body the build made,
// which every run does after the build (wrapped so that nothing runs).
void BM_EngineCompilesTheLongScriptsBody(benchmark::State& state)
{
    const QString source = QStringLiteral("(function () {\n") + ScriptPage::BuildBody(LongScript()) + QStringLiteral("\n})");
    for (auto _ : state) {
        QJSEngine engine;
        const QJSValue compiled = engine.evaluate(source);
        if (compiled.isError())
            state.SkipWithError(qPrintable(compiled.toString()));
    }
}
BENCHMARK(BM_EngineCompilesTheLongScriptsBody)->Unit(benchmark::kMillisecond);

// The whole page build as a run makes it (CScrRun::Start without writing
// the file): the page, its line tables and the lines of its statements for
// the break points, from one walk of the script.
void BM_PageBuildOfALongScript(benchmark::State& state)
{
    const QString prefix = Prefix();
    QString room; // as the runner keeps the last page's memory
    for (auto _ : state) {
        RunPage page = RunPage::Build(prefix, LongScript(), std::move(room));
        benchmark::DoNotOptimize(page);
        room = std::move(page.html);
    }
}
BENCHMARK(BM_PageBuildOfALongScript)->Unit(benchmark::kMillisecond)->UseRealTime();

// The one walk of the script inside that build.
void BM_WalkOfALongScript(benchmark::State& state)
{
    for (auto _ : state) {
        const JoinedScript script(LongScript());
        benchmark::DoNotOptimize(LineReports::Place(script));
    }
}
BENCHMARK(BM_WalkOfALongScript)->Unit(benchmark::kMillisecond)->UseRealTime();

// The three side by side on the same script, each at its best of the
// rounds: the whole page build against its one walk (goal: at most 1.1) and
// against the engine compiling the script's own text (wrapped so that
// nothing runs).
void BM_PageBuildAgainstItsWalkAndTheEngine(benchmark::State& state)
{
    const QString prefix = Prefix();
    const QString source = QStringLiteral("(function () {\n") + LongScript().join(u'\n') + QStringLiteral("\n})");
    QString room; // as the runner keeps the last page's memory
    double build = 1e300;
    double walk = 1e300;
    double compile = 1e300;
    QElapsedTimer clock;
    const auto timeWalk = [&] {
        clock.start();
        {
            const JoinedScript script(LongScript());
            benchmark::DoNotOptimize(LineReports::Place(script));
        }
        walk = std::min(walk, double(clock.nsecsElapsed()));
    };
    const auto timeBuild = [&] {
        clock.start();
        RunPage page = RunPage::Build(prefix, LongScript(), std::move(room));
        benchmark::DoNotOptimize(page);
        build = std::min(build, double(clock.nsecsElapsed()));
        room = std::move(page.html);
    };
    bool walkFirst = true; // by turns, so that neither gains by its place
    for (auto _ : state) {
        if (walkFirst) {
            timeWalk();
            timeBuild();
        } else {
            timeBuild();
            timeWalk();
        }
        walkFirst = !walkFirst;
        state.PauseTiming();
        QJSEngine engine;
        state.ResumeTiming();
        clock.start();
        const QJSValue compiled = engine.evaluate(source);
        compile = std::min(compile, double(clock.nsecsElapsed()));
        if (compiled.isError())
            state.SkipWithError(qPrintable(compiled.toString()));
    }
    state.counters["build_ms"] = build / 1e6;
    state.counters["walk_ms"] = walk / 1e6;
    state.counters["compile_ms"] = compile / 1e6;
    state.counters["build_per_walk"] = build / walk;
    state.counters["build_per_compile"] = build / compile;
}
BENCHMARK(BM_PageBuildAgainstItsWalkAndTheEngine)->Unit(benchmark::kMillisecond)->Iterations(60);

// The scripts a user stops: a one-line busy loop, a loop of commands with a
// line report each, a long SetWait.
const QStringList& BusyScript(int kind)
{
    static const QStringList scripts[] = {
        {"function main() {", "    while (1) {}", "}"},
        {"function main() {", "    while (1) {", "        SetVal(\"k\", 1);", "    }", "}"},
        {"function main() {", "    SetWait(300000);", "}"},
    };
    return scripts[kind];
}

// One second of a busy script with a 5 ms heartbeat timer on the UI thread:
// the longest gap between two beats beyond the period.
void BM_UiStallDuringBusyScript(benchmark::State& state)
{
    Host host;
    const QString path = WritePage(QStringLiteral("busy.htm"), BusyScript(int(state.range(0))));
    double worstMs = 0;
    for (auto _ : state) {
        host.dlg.OnRunPage(path);
        host.WaitActive();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 worstGap = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            worstGap = std::max(worstGap, now - last);
            last = now;
        });
        heartbeat.start(5);
        QEventLoop second; // the UI thread's own loop, as the window runs it
        QTimer::singleShot(1000, &second, &QEventLoop::quit);
        second.exec();
        heartbeat.stop();
        worstMs = std::max(worstMs, double(worstGap) / 1e6 - 5.0);
        host.dlg.RequestStop();
        host.WaitFinished(host.StopPage());
    }
    state.counters["max_stall_ms"] = worstMs;
    state.counters["line_status_calls"] = host.frame.statusCalls;
}
BENCHMARK(BM_UiStallDuringBusyScript)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// From Stop on the UI thread until the stopped page has ended and the stop
// page is loaded, for each kind of busy script.
void BM_StopToEnded(benchmark::State& state)
{
    Host host;
    const QString path = WritePage(QStringLiteral("stop.htm"), BusyScript(int(state.range(0))));
    for (auto _ : state) {
        state.PauseTiming();
        host.dlg.OnRunPage(path);
        host.WaitActive();
        state.ResumeTiming();
        host.dlg.RequestStop();
        host.WaitFinished(host.StopPage());
    }
}
BENCHMARK(BM_StopToEnded)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("QUIBEX_HOME", home.path().toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
