// Load and save of a large script, and the per-line run hook.
#include "editor/kxtextbuffer.h"
#include "run/scriptrunhooks.h"
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// 200,000 lines, 8 MB, CR LF line ends and no line end after the last line.
QByteArray LargeScript()
{
    const QByteArray prefix = "    Touch(\"id/ok\", 1); // ";
    QByteArray script;
    script.reserve(8 * 1024 * 1024 + 4096);
    for (int i = 0; i < 200000; ++i) {
        if (i)
            script += "\r\n";
        script += (prefix + QByteArray::number(i)).leftJustified(40, ' ');
    }
    return script;
}

void BM_LoadAndSaveLargeScript(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.kx"));
    const QString out = dir.filePath(QStringLiteral("out.kx"));
    const QByteArray bytes = LargeScript();
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        state.SkipWithError("cannot write the script");
        return;
    }
    file.close();
    for (auto _ : state) {
        CKxTextBuffer buffer;
        const bool done = buffer.LoadFromFile(in) && buffer.SaveToFile(out);
        buffer.ClearAll();
        if (!done) {
            state.SkipWithError("load or save failed");
            return;
        }
    }
    QFile written(out);
    if (!written.open(QIODevice::ReadOnly) || written.readAll() != bytes)
        state.SkipWithError("saved bytes differ");
    state.counters["lines"] = 200000;
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_LoadAndSaveLargeScript)->Unit(benchmark::kMillisecond); // goal: under 150 ms

void BM_OnScriptLineWithoutBreakpoints(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.kx"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the script");
        return;
    }
    for (int i = 0; i < 1000; ++i)
        file.write("step();\r\n");
    file.close();
    CKxTextBuffer buffer;
    buffer.LoadFromFile(path);
    CScriptRunHooks hooks(&buffer);
    hooks.SetDeviceHooks({[] { return false; }, [] { return false; }, [] { return true; }});
    for (auto _ : state) {
        int sum = 0;
        for (int line = 1; line <= 100000; ++line)
            sum += hooks.OnScriptLine(line % 1000 + 1);
        benchmark::DoNotOptimize(sum);
    }
    buffer.ClearAll();
}
BENCHMARK(BM_OnScriptLineWithoutBreakpoints)->Unit(benchmark::kMillisecond); // goal: 100,000 calls under 50 ms

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
