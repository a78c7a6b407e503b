// "Get Object" and "Save Object" end to end: the loader asks the simulated
// master handset behind Debian's adb for its screen size and the focused
// window's dump, the pane shows the tree, the checked views go into a real
// repository file and a script command finds the stored object on screen.
// A screen larger than one capture reads is said cut where the user looks.
#include "e2e/e2efixture.h"
#include "output/outputtestsupport.h"

#include "common/mframeoption.h"
#include "mframe/controls/hstreectrl.h"
#include "objectdb/objectdb.h"
#include "objectdb/objectdbbootstrap.h"
#include "mframe/panes/newobjecttreewnd.h"
#include "mframe/panes/objecttreeloader.h"
#include "mframe/panes/propertytreewnd.h"
#include "agent/viewdump.h"
#include "treeclick.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr const char* kCaptureWindow = "4400bb00";

class GetObjectTest : public e2etest::DeviceE2ETest {
protected:
    explicit GetObjectTest(const char* window = kCaptureWindow) : m_window(window) {}

    static void SetUpTestSuite()
    {
        StartSimulatorWithMasterWindow(kCaptureWindow, QStringLiteral("com.example.capture/com.example.capture.Main"),
                                       QStringLiteral(QUIBEX_PANES_DATA "/capture.dump"));
    }

    void SetUp() override
    {
        DeviceE2ETest::SetUp();
        if (HasFatalFailure())
            return;
        FocusMaster(m_window);
        ObjectPaneHost host;
        host.insertScriptLine = [this](const QString& line) { m_scriptLines << line; };
        host.showProperties = [this](const ViewNode& node) { m_property.ShowNode(node); };
        host.clearProperties = [this] { m_property.ResetTree(); };
        m_pane = std::make_unique<CNewObjectTreeWnd>(host);
        m_pane->resize(400, 600);
        m_loader = std::make_unique<CObjectTreeLoader>(&m_worker, m_pane.get());
    }
    void TearDown() override
    {
        m_loader.reset();
        DeviceE2ETest::TearDown();
    }

    // Runs one load as the Get Object command does and waits for its end.
    bool Load()
    {
        QSignalSpy done(m_loader.get(), &CObjectTreeLoader::finished);
        if (!m_loader->Start())
            return false;
        EXPECT_TRUE(m_loader->IsRunning());
        EXPECT_FALSE(m_loader->Start()); // one load at a time
        if (!done.wait(120000))
            return false;
        EXPECT_FALSE(m_loader->IsRunning());
        return done.first().first().toBool();
    }

    // The shown tree below the activity as "title/icon" lines, indented.
    QStringList Shape()
    {
        CHSTreeCtrl& tree = m_pane->Tree();
        QStringList out;
        const std::function<void(quintptr, int)> visit = [&](quintptr item, int depth) {
            out << QString(depth, QLatin1Char(' ')) + tree.ItemText(item) + QLatin1Char('/')
                       + QString::number(tree.ItemImage(item));
            for (quintptr child : tree.Children(item))
                visit(child, depth + 1);
        };
        for (quintptr item : tree.Children(m_pane->ActivityItem()))
            visit(item, 0);
        return out;
    }

    quintptr ItemOf(const QString& title)
    {
        for (const ViewNode& node : m_pane->Objects().nodes)
            if (node.TitleName == title)
                return quintptr(node.ShownItem);
        return 0;
    }

    const char* m_window;
    QStringList m_scriptLines;
    CPropertyTreeWnd m_property{[this](const QString& line) { m_scriptLines << line; }};
    std::unique_ptr<CNewObjectTreeWnd> m_pane;
    std::unique_ptr<CObjectTreeLoader> m_loader;
};

constexpr const char* kLargeWindow = "4400dd00";

// The focused window shows a screen of more views than one capture reads:
// the window and three buttons on the 120 x 200 screen, then views right of
// it (not on the screen) until the limit is passed.
class GetObjectOfALargeScreenTest : public GetObjectTest {
protected:
    GetObjectOfALargeScreenTest() : GetObjectTest(kLargeWindow) {}

    static void SetUpTestSuite()
    {
        s_dumpDir = std::make_unique<QTemporaryDir>();
        QByteArray dump = "com.android.internal.policy.impl.PhoneWindow$DecorView@1,left=0,top=0,right=120,bottom=200,"
                          "isShown=true,\n";
        for (int i = 1; i <= 3; ++i)
            dump += " android.widget.Button@" + QByteArray::number(i + 1) + ",text=Button " + QByteArray::number(i)
                    + ",id=app:id/b" + QByteArray::number(i) + ",left=4,top=" + QByteArray::number(i * 40)
                    + ",right=60,bottom=" + QByteArray::number(i * 40 + 30) + ",isShown=true,\n";
        for (int i = 0; i < ViewDump::kMaxViews; ++i)
            dump += " android.view.View@" + QByteArray::number(0x100000 + i, 16)
                    + ",left=130,top=0,right=140,bottom=10,isShown=true,\n";
        dump += "DONE.\n";
        const QString path = s_dumpDir->filePath(QStringLiteral("large.dump"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(dump) == dump.size());
        file.close();
        StartSimulatorWithMasterWindow(kLargeWindow, QStringLiteral("com.example.large/com.example.large.Main"), path);
    }
    static void TearDownTestSuite()
    {
        GetObjectTest::TearDownTestSuite();
        s_dumpDir.reset();
    }

    static inline std::unique_ptr<QTemporaryDir> s_dumpDir;
};

} // namespace

// The cut is said in "Log Report", the tab Connect and Get Object write to,
// and in Save Object's box, which still saves the views that were read.
TEST_F(GetObjectOfALargeScreenTest, ACutScreenIsSaidWhereItIsShownAndWhereItIsSaved)
{
    RecordingView view;
    COutputWnd::SetView(&view);
    const auto detach = qScopeGuard([] { COutputWnd::SetView(nullptr); });
    const QString notice = QStringLiteral("The screen was cut at its first 131072 views (a screen is read up to "
                                          "131072 views and 16777216 characters of text)");
    ASSERT_TRUE(Load()) << m_lines.join('\n').toStdString();
    EXPECT_TRUE(m_pane->Objects().cut);
    EXPECT_EQ(m_pane->Objects().nodes.size(), ViewDump::kMaxViews);
    const auto reported = [&] {
        for (const QString& line : view.Texts(OutputCommand::StampedLine, TAB_LOG_REPORT))
            if (line.endsWith(QStringLiteral("FAIL :: MASTER : [MSG : VIEW DUMP TOO LARGE. ") + notice + ']'))
                return true;
        return false;
    };
    EXPECT_TRUE(PumpUntil(reported)) << view.Texts(OutputCommand::StampedLine, -1).join('\n').toStdString();

    ASSERT_TRUE(CreateObjectDbFiles());
    ASSERT_EQ(m_pane->SaveObjectsToDb(), 1) << m_boxes.join('\n').toStdString();
    EXPECT_EQ(m_boxes, QStringList(g_MFrameOption.Get(OPT_MODEL_NAME) + " : com.example.large Save in DB - Success\n"
                                   + notice + ": the views after them were not saved."));
    CObjectDb db;
    ASSERT_EQ(db.Open(g_MFrameOption.Get(OPT_GLOBAL_DB_PATH), g_MFrameOption.Get(OPT_MASTER_DB_PATH),
                      g_MFrameOption.Get(OPT_SLAVE_DB_PATH)),
              1);
    EXPECT_EQ(db.GetActivityObjects(QStringLiteral("com.example.large"), QStringLiteral("com.example.large.Main"),
                                    OBJECTDB_MASTER)
                  .Count(),
              4);
    db.CloseAll();
}

TEST_F(GetObjectTest, TreeOfTheFocusedWindowThenSavedAndFoundByAScript)
{
    ASSERT_TRUE(Load()) << m_lines.join('\n').toStdString();
    CHSTreeCtrl& tree = m_pane->Tree();
    EXPECT_EQ(tree.ItemText(m_pane->RootItem()), g_MFrameOption.Get(OPT_MODEL_NAME));
    EXPECT_EQ(tree.ItemText(m_pane->PackageItem()), "com.example.capture");
    EXPECT_EQ(tree.ItemText(m_pane->ActivityItem()), "com.example.capture.Main");
    // The button below the sizeless frame moves up under the window; the
    // hidden and the off-screen text views stay out (screen width 120).
    EXPECT_EQ(Shape(), QStringList({"com.android.internal.policy.impl.PhoneWindow$DecorView/8", " Save \"now\"/1",
                                    " logo/5", " tabs/8", "  First/7"}));
    EXPECT_EQ(m_pane->Objects().screenWidth, 120);
    EXPECT_EQ(m_pane->Objects().nodes.size(), 8);
    EXPECT_FALSE(Containing(Log("master", "vsr"), "DUMP 4400bb00").isEmpty());

    // Save Object with the logo unchecked, into the master's file.
    ASSERT_TRUE(CreateObjectDbFiles());
    m_pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pane.get()));
    tree.expandAll();
    ClickCheckMark(tree, ItemOf(QStringLiteral("logo")));
    EXPECT_EQ(tree.GetCheckState(ItemOf(QStringLiteral("logo"))), 0);
    ASSERT_EQ(m_pane->SaveObjectsToDb(), 1) << m_boxes.join('\n').toStdString();
    EXPECT_TRUE(m_boxes.contains(g_MFrameOption.Get(OPT_MODEL_NAME) + " : com.example.capture Save in DB - Success"));

    CObjectDb db;
    ASSERT_EQ(db.Open(g_MFrameOption.Get(OPT_GLOBAL_DB_PATH), g_MFrameOption.Get(OPT_MASTER_DB_PATH),
                      g_MFrameOption.Get(OPT_SLAVE_DB_PATH)),
              1);
    const sActivityObjects stored = db.GetActivityObjects(QStringLiteral("com.example.capture"),
                                                          QStringLiteral("com.example.capture.Main"), OBJECTDB_MASTER);
    db.CloseAll();
    QString saveButton;
    QStringList titles;
    for (const ViewNode& node : stored.Objects) {
        titles << node.TitleName;
        if (node.FullId == QLatin1String("com.example.capture:id/save"))
            saveButton = node.DisplayName;
    }
    titles.sort();
    EXPECT_EQ(titles, QStringList({"First", "Save \"now\"", "com.android.internal.policy.impl.PhoneWindow$DecorView", "tabs"}));
    ASSERT_FALSE(saveButton.isEmpty());
    EXPECT_EQ(m_cmd.IsObject(0, QStringLiteral("com.example.capture"), QStringLiteral("com.example.capture.Main"),
                             saveButton, QString()),
              1);

    // Its properties, and a script line whose text stays a string.
    m_pane->OnDoubleClickItem(ItemOf(QStringLiteral("Save \"now\"")));
    CHSTreeCtrl& props = m_property.Tree();
    for (quintptr item : props.Children(props.Children(0).first()))
        if (props.ItemText(item).startsWith(QStringLiteral("mText : ")))
            props.SetCurrentItem(item);
    m_property.RunCommand(ScriptLines::PropertyCommand::PushByTextRO);
    EXPECT_EQ(m_scriptLines, QStringList({"M.PushByTextRO(\"android.widget.Button\", \"Save \\\"now\\\"\");"}));
}

// Closing the window while a load runs: the result is dropped, the tree
// stays as it was and the thread has ended when the loader is gone.
TEST_F(GetObjectTest, CancelledLoadLeavesTheTreeAlone)
{
    ASSERT_TRUE(m_loader->Start());
    m_loader->Cancel();
    m_loader->Wait();
    QSignalSpy done(m_loader.get(), &CObjectTreeLoader::finished);
    ASSERT_TRUE(done.wait(10000));
    EXPECT_FALSE(done.first().first().toBool());
    EXPECT_FALSE(m_pane->HasObjects());
    EXPECT_FALSE(m_loader->IsRunning());
}
