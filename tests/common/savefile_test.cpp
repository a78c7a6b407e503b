// What interrupted atomic saves leave behind, and its removal at start.
#include "common/savefile.h"
#include "common/diskversion.h"
#include "support/filesizelimit.h"
#include "support/bytenames.h"
#include "support/otheruser.h"
#include "support/tempprogramfolder.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <ctime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QStringList kOwn{QStringLiteral(".ini"), QStringLiteral(".cfg"), QStringLiteral(".kx")};

void Age(const QString& path, int seconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime));
}

TEST(InterruptedSaves, NamesOfOurOwnTemporaryFilesOnly)
{
    struct Row {
        const char* name;
        bool ours;
    } rows[] = {
        {"DeviceInfo.cfg.saving.aBcDeF", true},  {"Quibex_Option.ini.saving.QWERTY", true},
        {"test.KX.saving.xyzzyx", true},         {"notes.kx.backup", false},
        {"notes.kx.BACKUP", false},              {"DeviceInfo.cfg.aBcDeF", false},
        {"DeviceInfo.cfg", false},               {"DeviceInfo.cfg.saving.aB1DeF", false},
        {"DeviceInfo.cfg.saving.aBcDe", false},  {"DeviceInfo.cfg.saving.aBcDeFg", false},
        {"photo.png.saving.aBcDeF", false},      {".cfg.saving.aBcDeF", false},
        {"DeviceInfo.cfg_saving.aBcDeF", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsInterruptedSaveName(QString::fromLatin1(row.name), kOwn), row.ours) << row.name;
}

// Whatever letters a save draws, what it leaves while it writes is taken for
// an interrupted save's, and the file named is the user's file.
TEST(InterruptedSaves, WhatASaveLeavesWhileWritingIsRecognised)
{
    TempProgramFolder home;
    for (int i = 0; i < 200; ++i) {
        CAtomicFileWriter file(home.file("DeviceInfo.cfg"));
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("half"));
        const QStringList left = QDir(home.path()).entryList(QDir::Files);
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(IsInterruptedSaveName(left.first(), kOwn)) << left.first().toStdString();
    }
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty()) << "an uncommitted save leaves nothing";
}

// A save keeps the file's permissions, writes through a link to its target
// and leaves nothing beside the file.
TEST(InterruptedSaves, ASaveKeepsPermissionsAndLinks)
{
    TempProgramFolder home;
    home.write("real.ini", "old");
    ASSERT_TRUE(QFile::setPermissions(home.file("real.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(QFile::link(home.file("real.ini"), home.file("link.ini")));
    QString error;
    ASSERT_TRUE(SaveFileAtomically(home.file("link.ini"), "new", &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(home.file("link.ini")).isSymLink());
    EXPECT_EQ(home.read("real.ini"), "new");
    struct stat st {};
    ASSERT_EQ(stat(QFile::encodeName(home.file("real.ini")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::System).size(), 2);
    EXPECT_FALSE(SaveFileAtomically(home.file("missing folder/a.ini"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(InterruptedSaves, StaleOnesAreRemovedAndEverythingElseStays)
{
    TempProgramFolder home;
    const char* stale[] = {"DeviceInfo.cfg.saving.aBcDeF", "Quibex_Option.ini.saving.QWERTY"};
    const char* kept[] = {"DeviceInfo.cfg", "notes.kx.backup", "image.png.saving.aBcDeF", "Quibex_Option.ini"};
    for (const char* name : stale) {
        home.write(name, "half");
        Age(home.file(name), 3600);
    }
    for (const char* name : kept) {
        home.write(name, "mine");
        Age(home.file(name), 3600);
    }
    home.write("test.kx.saving.ZzZzZz", "a save in progress"); // fresh: another save may be writing it
    // Left by a save of a script whose name is CP949.
    const QByteArray cp949 = bytenames::Local(home.path()) + "/bad " + bytenames::kTest + ".kx.saving.AbCdEf";
    ASSERT_TRUE(bytenames::Write(cp949, "half"));
    const struct timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, cp949.constData(), old, 0), 0);

    const QStringList removed = RemoveInterruptedSaves(home.path(), kOwn, 60);
    EXPECT_EQ(removed.size(), 3);
    EXPECT_EQ(bytenames::Read(cp949), "(missing)");
    for (const char* name : stale)
        EXPECT_FALSE(QFile::exists(home.file(name))) << name;
    for (const char* name : kept)
        EXPECT_EQ(home.read(name), "mine") << name;
    EXPECT_TRUE(QFile::exists(home.file("test.kx.saving.ZzZzZz")));
}

} // namespace

// A file with a second hard link is written in place: both names keep
// showing the one file. A write that fails part way (the file may grow no
// more, as on a full disk) puts the old bytes back, and nothing is left
// beside the file either way.
TEST(LinkedSaves, KeepTheLinksAndTheOldBytesWhenTheWriteFails)
{
    TempProgramFolder home;
    const QByteArray old = QByteArray("old text\r\n").repeated(1000);
    home.write("a.kx", old);
    ASSERT_EQ(::link(QFile::encodeName(home.file("a.kx")).constData(), QFile::encodeName(home.file("b.kx")).constData()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(home.file("a.kx")).constData(), &before), 0);
    const auto linksAndInode = [&] {
        struct stat now {};
        EXPECT_EQ(::stat(QFile::encodeName(home.file("b.kx")).constData(), &now), 0);
        EXPECT_EQ(now.st_ino, before.st_ino);
        EXPECT_EQ(now.st_nlink, 2u);
        EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 2) << QDir(home.path()).entryList(QDir::Files).join(' ').toStdString();
    };

    QString error;
    ASSERT_TRUE(SaveFileAtomically(home.file("a.kx"), "short", &error)) << error.toStdString();
    EXPECT_EQ(home.read("b.kx"), "short");
    linksAndInode();

    home.write("a.kx", old); // in place: the links stay
    {
        FileSizeLimit limit(old.size() + 100);
        CAtomicFileWriter file(home.file("a.kx"));
        ASSERT_TRUE(file.Open());
        EXPECT_TRUE(file.Write(QByteArray(old.size() / 2, 'n'))); // over half the old bytes
        EXPECT_FALSE(file.Write(QByteArray(old.size(), 'n')));    // past the limit
        EXPECT_FALSE(file.ErrorString().isEmpty());
    }
    EXPECT_EQ(home.read("b.kx"), old);
    linksAndInode();

    // Dropped before the commit: the old bytes too.
    {
        CAtomicFileWriter file(home.file("a.kx"));
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("new"));
    }
    EXPECT_EQ(home.read("b.kx"), old);
    linksAndInode();
}

// What another program may do to a file after its version was taken, and
// what the check answers; a change that leaves the bytes as they were is
// none, and the version then takes the file's new times.
TEST(DiskVersions, TellEveryChangeOfTheBytesAndNothingElse)
{
    const QByteArray old = "function main() {}\r\n";
    const struct {
        const char* name;
        std::function<void(TempProgramFolder&)> change;
        DiskChange expected;
    } rows[] = {
        {"nothing", [](TempProgramFolder&) {}, DiskChange::None},
        {"touched", [](TempProgramFolder& h) { ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(h.file("a.kx")).constData(), nullptr, 0), 0); }, DiskChange::None},
        {"the same bytes copied over", [&](TempProgramFolder& h) { h.write("t", old); QFile::remove(h.file("a.kx")); QFile::rename(h.file("t"), h.file("a.kx")); }, DiskChange::None},
        {"rewritten", [](TempProgramFolder& h) { h.write("a.kx", "function main() { M.Push(1); }\r\n"); }, DiskChange::Changed},
        {"appended", [](TempProgramFolder& h) { QFile f(h.file("a.kx")); ASSERT_TRUE(f.open(QIODevice::Append)); f.write("x"); }, DiskChange::Changed},
        {"same size, other bytes, old times",
         [](TempProgramFolder& h) {
             struct stat st {};
             ASSERT_EQ(::stat(QFile::encodeName(h.file("a.kx")).constData(), &st), 0);
             h.write("a.kx", "function mainX() {}\r");
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(h.file("a.kx")).constData(), times, 0), 0);
         },
         DiskChange::Changed},
        {"deleted", [](TempProgramFolder& h) { ASSERT_TRUE(QFile::remove(h.file("a.kx"))); }, DiskChange::Gone},
        {"renamed away", [](TempProgramFolder& h) { ASSERT_TRUE(QFile::rename(h.file("a.kx"), h.file("b.kx"))); }, DiskChange::Gone},
        {"a folder in its place", [](TempProgramFolder& h) { QFile::remove(h.file("a.kx")); QDir().mkdir(h.file("a.kx")); }, DiskChange::NotAFile},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempProgramFolder home;
        home.write("a.kx", old);
        QByteArray bytes;
        DiskVersion version = DiskVersion::Read(home.file("a.kx"), &bytes);
        ASSERT_TRUE(version.known);
        ASSERT_EQ(bytes, old);
        row.change(home);
        EXPECT_EQ(CheckDiskVersion(home.file("a.kx"), version), row.expected);
        if (row.expected == DiskChange::None) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(home.file("a.kx")).constData(), &st), 0);
            EXPECT_TRUE(version.SameFileAs(st));
        }
    }
    DiskVersion unknown;
    EXPECT_EQ(CheckDiskVersion(QStringLiteral("/nowhere/a.kx"), unknown), DiskChange::None);
}

// The print does not depend on how the bytes came in pieces.
TEST(DiskVersions, APrintIsTheSameWhateverThePieces)
{
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += char('a' + i % 23);
    BytesPrint pieces;
    for (qsizetype at = 0, step = 1; at < bytes.size(); at += step, step = step * 3 % 70001 + 1)
        pieces.Add(bytes.mid(at, step));
    EXPECT_EQ(pieces.Result(), BytesPrint::Of(bytes));
    QByteArray other = bytes;
    other[150000] = 'Z';
    EXPECT_NE(BytesPrint::Of(other), BytesPrint::Of(bytes));
    EXPECT_NE(BytesPrint::Of(bytes.left(100)), BytesPrint::Of(bytes.left(101)));
}

namespace {

using namespace otheruser;

// The files of the folder, what a save may have left beside them included.
QStringList FilesIn(const TempProgramFolder& home)
{
    return QDir(home.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Root (a program started with sudo) saving another user's file leaves it
// that user's, with its group and its mode, set-ID bits too, and replaces
// it whole.
TEST(OwnedSaves, RootSavingAnotherUsersFileLeavesItsOwnerGroupAndMode)
{
    SKIP_UNLESS_ROOT();
    for (const mode_t mode : {mode_t(0640), mode_t(0600), mode_t(0664), mode_t(04750), mode_t(02770)}) {
        SCOPED_TRACE(QString::number(mode, 8).toStdString());
        TempProgramFolder home;
        home.write("a.kx", "old");
        Give(home.file("a.kx"), kOwner, kGroup, mode);
        const ino_t before = StatOf(home.file("a.kx")).st_ino;
        QString error;
        ASSERT_TRUE(SaveFileAtomically(home.file("a.kx"), "new", &error)) << error.toStdString();
        const struct stat after = StatOf(home.file("a.kx"));
        EXPECT_EQ(after.st_uid, kOwner);
        EXPECT_EQ(after.st_gid, kGroup);
        EXPECT_EQ(after.st_mode & 07777, mode);
        EXPECT_NE(after.st_ino, before) << "written whole beside it and renamed over";
        EXPECT_EQ(home.read("a.kx"), "new");
        EXPECT_EQ(FilesIn(home), QStringList{"a.kx"});
    }
}

// A member of a shared file's group saving it (the new file could not be
// given its owner) writes it in place: owner, group and mode stay. A write
// that fails part way (a full disk) leaves the old bytes, and a file the
// member may not write is refused as before; nothing is left beside it.
TEST(OwnedSaves, AGroupMemberSavingASharedFileLeavesItsOwner)
{
    SKIP_UNLESS_ROOT();
    const QByteArray old = QByteArray("old text\r\n").repeated(1000);
    const struct {
        const char* name;
        mode_t mode;
        rlim_t sizeLimit; // 0: none
        bool saved;
    } rows[] = {
        {"a shared file", 0664, 0, true},
        {"a shared file, the disk full part way", 0664, rlim_t(old.size() + 100), false},
        {"a file only its owner may write", 0644, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempProgramFolder home;
        home.write("a.kx", old);
        Give(home.path(), kOwner, kGroup, 0775);
        Give(home.file("a.kx"), kOwner, kGroup, row.mode);
        const QString path = home.file("a.kx");
        const QByteArray answer = RunAs(kMember, kGroup, [&] {
            std::optional<FileSizeLimit> limit;
            if (row.sizeLimit)
                limit.emplace(row.sizeLimit);
            QString error;
            return SaveFileAtomically(path, QByteArray(2 * old.size(), 'n'), &error) ? QByteArray("saved") : error.toUtf8();
        });
        EXPECT_EQ(answer == "saved", row.saved) << answer.constData();
        const struct stat after = StatOf(path);
        EXPECT_EQ(after.st_uid, kOwner);
        EXPECT_EQ(after.st_gid, kGroup);
        EXPECT_EQ(after.st_mode & 07777, row.mode);
        EXPECT_EQ(home.read("a.kx"), row.saved ? QByteArray(2 * old.size(), 'n') : old);
        EXPECT_EQ(FilesIn(home), QStringList{"a.kx"});
    }
}

} // namespace
