// View lines read into ViewNode records as the object pane takes them.
#include "iface/dumpline.h"
#include "agent/viewdump.h"
#include "fakeworker.h"

#include <gtest/gtest.h>

TEST(ViewDumpTest, ReadsOneViewLine)
{
    ViewNode n;
    ASSERT_TRUE(ViewDump::ReadViewLine("  android.widget.TextView@41a2b3c4,text=OK,id=android:id/button1,left=10,"
                                       "top=20,right=110,bottom=60,isShown=true,isFocused=False,willNotDraw=false,"
                                       "count=3,screen_x=5,screen_y=7\r\n",
        n));
    EXPECT_EQ(n.Depth, 2);
    EXPECT_EQ(n.ClassName, QStringLiteral("android.widget.TextView"));
    EXPECT_EQ(n.FullId, QStringLiteral("android:id/button1"));
    EXPECT_EQ(n.ShortId, QStringLiteral("button1"));
    EXPECT_EQ(n.TitleName, QStringLiteral("OK"));
    EXPECT_EQ(n.CenterX, 60);
    EXPECT_EQ(n.CenterY, 40);
    EXPECT_EQ(n.isShown, 1);
    EXPECT_EQ(n.isFocused, 1); // only the exact "false" reads as 0
    EXPECT_EQ(n.WillNotDraw, 0);
    EXPECT_EQ(n.Count, 3);
    EXPECT_EQ(n.FPos, 0);
    EXPECT_EQ(n.WindowX, 5);
    EXPECT_EQ(n.WindowY, 7); // the "\r" is dropped
    EXPECT_EQ(n.ID, 0);
    EXPECT_TRUE(n.IsEmptyRecord());
}

TEST(ViewDumpTest, LabelsClassNamesAndOddLines)
{
    struct Case {
        const char* line;
        const char* className;
        const char* title;
        int centerX;
    } cases[] = {
        { "a.b.View@1,text=A,id=,left=0,right=0,", "a.b.View", "a.b.View", 0 },
        { "com.example.widget.Fancy@1,text=,id=pkg:id/x,", "com.example.widget.Fancy", "x", 0 },
        { "com.example.android.widget.Fancy@1,text=Hello,", "android.widget.Fancy", "Hello", 0 },
        { "x.com.android.internal.Decor@1,left=10,right=5,", "com.android.internal.Decor", "com.android.internal.Decor",
            8 },
        { "a.Text@1,text=a,b,id=q", "a.Text", "q", 0 }, // a text with ',' is cut there
    };
    for (const auto& c : cases) {
        ViewNode n;
        ASSERT_TRUE(ViewDump::ReadViewLine(c.line, n)) << c.line;
        EXPECT_EQ(n.ClassName, QString::fromLatin1(c.className)) << c.line;
        EXPECT_EQ(n.TitleName, QString::fromLatin1(c.title)) << c.line;
        EXPECT_EQ(n.CenterX, c.centerX) << c.line;
    }
    ViewNode n;
    EXPECT_FALSE(ViewDump::ReadViewLine("a.View@1 no comma", n));
    EXPECT_FALSE(ViewDump::ReadViewLine("a.View,text=x", n));
    ASSERT_TRUE(ViewDump::ReadViewLine("a.View@1,text=" + QByteArray(150, 'x') + ",", n));
    EXPECT_EQ(n.Text.size(), 100);
}

TEST(ViewDumpTest, ExtremeRectanglesAreComputedWideAndClamped)
{
    struct Case {
        const char* line;
        int centerX, centerY;
        const char* width;
        const char* height;
    } cases[] = {
        {" a@1,left=-2147483648,top=0,right=2147483647,bottom=-2147483648,", -1, -1073741824, "2147483647", "-2147483648"},
        {" a@1,left=99999999999,top=-99999999999,right=0,bottom=99999999999,", 1073741824, -1, "-2147483647", "2147483647"},
        {" a@1,left=10,top=20,right=30,bottom=60,", 20, 40, "20", "40"},
    };
    for (const Case& c : cases) {
        ViewNode node;
        ASSERT_TRUE(ViewDump::ReadViewLine(c.line, node)) << c.line;
        EXPECT_EQ(node.CenterX, c.centerX) << c.line;
        EXPECT_EQ(node.CenterY, c.centerY) << c.line;
        int x = 0, y = 0;
        DumpLine::ParseLineCenter(c.line, x, y);
        EXPECT_EQ(x, c.centerX) << c.line;
        EXPECT_EQ(y, c.centerY) << c.line;
        EXPECT_EQ(DumpLine::GetLineProperty(c.line, "width"), c.width) << c.line;
        EXPECT_EQ(DumpLine::GetLineProperty(c.line, "height"), c.height) << c.line;
    }
}


