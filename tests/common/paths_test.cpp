// Program folder, stored paths and path conversions on a real file tree.
#include "common/apputils.h"
#include "common/commonfunction.h"
#include "common/mframeoption.h"
#include "common/storedpath.h"
#include "common/winutils.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {

TEST(ProgramFolder, FollowsQuibexHomeAndPlanRoot)
{
    TempProgramFolder home;
    EXPECT_EQ(CAppUtils::GetModuleFolder(), home.path());
    g_MFrameOption.LoadOptions();
    EXPECT_EQ(CAppUtils::GetLogFolder(), home.path() + "/TestSuite/Log");
    g_MFrameOption.SetOption("PlanRootPath", OPT_PLAN_ROOT_PATH, "Plans\\Phone");
    EXPECT_EQ(CAppUtils::GetDumpFolder(), home.path() + "/Plans/Phone/Output/Dump");
    EXPECT_EQ(CAppUtils::GetAdbFolder(), home.path() + "/ADB");

    CAppUtils::CreateProgramFolders();
    for (const char* sub : {"Database", "TestSuite/Log", "TestSuite/ImageSource", "TestSuite/Output/Dump", "ADB", "Image"})
        EXPECT_TRUE(QFileInfo(home.file(sub)).isDir()) << sub;
    g_MFrameOption.SetOption("PlanRootPath", OPT_PLAN_ROOT_PATH, "TestSuite");
}

// Without QUIBEX_HOME (and no option file beside the executable) the
// program folder is "quibex" in the user's data folder: $XDG_DATA_HOME when
// it names an absolute folder, else ~/.local/share, also when it is empty or
// relative (which would move the folder with the working folder).
TEST(ProgramFolder, FollowsTheUsersDataFolder)
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray quibexHome = qgetenv("QUIBEX_HOME");
    const bool dataSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray data = qgetenv("XDG_DATA_HOME");
    qunsetenv("QUIBEX_HOME");
    qputenv("HOME", "/home/someone");
    struct Row {
        const char* name;
        const char* data; // null: not set
        const char* folder;
    };
    const Row rows[] = {
        {"absolute", "/srv/data", "/srv/data/quibex"},
        {"absolute with a slash at its end", "/srv/data/", "/srv/data/quibex"},
        {"not set", nullptr, "/home/someone/.local/share/quibex"},
        {"empty", "", "/home/someone/.local/share/quibex"},
        {"relative", "data", "/home/someone/.local/share/quibex"},
    };
    for (const Row& row : rows) {
        if (row.data)
            qputenv("XDG_DATA_HOME", row.data);
        else
            qunsetenv("XDG_DATA_HOME");
        EXPECT_EQ(CAppUtils::GetModuleFolder(), QString::fromLatin1(row.folder)) << row.name;
    }
    qputenv("HOME", home);
    qputenv("QUIBEX_HOME", quibexHome);
    if (dataSet)
        qputenv("XDG_DATA_HOME", data);
    else
        qunsetenv("XDG_DATA_HOME");
}

TEST(ProgramFolder, CreateFolderMakesOneLevelOnly)
{
    TempProgramFolder home;
    CAppUtils::CreateFolder(home.file("a/b"));
    EXPECT_FALSE(QFileInfo::exists(home.file("a")));
    CAppUtils::CreateFolder(home.file("a"));
    EXPECT_EQ(CAppUtils::IsFileExist(home.file("a")), 1);
    EXPECT_EQ(CreateFolderPath(home.file("x/y/z")), 1);
    EXPECT_EQ(IsDirectory(home.file("x/y/z")), 1);
    EXPECT_EQ(CreateFolderPath(home.file("x/y/z")), 1);
}

TEST(Paths, AbsoluteKeepsCaseAndAppliesDotDotAnywhere)
{
    TempProgramFolder home;
    home.write("Tool/TestSuite/Plan.Plan", "");
    const QString tool = home.file("Tool");
    struct Case { QString base, relative, expected; };
    const Case cases[] = {
        {tool, "TestSuite\\Plan.Plan", tool + "/TestSuite/Plan.Plan"},
        {tool, "TESTSUITE\\PLAN.PLAN", tool + "/TestSuite/Plan.Plan"},      // stored upper case resolved
        {tool + "/", "..\\Other\\A.plan", home.path() + "/Other/A.plan"},   // case kept where nothing exists
        {tool + "/Plans", "../../x.kx", home.path() + "/x.kx"},
        {tool, "TestSuite\\Sub\\..\\Plan.Plan", tool + "/TestSuite/Plan.Plan"}, // non-leading ".."
        {tool, "./TestSuite/./Plan.Plan", tool + "/TestSuite/Plan.Plan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAppUtils::GetAbsolutePath(c.base, c.relative), c.expected) << qPrintable(c.relative);
}

TEST(Paths, RelativeComparesWholeComponents)
{
    struct Case { QString base, target, expected; };
    const Case cases[] = {
        {"/qbx-none/Tool", "/qbx-none/Tool/TestSuite/Plan.plan", "TestSuite\\Plan.plan"},
        {"/qbx-none/Tool/", "/qbx-none/Tool/Log/X.Log", "Log\\X.Log"},
        {"/qbx-none/Tool", "/qbx-none/ToolBox/A.plan", "..\\ToolBox\\A.plan"}, // common prefix is not a common folder
        {"/qbx-none/Tool/Sub", "/qbx-none/Tool/Other/B.kx", "..\\Other\\B.kx"},
        {"/qbx-none/Tool", "/qbx-none/tool/C.kx", "..\\tool\\C.kx"},           // case is not folded
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAppUtils::GetRelativePath(c.base, c.target), c.expected) << qPrintable(c.target);
}

TEST(Paths, InsideMeansBelowTheFolder)
{
    TempProgramFolder home;
    home.write("Tool/a.kx", "");
    home.write("ToolBox/b.kx", "");
    const QString tool = home.file("Tool");
    EXPECT_TRUE(StoredPath::IsInside(tool + "/a.kx", tool));
    EXPECT_TRUE(StoredPath::IsInside(tool + "/new.kx", tool));
    EXPECT_FALSE(StoredPath::IsInside(home.file("ToolBox/b.kx"), tool));
    EXPECT_FALSE(StoredPath::IsInside(tool + "/../ToolBox/b.kx", tool));
    EXPECT_FALSE(StoredPath::IsInside(tool, tool));
}

TEST(Paths, CleanPathPart)
{
    const std::pair<QString, QString> cases[] = {
        {"Suite 1", "Suite 1"}, {"../etc", "___etc"}, {"a/b\\c", "a_b_c"}, {QString("x\ny") + QChar(0), "x_y_"}, {"", "_"}, {"..", "__"}};
    for (const auto& [name, cleaned] : cases)
        EXPECT_EQ(StoredPath::CleanPathPart(name), cleaned) << qPrintable(name);
}

TEST(Paths, NameSplitting)
{
    CWinUtils utils;
    EXPECT_EQ(CAppUtils::GetFileName("C:\\A\\B.kx"), "B.kx");
    EXPECT_EQ(CAppUtils::GetFileName("B.kx"), "B.kx");
    EXPECT_EQ(GetFolderFromPath("B.kx"), "");
    EXPECT_EQ(GetFileTitleFromPath("/a/b.c.kx"), "b.c");
    EXPECT_EQ(GetFileExtensionFromPath("noext"), "");
    EXPECT_EQ(utils.GetParentPath("C:\\a\\b\\"), "C:\\a");
    EXPECT_EQ(utils.GetPathFileName("C:\\a\\b\\"), "b");
    EXPECT_EQ(utils.GetPathFileName("name"), "name");
    EXPECT_EQ(utils.GetParentPath("name"), "");
    EXPECT_EQ(utils.GetFileExtension("a.tar.gz"), "gz");
    QStringList parents;
    utils.GetParentPaths("/sdcard/a/b.txt", parents);
    EXPECT_EQ(parents, QStringList({"/sdcard", "/sdcard/a"}));
    EXPECT_EQ(utils.CompareFileNames("/x/A.KX", "C:\\y\\a.kx"), 0);
}

TEST(CommonFunctions, CommaListBearingAndCopy)
{
    QStringList pieces;
    SplitCommaList(" a , b ,c d", pieces);
    EXPECT_EQ(pieces, QStringList({"a", "b", "cd"}));
    pieces.clear();
    SplitCommaList("a,", pieces);
    EXPECT_EQ(pieces, QStringList({"a", ""}));

    EXPECT_DOUBLE_EQ(GetBearingAngle(0, 0, 0, -10), 0.0);
    EXPECT_NEAR(GetBearingAngle(0, 0, 10, 0), 90.0, 1e-6);
    EXPECT_NEAR(GetBearingAngle(0, 0, -10, 0), 270.0, 1e-6);

    TempProgramFolder home;
    home.write("src.txt", "new");
    home.write("dst.txt", "old");
    QFile::setPermissions(home.file("dst.txt"), QFile::ReadOwner);
    EXPECT_EQ(CopyFileForced(home.file("src.txt"), home.file("dst.txt")), 1);
    EXPECT_EQ(home.read("dst.txt"), "new");
    EXPECT_EQ(ClearReadOnly(home.file("missing")), 0);
    EXPECT_EQ(TestLowSevenBits(QByteArray("\x80\x80")), 0);
    EXPECT_EQ(TestLowSevenBits(QByteArray("\x80\x81")), 1);
}

// Stored paths name folders in any letter case ("image\11.png" for the
// folder "Image"); each is matched to what is on disk, and what matches
// nothing is kept as written.
TEST(Paths, ResolveMatchesLetterCaseOnDisk)
{
    TempProgramFolder home;
    home.write("Image/sc_Debug.png", "x");
    home.write("TestSuite/Script/A.kx", "x");
    const QString base = home.path();
    const struct {
        const char* stored;
        const char* resolved;
    } cases[] = {
        {"Image/sc_Debug.png", "Image/sc_Debug.png"},     // as on disk
        {"image\\SC_DEBUG.PNG", "Image/sc_Debug.png"},    // every component in another case
        {"IMAGE/missing_.png", "Image/missing_.png"},     // a missing file below a matched folder
        {"testsuite/script/", "TestSuite/Script/"},       // a folder with its trailing separator
        {"nofolder/Image/x.png", "nofolder/Image/x.png"}, // nothing matches below a missing folder
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredPath::Join(base, QString::fromLatin1(c.stored)).toStdString(), (base + "/" + c.resolved).toStdString()) << c.stored;
}

// Only the folders below the part that exists as written are read: a
// program folder below a folder the user may pass through but not list
// (a shared home's parent, mode 0711) still resolves.
TEST(Paths, ResolveReadsNoFolderAboveTheExistingPart)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root lists any folder";
    TempProgramFolder home;
    home.write("locked/program/Image/a.png", "x");
    const QString locked = home.file("locked");
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ExeOwner));
    const QString resolved = StoredPath::Join(home.file("locked/program"), QStringLiteral("image\\A.PNG"));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(resolved.toStdString(), home.file("locked/program/Image/a.png").toStdString());
}

} // namespace
