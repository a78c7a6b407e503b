// The object pane's full read of a view dump into a tree: 5,000 views in
// nested lists (list rows with a title and a summary under each), every one
// with its own MyGuid, parent link and class path, with the allocator set
// up as the program sets it. Goal: under 5 ms, also for the first read in
// a fresh process (a user's first Get Object), which the benchmark times in
// a new run of itself each round, beside a warm read in that same process.
#include "agent/viewdump.h"
#include "common/allocatorsettings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

namespace {

QByteArray NestedDump()
{
    QByteArray d = "com.android.internal.policy.PhoneWindow$DecorView@1,text=,id=,left=0,top=0,right=1080,bottom=2400,"
                   "isShown=true,\n"
                   " android.widget.ListView@2,text=,id=android:id/list,left=0,top=0,right=1080,bottom=2400,"
                   "isShown=true,count=1666,fpos=0,lpos=1665,\n";
    for (int row = 0, lines = 2; lines < 5000; ++row, lines += 3) {
        const QByteArray top = QByteArray::number(row * 40);
        const QByteArray bottom = QByteArray::number(row * 40 + 40);
        d += "  android.widget.LinearLayout@" + QByteArray::number(0x42000000 + row, 16)
             + ",text=,id=,left=0,top=" + top + ",right=1080,bottom=" + bottom
             + ",willNotDraw=false,isFocusable=true,isFocused=false,isShown=true,screen_x=0,screen_y=0,\n";
        d += "   android.widget.TextView@" + QByteArray::number(0x43000000 + row, 16) + ",text=Setting number "
             + QByteArray::number(row) + ",id=android:id/title,left=40,top=" + top + ",right=1040,bottom=" + bottom
             + ",willNotDraw=false,isFocusable=false,isFocused=false,isShown=true,screen_x=0,screen_y=0,\n";
        d += "   android.widget.TextView@" + QByteArray::number(0x44000000 + row, 16)
             + ",text=Summary of the setting,id=android:id/summary,left=40,top=" + top + ",right=1040,bottom=" + bottom
             + ",willNotDraw=false,isFocusable=false,isFocused=false,isShown=true,screen_x=0,screen_y=0,\n";
    }
    return d + "DONE\n";
}

void BM_ReadViewDump5000(benchmark::State& state)
{
    const QByteArray dump = NestedDump();
    qsizetype views = 0;
    for (auto _ : state) {
        const ViewDump::DumpTree tree = ViewDump::ReadDumpTree(dump);
        views = tree.nodes.size();
        benchmark::DoNotOptimize(tree.nodes.data());
    }
    state.counters["views"] = double(views);
    state.counters["bytes"] = double(dump.size());
}
BENCHMARK(BM_ReadViewDump5000)->Unit(benchmark::kMillisecond);

constexpr const char* kFirstReadArg = "--first-read";

// The child's side: the allocator set-up as the program does it, the first read
// of the process, then a warm one, in ms.
int TimeFirstRead()
{
    QElapsedTimer setup;
    setup.start();
    KeepFreedMemoryForReuse();
    MakeHeapResident();
    const double setupMs = double(setup.nsecsElapsed()) / 1e6;
    const QByteArray dump = NestedDump();
    QElapsedTimer clock;
    clock.start();
    qsizetype views = ViewDump::ReadDumpTree(dump).nodes.size();
    const double first = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    views += ViewDump::ReadDumpTree(dump).nodes.size();
    const double warm = double(clock.nsecsElapsed()) / 1e6;
    std::printf("%f %f %f %lld\n", first, warm, setupMs, static_cast<long long>(views));
    return 0;
}

// Each round starts the benchmark again as a fresh process (set up as the
// program is) and takes the times it measured: the first read is the figure,
// the warm read in the same process its floor.
void BM_FirstReadInFreshProcess(benchmark::State& state)
{
    double firstTotal = 0, warmTotal = 0, worstFirst = 0, setupTotal = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kFirstReadArg)});
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the measuring run failed");
            return;
        }
        const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
        const double first = fields.value(0).toDouble(), warm = fields.value(1).toDouble();
        setupTotal += fields.value(2).toDouble();
        state.SetIterationTime(first / 1e3);
        firstTotal += first;
        warmTotal += warm;
        worstFirst = std::max(worstFirst, first);
    }
    const double rounds = double(state.iterations());
    state.counters["first_read_ms"] = firstTotal / rounds;
    state.counters["worst_first_read_ms"] = worstFirst;
    state.counters["warm_read_floor_ms"] = warmTotal / rounds;
    state.counters["allocator_setup_ms"] = setupTotal / rounds; // both allocator calls of start-up, the second made once the window is up
}
BENCHMARK(BM_FirstReadInFreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], kFirstReadArg) == 0)
        return TimeFirstRead();
    KeepFreedMemoryForReuse();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
