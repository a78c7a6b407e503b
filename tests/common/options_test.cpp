// The option table against real option files in a temporary program folder.
#include "common/comports.h"
#include "common/inifile.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "common/scripttextcodec.h"
#include "common/textcodec.h"
#include "support/filesizelimit.h"
#include "support/tempprogramfolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <map>
#include <random>

namespace {

QString Home(const TempProgramFolder& home, const char* relative)
{
    return home.path() + QLatin1Char('/') + QLatin1String(relative);
}

TEST(OptionTable, MissingFileTakesDefaultsAndWritesThemBack)
{
    TempProgramFolder home;
    CMFrameOption options;
    options.LoadOptions();

    EXPECT_EQ(options.Get(OPT_LONG_TIME_TEST), "UNCHECK");
    EXPECT_EQ(options.Get(OPT_DEBUG_LEVEL), "3");
    EXPECT_EQ(options.Get(OPT_GLOBAL_DB_PATH), Home(home, "Database/MVDB.mdb"));
    EXPECT_EQ(options.Get(OPT_SLAVE_DB_PATH), Home(home, "Database/MVDB3.mdb"));
    EXPECT_EQ(options.Get(OPT_REBOOT_EXCEPTION), Home(home, "Exeception/SYSTEM_CRASHED.KX"));
    EXPECT_EQ(options.Get(OPT_USER_FUNCTION), "");
    EXPECT_EQ(options.GetInt(OPT_OBJECT_MAX_WAIT), 5000);

    const QString file = CMFrameOption::OptionFilePath();
    EXPECT_EQ(IniFile::Read(file, "MODEL", "Model Name"), "MODEL NAME");
    EXPECT_EQ(IniFile::Read(file, "MFrame OPTION", "Global DB Path"), "Database\\MVDB.mdb");
    const QByteArray bytes = home.read("Quibex_Option.ini");
    EXPECT_TRUE(bytes.contains("\r\nLogcatFilter=\r\n")); // empty defaults are written too
    EXPECT_EQ(bytes.count("\r\n"), 23); // two section lines, 21 keys, CRLF throughout
    EXPECT_FALSE(bytes.contains("\n\n"));
}

// The defaults written back at once are the file the profile functions
// write key by key: the same lines in the same places, with and without a
// file that already holds some keys (one in a section that comes later).
TEST(OptionTable, DefaultsWrittenAtOnceReadAsWrittenKeyByKey)
{
    const QByteArray partial = "; kept\r\n[MODEL]\r\nModel Name=SM-X100\r\n[MFrame OPTION]\r\nDebug Level=2\r\n";
    for (const QByteArray& start : {QByteArray(), partial}) {
        TempProgramFolder byKey;
        if (!start.isEmpty())
            byKey.write("Quibex_Option.ini", start);
        CMFrameOption one;
        for (int slot = 0; slot < OPTION_COUNT; ++slot)
            one.LoadOption(QLatin1String(OptionSpecOf(slot).key), slot, QLatin1String(OptionSpecOf(slot).defaultValue));
        const QByteArray expected = byKey.read("Quibex_Option.ini");

        TempProgramFolder atOnce;
        if (!start.isEmpty())
            atOnce.write("Quibex_Option.ini", start);
        CMFrameOption all;
        EXPECT_TRUE(all.LoadOptions().isEmpty());
        EXPECT_EQ(atOnce.read("Quibex_Option.ini"), expected);
        for (int slot = 0; slot < OPTION_COUNT; ++slot)
            EXPECT_EQ(QDir(atOnce.path()).relativeFilePath(all.Get(slot)),
                      QDir(byKey.path()).relativeFilePath(one.Get(slot))) << OptionSpecOf(slot).key;
    }
}

// Several keys are written all or none: one that the file cannot hold (a
// line break) leaves the file as it was.
TEST(IniFileWrite, SeveralKeysAreWrittenAllOrNone)
{
    TempProgramFolder home;
    const QString file = home.file("Some.ini");
    home.write("Some.ini", "[A]\r\nx=1\r\n");
    EXPECT_FALSE(IniFile::Write(file, {{"A", "x", "2"}, {"B", "y", "two\nlines"}}));
    EXPECT_EQ(home.read("Some.ini"), "[A]\r\nx=1\r\n");
    EXPECT_TRUE(IniFile::Write(file, {{"A", "x", "2"}, {"B", "y", "3"}, {"A", "z", "4"}}));
    EXPECT_EQ(home.read("Some.ini"), "[A]\r\nx=2\r\nz=4\r\n[B]\r\ny=3\r\n");
}

// A start on a complete option file (empty values included) writes nothing:
// the file keeps its bytes and its time, and no save is made of it.
TEST(OptionTable, ACompleteFileIsNotSavedAgainAtStart)
{
    TempProgramFolder home;
    CMFrameOption().LoadOptions(); // the defaults, written once
    const QString file = CMFrameOption::OptionFilePath();
    const QByteArray before = home.read("Quibex_Option.ini");
    ASSERT_TRUE(before.contains("\r\nLogcatFilter=\r\n"));
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-3);
    {
        QFile handle(file);
        ASSERT_TRUE(handle.open(QIODevice::ReadWrite));
        ASSERT_TRUE(handle.setFileTime(old, QFileDevice::FileModificationTime));
    }
    CMFrameOption options;
    EXPECT_EQ(options.LoadOptions(), QStringList());
    EXPECT_EQ(options.Get(OPT_LOGCAT_FILTER), "");
    EXPECT_EQ(home.read("Quibex_Option.ini"), before);
    EXPECT_EQ(QFileInfo(file).lastModified(), old);
    // A value that does change is written as before.
    options.SetOption("LogcatFilter", OPT_LOGCAT_FILTER, "ActivityManager");
    EXPECT_EQ(IniFile::Read(file, "MFrame OPTION", "LogcatFilter"), "ActivityManager");
    EXPECT_NE(QFileInfo(file).lastModified(), old);
}

// A file as the Windows installation wrote it: CRLF, comments, odd key case,
// quotes, backslashes and upper-case paths.
const QByteArray kWindowsFile =
    "; Quibex settings\r\n"
    "[MFrame OPTION]\r\n"
    "debug level=2\r\n"
    "Global DB Path=DATABASE\\OTHER.MDB\r\n"
    "LogcatFilter=\"ActivityManager\"\r\n"
    "PlanRootPath=TestSuite\r\n"
    "RGB Error Range=\r\n"
    "\r\n"
    "[model]\r\n"
    "MODEL NAME=SM-X100\r\n";

TEST(OptionTable, WindowsWrittenFileIsReadAndKeptByteForByte)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini", kWindowsFile);
    home.write("Database/Other.mdb", "x");
    CMFrameOption options;
    options.LoadOptions();

    EXPECT_EQ(options.Get(OPT_DEBUG_LEVEL), "2");
    EXPECT_EQ(options.Get(OPT_LOGCAT_FILTER), "ActivityManager");
    EXPECT_EQ(options.Get(OPT_MODEL_NAME), "SM-X100");
    EXPECT_EQ(options.Get(OPT_RGB_ERROR_RANGE), "30");
    // The stored upper-case path names the file that is there.
    EXPECT_EQ(options.Get(OPT_GLOBAL_DB_PATH), Home(home, "Database/Other.mdb"));

    const QByteArray after = home.read("Quibex_Option.ini");
    EXPECT_TRUE(after.startsWith(kWindowsFile.left(kWindowsFile.indexOf("RGB Error Range"))));
    EXPECT_TRUE(after.contains("RGB Error Range=30\r\n"));
    EXPECT_TRUE(after.contains("[model]\r\nMODEL NAME=SM-X100\r\n"));

    options.SetOption("Debug Level", OPT_DEBUG_LEVEL, "1");
    EXPECT_TRUE(home.read("Quibex_Option.ini").contains("debug level=1\r\nGlobal DB Path=DATABASE\\OTHER.MDB\r\n"));
}

TEST(OptionTable, ExceptionScriptInPlanRootWins)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini", "[MFrame OPTION]\r\nPlanRootPath=TestSuite\r\nReboot Exception=Mine\\Crash.kx\r\n");
    CMFrameOption options;
    options.LoadOptions();
    EXPECT_EQ(options.Get(OPT_REBOOT_EXCEPTION), Home(home, "Mine/Crash.kx"));

    home.write("TestSuite/Exeception/SYSTEM_CRASHED.KX", "main(){}");
    options.LoadOptions();
    EXPECT_EQ(options.Get(OPT_REBOOT_EXCEPTION), Home(home, "TestSuite/Exeception/SYSTEM_CRASHED.KX"));
    EXPECT_EQ(IniFile::Read(CMFrameOption::OptionFilePath(), "MFrame OPTION", "Reboot Exception"), "Mine\\Crash.kx");
}

TEST(OptionTable, SetOptionWritesTheRightSectionAndJoinsPaths)
{
    TempProgramFolder home;
    CMFrameOption options;
    options.SetOption("Model Name", OPT_MODEL_NAME, "Pixel");
    options.SetOption("ANR Exception", OPT_ANR_EXCEPTION, "Exeception\\ANR.KX");
    EXPECT_EQ(options.Get(OPT_MODEL_NAME), "Pixel");
    EXPECT_EQ(options.Get(OPT_ANR_EXCEPTION), Home(home, "Exeception/ANR.KX"));
    const QString file = CMFrameOption::OptionFilePath();
    EXPECT_EQ(IniFile::Read(file, "MODEL", "Model Name"), "Pixel");
    EXPECT_EQ(IniFile::Read(file, "MFrame OPTION", "Model Name"), "");
    EXPECT_EQ(IniFile::Read(file, "MFrame OPTION", "ANR Exception"), "Exeception\\ANR.KX");
}

TEST(OptionTable, LongValueIsCutTo259Characters)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini", "[MFrame OPTION]\r\nUserFunction=" + QByteArray(300, 'u') + "\r\n");
    CMFrameOption options;
    options.LoadOptions();
    EXPECT_EQ(options.Get(OPT_USER_FUNCTION), QString(259, 'u'));
}

TEST(OptionTable, AtoiRule)
{
    const std::pair<const char*, int> cases[] = {{"700", 700}, {" 42ms", 42}, {"-3", -3}, {"", 0}, {"x1", 0}, {"+8", 8}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(AtoiRule(text), value) << text;
}

TEST(IniFile, EditsKeepCommentsOrderAndLineEnds)
{
    TempProgramFolder home;
    home.write("a.ini", "[One]\na=1\n; note\n\n[Two]\nb=2");
    const QString file = home.file("a.ini");
    ASSERT_TRUE(IniFile::Write(file, "one", "c", "3"));
    ASSERT_TRUE(IniFile::Write(file, "TWO", "B", "20"));
    ASSERT_TRUE(IniFile::Write(file, "Three", "d", "4"));
    EXPECT_EQ(home.read("a.ini"), "[One]\na=1\n; note\nc=3\n\n[Two]\nb=20\n[Three]\nd=4\n");
    EXPECT_EQ(IniFile::Read(file, "ONE", "A"), "1");
    EXPECT_EQ(IniFile::Read(file, "One", "note", "none"), "none");
    EXPECT_EQ(IniFile::Read(home.file("missing.ini"), "One", "a", "none"), "none");
}

// What the profile functions read: the first section of a name, the first
// line of a key in it; and a file changed behind the program's back is read
// anew however it was changed, even to the same size and time.
TEST(IniFile, ReadsTheFirstOfEachNameAndSeesEveryOutsideChange)
{
    TempProgramFolder home;
    const QString file = home.file("a.ini");
    const auto writeOld = [&](const QByteArray& bytes) {
        home.write("a.ini", bytes);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC), QFileDevice::FileModificationTime));
    };
    writeOld("[One]\na=1\na=2\n[two]\nb=3\n[ONE]\na=4\nc=5\n");
    EXPECT_EQ(IniFile::Read(file, "one", "A"), "1");
    EXPECT_EQ(IniFile::Read(file, "One", "c", "none"), "none");
    EXPECT_EQ(IniFile::Read(file, "Two", "b"), "3");

    writeOld("[One]\na=7\na=2\n[two]\nb=3\n[ONE]\na=4\nc=5\n"); // same size, same time
    EXPECT_EQ(IniFile::Read(file, "one", "a"), "7");
    home.write("b.ini", "[One]\na=8\n");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(home.file("b.ini"), file)); // saved by another program
    EXPECT_EQ(IniFile::Read(file, "one", "a"), "8");
    ASSERT_TRUE(IniFile::Write(file, "one", "a", "9"));
    EXPECT_EQ(IniFile::Read(file, "one", "a"), "9");
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(IniFile::Read(file, "one", "a", "gone"), "gone");
}

TEST(IniFile, Cp949FileIsRead)
{
    TempProgramFolder home;
    // "모델" in CP949 (not valid UTF-8) beside a Windows path.
    home.write("k.ini", QByteArray("[MODEL]\r\nModel Name=\xB8\xF0\xB5\xA8\r\nDir=\\\xB8\xF0\\a.js\r\n"));
    EXPECT_EQ(IniFile::Read(home.file("k.ini"), "MODEL", "Model Name"), QString::fromUtf8("모델"));
    EXPECT_EQ(IniFile::Read(home.file("k.ini"), "MODEL", "Dir"), QString::fromUtf8("\\모\\a.js"));
}

TEST(OptionTable, WindowsEncodingsAreReadAndWrittenBackInKind)
{
    const QString text = QString::fromUtf8("[MFrame OPTION]\r\nPlanRootPath=\\시험\\Plans\r\nDebug Level=2\r\n");
    for (const StoredEncoding encoding : {StoredEncoding::Utf16LeBom, StoredEncoding::Utf16Le, StoredEncoding::Utf16BeBom,
                                          StoredEncoding::Utf8Bom, StoredEncoding::Utf8, StoredEncoding::Cp949}) {
        SCOPED_TRACE(int(encoding));
        TempProgramFolder home;
        home.write("Quibex_Option.ini", *EncodeStoredText(text, encoding));
        CMFrameOption options;
        options.LoadOptions();
        EXPECT_EQ(options.Get(OPT_DEBUG_LEVEL), "2");
        EXPECT_EQ(options.ReadIni("PlanRootPath"), QString::fromUtf8("\\시험\\Plans"));

        options.SetOption("Debug Level", OPT_DEBUG_LEVEL, "1");
        const auto after = DecodeStoredFile(home.read("Quibex_Option.ini"));
        ASSERT_TRUE(after);
        EXPECT_EQ(after->encoding, encoding);
        EXPECT_TRUE(after->text.startsWith(QString::fromUtf8("[MFrame OPTION]\r\nPlanRootPath=\\시험\\Plans\r\nDebug Level=1\r\n")))
            << after->text.toStdString();
        EXPECT_TRUE(after->text.contains("Global DB Path=Database\\MVDB.mdb\r\n")); // the defaults were added
    }
}

// Families of how a file is read: a mark added on a write reads the same way.
int ReadingOf(StoredEncoding e)
{
    switch (e) {
    case StoredEncoding::Utf8:
    case StoredEncoding::Utf8Bom: return 0;
    case StoredEncoding::Utf16Le:
    case StoredEncoding::Utf16LeBom: return 1;
    case StoredEncoding::Utf16Be:
    case StoredEncoding::Utf16BeBom: return 2;
    case StoredEncoding::Cp949: return 3;
    }
    return -1;
}

TEST(IniFile, NulInAnEightBitFileKeepsEverySetting)
{
    TempProgramFolder home;
    const QByteArray file = QByteArray("[MFrame OPTION]\r\nDebug Level=2\r\nModel=a\0bc\r\nPlanRootPath=Plans\r\n", 64);
    home.write("Quibex_Option.ini", file);
    CMFrameOption options;
    options.LoadOptions();
    EXPECT_EQ(options.Get(OPT_DEBUG_LEVEL), "2");
    EXPECT_EQ(options.ReadIni("PlanRootPath"), "Plans");
    // One more key makes the NUL fall on the other side: still the same file.
    options.SetOption("Debug Level", OPT_DEBUG_LEVEL, "1");
    EXPECT_EQ(IniFile::Read(CMFrameOption::OptionFilePath(), "MFrame OPTION", "Model"), QString::fromUtf8("a\0bc", 4));
    EXPECT_EQ(IniFile::Read(CMFrameOption::OptionFilePath(), "MFrame OPTION", "Debug Level"), "1");
    EXPECT_TRUE(home.read("Quibex_Option.ini").startsWith(QByteArray("[MFrame OPTION]\r\nDebug Level=1\r\nModel=a\0bc\r\n", 44)));
}

// Random option files in every encoding, NULs included: read them, write one
// value, read back. The value and every other one read back as they were,
// and the file is read the way it was before.
TEST(IniFile, WriteNeverChangesHowTheFileIsRead)
{
    const QStringList contents = {
        "1", "Database\\MVDB.mdb", QString::fromUtf8("시험"), QString::fromUtf8("체크 철회"), QString::fromUtf8("책"),
        QString::fromUtf8("für"), QString::fromUtf8("Grüße"), QString::fromUtf8("テスト"), QString::fromUtf8("C:\\경로\\파일.kx"),
        QString::fromUtf8("a\0b", 3), QString(QChar(0)), QString::fromUtf8("x\0\0y", 4), "UNCHECK",
    };
    QStringList written = contents;
    written << QString::fromUtf8("üũ") << QString::fromUtf8("\0", 1) << QString::fromUtf8("모델\0", 7);
    const QStringList sections = {"MFrame OPTION", "COM PORTS", "MODEL"};
    const StoredEncoding encodings[] = {StoredEncoding::Utf8,    StoredEncoding::Cp949,      StoredEncoding::Utf8Bom,
                                        StoredEncoding::Utf16Le, StoredEncoding::Utf16LeBom, StoredEncoding::Utf16Be};
    std::mt19937 random(30);
    const auto pick = [&random](const auto& list) { return list[std::uniform_int_distribution<size_t>(0, size_t(std::size(list)) - 1)(random)]; };
    const auto fits = [](const QString& value, StoredEncoding e) {
        return e != StoredEncoding::Cp949 || (!EncodeCp949(value).isEmpty() && DecodeCp949(EncodeCp949(value)) == value);
    };

    TempProgramFolder home;
    const QString path = home.file("fuzz.ini");
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const StoredEncoding encoding = pick(encodings);
        std::map<std::pair<QString, QString>, QString> values;
        QString text;
        for (const QString& section : sections) {
            text += "[" + section + "]\r\n";
            const int keys = std::uniform_int_distribution<int>(0, 4)(random);
            for (int k = 0; k < keys; ++k) {
                QString value = pick(contents);
                if (!fits(value, encoding))
                    value = "plain";
                const QString key = QStringLiteral("Key%1").arg(k);
                values[{section, key}] = value;
                text += key + "=" + value + "\r\n";
                if (random() % 5 == 0)
                    text += QStringLiteral("; note ") + QChar(0) + "\r\n";
            }
        }
        // 8-bit files as any editor writes them, without a mark; UTF-16 as ours does.
        const QByteArray bytes = encoding == StoredEncoding::Utf8    ? text.toUtf8()
                                 : encoding == StoredEncoding::Cp949 ? EncodeCp949(text)
                                                                     : *EncodeStoredText(text, encoding);
        home.write("fuzz.ini", bytes);
        const auto before = DecodeStoredFile(bytes);
        ASSERT_TRUE(before);
        for (const auto& [at, value] : values)
            ASSERT_EQ(IniFile::Read(path, at.first, at.second), value);

        const QString section = pick(sections);
        const QString key = QStringLiteral("Key%1").arg(std::uniform_int_distribution<int>(0, 5)(random));
        QString value = pick(written);
        if (!fits(value, encoding))
            value = QString::fromUtf8("모델");
        ASSERT_TRUE(IniFile::Write(path, section, key, value)) << value.toStdString();
        values[{section, key}] = value;

        // (A file left with ASCII only reads the same in every 8-bit encoding.)
        const QByteArray afterBytes = home.read("fuzz.ini");
        const auto after = DecodeStoredFile(afterBytes);
        ASSERT_TRUE(after);
        if (!IsAsciiText(afterBytes)) {
            EXPECT_EQ(ReadingOf(after->encoding), ReadingOf(before->encoding)) << afterBytes.toHex().toStdString();
        }
        for (const auto& [at, expected] : values)
            ASSERT_EQ(IniFile::Read(path, at.first, at.second), expected) << at.first.toStdString() << "/" << at.second.toStdString();
    }
}

TEST(IniFile, UnreadableFileIsNeverWrittenOver)
{
    TempProgramFolder home;
    const QByteArray damaged("[MFrame OPTION]\r\nModel=\xC9\x41\r\n"); // neither UTF-8 nor CP949
    home.write("Quibex_Option.ini", damaged);
    EXPECT_FALSE(IniFile::Write(CMFrameOption::OptionFilePath(), "MFrame OPTION", "Debug Level", "1"));
    CMFrameOption options;
    options.LoadOptions(); // takes defaults but never writes them over the file
    EXPECT_EQ(options.Get(OPT_DEBUG_LEVEL), "3");
    EXPECT_EQ(home.read("Quibex_Option.ini"), damaged);

    home.write("Folder.ini/x", "x"); // a name that cannot be opened as a file
    EXPECT_FALSE(IniFile::Write(home.file("Folder.ini"), "A", "b", "c"));
}

// Boxes the option table asks for, in order.
struct RecordedBoxes {
    RecordedBoxes()
    {
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            texts << text;
            return int(ID_OK_ANSWER);
        });
    }
    ~RecordedBoxes() { SetMessageBoxHandler(nullptr); }
    QStringList texts;
};

TEST(OptionTable, AnOptionFileThatCannotBeReadIsReportedAndLeftAlone)
{
    TempProgramFolder home;
    const QByteArray damaged("[MFrame OPTION]\r\nDebug Level=\xC9\x41\r\n"); // neither UTF-8 nor CP949
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder in its place" : "undecodable bytes");
        if (folder) {
            QFile::remove(home.file("Quibex_Option.ini"));
            home.write("Quibex_Option.ini/x", "x");
        } else {
            home.write("Quibex_Option.ini", damaged);
        }
        RecordedBoxes boxes;
        CMFrameOption options;
        const QStringList problems = options.LoadOptions();
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains("cannot be read")) << problems[0].toStdString();
        EXPECT_TRUE(problems[0].contains("Quibex_Option.ini"));
        EXPECT_EQ(options.Get(OPT_DEBUG_LEVEL), "3");

        // A setting made now stays in memory, also through a reload, and the
        // failing file is not reported again: the start-up list told it.
        options.SetOption("PlanRootPath", OPT_PLAN_ROOT_PATH, "Suites");
        options.LoadOptions();
        EXPECT_EQ(options.Get(OPT_PLAN_ROOT_PATH), "Suites");
        EXPECT_EQ(boxes.texts, QStringList());
        if (!folder) {
            EXPECT_EQ(home.read("Quibex_Option.ini"), damaged);
        }
    }
}

TEST(OptionTable, ARefusedValueOrAFailedSaveIsKeptInMemoryAndSaid)
{
    TempProgramFolder home;
    CMFrameOption options;
    EXPECT_EQ(options.LoadOptions(), QStringList());
    const QByteArray before = home.read("Quibex_Option.ini");
    RecordedBoxes boxes;

    options.SetOption("LogcatFilter", OPT_LOGCAT_FILTER, "a\r\n[MFrame OPTION]\r\nDebug Level=9");
    EXPECT_EQ(options.Get(OPT_LOGCAT_FILTER), "a\r\n[MFrame OPTION]\r\nDebug Level=9");
    EXPECT_EQ(home.read("Quibex_Option.ini"), before);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts[0].contains("\"LogcatFilter\" cannot hold a line break")) << boxes.texts[0].toStdString();
    options.LoadOptions();
    EXPECT_EQ(options.Get(OPT_LOGCAT_FILTER), "a\r\n[MFrame OPTION]\r\nDebug Level=9");

    // The disk fills up: said once, not for every setting after it.
    {
        const FileSizeLimit full(64);
        options.SetOption("Model Name", OPT_MODEL_NAME, "Pixel");
        options.SetOption("Debug Level", OPT_DEBUG_LEVEL, "1");
    }
    EXPECT_EQ(options.Get(OPT_MODEL_NAME), "Pixel");
    EXPECT_EQ(options.Get(OPT_DEBUG_LEVEL), "1");
    EXPECT_EQ(home.read("Quibex_Option.ini"), before);
    ASSERT_EQ(boxes.texts.size(), 2);
    EXPECT_TRUE(boxes.texts[1].contains("\"Model Name\" could not be written")) << boxes.texts[1].toStdString();

    // Once a write works again the setting is in the file, and a later
    // failure is said again.
    options.SetOption("Debug Level", OPT_DEBUG_LEVEL, "2");
    EXPECT_EQ(IniFile::Read(CMFrameOption::OptionFilePath(), "MFrame OPTION", "Debug Level"), "2");
    {
        const FileSizeLimit full(64);
        options.SetOption("Debug Level", OPT_DEBUG_LEVEL, "4");
    }
    EXPECT_EQ(boxes.texts.size(), 3);
}

// Found by fuzzing: a file with a stray NUL byte that one new line would
// turn into a file read back as other text. A write either reads back as
// written or leaves the file alone.
TEST(IniFile, AWriteReadsBackOrLeavesTheFileAlone)
{
    TempProgramFolder home;
    const QByteArray stray = QByteArray::fromHex("5b4d4672616d5b004d653e4f5054494f4e5d5c0a4d6f64656c204e616d653d225137220d4c6f67"
                                                 "5c0d0a3b206e6f74650d0a5b4d4f44454c5d0d0a51373d310d0a");
    home.write("Quibex_Option.ini", stray);
    const QString path = CMFrameOption::OptionFilePath();
    const QString value = QStringLiteral("Model \uD55C \"7\"");
    if (IniFile::Write(path, "MFrame OPTION", "Model Name", value))
        EXPECT_EQ(IniFile::Read(path, "MFrame OPTION", "Model Name"), value);
    else
        EXPECT_EQ(home.read("Quibex_Option.ini"), stray);
}

TEST(IniFile, LineBreaksAndDelimitersInNamesAndValuesAreRefused)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"A", "k", "1\r\n[B]\r\nk=2"}, {"A", "k", "1\n"},  {"A", "k", "\r"},   {"A", "k=x", "1"}, {"A", "k]", "1"},
        {"A", "k\nx", "1"},             {"A", "[B]", "1"}, {"A", ";k", "1"}, {"A", " ", "1"},   {"A]x", "k", "1"},
        {"A\r\n[B", "k", "1"},
    };
    TempProgramFolder home;
    const QByteArray before("[A]\r\nk=0\r\n[B]\r\nk=9\r\n");
    home.write("k.ini", before);
    for (const Case& c : cases) {
        EXPECT_FALSE(IniFile::Write(home.file("k.ini"), c.section, c.key, c.value)) << c.section << "/" << c.key << "/" << c.value;
        EXPECT_EQ(home.read("k.ini"), before);
    }
    // Delimiters that cannot end a line stay allowed where they are harmless.
    EXPECT_TRUE(IniFile::Write(home.file("k.ini"), "A", "k", "a=b]c"));
    EXPECT_EQ(IniFile::Read(home.file("k.ini"), "A", "k"), "a=b]c");
    EXPECT_EQ(IniFile::Read(home.file("k.ini"), "B", "k"), "9");
}

// Blanks around a section or key name are no part of it, on writing as on
// reading: a padded write lands on the name's one line and reads back under
// any padding of the name.
TEST(IniFile, BlanksAroundNamesAreNoPartOfThem)
{
    struct Case {
        const char* name;
        QByteArray before;
        const char* section;
        const char* key;
        QByteArray after;
    } cases[] = {
        {"new section and key", "", " A ", "\tk ", "[A]\r\nk=v\r\n"},
        {"key added to a section", "[A]\r\nx=1\r\n", "A\t", "  k", "[A]\r\nx=1\r\nk=v\r\n"},
        {"key line rewritten", "[A]\r\nk=0\r\n[B]\r\nk=9\r\n", " a", "K ", "[A]\r\nk=v\r\n[B]\r\nk=9\r\n"},
        {"padded in the file too", "[ A ]\r\n k =0\r\n", "A  ", " k", "[ A ]\r\nk=v\r\n"},
    };
    TempProgramFolder home;
    const QString path = home.file("k.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        if (!c.before.isEmpty())
            home.write("k.ini", c.before);
        ASSERT_TRUE(IniFile::Write(path, c.section, c.key, "v"));
        EXPECT_EQ(home.read("k.ini"), c.after);
        for (const auto& [section, key] : {std::pair{c.section, c.key}, {"A", "k"}, {" a\t", "\tK  "}})
            EXPECT_EQ(IniFile::Read(path, section, key, "none"), "v") << "[" << section << "] " << key;
    }
}

TEST(IniFile, FailedSaveLeavesTheOldFileWhole)
{
    TempProgramFolder home;
    const QByteArray before = kWindowsFile;
    home.write("Quibex_Option.ini", before);
    {
        const FileSizeLimit full(64); // the disk fills up during the save
        EXPECT_FALSE(IniFile::Write(CMFrameOption::OptionFilePath(), "MFrame OPTION", "Debug Level", "1"));
    }
    EXPECT_EQ(home.read("Quibex_Option.ini"), before);
}

TEST(ComPorts, MappedOrDefaultDevice)
{
    TempProgramFolder home;
    home.write("Quibex_Option.ini", "[COM PORTS]\r\nCOM5=/dev/ttyUSB0\r\n");
    EXPECT_EQ(ComPortDevice(5), "/dev/ttyUSB0");
    EXPECT_EQ(ComPortDevice(3), "/dev/ttyS2");
    EXPECT_EQ(ComPortDevice(0), "");
}

} // namespace
