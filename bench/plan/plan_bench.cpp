// Goal: the schedule of a 2,000-case plan, read from its file, in under 50 ms.
#include "common/mframeoption.h"
#include "plan/planfile.h"
#include "plan/srcexecutemgr.h"
#include "support/tempprogramfolder.h"
#include "../../tests/plan/memorytree.h"

#include <benchmark/benchmark.h>

namespace {

// 20 suites of 100 cases each, every case checked.
QByteArray LargePlan()
{
    // Twenty suites of 100 cases give 2,000 case elements, one per CRLF-ended line.
    QByteArray xml = "<TestPlan name=\"Big\" loop=\"1\" checked=\"1\">\r\n";
    for (int s = 0; s < 20; ++s) {
        xml += "  <TestSuite name=\"Suite " + QByteArray::number(s) + "\" checked=\"1\" loop=\"1\">\r\n";
        // Case names and script paths restart at 0 in each suite, so all 20 suites hold the same
        // "Case 0" with "Scripts\Case0.kx".
        for (int c = 0; c < 100; ++c)
            xml += "    <TestCase name=\"Case " + QByteArray::number(c) + "\" path=\"Scripts\\Case" + QByteArray::number(c) +
                   ".kx\" checked=\"1\" loop=\"1\"/>\r\n";
        xml += "  </TestSuite>\r\n";
    }
    return xml + "</TestPlan>\r\n";
}

void BM_ScheduleFromFile(benchmark::State& state)
{
    // The plan file is written and the options loaded once, before the timed loop, so only
    // reading, loading and scheduling are timed.
    TempProgramFolder home;
    home.write("TestSuite/Plan.Plan", LargePlan());
    g_MFrameOption.LoadOptions();
    for (auto _ : state) {
        // Each iteration starts from a new plan object and a new tree.
        CPlanFile plan;
        plan.SetFile(home.file("TestSuite/Plan.Plan"));
        MemoryTree tree;
        plan.Load(tree);
        const auto schedule = CSrcExecuteMgr::BuildSchedule(tree, plan);
        benchmark::DoNotOptimize(schedule.size());
    }
}
BENCHMARK(BM_ScheduleFromFile)->Unit(benchmark::kMillisecond);

// The two halves, to see where the time goes.
void BM_LoadOnly(benchmark::State& state)
{
    TempProgramFolder home;
    home.write("TestSuite/Plan.Plan", LargePlan());
    g_MFrameOption.LoadOptions();
    for (auto _ : state) {
        CPlanFile plan;
        plan.SetFile(home.file("TestSuite/Plan.Plan"));
        MemoryTree tree;
        // Only the load is timed here; subtracting this from BM_ScheduleFromFile gives the
        // schedule build's share.
        benchmark::DoNotOptimize(plan.Load(tree));
    }
}
BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond);

} // namespace
