// The program's start-up sequence against temporary program folders, in
// process (a table) and through the real executable.
#include "common/mframeoption.h"
#include "common/comports.h"
#include "common/textcodec.h"
#include "iface/devassign.h"
#include "iface/ifsmain.h"
#include "mframe/shell/commandline.h"
#include "mframe/shell/startup.h"
#include "common/savefile.h"
#include "support/otheruser.h"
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
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <QDataStream>
#include <unistd.h>
#include <functional>
#include <memory>
#include <optional>
#include <random>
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

// What saves cut short kept of the old texts in the program's folders is
// told at the start, file by file.
TEST(StartupNotices, OldTextsKeptBySavesCutShortAreTold)
{
    TempProgramFolder home;
    RunProgramStartup();
    home.write("DeviceInfo.cfg.original.AbCdEf", "old");
    home.write("TestSuite/Script/A.kx.original.QwErTy", "old");
    home.write("TestSuite/Script/B.kx.original.short", "a name of the user's");
    const QStringList problems = RunProgramStartup();
    EXPECT_EQ(problems,
              (QStringList{QStringLiteral("The save of %1 was cut short: its old text is kept in %2.")
                               .arg(home.file("DeviceInfo.cfg"), home.file("DeviceInfo.cfg.original.AbCdEf")),
                           QStringLiteral("The save of %1 was cut short: its old text is kept in %2.")
                               .arg(home.file("TestSuite/Script/A.kx"), home.file("TestSuite/Script/A.kx.original.QwErTy"))}));
}

// With the program folder reached through a link, a save of its own cut
// short while its old text went to the temporary folder is told at the
// start; copies another user put there, under the name of the user's own
// folder too, and beside the file are not.
TEST(StartupNotices, ACutSaveIsToldThroughALinkedProgramFolderAndPlantedCopiesAreNot)
{
    SKIP_UNLESS_ROOT();
    using namespace otheruser;
    TempProgramFolder home;
    RunProgramStartup();
    home.write("DeviceInfo.cfg", "old\n");
    home.write("Quibex_Option.ini.original.AbCdEf", "planted");
    Give(home.file("Quibex_Option.ini.original.AbCdEf"), kOwner, kGroup, 0644);
    Give(home.file("DeviceInfo.cfg"), kOwner, kGroup, 0664);
    Give(home.path(), 0, 0, 0755); // takes no new file from the member
    QTemporaryDir links, temporary;
    Give(temporary.path(), 0, 0, 01777);
    Give(links.path(), 0, 0, 0755);
    const QString linked = links.filePath("home");
    ASSERT_TRUE(QFile::link(home.path(), linked));
    const QByteArray member = QFile::encodeName(temporary.filePath(QStringLiteral("quibex-%1").arg(kMember)));
    const QByteArray planted = RunAs(kOwner, kGroup, [&] {
        const QByteArray copy = member + "/DeviceInfo.cfg.original.AbCdEf";
        const bool done = ::mkdir(member.constData(), 0755) == 0 && QFile(QFile::decodeName(copy)).open(QIODevice::WriteOnly)
                          && ::symlink(QFile::encodeName(home.file("DeviceInfo.cfg")).constData(), (copy + ".of").constData()) == 0;
        return done ? QByteArray("planted") : QByteArray("not planted");
    });
    ASSERT_EQ(planted, "planted");
    const auto asMember = [&](const std::function<QByteArray()>& work) {
        return RunAs(kMember, kGroup, [&] {
            qputenv("QUIBEX_HOME", QFile::encodeName(linked));
            qputenv("TMPDIR", QFile::encodeName(temporary.path()));
            return work();
        });
    };
    EXPECT_EQ(asMember([&]() -> QByteArray {
                  SetSaveStepHook([](SaveStep step) {
                      if (step == SaveStep::Committing)
                          ::raise(SIGKILL);
                  });
                  QString error;
                  return SaveFileAtomically(linked + "/DeviceInfo.cfg", "new\n", &error) ? "saved" : error.toUtf8();
              }).toStdString(),
              "(child failed)");
    const QByteArray told = asMember([] { return KeptOldTextsAtStart().join('\n').toUtf8(); });
    const QString kept = temporary.filePath(QStringLiteral("quibex-%1.1/DeviceInfo.cfg.original.").arg(kMember));
    EXPECT_TRUE(told.startsWith(QStringLiteral("The save of %1 was cut short: its old text is kept in %2")
                                    .arg(QFileInfo(home.file("DeviceInfo.cfg")).canonicalFilePath(), kept)
                                    .toUtf8()))
        << told.constData();
    EXPECT_EQ(told.count('\n'), 0) << told.constData();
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
    // `launcher`: a command that runs the program by exec (nohup), when
    // not empty.
    ProgramOnFolder(const TempProgramFolder& home, const QString& runtime, const QString& data, const QStringList& args = {},
                    const QString& workingFolder = {}, const QStringList& launcher = {})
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
        if (launcher.isEmpty())
            process.start(QStringLiteral(QUIBEX_EXE), args);
        else
            process.start(launcher.first(), launcher.mid(1) + QStringList{QStringLiteral(QUIBEX_EXE)} + args);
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

// A program folder with a second plan to open, and the runtime and data
// folders the programs started on it share.
struct FolderWithAPlan {
    FolderWithAPlan()
    {
        home.write("Quibex_Option.ini", kWindowsOptions);
        home.write("TestSuite/Other/Other.plan", "<TestPlan name=\"Other\" loop=\"1\" checked=\"1\">\r\n</TestPlan>\r\n");
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A later start that names the plan, relative to its working folder.
    std::unique_ptr<ProgramOnFolder> StartHandingOverThePlan()
    {
        return std::make_unique<ProgramOnFolder>(home, runtime.path(), data.path(),
                                                 QStringList{QString::fromLatin1(kOpenOnlyFlag), QStringLiteral("Other/Other.plan")},
                                                 home.file("TestSuite"));
    }
    void HandOverThePlan() { ExpectThePlanHandedOver(*StartHandingOverThePlan()); }
    // The later start ends and the running window opens the plan (the
    // option file then names it).
    void ExpectThePlanHandedOver(ProgramOnFolder& later)
    {
        ASSERT_TRUE(later.process.waitForFinished(30000));
        EXPECT_EQ(later.process.exitCode(), 0) << later.process.readAll().constData();
        QElapsedTimer t;
        t.start();
        while (!home.read("Quibex_Option.ini").contains("PlanFilePath=Other.plan") && t.elapsed() < 60000)
            QThread::msleep(50);
        EXPECT_TRUE(home.read("Quibex_Option.ini").contains("PlanRootPath=TestSuite\\Other\r\n"))
            << home.read("Quibex_Option.ini").constData();
    }

    TempProgramFolder home;
    QTemporaryDir runtime;
    QTemporaryDir data;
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
    FolderWithAPlan folder;
    const TempProgramFolder& home = folder.home;
    const QTemporaryDir& runtime = folder.runtime;
    const QTemporaryDir& data = folder.data;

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

    // A plan named by a later start opens in the running window.
    folder.HandOverThePlan();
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

// Waits until the program listens for later starts; its channel's path, or
// empty when it ended or took more than a minute.
QString WaitForTheChannel(ProgramOnFolder& program, const QTemporaryDir& runtime)
{
    QElapsedTimer t;
    t.start();
    while (program.Running() && t.elapsed() < 60000) {
        const QStringList found = QDir(runtime.path()).entryList({QStringLiteral("quibex-*")}, QDir::System);
        if (!found.isEmpty())
            return runtime.path() + QLatin1Char('/') + found.first();
        QThread::msleep(50);
    }
    return QString();
}

// A peer on the hand-over channel that sends without end is dropped once it
// passes what one hand-over may hold; the program goes on and takes the
// next start's file.
TEST(ProgramTest, AHandOverPeerThatNeverEndsIsDropped)
{
    FolderWithAPlan folder;
    const TempProgramFolder& home = folder.home;
    const QTemporaryDir& runtime = folder.runtime;
    const QTemporaryDir& data = folder.data;
    ProgramOnFolder holder(home, runtime.path(), data.path());
    const QString channel = WaitForTheChannel(holder, runtime);
    ASSERT_FALSE(channel.isEmpty()) << holder.process.readAll().constData();

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(channel);
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const timeval patience{30, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    // A list of one name that claims to be ever so long, and keeps coming.
    QByteArray head;
    QDataStream out(&head, QIODevice::WriteOnly);
    out << quint32(1) << quint32(0x7ffffff0);
    const QByteArray endless(64 * 1024, 'a');
    qint64 sent = ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
    int error = 0;
    while (sent < 256LL * 1024 * 1024) {
        const ssize_t n = ::send(fd, endless.constData(), size_t(endless.size()), MSG_NOSIGNAL);
        if (n < 0) {
            error = errno;
            break;
        }
        sent += n;
    }
    ::close(fd);
    EXPECT_TRUE(error == EPIPE || error == ECONNRESET) << "sent " << sent << " bytes, error " << error;
    EXPECT_LT(sent, 16LL * 1024 * 1024);
    ASSERT_TRUE(holder.Running());

    folder.HandOverThePlan();
    SendTerm(holder.process);
    ASSERT_TRUE(holder.process.waitForFinished(30000));
    EXPECT_EQ(holder.process.exitCode(), 0) << holder.process.readAll().constData();
}

// What happens to one file of a folder, as inotify reports it: the events
// of `mask` that name the file (for its writes: a save in place closes it
// written, an atomic save moves a copy onto it).
class FileEvents {
public:
    FileEvents(const QString& folder, const QByteArray& name, uint32_t mask) : m_name(name)
    {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0 && inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), mask) < 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~FileEvents()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Watching() const { return m_fd >= 0; }
    // The events seen so far.
    int Count()
    {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && QByteArray(event->name) == m_name)
                    ++m_count;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return m_count;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    int m_count = 0;
};

// Waits until the program has done its whole start (its desktop entry is
// written last); false when it ended or took more than a minute.
bool WaitForTheWholeStart(ProgramOnFolder& program, const QTemporaryDir& data)
{
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(data.path() + "/applications/quibex.desktop") && program.Running() && t.elapsed() < 60000)
        QThread::msleep(50);
    return program.Running() && QFileInfo::exists(data.path() + "/applications/quibex.desktop");
}

// However large, the option file is read once while the program starts:
// every setting, the COM ports and the other sections come from that one
// reading (the file last changed long ago, as a user's file has).
TEST(ProgramTest, TheOptionFileIsReadOnceAtStart)
{
    TempProgramFolder home;
    QByteArray options = kWindowsOptions;
    options.insert(0, QByteArray("; a long history of notes\r\n").repeated(100000));
    home.write("Quibex_Option.ini", options);
    {
        QFile file(home.file("Quibex_Option.ini"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    FileEvents opens(home.path(), "Quibex_Option.ini", IN_OPEN);
    ASSERT_TRUE(opens.Watching());
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QTemporaryDir data;
    ProgramOnFolder program(home, runtime.path(), data.path());
    ASSERT_TRUE(WaitForTheWholeStart(program, data)) << program.process.readAll().constData();
    EXPECT_EQ(opens.Count(), 1);
    SendTerm(program.process);
    ASSERT_TRUE(program.process.waitForFinished(30000));
    EXPECT_EQ(program.process.exitCode(), 0) << program.process.readAll().constData();
    EXPECT_EQ(home.read("Quibex_Option.ini"), options);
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
focus "$wid"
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
program="$(dirname "$QUIBEX")/libquibex_program.so"
[ -f "$program" ] || echo "no program module"
echo "needed=$(readelf -d "$QUIBEX" "$program" | grep NEEDED | grep -c -e libQt6Qml -e libQt6Network -e libquibex_scriptengine)"
"$QUIBEX" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
for i in $(seq 100); do grep -q libquibex_scriptengine /proc/$app/maps && break; sleep 0.1; done
echo "module=$(grep -c libquibex_scriptengine /proc/$app/maps)"
kill -TERM $app; wait "$app"; echo "exit=$?"
)SH"));
    EXPECT_TRUE(out.contains("needed=0\n")) << out.constData();
    EXPECT_FALSE(out.contains("no program module")) << out.constData();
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
focus "$wid"
open_about && close_about
focus "$wid"
xdotool type --delay 50 'typed '
open_about
kill -TERM $app
wait "$app"; echo "exit=$?"
)sh"));
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_FALSE(out.contains("driver:")) << out.constData();
    EXPECT_EQ(home.read("TestSuite/Script/Typed.kx"), original);
    EXPECT_EQ(home.read("TestSuite/Script/Typed.kx.unsaved"), "typed " + original);
    EXPECT_TRUE(out.contains("are kept in " + home.file("TestSuite/Script/Typed.kx.unsaved").toUtf8())) << out.constData();
}

// A program folder nobody may write (a read-only mount; a folder installed
// by root for users) cannot be locked: that is no other program holding it,
// so the window starts, with the start-up box saying why, and ends cleanly.
TEST(ProgramTest, AProgramFolderThatCannotBeWrittenStarts)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini", kWindowsOptions);
    const QStringList before = FolderSnapshot(home.path());
    // As root no permission keeps the program out: the folder is mounted
    // read-only in a mount namespace of the program's own.
    const QString start = geteuid() == 0
        ? QStringLiteral(R"(unshare -m sh -c 'mount --bind "$QUIBEX_HOME" "$QUIBEX_HOME" &&
                             mount -o remount,bind,ro "$QUIBEX_HOME" && exec "$QUIBEX"' & app=$!)")
        : QStringLiteral(R"(chmod 0555 "$QUIBEX_HOME"; "$QUIBEX" & app=$!)");
    const QByteArray out = DriveUnderXvfb(home, start + QStringLiteral(R"sh(
box_up
kill -TERM $app
wait "$app"; echo "exit=$?"
chmod 0755 "$QUIBEX_HOME"
)sh"));
    EXPECT_TRUE(out.contains("box up")) << out.constData();
    EXPECT_FALSE(out.contains("in use by another")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_EQ(FolderSnapshot(home.path()), before);
}

// A start that shows a box while it starts (here its option file cannot be
// read) already answers later starts: they hand their file over and end.
TEST(ProgramTest, ALaterStartIsAnsweredWhileTheFirstShowsAStartupBox)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini/x", "a folder where the option file should be");
    home.write("TestSuite/Script/Later.kx", "SendToLog(\"later\", \"BLUE\");\r\n");
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
"$QUIBEX" & app=$!
box_up
"$QUIBEX" --open "$QUIBEX_HOME/TestSuite/Script/Later.kx"; echo "later=$?"
kill -0 $app && echo "first runs"
kill -TERM $app
wait "$app"; echo "exit=$?"
)sh"));
    EXPECT_TRUE(out.contains("box up")) << out.constData();
    EXPECT_TRUE(out.contains("later=0\n")) << out.constData();
    EXPECT_TRUE(out.contains("first runs")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
}

// An option file that cannot be read puts the start-up problems box up;
// SIGTERM closes it and the program ends, leaving no box behind.
TEST(ProgramTest, SigtermClosesTheStartupProblemsBox)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini/x", "a folder where the option file should be");
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
"$QUIBEX" & app=$!
box_up
kill -TERM $app
wait "$app"; echo "exit=$?"
)sh"));
    EXPECT_TRUE(out.contains("box up")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
}

// A program folder of its own (with `options` as its option file, none when
// empty) and runtime and data folders of its own, for a program to start on.
struct OwnStart {
    explicit OwnStart(const QByteArray& options = {})
    {
        if (!options.isEmpty())
            home.write("Quibex_Option.ini", options);
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ProgramOnFolder& Start(const QStringList& launcher = {})
    {
        return program.emplace(home, runtime.path(), data.path(), QStringList(), QString(), launcher);
    }
    qint64 Pid() const { return program->process.processId(); }
    // Sends SIGTERM and expects the program to end by itself with status 0.
    void ExpectCleanEndOnSigterm()
    {
        SendTerm(program->process);
        ASSERT_TRUE(program->process.waitForFinished(30000));
        EXPECT_EQ(program->process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program->process.exitCode(), 0) << program->process.readAll().constData();
    }

    TempProgramFolder home;
    QTemporaryDir runtime;
    QTemporaryDir data;
    std::optional<ProgramOnFolder> program;
};

// The first start on a fresh program folder writes its option file once,
// with every default in it, and nothing more until it ends.
TEST(ProgramTest, TheFirstStartWritesTheOptionFileOnce)
{
    OwnStart start;
    FileEvents writes(start.home.path(), "Quibex_Option.ini", IN_CLOSE_WRITE | IN_MOVED_TO);
    ASSERT_TRUE(writes.Watching());
    ASSERT_TRUE(WaitForTheWholeStart(start.Start(), start.data)) << start.program->process.readAll().constData();
    start.ExpectCleanEndOnSigterm();
    EXPECT_EQ(writes.Count(), 1);
    const QByteArray options = start.home.read("Quibex_Option.ini");
    EXPECT_TRUE(options.contains("\r\nIs Object Max Wait Time Set=5000\r\n")) << options.constData();
    EXPECT_TRUE(options.contains("[MODEL]\r\nModel Name=MODEL NAME\r\n")) << options.constData();
}

// Whether a process catches SIGTERM or holds it back for its handler, from
// /proc (false when it has gone).
bool TakesSigterm(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    quint64 mask = 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:") || line.startsWith("SigBlk:"))
            mask |= line.mid(7).trimmed().toULongLong(nullptr, 16);
    return mask & (1ull << (SIGTERM - 1));
}

// SIGTERM at any moment of the start, from the first the program runs its
// own code (it takes the signal from then on) to a window that is up, ends
// it cleanly with status 0, on a fresh folder and on a used one. Before its
// first instruction no program can catch anything.
TEST(ProgramTest, SigtermAtAnyMomentOfTheStartEndsCleanly)
{
    const int delaysMs[] = {0, 0, 1, 2, 5, 10, 20, 35, 50, 75, 100, 150, 200, 300, 500, 800, 1200};
    for (const bool fresh : {true, false}) {
        for (const int delay : delaysMs) {
            SCOPED_TRACE(fresh ? "fresh folder" : "used folder");
            SCOPED_TRACE(delay);
            OwnStart start(fresh ? QByteArray() : kWindowsOptions);
            ProgramOnFolder& program = start.Start();
            const qint64 pid = start.Pid();
            ASSERT_GT(pid, 0);
            QElapsedTimer t;
            t.start();
            while (!TakesSigterm(pid) && program.process.state() == QProcess::Running && t.elapsed() < 30000) {
            }
            ASSERT_TRUE(TakesSigterm(pid)) << "the program never takes SIGTERM";
            if (delay > 0)
                QThread::msleep(unsigned(delay));
            start.ExpectCleanEndOnSigterm();
        }
    }
}

// A start that inherits SIGHUP or SIGINT ignored (nohup; a shell's
// background job, which ignores SIGINT) keeps it ignored, and still ends
// cleanly on SIGTERM. A plain start ends cleanly on either.
TEST(ProgramTest, SignalsIgnoredAtTheStartStayIgnored)
{
    struct Row {
        const char* name;
        QStringList launcher;
        int signal;
        bool ignored;
    };
    const Row rows[] = {
        {"nohup, SIGHUP", {"nohup"}, SIGHUP, true},
        {"background job, SIGINT", {"sh", "-c", "trap '' INT; exec \"$0\" \"$@\""}, SIGINT, true},
        {"plain start, SIGHUP", {}, SIGHUP, false},
        {"plain start, SIGINT", {}, SIGINT, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        OwnStart start(kWindowsOptions);
        ProgramOnFolder& program = start.Start(row.launcher);
        ASSERT_TRUE(WaitForTheWholeStart(program, start.data)) << program.process.readAll().constData();
        SendSignal(program.process, row.signal);
        if (row.ignored) {
            EXPECT_FALSE(program.process.waitForFinished(3000)) << program.process.readAll().constData();
            start.ExpectCleanEndOnSigterm();
        } else {
            ASSERT_TRUE(program.process.waitForFinished(30000));
            EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program.process.exitCode(), 0) << program.process.readAll().constData();
        }
    }
}

// Holds the process still (SIGSTOP, which nothing catches or holds back)
// until it has stopped; false when it ended first.
bool HoldStill(qint64 pid)
{
    ::kill(pid_t(pid), SIGSTOP);
    for (;;) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype afterName = line.lastIndexOf(')');
        const char state = afterName >= 0 && afterName + 2 < line.size() ? line[afterName + 2] : 'X';
        if (state == 'T')
            return true;
        if (state == 'Z' || state == 'X')
            return false;
        QThread::usleep(50);
    }
}

// A start held on its way: its device file is a pipe that nobody writes
// yet, which the start reads before its window exists, as a file on a
// network folder that does not answer holds it. Alive and listening, it
// goes on once the file is let go.
class HeldDeviceFile {
public:
    explicit HeldDeviceFile(const TempProgramFolder& home) : m_path(QFile::encodeName(home.file("DeviceInfo.cfg")))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
    }
    bool Made() const { return m_made; }
    // Gives the start its file; false when no start came to read it within
    // a minute.
    bool LetGo()
    {
        QElapsedTimer t;
        t.start();
        int fd;
        while ((fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 && errno == ENXIO
               && t.elapsed() < 60000)
            QThread::msleep(50);
        if (fd < 0)
            return false;
        const QByteArray bytes = DeviceInfo();
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(fd);
        return written;
    }

private:
    QByteArray m_path;
    bool m_made = false;
};

struct FirstStartCase {
    const char* name;
    bool heldWhileStarting; // else it has started
    bool stopped;           // held still with SIGSTOP, else let go
};

void PrintTo(const FirstStartCase& c, std::ostream* os) { *os << c.name; }

class FirstStartTest : public ::testing::TestWithParam<FirstStartCase> {};

// A later start waits for a first start that is alive, however long its
// start takes (well beyond the 10 s a later start waits for a word), and
// hands its plan over once the window has started. Only a first start that
// is stuck (held still), while it starts or after, is one that does not
// answer: the later start says so and shows its box, which SIGTERM closes.
TEST_P(FirstStartTest, ALaterStartWaitsForItWhileItLivesAndNotWhileItIsStuck)
{
    const FirstStartCase& c = GetParam();
    FolderWithAPlan folder;
    std::optional<HeldDeviceFile> held;
    if (c.heldWhileStarting) {
        held.emplace(folder.home);
        ASSERT_TRUE(held->Made());
    }
    ProgramOnFolder first(folder.home, folder.runtime.path(), folder.data.path());
    const qint64 pid = first.process.processId();
    if (c.heldWhileStarting) {
        ASSERT_FALSE(WaitForTheChannel(first, folder.runtime).isEmpty()) << first.process.readAll().constData();
    } else {
        ASSERT_TRUE(WaitForTheWholeStart(first, folder.data)) << first.process.readAll().constData();
        ASSERT_TRUE(HoldStill(pid));
    }

    const std::unique_ptr<ProgramOnFolder> later = folder.StartHandingOverThePlan();
    if (c.heldWhileStarting) {
        EXPECT_FALSE(later->process.waitForFinished(15000)) << later->process.readAll().constData();
        if (c.stopped) {
            ASSERT_TRUE(HoldStill(pid));
        }
    }
    if (c.stopped) {
        QByteArray said;
        QElapsedTimer t;
        t.start();
        while (!said.contains("does not answer") && later->Running() && t.elapsed() < 60000) {
            later->process.waitForReadyRead(100);
            said += later->process.readAll();
        }
        EXPECT_TRUE(said.contains("is in use by another Quibex Tool, which does not answer.")) << said.constData();
        EXPECT_TRUE(later->Running()) << "its box is up";
        SendTerm(later->process);
        ASSERT_TRUE(later->process.waitForFinished(30000));
        EXPECT_EQ(later->process.exitCode(), 0) << later->process.readAll().constData();
        ::kill(pid_t(pid), SIGCONT);
    }
    if (held) {
        ASSERT_TRUE(held->LetGo());
    }
    if (!c.stopped) {
        folder.ExpectThePlanHandedOver(*later);
        EXPECT_FALSE(later->process.readAll().contains("does not answer"));
    }
    ASSERT_TRUE(first.Running());
    SendTerm(first.process);
    ASSERT_TRUE(first.process.waitForFinished(30000));
    EXPECT_EQ(first.process.exitCode(), 0) << first.process.readAll().constData();
}

INSTANTIATE_TEST_SUITE_P(
    Table, FirstStartTest,
    ::testing::Values(FirstStartCase{"SlowToStart", true, false}, FirstStartCase{"StuckWhileStarting", true, true},
                      FirstStartCase{"StuckOnceStarted", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The program takes SIGTERM before its start does anything: before it
// loads its libraries (Qt, tens of milliseconds) and before it takes its
// program folder (the lock file it makes there on a fresh one). The
// program is held still for each look, so the step and the signal's
// handling are read at one moment however busy the machine is, and let run
// a little between looks. Either order is proven once seen; a start whose
// first look comes after both (the program was quicker than the first
// look) is tried again on a new start.
TEST(ProgramTest, SigtermIsTakenBeforeTheStartDoesAnything)
{
    const std::pair<const char*, std::function<bool(qint64, const TempProgramFolder&)>> steps[] = {
        {"loads Qt", [](qint64 pid, const TempProgramFolder&) {
             QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
             return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Core");
         }},
        {"takes its program folder",
         [](qint64, const TempProgramFolder& home) { return QFileInfo::exists(home.file("Quibex.lock")); }},
    };
    for (const auto& [step, done] : steps) {
        SCOPED_TRACE(step);
        bool proven = false, refuted = false;
        for (int attempt = 0; attempt < 10 && !proven && !refuted; ++attempt) {
            OwnStart start;
            ProgramOnFolder& program = start.Start();
            const qint64 pid = start.Pid();
            ASSERT_GT(pid, 0);
            QElapsedTimer t;
            t.start();
            while (!proven && !refuted && program.process.state() == QProcess::Running && t.elapsed() < 30000) {
                if (!HoldStill(pid))
                    break;
                const bool stepDone = done(pid, start.home);
                const bool taken = TakesSigterm(pid);
                ::kill(pid_t(pid), SIGCONT);
                proven = taken && !stepDone;  // taken while the step was not yet done
                refuted = stepDone && !taken; // the step done while a signal would kill
                if (taken && stepDone)
                    break; // neither: too quick to tell
                QThread::usleep(100);
            }
            start.ExpectCleanEndOnSigterm();
        }
        EXPECT_TRUE(proven);
        EXPECT_FALSE(refuted);
    }
}

// A plan that is there but cannot be read (cut short, random bytes, suites
// nested deeper than a plan may be), named on the command line, handed over
// by a later start or restored from the last session: no box; the output
// pane says so in red and the run log records it once as a plan that cannot
// be opened, with its name and path. The plan that was open stays the one
// the option file names, so the next start opens it and has nothing to say.
TEST(ProgramTest, APlanThatCannotBeReadIsRecordedWithoutABox)
{
    QByteArray deep = "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">";
    deep += QByteArray("<TestSuite name=\"S\" checked=\"1\" loop=\"1\">").repeated(300);
    deep += QByteArray("</TestSuite>").repeated(300) + "</TestPlan>";
    QByteArray random(4096, '\0');
    std::mt19937 bytes(7);
    for (char& c : random)
        c = char(bytes());
    const std::pair<const char*, QByteArray> plans[] = {
        {"cut short", "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">\r\n  <TestSuite name=\"S\" che"},
        {"random bytes", random},
        {"nested 300 deep", deep},
    };
    const std::pair<const char*, const char*> roads[] = {
        {"command line", R"sh("$QUIBEX" --open "$QUIBEX_HOME/TestSuite/Broken.Plan" & app=$!)sh"},
        {"command line, run", R"sh("$QUIBEX" "$QUIBEX_HOME/TestSuite/Broken.Plan" & app=$!)sh"},
        {"hand-over", R"sh("$QUIBEX" & app=$!
timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' >/dev/null
"$QUIBEX" --open "$QUIBEX_HOME/TestSuite/Broken.Plan"; echo "later=$?")sh"},
        {"restored", R"sh("$QUIBEX" & app=$!)sh"},
    };
    for (const auto& [plan, bytes] : plans) {
        for (const auto& [road, start] : roads) {
            SCOPED_TRACE(plan);
            SCOPED_TRACE(road);
            TempProgramFolder home;
            QByteArray options = kWindowsOptions;
            if (QByteArray(road) == "restored")
                options.replace("PlanFilePath=Plan.Plan", "PlanFilePath=Broken.Plan");
            home.write("Quibex_Option.ini", options);
            home.write("TestSuite/Broken.Plan", bytes);
            home.write("TestSuite/Plan.Plan", "<TestPlan name=\"Open\" loop=\"1\" checked=\"1\">\r\n</TestPlan>\r\n");
            const bool restored = QByteArray(road) == "restored";
            const QString laterStart = restored ? QString() : QStringLiteral(R"sh(
"$QUIBEX" & app=$!
timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' >/dev/null
sleep 2
kill -TERM $app
wait "$app"; echo "next=$?"
)sh");
            const QByteArray out = DriveUnderXvfb(home, QLatin1String(start) + QStringLiteral(R"sh(
n=0
until grep -rqs --include='*.Log' 'Plan file cannot be opened' "$QUIBEX_HOME/TestSuite/Log"; do
  n=$((n+1)); [ $n -lt 600 ] || { echo "no record"; break; }; sleep 0.1
done
sleep 1
echo "windows=$(xdotool search --onlyvisible --name 'Quibex Tool' 2>/dev/null | wc -l)"
kill -TERM $app
wait "$app"; echo "exit=$?"
)sh") + laterStart);
            EXPECT_FALSE(out.contains("no record")) << out.constData();
            EXPECT_TRUE(out.contains("windows=1\n")) << out.constData();
            EXPECT_TRUE(out.contains("exit=0")) << out.constData();
            EXPECT_FALSE(out.contains("later=") && !out.contains("later=0")) << out.constData();
            EXPECT_EQ(home.read("TestSuite/Broken.Plan"), bytes);
            EXPECT_EQ(home.read("Quibex_Option.ini"), restored ? options : kWindowsOptions);
            if (!restored) {
                EXPECT_TRUE(out.contains("next=0")) << out.constData();
            }
            QStringList records;
            QDirIterator logs(home.file("TestSuite/Log"), {QStringLiteral("*.Log")}, QDir::Files, QDirIterator::Subdirectories);
            while (logs.hasNext()) {
                QFile log(logs.next());
                if (log.open(QIODevice::ReadOnly))
                    records += QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n")).filter(QStringLiteral("Plan file cannot be opened"));
            }
            ASSERT_EQ(records.size(), 1);
            const QStringList columns = records[0].split(QLatin1Char('\t'));
            ASSERT_EQ(columns.size(), 8) << records[0].toStdString();
            EXPECT_EQ(columns[4].toStdString(), "Broken.Plan");
            EXPECT_EQ(columns[7].toStdString(), home.file("TestSuite/Broken.Plan").toStdString());
        }
    }
}

// Later starts hand over file after file while the program asks whether to
// save the edits of its open script: one box stays up, whatever they name
// (missing files, other scripts), and once it is answered the last script
// named opens; a missing file opens no box at all.
TEST(ProgramTest, HandOversNeverStackBoxes)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini", kWindowsOptions);
    for (const char* name : {"First", "Second", "Third", "Last"})
        home.write(QStringLiteral("TestSuite/Script/%1.kx").arg(QLatin1String(name)), "M.Push(\"OK\");\r\n");
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
S="$QUIBEX_HOME/TestSuite/Script"
"$QUIBEX" --open "$QUIBEX_HOME/None0.kx" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
for i in 1 2 3 4 5 6 7 8 9; do "$QUIBEX" --open "$QUIBEX_HOME/None$i.kx" || echo "later failed"; done
sleep 1
echo "missing=$(xdotool search --onlyvisible --name 'Quibex Tool' 2>/dev/null | wc -l)"
"$QUIBEX" --open "$S/First.kx"
focus "$wid"
open_about && close_about
focus "$wid"
xdotool type --delay 50 'typed '
open_about && close_about
"$QUIBEX" --open "$S/Second.kx"
box_up
for name in None1 Third None2 Second None3 Last; do "$QUIBEX" --open "$S/$name.kx" || echo "later failed"; done
sleep 1
echo "asking=$(xdotool search --onlyvisible --name 'Quibex Tool' 2>/dev/null | wc -l)"
keys_on 'Quibex Tool'
xdotool key alt+n
sleep 1
echo "answered=$(xdotool search --onlyvisible --name 'Quibex Tool' 2>/dev/null | wc -l)"
focus "$wid"
open_about && close_about
focus "$wid"
xdotool type --delay 50 'z'
open_about
kill -TERM $app
wait "$app"; echo "exit=$?"
)sh"));
    EXPECT_TRUE(out.contains("missing=1\n")) << out.constData();
    EXPECT_TRUE(out.contains("box up")) << out.constData();
    EXPECT_TRUE(out.contains("asking=2\n")) << out.constData();
    EXPECT_TRUE(out.contains("answered=1\n")) << out.constData();
    EXPECT_FALSE(out.contains("later failed")) << out.constData();
    EXPECT_FALSE(out.contains("driver:")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    // Answered No: the first script's edits are gone, and the last script
    // named is the one open (its edit is kept in a copy at the end).
    EXPECT_EQ(home.read("TestSuite/Script/First.kx"), "M.Push(\"OK\");\r\n");
    EXPECT_FALSE(QFileInfo::exists(home.file("TestSuite/Script/First.kx.unsaved")));
    EXPECT_FALSE(QFileInfo::exists(home.file("TestSuite/Script/Second.kx.unsaved")));
    EXPECT_FALSE(QFileInfo::exists(home.file("TestSuite/Script/Third.kx.unsaved")));
    EXPECT_EQ(home.read("TestSuite/Script/Last.kx.unsaved"), "zM.Push(\"OK\");\r\n");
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
    const char* left[] = {"DeviceInfo.cfg.saving.kqpzrw", "Quibex_Option.ini.saving.AbcDef",
                          "TestSuite/Plan.Plan.saving.XYZABC", "TestSuite/Script/Call.KX.saving.QqWwEe"};
    const char* users[] = {"TestSuite/Script/Call.KX.backup", "Image/logo.png.saving.AbcDef",
                           "Database/MVDB.mdb.saving.AbcDef"};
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
    home.write("TestSuite/Script/Open.kx.saving.NowNow", "being saved now");

    RunProgramStartup();
    for (const char* name : left)
        EXPECT_FALSE(QFileInfo::exists(home.file(name))) << name;
    for (const char* name : users)
        EXPECT_EQ(home.read(name), "mine") << name;
    EXPECT_TRUE(QFileInfo::exists(home.file("TestSuite/Script/Open.kx.saving.NowNow")));
}

// On a laptop screen smaller than the default size the window opens inside
// the screen, whole.
TEST(ProgramTest, WindowFitsASmallScreen)
{
    struct Screen {
        const char* size;
        int width;
        int height;
        bool windowManager; // its frame and title bar must fit too
    } screens[] = {{"1366x768x24", 1366, 768, false}, {"1280x860x24", 1280, 860, true}, {"1024x700x24", 1024, 700, true}};
    for (const Screen& screen : screens) {
        TempProgramFolder home;
        // The window manager may place and fit the window after it maps:
        // its geometry is read once it has stayed the same for a moment.
        const QString out = QString::fromUtf8(DriveUnderXvfb(home, QStringLiteral(R"(
"$QUIBEX" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
last=; n=0
while [ $n -lt 100 ]; do
  now=$(xdotool getwindowgeometry --shell "$wid"); [ "$now" = "$last" ] && break
  last=$now; n=$((n+1)); sleep 0.3
done
# xwininfo's absolute place: xdotool counts a frame's title bar twice.
xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: */X=/p; s/.*Absolute upper-left Y: */Y=/p; s/^ *Width: */WIDTH=/p; s/^ *Height: */HEIGHT=/p'
kill -TERM $app; wait "$app"; echo "exit=$?"
)"), QString::fromLatin1(screen.size), screen.windowManager));
        QHash<QString, int> g;
        for (const QString& line : out.split(QLatin1Char('\n'))) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                g.insert(line.left(eq), line.mid(eq + 1).toInt());
        }
        ASSERT_TRUE(g.contains("WIDTH") && g.contains("HEIGHT")) << screen.size << out.toStdString();
        EXPECT_GE(g["X"], 0) << screen.size << out.toStdString();
        EXPECT_GE(g["Y"], 0) << screen.size << out.toStdString();
        EXPECT_LE(g["X"] + g["WIDTH"], screen.width) << screen.size << out.toStdString();
        EXPECT_LE(g["Y"] + g["HEIGHT"], screen.height) << screen.size << out.toStdString();
        EXPECT_TRUE(out.contains("exit=0")) << screen.size << out.toStdString();
    }
}

} // namespace

// A script opened in the real window, one Korean syllable and one letter
// typed at its start and saved: the file stays in the encoding it was read
// in, its other bytes as they were. A character the encoding cannot hold
// puts a message up and is not written.
TEST(ProgramTest, TypedTextIsSavedInTheScriptsOwnEncoding)
{
    const auto cp949 = [](const char* utf8) { return EncodeCp949(QString::fromUtf8(utf8)); };
    struct Case {
        const char* name;
        QByteArray original;
        QByteArray saved;      // after "가x" is typed at the start
        const char* refused;   // the key typed first and refused with a message, or null
    } cases[] = {
        {"cp949 beside latin words", cp949("// Home키 체크\r\nM.Push(\"Log창\");\r\n"),
         cp949("가x// Home키 체크\r\nM.Push(\"Log창\");\r\n"), "eacute"},
        {"utf-8 ordinal", "// 2\xC2\xAA prueba\r\nM.Touch(1, 2);\r\n",
         "\xEA\xB0\x80x// 2\xC2\xAA prueba\r\nM.Touch(1, 2);\r\n", nullptr},
        {"utf-8 accented word", "// Il display \xC3\xA8 acceso\r\n",
         "\xEA\xB0\x80x// Il display \xC3\xA8 acceso\r\n", nullptr},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(IsValidUtf8(c.original)) << c.name; // the bytes read either way
        TempProgramFolder home;
        home.write("Quibex_Option.ini", kWindowsOptions);
        home.write("TestSuite/Script/Typed.kx", c.original);
        home.write("expected", c.saved);
        // The About box, opened and closed, shows the script on the command
        // line is open before the keys go in.
        const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
script="$QUIBEX_HOME/TestSuite/Script/Typed.kx"
"$QUIBEX" --open "$script" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
until_windows() { n=0; while [ "$(windows "$1")" "$2" "$3" ]; do n=$((n+1)); [ $n -lt 600 ] || return 1; sleep 0.1; done; }
focus "$wid"
open_about && close_about
focus "$wid"
refused='%1'
if [ -n "$refused" ]; then
  held_key "$refused"
  until_windows 'Quibex Tool' -lt 2 && echo "message shown" || echo "no message"
  keys_on 'Quibex Tool'
  xdotool key Return
  until_windows 'Quibex Tool' -gt 1
  focus "$wid"
fi
held_key UAC00
xdotool type --delay 50 'x'
xdotool key ctrl+s
n=0; until cmp -s "$script" "$QUIBEX_HOME/expected"; do n=$((n+1)); [ $n -lt 300 ] || break; sleep 0.1; done
kill -TERM $app
wait "$app"; echo "exit=$?"
)sh").arg(QString::fromUtf8(c.refused ? c.refused : "")));
        EXPECT_TRUE(out.contains("exit=0")) << c.name << out.constData();
        EXPECT_FALSE(out.contains("driver:")) << c.name << out.constData();
        EXPECT_EQ(out.contains("message shown"), c.refused != nullptr) << c.name << out.constData();
        EXPECT_EQ(home.read("TestSuite/Script/Typed.kx"), c.saved) << c.name;
    }
}
