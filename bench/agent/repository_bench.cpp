// A repository object command from start to end: open the three repository
// files, look the object up (in the global file after a miss in the
// master's), close them, and walk a 1 MB dump of 5,000 views for the line.
// Goal: under 10 ms per command.
#include "agent/scrusercmd.h"
#include "common/mframeoption.h"
#include "iface/handsetrequest.h"
#include "iface/ifsdefs.h"
#include "objectdb/objectdb.h"
#include "objectdb/objectdbbootstrap.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

// Objects are saved and looked up under the same package and activity, and the worker's focus
// reply joins the two as "package/activity".
const QString kPkg = QStringLiteral("com.example");
const QString kAct = QStringLiteral("com.example.Main");

// The list line has count=4998 and an empty id, and item i spans top=i to bottom=i + 1, so the
// last item, "Item number 4997", lies at 4997 to 4998, as the stored item does.
QByteArray BigDump()
{
    QByteArray d = "com.android.internal.policy.PhoneWindow$DecorView@1,left=0,top=0,right=1080,bottom=1920,"
                   "isShown=true,\n"
                   " android.widget.ListView@2,text=,id=,left=0,top=0,right=1080,bottom=1920,"
                   "isShown=true,count=4998,fpos=0,lpos=4997,\n";
    for (int i = 0; i < 4998; ++i)
        d += "  android.widget.TextView@" + QByteArray::number(0x41000000 + i, 16) + ",text=Item number "
            + QByteArray::number(i) + ",id=com.example:id/title,description=,left=0,top=" + QByteArray::number(i)
            + ",right=1080,bottom=" + QByteArray::number(i + 1)
            + ",willNotDraw=false,isFocusable=true,isFocused=false,isShown=true,isChecked=true,\n";
    return d + "DONE\n";
}

// Answers every request at once with the dump and the stored window's focus.
class InstantWorker : public IScrDeviceLink {
public:
    // Only IFS_ADB requests are answered, and any other type returns 0. AGENT_CMD gets "SUCCESS\n"
    // and every other command gets the dump. The reply points into the worker's own members, so it
    // stays valid for as long as the worker lives.
    int CallCmd(int nType, void* pData, int) override
    {
        if (nType != IFS_ADB)
            return 0;
        auto* r = static_cast<HandsetRequest*>(pData);
        const QByteArray& reply = r->nCmd == AGENT_CMD ? m_ok : m_dump;
        r->pszReply = reply.constData();
        r->nReplyLen = int(reply.size());
        r->pszFocusName = m_focus.constData();
        r->bSuccess = 1;
        return 1;
    }
    int UsbConnect() override { return 1; }
    int UsbDisconnect() override { return 1; }

private:
    QByteArray m_ok = "SUCCESS\n";
    QByteArray m_focus = "com.example/com.example.Main";
    QByteArray m_dump = BigDump();
};

// A program folder whose global repository holds the last item and a list.
class StoredScreen {
public:
    // QUIBEX_HOME must point at the temporary folder before LoadOptions, so that the three
    // repository paths it yields, and the files created next, lie inside that folder.
    StoredScreen()
    {
        qputenv("QUIBEX_HOME", m_home.path().toUtf8());
        g_MFrameOption.LoadOptions();
        CreateObjectDbFiles();
        ViewNode item;
        item.TitleName = QStringLiteral("Last");
        item.ClassName = QStringLiteral("android.widget.TextView");
        item.FullId = QStringLiteral("com.example:id/title");
        item.ShortId = QStringLiteral("title");
        item.Text = QStringLiteral("Item number 4997");
        // The stored position and size match the dump's last TextView line.
        item.Top = 4997;
        item.Right = 1080;
        item.Bottom = 4998;
        item.isShown = 1;
        ViewNode list;
        list.TitleName = QStringLiteral("List");
        list.ClassName = QStringLiteral("android.widget.ListView");
        list.Right = 1080;
        list.Bottom = 1920;
        list.isShown = 1;
        CObjectDb db;
        db.Open(g_MFrameOption.Get(OPT_GLOBAL_DB_PATH), g_MFrameOption.Get(OPT_MASTER_DB_PATH),
            g_MFrameOption.Get(OPT_SLAVE_DB_PATH));
        // Both objects go only into the global repository, so every lookup first misses in the
        // master's file.
        db.Save({ item, list }, kPkg, kAct, OBJECTDB_GLOBAL);
        // The files are closed here, so each timed command has to open them itself.
        db.CloseAll();
        m_cmd.SetDeviceLink(&m_worker);
    }
    CScrUserCmd& Cmd() { return m_cmd; }

private:
    // Members are destroyed in reverse order, so the command goes before the worker it points to,
    // and the folder goes last.
    QTemporaryDir m_home;
    InstantWorker m_worker;
    CScrUserCmd m_cmd;
};

void BM_RepositoryStateOfTheLastLine(benchmark::State& state)
{
    StoredScreen screen;
    // One untimed call checks that the line is found (result 1) before the timing starts.
    if (screen.Cmd().GetStateMatchAll(0, kPkg, kAct, "Last_1") != 1)
        state.SkipWithError("the stored line was not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.Cmd().GetStateMatchAll(0, kPkg, kAct, "Last_1"));
}
BENCHMARK(BM_RepositoryStateOfTheLastLine)->Unit(benchmark::kMillisecond);

void BM_RepositoryItemCountByPosition(benchmark::State& state)
{
    StoredScreen screen;
    // 4998 is the count the dump's list line reports.
    if (screen.Cmd().GetItemCount(0, kPkg, kAct, "List_1") != 4998)
        state.SkipWithError("the stored list was not found");
    for (auto _ : state)
        benchmark::DoNotOptimize(screen.Cmd().GetItemCount(0, kPkg, kAct, "List_1"));
}
BENCHMARK(BM_RepositoryItemCountByPosition)->Unit(benchmark::kMillisecond);

} // namespace
