// Device Control > Save Object chosen with the pointer in the real program
// on an openbox desktop, after Connect and Get Object against the simulated
// handsets, on a screen of 50,000 views: SIGTERM during the save ends the
// program within moments, the save rolled back and the repository file whole
// and as it was, also without the package a first save makes.
#include "sim/linkedfolder.h"
#include "support/desktop.h"
#include "support/sigterm.h"
#include "support/tempprogramfolder.h"
#include "xvfbdrive.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages for the tables' and packages' names.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

constexpr int kViews = 50000;
constexpr char kWindowId[] = "4400cc00";

// A root over kViews - 1 text views, all on the handset's 120 x 200 screen;
// each title comes back 50 times.
QByteArray LargeScreenDump()
{
    QByteArray dump = "com.android.internal.policy.impl.PhoneWindow$DecorView@4400cc00,left=0,top=0,right=120,"
                      "bottom=200,willNotDraw=true,isFocusable=false,isFocused=false,isShown=true,\n";
    for (int i = 1; i < kViews; ++i) {
        const QByteArray top = QByteArray::number(i % 190);
        dump += " android.widget.TextView@" + QByteArray::number(0x50000000 + i, 16) + ",text=Item "
                + QByteArray::number(i % 1000) + ",id=com.example.large:id/item,left=0,top=" + top
                + ",right=100,bottom=" + QByteArray::number(i % 190 + 10)
                + ",willNotDraw=false,isFocusable=false,isFocused=false,isShown=true,\n";
    }
    return dump + "DONE.\n";
}

// The default scenario with the large screen's window focused on the master.
QString WriteLargeScreenScenario(const QString& folder)
{
    const QString dumpFile = folder + QStringLiteral("/large.dump");
    QFile file(dumpFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(LargeScreenDump()) < 0)
        return {};
    file.close();
    QJsonObject scenario = simsupport::DefaultScenario();
    QJsonArray handsets = scenario[QStringLiteral("handsets")].toArray();
    QJsonObject master = handsets[0].toObject();
    QJsonArray windows = master[QStringLiteral("windows")].toArray();
    windows.append(QJsonObject{{QStringLiteral("id"), QLatin1String(kWindowId)},
                               {QStringLiteral("title"), QStringLiteral("com.example.large/com.example.large.Main")},
                               {QStringLiteral("dumpFile"), dumpFile}});
    master[QStringLiteral("windows")] = windows;
    master[QStringLiteral("focus")] = QLatin1String(kWindowId);
    handsets[0] = master;
    scenario[QStringLiteral("handsets")] = handsets;
    return simsupport::WriteScenario(scenario, folder);
}

// What the master's repository file holds, read by SQLite itself.
struct Repository {
    QString integrity;
    QStringList tables;
    QStringList packages;     // the TB_MODEL rows' package names
    qint64 rows = 0;          // in all activity tables
    QStringList saveIndexes;  // indexes a save made and left behind
};

Repository ReadRepository(const QString& path)
{
    Repository r;
    const QString name = QStringLiteral("saveobjectmenu");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                r.integrity = q.value(0).toString();
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
            while (q.next())
                r.tables << q.value(0).toString();
            q.exec(QStringLiteral("SELECT Package_Name FROM TB_MODEL ORDER BY ID"));
            while (q.next())
                r.packages << q.value(0).toString();
            for (const QString& table : r.tables)
                if (table.startsWith(QLatin1String("TB_Activity"))
                    && q.exec(QStringLiteral("SELECT count(*) FROM %1").arg(table)) && q.next())
                    r.rows += q.value(0).toLongLong();
            q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"));
            while (q.next())
                r.saveIndexes << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return r;
}

// Saves of the captured screen that end before the one SIGTERM stops: none
// (the first save makes the package's and the activity's tables) or one (the
// stopped save goes into a table that holds a screen already).
class SaveObjectMenu : public ::testing::TestWithParam<int> {};

TEST_P(SaveObjectMenu, SigtermDuringASaveOfALargeScreenEndsTheProgramWithTheSaveRolledBack)
{
    const int savesBefore = GetParam();
    Desktop desktop(QStringLiteral("1600x1200x24"));
    ASSERT_TRUE(desktop.IsUp()) << desktop.Problem().toStdString();
    QTemporaryDir scenarioDir;
    simsupport::SimulatedHandsets sim;
    ASSERT_TRUE(sim.Start(WriteLargeScreenScenario(scenarioDir.path()))) << sim.Error().toStdString();
    TempProgramFolder home;
    simsupport::LinkToSimulatedHandsets(home);

    QTemporaryDir data, runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = desktop.Environment();
    env.insert(QStringLiteral("QUIBEX_HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("ANDROID_ADB_SERVER_PORT"), QString::number(sim.Server().Port()));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(QUIBEX_EXE), {});
    ASSERT_TRUE(program.waitForStarted(20000));

    // The menu as the pointer meets it: "Device Control" in the menu bar,
    // an item in its list.
    const QString withMenu = QLatin1String(kShellHelpers) + QStringLiteral(R"sh(
app=%1
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; exit 2; }
xdotool windowactivate --sync "$wid"
X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
# The item is clicked once its dropdown (the program's one window that
# the window manager does not frame) is up, and the next step waits until
# the dropdown has gone (a box the item brings up may stay).
dropdown_up() {
  for w in $(xdotool search --onlyvisible --class Quibex 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
menu() {
  local n=0
  xdotool mousemove --sync $((X + 190)) $((Y + 9)) click 1
  until dropdown_up; do
    n=$((n+1)); [ $n -lt 300 ] || { echo "driver: no dropdown"; return 1; }; sleep 0.1
  done
  xdotool mousemove --sync $((X + 190)) $((Y + $1)) click 1
  n=0
  while dropdown_up; do
    # A greyed item leaves its dropdown up: closed, and the caller tries again.
    n=$((n+1)); [ $n -lt 50 ] || { xdotool key Escape; return 1; }; sleep 0.1
  done
}
)sh").arg(program.processId());
    // Connect, then Get Object, tried again until the link is up, and the
    // tree once it has come; the saves that go to their end, each answered
    // by its box.
    const QByteArray loaded = desktop.Shell(withMenu + QStringLiteral(R"sh(
menu 53; sleep 1
for try in $(seq 20); do
  until_state S
  menu 99
  if timeout 5 xdotool search --sync --onlyvisible --name '^Object Loding...$' >/dev/null; then echo "loading"; break; fi
  [ "$(xdotool search --onlyvisible --name 'Quibex Tool' | wc -l)" -gt 1 ] && { keys_on 'Quibex Tool'; xdotool key Return; }
  sleep 1
done
timeout 120 sh -c 'while xdotool search --onlyvisible --name "^Object Loding...$" >/dev/null; do sleep 0.2; done' || echo "still loading"
until_state S
for save in $(seq %1); do
  menu 121
  box_up
  keys_on 'Quibex Tool' && xdotool key Return
  until_state S
done
)sh").arg(savesBefore));
    ASSERT_TRUE(loaded.contains("loading")) << loaded.constData();
    ASSERT_FALSE(loaded.contains("still loading")) << loaded.constData();
    const QString repository = home.file("Database/MVDB2.mdb");
    const Repository before = ReadRepository(repository);
    EXPECT_EQ(before.rows > 0, savesBefore > 0) << loaded.constData();
    EXPECT_EQ(before.packages.size(), savesBefore) << loaded.constData();

    // The save that is stopped once it runs and writes (its journal is there).
    const QByteArray saving = desktop.Shell(withMenu + QStringLiteral(R"sh(
menu 121
until_state R || exit 2
n=0
until [ -e '%1-journal' ]; do
  n=$((n+1)); [ $n -lt 1200 ] || { echo "no journal"; exit 2; }; sleep 0.05
done
echo saving
)sh").arg(repository));
    ASSERT_TRUE(saving.endsWith("saving")) << saving.constData();
    QElapsedTimer end;
    end.start();
    SendTerm(program);
    const bool ended = program.waitForFinished(60000);
    const qint64 endMs = end.elapsed();
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    EXPECT_TRUE(ended);
    EXPECT_LT(endMs, 5000);
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    const Repository after = ReadRepository(repository);
    EXPECT_EQ(after.integrity, QStringLiteral("ok"));
    // What the whole saves stored, and nothing of the stopped one.
    EXPECT_EQ(after.tables, before.tables);
    EXPECT_EQ(after.packages, before.packages);
    EXPECT_EQ(after.rows, before.rows);
    EXPECT_EQ(after.saveIndexes, QStringList());
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveObjectMenu, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("TheFirstSave") : std::string("ASaveOverASavedScreen");
                         });

} // namespace
