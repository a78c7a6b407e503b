// Settings from a temporary profile, and the filter file.
#include "common/profilefile.h"
#include "terminal/filtermerge.h"
#include "terminal/portname.h"
#include "terminal/terminalsettings.h"
#include <QFile>
#include <QSettings>
#include <QStringDecoder>
#include <QTemporaryDir>
#include "terminal/windowplacement.h"
#include <gtest/gtest.h>
#include <random>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(TerminalSettings, MissingProfileGivesTheDefaults)
{
    QTemporaryDir dir;
    QSettings profile(dir.filePath("none.ini"), QSettings::IniFormat);
    const TerminalSettings s = LoadTerminalSettings(profile);
    EXPECT_EQ(s, TerminalSettings{});
    EXPECT_EQ(s.port, "COM1");
    EXPECT_EQ(s.baudRate, 115200);
    EXPECT_EQ(s.tabSize, 4);
    EXPECT_EQ(s.filterFlag, 0xFFFFFFFFu);
    EXPECT_EQ(s.colours.selection, qRgb(49, 105, 182));
    EXPECT_EQ(s.colours.highlight, qRgb(255, 160, 160));
    EXPECT_EQ(s.pageHeight, 240);
}

TEST(TerminalSettings, HandEditedAndOutOfRangeValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Sorbequint.ini");
    WriteFile(path, "[Connection]\r\nPort=COM3\r\nBaudrate=9600\r\nParity=9\r\nDatabits=3\r\nStopbits=2\r\n"
                    "[Color]\r\nLine number=255\r\nText=-5\r\nRed=16777216\r\nBackground=x\r\nHighlight=65280\r\n"
                    "[Misc]\r\nTabsize=40\r\nShow Time=0\r\nIgnore_2=DEBUG\r\nFilter Flag=-2147483648\r\n"
                    "Wrap Around=0\r\n[Window]\r\nheight=600\r\nshow_tb=0\r\n");
    QSettings profile(path, QSettings::IniFormat);
    const TerminalSettings s = LoadTerminalSettings(profile);
    const TerminalSettings d;
    EXPECT_EQ(s.port, "COM3");
    EXPECT_EQ(s.baudRate, 9600);
    EXPECT_EQ(s.parity, d.parity);
    EXPECT_EQ(s.dataBits, d.dataBits);
    EXPECT_EQ(s.stopBits, 2);
    EXPECT_EQ(s.colours.lineNumber, qRgb(255, 0, 0)); // red in the lowest byte
    EXPECT_EQ(s.colours.text, d.colours.text);
    EXPECT_EQ(s.colours.ansi[1], d.colours.ansi[1]);
    EXPECT_EQ(s.colours.background, d.colours.background);
    EXPECT_EQ(s.colours.highlight, qRgb(0, 255, 0));
    EXPECT_EQ(s.tabSize, 16);
    EXPECT_FALSE(s.showTime);
    EXPECT_EQ(s.ignore[1], "DEBUG");
    EXPECT_EQ(s.filterFlag, 0x80000000u);
    EXPECT_FALSE(s.wrapAround);
    EXPECT_EQ(s.window.height(), 600);
    EXPECT_EQ(s.pageHeight, 300);
    EXPECT_FALSE(s.showToolbar);

    QSettings low(dir.filePath("low.ini"), QSettings::IniFormat);
    low.setValue("Misc/Tabsize", 0);
    EXPECT_EQ(LoadTerminalSettings(low).tabSize, 1);
}

TEST(TerminalSettings, SaveAndLoadRoundTrip)
{
    QTemporaryDir dir;
    TerminalSettings s;
    s.port = "/dev/serial/by-id/usb-modem";
    s.baudRate = 57600;
    s.parity = 2;
    s.flowControl = 1;
    s.colours.text = qRgb(1, 2, 3);
    s.colours.ansi[6] = qRgb(10, 20, 30);
    s.tabSize = 8;
    s.ignore = {"a", "b c", "한글"};
    s.filterFlag = 0xA0000000u;
    s.window = QRect(10, 20, 800, 600);
    s.pageHeight = 123;
    s.showToolbar = false;
    s.filterDialog = QRect(5, 6, 300, 400);
    s.filterDialogShowing = false;
    s.autohideFind = true;
    {
        CProfileFile profile(dir.filePath("p.ini"));
        SaveChangedTerminalSettings(profile, s, s); // an empty profile lacks every key
        ASSERT_EQ(profile.Sync(), QString());
    }
    QSettings again(dir.filePath("p.ini"), QSettings::IniFormat);
    EXPECT_EQ(LoadTerminalSettings(again), s);
    EXPECT_EQ(again.value("Misc/Filter Flag").toInt(), static_cast<int>(0xA0000000u));
    EXPECT_EQ(again.value("Color/Text").toLongLong(), 0x030201);
}

// Another window stores the baud rate and a hidden toolbar while this one is
// up; this one's close sets what its user changed, and every other key only
// where the profile then lacks it: on a first start, a profile that lacks
// keys and a full one, with the settings written before the sync or under
// its lock (as a close with a filter changed writes them).
TEST(TerminalSettings, AClosingWindowKeepsWhatAnotherStoredMeanwhile)
{
    // As a window that changed nothing writes it on a profile of one key.
    QTemporaryDir written;
    const QString fullPath = written.filePath("full.ini");
    WriteFile(fullPath, "[Connection]\nPort=COM3\n");
    {
        CProfileFile profile(fullPath);
        SaveChangedTerminalSettings(profile, LoadTerminalSettings(profile.Settings()),
                                    LoadTerminalSettings(profile.Settings()));
        ASSERT_EQ(profile.Sync(), QString());
    }
    QFile fullFile(fullPath);
    ASSERT_TRUE(fullFile.open(QIODevice::ReadOnly));
    const QByteArray full = fullFile.readAll();
    const qsizetype everyKey = QSettings(fullPath, QSettings::IniFormat).allKeys().size();
    const struct
    {
        const char* name;
        const char* atOpen; // none: no profile yet
        bool underLock;
        int baudRateHere;   // at the close; 115200 as shown
        int tabSizeHere;    // at the close; 4 as shown
        int baudRate, tabSize; // in the profile at the end
    } rows[] = {
        {"first start", nullptr, false, 115200, 4, 57600, 4},
        {"first start, under the lock", nullptr, true, 115200, 4, 57600, 4},
        {"first start, the baud rate changed here too", nullptr, false, 9600, 4, 9600, 4},
        {"lacking keys", "[Connection]\nPort=COM3\n", false, 115200, 4, 57600, 4},
        {"lacking keys, the tab size changed here", "[Connection]\nPort=COM3\n", true, 115200, 8, 57600, 8},
        {"full", full.constData(), false, 115200, 4, 57600, 4},
        {"full, the tab size changed here", full.constData(), false, 115200, 8, 57600, 8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sorbequint.ini");
        if (row.atOpen)
            WriteFile(path, row.atOpen);
        CProfileFile window(path);
        const TerminalSettings asRead = LoadTerminalSettings(window.Settings());
        {
            CProfileFile other(path);
            other.Settings().setValue("Connection/Baudrate", 57600);
            other.Settings().setValue("Window/show_tb", 0);
            ASSERT_EQ(other.Sync(), QString());
        }
        TerminalSettings atClose = asRead;
        atClose.baudRate = row.baudRateHere;
        atClose.tabSize = row.tabSizeHere;
        if (row.underLock) {
            EXPECT_EQ(window.Sync([&] { SaveChangedTerminalSettings(window, atClose, asRead); }), QString());
        } else {
            SaveChangedTerminalSettings(window, atClose, asRead);
            EXPECT_EQ(window.Sync(), QString());
        }
        QSettings saved(path, QSettings::IniFormat);
        const TerminalSettings s = LoadTerminalSettings(saved);
        EXPECT_EQ(s.baudRate, row.baudRate);
        EXPECT_FALSE(s.showToolbar);
        EXPECT_EQ(s.tabSize, row.tabSize);
        EXPECT_EQ(s.port, row.atOpen ? "COM3" : "COM1");
        EXPECT_EQ(saved.allKeys().size(), everyKey);
    }
}

// The mark that starts a line of the escaped form (U+FDD0) in UTF-8.
#define ESCAPED "\xef\xb7\x90"

// A new file of `texts`, as a window that started without one writes it.
QByteArray NewFileOf(const QStringList& texts)
{
    std::vector<LineToWrite> lines;
    for (const QString& text : texts)
        lines.push_back({text, -1});
    return FilterFileBytes(FilterFile{}, lines);
}

TEST(FilterFile, LinesAreReadWhole)
{
    const QByteArray longLine(300, 'L');
    struct
    {
        QByteArray bytes;
        QStringList texts;
    } cases[] = {
        {"err\nwarn\n\n", {"err", "warn", ""}},
        {"a\nlast without line end", {"a", "last without line end"}},
        {"crlf\r\nline\r\n", {"crlf", "line"}},
        {longLine + "\nshort\n", {QString(longLine), "short"}},
        {"", {}},
        {"\xed\x95\x9c\xea\xb8\x80\n", {QString::fromUtf8("\xed\x95\x9c\xea\xb8\x80")}},
        {"\xef\xbb\xbf" "OK\xc3\xa9\r\n", {QString::fromUtf8("OK\xc3\xa9")}},
        // Valid UTF-8 is UTF-8, whatever the same bytes would be in CP949.
        {"OK\xc3\xa9\n", {QString::fromUtf8("OK\xc3\xa9")}},
        {"Kakao\xc3\xa2\r\n", {QString::fromUtf8("Kakao\xc3\xa2")}},
        {QByteArray("\xff\xfe" "e\0r\0r\0\r\0\n\0\x5c\xd5\n\0", 16), {"err", QString::fromUtf8("\xed\x95\x9c")}},
        {QByteArray("\0o\0k\0\n\0n\0o", 10), {"ok", "no"}},
        // The escaped form: \r, \n and \\ after the mark; any other backslash
        // is itself.
        {ESCAPED "ab\\r\\ncd\r\n" ESCAPED "back\\\\slash\\d\r\n", {"ab\r\ncd", "back\\slash\\d"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadFilterFile(c.bytes).Texts(), c.texts) << c.bytes.toHex(' ').left(60).constData();
}

// A file written before texts with line breaks had a form of their own: every
// line is its text, backslashes and all, and lines written back keep their
// bytes.
TEST(FilterFile, AnOldFileReadsAndIsWrittenByteForByteAsBefore)
{
    const QByteArray old = "C:\\new\\readme\r\n\\\\server\\share\r\nfmt %s\\r\\n\r\n\\\r\n\\\\\r\n"
                           "ends in CR\r\r\nmid\rdle\r\n\r\n";
    const FilterFile file = ReadFilterFile(old);
    const QStringList texts = file.Texts();
    EXPECT_EQ(texts, (QStringList{"C:\\new\\readme", "\\\\server\\share", "fmt %s\\r\\n", "\\", "\\\\",
                                  "ends in CR\r", "mid\rdle", ""}));
    std::vector<LineToWrite> all, plain;
    for (int i = 0; i < texts.size(); ++i) {
        all.push_back({texts[i], i});
        if (!texts[i].contains('\r'))
            plain.push_back({texts[i], i});
    }
    EXPECT_EQ(FilterFileBytes(file, all), old);
    EXPECT_EQ(FilterFileBytes(file, plain), "C:\\new\\readme\r\n\\\\server\\share\r\nfmt %s\\r\\n\r\n\\\r\n\\\\\r\n\r\n");
}

// Whatever a filter holds, it is one line of the file and one filter again
// when read; a text without line breaks is written as it is, in UTF-8 without
// a mark, which reads back as UTF-8.
TEST(FilterFile, EveryTextSurvivesSaveAndLoadAsOneFilter)
{
    struct
    {
        QString text;
        QByteArray line; // as written, without its CR LF
    } cases[] = {
        {"ab\r\ncd", ESCAPED "ab\\r\\ncd"},
        {"lf\nonly", ESCAPED "lf\\nonly"},
        {"\r", ESCAPED "\\r"},
        {"C:\\temp\\", "C:\\temp\\"},
        {"\\d+", "\\d+"},
        {"a\\nb", "a\\nb"},
        {"\\\\", "\\\\"},
        {"\\\r\n\\", ESCAPED "\\\\\\r\\n\\\\"},
        {"ends in \\", "ends in \\"},
        {QString::fromUtf8("\xed\x95\x9c\\n"), "\xed\x95\x9c\\n"},
        {QString(QChar(0xFDD0)) + "x\\n", ESCAPED ESCAPED "x\\\\n"},
        {"x" + QString(QChar(0xFDD0)), "x" ESCAPED},
        {QString(QChar(0xFEFF)) + "x", ESCAPED "\xef\xbb\xbfx"},
        {QString::fromUtf8("OK\xc3\xa9"), "OK\xc3\xa9"},
    };
    QStringList texts;
    QByteArray file;
    for (const auto& c : cases) {
        texts << c.text;
        file += c.line + "\r\n";
    }
    EXPECT_EQ(NewFileOf(texts), file);
    EXPECT_EQ(ReadFilterFile(file).Texts(), texts);

    // Texts pieced together from the characters that matter.
    const QString pieces[] = {"\\", "r", "n", "\r", "\n", "x", "\\\\", QString(QChar(0xFDD0)), QString(QChar(0xFEFF)),
                              QString::fromUtf8("\xed\x95\x9c"), QString::fromUtf8("\xc3\xa9")};
    std::mt19937 rng(7);
    texts.clear();
    for (int i = 0; i < 500; ++i) {
        QString text;
        for (int n = static_cast<int>(rng() % 8); n > 0; --n)
            text += pieces[rng() % std::size(pieces)];
        texts << text;
    }
    const QByteArray written = NewFileOf(texts);
    EXPECT_EQ(written.count('\n'), texts.size());
    EXPECT_EQ(ReadFilterFile(written).Texts(), texts);
}

TEST(FilterFile, StoredCp949IsReadWhenNotUtf8)
{
    if (!QStringDecoder("CP949").isValid())
        GTEST_SKIP() << "no CP949 converter in this Qt";
    // Korean, and a path whose backslashes stay as they are.
    const FilterFile file = ReadFilterFile("\xc7\xd1\xb1\xdb\r\nC:\\\xc7\xd1\\new\r\n");
    EXPECT_EQ(file.encoding, StoredEncoding::Cp949);
    EXPECT_EQ(file.Texts(),
              (QStringList{QString::fromUtf8("\xed\x95\x9c\xea\xb8\x80"), QString::fromUtf8("C:\\\xed\x95\x9c\\new")}));
}

// A changed file keeps its reading where its bytes then read back as its
// lines, and is written whole as UTF-8 with its mark where they would not.
TEST(FilterFile, AChangedFileKeepsItsReadingWhereItReadsBack)
{
    if (!QStringDecoder("CP949").isValid())
        GTEST_SKIP() << "no CP949 converter in this Qt";
    const QString han = QString::fromUtf8("\xed\x95\x9c");           // CP949 C7 D1
    const QString kakao = QString::fromUtf8("Kakao\xec\xb0\xbd");   // CP949 "Kakao" C3 A2
    const QString eAcute = QString::fromUtf8("\xc3\xa9");
    struct
    {
        const char* name;
        QByteArray bytes;
        std::vector<LineToWrite> lines; // of the file as read
        QByteArray written;
    } cases[] = {
        {"an edited line keeps its place and its line end", "a\nb\r\nc", {{"a", 0}, {"B", 1}, {"c", 2}},
         "a\nB\r\nc"},
        {"a last line without its end that is no longer last gets one", "a\r\nb", {{"a", 0}, {"b", 1}, {"new", -1}},
         "a\r\nb\r\nnew\r\n"},
        {"CP949 takes Korean", "\xc7\xd1\n", {{han, 0}, {han + han, -1}}, "\xc7\xd1\n\xc7\xd1\xc7\xd1\n"},
        {"CP949 cannot hold an accented letter", "\xc7\xd1\n", {{han, 0}, {eAcute, -1}},
         "\xef\xbb\xbf\xed\x95\x9c\n\xc3\xa9\n"},
        // Without its other line the file would read as UTF-8 ("Kakaoâ").
        {"CP949 that would read as UTF-8", "Kakao\xc3\xa2\r\n\xc7\xd1\r\n", {{kakao, 0}},
         "\xef\xbb\xbfKakao\xec\xb0\xbd\r\n"},
        {"UTF-16 takes anything", QByteArray("\xff\xfe" "a\0\n\0", 6), {{"a", 0}, {eAcute, -1}},
         QByteArray("\xff\xfe" "a\0\n\0\xe9\0\n\0", 10)},
        {"bytes of no encoding keep them beside ASCII", "\x80\x81\n", {{ReadFilterFile("\x80\x81\n").Texts()[0], 0},
         {"ok", -1}}, "\x80\x81\nok\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray written = FilterFileBytes(ReadFilterFile(c.bytes), c.lines);
        EXPECT_EQ(written.toHex(' '), c.written.toHex(' '));
        QStringList texts;
        for (const LineToWrite& line : c.lines)
            texts << line.text;
        EXPECT_EQ(ReadFilterFile(written).Texts(), texts);
    }
}

// Two windows on one file: each one's changes against the file as it read
// it, carried into the file as the other left it; ticks the window changed
// are its own.
TEST(FilterFile, AWindowsChangesAreCarriedIntoTheFileAsItIsNow)
{
    const auto file = [](const QStringList& texts) {
        QByteArray bytes;
        for (const QString& text : texts)
            bytes += text.toUtf8() + "\n";
        return ReadFilterFile(bytes);
    };
    struct
    {
        const char* name;
        QStringList read;
        std::vector<FilterRow> rows;
        QStringList now;
        QStringList merged;
    } cases[] = {
        {"both add", {"a"}, {{"a", true, 0}, {"mine", true, -1}}, {"a", "theirs"}, {"a", "theirs", "mine"}},
        {"they deleted, I added", {"a", "b"}, {{"a", true, 0}, {"b", true, 1}, {"mine", true, -1}}, {"a"},
         {"a", "mine"}},
        {"I deleted, they added", {"a", "b"}, {{"a", true, 0}}, {"a", "b", "theirs"}, {"a", "theirs"}},
        {"I edited, they added", {"a", "b"}, {{"a", true, 0}, {"B", true, 1}}, {"a", "b", "theirs"},
         {"a", "B", "theirs"}},
        {"I edited what they deleted", {"a", "b"}, {{"a", true, 0}, {"B", true, 1}}, {"a"}, {"a", "B"}},
        {"I deleted the first of two equal lines", {"x", "x"}, {{"x", true, 1}}, {"x", "x", "theirs"},
         {"x", "theirs"}},
        {"nobody changed anything", {"a", "b"}, {{"a", true, 0}, {"b", true, 1}}, {"a", "b"}, {"a", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MergedFilters merged = MergeFilterRows({file(c.read), 0xFFFFFFFFu}, c.rows, {file(c.now), 0xFFFFFFFFu});
        EXPECT_EQ(ReadFilterFile(merged.bytes).Texts(), c.merged);
    }

    // Ticks: I ticked b, they unticked a and added c unticked.
    const MergedFilters merged = MergeFilterRows({file({"a", "b"}), 0x80000000u}, {{"a", true, 0}, {"b", true, 1}},
                                                 {file({"a", "b", "c"}), 0x00000000u});
    EXPECT_EQ(merged.ticks, (std::vector<bool>{false, true, false}));
}

// Only a window that changed its filters goes to the file at its close: a
// tick, a text, a row deleted or added, "<Add filter>" ticked. Bits of the
// flag past the rows (another window's rows once) are no change.
TEST(FilterFile, AWindowThatChangedNoFilterLeavesTheFile)
{
    const FilterState read{ReadFilterFile("a\nb\n"), 0x80000000u | 0x1Fu};
    struct
    {
        const char* name;
        std::vector<FilterRow> rows;
        bool addRowTicked;
        bool changed;
    } cases[] = {
        {"as read", {{"a", true, 0}, {"b", false, 1}}, false, false},
        {"a tick", {{"a", true, 0}, {"b", true, 1}}, false, true},
        {"a text", {{"a", true, 0}, {"B", false, 1}}, false, true},
        {"a row deleted", {{"a", true, 0}}, false, true},
        {"a row added", {{"a", true, 0}, {"b", false, 1}, {"c", true, -1}}, false, true},
        {"<Add filter> ticked", {{"a", true, 0}, {"b", false, 1}}, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FilterRowsChanged(read, c.rows, c.addRowTicked), c.changed);
    }
}

TEST(FilterFile, LivesInTheUsersConfigurationFolder)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    EXPECT_EQ(FilterFilePath(), dir.path() + "/folquette/Sorbequint/sorbequint.ini");
}

TEST(FilterFlag, TicksByRowPosition)
{
    EXPECT_EQ(TicksFromFlag(0xFFFFFFFFu, 3), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(TicksFromFlag(0x80000000u, 3), (std::vector<bool>{true, false, false}));
    std::vector<bool> many(34, true);
    std::vector<bool> firstThirtyTwo(34, true);
    firstThirtyTwo[32] = firstThirtyTwo[33] = false;
    EXPECT_EQ(TicksFromFlag(0xFFFFFFFFu, 34), firstThirtyTwo);
    EXPECT_EQ(FlagFromTicks({true, false, true}), 0xA0000000u);
    EXPECT_EQ(FlagFromTicks(many), 0xFFFFFFFFu); // a 33rd tick has no bit
}

TEST(PortChoices, PresentPortsAsComNamesWhenMappedAndOnlyWhenFreeOrCurrent)
{
    QTemporaryDir dir;
    QSettings profile(dir.filePath("p.ini"), QSettings::IniFormat);
    profile.setValue("COM PORTS/COM5", "/dev/ttyUSB0");
    const QStringList devices{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS2", "/dev/ttyACM0"};
    auto probe = [](const QString& device) { return device == "/dev/ttyACM0" || device == "/dev/ttyS2" ? 2 : 0; };
    EXPECT_EQ(PortChoices(devices, "COM1", profile, probe), (QStringList{"COM5", "/dev/ttyUSB1"}));
    EXPECT_EQ(PortChoices(devices, "COM3", profile, probe), (QStringList{"COM5", "/dev/ttyUSB1", "COM3"}));
    EXPECT_EQ(PortChoices(devices, "/dev/ttyACM0", profile, probe),
              (QStringList{"COM5", "/dev/ttyUSB1", "/dev/ttyACM0"}));
}

TEST(WindowPlacement, AWindowOffEveryScreenComesBackOntoThePrimaryOne)
{
    const QRect primary(0, 0, 1280, 800);
    const QRect second(1280, 0, 1024, 768);
    const struct
    {
        const char* what;
        QRect stored;
        QRect placed;
    } cases[] = {
        {"on the screen", {100, 100, 680, 480}, {100, 100, 680, 480}},
        {"far to the left", {-100000, 50, 680, 480}, {0, 50, 680, 480}},
        {"far below", {300, 90000, 680, 480}, {300, 320, 680, 480}},
        {"partly off, but enough to take", {-500, 100, 680, 480}, {-500, 100, 680, 480}},
        {"only a sliver shows", {-670, 100, 680, 480}, {0, 100, 680, 480}},
        {"on the second screen", {1500, 100, 680, 480}, {1500, 100, 680, 480}},
        {"beyond the second screen", {5000, 100, 680, 480}, {600, 100, 680, 480}},
        {"larger than the screen", {-3000, -3000, 4000, 3000}, {0, 0, 1280, 800}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceOnScreens(c.stored, {primary, second}), c.placed) << c.what;
}

} // namespace
