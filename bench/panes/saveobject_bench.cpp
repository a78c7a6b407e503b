// Goal: "Save Object" costs what the views it saves cost. The pane's own
// save of a captured screen into the master's repository file, 5,000 and
// 50,000 views: ten times the views within fifteen times the time. A
// 3,000-level deep screen saved twice takes the order of a flat screen of
// 3,000 views saved twice. The floor, timed in the same run: the same rows
// put into a fresh activity table by one prepared INSERT in one transaction.
#include "mframe/panes/newobjecttreewnd.h"
#include "mframe/panes/objecttreebuilder.h"

#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "objectdb/objectdbbootstrap.h"
#include "objectdb/objectdbschema.h"
#include "support/tempprogramfolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString kWindow = QStringLiteral("com.app/com.app.Main");

QByteArray ViewLine(int depth, int i)
{
    const int top = i % 1200;
    return QByteArray(depth, ' ') + "android.widget.TextView@" + QByteArray::number(i, 16) + ",text=Item "
           + QByteArray::number(i % 1000) + ",id=app:id/item" + QByteArray::number(i % 7) + ",left=0,top="
           + QByteArray::number(top) + ",right=720,bottom=" + QByteArray::number(top + 12) + ",isShown=true,\n";
}

// A root over views-1 siblings, every one on the screen.
QByteArray FlatScreen(int views)
{
    QByteArray dump = "android.widget.FrameLayout@1,left=0,top=0,right=720,bottom=1280,isShown=true,\n";
    for (int i = 1; i < views; ++i)
        dump += ViewLine(1, i);
    return dump + "DONE\n";
}

// One chain of views, each the only child of the one before.
QByteArray DeepScreen(int levels)
{
    QByteArray dump;
    for (int d = 0; d < levels; ++d)
        dump += ViewLine(d, d + 1);
    return dump + "DONE\n";
}

// A program folder whose repository files are made anew for each save.
class SaveSetup {
public:
    SaveSetup()
    {
        g_MFrameOption.LoadOptions();
        SetMessageBoxHandler([this](const QString& text, const QString&, int kind) {
            if (!text.contains(QLatin1String("Save in DB - Success")))
                failure = text;
            return UnansweredBox(kind);
        });
    }
    ~SaveSetup() { SetMessageBoxHandler(nullptr); }
    void FreshRepository() const
    {
        for (int slot : {OPT_GLOBAL_DB_PATH, OPT_MASTER_DB_PATH, OPT_SLAVE_DB_PATH})
            QFile::remove(g_MFrameOption.Get(slot));
        CreateObjectDbFiles();
    }
    std::unique_ptr<CNewObjectTreeWnd> Pane(const QByteArray& dump) const
    {
        auto pane = std::make_unique<CNewObjectTreeWnd>(ObjectPaneHost{});
        pane->ApplyObjectTree(ObjectTreeBuilder::Build(kWindow, dump, QString(), QStringLiteral("MODEL"), 720, 1280));
        return pane;
    }

    TempProgramFolder home;
    QString failure;
};

// Saves the pane's views `saves` times into a fresh repository each
// iteration; every save is timed.
void TimeSaves(benchmark::State& state, const QByteArray& dump, int saves)
{
    SaveSetup setup;
    const std::unique_ptr<CNewObjectTreeWnd> pane = setup.Pane(dump);
    for (auto _ : state) {
        state.PauseTiming();
        setup.FreshRepository();
        state.ResumeTiming();
        for (int i = 0; i < saves; ++i)
            if (pane->SaveObjectsToDb() != 1)
                state.SkipWithError(qPrintable(QStringLiteral("save failed: ") + setup.failure));
    }
    state.counters["views"] = double(pane->Objects().nodes.size());
    state.counters["saves"] = saves;
}

void BM_SaveObjectFlat(benchmark::State& state) { TimeSaves(state, FlatScreen(int(state.range(0))), 1); }
BENCHMARK(BM_SaveObjectFlat)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveObjectTwiceFlat3000(benchmark::State& state) { TimeSaves(state, FlatScreen(3000), 2); }
BENCHMARK(BM_SaveObjectTwiceFlat3000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveObjectTwiceDeep3000(benchmark::State& state) { TimeSaves(state, DeepScreen(3000), 2); }
BENCHMARK(BM_SaveObjectTwiceDeep3000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: the pane's views as rows of a fresh activity table, put in by
// one prepared INSERT inside one transaction, with nothing looked up.
void BM_InsertFloor(benchmark::State& state)
{
    SaveSetup setup;
    const ObjectTree tree = ObjectTreeBuilder::Build(kWindow, FlatScreen(int(state.range(0))), QString(),
                                                     QStringLiteral("MODEL"), 720, 1280);
    const QString table = QStringLiteral("TB_Activity00001_00001");
    QStringList names;
    for (const ObjectDbSchema::ActivityColumn& column : ObjectDbSchema::ActivityColumns())
        names << QLatin1String(column.name);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    for (auto _ : state) {
        state.PauseTiming();
        setup.FreshRepository();
        state.ResumeTiming();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("floor"));
            db.setDatabaseName(g_MFrameOption.Get(OPT_MASTER_DB_PATH));
            db.open();
            QSqlQuery query(db);
            query.exec(ObjectDbSchema::ActivityTableCreateSql(table));
            db.transaction();
            query.prepare(insert);
            int index = 0;
            for (const ObjectTree::Placement& place : tree.shown) {
                ViewNode node = tree.nodes[place.node];
                node.Index = ++index;
                node.DisplayName = QStringLiteral("%1_%2").arg(node.TitleName).arg(index);
                int k = 0;
                for (const ObjectDbSchema::ActivityColumn& column : ObjectDbSchema::ActivityColumns())
                    query.bindValue(k++, ObjectDbSchema::ColumnValue(node, column));
                if (!query.exec())
                    state.SkipWithError(qPrintable(query.lastError().text()));
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("floor"));
    }
    state.counters["views"] = double(tree.shown.size());
}
BENCHMARK(BM_InsertFloor)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
