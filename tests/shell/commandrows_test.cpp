// The command rows the menus, keys and toolbar are built from.
#include "mframe/shell/commandids.h"
#include "mframe/shell/commandrows.h"

#include <QKeySequence>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace {

// Two items on one key make Qt fire neither; a command in two rows would get
// two actions and the rule of the first only.
TEST(CommandRows, EveryCommandHasOneRowAndEveryKeyOneCommand)
{
    std::set<int> ids;
    std::map<QString, int> keys;
    for (const FrameCommandRow& row : FrameCommandRows()) {
        if (row.id == 0) {
            EXPECT_NE(row.menu, nullptr) << "a separator sits in a menu";
            EXPECT_EQ(row.caption, nullptr);
            EXPECT_EQ(row.key, nullptr);
            EXPECT_EQ(row.button.place, 0);
            continue;
        }
        EXPECT_TRUE(ids.insert(row.id).second) << row.id << " has two rows";
        EXPECT_EQ(FindFrameCommandRow(row.id), &row);
        if (row.menu || row.key) {
            EXPECT_NE(row.caption, nullptr) << row.id;
        }
        if (!row.key)
            continue;
        const QKeySequence key(QLatin1String(row.key));
        ASSERT_FALSE(key.isEmpty()) << row.key << " is not a key";
        const auto [at, added] = keys.emplace(key.toString(QKeySequence::PortableText), row.id);
        EXPECT_TRUE(added) << row.key << " is the key of " << at->second << " and " << row.id;
    }
    EXPECT_EQ(FindFrameCommandRow(0), nullptr);
    EXPECT_EQ(FindFrameCommandRow(ID_FILE_NEW), nullptr);
}

// The toolbar shows the window's action of each button's command: the window
// makes one for a row with a menu item or a key, and the editor's own
// commands are the editor's actions.
TEST(CommandRows, ToolbarButtonsHaveAPlaceEachAndAnActionOfTheWindow)
{
    std::set<int> places;
    for (const FrameCommandRow& row : FrameCommandRows()) {
        if (row.button.place == 0)
            continue;
        EXPECT_TRUE(places.insert(row.button.place).second) << "two buttons at " << row.button.place;
        EXPECT_NE(row.button.image, nullptr) << row.id;
        EXPECT_NE(row.button.text, nullptr) << row.id;
        EXPECT_TRUE(row.menu || row.key) << row.id << " has a button but no action";
        for (int editorOwn : {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
            EXPECT_NE(row.id, editorOwn);
    }
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(*places.begin(), 1);
    EXPECT_EQ(*places.rbegin(), int(places.size())) << "the places leave no hole";
}

} // namespace
