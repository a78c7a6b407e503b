// The plan pane in the main window: a click on a suite's check mark that
// checks or unchecks all its cases, to the repaint, and what a large plan
// holds. Goals: 2,000 cases under 200 ms, 100,000 under 2 s, the plan file
// written once per click; a 100,000-case plan held in at most 60 MB.
#include "mframe/controls/hstreectrl.h"
#include "mframe/panes/newfoldertreewnd.h"
#include "windowfixture.h"
#include "../../tests/panes/treeclick.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>

namespace {

using Clock = std::chrono::steady_clock;

// One suite of `cases` checked cases.
QByteArray SuitePlan(int cases)
{
    QByteArray xml = "<TestPlan name=\"Big\" loop=\"1\" checked=\"1\">\r\n  <TestSuite name=\"Suite\" checked=\"1\" loop=\"1\">\r\n";
    for (int c = 0; c < cases; ++c)
        xml += "    <TestCase name=\"Case " + QByteArray::number(c) + "\" path=\"Script\\Case" + QByteArray::number(c)
               + ".kx\" checked=\"1\" loop=\"1\"/>\r\n";
    return xml + "  </TestSuite>\r\n</TestPlan>\r\n";
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

void BM_PlanCheckSuite_Window(benchmark::State& state)
{
    const int cases = int(state.range(0));
    const QByteArray plan = SuitePlan(cases);
    double heldMB = 0;
    for (auto _ : state) {
        WindowFixture w;
        w.home.write("TestSuite/Big.Plan", plan);
        const size_t before = HeapInUse();
        if (!w.frame->OpenPlan(w.home.file("TestSuite/Big.Plan"))) {
            state.SkipWithError("the plan did not open");
            return;
        }
        WindowFixture::Settle();
        heldMB = double(HeapInUse() - before) / (1024 * 1024);
        CHSTreeCtrl& tree = w.frame->PlanDock()->Tree();
        const CCheckTree::Item suite = tree.Children(tree.Children(0).first()).first();
        const CCheckTree::Item lastCase = tree.Children(suite).last();
        for (int expected : {CCheckTree::Unchecked, CCheckTree::Checked}) {
            const auto start = Clock::now();
            ClickCheckMark(tree, suite);
            QCoreApplication::processEvents();
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (tree.GetCheckState(lastCase) != expected
                || !w.home.read("TestSuite/Big.Plan").contains(
                    "Case " + QByteArray::number(cases - 1) + "\" path=\"Script\\Case" + QByteArray::number(cases - 1)
                    + ".kx\" checked=\"" + QByteArray::number(expected) + "\"")) {
                state.SkipWithError("the click did not reach every case and the file");
                return;
            }
            if (expected == CCheckTree::Unchecked)
                state.SetIterationTime(ms / 1000); // the uncheck; the check puts the plan back
        }
    }
    state.counters["held_MB"] = heldMB;
}

} // namespace

BENCHMARK(BM_PlanCheckSuite_Window)->Arg(2000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
