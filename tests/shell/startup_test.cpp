// The program's start-up sequence against temporary program folders, in
// process (a table) and through the real executable.
#include "common/mframeoption.h"
#include "common/comports.h"
#include "iface/devassign.h"
#include "iface/ifsmain.h"
#include "mframe/shell/commandline.h"
#include "mframe/shell/startup.h"
#include "support/tempprogramfolder.h"
#include "xvfbdrive.h"
#include "support/sigterm.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Every key, as the Windows program wrote them: CRLF, backslashes, a comment.
const QByteArray kWindowsOptions = "; written by the Windows workbench\r\n"
                                   "[MFrame OPTION]\r\n"
                                   "Long Time Test=UNCHECK\r\n"
                                   "Global DB Path=Database\\MVDB.mdb\r\n"
                                   "Master DB Path=Database\\MVDB2.mdb\r\n"
                                   "Slave DB Path=Database\\MVDB3.mdb\r\n"
                                   "Debug Level=2\r\n"
                                   "UserFunction=UserFunction\\Common.js\r\n"
                                   "UserFunctionCount=1\r\n"
                                   "ANR Exception=Exeception\\ANR_NOT_RESPONSE.KX\r\n"
                                   "Reboot Exception=Exeception\\SYSTEM_CRASHED.KX\r\n"
                                   "Exception Process=2\r\n"
                                   "PlanRootPath=TestSuite\r\n"
                                   "PlanFilePath=Plan.Plan\r\n"
                                   "LogcatFilter=ActivityManager\r\n"
                                   "Select Save DB=1\r\n"
                                   "RGB Error Range=30\r\n"
                                   "Pixel Error Range=30\r\n"
                                   "Is Activity Check Time Set=700\r\n"
                                   "Is Activity Max Wait Time Set=5000\r\n"
                                   "Is Object Check Time Set=700\r\n"
                                   "Is Object Max Wait Time Set=5000\r\n"
                                   "[MODEL]\r\n"
                                   "Model Name=SM-X100\r\n"
                                   "[COM PORTS]\r\n"
                                   "COM5=/dev/ttyUSB3\r\n";

QByteArray DeviceInfo()
{
    DeviceAssignment a;
    a.nCount = 2;
    qstrcpy(a.szMasterSerial, "R58M12345");
    a.nMasterComPort = 5;
    qstrcpy(a.szSlaveSerial, "emulator-5556");
    a.nSlaveSubPort = 2;
    a.nSlaveComPort = 12;
    return a.ToBytes();
}

struct StartRow {
    const char* name;
    QByteArray options;    // empty: no file
    QByteArray deviceInfo; // empty: no file
    bool optionsKept;      // the option file is left byte for byte
    int count;             // handsets in the loaded assignment
    const char* masterSerial;
};

void PrintTo(const StartRow& row, std::ostream* os) { *os << row.name; }

class StartupTest : public ::testing::TestWithParam<StartRow> {};

TEST_P(StartupTest, ReadsWhatIsThereAndCreatesWhatIsMissing)
{
    const StartRow& row = GetParam();
    TempProgramFolder home;
    if (!row.options.isEmpty())
        home.write("Quibex_Option.ini", row.options);
    if (!row.deviceInfo.isEmpty())
        home.write("DeviceInfo.cfg", row.deviceInfo);
    g_DeviceAssignment = DeviceAssignment();

    EXPECT_EQ(RunProgramStartup(), QStringList());

    for (const char* made : {"Database/MVDB.mdb", "Database/MVDB2.mdb", "Database/MVDB3.mdb", "UserFunction.js", "TestSuite/Log",
                             "ADB", "Image/sa_toolbar_bg.png", "Image/11_.png"})
        EXPECT_TRUE(QFileInfo::exists(home.file(made))) << made;
    if (row.optionsKept)
        EXPECT_EQ(home.read("Quibex_Option.ini"), row.options);
    else
        EXPECT_TRUE(home.read("Quibex_Option.ini").contains("Debug Level=3\r\n"));
    EXPECT_EQ(home.read("DeviceInfo.cfg"), row.deviceInfo); // never rewritten at start
    EXPECT_EQ(g_DeviceAssignment.nCount, row.count);
    EXPECT_STREQ(g_DeviceAssignment.szMasterSerial, row.masterSerial);
    if (row.options == kWindowsOptions) {
        EXPECT_EQ(g_MFrameOption.Get(OPT_LOGCAT_FILTER), "ActivityManager");
        EXPECT_EQ(ComPortDevice(5), "/dev/ttyUSB3");
    }

    // A second start changes nothing that is there.
    const QByteArray userFunctions = home.read("UserFunction.js");
    home.write("UserFunction.js", "// the user's own\n");
    EXPECT_EQ(RunProgramStartup(), QStringList());
    EXPECT_EQ(home.read("UserFunction.js"), "// the user's own\n");
    EXPECT_FALSE(userFunctions.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartupTest,
    ::testing::Values(StartRow{"FreshFolder", {}, {}, false, 0, ""},
                      StartRow{"WindowsMade", kWindowsOptions, DeviceInfo(), true, 2, "R58M12345"},
                      StartRow{"TruncatedDeviceInfo", kWindowsOptions, DeviceInfo().left(200), true, 2, "R58M12345"},
                      StartRow{"NoDeviceInfo", kWindowsOptions, {}, true, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The real program on a Windows-made folder: starts, shows its window,
// closes on SIGTERM with its files untouched.
TEST(ProgramTest, StartsAndClosesCleanlyLeavingWindowsFilesAsTheyWere)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini", kWindowsOptions);
    home.write("DeviceInfo.cfg", DeviceInfo());
    QTemporaryDir data;

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QUIBEX_HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ANDROID_ADB_SERVER_PORT"), QStringLiteral("5999")); // never the user's server
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(QUIBEX_EXE), {});
    ASSERT_TRUE(program.waitForStarted(10000));

    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(data.path() + "/applications/quibex.desktop") && t.elapsed() < 30000)
        QThread::msleep(50);
    EXPECT_TRUE(QFileInfo::exists(home.file("Database/MVDB.mdb")));
    EXPECT_TRUE(QFileInfo::exists(home.file("UserFunction.js")));
    EXPECT_TRUE(QFileInfo::exists(data.path() + "/applications/quibex.desktop"));

    SendTerm(program);
    ASSERT_TRUE(program.waitForFinished(30000)) << program.readAll().constData();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().constData();
    EXPECT_EQ(home.read("Quibex_Option.ini"), kWindowsOptions);
    EXPECT_EQ(home.read("DeviceInfo.cfg"), DeviceInfo());
}

// The program, started on one program folder with a private runtime folder.
class ProgramOnFolder {
public:
    ProgramOnFolder(const TempProgramFolder& home, const QString& runtime, const QString& data, const QStringList& args = {},
                    const QString& workingFolder = {})
    {
        if (!workingFolder.isEmpty())
            process.setWorkingDirectory(workingFolder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUIBEX_HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ANDROID_ADB_SERVER_PORT"), QStringLiteral("5999"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral(QUIBEX_EXE), args);
        process.waitForStarted(10000);
    }
    ~ProgramOnFolder()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    // Whether it still runs (an end is only noticed while waiting for it).
    bool Running()
    {
        if (process.state() != QProcess::NotRunning)
            process.waitForFinished(20);
        return process.state() != QProcess::NotRunning;
    }
    QProcess process;
};

// Every file and folder below `root` with its size and change time.
QStringList FolderSnapshot(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        entries << QStringLiteral("%1 %2 %3")
                       .arg(QDir(root).relativeFilePath(info.filePath()))
                       .arg(info.isDir() ? -1 : info.size())
                       .arg(info.lastModified().toMSecsSinceEpoch());
    }
    entries.sort();
    return entries;
}

// Two starts on one folder at the same moment leave one program; later
// starts hand their file to it and write nothing themselves; a killed
// holder leaves the folder free for the next start.
TEST(ProgramTest, OneProgramPerProgramFolder)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini", kWindowsOptions);
    home.write("TestSuite/Other/Other.plan", "<TestPlan name=\"Other\" loop=\"1\" checked=\"1\">\r\n</TestPlan>\r\n");
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QTemporaryDir data;

    auto first = std::make_unique<ProgramOnFolder>(home, runtime.path(), data.path());
    auto second = std::make_unique<ProgramOnFolder>(home, runtime.path(), data.path());
    QElapsedTimer t;
    t.start();
    while (first->Running() && second->Running() && t.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_NE(first->Running(), second->Running()) << "exactly one of two starts stays";
    ProgramOnFolder* holder = first->Running() ? first.get() : second.get();
    ProgramOnFolder* handed = first->Running() ? second.get() : first.get();
    EXPECT_EQ(handed->process.exitCode(), 0) << handed->process.readAll().constData();

    // A start with nothing to open only brings the window up.
    while (!QFileInfo::exists(data.path() + "/applications/quibex.desktop") && t.elapsed() < 60000)
        QThread::msleep(50);
    const QStringList before = FolderSnapshot(home.path());
    {
        ProgramOnFolder later(home, runtime.path(), data.path());
        ASSERT_TRUE(later.process.waitForFinished(30000));
        EXPECT_EQ(later.process.exitCode(), 0) << later.process.readAll().constData();
    }
    EXPECT_EQ(FolderSnapshot(home.path()), before);

    // A plan named by a later start, relative to its working folder, opens
    // in the running window.
    {
        ProgramOnFolder later(home, runtime.path(), data.path(),
                              {QString::fromLatin1(kOpenOnlyFlag), QStringLiteral("Other/Other.plan")}, home.file("TestSuite"));
        ASSERT_TRUE(later.process.waitForFinished(30000));
        EXPECT_EQ(later.process.exitCode(), 0) << later.process.readAll().constData();
    }
    while (!home.read("Quibex_Option.ini").contains("PlanFilePath=Other.plan") && t.elapsed() < 90000)
        QThread::msleep(50);
    EXPECT_TRUE(home.read("Quibex_Option.ini").contains("PlanRootPath=TestSuite\\Other\r\n"))
        << home.read("Quibex_Option.ini").constData();
    EXPECT_TRUE(holder->Running());

    // Killed outright, the holder leaves no lock behind: of the next two
    // starts one holds the folder again and the other hands over to it.
    holder->process.kill();
    ASSERT_TRUE(holder->process.waitForFinished(10000));
    ProgramOnFolder third(home, runtime.path(), data.path());
    ProgramOnFolder fourth(home, runtime.path(), data.path());
    t.restart();
    while (third.Running() && fourth.Running() && t.elapsed() < 60000)
        QThread::msleep(50);
    ASSERT_NE(third.Running(), fourth.Running());
    ProgramOnFolder& stays = third.Running() ? third : fourth;
    ProgramOnFolder& leaves = third.Running() ? fourth : third;
    EXPECT_EQ(leaves.process.exitCode(), 0) << leaves.process.readAll().constData();
    SendTerm(stays.process);
    ASSERT_TRUE(stays.process.waitForFinished(30000));
    EXPECT_EQ(stays.process.exitCode(), 0) << stays.process.readAll().constData();
}

// The window maps on a real X display and closes through File > Exit, the
// user's road, with the worker ended and the files as they were.
TEST(ProgramTest, WindowMapsUnderXvfbAndClosesThroughFileExit)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini", kWindowsOptions);
    home.write("DeviceInfo.cfg", DeviceInfo());
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"(
"$QUIBEX" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
echo mapped
xdotool windowfocus --sync "$wid"
xdotool key --delay 100 alt+f x
wait "$app"; echo "exit=$?"
)"));
    EXPECT_TRUE(out.contains("mapped\n")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_EQ(home.read("Quibex_Option.ini"), kWindowsOptions);
    EXPECT_EQ(home.read("DeviceInfo.cfg"), DeviceInfo());
}

// The program starts without the JavaScript engine's libraries or Qt
// Network (none of its own libraries needs them), and once the window is up
// the script host has the engine module loaded, so a first run does not
// wait for it.
TEST(ProgramTest, TheEngineLibrariesAreLoadedOnlyAfterTheWindowIsUp)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini", kWindowsOptions);
    home.write("DeviceInfo.cfg", DeviceInfo());
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"SH(
echo "needed=$(readelf -d "$QUIBEX" | grep NEEDED | grep -c -e libQt6Qml -e libQt6Network -e libquibex_scriptengine)"
"$QUIBEX" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
for i in $(seq 100); do grep -q libquibex_scriptengine /proc/$app/maps && break; sleep 0.1; done
echo "module=$(grep -c libquibex_scriptengine /proc/$app/maps)"
kill -TERM $app; wait "$app"; echo "exit=$?"
)SH"));
    EXPECT_TRUE(out.contains("needed=0\n")) << out.constData();
    EXPECT_FALSE(out.contains("module=0\n")) << out.constData();
    EXPECT_TRUE(out.contains("module=")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
}

// Typed edits and SIGTERM with a dialog open: the dialog goes, the program
// ends cleanly, the edits are in a copy beside the script, the script is as
// it was and the output says where the copy is.
TEST(ProgramTest, SigtermKeepsTypedEditsInACopyAndClosesOpenDialogs)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini", kWindowsOptions);
    const QByteArray original = "M.Push(\"OK\");\r\n";
    home.write("TestSuite/Script/Typed.kx", original);
    // The About box is opened once before typing, so the script named on the
    // command line is open by then, and once after, so the keys typed before
    // it have reached the editor.
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
"$QUIBEX" --open "$QUIBEX_HOME/TestSuite/Script/Typed.kx" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
xdotool windowfocus --sync "$wid"
about() { xdotool key --delay 100 alt+h a; timeout 60 xdotool search --sync --onlyvisible --name 'Orvanti Infomation' >/dev/null || echo "no about box"; }
about
xdotool key Escape
timeout 60 sh -c 'while xdotool search --onlyvisible --name "Orvanti Infomation" >/dev/null; do sleep 0.1; done'
xdotool windowfocus --sync "$wid"
xdotool type --delay 50 'typed '
about
kill -TERM $app
wait "$app"; echo "exit=$?"
)sh"));
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_FALSE(out.contains("no about box")) << out.constData();
    EXPECT_EQ(home.read("TestSuite/Script/Typed.kx"), original);
    EXPECT_EQ(home.read("TestSuite/Script/Typed.kx.unsaved"), "typed " + original);
    EXPECT_TRUE(out.contains("are kept in " + home.file("TestSuite/Script/Typed.kx.unsaved").toUtf8())) << out.constData();
}

// An option file that cannot be read puts the start-up problems box up;
// SIGTERM closes it and the program ends, leaving no box behind.
TEST(ProgramTest, SigtermClosesTheStartupProblemsBox)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini/x", "a folder where the option file should be");
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
"$QUIBEX" & app=$!
n=0
while [ "$(xdotool search --onlyvisible --name 'Quibex Tool' 2>/dev/null | wc -l)" -lt 2 ]; do
  n=$((n+1)); [ $n -lt 600 ] || { echo "no box"; kill -9 $app; exit 2; }; sleep 0.1
done
echo "box up"
kill -TERM $app
wait "$app"; echo "exit=$?"
)sh"));
    EXPECT_TRUE(out.contains("box up")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
}

TEST(StartupProblems, AnUnreadableOptionFileIsListed)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini/x", "x");
    const QStringList problems = RunProgramStartup();
    ASSERT_EQ(problems.size(), 1) << problems.join('\n').toStdString();
    EXPECT_TRUE(problems[0].startsWith("The option file " + QDir::toNativeSeparators(home.file("Quibex_Option.ini")) +
                                       " cannot be read"))
        << problems[0].toStdString();
}

// What killed saves left in the program folder and the plan folders goes at
// start once it is old enough; the user's files stay.
TEST(StartupProblems, InterruptedSavesAreRemovedAtStart)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini", kWindowsOptions);
    const char* left[] = {"DeviceInfo.cfg.kQpZrW", "Quibex_Option.ini.AbcDef", "TestSuite/Plan.Plan.xYzAbC",
                          "TestSuite/Script/Call.KX.QqWwEe"};
    const char* users[] = {"TestSuite/Script/Call.KX.backup", "Image/logo.png.AbcDef", "Database/MVDB.mdb.AbcDef"};
    const auto writeHourOld = [&](const char* name, const QByteArray& bytes) {
        home.write(name, bytes);
        QFile file(home.file(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    };
    for (const char* name : left)
        writeHourOld(name, "half");
    for (const char* name : users)
        writeHourOld(name, "mine");
    home.write("TestSuite/Script/Open.kx.NowNow", "being saved now");

    RunProgramStartup();
    for (const char* name : left)
        EXPECT_FALSE(QFileInfo::exists(home.file(name))) << name;
    for (const char* name : users)
        EXPECT_EQ(home.read(name), "mine") << name;
    EXPECT_TRUE(QFileInfo::exists(home.file("TestSuite/Script/Open.kx.NowNow")));
}

// On a laptop screen smaller than the default size the window opens inside
// the screen, whole.
TEST(ProgramTest, WindowFitsASmallScreen)
{
    TempProgramFolder home;
    const QString out = QString::fromUtf8(DriveUnderXvfb(home, QStringLiteral(R"(
"$QUIBEX" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
xdotool getwindowgeometry --shell "$wid"
kill -TERM $app; wait "$app"; echo "exit=$?"
)"), QStringLiteral("1366x768x24")));
    QHash<QString, int> g;
    for (const QString& line : out.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            g.insert(line.left(eq), line.mid(eq + 1).toInt());
    }
    ASSERT_TRUE(g.contains("WIDTH") && g.contains("HEIGHT")) << out.toStdString();
    EXPECT_GE(g["X"], 0) << out.toStdString();
    EXPECT_GE(g["Y"], 0) << out.toStdString();
    EXPECT_LE(g["X"] + g["WIDTH"], 1366) << out.toStdString();
    EXPECT_LE(g["Y"] + g["HEIGHT"], 768) << out.toStdString();
    EXPECT_TRUE(out.contains("exit=0")) << out.toStdString();
}

} // namespace
