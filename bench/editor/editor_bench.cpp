// The per-line run hook. Opening and saving a large script are measured in
// the real window, beside Python, in bench/editorwindow.
#include "editor/kxtextbuffer.h"
#include "run/scriptrunhooks.h"
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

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
