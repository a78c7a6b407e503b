// A save works wherever the user may write the file, and changes nobody's
// rights to it: owner, group, mode with its set-ID bits, ACL and extended
// attributes stay, and the old text kept during a save in place is readable
// as the file was and is told of when that save was cut short.
#include "common/savefile.h"
#include "support/filesizelimit.h"
#include "support/otheruser.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/xattr.h>

using namespace otheruser;

namespace {

constexpr gid_t kOtherGroup = 23457;

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

void RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished()) << program.toStdString();
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

QByteArray Attribute(const QString& path, const char* name)
{
    char value[1024];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return size < 0 ? QByteArray("(none)") : QByteArray(value, size);
}

// A folder of root's that takes no new file from the others, and the
// user's temporary folder for the child to keep old text in.
struct RootFolder {
    TempProgramFolder home;
    QTemporaryDir temporary;
    RootFolder()
    {
        Give(home.path(), 0, 0, 0755);
        Give(temporary.path(), 0, 0, 01777);
    }
    QString file() const { return home.file("a.kx"); }
};

// What a save as `uid` answers: "saved" or its error; TMPDIR is the
// fixture's temporary folder for it.
QByteArray SaveAs(uid_t uid, gid_t gid, const QString& path, const QByteArray& bytes, const QString& temporary,
                  rlim_t sizeLimit = 0)
{
    return RunAs(uid, gid, [&] {
        qputenv("TMPDIR", QFile::encodeName(temporary));
        std::optional<FileSizeLimit> limit;
        if (sizeLimit)
            limit.emplace(sizeLimit);
        QString error;
        return SaveFileAtomically(path, bytes, &error) ? QByteArray("saved") : error.toUtf8();
    });
}

// A save as `uid` killed once it has written part of the new text: whether
// it died there (the copy of the old text is then all it left).
bool KilledMidSave(uid_t uid, gid_t gid, const QString& path, const QString& temporary)
{
    return RunAs(uid, gid, [&]() -> QByteArray {
               qputenv("TMPDIR", QFile::encodeName(temporary));
               CAtomicFileWriter file(path);
               if (!file.Open() || !file.Write("half new"))
                   return file.ErrorString().toUtf8();
               ::raise(SIGKILL);
               return "lived";
           })
           == "(child failed)";
}

// A file the user may write in a folder they may not: a group member's, a
// user named in the file's ACL, the owner's own file in root's folder. It is
// saved in place with everything kept and nothing left anywhere; a write
// that fails part way puts the old text back.
TEST(SavesInAFolderThatTakesNoFile, WriteTheFileWhereItStands)
{
    SKIP_UNLESS_ROOT();
    const QByteArray old = QByteArray("old text\r\n").repeated(1000);
    const QByteArray text = QByteArray(2 * old.size(), 'n');
    const struct {
        const char* name;
        uid_t saver;
        gid_t group;
        mode_t mode;
        const char* acl; // added to the file, or null
        rlim_t sizeLimit;
        bool saved;
    } rows[] = {
        {"a group member, 0664", kMember, kGroup, 0664, nullptr, 0, true},
        {"a user named in the ACL", kMember, kOtherGroup, 0644, "u:12346:rw-", 0, true},
        {"the owner", kOwner, kGroup, 0644, nullptr, 0, true},
        {"the owner, setuid", kOwner, kGroup, 04755, nullptr, 0, true},
        {"a group member, the disk full part way", kMember, kGroup, 0664, nullptr, rlim_t(old.size() + 100), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RootFolder folder;
        folder.home.write("a.kx", old);
        Give(folder.file(), kOwner, kGroup, row.mode);
        if (row.acl)
            RunTool("setfacl", {"-m", row.acl, folder.file()});
        const struct stat before = StatOf(folder.file());
        const QByteArray acl = Attribute(folder.file(), "system.posix_acl_access");
        const QByteArray answer = SaveAs(row.saver, row.group, folder.file(), text, folder.temporary.path(), row.sizeLimit);
        EXPECT_EQ(answer == "saved", row.saved) << answer.constData();
        EXPECT_EQ(folder.home.read("a.kx"), row.saved ? text : old);
        const struct stat after = StatOf(folder.file());
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, kOwner);
        EXPECT_EQ(after.st_gid, kGroup);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(Attribute(folder.file(), "system.posix_acl_access"), acl);
        EXPECT_EQ(FilesIn(folder.home.path()), QStringList{"a.kx"});
        EXPECT_EQ(FilesIn(folder.temporary.path()), QStringList());
    }
}

// Where no copy of the old text can be kept either, nothing is written,
// and the refusal names the folder that takes no file and each temporary
// folder tried; none is "/".
TEST(SavesInAFolderThatTakesNoFile, AreRefusedNamingTheFolderWhenNoCopyCanBeKept)
{
    SKIP_UNLESS_ROOT();
    RootFolder folder;
    folder.home.write("a.kx", "old");
    Give(folder.file(), kOwner, kGroup, 0664);
    // A mount namespace of its own where no temporary folder takes a file;
    // the fixture's folder, wherever it is, stays as it is.
    const QByteArray answer = RunAs(0, 0, [&]() -> QByteArray {
        const QByteArray home = QFile::encodeName(folder.home.path());
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return "no namespace";
        const int kept = ::open(home.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        for (const char* shared : {"/tmp", "/dev/shm"}) {
            if (::mount("tmpfs", shared, "tmpfs", 0, nullptr) != 0)
                return "no mount";
            if (home.startsWith(QByteArray(shared) + '/')
                && (!QDir().mkpath(QFile::decodeName(home))
                    || ::mount(("/proc/self/fd/" + QByteArray::number(kept)).constData(), home.constData(), nullptr,
                               MS_BIND, nullptr) != 0))
                return "no bind";
            if (::mount(nullptr, shared, nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return "no read-only mount";
        }
        qunsetenv("XDG_RUNTIME_DIR");
        return SaveAs(kMember, kGroup, folder.file(), "new", folder.file() /* not a folder */);
    });
    EXPECT_NE(answer, "saved");
    EXPECT_TRUE(answer.contains(QFile::encodeName(folder.home.path()))) << answer.constData();
    for (const QByteArray& tried : {QFile::encodeName(folder.file()) + ": ", QByteArray("/tmp: "), QByteArray("/dev/shm: ")})
        EXPECT_TRUE(answer.contains(tried)) << answer.constData();
    EXPECT_FALSE(answer.contains("(/:")) << answer.constData();
    EXPECT_EQ(folder.home.read("a.kx"), "old");
    EXPECT_EQ(FilesIn(folder.home.path()), QStringList{"a.kx"});

    const QByteArray fresh = SaveAs(kMember, kGroup, folder.home.file("new.kx"), "new", folder.temporary.path());
    EXPECT_TRUE(fresh.contains(QFile::encodeName(folder.home.path()))) << fresh.constData();
}

// Root's save of a file with an ACL entry and an extended attribute gives
// the new file both; a folder's default ACL gives a file that had none no
// entry; no right is widened.
TEST(SavesKeepRights, AclEntriesAndExtendedAttributes)
{
    SKIP_UNLESS_ROOT();
    TempProgramFolder home;
    Give(home.path(), 0, 0, 0755);
    home.write("a.kx", "old");
    Give(home.file("a.kx"), kOwner, kGroup, 0640);
    RunTool("setfacl", {"-m", "u:12346:rw-", home.file("a.kx")});
    RunTool("setfattr", {"-n", "user.origin", "-v", "bench 4", home.file("a.kx")});
    home.write("b.kx", "old");
    Give(home.file("b.kx"), kOwner, kGroup, 0640);
    RunTool("setfacl", {"-d", "-m", "u:12347:rwx", home.path()});
    for (const char* name : {"a.kx", "b.kx"}) {
        SCOPED_TRACE(name);
        const QString path = home.file(name);
        const struct stat before = StatOf(path);
        const QByteArray acl = Attribute(path, "system.posix_acl_access");
        const QByteArray origin = Attribute(path, "user.origin");
        QString error;
        ASSERT_TRUE(SaveFileAtomically(path, "new", &error)) << error.toStdString();
        EXPECT_EQ(home.read(name), "new");
        EXPECT_EQ(Attribute(path, "system.posix_acl_access"), acl);
        EXPECT_EQ(Attribute(path, "user.origin"), origin);
        const struct stat after = StatOf(path);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(after.st_uid, kOwner);
        EXPECT_EQ(after.st_gid, kGroup);
    }
    EXPECT_EQ(RunAs(kMember, kOtherGroup, [&] {
                  QFile file(home.file("a.kx"));
                  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
              }),
              "new")
        << "the user the ACL names still reads it";
    EXPECT_EQ(FilesIn(home.path()), (QStringList{"a.kx", "b.kx"}));
}

// A user's save of their own set-ID file keeps the bits, whole or in place
// (a second hard link).
TEST(SavesKeepRights, TheOwnersSetIdBits)
{
    SKIP_UNLESS_ROOT();
    for (const bool linked : {false, true}) {
        for (const mode_t mode : {mode_t(04750), mode_t(02775), mode_t(06755), mode_t(02750), mode_t(04700)}) {
            SCOPED_TRACE(QStringLiteral("%1%2").arg(QString::number(mode, 8), linked ? " linked" : "").toStdString());
            TempProgramFolder home;
            home.write("a.kx", "old");
            Give(home.path(), kOwner, kGroup, 0755);
            Give(home.file("a.kx"), kOwner, kGroup, mode);
            if (linked) {
                ASSERT_EQ(::link(QFile::encodeName(home.file("a.kx")).constData(),
                                 QFile::encodeName(home.file("b.kx")).constData()), 0);
            }
            EXPECT_EQ(SaveAs(kOwner, kGroup, home.file("a.kx"), "new", home.path()), "saved");
            EXPECT_EQ(home.read("a.kx"), "new");
            EXPECT_EQ(StatOf(home.file("a.kx")).st_mode & 07777, mode);
        }
    }
}

// A save in place killed while it writes leaves the file half new; the
// old text stays in its copy and is told of for the file and for its
// folder. Beside the file where the folder takes files, readable as the
// file is; in the saver's own temporary folder where it does not.
TEST(SavesCutShort, TellWhereTheOldTextIsKept)
{
    SKIP_UNLESS_ROOT();
    const QByteArray old = QByteArray("old text\r\n").repeated(1000);
    for (const mode_t folderMode : {mode_t(0775), mode_t(0755)}) {
        SCOPED_TRACE(folderMode == 0775 ? "beside the file" : "in the temporary folder");
        RootFolder folder;
        folder.home.write("a.kx", old);
        Give(folder.home.path(), kOwner, kGroup, folderMode);
        Give(folder.file(), kOwner, kGroup, 0664);
        const QString path = folder.file();
        const QString temporary = folder.temporary.path();
        EXPECT_TRUE(KilledMidSave(kMember, kGroup, path, temporary));
        EXPECT_TRUE(folder.home.read("a.kx").startsWith("half new"));

        // Told to the saver, whose copy it is.
        const QList<QByteArray> told = RunAs(kMember, kGroup, [&] {
                                           qputenv("TMPDIR", QFile::encodeName(temporary));
                                           return (KeptOldTextNotices(path).join('\n') + QChar(0)
                                                   + KeptOldTextNotices(folder.home.path()).join('\n'))
                                               .toUtf8();
                                       }).split('\0');
        const QStringList forFile = QString::fromUtf8(told.value(0)).split('\n', Qt::SkipEmptyParts);
        const QStringList forFolder = QString::fromUtf8(told.value(1)).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(forFile.size(), 1) << forFolder.join('\n').toStdString();
        EXPECT_EQ(forFolder, forFile);
        const QString keptIn = folderMode == 0775 ? folder.home.path() : temporary + "/quibex-12346";
        EXPECT_TRUE(forFile.first().startsWith(QStringLiteral("The save of %1 was cut short: its old text is kept in %2/a.kx.original.")
                                                   .arg(path, keptIn)))
            << forFile.first().toStdString();
        const QString copy = forFile.first().section(QStringLiteral(" is kept in "), 1).chopped(1);
        const struct stat kept = StatOf(copy);
        EXPECT_EQ(kept.st_uid, kMember);
        EXPECT_EQ(kept.st_gid, kGroup);
        // Beside the file, readable as the file is; elsewhere the saver's alone.
        EXPECT_EQ(kept.st_mode & 07777, folderMode == 0775 ? 0664u : 0600u);
        EXPECT_EQ(RunAs(kOwner, kGroup, [&] {
                      QFile file(copy);
                      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
                  }),
                  folderMode == 0775 ? old : QByteArray("(unreadable)"));
        EXPECT_TRUE(KeptOldTextNotices(folder.home.file("b.kx")).isEmpty()) << "another file's save";
    }
}

// The copy of the old text a save in place keeps beside the file (here
// after a kill) shuts out whoever the file shuts out: it carries the file's
// group, ACL and mode, or, where the saver cannot give it the file's group
// or ACL, it is the saver's alone. A user the file's ACL denies reads it in
// no row.
TEST(SavesCutShort, TheCopyBesideTheFileShutsOutWhomTheFileShutsOut)
{
    SKIP_UNLESS_ROOT();
    constexpr uid_t kDenied = 12347;
    const struct {
        const char* name;
        uid_t saver;
        gid_t saverGroup;
        gid_t fileGroup;
        bool carried; // the copy has the file's group, ACL and mode
    } rows[] = {
        {"a member of the file's group", kMember, kGroup, kGroup, true},
        {"a user its ACL lets write, outside its group", kMember, kGroup, kOtherGroup, false},
        {"root", 0, 0, kOtherGroup, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RootFolder folder;
        Give(folder.home.path(), kOwner, kGroup, 0777);
        folder.home.write("a.kx", "old\n");
        Give(folder.file(), kOwner, row.fileGroup, 0664);
        RunTool("setfacl", {"-m", "u:12346:rw-,u:12347:---", folder.file()});
        ASSERT_EQ(::link(QFile::encodeName(folder.file()).constData(),
                         QFile::encodeName(folder.home.file("second")).constData()),
                  0); // written in place
        const QString path = folder.file();
        EXPECT_TRUE(KilledMidSave(row.saver, row.saverGroup, path, folder.temporary.path()));
        const QStringList copies = FilesIn(folder.home.path()).filter(".original.");
        ASSERT_EQ(copies.size(), 1) << FilesIn(folder.home.path()).join(' ').toStdString();
        const QString copy = folder.home.file(copies.first());
        const struct stat kept = StatOf(copy);
        EXPECT_EQ(kept.st_uid, row.saver == 0 ? kOwner : row.saver);
        if (row.carried) {
            EXPECT_EQ(kept.st_gid, row.fileGroup);
            EXPECT_EQ(kept.st_mode & 07777, StatOf(path).st_mode & 07777);
            EXPECT_EQ(Attribute(copy, "system.posix_acl_access"), Attribute(path, "system.posix_acl_access"));
        } else {
            EXPECT_EQ(kept.st_mode & 07777, 0600u);
        }
        EXPECT_EQ(RunAs(kDenied, kOtherGroup, [&] {
                      QFile file(copy);
                      return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
                  }),
                  "(unreadable)");
    }
}

} // namespace
