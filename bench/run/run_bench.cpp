// The script host's costs: a GetVal/SetVal round trip through the page layer
// (goal under 20 us each) and the time from CScrRun::Start to the first line
// report (goal under 100 ms).
#include "run/jsparserdlg.h"
#include "run/scriptpage.h"
#include "run/scriptpageview.h"
#include "run/scrrun.h"
#include "run/userfunctionlib.h"
#include "runfakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The recording fake of the device commands, quiet.
class BenchCmd : public FakeScrUserCmd {
public:
    BenchCmd() { recordCalls = false; }
};

class BenchEditor : public IScriptEditor {
public:
    QStringList lines;
    bool reported = false;
    QStringList SnapshotLines() override { return lines; }
    int OnScriptLine(int) override
    {
        reported = true;
        return 1;
    }
    bool GetStepFlag() const override { return false; }
    void SetStepFlag(bool) override {}
};

class BenchFrame : public IScriptFrame {
public:
    void OnScriptEnd(int) override {}
    void OnStop() override {}
    void SetStatus(int, const QString&) override {}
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

struct Host {
    BenchCmd cmd;
    BenchEditor editor;
    BenchFrame frame;
    NullOutput output;
    CJSParserDlg dlg{CJSParserDlg::Parts{&cmd, &frame, &editor, &output, [](const QString&) {}, nullptr, nullptr, nullptr, {}}};

    void LoadAndWait(const QString& path)
    {
        bool done = false;
        QObject::connect(&dlg, &CJSParserDlg::pageFinished, &dlg, [&](const QString&) { done = true; });
        dlg.OnRunPage(path);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
};

void BM_GetValSetValRoundTrip(benchmark::State& state)
{
    Host host;
    const QString path = qEnvironmentVariable("QUIBEX_HOME") + QStringLiteral("/vals.htm");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(ScriptPage::Compose(Prefix(), QStringLiteral("function main() {\n}\n")).toUtf8());
    file.close();
    host.LoadAndWait(path);
    const int n = 10000;
    const QString loop = QStringLiteral("for (var i = 0; i < %1; i++) { SetVal(\"k\", i); if (GetVal(\"k\") != i) throw i; }").arg(n);
    for (auto _ : state) {
        const QJSValue result = host.dlg.Page()->Evaluate(loop);
        if (result.isError())
            state.SkipWithError(result.toString().toUtf8().constData());
    }
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["us_per_round_trip"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_GetValSetValRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StartToFirstLineReport(benchmark::State& state)
{
    Host host;
    host.editor.lines = {"function main() {", "    SetVal(\"a\", 1);", "}"};
    CScrRun run(&host.dlg, &host.editor, Prefix());
    for (auto _ : state) {
        host.editor.reported = false;
        run.Start();
        while (!host.editor.reported)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        QCoreApplication::processEvents(); // let the page finish
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToFirstLineReport)->Unit(benchmark::kMillisecond)->UseRealTime();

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
