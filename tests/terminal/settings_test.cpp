// Settings from a temporary profile, and the filter file.
#include "terminal/filterfile.h"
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

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
        QSettings profile(dir.filePath("p.ini"), QSettings::IniFormat);
        SaveTerminalSettings(profile, s);
    }
    QSettings again(dir.filePath("p.ini"), QSettings::IniFormat);
    EXPECT_EQ(LoadTerminalSettings(again), s);
    EXPECT_EQ(again.value("Misc/Filter Flag").toInt(), static_cast<int>(0xA0000000u));
    EXPECT_EQ(again.value("Color/Text").toLongLong(), 0x030201);
}

TEST(FilterFile, LinesAreReadWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sorbequint.ini");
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
        // Escapes: \r, \n and \\; every other backslash is itself.
        {"ab\\r\\ncd\r\nback\\\\slash\r\n", {"ab\r\ncd", "back\\slash"}},
        {"C:\\temp\\\nd+\\d\\\n\\x\\\\\\\n", {"C:\\temp\\", "d+\\d\\", "\\x\\\\"}},
    };
    for (const auto& c : cases) {
        WriteFile(path, c.bytes);
        EXPECT_EQ(LoadFilterTexts(path), c.texts) << c.bytes.left(40).constData();
    }
    EXPECT_EQ(LoadFilterTexts(dir.filePath("missing.ini")), QStringList{});

    // A save gives back on load what was read, carriage returns included.
    WriteFile(path, "ends in CR\r\r\n\r\r\nmid\rdle\n");
    const QStringList read = LoadFilterTexts(path);
    EXPECT_EQ(read, (QStringList{"ends in CR\r", "\r", "mid\rdle"}));
    const QStringList texts = read + QStringList{"err", "", "timeout", QString(longLine),
                                                 QString::fromUtf8("\xec\x8b\xa4\xed\x8c\xa8")};
    const QString nested = dir.filePath("new/folder/sorbequint.ini");
    ASSERT_TRUE(SaveFilterTexts(nested, texts));
    EXPECT_EQ(LoadFilterTexts(nested), texts);
}

// Whatever a filter holds, it is one line of the file and one filter again
// when read; a text without line breaks or escapes is written as it is.
TEST(FilterFile, EveryTextSurvivesSaveAndLoadAsOneFilter)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sorbequint.ini");
    struct
    {
        QString text;
        QByteArray line; // as written, without its CR LF
    } cases[] = {
        {"ab\r\ncd", "ab\\r\\ncd"},
        {"lf\nonly", "lf\\nonly"},
        {"\r", "\\r"},
        {"C:\\temp\\", "C:\\temp\\"},
        {"\\d+", "\\d+"},
        {"a\\nb", "a\\\\nb"},
        {"\\\\", "\\\\\\"},
        {"\\\r\n\\", "\\\\\\r\\n\\"},
        {"ends in \\", "ends in \\"},
        {QString::fromUtf8("\xed\x95\x9c\\n"), "\xed\x95\x9c\\\\n"},
    };
    QStringList texts;
    QByteArray file;
    for (const auto& c : cases) {
        texts << c.text;
        file += c.line + "\r\n";
    }
    ASSERT_TRUE(SaveFilterTexts(path, texts));
    EXPECT_EQ(ReadFile(path), file);
    EXPECT_EQ(LoadFilterTexts(path), texts);

    // Texts pieced together from the characters that matter.
    const QString pieces[] = {"\\", "r", "n", "\r", "\n", "x", "\\\\", QString::fromUtf8("\xed\x95\x9c")};
    std::mt19937 rng(7);
    texts.clear();
    for (int i = 0; i < 500; ++i) {
        QString text;
        for (int n = static_cast<int>(rng() % 8); n > 0; --n)
            text += pieces[rng() % std::size(pieces)];
        texts << text;
    }
    ASSERT_TRUE(SaveFilterTexts(path, texts));
    EXPECT_EQ(ReadFile(path).count('\n'), texts.size());
    EXPECT_EQ(LoadFilterTexts(path), texts);
}

TEST(FilterFile, StoredCp949IsReadWhenNotUtf8)
{
    if (!QStringDecoder("CP949").isValid())
        GTEST_SKIP() << "no CP949 converter in this Qt";
    QTemporaryDir dir;
    WriteFile(dir.filePath("f.ini"), "\xc7\xd1\xb1\xdb\n");
    EXPECT_EQ(LoadFilterTexts(dir.filePath("f.ini")), QStringList{QString::fromUtf8("\xed\x95\x9c\xea\xb8\x80")});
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
