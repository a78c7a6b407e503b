// What other users of the machine can do to a save: read what it makes,
// swap a link in while it writes, plant copies for it to tell of. None of
// it reaches the saver's files or words; and a save cut short is told
// only when a whole copy of the old text is kept, whatever path the file
// was reached by.
#include "common/profilescratch.h"
#include "common/savefile.h"
#include "support/otheruser.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>

using namespace otheruser;

// Named: its helpers share a unity batch with other files' own.
namespace againstothers {

constexpr uid_t kStranger = 12347;
constexpr gid_t kStrangerGroup = 23458;

void MakeFolder(const QString& path, uid_t uid, gid_t gid, mode_t mode)
{
    ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
    Give(path, uid, gid, mode);
}

void WriteFile(const QString& path, const QByteArray& bytes, uid_t uid, gid_t gid, mode_t mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
    file.close();
    Give(path, uid, gid, mode);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Another user who opens each new name in `folders` the moment it appears
// (and again as it is written), and keeps whatever it could read.
class Watcher {
public:
    Watcher(uid_t uid, gid_t gid, const QStringList& folders)
    {
        int ready[2], stop[2], out[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0 || ::pipe(out) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            ::close(out[0]);
            if (::setgroups(1, &gid) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
                ::_exit(2);
            Watch(folders, ready[1], stop[0], out[1]);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        ::close(out[1]);
        m_stop = stop[1];
        m_out = out[0];
        char c = 0;
        m_ready = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    bool IsReady() const { return m_ready; }
    // What it read, each file's bytes after its name.
    QByteArray Stop()
    {
        ::close(m_stop);
        QByteArray read;
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_out, buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            read.append(buffer, n);
        }
        ::close(m_out);
        ::waitpid(m_child, nullptr, 0);
        return read;
    }

private:
    static void Watch(const QStringList& folders, int ready, int stop, int out)
    {
        const int events = ::inotify_init1(IN_CLOEXEC);
        QHash<int, QByteArray> watched;
        for (const QString& folder : folders) {
            const int wd = ::inotify_add_watch(events, QFile::encodeName(folder).constData(),
                                               IN_CREATE | IN_MOVED_TO | IN_MODIFY);
            if (wd >= 0)
                watched.insert(wd, QFile::encodeName(folder));
        }
        (void)!::write(ready, "r", 1);
        QByteArray read;
        QList<std::pair<QByteArray, int>> opened;
        pollfd fds[2] = {{events, POLLIN, 0}, {stop, POLLIN, 0}};
        while (::poll(fds, 2, -1) >= 0 && !(fds[1].revents & (POLLIN | POLLHUP))) {
            alignas(inotify_event) char buffer[8192];
            const ssize_t got = ::read(events, buffer, sizeof buffer);
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (!event->len)
                    continue;
                const QByteArray path = watched.value(event->wd) + '/' + event->name;
                const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    opened.append({path, fd}); // kept open: read again at the end
            }
        }
        // What each file it got hold of holds in the end, even one renamed
        // or removed since.
        for (const auto& [path, fd] : opened) {
            struct stat info {};
            if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
                continue;
            char bytes[65536];
            const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
            read += path + ": " + QByteArray(bytes, qMax(n, ssize_t(0))) + '\n';
        }
        (void)!::write(out, read.constData(), size_t(read.size()));
    }

    pid_t m_child = -1;
    int m_stop = -1;
    int m_out = -1;
    bool m_ready = false;
};

// Everything below `folders` that `uid` can read, with the paths.
QByteArray ReadableBy(uid_t uid, gid_t gid, const QStringList& folders)
{
    return RunAs(uid, gid, [&] {
        QByteArray read;
        for (const QString& folder : folders) {
            QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile file(path);
                if (file.open(QIODevice::ReadOnly))
                    read += QFile::encodeName(path) + ": " + file.readAll() + '\n';
            }
        }
        return read;
    });
}

// The answer of a save as `uid`, with TMPDIR `temporary`; `step` runs
// between the steps of a save in place.
QByteArray SaveAs(uid_t uid, gid_t gid, const QString& path, const QByteArray& bytes, const QString& temporary,
                  const std::function<void(SaveStep)>& step = {})
{
    return RunAs(uid, gid, [&] {
        qputenv("TMPDIR", QFile::encodeName(temporary));
        SetSaveStepHook(step);
        QString error;
        return SaveFileAtomically(path, bytes, &error) ? QByteArray("saved") : error.toUtf8();
    });
}

// A save that is killed at `step`.
std::function<void(SaveStep)> KillAt(SaveStep at)
{
    return [at](SaveStep step) {
        if (step == at)
            ::raise(SIGKILL);
    };
}

// Where one file is saved: its folder in `home` (the owner's), a shared
// temporary folder, and a file of kOwner's.
struct Place {
    QTemporaryDir home;
    QTemporaryDir temporary;
    Place(mode_t homeMode, gid_t homeGroup = kGroup)
    {
        Give(home.path(), kOwner, homeGroup, homeMode);
        Give(temporary.path(), 0, 0, 01777);
    }
    QString folder() const { return home.filePath("s"); }
    QString file() const { return home.filePath("s/a.kx"); }
};

// Another user, watching every new name in the file's folder and in the
// temporary folder, reads nothing of a save: not the new text of a 0600 or
// 0640 file, not the old text of a 0644 file in a private folder that
// takes no new file; nor, after a kill, anything kept.
TEST(SavesAgainstOthers, AWatcherReadsNothingASaveMakes)
{
    SKIP_UNLESS_ROOT();
    const struct {
        const char* name;
        mode_t homeMode, folderMode, fileMode;
        uid_t watcher;
        gid_t watcherGroup;
        uid_t saver = kOwner;
        gid_t saverGroup = kGroup;
        gid_t fileGroup = kGroup;
        const char* acl = nullptr; // the file's, set with setfacl
    } rows[] = {
        {"a 0600 file in a group folder", 0755, 0775, 0600, kMember, kGroup},
        {"a 0640 file, the watcher not in its group", 0755, 0755, 0640, kStranger, kStrangerGroup},
        {"a 0644 file in a private folder that takes no new file", 0700, 0555, 0644, kStranger, kStrangerGroup},
        // Written in place (its owner and group cannot be given to a new
        // file), its old text kept beside it by a saver outside its group.
        {"a 0644 file whose ACL denies the watcher, saved by a user its ACL lets write", 0755, 0775, 0644,
         kStranger, kStrangerGroup, kMember, kGroup, 0, "u:12346:rw-,u:12347:---"},
    };
    constexpr int kSaves = 20;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Place place(row.homeMode);
        MakeFolder(place.folder(), kOwner, kGroup, row.folderMode);
        WriteFile(place.file(), "secret 0\n", kOwner, row.fileGroup, row.fileMode);
        if (row.acl) {
            ASSERT_EQ(QProcess::execute("setfacl", {"-m", row.acl, place.file()}), 0);
        }
        const mode_t mode = StatOf(place.file()).st_mode & 07777;
        Watcher watcher(row.watcher, row.watcherGroup, {place.folder(), place.temporary.path()});
        ASSERT_TRUE(watcher.IsReady());
        const QByteArray saved = RunAs(row.saver, row.saverGroup, [&] {
            qputenv("TMPDIR", QFile::encodeName(place.temporary.path()));
            // A pause at each step, the first right after a file is made:
            // time for the watcher to open what it may.
            SetSaveStepHook([](SaveStep) { ::usleep(10000); });
            for (int i = 1; i <= kSaves; ++i) {
                QString error;
                if (!SaveFileAtomically(place.file(), "secret " + QByteArray::number(i) + '\n', &error))
                    return error.toUtf8();
            }
            return QByteArray("saved");
        });
        EXPECT_EQ(saved, "saved");
        EXPECT_EQ(watcher.Stop().toStdString(), "");
        EXPECT_EQ(ReadFile(place.file()), "secret " + QByteArray::number(kSaves) + '\n');
        EXPECT_EQ(StatOf(place.file()).st_mode & 07777, mode);

        // Killed with the old text kept: nothing of it is open to the watcher.
        EXPECT_EQ(SaveAs(row.saver, row.saverGroup, place.file(), "new", place.temporary.path(),
                         KillAt(SaveStep::Committing)),
                  "(child failed)");
        EXPECT_EQ(ReadableBy(row.watcher, row.watcherGroup, {place.folder(), place.temporary.path()}).toStdString(), "");
    }
}

// A member of a shared group folder who owns the file swaps in a link to
// the saver's private file at any step of a save in place: the private
// file keeps its text and mode, and the save says it failed.
TEST(SavesAgainstOthers, ALinkSwappedInIsNeverWritten)
{
    SKIP_UNLESS_ROOT();
    for (const SaveStep at : {SaveStep::Checked, SaveStep::Made, SaveStep::Opened, SaveStep::CopyWritten,
                              SaveStep::OldTextKept, SaveStep::Committing}) {
        SCOPED_TRACE(int(at));
        Place place(0755);
        MakeFolder(place.folder(), 0, kGroup, 0775);
        WriteFile(place.file(), "the member's text\n", kMember, kGroup, 0664);
        const QString secret = place.home.filePath("private.txt");
        WriteFile(secret, "the saver's own\n", kOwner, kGroup, 0600);
        const QString link = place.home.filePath("s/link");
        const QByteArray answer = SaveAs(kOwner, kGroup, place.file(), "the script\n", place.temporary.path(),
                                         [&](SaveStep step) {
                                             if (step != at)
                                                 return;
                                             (void)!::symlink(QFile::encodeName(secret).constData(),
                                                              QFile::encodeName(link).constData());
                                             (void)!::rename(QFile::encodeName(link).constData(),
                                                             QFile::encodeName(place.file()).constData());
                                         });
        EXPECT_TRUE(answer.contains("was replaced")) << answer.constData();
        EXPECT_EQ(ReadFile(secret), "the saver's own\n");
        EXPECT_EQ(StatOf(secret).st_mode & 07777, 0600u);
        EXPECT_EQ(ReadableBy(kMember, kGroup, {place.folder(), place.temporary.path()}).toStdString(), "")
            << "no copy of the private file for the member";
    }
}

// Copies another user planted, in the shared temporary folder (also under
// the name of the saver's own folder) and beside a file in a shared group
// folder, are never told and never make a save fail.
TEST(SavesAgainstOthers, PlantedCopiesAreNeitherToldNorInTheWay)
{
    SKIP_UNLESS_ROOT();
    Place place(0755);
    MakeFolder(place.folder(), kOwner, kGroup, 0775);
    WriteFile(place.file(), "old\n", kOwner, kGroup, 0664);
    const QString temporary = place.temporary.path();
    const QByteArray planted = RunAs(kMember, kGroup, [&] {
        bool done = true;
        const QByteArray file = QFile::encodeName(place.file());
        for (const QString& folder : {temporary, temporary + "/quibex-12345", temporary + "/quibex-12345.1"}) {
            done = done && (QDir(folder).exists() || QDir().mkdir(folder));
            const QByteArray copy = QFile::encodeName(folder) + "/a.kx.original.AbCdEf";
            QFile(QFile::decodeName(copy)).open(QIODevice::WriteOnly);
            done = done && ::symlink(file.constData(), (copy + ".of").constData()) == 0;
        }
        QFile beside(place.folder() + "/a.kx.original.QwErTy");
        done = done && beside.open(QIODevice::WriteOnly) && beside.write("\nThe save was fine.") > 0;
        return done ? QByteArray("planted") : QByteArray("not planted");
    });
    ASSERT_EQ(planted, "planted");
    const QByteArray told = RunAs(kOwner, kGroup, [&] {
        qputenv("TMPDIR", QFile::encodeName(temporary));
        return (KeptOldTextNotices(place.file()) + KeptOldTextNotices(place.folder())).join('\n').toUtf8();
    });
    EXPECT_EQ(told, QByteArray());

    // The folder takes no new file now: the old text goes to the temporary folder.
    Give(place.folder(), kOwner, kGroup, 0555);
    EXPECT_EQ(SaveAs(kOwner, kGroup, place.file(), "new\n", temporary), "saved");
    EXPECT_EQ(ReadFile(place.file()), "new\n");
}

// A kill at each step of a save in place is told only once the copy of
// the old text is whole, and what it tells of holds that whole text.
TEST(SavesAgainstOthers, AKillIsToldOnlyWhenTheCopyIsWhole)
{
    SKIP_UNLESS_ROOT();
    const QByteArray old = QByteArray("old text\n").repeated(200000); // 1.8 MB
    for (const mode_t folderMode : {mode_t(0775), mode_t(0555)}) {
        for (const SaveStep at : {SaveStep::Checked, SaveStep::Made, SaveStep::Opened, SaveStep::CopyWritten,
                                  SaveStep::OldTextKept, SaveStep::Committing}) {
            SCOPED_TRACE(QStringLiteral("%1, step %2")
                             .arg(folderMode == 0775 ? "beside" : "in the temporary folder")
                             .arg(int(at))
                             .toStdString());
            Place place(0755);
            MakeFolder(place.folder(), kOwner, kGroup, folderMode);
            WriteFile(place.file(), old, kOwner, kGroup, 0644);
            ASSERT_EQ(::link(QFile::encodeName(place.file()).constData(),
                             QFile::encodeName(place.home.filePath("second")).constData()),
                      0); // written in place even where the folder takes files
            EXPECT_EQ(SaveAs(kOwner, kGroup, place.file(), "new", place.temporary.path(),
                             KillAt(at)),
                      "(child failed)");
            const QByteArray told = RunAs(kOwner, kGroup, [&] {
                qputenv("TMPDIR", QFile::encodeName(place.temporary.path()));
                const QStringList notices = KeptOldTextNotices(place.file());
                if (notices.isEmpty())
                    return QByteArray("untold");
                const QString copy = notices.first().section(QStringLiteral(" is kept in "), 1).chopped(1);
                return ReadFile(copy) == old ? QByteArray("whole") : QByteArray("told of a part");
            });
            EXPECT_EQ(told, at >= SaveStep::OldTextKept ? "whole" : "untold");
        }
    }
}

// A save cut short is told whatever path reaches the file: with the
// program folder reached through a link, by that link and by the real path.
TEST(SavesAgainstOthers, ACutSaveIsToldThroughLinkedFolders)
{
    SKIP_UNLESS_ROOT();
    for (const mode_t folderMode : {mode_t(0775), mode_t(0555)}) {
        SCOPED_TRACE(folderMode == 0775 ? "beside" : "in the temporary folder");
        Place place(0755);
        MakeFolder(place.folder(), kOwner, kGroup, folderMode);
        WriteFile(place.file(), "old\n", kOwner, kGroup, 0664);
        const QString linked = place.home.filePath("linked");
        ASSERT_EQ(::symlink("s", QFile::encodeName(linked).constData()), 0);
        EXPECT_EQ(SaveAs(kMember, kGroup, linked + "/a.kx", "new", place.temporary.path(),
                         KillAt(SaveStep::Committing)),
                  "(child failed)");
        const QByteArray told = RunAs(kMember, kGroup, [&] {
            qputenv("TMPDIR", QFile::encodeName(place.temporary.path()));
            QStringList counts;
            for (const QString& path : {linked + "/a.kx", linked, place.file(), place.folder()})
                counts << QString::number(KeptOldTextNotices(path).size());
            return counts.join(' ').toUtf8();
        });
        EXPECT_EQ(told, "1 1 1 1");
    }
}

// Root's save of a user's file cut short keeps the old text beside it as
// that user's, told to that user, who can read it.
TEST(SavesAgainstOthers, RootsCopyOfAUsersFileIsThatUsers)
{
    SKIP_UNLESS_ROOT();
    Place place(0755);
    MakeFolder(place.folder(), kOwner, kGroup, 0755);
    WriteFile(place.file(), "old\n", kOwner, kGroup, 0600);
    ASSERT_EQ(::link(QFile::encodeName(place.file()).constData(),
                     QFile::encodeName(place.home.filePath("second")).constData()),
              0); // written in place
    EXPECT_EQ(SaveAs(0, 0, place.file(), "new", place.temporary.path(),
                     KillAt(SaveStep::Committing)),
              "(child failed)");
    const QByteArray told = RunAs(kOwner, kGroup, [&] {
        qputenv("TMPDIR", QFile::encodeName(place.temporary.path()));
        const QStringList notices = KeptOldTextNotices(place.file());
        return notices.size() == 1 ? ReadFile(notices.first().section(QStringLiteral(" is kept in "), 1).chopped(1))
                                   : notices.join('\n').toUtf8();
    });
    EXPECT_EQ(told, "old\n");
}

// A save given the file its caller read writes that file or nothing: a
// link to the saver's private file or another file put in its place after
// the caller's look is not written, nor is the file made again where it
// went; a script that was a link when read is saved through it.
TEST(SavesAgainstOthers, OnlyTheFileTheCallerCheckedIsWritten)
{
    SKIP_UNLESS_ROOT();
    enum class Change { None, LinkToThePrivateFile, AnotherFileRenamedOver, Removed };
    const struct {
        const char* name;
        const char* saved; // the name the saver saves by
        Change change;     // what the member does after the saver's look
    } rows[] = {
        {"a link to the saver's private file swapped in", "a.kx", Change::LinkToThePrivateFile},
        {"another file renamed over it", "a.kx", Change::AnotherFileRenamedOver},
        {"removed", "a.kx", Change::Removed},
        {"read through the saver's own link", "mine", Change::None},
        {"read through the saver's own link, put over by a link to the private file", "mine",
         Change::LinkToThePrivateFile},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Place place(0755);
        MakeFolder(place.folder(), 0, kGroup, 02775); // the team's: members rename in it
        WriteFile(place.file(), "the member's text\n", kMember, kGroup, 0664);
        const QString secret = place.home.filePath("private.txt");
        WriteFile(secret, "the saver's own\n", kOwner, kGroup, 0600);
        const QString path = place.folder() + '/' + row.saved;
        if (QLatin1String(row.saved) == QLatin1String("mine")) {
            ASSERT_EQ(RunAs(kOwner, kGroup, [&] {
                          return QByteArray::number(::symlink("a.kx", QFile::encodeName(path).constData()));
                      }),
                      "0");
        }
        const FileIdentity read = FileIdentity::Of(StatOf(path));
        const QByteArray changed = RunAs(kMember, kGroup, [&] {
            const QByteArray name = QFile::encodeName(path);
            const QByteArray other = QFile::encodeName(place.folder() + "/other");
            switch (row.change) {
            case Change::None:
                return QByteArray("0");
            case Change::LinkToThePrivateFile:
                return QByteArray::number(::symlink(QFile::encodeName(secret).constData(), other.constData())
                                          | ::rename(other.constData(), name.constData()));
            case Change::AnotherFileRenamedOver: {
                QFile file(QFile::decodeName(other));
                if (!file.open(QIODevice::WriteOnly) || file.write("another\n") != 8)
                    return QByteArray("not written");
                file.close();
                return QByteArray::number(::rename(other.constData(), name.constData()));
            }
            case Change::Removed:
                return QByteArray::number(::unlink(name.constData()));
            }
            return QByteArray("?");
        });
        ASSERT_EQ(changed, "0");
        const QByteArray answer = RunAs(kOwner, kGroup, [&] {
            QString error;
            return SaveFileAtomically(path, "the script\n", &error, read) ? QByteArray("saved") : error.toUtf8();
        });
        EXPECT_EQ(ReadFile(secret), "the saver's own\n");
        EXPECT_EQ(StatOf(secret).st_mode & 07777, 0600u);
        if (row.change == Change::None) {
            EXPECT_EQ(answer, "saved");
            EXPECT_EQ(ReadFile(place.file()), "the script\n");
            EXPECT_TRUE(QFileInfo(path).isSymLink());
            continue;
        }
        EXPECT_TRUE(answer.contains("was replaced by another file while it was saved; it was not written"))
            << answer.constData();
        if (row.change == Change::Removed) {
            EXPECT_FALSE(QFileInfo::exists(place.file()));
        } else if (row.change == Change::AnotherFileRenamedOver) {
            EXPECT_EQ(ReadFile(place.file()), "another\n");
        } else if (path != place.file()) {
            EXPECT_EQ(ReadFile(place.file()), "the member's text\n");
        }
        EXPECT_FALSE(ReadableBy(kMember, kGroup, {place.folder(), place.temporary.path()}).contains("the saver's own"));
    }
}

// A link in a folder that others may write is followed only as the system
// follows one where it protects links: another user's link, in a folder
// that user does not own, is never followed, whoever saves (root too), and
// the refusal names the link and its owner; the saver's own link, the
// folder owner's, and a link in a folder only a group may write, are.
TEST(SavesAgainstOthers, LinksOthersMayPutInASharedFolderAreNotFollowed)
{
    SKIP_UNLESS_ROOT();
    const struct {
        const char* name;
        mode_t folderMode;
        uid_t folderOwner, linkOwner, saver;
        bool followed;
    } rows[] = {
        {"a shared sticky folder, a stranger's link, root saving", 01777, 0, kStranger, 0, false},
        {"a shared sticky folder, a stranger's link", 01777, 0, kStranger, kOwner, false},
        {"a world-writable folder without the sticky bit, a stranger's link", 0777, 0, kStranger, kOwner, false},
        {"a shared sticky folder, the saver's own link", 01777, 0, kOwner, kOwner, true},
        {"the stranger's own sticky folder, the stranger's link", 01777, kStranger, kStranger, kOwner, true},
        {"a group's folder, a member's link", 02775, 0, kMember, kOwner, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Place place(0755);
        const gid_t saverGroup = row.saver == 0 ? 0 : kGroup;
        MakeFolder(place.folder(), row.folderOwner, kGroup, row.folderMode);
        const QString target = place.home.filePath("own.txt"); // the saver's alone
        WriteFile(target, "kept\n", row.saver, saverGroup, 0600);
        ASSERT_EQ(RunAs(row.linkOwner, row.linkOwner == kStranger ? kStrangerGroup : kGroup,
                        [&] {
                            return QByteArray::number(::symlink(QFile::encodeName(target).constData(),
                                                                QFile::encodeName(place.file()).constData()));
                        }),
                  "0");
        const QByteArray answer = SaveAs(row.saver, saverGroup, place.file(), "written\n", place.temporary.path());
        EXPECT_TRUE(QFileInfo(place.file()).isSymLink());
        if (row.followed) {
            EXPECT_EQ(answer, "saved");
            EXPECT_EQ(ReadFile(target), "written\n");
            continue;
        }
        EXPECT_EQ(answer.toStdString(),
                  (place.file() + " is a link that user 12347 owns in a folder that others may write; the save does "
                                  "not follow it, and nothing was written")
                      .toStdString());
        EXPECT_EQ(ReadFile(target), "kept\n");
    }
}

// A save cut short while another user held the first name of the saver's
// own temporary folder kept its copy under a later one: it is still told,
// and what killed saves left there cleaned up, once that first name is free.
TEST(SavesAgainstOthers, ACopyKeptUnderALaterOwnFolderNameIsFoundOnceTheFirstIsFree)
{
    SKIP_UNLESS_ROOT();
    Place place(0755);
    MakeFolder(place.folder(), kOwner, kGroup, 0555); // takes no file: the copy goes to the temporary folder
    WriteFile(place.file(), "old\n", kOwner, kGroup, 0644);
    const QString held = place.temporary.filePath("quibex-12345");
    MakeFolder(held, kStranger, kStrangerGroup, 0700);
    EXPECT_EQ(SaveAs(kOwner, kGroup, place.file(), "new", place.temporary.path(), KillAt(SaveStep::Made)),
              "(child failed)");
    EXPECT_EQ(SaveAs(kOwner, kGroup, place.file(), "new", place.temporary.path(), KillAt(SaveStep::Committing)),
              "(child failed)");
    const QString later = place.temporary.filePath("quibex-12345.1");
    ASSERT_EQ(QDir(later).entryList(QDir::Files | QDir::System | QDir::Hidden).filter(".saving.").size(), 1);
    ASSERT_TRUE(QDir(held).removeRecursively());
    const QByteArray told = RunAs(kOwner, kGroup, [&] {
        qputenv("TMPDIR", QFile::encodeName(place.temporary.path()));
        RemoveSaveLeftoversInOwnFolders(0);
        return KeptOldTextNotices(place.file()).join('\n').toUtf8();
    });
    EXPECT_TRUE(told.contains(QFile::encodeName(later) + "/a.kx.original.")) << told.constData();
    EXPECT_EQ(QDir(later).entryList(QDir::Files | QDir::System | QDir::Hidden).filter(".saving.").size(), 0);
}

// Root's clean-up of the profile copies killed programs left, in a
// temporary folder where others may rename entries (world-writable, no
// sticky bit), while another user keeps swapping a link to a folder of
// root's in place of root's own folder: only root's own stale copies go.
TEST(SavesAgainstOthers, RootsCleanUpOfStaleProfileCopiesRemovesOnlyThem)
{
    SKIP_UNLESS_ROOT();
    QTemporaryDir shared, victim;
    Give(shared.path(), 0, 0, 0777);
    // A process id nobody has now: its copies are stale.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QByteArray stale = "profile." + QByteArray::number(gone) + ".AbCdEf";
    ASSERT_TRUE(QDir().mkpath(victim.filePath(stale)));
    QFile kept(victim.filePath(stale + "/keep.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const QByteArray own = QFile::encodeName(shared.filePath("quibex-0"));
    ASSERT_EQ(::mkdir(own.constData(), 0700), 0);
    const int ownFd = ::open(own.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const QByteArray decoy = QFile::encodeName(shared.filePath("decoy"));
    const pid_t swapper = ::fork();
    if (swapper == 0) {
        if (::setresgid(kStrangerGroup, kStrangerGroup, kStrangerGroup) != 0
            || ::setresuid(kStranger, kStranger, kStranger) != 0
            || ::symlink(QFile::encodeName(victim.path()).constData(), decoy.constData()) != 0)
            ::_exit(2);
        for (;;)
            ::renameat2(AT_FDCWD, own.constData(), AT_FDCWD, decoy.constData(), RENAME_EXCHANGE);
    }
    const QByteArray removed = RunAs(0, 0, [&] {
        qputenv("TMPDIR", QFile::encodeName(shared.path()));
        qunsetenv("XDG_RUNTIME_DIR");
        const timespec old[2] = {{::time(nullptr) - 600, 0}, {::time(nullptr) - 600, 0}};
        int cleaned = 0;
        for (int round = 0; round < 60; ++round) {
            ::mkdirat(ownFd, stale.constData(), 0700);
            ::utimensat(ownFd, stale.constData(), old, AT_SYMLINK_NOFOLLOW);
            RemoveStaleScratchCopies();
            struct stat info {};
            cleaned += ::fstatat(ownFd, stale.constData(), &info, 0) != 0;
            if (!QFile::exists(victim.filePath(stale + "/keep.txt")))
                return QByteArray("root's folder emptied in round ") + QByteArray::number(round);
        }
        return cleaned > 0 ? QByteArray("only its own") : QByteArray("never cleaned");
    });
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);
    ::close(ownFd);
    EXPECT_EQ(removed, "only its own");
    EXPECT_TRUE(QFile::exists(victim.filePath(stale + "/keep.txt")));
}

} // namespace againstothers
