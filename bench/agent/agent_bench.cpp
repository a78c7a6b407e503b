// Walking and matching a 1 MB dump of 5,000 views: the focused-window walk
// (count every shown match, press the last one) and the list readers.
// Goal: under 5 ms each.
#include "iface/dumpline.h"
#include "agent/scrusercmd.h"
#include "iface/handsetrequest.h"
#include "iface/ifsdefs.h"

#include <benchmark/benchmark.h>

namespace {

// 5,000 views of about 200 bytes: a root, a list with 4,998 items, nested
// one blank deeper, each shown and with its own text.
QByteArray BigDump()
{
    QByteArray d = "com.android.internal.policy.PhoneWindow$DecorView@1,left=0,top=0,right=1080,bottom=1920,"
                   "isShown=true,\n"
                   " android.widget.ListView@2,text=,id=com.example:id/list,left=0,top=0,right=1080,bottom=1920,"
                   "isShown=true,count=4998,fpos=0,lpos=4997,\n";
    for (int i = 0; i < 4998; ++i) {
        d += "  android.widget.TextView@" + QByteArray::number(0x41000000 + i, 16) + ",text=Item number "
            + QByteArray::number(i) + ",id=com.example:id/title,description=,left=0,top=" + QByteArray::number(i)
            + ",right=1080,bottom=" + QByteArray::number(i + 1)
            + ",willNotDraw=false,isFocusable=true,isFocused=false,isShown=true,screen_x=0,screen_y=0,\n";
    }
    return d + "DONE\n";
}

const QByteArray& Dump()
{
    static const QByteArray dump = BigDump();
    return dump;
}

// Answers every request at once: the dump for a dump request, SUCCESS for the agent.
class InstantWorker : public IScrDeviceLink {
public:
    int CallCmd(int nType, void* pData, int) override
    {
        if (nType != IFS_ADB)
            return 0;
        auto* r = static_cast<HandsetRequest*>(pData);
        const QByteArray& reply = r->nCmd == AGENT_CMD ? m_ok : Dump();
        r->pszReply = reply.constData();
        r->nReplyLen = int(reply.size());
        r->bSuccess = 1;
        return 1;
    }
    int UsbConnect() override { return 1; }
    int UsbDisconnect() override { return 1; }

private:
    QByteArray m_ok = "SUCCESS\n";
};

void BM_FocusedWalkCountAll(benchmark::State& state)
{
    InstantWorker worker;
    CScrUserCmd cmd;
    cmd.SetDeviceLink(&worker);
    state.SetLabel(std::to_string(Dump().size()) + " bytes");
    for (auto _ : state)
        benchmark::DoNotOptimize(cmd.GetIndexByFullIdRO(0, "android.widget.TextView", "com.example:id/title"));
}
BENCHMARK(BM_FocusedWalkCountAll)->Unit(benchmark::kMillisecond);

void BM_FocusedWalkPressLast(benchmark::State& state)
{
    InstantWorker worker;
    CScrUserCmd cmd;
    cmd.SetDeviceLink(&worker);
    for (auto _ : state)
        benchmark::DoNotOptimize(cmd.PushByTextRO(0, 70, "android.widget.TextView", "Item number 4997", 0));
}
BENCHMARK(BM_FocusedWalkPressLast)->Unit(benchmark::kMillisecond);

void BM_ListIndexData(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(DumpLine::GetListIndexData(Dump(), 4990, "ListView@", "com.example:id/list"));
}
BENCHMARK(BM_ListIndexData)->Unit(benchmark::kMillisecond);

void BM_ListTextData(benchmark::State& state)
{
    for (auto _ : state) {
        int next = 0;
        benchmark::DoNotOptimize(
            DumpLine::GetListTextData(Dump(), "Item number 4997", "ListView@", "com.example:id/list", next));
    }
}
BENCHMARK(BM_ListTextData)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
