// The per-line run hook and reading a stored script in its encoding. Opening and saving a large script are measured in
// the real window, beside Python, in bench/editorwindow.
#include "common/textcodec.h"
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

// 16 MB of text whose every non-ASCII byte reads both as UTF-8 and as CP949,
// so every run is weighed both ways: accented European words (UTF-8), and
// Korean beside Latin words (CP949).
QByteArray BothWayText(bool korean)
{
    const QByteArray line = korean ? EncodeCp949(QString::fromUtf8("M.Push(\"Home키\"); // Back키 캡처, Log창\r\n"))
                                   : QByteArray("M.Log(\"Pr\xC3\xBC" "fung f\xC3\xBCr Ger\xC3\xA4t, caf\xC3\xA9\");\r\n");
    return line.repeated((16 << 20) / line.size());
}

// What every open of a stored script waits for: the one decision that
// tells its encoding and reads it.
void BM_ReadStoredText(benchmark::State& state)
{
    const QByteArray text = BothWayText(state.range(0));
    for (auto _ : state) {
        const auto stored = DecodeStoredFile(text);
        if (!stored || stored->encoding != (state.range(0) ? StoredEncoding::Cp949 : StoredEncoding::Utf8)) {
            state.SkipWithError("read in the wrong encoding");
            return;
        }
        benchmark::DoNotOptimize(stored->text.size());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadStoredText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond); // goal: 16 MB under 400 ms

// The floor: the same bytes read in their encoding, nothing weighed.
void BM_ReadStoredTextFloor(benchmark::State& state)
{
    const QByteArray text = BothWayText(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize((state.range(0) ? DecodeCp949(text) : QString::fromUtf8(text)).size());
    state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ReadStoredTextFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
