// The plan pane in the main window: a click on a suite's check mark that
// checks or unchecks all its cases, to the repaint, and what a large plan
// holds. Goals: 2,000 cases under 200 ms, 100,000 under 2 s, the plan file
// written once per click; a 100,000-case plan held in at most 60 MB.
// Opening a 50 MB file that is no plan (random bytes) is refused in no more
// time than a 50 MB plan takes to open. Plan Run opens every suite of a
// plan in no more time than the plan took to open.
#include "mframe/controls/hstreectrl.h"
#include "mframe/panes/newfoldertreewnd.h"
#include "windowfixture.h"
#include "../../tests/panes/treeclick.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <chrono>
#include <malloc.h>
#include <random>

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

// 50 MB opened as a plan, as File > Open Plan opens it (without its box):
// arg 0 a plan of 10,000 cases, each with a note of 5,000 bytes before it,
// the floor; arg 1 random bytes, which must be refused no slower.
constexpr qsizetype kOpenedBytes = 50 * 1000 * 1000;

QByteArray PlanOfSize(qsizetype size)
{
    std::mt19937 random(11);
    QByteArray xml = "<TestPlan name=\"Big\" loop=\"1\" checked=\"1\">\r\n  <TestSuite name=\"Suite\" checked=\"1\" loop=\"1\">\r\n";
    const char* const tail = "  </TestSuite>\r\n</TestPlan>\r\n";
    for (int c = 0; xml.size() < size - 6000; ++c) {
        QByteArray note(5000, ' ');
        for (char& ch : note)
            ch = char('a' + random() % 26);
        xml += "    <!-- " + note + " -->\r\n    <TestCase name=\"Case " + QByteArray::number(c) + "\" path=\"Script\\Case"
               + QByteArray::number(c) + ".kx\" checked=\"1\" loop=\"1\"/>\r\n";
    }
    return xml + QByteArray(size - xml.size() - qsizetype(strlen(tail)), ' ') + tail;
}

QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, '\0');
    std::mt19937 random(7);
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

void BM_PlanOpen50MB_Window(benchmark::State& state)
{
    const bool plan = state.range(0) == 0;
    const QByteArray bytes = plan ? PlanOfSize(kOpenedBytes) : RandomBytes(kOpenedBytes);
    state.SetLabel(plan ? "a plan" : "random bytes");
    for (auto _ : state) {
        WindowFixture w;
        w.home.write("TestSuite/Big.Plan", bytes);
        const auto start = Clock::now();
        const CMainFrame::PlanOpening opening = w.frame->TryOpenPlan(w.home.file("TestSuite/Big.Plan"));
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (opening.opened != plan) {
            state.SkipWithError(plan ? "the plan did not open" : "random bytes were taken for a plan");
            return;
        }
    }
}

// A plan of `suites` suites of `cases` checked cases each.
QByteArray SuitesPlan(int suites, int cases)
{
    QByteArray xml = "<TestPlan name=\"Big\" loop=\"1\" checked=\"1\">\r\n";
    for (int s = 0, c = 0; s < suites; ++s) {
        xml += "  <TestSuite name=\"Suite " + QByteArray::number(s) + "\" checked=\"1\" loop=\"1\">\r\n";
        for (int k = 0; k < cases; ++k, ++c)
            xml += "    <TestCase name=\"Case " + QByteArray::number(c) + "\" path=\"Script\\Case" + QByteArray::number(c)
                   + ".kx\" checked=\"1\" loop=\"1\"/>\r\n";
        xml += "  </TestSuite>\r\n";
    }
    return xml + "</TestPlan>\r\n";
}

// Args: suites and cases in each. What Plan Run does to the pane before the
// first case runs: every suite of the plan opened, to the repaint. The
// floor, timed in the same iteration: opening the plan into the pane. Goal:
// no more than the floor.
void BM_PlanRunExpand_Window(benchmark::State& state)
{
    const QByteArray plan = SuitesPlan(int(state.range(0)), int(state.range(1)));
    double floorMs = 0;
    for (auto _ : state) {
        WindowFixture w;
        w.home.write("TestSuite/Big.Plan", plan);
        auto start = Clock::now();
        const bool opened = w.frame->OpenPlan(w.home.file("TestSuite/Big.Plan"));
        QCoreApplication::processEvents();
        const double openMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!opened) {
            state.SkipWithError("the plan did not open");
            return;
        }
        start = Clock::now();
        w.frame->ExpandPlan();
        QCoreApplication::processEvents();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        floorMs += openMs;
    }
    state.counters["open_floor_ms"] = benchmark::Counter(floorMs, benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK(BM_PlanRunExpand_Window)->Args({1, 2000})->Args({1, 20000})->Args({600, 1000})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlanCheckSuite_Window)->Arg(2000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlanOpen50MB_Window)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
