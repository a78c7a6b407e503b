// View lines read into ViewNode records as the object pane takes them.
#include "iface/dumpline.h"
#include "agent/viewdump.h"
#include "fakeworker.h"

#include <QSet>
#include <gtest/gtest.h>
#include <optional>

namespace {

// One view line as the object pane reads it: in a dump of its own, under an
// ancestor at each shallower depth. Nothing when the line makes no view.
std::optional<ViewNode> ReadAlone(QByteArray line)
{
    qsizetype depth = 0;
    while (depth < line.size() && line[depth] == ' ')
        ++depth;
    QByteArray dump;
    for (qsizetype d = 0; d < depth; ++d)
        dump += QByteArray(d, ' ') + "p.Parent@0,\n";
    if (!line.endsWith('\n'))
        line += '\n';
    const ViewDump::DumpTree tree = ViewDump::ReadDumpTree(dump + line + "DONE\n");
    if (tree.nodes.size() != depth + 1)
        return std::nullopt;
    return tree.nodes.last();
}

} // namespace

TEST(ViewDumpTest, ReadsOneViewLine)
{
    const std::optional<ViewNode> read = ReadAlone("  android.widget.TextView@41a2b3c4,text=OK,id=android:id/button1,left=10,"
                                                   "top=20,right=110,bottom=60,isShown=true,isFocused=False,willNotDraw=false,"
                                                   "count=3,screen_x=5,screen_y=7\r\n");
    ASSERT_TRUE(read);
    const ViewNode& n = *read;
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
        const std::optional<ViewNode> n = ReadAlone(c.line);
        ASSERT_TRUE(n) << c.line;
        EXPECT_EQ(n->ClassName, QString::fromLatin1(c.className)) << c.line;
        EXPECT_EQ(n->TitleName, QString::fromLatin1(c.title)) << c.line;
        EXPECT_EQ(n->CenterX, c.centerX) << c.line;
    }
    EXPECT_FALSE(ReadAlone("a.View@1 no comma"));
    EXPECT_FALSE(ReadAlone("a.View,text=x"));
    const std::optional<ViewNode> longText = ReadAlone("a.View@1,text=" + QByteArray(150, 'x') + ",");
    ASSERT_TRUE(longText);
    EXPECT_EQ(longText->Text.size(), 100);
}

TEST(ViewDumpTest, TreeOfADump)
{
    QByteArray dump = ReadFixture("list_with_children.txt");
    dump += " android.widget.Button@7,text=After,left=0,\n"; // after DONE: never a node
    const ViewDump::DumpTree tree = ViewDump::ReadDumpTree(dump);
    const QList<ViewNode>& nodes = tree.nodes;
    ASSERT_EQ(nodes.size(), 1 + 1 + 16 + 1);
    EXPECT_FALSE(tree.cut);
    EXPECT_EQ(tree.parents[0], -1);
    EXPECT_EQ(tree.parents[3], 2);
    EXPECT_EQ(tree.parents[4], 1);
    EXPECT_EQ(nodes[0].ParentGuid, QStringLiteral("0"));
    EXPECT_TRUE(nodes[0].MyGuid.startsWith('{'));
    EXPECT_EQ(nodes[1].ParentGuid, nodes[0].MyGuid);
    EXPECT_EQ(nodes[1].Count, 20);
    EXPECT_EQ(nodes[1].FPos, 10);
    EXPECT_EQ(nodes[1].LPos, 17);
    EXPECT_EQ(nodes[3].ParentGuid, nodes[2].MyGuid); // the item's text view
    EXPECT_EQ(nodes[4].ParentGuid, nodes[1].MyGuid); // the next item
    EXPECT_EQ(nodes.last().ParentGuid, nodes[0].MyGuid); // the button after the list
    EXPECT_EQ(nodes[3].Path,
        QStringLiteral("android.widget.FrameLayout-android.widget.ListView-"
                       "android.widget.LinearLayout-android.widget.TextView"));
    EXPECT_EQ(nodes[3].ListIndex, 3);
    EXPECT_NE(nodes[2].MyGuid, nodes[4].MyGuid);
}

// Which view a line belongs to: the previous view for a line one blank
// deeper, else the latest view one blank less deep; a deeper jump makes no
// view, and a line that makes no view still lends its path to the next.
TEST(ViewDumpTest, ParentsByDepth)
{
    const ViewDump::DumpTree tree = ViewDump::ReadDumpTree(" Orphan@1,\n" // a child with no view before it
                                                           "A@2,\n"
                                                           " B@3,\n"
                                                           "   Jump@4,\n" // two blanks too deep
                                                           "  C@5,\n"
                                                           "  NoHash,\n" // no view, but a path
                                                           "   D@6,\n"
                                                           " E@7,\n"
                                                           "  F@8,\n"
                                                           "G@9,\n"
                                                           " H@10,\n"
                                                           "Last@11,"); // no line end: never handed over
    QStringList shape;
    for (qsizetype i = 0; i < tree.nodes.size(); ++i) {
        const int p = tree.parents[i];
        shape << tree.nodes[i].ClassName + QLatin1Char('<') + (p < 0 ? QStringLiteral("-") : tree.nodes[p].ClassName)
                     + QLatin1Char(' ') + tree.nodes[i].Path;
        EXPECT_EQ(tree.nodes[i].ParentGuid, p < 0 ? (i == 0 ? QString() : QStringLiteral("0")) : tree.nodes[p].MyGuid);
    }
    EXPECT_EQ(shape, QStringList({"Orphan<- -Orphan", "A<- A", "B<A A-B", "C<B A-B-C", "D<C A-B--D", "E<A A-E",
                                  "F<E A-E-F", "G<- G", "H<G G-H"}));
}

// The tree shares the texts of ids that repeat: every node still holds the
// ids its own line names, as the single-line reader reads them, also when
// more distinct ids come by than are kept, when one line names two ids and
// when an id is empty or has no '/'.
TEST(ViewDumpTest, RepeatedIdsReadAsTheirLinesSay)
{
    QList<QByteArray> lines{"a.Root@1,id=app:id/root,left=0,right=10,\n"};
    for (int i = 0; i < 40; ++i) {
        const QByteArray id = i % 5 == 4 ? QByteArray("plain" + QByteArray::number(i % 11))
                                         : "app:id/item" + QByteArray::number(i % 11);
        lines << " a.Row@" + QByteArray::number(i + 2) + ",id=" + id + ",left=0,right=10,\n";
    }
    lines << " a.Row@90,id=,left=0,\n"
          << " a.Row@91,id=app:id/first,text=xy,id=app:id/second,\n"
          << " a.Row@92,id=app:id/item3,id=,\n"
          << " a.Row@93,id=app:id/item3,\n";
    const ViewDump::DumpTree tree = ViewDump::ReadDumpTree(lines.join() + "DONE\n");
    ASSERT_EQ(tree.nodes.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<ViewNode> alone = ReadAlone(lines[i]);
        ASSERT_TRUE(alone);
        EXPECT_EQ(tree.nodes[i].FullId, alone->FullId) << lines[i].constData();
        EXPECT_EQ(tree.nodes[i].ShortId, alone->ShortId) << lines[i].constData();
        EXPECT_EQ(tree.nodes[i].TitleName, alone->TitleName) << lines[i].constData();
    }
    EXPECT_EQ(tree.nodes[lines.size() - 3].ShortId, QStringLiteral("second"));
    EXPECT_EQ(tree.nodes[lines.size() - 2].ShortId, QString());
    EXPECT_EQ(tree.nodes[lines.size() - 1].ShortId, QStringLiteral("item3"));
}

// What crafted dumps cost, each against the limit it hits: the tree of the
// object pane and the reader share these bounds.
TEST(ViewDumpTest, HostileDumpsStayBounded)
{
    // A 64 KB class name above 20,000 small children: each child's path
    // would otherwise carry a copy of it (2.6 GB).
    QByteArray wide = QByteArray(64 * 1024, 'W') + "@1,left=0,\n";
    for (int i = 0; i < 20000; ++i)
        wide += i % 2 ? " a@1,\n" : " b@1,\n";
    // A chain 3,000 levels deep under long class names.
    QByteArray deep;
    for (int d = 0; d < 3000; ++d)
        deep += QByteArray(d, ' ') + "android.view.View" + QByteArray(200, 'V') + "@1,\n";
    // More views than one dump may hold.
    QByteArray many;
    for (int i = 0; i < ViewDump::kMaxViews + 10; ++i)
        many += "v@1,\n";
    // Identifiers of a megabyte each: the texts hit their bound first.
    QByteArray longIds;
    for (int i = 0; i < 40; ++i)
        longIds += "v@1,id=a/" + QByteArray(1024 * 1024, 'i') + ",\n";

    struct Case {
        const char* name;
        const QByteArray& dump;
        qsizetype views;
        bool cut;
    } cases[] = {{"wide", wide, 20001, false},
                 {"deep", deep, 3000, false},
                 {"many", many, ViewDump::kMaxViews, true},
                 {"long ids", longIds, 8, true}};
    for (const Case& c : cases) {
        const ViewDump::DumpTree tree = ViewDump::ReadDumpTree(c.dump);
        EXPECT_EQ(tree.nodes.size(), c.views) << c.name;
        EXPECT_EQ(tree.cut, c.cut) << c.name;
        // Distinct texts only: implicitly shared paths are counted once.
        QSet<const QChar*> seen;
        qsizetype chars = 0;
        for (const ViewNode& n : tree.nodes) {
            EXPECT_LE(n.Path.size(), ViewDump::kMaxPathLength) << c.name;
            for (const QString* t : {&n.Path, &n.Text, &n.FullId, &n.ShortId})
                if (!seen.contains(t->constData())) {
                    seen.insert(t->constData());
                    chars += t->size();
                }
        }
        EXPECT_LE(chars, ViewDump::kMaxTextChars + 2 * 1024 * 1024 + ViewDump::kMaxPathLength) << c.name;
    }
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
        const std::optional<ViewNode> node = ReadAlone(c.line);
        ASSERT_TRUE(node) << c.line;
        EXPECT_EQ(node->CenterX, c.centerX) << c.line;
        EXPECT_EQ(node->CenterY, c.centerY) << c.line;
        int x = 0, y = 0;
        DumpLine::ParseLineCenter(c.line, x, y);
        EXPECT_EQ(x, c.centerX) << c.line;
        EXPECT_EQ(y, c.centerY) << c.line;
        EXPECT_EQ(DumpLine::GetLineProperty(c.line, "width"), c.width) << c.line;
        EXPECT_EQ(DumpLine::GetLineProperty(c.line, "height"), c.height) << c.line;
    }
}


