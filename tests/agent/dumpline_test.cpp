// The pure dump readers on byte strings and on the dump fixtures.
#include "iface/dumpline.h"
#include "fakeworker.h"

#include <gtest/gtest.h>

using namespace DumpLine;

TEST(DumpLineTest, LeadingDigitsRule)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        { "42", 42 },
        { "  -7,", -7 },
        { "+3x", 3 },
        { "", 0 },
        { "abc", 0 },
        { "25\r", 25 },
        { "99999999999", INT_MAX },
        { "-99999999999", INT_MIN },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingInt(QByteArray(c.text)), c.value) << c.text;
}

TEST(DumpLineTest, FindDumpLineWalksEachLineOnceAndEndsAtZero)
{
    const QByteArray dump = "a key=1 key=2,\nno\nlast key=3";
    qsizetype pos = 0;
    EXPECT_EQ(FindDumpLine(dump, "key=", pos), QByteArray("key=1 key=2,"));
    EXPECT_EQ(pos, 14); // the offset of the first line's "\n"
    EXPECT_EQ(FindDumpLine(dump, "key=", pos), QByteArray("key=3")); // the text's end ends the last line
    EXPECT_EQ(pos, dump.size());
    EXPECT_EQ(FindDumpLine(dump, "key=", pos), QByteArray());
    EXPECT_EQ(pos, 0);

    pos = 0;
    EXPECT_EQ(FindDumpLine(dump, QByteArray(), pos), QByteArray("a key=1 key=2,")); // empty key: the first line
    pos = 0;
    EXPECT_EQ(FindDumpLine(dump, "absent", pos), QByteArray());
    EXPECT_EQ(pos, 0);
}

TEST(DumpLineTest, CentreReadersDifferInTheirTerminators)
{
    struct Case {
        const char* line;
        int getX, getY; // GetLineCenter: ',' or '\n'
        int parseX, parseY; // ParseLineCenter: ',' only
    } cases[] = {
        { "left=0,top=0,right=100,bottom=50,", 50, 25, 50, 25 },
        { "left=10,top=20,right=110,bottom=60,", 60, 40, 60, 40 },
        { "left=10,top=5,right=5,bottom=25", 8, 3, 8, 3 }, // bottom ends the line: 0; right < left truncates toward 0
        { "left=0,top=10,right=100,bottom=30\n", 50, 20, 50, 5 }, // only GetLineCenter takes "\n" as the end
        { "left=0,top=10,right=100,bottom=30\r", 50, 5, 50, 5 }, // "\r" and nothing after: bottom 0
        { "text=none", 0, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        int x = -1, y = -1;
        EXPECT_EQ(GetLineCenter(c.line, x, y), 1);
        EXPECT_EQ(x, c.getX) << c.line;
        EXPECT_EQ(y, c.getY) << c.line;
        ParseLineCenter(c.line, x, y);
        EXPECT_EQ(x, c.parseX) << c.line;
        EXPECT_EQ(y, c.parseY) << c.line;
    }
    EXPECT_EQ(GetLineCenterText("left=0,top=0,right=100,bottom=50,"), QStringLiteral("50,25"));
}

TEST(DumpLineTest, LineProperty)
{
    const QByteArray line = "android.widget.Button@1,text=OK,id=android:id/button1,left=10,top=20,right=110,"
                            "bottom=60,isShown=true,screen_x=7,empty=,tail=end";
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        { "text", "OK" },
        { "Text", "OK" },
        { "TEXT", "OK" },
        { "id", "android:id/button1" },
        { "isShown", "" }, // the pattern is lower-cased, the line is not
        { "x", "7" }, // "x=" first occurs at the end of "screen_x="
        { "", "OK" }, // the first "=" of the line
        { "empty", "" },
        { "tail", "end" },
        { "missing", "" },
        { "width", "100" },
        { "Height", "40" },
        { "CENTERX", "60" },
        { "centery", "40" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLineProperty(line, QString::fromLatin1(c.name)), QByteArray(c.value)) << c.name;

    EXPECT_EQ(GetLineProperty("left=10,right=5,width=33,", QStringLiteral("width")), QByteArray("33"));
    EXPECT_EQ(GetLineProperty("left=10,right=5,", QStringLiteral("centerx")), QByteArray("8"));
}

TEST(DumpLineTest, LineState)
{
    struct Case {
        const char* line;
        int state;
    } cases[] = {
        { "isChecked=true,", 1 },
        { "isChecked=trueish,", 1 },
        { "isChecked=True,", 0 },
        { "isChecked=false,", 0 },
        { "isShown=true,", 0 },
        { "isChecked=tru", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetLineState(c.line), c.state) << c.line;
}

TEST(DumpLineTest, ListLineReaders)
{
    int count = -1, first = -1, last = -1;
    ParseListLine("x,count=12,fpos=3,lpos=9", count, first, last);
    EXPECT_EQ(count, 12);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 9);

    count = first = last = -1;
    ParseListLine("fpos=4,lpos=6,count=12", count, first, last); // count ends the line: not set
    EXPECT_EQ(count, -1);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(GetLineCount("fpos=4,lpos=6,count=12"), 12);
    EXPECT_EQ(GetLineCount("no count"), 0);

    EXPECT_EQ(GetLineDepth("   x"), 3);
    EXPECT_EQ(GetLineDepth("x  "), 0);
}

TEST(DumpLineTest, ListIndexDataCountsOnlyDirectChildren)
{
    const QByteArray dump = ReadFixture("list_with_children.txt");
    ASSERT_FALSE(dump.isEmpty());
    const QByteArray item = GetListIndexData(dump, 12, "android.widget.ListView@", "com.example:id/list");
    EXPECT_TRUE(item.startsWith("  android.widget.LinearLayout@112,")) << item.constData();
    EXPECT_EQ(GetLineCenterText(item), QStringLiteral("360,350"));

    EXPECT_TRUE(GetListIndexData(dump, 17, "ListView@", "id/list").startsWith("  android.widget.LinearLayout@117"));
    EXPECT_TRUE(GetListIndexData(dump, 9, "ListView@", "id/list").isEmpty()); // before fpos
    EXPECT_TRUE(GetListIndexData(dump, 18, "ListView@", "id/list").isEmpty()); // after lpos
    EXPECT_TRUE(GetListIndexData(dump, 12, "ListView@", "id/other").isEmpty());

    // The dump shows fewer items than lpos promises.
    const QByteArray shortList
        = " a.ListView@1,id=L,count=9,fpos=0,lpos=8,\n  a.TextView@2,text=a,\n  a.TextView@3,text=b,\n";
    EXPECT_TRUE(GetListIndexData(shortList, 1, "ListView@", "id=L").startsWith("  a.TextView@3"));
    EXPECT_TRUE(GetListIndexData(shortList, 2, "ListView@", "id=L").isEmpty());
    // A list line without "\n" at the end of the dump is not looked at.
    EXPECT_TRUE(GetListIndexData(" a.ListView@1,id=L,count=9,fpos=0,lpos=8,", 0, "ListView@", "id=L").isEmpty());
}

TEST(DumpLineTest, ListTextDataSetsTheNextPosition)
{
    const QByteArray dump = ReadFixture("list_with_children.txt");
    int next = 0;
    QByteArray item = GetListTextData(dump, "Item 14", "ListView@", "id/list", next);
    EXPECT_TRUE(item.startsWith("   android.widget.TextView@214")) << item.constData();
    EXPECT_EQ(next, 0);

    item = GetListTextData(dump, "Item 3", "ListView@", "id/list", next);
    EXPECT_TRUE(item.isEmpty());
    EXPECT_EQ(next, 18); // lpos + 1

    next = 5;
    QByteArray end = dump;
    end.replace("count=20", "count=18"); // the last item shows
    EXPECT_TRUE(GetListTextData(end, "Absent", "ListView@", "id/list", next).isEmpty());
    EXPECT_EQ(next, -1);

    next = 5;
    EXPECT_TRUE(GetListTextData(dump, "Item 14", "ListView@", "id/none", next).isEmpty());
    EXPECT_EQ(next, -1); // no such list

    next = 5;
    QByteArray crafted = dump;
    crafted.replace("lpos=17", "lpos=2147483647"); // no row can follow it
    EXPECT_TRUE(GetListTextData(crafted, "Absent", "ListView@", "id/list", next).isEmpty());
    EXPECT_EQ(next, -1);

    // "Done" is a sibling of the list, not an item.
    next = 0;
    EXPECT_TRUE(GetListTextData(dump, "Done", "ListView@", "id/list", next).isEmpty());
}

TEST(DumpLineTest, BarWindowIdNeedsTheTitleAtTheLineEnd)
{
    const QByteArray list = ReadFixture("window_list.txt");
    EXPECT_EQ(FindBarWindowId(list, "NavigationBar"), QByteArray("4a1b2c3d"));
    EXPECT_EQ(FindBarWindowId(list, "StatusBar"), QByteArray("5e6f7a8b"));
    QByteArray crlf = list;
    crlf.replace("\n", "\r\n");
    EXPECT_EQ(FindBarWindowId(crlf, "StatusBar"), QByteArray("5e6f7a8b"));
    // No line names the bar: the first word after the last line end.
    EXPECT_EQ(FindBarWindowId("1 A\n2 B\n", "StatusBar"), QByteArray());
    EXPECT_EQ(FindBarWindowId("1 A\n2 B\nrest of it", "StatusBar"), QByteArray("rest"));
}

TEST(DumpLineTest, PopupRootLine)
{
    EXPECT_EQ(IsPopupRootLine("a.DecorView@1,left=0,top=0,right=720,"), 0);
    EXPECT_EQ(IsPopupRootLine("a.DecorView@1,left=0,top=120,right=720,"), 1);
    EXPECT_EQ(IsPopupRootLine("a.DecorView@1,left=40"), 1);
    EXPECT_EQ(IsPopupRootLine("a.DecorView@1"), 0);
}
