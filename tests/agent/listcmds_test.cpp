// List selection in the focused window: scroll steps, waits, the list dump,
// the item picked and pressed, and the output lines on failure.
#include "agent/scrusercmd.h"
#include "fakeworker.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The list's class name as the list commands take it; kListId below is the view id that goes into
// each list request.
const char* const kList = "android.widget.ListView";
const char* const kListId = "com.example:id/list";

// Expected request text for one scroll step: command 33 with an empty window field, the list id
// and the target index. For example, Scroll(7) gives "h 1 33 w= v=com.example:id/list i=7".
QString Scroll(int index)
{
    return QStringLiteral("h 1 33 w= v=com.example:id/list i=%1").arg(index);
}

// A list of `total` items of which seven show; a scroll to i shows from i - 4.
struct ScrollingList {
    int total = 10;
    // First item position shown. Dump() reports it as fpos, and the responder moves it on each
    // scroll.
    int first = 0;
    // When false, scroll requests still answer OK but first never changes, so every dump comes
    // back the same.
    bool moves = true;
    QByteArray Dump() const
    {
        // Seven rows show, cut at the list's end. Total 10 with first 3 gives last 9, which the
        // dump reports as lpos.
        const int last = std::min(first + 6, total - 1);
        QByteArray d
            = " android.widget.ListView@2,id=com.example:id/list,left=0,top=0,right=720,bottom=700,isShown=true,count="
            + QByteArray::number(total) + ",fpos=" + QByteArray::number(first) + ",lpos=" + QByteArray::number(last)
            + ",\n";
        // Rows are 100 high from the top of the list, so row k spans 100k to 100k + 100 and its
        // centre y is 100k + 50. Item 20 with first 15 is row 5, with centre 550.
        for (int i = first; i <= last; ++i)
            d += "  android.widget.TextView@" + QByteArray::number(i) + ",text=Item " + QByteArray::number(i)
                + ",left=0,top=" + QByteArray::number(100 * (i - first))
                + ",right=720,bottom=" + QByteArray::number(100 * (i - first) + 100) + ",isShown=true,\n";
        // DONE closes the dump text.
        return d + "DONE\n";
    }
    void Serve(FakeWorker& fake)
    {
        // Command 33 scrolls, 34 and 35 both answer the current dump, and 41 is the press. Any
        // other command fails with 0.
        fake.responder = [this](const HandsetRequest& r) -> FakeAnswer {
            if (r.nCmd == 33) {
                if (moves)
                    first = std::clamp(r.nIndex - 4, 0, std::max(0, total - 7));
                return { 1, "OK", {} };
            }
            if (r.nCmd == 34 || r.nCmd == 35)
                return { 1, Dump(), {} };
            if (r.nCmd == 41)
                return AgentOk();
            return { 0, {}, {} };
        };
    }
};

// Standing answers: every scroll step succeeds, command 35 returns the list fixture, and presses
// succeed. Tests replace one of them with Stand or put one-off answers in front with Queue.
struct ListFixture {
    CScrUserCmd cmd;
    FakeWorker fake;
    ListFixture()
    {
        fake.Attach(cmd);
        fake.Stand(33, { 1, "OK", {} });
        fake.Stand(35, { 1, ReadFixture("list_with_children.txt"), {} });
        fake.Stand(41, AgentOk());
    }
};

} // namespace

// Positions up to 4 take one step to that index, while 7 and 10 go through 5 first, and 10 is sent
// twice. Each step is followed by a 500 wait. A negative position sends nothing and fails.
TEST(ListSelectionTest, ScrollStepsAndWaits)
{
    struct Case {
        int position;
        QList<int> indexes;
        int answer;
    } cases[] = {
        { 0, { 0 }, 1 },
        { 4, { 4 }, 1 },
        { 7, { 5, 7 }, 1 },
        { 10, { 5, 10, 10 }, 1 },
        { -1, {}, 0 },
    };
    for (const auto& c : cases) {
        // A new fixture per case, so events hold only this case's steps.
        ListFixture f;
        EXPECT_EQ(f.cmd.MoveItemIndexRO(0, kList, kListId, c.position), c.answer);
        QStringList expected;
        for (int i : c.indexes)
            expected << Scroll(i) << "wait 500";
        EXPECT_EQ(f.fake.events, expected) << c.position;
    }
    ListFixture f;
    f.fake.Queue(33, { 0, {}, {} }); // a failed step followed by a good one does not count
    EXPECT_EQ(f.cmd.MoveItemIndexRO(0, kList, kListId, 7), 1);
    // The queued OK goes to step 5 and the failure to step 7. The last step decides, so this move
    // fails.
    f.fake.Queue(33, { 1, "OK", {} });
    f.fake.Queue(33, { 0, {}, {} });
    EXPECT_EQ(f.cmd.MoveItemIndexRO(0, kList, kListId, 7), 0);
    EXPECT_EQ(f.cmd.MoveItemIndexRO(0, kList, "id\nQOR_DUMP x", 3), 0); // refused, never sent
    // The joined text covers every request, so the refused id appears in none of them.
    EXPECT_FALSE(f.fake.Requests().join('|').contains("QOR_DUMP"));
}

// Position 12 scrolls through 5, 10 and 12, then takes one list dump by command 35 and presses
// that item's line. The left and right forms press 100 to either side of the centre x 360, and the
// long form starts with a touch down.
TEST(ListSelectionTest, SelectByIndexPressesTheItemLine)
{
    struct Case {
        const char* name;
        std::function<int(CScrUserCmd&)> run;
        int answer;
        QString press;
    } cases[] = {
        { "centre", [](CScrUserCmd& c) { return c.SelectItemIndexRO(0, kList, kListId, 12); }, 1,
            "touch click 360 350 0" },
        { "left", [](CScrUserCmd& c) { return c.SelectItemIndexLRO(0, kList, kListId, 12); }, 1,
            "touch click 260 350 0" },
        { "right", [](CScrUserCmd& c) { return c.SelectItemIndexRRO(0, kList, kListId, 12); }, 1,
            "touch click 460 350 0" },
        { "long", [](CScrUserCmd& c) { return c.LongSelectItemIndexRO(0, kList, kListId, 12, 900); }, 1,
            "touch down 360 350" },
    };
    for (const auto& c : cases) {
        ListFixture f;
        EXPECT_EQ(c.run(f.cmd), c.answer) << c.name;
        const QStringList requests = f.fake.Requests();
        // ASSERT rather than EXPECT, so at(4) is never read on a shorter request list.
        ASSERT_GE(requests.size(), 5) << c.name;
        EXPECT_EQ(
            requests.mid(0, 4), (QStringList { Scroll(5), Scroll(10), Scroll(12), "h 1 35 w= v=com.example:id/list" }));
        EXPECT_EQ(requests.at(4), "h 3 41 p=" + c.press) << c.name;
    }
}

TEST(ListSelectionTest, SelectByIndexFailures)
{
    // The two log lines a failed select writes: one when the move fails, one when the dump lacks
    // the index.
    const QString moveLine = "log 0 FAIL :: MoveItemIndexRO Error !!!";
    const QString indexLine = "log 0 FAIL :: GetListIndexData Error !!!";
    {
        ListFixture f;
        EXPECT_EQ(f.cmd.SelectItemIndexRO(0, kList, kListId, -1), 0);
        EXPECT_EQ(f.fake.events, QStringList { moveLine });
        EXPECT_EQ(f.cmd.LongSelectItemIndexRO(0, kList, kListId, -1, 900), 0);
        EXPECT_EQ(f.fake.events, QStringList { moveLine }); // the long one writes nothing
    }
    {
        ListFixture f;
        EXPECT_EQ(f.cmd.SelectItemIndexRO(0, kList, "", 12), 0);
        // An empty id still waits after each of three steps but sends no scroll request, and the
        // move then fails.
        EXPECT_EQ(f.fake.events, (QStringList { "wait 500", "wait 500", "wait 500", moveLine }));
    }
    {
        ListFixture f;
        // A dump answer of NOT_FOUND fails the select without writing any log line.
        f.fake.Stand(35, { 1, "NOT_FOUND\n", {} });
        EXPECT_EQ(f.cmd.SelectItemIndexRO(0, kList, kListId, 3), 0);
        EXPECT_FALSE(f.fake.events.join('|').contains("log "));
    }
    {
        ListFixture f;
        EXPECT_EQ(f.cmd.SelectItemIndexRO(0, kList, kListId, 18), 0); // beyond lpos 17
        EXPECT_EQ(f.fake.events.last(), indexLine);
        // The spaces around 41 match only the command field, so no press was sent.
        EXPECT_FALSE(f.fake.Requests().join('|').contains(" 41 "));
    }
}

TEST(ListSelectionTest, SelectByText)
{
    {
        ListFixture f;
        // The text search starts with a scroll to 0, takes one dump and presses the matching line.
        EXPECT_EQ(f.cmd.SelectItemTextRO(0, kList, kListId, "Item 12"), 1);
        EXPECT_EQ(f.fake.Requests(),
            (QStringList { Scroll(0), "h 1 35 w= v=com.example:id/list", "h 3 41 p=touch click 270 350 0" }));
    }
    {
        // Ten items, seven show: the second pass scrolls to 5 and 7, sees the end, and gives up.
        CScrUserCmd cmd;
        FakeWorker fake;
        fake.Attach(cmd);
        // Default total 10, so the whole list is items 0 to 9.
        ScrollingList list;
        list.Serve(fake);
        EXPECT_EQ(cmd.SelectItemTextRO(0, kList, kListId, "Absent"), 0);
        EXPECT_EQ(fake.Requests(),
            (QStringList { Scroll(0), "h 1 35 w= v=com.example:id/list", Scroll(5), Scroll(7),
                "h 1 35 w= v=com.example:id/list" }));
    }
    {
        CScrUserCmd cmd;
        FakeWorker fake;
        fake.Attach(cmd);
        ScrollingList list;
        list.total = 30;
        list.Serve(fake);
        // The given duration shows up among the events as a wait of 1500.
        EXPECT_EQ(cmd.LongSelectItemTextRO(0, kList, kListId, "Item 20", 1500), 1);
        EXPECT_TRUE(fake.events.contains("wait 1500"));
        EXPECT_TRUE(fake.Requests().contains("h 3 41 p=touch down 360 550")); // 20 shows sixth of 15..21
    }
    {
        // A list that never moves ends the search instead of looping.
        CScrUserCmd cmd;
        FakeWorker fake;
        fake.Attach(cmd);
        ScrollingList list;
        list.total = 40;
        list.moves = false;
        list.Serve(fake);
        EXPECT_EQ(cmd.SelectItemTextRO(0, kList, kListId, "Item 30"), 0);
        // Only two dumps are taken, although Item 30 is never shown.
        EXPECT_EQ(fake.Requests().count("h 1 35 w= v=com.example:id/list"), 2);
    }
    {
        // No list id: no scroll request, the focused window's dump, the first line of the class.
        CScrUserCmd cmd;
        FakeWorker fake;
        fake.Attach(cmd);
        ScrollingList list;
        list.Serve(fake);
        EXPECT_EQ(cmd.SelectItemTextRO(0, kList, "", "Item 2"), 1);
        // Item 2 with first 0 is row 2, top 200 to bottom 300, so the press goes to 360,250.
        // Without an id, the dump comes from command 34, not 35.
        EXPECT_EQ(fake.events, (QStringList { "wait 500", "h 1 34", "h 3 41 p=touch click 360 250 0" }));
    }
}

TEST(ListSelectionTest, PageWiseSelection)
{
    // One list line with count 9 and positions 2 to 5, but only two item lines: a at position 2
    // and b at 3, both 100 wide.
    const QByteArray dump = "android.widget.ListView@1,left=0,top=0,right=100,bottom=100,count=9,fpos=2,lpos=5,\n"
                            " android.widget.TextView@2,text=a,left=0,top=0,right=100,bottom=10,\n"
                            " android.widget.TextView@3,text=b,left=0,top=10,right=100,bottom=30,\n"
                            "DONE\n";
    CScrUserCmd cmd;
    FakeWorker fake;
    fake.Attach(cmd);
    fake.Stand(41, AgentOk());
    CScrUserCmd::PageListState state;
    // Position 3 is the second item line after fpos 2, so b is pressed at 50,20 after a key down
    // and key up. The state keeps the count, lpos and centre x.
    EXPECT_EQ(cmd.SelectPageItemIndex(0, dump, 3, state), 1);
    EXPECT_EQ(fake.Requests(),
        (QStringList { "h 3 41 p=key down 20", "h 3 41 p=key up 20", "h 3 41 p=touch click 50 20 0" }));
    EXPECT_EQ(state.count, 9);
    EXPECT_EQ(state.lastPosition, 5);
    EXPECT_EQ(state.centerX, 50);

    EXPECT_EQ(cmd.SelectPageItemIndex(0, dump, 4, state), 0); // fewer items than positions
    // Past lpos 5 the state's direction becomes 1; below fpos 2 it becomes 0.
    EXPECT_EQ(cmd.SelectPageItemIndex(0, dump, 7, state), 0);
    EXPECT_EQ(state.direction, 1);
    EXPECT_EQ(cmd.SelectPageItemIndex(0, dump, 1, state), 0);
    EXPECT_EQ(state.direction, 0);
    EXPECT_EQ(cmd.SelectPageItemIndex(0, dump, 10, state), 1); // beyond the count: nothing to press

    fake.events.clear();
    // Text b as occurrence 1 presses the same line as position 3.
    EXPECT_EQ(cmd.SelectPageItemText(0, dump, "b", 1, state), 1);
    EXPECT_TRUE(fake.Requests().contains("h 3 41 p=touch click 50 20 0"));
    EXPECT_EQ(cmd.SelectPageItemText(0, dump, "z", 1, state), 0);
    EXPECT_EQ(cmd.SelectPageItemText(0, dump, "b", 2, state), 0); // the dump has one list
}
