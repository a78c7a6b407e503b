// The check tree widget under the offscreen platform.
#include "mframe/controls/hstreectrl.h"
#include "plan/planfile.h"
#include "support/tempprogramfolder.h"

#include <QFont>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The check mark the view shows for an item.
Qt::CheckState Shown(const CHSTreeCtrl& tree, quintptr item)
{
    // The view reports the check mark through Qt::CheckStateRole as an int, which is cast back to
    // Qt::CheckState.
    return Qt::CheckState(tree.IndexOf(item).data(Qt::CheckStateRole).toInt());
}

// The state value given on insert decides the mark: 4 shows as partly checked and 1 as checked.
TEST(HSTreeCtrl, ShowsStatesWithoutQtTogglingThem)
{
    CHSTreeCtrl tree;
    const auto root = tree.InsertItemWithState("plan", 0, 4, 0);
    const auto a = tree.InsertItemWithState("a", 2, 1, root);
    const auto b = tree.InsertItemWithState("b", 2, 0, root);
    EXPECT_EQ(Shown(tree, root), Qt::PartiallyChecked);
    EXPECT_EQ(Shown(tree, a), Qt::Checked);
    // The widget leaves ItemIsUserCheckable off, so Qt's view never flips a mark on its own; every
    // change comes from the tree's own toggle.
    EXPECT_FALSE(tree.IndexOf(b).flags() & Qt::ItemIsUserCheckable);

    // Toggling the partly checked root checks all of its children, so b goes from 0 to 1 and its
    // mark follows.
    tree.ToggleCheck(root);
    EXPECT_EQ(tree.GetCheckState(b), 1);
    EXPECT_EQ(Shown(tree, b), Qt::Checked);
    tree.SetItemBold(a, true);
    EXPECT_TRUE(tree.IndexOf(a).data(Qt::FontRole).value<QFont>().bold());
}

TEST(HSTreeCtrl, ClickOnTheCheckMarkToggles)
{
    CHSTreeCtrl tree;
    tree.resize(300, 200);
    const auto root = tree.InsertItemWithState("plan", 0, 0, 0);
    const auto a = tree.InsertItemWithState("a", 2, 0, root);
    tree.Expand(root, true);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));

    quintptr toggled = 0;
    QObject::connect(&tree, &CHSTreeCtrl::checkToggled, [&](quintptr item) { toggled = item; });
    // Builds the option the view would use for a's row, so the style reports where it draws the
    // check indicator and the click lands on the mark in any style.
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.rect = tree.visualRect(tree.IndexOf(a));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect mark = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, mark.center());
    // The click reports a through checkToggled, and since a is root's only child, root becomes
    // checked as well.
    EXPECT_EQ(toggled, a);
    EXPECT_EQ(tree.GetCheckState(a), 1);
    EXPECT_EQ(tree.GetCheckState(root), 1);

    // A click on the text selects, it does not toggle.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(tree.IndexOf(a)).center() + QPoint(40, 0));
    EXPECT_EQ(tree.GetCheckState(a), 1);
}

// After items come and go, the view reaches every item where the tree has
// it: the rows it asks for and the parents it walks back up.
TEST(HSTreeCtrl, ViewFollowsInsertsAndRemovals)
{
    CHSTreeCtrl tree;
    const auto root = tree.InsertItemWithState("plan", 0, 1, 0);
    QList<quintptr> cases;
    for (const char* name : {"a", "b", "c", "d"})
        cases << tree.InsertItemWithState(name, 2, 1, root);
    // Removing b and then a, and appending e, leaves c, d and e, which must become rows 0 to 2.
    tree.RemoveItem(cases[1]);
    tree.RemoveItem(cases[0]);
    cases << tree.InsertItemWithState("e", 2, 0, root);
    const QAbstractItemModel& model = *tree.model();
    const QModelIndex top = model.index(0, 0);
    ASSERT_EQ(CHSTreeCtrl::ItemOf(top), root);
    ASSERT_EQ(model.rowCount(top), 3);
    const QStringList expected{"c", "d", "e"};
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = model.index(row, 0, top);
        EXPECT_EQ(index.data().toString(), expected[row]);
        // The index the model builds for a row must equal IndexOf for the same child, and its
        // parent must lead back to the root's index.
        EXPECT_EQ(index, tree.IndexOf(tree.Children(root)[row]));
        EXPECT_EQ(index.parent(), top);
    }
    // c and d are checked and e is not, so the root works out as partial.
    EXPECT_EQ(tree.ComputeState(root), CCheckTree::Partial);
    tree.Clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_TRUE(tree.Children(0).isEmpty());
}

// Opening a whole plan (as a plan run does) opens every suite, nested ones
// too, whatever was closed before; closing it closes them all.
TEST(HSTreeCtrl, ExpandAllOpensEverySuite)
{
    CHSTreeCtrl tree;
    const auto root = tree.InsertItemWithState("plan", 0, 1, 0);
    const auto outer = tree.InsertItemWithState("outer", 0, 1, root);
    const auto inner = tree.InsertItemWithState("inner", 0, 1, outer);
    const auto other = tree.InsertItemWithState("other", 0, 1, root);
    for (const auto suite : {outer, inner, other})
        tree.InsertItemWithState("case", 2, 1, suite);
    // Only the root is opened by hand; inner sits under outer, so ExpandAll has to recurse to
    // reach it.
    tree.Expand(root, true);
    tree.show();
    const QList<quintptr> suites{root, outer, inner, other};
    for (const bool expand : {true, false}) {
        tree.ExpandAll(expand, root);
        for (const auto suite : suites)
            EXPECT_EQ(tree.isExpanded(tree.IndexOf(suite)), expand) << tree.ItemText(suite).toStdString();
    }
}

TEST(HSTreeCtrl, PlanFileLoadsIntoTheWidget)
{
    TempProgramFolder dir;
    // The template is written to disk and loaded straight into the widget, and the one top item
    // must show as checked.
    dir.write("PLAN.Plan", CPlanFile::Template());
    CPlanFile plan;
    plan.SetFile(dir.file("PLAN.Plan"));
    CHSTreeCtrl tree;
    ASSERT_EQ(plan.Load(tree), 1);
    ASSERT_EQ(tree.Children(0).size(), 1);
    EXPECT_EQ(tree.ItemText(tree.Children(0).first()), "PlanTest (1)");
    EXPECT_EQ(Shown(tree, tree.Children(0).first()), Qt::Checked);
}

} // namespace
