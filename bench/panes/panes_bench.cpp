// Goal: a 5,000-view dump from the handset's reply to the painted object
// tree in under 100 ms.
#include "mframe/controls/hstreectrl.h"
#include "mframe/panes/newobjecttreewnd.h"
#include "mframe/panes/objecttreebuilder.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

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

} // namespace
