// Receive processing as a table: bytes in (with the time they arrive),
// lines out.
#include "terminal/receiveprocessor.h"
#include <QTime>
#include <gtest/gtest.h>

namespace {

// One arrival of bytes: the test sets the clock to `timeMs` before handing `bytes` to Process, so
// every time stamp these bytes produce reads that value.
struct Chunk
{
    int timeMs;
    QByteArray bytes;
};
// One line the page should hold: its text with the "\r\n" written for a line end, its number, its
// time stamp and the (column, code) attribute pairs in order.
struct Expected
{
    QString text;
    int number;
    int timeMs;
    std::vector<AttrPair> attrs;
};
// `colourNumber` is the colour expected once every chunk is in; `ignore` goes to SetOptions with a
// tab size of 4; `column` is compared only when it is 0 or more.
struct Case
{
    const char* name;
    std::vector<Chunk> chunks;
    std::vector<Expected> lines;
    int colourNumber = 0;
    int column = -1; // -1: not checked
    std::array<QString, 3> ignore = {};
};

const QByteArray Esc("\x1b");

// Prints the pairs as "(column,code)" so a failed attribute comparison shows what the page really
// held.
std::string Show(const std::vector<AttrPair>& attrs)
{
    std::string out;
    for (const AttrPair& p : attrs)
        out += "(" + std::to_string(p.column) + "," + std::to_string(int(p.code)) + ")";
    return out;
}

std::vector<Case> Cases()
{
    // 200 plain characters and then a colour change, so the expected pair (200, 32) shows a column
    // beyond 127 is stored as is.
    const QByteArray wide = QByteArray(200, 'x') + Esc + "[32my";
    std::vector<AttrPair> wideAttrs{{200, 32}};
    // Worked readings of the table: in "ESC[1;31ma" only the 1 is the code, and "31ma" is text
    // whose digit run is marked 255 at column 0 and closed at column 2 with the colour, now 1;
    // "id=42 ok" gives (3,255),(5,0) the same way; "\bab\b" leaves "a" at column 1; the UTF-8 case
    // ends at column 7 because it counts characters, not bytes; an ignored line keeps its number
    // and time for the next line.
    return {
        {"lines end at LF, CR alone changes nothing",
         {{10, "abc\r\n"}, {20, "d\ref"}},
         {{"abc\r\n", 1, 10, {}}, {"def", 2, 20, {}}}},
        {"a colour carries into the next line",
         {{10, Esc + "[31merr\n"}, {20, "x"}},
         {{"err\r\n", 1, 10, {{0, 31}}}, {"x", 2, 20, {{0, 31}}}},
         31},
        {"a sequence at column 0 replaces the pairs there",
         {{10, Esc + "[31m" + Esc + "[0mok"}},
         {{"ok", 1, 10, {{0, 0}}}}},
        {"a semicolon ends the sequence and the rest is text",
         {{10, Esc + "[1;31ma"}},
         {{"31ma", 1, 10, {{0, 255}, {2, 1}}}},
         1},
        {"ESC [ m records code 0",
         {{10, "ab" + Esc + "[m"}},
         {{"ab", 1, 10, {{2, 0}}}}},
        {"other escapes are dropped",
         {{10, "a" + Esc + "(b" + Esc + "[Kc" + Esc + "[2Jd"}},
         {{"abcd", 1, 10, {}}},
         2},
        {"digit runs are marked and closed with the colour",
         {{10, "id=42 ok"}},
         {{"id=42 ok", 1, 10, {{3, 255}, {5, 0}}}}},
        {"a line ending in a digit resets the colour",
         {{10, Esc + "[32mcount 7\n"}, {20, "x"}},
         {{"count 7\r\n", 1, 10, {{0, 32}, {6, 255}}}, {"x", 2, 20, {}}},
         0},
        {"an ignored line is dropped and its number and time stay",
         {{10, "DEBUG x\n"}, {20, "next\n"}},
         {{"next\r\n", 1, 10, {}}, {"", 2, 20, {}}},
         0,
         -1,
         {QStringLiteral("DEBUG"), QString(), QString()}},
        {"the third ignore string counts too",
         {{10, "keep\nnoise here\nend"}},
         {{"keep\r\n", 1, 10, {}}, {"end", 2, 10, {}}},
         0,
         -1,
         {QString(), QStringLiteral("zzz"), QStringLiteral("noise")}},
        {"backspace on an empty line changes nothing",
         {{10, "\bab\b"}},
         {{"a", 1, 10, {}}},
         0,
         1},
        {"backspace removes a colour change recorded after the character",
         {{10, "a" + Esc + "[31m\b"}},
         {{"", 1, 10, {}}},
         31,
         0},
        {"a 0 byte inside a chunk is a space",
         {{10, QByteArray("a\0b", 3)}},
         {{"a b", 1, 10, {}}}},
        {"a chunk ending in 0 is kept",
         {{10, QByteArray("ok\0", 3)}, {20, QByteArray("\n", 1)}},
         {{"ok \r\n", 1, 10, {}}, {"", 2, 20, {}}}},
        {"colour changes past column 127 keep their column",
         {{10, wide}},
         {{QString(200, QLatin1Char('x')) + "y", 1, 10, wideAttrs}},
         32},
        {"UTF-8 text counts characters; broken sequences show U+FFFD",
         {{10, "\xea\xb0\x80\xeb\x82\x98|\xe0" "a|\xbf"}},
         {{QString::fromUtf8("\xea\xb0\x80\xeb\x82\x98|\xef\xbf\xbd" "a|\xef\xbf\xbd"), 1, 10, {}}},
         0,
         7},
        {"a sequence split between chunks",
         {{10, "a" + Esc + "[3"}, {20, "1mb"}},
         {{"ab", 1, 10, {{1, 31}}}},
         31},
        {"time stamps come from the first printable character",
         {{10, "ab"}, {20, "\n"}, {30, "\n"}, {40, "c"}},
         {{"ab\r\n", 1, 10, {}}, {"\r\n", 2, 20, {}}, {"c", 3, 40, {}}}},
    };
}

// Each case gets a new page and processor whose clock returns `now`, and StartPage runs before the
// first Process.
TEST(ReceiveProcessing, Table)
{
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        LineStore page;
        int now = 0;
        ReceiveProcessor processor(page, [&now] { return now; });
        processor.SetOptions({c.ignore, 4});
        processor.StartPage();
        for (const Chunk& chunk : c.chunks) {
            now = chunk.timeMs;
            processor.Process(chunk.bytes);
        }
        // Stops the case here so that the loop below never reads past the lines there are.
        ASSERT_EQ(page.Count(), static_cast<int>(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i) {
            TextLine line;
            ASSERT_TRUE(page.Line(static_cast<int>(i), line));
            EXPECT_EQ(line.text, c.lines[i].text) << "line " << i;
            EXPECT_EQ(line.number, c.lines[i].number) << "line " << i;
            EXPECT_EQ(line.timeMs, c.lines[i].timeMs) << "line " << i;
            EXPECT_EQ(line.attrs, c.lines[i].attrs) << "line " << i << ": " << Show(line.attrs);
        }
        // The colour outlives line ends, and no escape may be left half read, not even when a
        // sequence was split between chunks.
        EXPECT_EQ(processor.ColourNumber(), c.colourNumber);
        EXPECT_EQ(processor.EscapeState(), 0);
        if (c.column >= 0) {
            EXPECT_EQ(processor.Column(), c.column);
        }
    }
}

// Display columns are tab stops plus cell widths, e.g. "abcd\t" with tabs of 4 is at 4 and jumps
// to 8, and "ab\tc\b" with tabs of 8 goes 2, 8, 9 and back to 8.
TEST(ReceiveProcessing, TabsAndWideCharactersAdvanceTheDisplayColumnAndWidenThePage)
{
    struct
    {
        QByteArray bytes;
        int tabSize;
        int displayColumn;
    } cases[] = {{"abc\t", 4, 4},
                 {"abcd\t", 4, 8},
                 {"\t\t", 4, 8},
                 {"a\t", 1, 2},
                 {"ab\tc\b", 8, 8},
                 // Hangul and CJK take two cells, a wide emoji (a surrogate pair) too.
                 {"\xed\x95\x9c\xea\xb8\x80", 8, 4},
                 {"a\xed\x95\x9c\t", 4, 4},
                 {"\xe4\xb8\xad|", 8, 3},
                 {"\xf0\x9f\x98\x80x", 8, 3},
                 {"\xc3\xa9\xe2\x82\xac", 8, 2}};
    for (const auto& c : cases) {
        LineStore page;
        ReceiveProcessor processor(page, [] { return 0; });
        processor.SetOptions({{}, c.tabSize});
        processor.StartPage();
        // On an empty page every case should report a wider page and leave Widest at least at the
        // display column.
        const bool widened = processor.Process(c.bytes);
        EXPECT_EQ(processor.DisplayColumn(), c.displayColumn) << c.bytes.constData();
        EXPECT_TRUE(widened);
        EXPECT_GE(page.Widest(), c.displayColumn);
    }
}

TEST(ReceiveProcessing, ClearingKeepsTheColourAndStartsLineOneAgain)
{
    LineStore page;
    int now = 5;
    ReceiveProcessor processor(page, [&now] { return now; });
    processor.StartPage();
    processor.Process(Esc + "[33mone\ntwo");
    now = 50;
    processor.StartPage();
    EXPECT_EQ(page.Count(), 1);
    EXPECT_EQ(processor.Column(), 0);
    now = 60;
    processor.Process("x");
    TextLine line;
    ASSERT_TRUE(page.Line(0, line));
    EXPECT_EQ(line.number, 1);
    EXPECT_EQ(line.timeMs, 60);
    EXPECT_EQ(processor.ColourNumber(), 33);
}

TEST(TimeStamp, LocalTimeOfDayIsTheLocalClock)
{
    // The cheap clock agrees with Qt's local time (within the moment
    // between the two readings, across midnight too).
    const int ours = LocalTimeOfDayMs();
    const int qt = QTime::currentTime().msecsSinceStartOfDay();
    const int apart = std::abs(ours - qt);
    // The shorter way round the clock face: 86399900 against 100 is 86399800 apart directly but
    // 200 across midnight, which passes.
    EXPECT_LT(std::min(apart, 86400000 - apart), 1000) << ours << " " << qt;
}

TEST(TimeStamp, Format)
{
    EXPECT_EQ(FormatTimeStamp(0), QStringLiteral("[00:00:00.000]"));
    // 13 h 5 min 9 s 42 ms is 47109042 ms; a negative time gives an empty string.
    EXPECT_EQ(FormatTimeStamp(((13 * 60 + 5) * 60 + 9) * 1000 + 42), QStringLiteral("[13:05:09.042]"));
    EXPECT_EQ(FormatTimeStamp(-1), QString());
}

} // namespace
