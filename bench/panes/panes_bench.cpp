// Goals: a 5,000-view dump from the handset's reply to the painted object
// tree in under 100 ms; 100,000 sibling views built in under 100 ms; a
// crafted 64 MB reply read within the dump bounds. The dump reader alone,
// timed in the same run, is the floor of each build.
#include "mframe/controls/hstreectrl.h"
#include "mframe/panes/newobjecttreewnd.h"
#include "mframe/panes/objecttreebuilder.h"

#include "agent/viewdump.h"
#include "common/allocatorsettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// As the program does before a user can act.
const bool kAllocatorSet = (KeepFreedMemoryForReuse(), MakeHeapResident(), true);

// A window with 50 lists of 99 rows (every tenth row right of the screen),
// one view per line: 5,001 views.
QByteArray LargeDump()
{
    QByteArray dump = "com.android.internal.policy.impl.PhoneWindow$DecorView@1,left=0,top=0,right=720,bottom=1280,"
                      "willNotDraw=true,isFocusable=false,isFocused=false,isShown=true,\n";
    int hash = 2;
    for (int list = 0; list < 50; ++list) {
        dump += " android.widget.ListView@" + QByteArray::number(hash++, 16) + ",id=app:id/list" + QByteArray::number(list)
                + ",left=0,top=0,right=720,bottom=1280,count=99,fpos=0,lpos=98,willNotDraw=false,isFocusable=true,"
                  "isFocused=false,isShown=true,\n";
        for (int row = 0; row < 99; ++row) {
            const int left = row % 10 == 9 ? 800 : 0;
            dump += "  android.widget.TextView@" + QByteArray::number(hash++, 16) + ",text=Row " + QByteArray::number(row)
                    + ",id=android:id/text1,left=" + QByteArray::number(left) + ",top=" + QByteArray::number(row * 12)
                    + ",right=" + QByteArray::number(left + 720) + ",bottom=" + QByteArray::number(row * 12 + 12)
                    + ",willNotDraw=false,isFocusable=false,isFocused=false,isShown=true,\n";
        }
    }
    return dump + "DONE.\n";
}

void BM_DumpToPaintedTree(benchmark::State& state)
{
    const QByteArray dump = LargeDump();
    CNewObjectTreeWnd pane(ObjectPaneHost{});
    pane.resize(400, 900);
    pane.show();
    for (auto _ : state) {
        pane.ApplyObjectTree(ObjectTreeBuilder::Build(QStringLiteral("com.app/com.app.Main"), dump, QString(),
                                                      QStringLiteral("MODEL"), 720, 1280));
        pane.Tree().expandAll();
        pane.Tree().viewport()->repaint();
        QApplication::processEvents();
    }
    state.counters["views"] = double(pane.Objects().nodes.size());
    state.counters["shown"] = double(pane.Objects().shown.size());
}
BENCHMARK(BM_DumpToPaintedTree)->Unit(benchmark::kMillisecond);

// The builder alone, off the window's thread.
void BM_BuildOnly(benchmark::State& state)
{
    const QByteArray dump = LargeDump();
    for (auto _ : state)
        benchmark::DoNotOptimize(ObjectTreeBuilder::Build(QStringLiteral("com.app/com.app.Main"), dump, QString(),
                                                          QStringLiteral("MODEL"), 720, 1280));
}
BENCHMARK(BM_BuildOnly)->Unit(benchmark::kMillisecond);

// One root over 100,000 sibling text views, all on the screen.
QByteArray FlatDump()
{
    QByteArray dump = "android.widget.FrameLayout@1,left=0,top=0,right=720,bottom=1280,isShown=true,\n";
    for (int i = 0; i < 100000; ++i)
        dump += " android.widget.TextView@" + QByteArray::number(i, 16) + ",text=Item " + QByteArray::number(i)
                + ",id=app:id/item,left=0,top=" + QByteArray::number(i % 1000) + ",right=720,bottom="
                + QByteArray::number(i % 1000 + 12) + ",isShown=true,\n";
    return dump + "DONE\n";
}

// 64 MB of a broken view server: a chain of long class names 1,000 levels
// deep, then alternating siblings of distinct long classes at the bottom.
QByteArray CraftedReply()
{
    QByteArray dump;
    for (int d = 0; d < 1000; ++d)
        dump += QByteArray(d, ' ') + "C" + QByteArray(400, 'x') + QByteArray::number(d) + "@1,left=0,top=0,right=9,"
                "bottom=9,isShown=true,\n";
    const QByteArray indent(1000, ' ');
    for (int i = 0; dump.size() < 64 * 1024 * 1024; ++i)
        dump += indent + "L" + QByteArray::number(i) + QByteArray(40, 'y') + "@1,id=a/" + QByteArray(200, 'i')
                + ",left=0,top=0,right=9,bottom=9,isShown=true,\n";
    return dump;
}

// Peak resident memory of the process so far, in MB.
double PeakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// Builds the dump each iteration; the reader alone on the same dump, timed
// beside it, is printed as the floor.
void BuildAgainstReader(benchmark::State& state, const QByteArray& dump)
{
    qsizetype views = 0;
    bool cut = false;
    for (auto _ : state) {
        const ObjectTree tree = ObjectTreeBuilder::Build(QStringLiteral("com.app/com.app.Main"), dump, QString(),
                                                         QStringLiteral("MODEL"), 720, 1280);
        views = tree.nodes.size();
        cut = tree.cut;
    }
    QElapsedTimer floor;
    floor.start();
    benchmark::DoNotOptimize(ViewDump::ReadDumpTree(dump).nodes.size());
    state.counters["reader_floor_ms"] = double(floor.nsecsElapsed()) / 1e6;
    state.counters["views"] = double(views);
    state.counters["cut"] = cut ? 1 : 0;
    state.counters["dump_mb"] = double(dump.size()) / (1024.0 * 1024.0);
    state.counters["peak_rss_mb"] = PeakRssMb();
}

void BM_HundredThousandSiblings(benchmark::State& state) { BuildAgainstReader(state, FlatDump()); }
BENCHMARK(BM_HundredThousandSiblings)->Unit(benchmark::kMillisecond);

void BM_CraftedReply64MB(benchmark::State& state) { BuildAgainstReader(state, CraftedReply()); }
BENCHMARK(BM_CraftedReply64MB)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
