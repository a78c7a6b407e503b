// Repository speed goals: one script-command lookup (open the three files,
// FindObject falling back from the master to the global file, close) under
// 3 ms; saving a capture of 1,000 objects under 1 s.
#include "objectdb/objectdb.h"
#include "objectdb/objectdbbootstrap.h"

#include "common/messagebox.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Titles repeat every 100 items (i = 142 gives "Item 42"), while MyGuid stays unique: i = 42 pads
// to "{00000000-0000-0000-0000-000000000042}".
ViewNode Captured(int i)
{
    ViewNode node;
    node.TitleName = QStringLiteral("Item %1").arg(i % 100);
    node.ClassName = QStringLiteral("android.widget.TextView");
    node.FullId = QStringLiteral("com.example.app:id/item");
    node.ShortId = QStringLiteral("item");
    node.Text = node.TitleName;
    node.ParentGuid = QStringLiteral("0");
    node.MyGuid = QStringLiteral("{00000000-0000-0000-0000-%1}").arg(i, 12, 10, QLatin1Char('0'));
    node.Right = 100;
    node.Bottom = 50;
    node.CenterX = 50;
    node.CenterY = 25;
    node.ListIndex = i;
    node.isShown = 1;
    node.Path = QStringLiteral("FrameLayout-ListView-TextView");
    return node;
}

QList<ViewNode> Capture(int count)
{
    QList<ViewNode> records;
    for (int i = 0; i < count; ++i)
        records << Captured(i);
    return records;
}

// dir is declared first, so it is initialised before the three paths are built from it; it is
// removed with the Files object.
struct Files {
    QTemporaryDir dir;
    QString global = dir.filePath(QStringLiteral("MVDB.mdb"));
    QString master = dir.filePath(QStringLiteral("MVDB2.mdb"));
    QString slave = dir.filePath(QStringLiteral("MVDB3.mdb"));
    Files()
    {
        for (const QString& path : {global, master, slave})
            CreateObjectDbFile(path);
    }
};

void BM_OpenFindWithFallbackClose(benchmark::State& state)
{
    Files files;
    {
        // The setup sits in its own scope so this handle is closed before timing begins. Only the
        // global file gets activity "Main", and the master file only gets "Other".
        CObjectDb db;
        db.Open(files.global, files.master, files.slave);
        db.Save(Capture(200), QStringLiteral("com.example.app"), QStringLiteral("Main"), OBJECTDB_GLOBAL);
        db.Save(Capture(200), QStringLiteral("com.example.app"), QStringLiteral("Other"), OBJECTDB_MASTER);
        db.CloseAll();
    }
    // Each timed iteration pays for the open, the lookup and the close, as the repository's 3 ms
    // goal counts them.
    for (auto _ : state) {
        CObjectDb db;
        db.Open(files.global, files.master, files.slave);
        // The master file has the package but not the activity.
        const ViewNode found =
            db.FindObject(QStringLiteral("Item 42_2"), QStringLiteral("com.example.app"), QStringLiteral("Main"),
                          OBJECTDB_MASTER);
        // An empty record means the lookup failed, and the iteration is reported as an error
        // instead of a misleading time.
        if (found.IsEmptyRecord())
            state.SkipWithError("object not found");
        db.CloseAll();
    }
}
BENCHMARK(BM_OpenFindWithFallbackClose)->Unit(benchmark::kMillisecond);

void BM_Save1000Objects(benchmark::State& state)
{
    const QList<ViewNode> capture = Capture(1000);
    for (auto _ : state) {
        // Paused timing keeps creating the files and opening the database out of the measurement,
        // so only Save is timed.
        state.PauseTiming();
        // Fresh files each iteration make every save start from the same empty master file.
        auto files = std::make_unique<Files>();
        CObjectDb db;
        db.Open(files->global, files->master, files->slave);
        state.ResumeTiming();
        // Save reports success as 1; any other value marks the run as failed.
        if (db.Save(capture, QStringLiteral("com.example.app"), QStringLiteral("Main"), OBJECTDB_MASTER) != 1)
            state.SkipWithError("save failed");
        state.PauseTiming();
        db.CloseAll();
        files.reset();
        state.ResumeTiming();
    }
}
// A fixed count of 5 iterations bounds the total run time of this slow case.
BENCHMARK(BM_Save1000Objects)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Dialogs raised during a run are printed to stderr and answered OK, so no user input is
    // needed.
    SetMessageBoxHandler([](const QString& text, const QString&, int) {
        fprintf(stderr, "message: %s\n", text.toUtf8().constData());
        return int(ID_OK_ANSWER);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
