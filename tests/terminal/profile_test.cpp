// The real Sorbequint executable and its profile: a temporary folder that
// takes no copy of the profile, a profile its owner may not read, a folder
// another program keeps locked, two windows on one profile, and what a run
// leaves in the temporary folder.
#include "programfixture.h"
#include "support/folderlock.h"
#include "support/otheruser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A key the program does not know, which only a whole read keeps.
void AddForeignKey(const QTemporaryDir& config)
{
    QSettings(config.filePath(kProfile), QSettings::IniFormat).setValue("Other/kept", "yes");
}

bool EndedWell(QProcess& app)
{
    app.terminate();
    return app.waitForFinished(30000) && app.exitStatus() == QProcess::NormalExit && app.exitCode() == 0;
}

// Two windows on one profile, each on its own port (the port stored just
// before its start); false when one did not show.
bool StartTwoWindows(const Desktop& desktop, const QTemporaryDir& config, PtyPeer (&peers)[2], QProcess (&apps)[2],
                     QByteArray (&windows)[2])
{
    for (int i = 0; i < 2; ++i) {
        QSettings(config.filePath(kProfile), QSettings::IniFormat).setValue("Connection/Port", peers[i].Device());
        windows[i] = StartProgram(desktop, config, apps[i]);
        if (windows[i].isEmpty())
            return false;
    }
    return true;
}

// TMPDIR a regular file, missing, emptied while the window is up, or on a
// full file system: the program still starts on the port of its last
// session, and its close (the toolbar hidden) keeps every key of the
// profile and says nothing.
TEST(SorbequintProfile, ATemporaryFolderThatTakesNoCopyLosesNoSetting)
{
    enum class Tmp { RegularFile, Missing, EmptiedDuringTheRun, FullFileSystem };
    const std::pair<const char*, Tmp> rows[] = {{"a regular file", Tmp::RegularFile},
                                                {"missing", Tmp::Missing},
                                                {"emptied during the run", Tmp::EmptiedDuringTheRun},
                                                {"on a full file system", Tmp::FullFileSystem}};
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp());
    for (const auto& [name, how] : rows) {
        SCOPED_TRACE(name);
        if (how == Tmp::FullFileSystem && !otheruser::IsRoot())
            continue; // only root mounts a file system to fill
        PtyPeer peer;
        QTemporaryDir config, work;
        PrepareProfile(config, peer);
        AddForeignKey(config);
        const QString tmp = work.filePath("tmp");
        ProgramStart start;
        start.errors = work.filePath("errors.txt");
        start.environment.insert("TMPDIR", tmp);
        switch (how) {
        case Tmp::RegularFile: {
            QFile file(tmp);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            break;
        }
        case Tmp::Missing:
            break;
        case Tmp::EmptiedDuringTheRun:
            ASSERT_TRUE(QDir().mkdir(tmp));
            break;
        case Tmp::FullFileSystem:
            // A file system of its own for the program, filled up before it starts.
            ASSERT_TRUE(QDir().mkdir(tmp));
            start.launcher = {"unshare", "-m", "sh", "-c",
                              "mount -t tmpfs -o size=16k tmpfs \"$TMPDIR\" || exit 9; "
                              "cat /dev/zero >\"$TMPDIR/fill\" 2>/dev/null; exec \"$0\""};
            break;
        }
        QProcess app;
        ASSERT_FALSE(StartProgram(desktop, config, app, start).isEmpty());
        if (how == Tmp::EmptiedDuringTheRun)
            for (const QFileInfo& entry : QDir(tmp).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
        desktop.Shell("xdotool key ctrl+t");
        EXPECT_TRUE(EndedWell(app));

        QSettings saved(config.filePath(kProfile), QSettings::IniFormat);
        EXPECT_EQ(saved.value("Connection/Port").toString(), peer.Device());
        EXPECT_EQ(saved.value("Other/kept").toString(), "yes");
        EXPECT_EQ(saved.value("Window/show_tb").toInt(), 0) << "the close saved nothing";
        EXPECT_FALSE(Read(start.errors).contains("could not be saved")) << Read(start.errors).constData();
    }
}

// A profile its owner may write but not read (mode 0200): the close writes
// nothing over it and says why on standard error (a signal ended it).
TEST(SorbequintProfile, AProfileThatCannotBeReadIsNotWrittenAndSaidSo)
{
    SKIP_UNLESS_ROOT();
    using namespace otheruser;
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp());
    PtyPeer peer;
    QTemporaryDir config, work;
    PrepareProfile(config, peer);
    AddForeignKey(config);
    const QString profile = config.filePath(kProfile);
    const QByteArray before = Read(profile);
    for (const QString& folder : {config.path(), config.filePath("folquette")})
        Give(folder, 0, 0, 0777);
    Give(peer.Device(), 0, 0, 0666);
    Give(profile, kOwner, kGroup, 0200);
    ProgramStart start;
    start.errors = work.filePath("errors.txt");
    start.launcher = QStringList{"setpriv"} + SetprivAs(kOwner, kGroup);
    start.window = "^Sorbequint$"; // without its settings it opens COM1, which fails: a box says so
    QProcess app;
    ASSERT_FALSE(StartProgram(desktop, config, app, start).isEmpty());
    EXPECT_TRUE(EndedWell(app));
    EXPECT_EQ(Read(profile), before);
    EXPECT_EQ(StatOf(profile).st_mode & 07777, 0200u);
    EXPECT_TRUE(Read(start.errors).contains(QStringLiteral("The settings could not be saved in %1: ").arg(profile).toUtf8()))
        << Read(start.errors).constData();
}

// Another program keeps the profile's folder locked for a minute, for
// reasons of its own: the program still comes up on the port of its last
// session, and its close (the toolbar hidden, a filter added, a signal to
// end) gives up on the lock after a few seconds, while the other program
// still holds it. It writes neither the profile nor the filter file, and
// says which files it could not save, and why.
TEST(SorbequintProfile, AFolderLockedByAnotherProgramHoldsUpNeitherTheStartNorTheClose)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp());
    PtyPeer peer;
    QTemporaryDir config, work;
    PrepareProfile(config, peer);
    AddForeignKey(config);
    const QString profile = config.filePath(kProfile);
    const QString filterFile = WriteFilterFile(config, "err\r\n");
    ASSERT_FALSE(filterFile.isEmpty());
    const QByteArray before = Read(profile);
    FolderLockHolder holder(QFileInfo(profile).path());
    ASSERT_TRUE(holder.Holds());

    ProgramStart start;
    start.errors = work.filePath("errors.txt");
    QProcess app;
    ASSERT_FALSE(StartProgram(desktop, config, app, start).isEmpty()) << "no window on the stored port";
    desktop.Shell("xdotool key ctrl+t");
    ASSERT_TRUE(AddFilterFromKeys(desktop, app, "alpha"));
    // The list closed (Escape) has taken the filter.
    desktop.Shell(QStringLiteral("xdotool key Escape; timeout 30 sh -c 'while xdotool search --onlyvisible --all "
                                 "--pid %1 --name \"^Filters$\" >/dev/null; do sleep 0.1; done'")
                      .arg(app.processId()));
    QElapsedTimer closing;
    closing.start();
    EXPECT_TRUE(EndedWell(app));
    EXPECT_LT(closing.elapsed(), 20000) << "the close waited on for the lock";
    EXPECT_TRUE(holder.Holds()) << "the run outlasted the other program's lock";

    EXPECT_EQ(Read(profile).toStdString(), before.toStdString());
    EXPECT_EQ(Read(filterFile).toStdString(), "err\r\n");
    const QByteArray said = Read(start.errors);
    EXPECT_TRUE(said.contains(QStringLiteral("The settings could not be saved in %1: another program held its lock "
                                             "for more than 5 seconds.")
                                  .arg(profile)
                                  .toUtf8()))
        << said.constData();
    EXPECT_TRUE(said.contains(QStringLiteral("The filters could not be saved in %1: they go with the settings in %2, "
                                             "which could not be saved.")
                                  .arg(filterFile, profile)
                                  .toUtf8()))
        << said.constData();
}

// Two windows on one profile, one hiding its toolbar and the other showing
// its filter list: closed in either order, the profile keeps both. Before
// them, a window that changed nothing leaves the profile's bytes as they
// were, a line written by hand too.
TEST(SorbequintProfile, TwoWindowsKeepWhatEachChanged)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp());
    for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "the first closes first" : "the second closes first");
        PtyPeer peers[2];
        QTemporaryDir config;
        const QString profile = config.filePath(kProfile);
        {
            QProcess app;
            ASSERT_FALSE(StartOnDesktop(desktop, peers[0], config, app).isEmpty());
            ASSERT_TRUE(EndedWell(app));
        }
        QFile file(profile);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("; kept by hand\n");
        file.close();
        const QByteArray asLeft = Read(profile);
        {
            QProcess app;
            ASSERT_FALSE(StartProgram(desktop, config, app).isEmpty());
            ASSERT_TRUE(EndedWell(app));
        }
        EXPECT_EQ(Read(profile), asLeft) << "a window that changed nothing wrote the profile";

        QProcess apps[2];
        QByteArray windows[2];
        ASSERT_TRUE(StartTwoWindows(desktop, config, peers, apps, windows));
        desktop.Shell("xdotool windowactivate --sync " + windows[0] + " key ctrl+t");
        desktop.Shell("xdotool windowactivate --sync " + windows[1] + " key F12");
        ASSERT_FALSE(desktop.Shell(QStringLiteral("xdotool search --sync --onlyvisible --all --pid %1 --name '^Filters$'")
                                       .arg(apps[1].processId()))
                         .isEmpty());
        EXPECT_TRUE(EndedWell(apps[firstClosesFirst ? 0 : 1]));
        EXPECT_TRUE(EndedWell(apps[firstClosesFirst ? 1 : 0]));
        QSettings saved(profile, QSettings::IniFormat);
        EXPECT_EQ(saved.value("Window/show_tb").toInt(), 0);
        EXPECT_EQ(saved.value("Window/fdlg_showing").toInt(), 1);
    }
}

// A profile that holds only the port of each window (a first start but for
// the port): one window sets the baud rate to 57600 and hides its toolbar,
// the other changes nothing. Closed one after the other in either order, or
// at one moment, the profile keeps what the first changed and takes the
// defaults the windows showed only for the keys it still lacks.
TEST(SorbequintProfile, AWindowThatChangedNothingKeepsWhatAnotherChangedOnAProfileLackingKeys)
{
    enum class Close { ChangerFirst, ChangerLast, AtOneMoment };
    const std::pair<const char*, Close> rows[] = {{"the changer closes first", Close::ChangerFirst},
                                                  {"the changer closes last", Close::ChangerLast},
                                                  {"both close at one moment", Close::AtOneMoment}};
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp());
    for (const auto& [name, order] : rows) {
        SCOPED_TRACE(name);
        PtyPeer peers[2];
        QTemporaryDir config;
        const QString profile = config.filePath(kProfile);
        QProcess apps[2];
        QByteArray windows[2];
        ASSERT_TRUE(StartTwoWindows(desktop, config, peers, apps, windows));
        // Setup: the baud rate below the port, taken with Return (OK).
        desktop.Shell("xdotool windowactivate --sync " + windows[0] + " key ctrl+t ctrl+s");
        const QByteArray setup = desktop.Shell(
            QStringLiteral("xdotool search --sync --onlyvisible --all --pid %1 --name '^Setup$' | head -n 1")
                .arg(apps[0].processId()));
        ASSERT_FALSE(setup.isEmpty());
        desktop.Shell("xdotool windowactivate --sync " + setup + " key Tab ctrl+a; xdotool type 57600; "
                      "xdotool key Return; timeout 30 sh -c 'while xdotool search --onlyvisible --all --pid " +
                      QByteArray::number(apps[0].processId()) + " --name \"^Setup$\" >/dev/null; do sleep 0.1; done'");
        if (order == Close::AtOneMoment) {
            for (QProcess& app : apps)
                app.terminate();
            for (QProcess& app : apps)
                EXPECT_TRUE(EndedWell(app));
        } else {
            EXPECT_TRUE(EndedWell(apps[order == Close::ChangerFirst ? 0 : 1]));
            EXPECT_TRUE(EndedWell(apps[order == Close::ChangerFirst ? 1 : 0]));
        }
        QSettings saved(profile, QSettings::IniFormat);
        EXPECT_EQ(saved.value("Connection/Baudrate").toInt(), 57600);
        EXPECT_EQ(saved.value("Window/show_tb").toInt(), 0);
        EXPECT_EQ(saved.value("Misc/Tabsize").toInt(), 4) << "a default the windows showed";
        EXPECT_EQ(saved.value("Connection/Port").toString(), peers[1].Device());
    }
}

// No copy of the profile stays in the temporary folder (where the user's
// own folder is all the program keeps): none while the window is up, none
// after the program was killed or ended, and one that a killed run left a
// while ago is removed at the next start.
TEST(SorbequintProfile, NoCopyOfTheProfileStaysInTheTemporaryFolder)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp());
    PtyPeer peer;
    QTemporaryDir config, tmp, runtime;
    PrepareProfile(config, peer);
    const pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const QString own = tmp.filePath(QStringLiteral("quibex-%1").arg(::geteuid()));
    ASSERT_TRUE(QDir().mkdir(own));
    ASSERT_TRUE(QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString left = own + QStringLiteral("/profile.%1.AbCdEf").arg(dead);
    ASSERT_TRUE(QDir().mkdir(left));
    QFile copy(left + "/profile.ini");
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();
    const struct utimbuf anHourAgo{time(nullptr) - 3600, time(nullptr) - 3600};
    ASSERT_EQ(::utime(QFile::encodeName(left).constData(), &anHourAgo), 0);
    ProgramStart start;
    start.environment.insert("TMPDIR", tmp.path());
    start.environment.insert("XDG_RUNTIME_DIR", runtime.path()); // else Qt makes one in TMPDIR
    // The user's own folder, the one name of the program's there.
    const auto entries = [&] {
        const QStringList names = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        if (names != QStringList{QFileInfo(own).fileName()})
            return names.join(' ').toStdString();
        return QDir(own).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' ').toStdString();
    };

    QProcess killed;
    ASSERT_FALSE(StartProgram(desktop, config, killed, start).isEmpty());
    EXPECT_EQ(entries(), "") << "while the window is up";
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(30000));
    EXPECT_EQ(entries(), "") << "after a kill";

    QProcess ended;
    ASSERT_FALSE(StartProgram(desktop, config, ended, start).isEmpty());
    desktop.Shell("xdotool key ctrl+t");
    EXPECT_TRUE(EndedWell(ended));
    EXPECT_EQ(entries(), "") << "after the end";
    EXPECT_EQ(QSettings(config.filePath(kProfile), QSettings::IniFormat).value("Window/show_tb").toInt(), 0);
}

} // namespace
