// The object tree built from a window name and a view dump, without widgets.
#include "agent/viewdump.h"
#include "mframe/panes/objecttreebuilder.h"
#include "agent/viewdump.h"

#include <gtest/gtest.h>

using namespace ObjectTreeBuilder;

namespace {

// All cases share one window name and model, pass an empty title, and default to a 480 by 800
// screen.
ObjectTree BuildFrom(const QByteArray& dump, int width = 480, int height = 800)
{
    return Build(QStringLiteral("com.example/com.example.Main"), dump, QString(), QStringLiteral("MODEL"), width, height);
}

// Shown nodes as "title<parent title" ("^" under the activity, "!" beside
// the root), in insertion order.
QStringList Shape(const ObjectTree& tree)
{
    QStringList out;
    for (const ObjectTree::Placement& p : tree.shown) {
        // UnderActivity and TopLevel are marker values; any other parent is an index into
        // tree.nodes.
        const QString parent = p.parent == ObjectTree::UnderActivity ? QStringLiteral("^")
                               : p.parent == ObjectTree::TopLevel    ? QStringLiteral("!")
                                                                     : tree.nodes[p.parent].TitleName;
        out << tree.nodes[p.node].TitleName + QLatin1Char('<') + parent;
    }
    return out;
}

} // namespace

TEST(ObjectTreeBuilderTest, WindowNameSplitsIntoPackageAndActivity)
{
    struct Case {
        const char* name;
        const char* package;
        const char* activity;
    } cases[] = {
        {"com.example/com.example.Main", "com.example", "com.example.Main"},
        {"  com.a/b/c  ", "com.a", "b/c"},
        {"StatusBar", "StatusBar", "StatusBar"},
        {"pkg:act", "pkg", "act"},
        {":act", "act", "act"},
        {"pkg:", "pkg", "pkg"},
        {"/act", "", "act"}, // only the ":" form fills an empty half
        {"", "", ""},
    };
    for (const Case& c : cases) {
        QString package, activity;
        SplitWindowName(QString::fromUtf8(c.name), package, activity);
        EXPECT_EQ(package, QString::fromUtf8(c.package)) << c.name;
        EXPECT_EQ(activity, QString::fromUtf8(c.activity)) << c.name;
    }
}

TEST(ObjectTreeBuilderTest, IconsByClassFirstMatchWins)
{
    struct Case {
        const char* cls;
        int icon;
    } cases[] = {
        {"android.widget.TabView", 7},     {"android.widget.Button", 1},      {"android.widget.TextView", 2},
        {"android.widget.ImageView", 5},   {"android.widget.ImageButton", 1}, {"com.x.ActionBarView", 6},
        {"android.widget.button", 8},      {"android.widget.LinearLayout", 8}, {"", 8},
        {"com.x.TabViewButton", 7},        {"com.x.ToolBarTextView", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IconOf(QString::fromUtf8(c.cls)), c.icon) << c.cls;
}

TEST(ObjectTreeBuilderTest, ScreenSizeFromDisplayInfo)
{
    int w = -1, h = -1;
    // Width and height are read from the "width=" and "height=" fields of the first line.
    ScreenSizeFrom("width=720,height=1280,density=2\nmore", w, h);
    EXPECT_EQ(w, 720);
    EXPECT_EQ(h, 1280);
    // Text without those fields sets both to 0, overwriting the 720 and 1280 read before.
    ScreenSizeFrom("garbage", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
}

TEST(ObjectTreeBuilderTest, NodeFieldsFromOneLine)
{
    // The second line starts with one space, so the Button is at depth 1 under the DecorView.
    // "DONE" without a dot also ends the dump.
    const ObjectTree tree = BuildFrom(
        "com.android.internal.policy.impl.PhoneWindow$DecorView@41,left=0,top=0,right=480,bottom=800,isShown=true,\n"
        " android.widget.Button@41a2b3c4,text=OK,id=app:id/ok,left=10,top=20,right=110,bottom=60,isShown=true,\n"
        "DONE\n");
    ASSERT_EQ(tree.nodes.size(), 2);
    const ViewNode& ok = tree.nodes[1];
    EXPECT_EQ(ok.Depth, 1);
    EXPECT_EQ(ok.ClassName, "android.widget.Button");
    EXPECT_EQ(ok.FullId, "app:id/ok");
    EXPECT_EQ(ok.ShortId, "ok");
    EXPECT_EQ(ok.TitleName, "OK");
    // The centre is the midpoint of the bounds: (10 + 110) / 2 = 60 and (20 + 60) / 2 = 40.
    EXPECT_EQ(ok.CenterX, 60);
    EXPECT_EQ(ok.CenterY, 40);
    EXPECT_EQ(ok.ListIndex, 1);
    EXPECT_EQ(ok.ParentGuid, tree.nodes[0].MyGuid);
    // 38 characters is a braced GUID: 32 hexadecimal digits, 4 hyphens and the 2 braces.
    EXPECT_EQ(ok.MyGuid.size(), 38);
    EXPECT_EQ(ok.Path, "com.android.internal.policy.impl.PhoneWindow$DecorView-android.widget.Button");
    EXPECT_EQ(IconOf(ok.ClassName), 1);
    // A depth-0 view has "0" as its parent GUID instead of another view's GUID.
    EXPECT_EQ(tree.nodes[0].ParentGuid, "0");
    EXPECT_EQ(tree.package, "com.example");
    EXPECT_EQ(tree.activity, "com.example.Main");
    EXPECT_EQ(tree.root, "MODEL");
}

TEST(ObjectTreeBuilderTest, TitleAndClassNameRules)
{
    // The first view's title is its short id rather than its text. The second has text but no id,
    // and its title is its class name. For its class name, everything before "android." is
    // dropped.
    const ObjectTree tree = BuildFrom("com.example.MyView@12,text=A,id=app:id/one,left=1,top=1,right=9,bottom=9,isShown=true,\n"
                                      "x.android.widget.Foo@1,text=B,left=1,top=1,right=9,bottom=9,isShown=true,\n"
                                      "NoHash,left=1,top=1,right=9,bottom=9,isShown=true,\n"
                                      "a.B@3,text=Hello, world,left=1,top=1,right=9,bottom=9,isShown=true,\n");
    ASSERT_EQ(tree.nodes.size(), 3); // the token without "@" makes no node
    EXPECT_EQ(tree.nodes[0].ClassName, "com.example.MyView");
    EXPECT_EQ(tree.nodes[0].TitleName, "one");
    EXPECT_EQ(tree.nodes[1].ClassName, "android.widget.Foo");
    EXPECT_EQ(tree.nodes[1].TitleName, "android.widget.Foo");
    EXPECT_EQ(tree.nodes[2].Text, "Hello"); // a comma ends the text
}

TEST(ObjectTreeBuilderTest, ReadingStopsAtDoneAndSkipsDepthJumps)
{
    // "Deep" is three levels below the root and is dropped for skipping levels. "Child" at depth 1
    // is still read, with the root as its parent. CRLF line ends parse like LF, and nothing after
    // "DONE." is read.
    const ObjectTree tree = BuildFrom("R@1,left=0,top=0,right=100,bottom=100,isShown=true,\r\n"
                                      "   Deep@2,left=1,top=1,right=9,bottom=9,isShown=true,\r\n"
                                      " Child@3,left=1,top=1,right=9,bottom=9,isShown=true,\r\n"
                                      "DONE.\r\n"
                                      "After@4,left=1,top=1,right=9,bottom=9,isShown=true,\r\n");
    ASSERT_EQ(tree.nodes.size(), 2);
    EXPECT_EQ(tree.nodes[1].ClassName, "Child");
    EXPECT_EQ(tree.nodes[1].ParentGuid, tree.nodes[0].MyGuid);
    EXPECT_EQ(Shape(tree), QStringList({"R<^", "Child<R"}));
}

// A line that steps back up takes the last view read one level above it.
TEST(ObjectTreeBuilderTest, StepBackFindsTheLatestViewOneLevelUp)
{
    // Worked through: D, at depth 2 after C at depth 3, takes the latest depth-1 view, A. E
    // returns to R. G at depth 0 has no parent, and H goes under G.
    const ObjectTree tree = BuildFrom("R@1,\n"
                                      " A@2,\n"
                                      "  B@3,\n"
                                      "   C@4,\n"
                                      "  D@5,\n"
                                      " E@6,\n"
                                      "  F@7,\n"
                                      "G@8,\n"
                                      " H@9,\n");
    ASSERT_EQ(tree.nodes.size(), 9);
    // Maps a parent GUID back to the parent's class name; a GUID that no node has, such as "0", is
    // returned as it stands.
    const auto parentOf = [&](int i) {
        for (const ViewNode& n : tree.nodes)
            if (n.MyGuid == tree.nodes[i].ParentGuid)
                return n.ClassName;
        return tree.nodes[i].ParentGuid;
    };
    const QStringList parents = {parentOf(1), parentOf(2), parentOf(3), parentOf(4), parentOf(5), parentOf(6), parentOf(8)};
    EXPECT_EQ(parents, QStringList({"R", "A", "B", "A", "R", "E", "G"}));
    EXPECT_EQ(parentOf(7), "0");
    // Paths follow the chosen parent, so D's path goes through A and skips B and C.
    EXPECT_EQ(tree.nodes[4].Path, "R-A-D");
    EXPECT_EQ(tree.nodes[6].Path, "R-E-F");
}

// What crafted dumps cost, each against the limit it hits.
TEST(ObjectTreeBuilderTest, HostileDumpsStayBounded)
{
    // A 64 KB class name above 20,000 small children: each child's path
    // would otherwise carry a copy of it (2.6 GB).
    QByteArray wide = QByteArray(64 * 1024, 'W') + "@1,left=0,\n";
    // 20,000 children at depth 1, all under the single wide root.
    for (int i = 0; i < 20000; ++i)
        wide += " a@1,\n";
    // A chain 3,000 levels deep.
    QByteArray deep;
    // Line d has d leading spaces, so each view is one level below the one before it.
    for (int d = 0; d < 3000; ++d)
        deep += QByteArray(d, ' ') + "android.view.View@1,\n";
    // More views than one dump may hold.
    QByteArray many;
    // kMaxViews + 10 depth-0 lines; only the first kMaxViews become nodes.
    for (int i = 0; i < ViewDump::kMaxViews + 10; ++i)
        many += "v@1,\n";

    struct Case {
        const char* name;
        const QByteArray& dump;
        qsizetype views;
    } cases[] = {{"wide", wide, 20001}, {"deep", deep, 3000}, {"many", many, ViewDump::kMaxViews}};
    for (const Case& c : cases) {
        const ObjectTree tree = BuildFrom(c.dump);
        EXPECT_EQ(tree.nodes.size(), c.views) << c.name;
        qsizetype pathChars = 0;
        for (const ViewNode& n : tree.nodes) {
            // Each path is capped at kMaxPathLength, whatever the class names and the depth would
            // otherwise give.
            EXPECT_LE(n.Path.size(), ViewDump::kMaxPathLength) << c.name;
            pathChars += n.Path.size();
        }
        // The total then stays within views times the cap, so memory grows with the view count and
        // not with names multiplied by depth.
        EXPECT_LE(pathChars, c.views * ViewDump::kMaxPathLength) << c.name;
    }
}

TEST(ObjectTreeBuilderTest, OnScreenFilterAndReparenting)
{
    // A sizeless frame between a button and its sized root, a view right of
    // a 100-pixel screen, a hidden view and a sibling list below the frame.
    const QByteArray dump = "Root@1,left=0,top=0,right=100,bottom=100,isShown=true,\n"
                            " android.widget.FrameLayout@2,isShown=true,\n"
                            "  android.widget.Button@3,text=Go,left=10,top=10,right=50,bottom=30,isShown=true,\n"
                            "  android.widget.TextView@4,text=Label,left=10,top=40,right=50,bottom=60,isShown=true,\n"
                            " android.widget.TextView@5,text=Off,left=100,top=0,right=300,bottom=20,isShown=true,\n"
                            " android.widget.ImageView@6,id=a/img,left=1,top=1,right=5,bottom=5,isShown=false,\n"
                            " android.widget.LinearLayout@7,id=a/row,left=0,top=60,right=100,bottom=90,isShown=true,\n"
                            "  android.widget.ImageView@8,id=a/icon,left=0,top=60,right=30,bottom=90,isShown=true,\n"
                            "DONE\n";
    // Screen 100 by 200. The frame has no bounds and is not shown, so its two children move up
    // under Root. "Off" starts at x=100, the screen's width, so it lies off the screen. The hidden
    // ImageView is left out. "row" is shown, so its "icon" stays under it at depth 2.
    const ObjectTree tree = BuildFrom(dump, 100, 200);
    ASSERT_EQ(tree.nodes.size(), 8);
    EXPECT_EQ(Shape(tree), QStringList({"Root<^", "Go<Root", "Label<Root", "row<Root", "icon<row"}));
    // Moved up one level, under the root's GUID.
    EXPECT_EQ(tree.nodes[2].Depth, 1);
    EXPECT_EQ(tree.nodes[2].ParentGuid, tree.nodes[0].MyGuid);
    EXPECT_EQ(tree.nodes[7].ParentGuid, tree.nodes[6].MyGuid);
    EXPECT_EQ(tree.nodes[7].Depth, 2);

    // Width 0: no view is on the screen.
    EXPECT_TRUE(BuildFrom(dump, 0, 0).shown.isEmpty());
}

TEST(ObjectTreeBuilderTest, ViewBelowSizelessTopLevelGoesUnderTheActivity)
{
    // The sizeless Decor is not shown, so its child climbs to depth 0 and is placed under the
    // activity ("^").
    const ObjectTree tree = BuildFrom("Decor@1,isShown=true,\n"
                                      " android.widget.Button@2,text=Hi,left=1,top=1,right=9,bottom=9,isShown=true,\n");
    EXPECT_EQ(Shape(tree), QStringList({"Hi<^"}));
    EXPECT_EQ(tree.nodes[1].Depth, 0);
}

TEST(ObjectTreeBuilderTest, TitleNamesTheWindowInsteadOfTheWindowText)
{
    // A non-empty title, trimmed, is split instead of the window name; an empty dump gives no
    // nodes.
    const ObjectTree tree = Build(QStringLiteral("ignored/x"), QByteArray(), QStringLiteral(" pkg/act "),
                                  QStringLiteral("M"), 10, 10);
    EXPECT_EQ(tree.package, "pkg");
    EXPECT_EQ(tree.activity, "act");
    EXPECT_TRUE(tree.nodes.isEmpty());
}

// A broken view server's reply: the tree keeps the reader's bounds and says
// when it stopped early.
TEST(ObjectTreeBuilderTest, CraftedDumpsStayBounded)
{
    // Gives every view bounds inside the 480 by 800 screen, so that every view is shown and
    // placed.
    const QByteArray sized = ",left=0,top=0,right=10,bottom=10,isShown=true,\n";
    // Long class names down a chain 2,000 levels deep: each path would hold
    // every ancestor's name.
    QByteArray deep;
    // Line d has d spaces, then 100 "C" characters and the number d, so every class name is
    // distinct and about 100 characters long.
    for (int d = 0; d < 2000; ++d)
        deep += QByteArray(d, ' ') + QByteArray(100, 'C') + QByteArray::number(d) + "@1" + sized;
    // Flat siblings beyond what one dump may hold.
    QByteArray flat = "Root@1" + sized;
    // The root plus kMaxViews siblings is one line more than a dump may hold.
    for (int i = 0; i < ViewDump::kMaxViews; ++i)
        flat += " android.widget.TextView@1" + sized;

    const ObjectTree deepTree = BuildFrom(deep);
    ASSERT_EQ(deepTree.nodes.size(), 2000);
    // Every line was read, so the tree is not marked as cut.
    EXPECT_FALSE(deepTree.cut);
    for (const ViewNode& n : deepTree.nodes)
        ASSERT_LE(n.Path.size(), ViewDump::kMaxPathLength);
    EXPECT_EQ(deepTree.shown.size(), 2000);
    // The chain stays intact: the last view's parent is node 1998, the one just before it.
    EXPECT_EQ(deepTree.shown.last().parent, 1998);

    const ObjectTree flatTree = BuildFrom(flat);
    ASSERT_EQ(flatTree.nodes.size(), ViewDump::kMaxViews);
    // The last sibling was dropped, and cut records it.
    EXPECT_TRUE(flatTree.cut);
    EXPECT_EQ(flatTree.shown.size(), ViewDump::kMaxViews);
    // The last kept sibling is still placed under the root at index 0.
    EXPECT_EQ(flatTree.shown.last().parent, 0);
    EXPECT_EQ(flatTree.nodes.last().ParentGuid, flatTree.nodes[0].MyGuid);
}
