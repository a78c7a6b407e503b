// The object tree and property panes offscreen: the tree from a dump, Save
// Object into real SQLite repository files, and the script lines of their
// menus.
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "mframe/controls/hstreectrl.h"
#include "objectdb/objectdb.h"
#include "objectdb/objectdbbootstrap.h"
#include "mframe/panes/newobjecttreewnd.h"
#include "mframe/panes/propertytreewnd.h"
#include "support/tempprogramfolder.h"

#include <QIcon>
#include <QFont>
#include <gtest/gtest.h>

namespace {

// Leading spaces give each view's depth and "DONE." ends the dump. The Button's text holds a real
// quote pair and a backslash followed by n, not a newline. The TextView starts at x=130, right of
// the 120-pixel screen passed to Build, and the ImageView has an id but no text.
const QByteArray kDump =
    "com.android.internal.policy.impl.PhoneWindow$DecorView@1,left=0,top=0,right=120,bottom=200,isShown=true,\n"
    " android.widget.Button@2,text=Say \"hi\"\\n,id=app:id/hi,left=4,top=4,right=60,bottom=40,isShown=true,\n"
    " android.widget.TextView@3,text=Far,id=app:id/far,left=130,top=4,right=160,bottom=40,isShown=true,\n"
    " android.widget.ImageView@4,id=app:id/logo,left=60,top=4,right=100,bottom=40,isShown=true,\n"
    "DONE.\n";

// Message boxes are recorded and answered OK. The host passes inserted script lines into m_lines
// and sends show and clear requests to m_property, so a click in the object tree reaches the
// property pane. The tree is built from kDump for model "QX-1" on a 120 by 200 screen.
class ObjectPanesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Options are loaded before anything else because Save Object later reads the repository
        // paths and the chosen file from g_MFrameOption.
        g_MFrameOption.LoadOptions();
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            return int(ID_OK_ANSWER);
        });
        ObjectPaneHost host;
        host.insertScriptLine = [this](const QString& line) { m_lines << line; };
        host.showProperties = [this](const ViewNode& node) { m_property.ShowNode(node); };
        host.clearProperties = [this] { m_property.ResetTree(); };
        // The pane takes the host at construction, so every callback has to be set before this
        // line.
        m_pane = std::make_unique<CNewObjectTreeWnd>(host);
        m_pane->ApplyObjectTree(ObjectTreeBuilder::Build(QStringLiteral("com.app/com.app.Main"), kDump, QString(),
                                                         QStringLiteral("QX-1"), 120, 200));
    }
    void TearDown() override { SetMessageBoxHandler(nullptr); }

    // Finds the tree item shown for the first node with that title, or 0 when no node has that
    // title.
    quintptr ItemOf(const char* title)
    {
        for (const ViewNode& node : m_pane->Objects().nodes)
            if (node.TitleName == QLatin1String(title))
                return quintptr(node.ShownItem);
        return 0;
    }
    // Looks only among the children of the first top-level property item and matches the "label :
    // " prefix of each row; Children(0).value(0) gives 0 on an empty pane, and the result is 0
    // when no row matches.
    quintptr PropertyItem(const char* label)
    {
        CHSTreeCtrl& tree = m_property.Tree();
        for (quintptr item : tree.Children(tree.Children(0).value(0)))
            if (tree.ItemText(item).startsWith(QLatin1String(label) + QStringLiteral(" : ")))
                return item;
        return 0;
    }

    TempProgramFolder m_folder;
    QStringList m_boxes;
    QStringList m_lines;
    // Declared before m_pane, so the property pane is built before the host callbacks that reach
    // it and is destroyed after the object pane.
    CPropertyTreeWnd m_property{[this](const QString& line) { m_lines << line; }};
    std::unique_ptr<CNewObjectTreeWnd> m_pane;
};

} // namespace

TEST_F(ObjectPanesTest, TreeShowsTheOnScreenViewsChecked)
{
    CHSTreeCtrl& tree = m_pane->Tree();
    // The top three levels read, in order: model name, package, and the activity split from the
    // window name.
    EXPECT_EQ(tree.ItemText(m_pane->RootItem()), "QX-1");
    EXPECT_EQ(tree.ItemText(m_pane->PackageItem()), "com.app");
    EXPECT_EQ(tree.ItemText(m_pane->ActivityItem()), "com.app.Main");
    const QList<quintptr> top = tree.Children(m_pane->ActivityItem());
    // The DecorView is the only depth-0 view, so the activity has a single child.
    ASSERT_EQ(top.size(), 1);
    QStringList shown;
    for (quintptr item : tree.Children(top.first())) {
        // Each entry reads "title/icon/check". The Button's title is its text and the ImageView,
        // with no text, takes its short id "logo". Icons 1 and 5 come from the class names, and 1
        // means checked.
        shown << tree.ItemText(item) + QLatin1Char('/') + QString::number(tree.ItemImage(item)) + QLatin1Char('/')
                     + QString::number(tree.GetCheckState(item));
        // Every shown item carries a decoration icon, not just an icon number.
        EXPECT_FALSE(tree.IndexOf(item).data(Qt::DecorationRole).value<QIcon>().isNull()) << tree.ItemText(item).toStdString();
    }
    EXPECT_EQ(shown, QStringList({"Say \"hi\"\\n/1/1", "logo/5/1"}));
    EXPECT_EQ(tree.GetCheckState(m_pane->ActivityItem()), 1);
    EXPECT_EQ(m_pane->Objects().nodes.size(), 4); // the off-screen view is kept, not shown
}

TEST_F(ObjectPanesTest, SaveObjectStoresTheCheckedOnScreenViews)
{
    ASSERT_TRUE(CreateObjectDbFiles());
    // Option "2" selects the slave file, so the master file has to stay empty.
    g_MFrameOption.Assign(OPT_SELECT_SAVE_DB, QStringLiteral("2")); // the slave's file
    // Unchecking "logo" leaves the DecorView and the Button as the checked on-screen views;
    // SaveObjectsToDb returns 1 when it succeeds.
    m_pane->Tree().ToggleCheck(ItemOf("logo"));
    ASSERT_EQ(m_pane->SaveObjectsToDb(), 1);
    EXPECT_EQ(m_boxes, QStringList({"QX-1 : com.app Save in DB - Success"}));

    CObjectDb db;
    // The three paths are read back from the options, so this is the same file set that the pane
    // wrote to.
    ASSERT_EQ(db.Open(g_MFrameOption.Get(OPT_GLOBAL_DB_PATH), g_MFrameOption.Get(OPT_MASTER_DB_PATH),
                      g_MFrameOption.Get(OPT_SLAVE_DB_PATH)),
              1);
    const sActivityObjects stored = db.GetActivityObjects(QStringLiteral("com.app"), QStringLiteral("com.app.Main"), OBJECTDB_SLAVE);
    const sActivityObjects master = db.GetActivityObjects(QStringLiteral("com.app"), QStringLiteral("com.app.Main"), OBJECTDB_MASTER);
    db.CloseAll();
    QStringList titles;
    for (const ViewNode& node : stored.Objects)
        titles << node.TitleName + QLatin1Char('|') + node.ClassName + QLatin1Char('|') + node.FullId;
    titles.sort();
    // The DecorView has neither text nor id, so its title is its class name and its full id is
    // empty. The TextView, which is off the screen, and the unchecked ImageView are not stored.
    EXPECT_EQ(titles, QStringList({"Say \"hi\"\\n|android.widget.Button|app:id/hi",
                                   "com.android.internal.policy.impl.PhoneWindow$DecorView|"
                                   "com.android.internal.policy.impl.PhoneWindow$DecorView|"}));
    EXPECT_EQ(master.Count(), 0);
}

TEST_F(ObjectPanesTest, MenuLinesByTreeLevel)
{
    struct Case {
        quintptr item;
        bool appLaunch;
        QStringList lines;
    };
    // Only the root makes no line for either command. A package makes IsPackage but not AppLaunch.
    // An activity makes AppLaunch with "package/activity" and IsActivity with the two names apart.
    // A view item makes neither.
    const Case cases[] = {
        {m_pane->RootItem(), false, {}},
        {m_pane->RootItem(), true, {}},
        {m_pane->PackageItem(), true, {}},
        {m_pane->PackageItem(), false, {"M.IsPackage(\"com.app\");"}},
        {m_pane->ActivityItem(), true, {"M.AppLaunch(\"com.app/com.app.Main\");"}},
        {m_pane->ActivityItem(), false, {"M.IsActivity(\"com.app\", \"com.app.Main\");"}},
        {ItemOf("logo"), false, {}},
    };
    for (const Case& c : cases) {
        m_lines.clear();
        // RememberItem sets the item that the next menu command acts on, as a right-click would.
        m_pane->RememberItem(c.item);
        c.appLaunch ? m_pane->OnAppLaunch() : m_pane->OnIsActivityPackage();
        EXPECT_EQ(m_lines, c.lines);
    }
}

TEST_F(ObjectPanesTest, PropertiesOfTheDoubleClickedViewAndTheirScriptLines)
{
    m_pane->OnDoubleClickItem(m_pane->ActivityItem()); // a top item lists nothing
    EXPECT_EQ(m_property.Tree().Children(0).size(), 0);
    // Double-clicking a view routes through host.showProperties to m_property.ShowNode.
    m_pane->OnDoubleClickItem(ItemOf("Say \"hi\"\\n"));
    CHSTreeCtrl& tree = m_property.Tree();
    ASSERT_EQ(tree.Children(0).size(), 1);
    QStringList listed;
    for (quintptr item : tree.Children(tree.Children(0).first()))
        listed << tree.ItemText(item);
    // Rows are "name : value". The ID row is the part of Full_ID after "/", and the view's depth
    // and index come from its place in kDump.
    EXPECT_EQ(listed.mid(0, 6), QStringList({"szClassName : android.widget.Button", "mText : Say \"hi\"\\n",
                                            "Full_ID : app:id/hi", "ID : hi", "nDepth : 1", "nIndex : 1"}));
    EXPECT_EQ(listed.size(), 20);
    // The last row is the path: the class names from the root down to this view, joined by "-".
    EXPECT_EQ(listed.last(), "szPath : com.android.internal.policy.impl.PhoneWindow$DecorView-android.widget.Button");

    // Scrolled or not, the class is the listed view's own.
    tree.scrollTo(tree.IndexOf(PropertyItem("szPath")));
    struct Case {
        const char* label;
        ScriptLines::PropertyCommand command;
        const char* line;
    } cases[] = {
        {"mText", ScriptLines::PropertyCommand::PushByTextRO, "M.PushByTextRO(\"android.widget.Button\", \"Say \\\"hi\\\"\\\\n\");"},
        {"Full_ID", ScriptLines::PropertyCommand::IsObjectByFullIdRO, "M.IsObjectByFullIdRO(\"android.widget.Button\", \"app:id/hi\");"},
        {"Full_ID", ScriptLines::PropertyCommand::PushByTextRO, nullptr},
        {"nLeft", ScriptLines::PropertyCommand::PushByFullIdRO, nullptr},
    };
    for (const Case& c : cases) {
        m_lines.clear();
        tree.SetCurrentItem(PropertyItem(c.label));
        m_property.RunCommand(c.command);
        EXPECT_EQ(m_lines, c.line ? QStringList{QString::fromUtf8(c.line)} : QStringList{}) << c.label;
        // The selected row is shown bold whether or not the command produced a line.
        EXPECT_TRUE(tree.IndexOf(PropertyItem(c.label)).data(Qt::FontRole).value<QFont>().bold());
    }

    // A single click empties the property pane; with a title it shows the
    // categories.
    m_pane->OnClickItem(ItemOf("logo"));
    EXPECT_EQ(tree.Children(0).size(), 0);
    m_property.ResetTree(QStringLiteral("View"));
    // Reset with a title, the pane lists nine category rows under that title.
    EXPECT_EQ(tree.Children(tree.Children(0).first()).size(), 9);
}
