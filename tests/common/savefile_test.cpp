// What interrupted atomic saves leave behind, and its removal at start.
#include "common/savefile.h"
#include "support/tempprogramfolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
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

// Qt names the temporary file of a save "<name>.XXXXXX"; whatever letters it
// draws must be taken for ours (all of one case only by a rare chance).
TEST(InterruptedSaves, TheNamesQtMakesAreRecognised)
{
    TempProgramFolder home;
    int recognised = 0;
    constexpr int kNames = 200;
    for (int i = 0; i < kNames; ++i) {
        QTemporaryFile file(home.file("DeviceInfo.cfg.XXXXXX"));
        ASSERT_TRUE(file.open());
        const QString name = QFileInfo(file.fileName()).fileName();
        ASSERT_TRUE(name.startsWith("DeviceInfo.cfg.")) << name.toStdString();
        recognised += IsInterruptedSaveName(name, kOwn) ? 1 : 0;
    }
    EXPECT_GE(recognised, kNames * 9 / 10);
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

    const QStringList removed = RemoveInterruptedSaves(home.path(), kOwn, 60);
    EXPECT_EQ(removed.size(), 2);
    for (const char* name : stale)
        EXPECT_FALSE(QFile::exists(home.file(name))) << name;
    for (const char* name : kept)
        EXPECT_EQ(home.read(name), "mine") << name;
    EXPECT_TRUE(QFile::exists(home.file("test.kx.ZzZzZz")));
}

} // namespace
