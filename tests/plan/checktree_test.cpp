// Check-state propagation of the tri-state tree.
#include "memorytree.h"

#include <gtest/gtest.h>

namespace {

// plan
//   suite A: a1, a2
//   suite B: b1
class CheckTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plan = tree.InsertItemWithState("plan", 0, 0, 0);
        suiteA = tree.InsertItemWithState("A", 0, 0, plan);
        a1 = tree.InsertItemWithState("a1", 2, 0, suiteA);
        a2 = tree.InsertItemWithState("a2", 2, 0, suiteA);
        suiteB = tree.InsertItemWithState("B", 0, 0, plan);
        b1 = tree.InsertItemWithState("b1", 2, 0, suiteB);
    }
    std::vector<int> states() const
    {
        std::vector<int> out;
        for (auto item : {plan, suiteA, a1, a2, suiteB, b1})
            out.push_back(tree.GetCheckState(item));
        return out;
    }
    MemoryTree tree;
    CCheckTree::Item plan, suiteA, a1, a2, suiteB, b1;
};

TEST_F(CheckTreeTest, TogglePropagatesDownAndRecomputesUp)
{
    tree.ToggleCheck(a1);
    // Checking a1 alone leaves its sibling a2 at 0, so suiteA and plan both get 4, the value a
    // parent takes when its children differ.
    EXPECT_EQ(states(), (std::vector<int>{4, 4, 1, 0, 0, 0}));
    tree.ToggleCheck(suiteA); // partial becomes checked, with everything below
    // With a1 and a2 both 1, suiteA is 1, but plan stays 4 because suiteB is still 0.
    EXPECT_EQ(states(), (std::vector<int>{4, 1, 1, 1, 0, 0}));
    tree.ToggleCheck(b1);
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    tree.ToggleCheck(plan);
    // Toggling a fully checked plan unchecks every item below it.
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
}

TEST_F(CheckTreeTest, OnlyCheckedChildUncheckedLeavesParentUnchecked)
{
    tree.ToggleCheck(b1);
    EXPECT_EQ(tree.GetCheckState(suiteB), 1);
    tree.ToggleCheck(b1);
    // With its only child back at 0, suiteB becomes 0 rather than 4, and so does plan.
    EXPECT_EQ(tree.GetCheckState(suiteB), 0);
    EXPECT_EQ(tree.GetCheckState(plan), 0);
}

TEST_F(CheckTreeTest, PartialChildMakesEveryAncestorPartial)
{
    tree.SetCheckState(a1, 4);
    tree.SetCheckState(suiteB, 1);
    tree.SetCheckState(b1, 1);
    // ComputeState derives the value from the children: a1 at 4 beside a2 at 0 gives 4.
    // UpdateParents then carries it to plan, even though suiteB is fully checked.
    EXPECT_EQ(tree.ComputeState(suiteA), 4);
    tree.UpdateParents(a1);
    EXPECT_EQ(tree.GetCheckState(plan), 4);
    EXPECT_EQ(tree.ComputeState(b1), 0);  // no children
    EXPECT_EQ(tree.ComputeState(0), 1);   // no item
}

TEST_F(CheckTreeTest, CheckModeOffAndItemsWithoutStateImage)
{
    // In check mode 0 ToggleCheck changes nothing. Mode 1 is restored for the rest of the test.
    tree.SetCheckMode(0);
    tree.ToggleCheck(a1);
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    tree.SetCheckMode(1);

    const auto bare = tree.InsertItem(plan, "bare", 0, 0, QVariant());
    const auto below = tree.InsertItem(bare, "below", 0, 0, QVariant());
    // An item made with InsertItem and no state value reports -1. Toggling it changes neither it
    // nor the item below it.
    EXPECT_EQ(tree.GetCheckState(bare), -1);
    tree.ToggleCheck(bare);
    EXPECT_EQ(tree.GetCheckState(bare), -1);
    EXPECT_EQ(tree.GetCheckState(below), -1);
}

} // namespace
