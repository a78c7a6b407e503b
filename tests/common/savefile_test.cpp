// What interrupted atomic saves leave behind, and its removal at start.
#include "common/savefile.h"
#include "support/bytenames.h"
#include "support/tempprogramfolder.h"

#include <QDateTime>
#include <ctime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
