// The check tree widget under the offscreen platform.
#include "mframe/controls/hstreectrl.h"
#include "plan/planfile.h"
#include "support/tempprogramfolder.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(HSTreeCtrl, ShowsStatesWithoutQtTogglingThem)
{
    CHSTreeCtrl tree;
    const auto root = tree.InsertItemWithState("plan", 0, 4, 0);
    const auto a = tree.InsertItemWithState("a", 2, 1, root);
    const auto b = tree.InsertItemWithState("b", 2, 0, root);
    EXPECT_EQ(CHSTreeCtrl::ToWidgetItem(root)->checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(CHSTreeCtrl::ToWidgetItem(a)->checkState(0), Qt::Checked);
    EXPECT_FALSE(CHSTreeCtrl::ToWidgetItem(b)->flags() & Qt::ItemIsUserCheckable);

    tree.ToggleCheck(root);
    EXPECT_EQ(tree.GetCheckState(b), 1);
    EXPECT_EQ(CHSTreeCtrl::ToWidgetItem(b)->checkState(0), Qt::Checked);
    tree.SetItemBold(a, true);
    EXPECT_TRUE(CHSTreeCtrl::ToWidgetItem(a)->font(0).bold());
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
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.rect = tree.visualItemRect(CHSTreeCtrl::ToWidgetItem(a));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect mark = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, mark.center());
    EXPECT_EQ(toggled, a);
    EXPECT_EQ(tree.GetCheckState(a), 1);
    EXPECT_EQ(tree.GetCheckState(root), 1);

    // A click on the text selects, it does not toggle.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(CHSTreeCtrl::ToWidgetItem(a)).center() + QPoint(40, 0));
    EXPECT_EQ(tree.GetCheckState(a), 1);
}

TEST(HSTreeCtrl, PlanFileLoadsIntoTheWidget)
{
    TempProgramFolder dir;
    dir.write("PLAN.Plan", CPlanFile::Template());
    CPlanFile plan;
    plan.SetFile(dir.file("PLAN.Plan"));
    CHSTreeCtrl tree;
    ASSERT_EQ(plan.Load(tree), 1);
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "PlanTest (1)");
    EXPECT_EQ(tree.topLevelItem(0)->checkState(0), Qt::Checked);
}

} // namespace
