// Stored lists, text entry and focus: the scroll and dump requests of a
// stored list, the item picked and pressed, the item counts, and the
// requests of SetText and SetFocus.
#include "repositoryfixture.h"

#include <algorithm>

namespace {

const QString kListView = QStringLiteral("android.widget.ListView");

ViewNode StoredList(const QString& title, const QString& fullId, int left = 0, int top = 100)
{
    return Stored(title, kListView, fullId, QString(), left, top, 720, 1000);
}

// A list of `total` items of which seven show; a scroll to i shows i.. on,
// as far as the end allows.
struct StoredScrollingList {
    // A list of ten items starts at the top, so items 0 to 6 show until a scroll moves it.
    int total = 10;
    int first = 0;
    QByteArray Dump() const
    {
        // The seven rows end at the last item. With total 10 and first 3, last is 9; with first 5
        // it would also be 9, leaving five rows.
        const int last = std::min(first + 6, total - 1);
        // The list line carries count, fpos and lpos. These are the fields from which the item
        // count and the end of the list are read.
        QByteArray d = " android.widget.ListView@2,id=com.example:id/list,left=0,top=0,right=720,bottom=700,"
                       "isShown=true,count="
            + QByteArray::number(total) + ",fpos=" + QByteArray::number(first) + ",lpos=" + QByteArray::number(last)
            + ",\n";
        // Each shown item gets a row 100 high, measured from the first shown item. From first 3,
        // item 8 has top 500 and bottom 600, so its centre y is 550.
        for (int i = first; i <= last; ++i)
            d += "  android.widget.TextView@" + QByteArray::number(i) + ",text=Item " + QByteArray::number(i)
                + ",left=0,top=" + QByteArray::number(100 * (i - first)) + ",right=720,bottom="
                + QByteArray::number(100 * (i - first) + 100) + ",isShown=true,\n";
        return d;
    }
    void Serve(FakeWorker& fake)
    {
        // The responder keeps first in step with the scroll requests, so each later dump shows the
        // rows the last scroll asked for.
        fake.responder = [this](const HandsetRequest& r) -> FakeAnswer {
            // A scroll to index i clamps first to 0..total-7. With total 10, i=7 gives first 3 and
            // i=0 gives first 0.
            if (r.nCmd == 33)
                first = std::max(0, std::min(r.nIndex, total - 7));
            // Scroll and agent requests get a plain success. Every other request, the dumps among
            // them, gets the current rows.
            if (r.nCmd == 33 || r.nCmd == AGENT_CMD)
                return { 1, "SUCCESS\n", kFocus };
            return { 1, Dump(), kFocus };
        };
    }
};

} // namespace

TEST_F(RepositoryCmdTest, SelectItemIndexScrollsDumpsAndPressesTheItem)
{
    // A stored list marked as a popup has its PopUpName sent as the window in place of the focus
    // window, as the request for index 17 shows.
    ViewNode popupList = StoredList(QStringLiteral("Popup"), QStringLiteral("com.example:id/list"));
    popupList.Text = QStringLiteral("Popup list");
    popupList.isPopUp = 1;
    popupList.PopUpName = QStringLiteral("PopupWindow:7");
    Store({ StoredList(QStringLiteral("List"), QStringLiteral("com.example:id/list")),
        StoredList(QStringLiteral("NoId"), QString()), popupList });
    // The scroll answers success with an empty reply. The dump of the list comes from the fixture
    // file.
    fake.Stand(33, { 1, "", kFocus });
    fake.Stand(35, { 1, ReadFixture("list_with_children.txt"), kFocus });

    // Index 12 first scrolls the list, then asks for a dump. Both requests name the focus window
    // and the stored full id, in that order.
    EXPECT_EQ(cmd.SelectItemIndex(0, kPkg, kAct, "List_1", 12), 1);
    EXPECT_EQ(fake.Requests().mid(0, 2),
        (QStringList { "h 1 33 w=com.example/com.example.Main v=com.example:id/list i=12",
            "h 1 35 w=com.example/com.example.Main v=com.example:id/list" }));
    EXPECT_EQ(cmd.LongSelectItemIndex(0, kPkg, kAct, "Popup_1", 17, 900), 1);
    EXPECT_TRUE(fake.Requests().contains("h 1 33 w=PopupWindow:7 v=com.example:id/list i=17"));
    // Outside the visible items, and without a full id to scroll by.
    EXPECT_EQ(cmd.SelectItemIndex(0, kPkg, kAct, "List_1", 9), 0);
    EXPECT_EQ(cmd.SelectItemIndex(0, kPkg, kAct, "List_1", 18), 0);
    // The count taken here shows that a stored list without a full id, and a title that is not
    // stored, send no request at all.
    const qsizetype before = fake.Requests().size();
    EXPECT_EQ(cmd.SelectItemIndex(0, kPkg, kAct, "NoId_1", 12), 0);
    EXPECT_EQ(cmd.SelectItemIndex(0, kPkg, kAct, "Missing_1", 12), 0);
    EXPECT_EQ(fake.Requests().size(), before);
    // The item's own line, not its child, is pressed.
    EXPECT_EQ(Presses(), (QStringList { "touch click 360 350 0", "touch down 360 850", "touch up 360 850" }));

    // A failed scroll asks for no dump; a NOT_FOUND dump presses nothing.
    fake.events.clear();
    // A first answer field of 0 fails the scroll. After the clear, the single request recorded is
    // that scroll.
    fake.Stand(33, { 0, "", kFocus });
    EXPECT_EQ(cmd.SelectItemIndex(0, kPkg, kAct, "List_1", 12), 0);
    EXPECT_EQ(fake.Requests().size(), 1);
    fake.Stand(33, { 1, "", kFocus });
    // The scroll succeeds, but the dump answers NOT_FOUND.
    fake.Stand(35, { 1, "NOT_FOUND", kFocus });
    EXPECT_EQ(cmd.SelectItemIndex(0, kPkg, kAct, "List_1", 12), 0);
    EXPECT_TRUE(Presses().isEmpty());
}

TEST_F(RepositoryCmdTest, SelectItemTextPagesDownFromTheTop)
{
    Store({ StoredList(QStringLiteral("List"), QStringLiteral("com.example:id/list")) });
    StoredScrollingList list;
    list.first = 3; // wherever the list stands, the search starts at the top
    list.Serve(fake);
    // Item 8 is not among items 0 to 6 after the scroll to 0. The next scroll to 7 clamps to first
    // 3, where item 8 shows.
    EXPECT_EQ(cmd.SelectItemText(0, kPkg, kAct, "List_1", "Item 8"), 1);
    QStringList scrolls;
    for (const QString& e : fake.Requests())
        if (e.contains(QLatin1String(" 33 ")))
            scrolls << e.mid(e.indexOf(QLatin1String("i=")));
    // Each following scroll index is the previous one plus the seven rows a page shows.
    EXPECT_EQ(scrolls, (QStringList { "i=0", "i=7" }));
    EXPECT_EQ(Presses(), QStringList { "touch click 360 550 0" }); // item 8 is the sixth shown from 3

    fake.events.clear();
    // The dump for 0 to 6 and then the one for 3 to 9 both lack Item 42. The second dump's lpos 9
    // is the last of ten items, so the search stops there.
    EXPECT_EQ(cmd.LongSelectItemText(0, kPkg, kAct, "List_1", "Item 42", 900), 0); // ends at the list's end
    EXPECT_EQ(fake.Requests().count(QStringLiteral("h 1 35 w=com.example/com.example.Main v=com.example:id/list")), 2);
    EXPECT_TRUE(Presses().isEmpty());
}

TEST_F(RepositoryCmdTest, ItemCountsReadTheListLine)
{
    Store({ StoredList(QStringLiteral("List"), QStringLiteral("com.example:id/list")),
        StoredList(QStringLiteral("NoId"), QString(), 1, 100) });
    fake.Stand(35, { 1, ReadFixture("list_with_children.txt"), kFocus });
    // The count comes from the count field of the list line in the fixture dump.
    EXPECT_EQ(cmd.GetItemCount(0, kPkg, kAct, "List_1"), 20);
    EXPECT_EQ(cmd.GetItemCountByFullId(0, kPkg, kAct, "List_1", "com.example:id/list"), 20);
    EXPECT_EQ(cmd.GetItemCountByFullId(0, kPkg, kAct, "Missing_1", "com.example:id/list"), -1);
    EXPECT_EQ(cmd.GetItemCount(0, kPkg, kAct, "Missing_1"), -1);

    // Without a full id the stored left and top pick the line, as whole fields.
    fake.Stand(34, { 1,
        " android.widget.ListView@1,left=10,top=100,right=720,bottom=1000,count=5,\n"
        " android.widget.ListView@2,left=1,top=100,right=720,bottom=1000,count=7,\n",
        kFocus });
    // The stored left 1 matches the field left=1 of the second line, not the leading 1 of left=10,
    // so the count is 7.
    EXPECT_EQ(cmd.GetItemCount(0, kPkg, kAct, "NoId_1"), 7);
    fake.Stand(34, { 1, " android.widget.ListView@1,left=10,top=100,count=5,\n", kFocus });
    // The only line has left=10, which is not the stored left 1, so no line is picked and the
    // result is -1.
    EXPECT_EQ(cmd.GetItemCount(0, kPkg, kAct, "NoId_1"), -1);

    fake.events.clear();
    // An empty full id returns 0 before any request is sent.
    EXPECT_EQ(cmd.GetItemCountByFullId(0, kPkg, kAct, "List_1", ""), 0);
    EXPECT_TRUE(fake.Requests().isEmpty());
}

TEST_F(RepositoryCmdTest, MoveItemIndexSendsOneScrollAsGiven)
{
    Store({ StoredList(QStringLiteral("List"), QStringLiteral("com.example:id/list")),
        StoredList(QStringLiteral("NoId"), QString()) });
    fake.Stand(33, { 1, "", kFocus });
    // The first argument 1 selects the slave, while Store saved the list only under
    // OBJECTDB_MASTER.
    EXPECT_EQ(cmd.MoveItemIndex(1, kPkg, kAct, "List_1", 250), 0); // the slave's database lacks it
    // A stored list without a full id has nothing to scroll by, so the call fails with no request.
    EXPECT_EQ(cmd.MoveItemIndex(0, kPkg, kAct, "NoId_1", 3), 0);
    EXPECT_TRUE(fake.events.isEmpty());
    // A single scroll is sent with the index as given. It is not clamped and is not followed by a
    // dump.
    EXPECT_EQ(cmd.MoveItemIndex(0, kPkg, kAct, "List_1", 250), 1);
    EXPECT_EQ(fake.events, QStringList { "h 1 33 w=com.example/com.example.Main v=com.example:id/list i=250" });
    fake.Stand(33, { 0, "", kFocus });
    // The scroll's failure status becomes the result 0.
    EXPECT_EQ(cmd.MoveItemIndex(0, kPkg, kAct, "List_1", 1), 0);
}

TEST_F(RepositoryCmdTest, StoredChildCountCountsRowsWhoseParentIsTheObject)
{
    ViewNode list = StoredList(QStringLiteral("List"), QStringLiteral("com.example:id/list"));
    QList<ViewNode> rows { list };
    // The three rows name the list's MyGuid "{List}" as their ParentGuid.
    for (const char* title : { "A", "B", "C" }) {
        ViewNode child = Stored(QLatin1String(title), QStringLiteral("android.widget.TextView"), QString(),
            QLatin1String(title), 0, 0, 10, 10);
        child.ParentGuid = list.MyGuid;
        rows << child;
    }
    rows << Stored(QStringLiteral("Root"), QStringLiteral("android.widget.FrameLayout"), QString(), QString(), 0, 0,
        720, 1280); // its parent "0" is part of no other GUID's match
    Store(rows);
    EXPECT_EQ(cmd.GetStoredChildCount(0, kPkg, kAct, "List_1"), 3);
    // A stored object that no row names as parent counts 0, while a title that is not stored gives
    // -1.
    EXPECT_EQ(cmd.GetStoredChildCount(0, kPkg, kAct, "A_1"), 0);
    EXPECT_EQ(cmd.GetStoredChildCount(0, kPkg, kAct, "Missing_1"), -1);
}

TEST_F(RepositoryCmdTest, SetTextAndSetFocusUseTheStoredView)
{
    ViewNode fixed = WifiBox();
    fixed.TitleName = QStringLiteral("Fixed");
    fixed.Text = QStringLiteral("Fixed");
    // A stored view that is not focusable makes SetFocus fail without sending a request, as the
    // request list below shows.
    fixed.isFocusable = 0;
    ViewNode popup = WifiBox();
    popup.TitleName = QStringLiteral("Popup");
    popup.Text = QStringLiteral("Popup");
    popup.isPopUp = 1;
    popup.PopUpName = QStringLiteral("PopupWindow:3");
    Store({ WifiBox(), fixed, popup });

    fake.Stand(38, { 1, "OK", kFocus });
    fake.Stand(37, { 1, "", kFocus });
    // SetText sends the full id and the text joined by a comma, with no window name.
    EXPECT_EQ(cmd.SetText(0, kPkg, kAct, "Wifi_1", "hello"), 1);
    EXPECT_EQ(cmd.SetFocus(0, kPkg, kAct, "Wifi_1"), 1); // an empty reply is a success
    // The popup's PopUpName takes the place of the focus window in the focus request.
    EXPECT_EQ(cmd.SetFocus(0, kPkg, kAct, "Popup_1"), 1);
    EXPECT_EQ(cmd.SetFocus(0, kPkg, kAct, "Fixed_1"), 0);
    EXPECT_EQ(cmd.SetText(0, kPkg, kAct, "Missing_1", "hello"), 0);
    EXPECT_EQ(cmd.SetFocus(0, kPkg, kAct, "Missing_1"), 0);
    // These are the only three requests: the unfocusable view and the missing titles sent none.
    EXPECT_EQ(fake.Requests(),
        (QStringList { "h 1 38 p=com.example:id/wifi,hello",
            "h 1 37 w=com.example/com.example.Main v=com.example:id/wifi",
            "h 1 37 w=PopupWindow:3 v=com.example:id/wifi" }));

    // The replies NOT_EDITTEXT and NOT_FOUND, and a failed status, each turn the result to 0.
    fake.Stand(38, { 1, "NOT_EDITTEXT", kFocus });
    fake.Stand(37, { 1, "NOT_FOUND", kFocus });
    EXPECT_EQ(cmd.SetText(0, kPkg, kAct, "Wifi_1", "hello"), 0);
    EXPECT_EQ(cmd.SetFocus(0, kPkg, kAct, "Wifi_1"), 0);
    fake.Stand(37, { 0, "", kFocus });
    EXPECT_EQ(cmd.SetFocus(0, kPkg, kAct, "Wifi_1"), 0);
}

TEST_F(RepositoryCmdTest, PageKeySelectionGivesUpWhenTheListStopsMoving)
{
    // The list has no full id, so it is found in the view dump asked for by request 34.
    Store({ StoredList(QStringLiteral("List"), QString()) });
    StoredScrollingList list; // items 0 to 6 show, and page keys move nothing
    // The dump never changes, so the page keys appear to move nothing.
    fake.Stand(34, { 1, list.Dump(), kFocus });

    // Item 8 is not among the shown items 0 to 6, so page-down keys are sent, each followed by a
    // new dump.
    EXPECT_EQ(cmd.PageKeySelectItemIndex(0, kPkg, kAct, "List_1", 8), 0);
    EXPECT_EQ(fake.Requests().count(QStringLiteral("h 1 34")), 5); // the fourth still pass ends it
    EXPECT_EQ(Presses().count(QStringLiteral("key down 93")), 4);  // KEYCODE_PAGE_DOWN

    fake.events.clear();
    EXPECT_EQ(cmd.PageKeySelectItemIndex(0, kPkg, kAct, "List_1", 2), 1);
    // Item 2 is shown, with top 200 and bottom 300. It is pressed at its centre, 360 by 250, with
    // no key sent first.
    EXPECT_EQ(Presses().last(), QStringLiteral("touch click 360 250 0"));
    EXPECT_EQ(cmd.PageKeySelectItemIndex(0, kPkg, kAct, "Missing_1", 2), 0);
}
