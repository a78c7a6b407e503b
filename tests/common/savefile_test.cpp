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
        {"DeviceInfo.cfg.aBcDeF", true},   {"Quibex_Option.ini.QwErTy", true}, {"test.KX.xYzzYx", true},
        {"notes.kx.backup", false},        {"notes.kx.BACKUP", false},         {"DeviceInfo.cfg", false},
        {"DeviceInfo.cfg.aB1DeF", false},  {"DeviceInfo.cfg.aBcDe", false},    {"DeviceInfo.cfg.aBcDeFg", false},
        {"photo.png.aBcDeF", false},       {".cfg.aBcDeF", false},             {"DeviceInfo.cfg_aBcDeF", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(IsInterruptedSaveName(QString::fromLatin1(row.name), kOwn), row.ours) << row.name;
}

// A save writes "<name>.XXXXXX" first; whatever letters it draws, the name
// is taken for ours, and the file goes when the save is given up.
TEST(InterruptedSaves, TheNamesASaveMakesAreRecognised)
{
    TempProgramFolder home;
    for (int i = 0; i < 50; ++i) {
        CSaveFile file(home.file("DeviceInfo.cfg"));
        ASSERT_TRUE(file.open()) << file.errorString().toStdString();
        const QStringList names = QDir(home.path()).entryList(QDir::Files);
        ASSERT_EQ(names.size(), 1);
        EXPECT_TRUE(names[0].startsWith("DeviceInfo.cfg.")) << names[0].toStdString();
        EXPECT_TRUE(IsInterruptedSaveName(names[0], kOwn)) << names[0].toStdString();
        file.cancelWriting();
        EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files).isEmpty());
    }
}

TEST(InterruptedSaves, StaleOnesAreRemovedAndEverythingElseStays)
{
    TempProgramFolder home;
    const char* stale[] = {"DeviceInfo.cfg.aBcDeF", "Quibex_Option.ini.QwErTy"};
    const char* kept[] = {"DeviceInfo.cfg", "notes.kx.backup", "image.png.aBcDeF", "Quibex_Option.ini"};
    for (const char* name : stale) {
        home.write(name, "half");
        Age(home.file(name), 3600);
    }
    for (const char* name : kept) {
        home.write(name, "mine");
        Age(home.file(name), 3600);
    }
    home.write("test.kx.ZzZzZz", "a save in progress"); // fresh: another save may be writing it
    // Left by a save of a script whose name is CP949.
    const QByteArray cp949 = bytenames::Local(home.path()) + "/bad " + bytenames::kTest + ".kx.AbCdEf";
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
    EXPECT_TRUE(QFile::exists(home.file("test.kx.ZzZzZz")));
}

} // namespace
