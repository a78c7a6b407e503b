// The object pane's full read of a view dump into a tree: 5,000 views in
// nested lists (list rows with a title and a summary under each), every one
// with its own MyGuid, parent link and class path, with the allocator set
// up as the program sets it. Goal: under 5 ms.
#include "agent/viewdump.h"
#include "common/allocatorsettings.h"

#include <benchmark/benchmark.h>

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

} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemoryForReuse();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
