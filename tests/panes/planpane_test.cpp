// The plan pane on real plan files in a temporary program folder: each
// operation is made as the user makes it, then the file is read again and
// compared byte for byte with what it was.
#include "common/textcodec.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "common/textcodec.h"
#include "mframe/controls/hstreectrl.h"
#include "mframe/panes/importplanfiledlg.h"
#include "mframe/panes/newfoldertreewnd.h"
#include "support/filesizelimit.h"
#include "support/tempprogramfolder.h"
#include "treeclick.h"

#include <QComboBox>
#include <QScrollBar>
#include <QLineEdit>
#include <QStringEncoder>
#include <QTest>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A plan as the Windows tool leaves it: CRLF, two-space steps, "/>", no
// declaration, the file name in capitals on disk.
const QByteArray kWindowsPlan = "<TestPlan name=\"Phone\" loop=\"1\" checked=\"4\">\r\n"
                                "  <TestSuite name=\"Call\" loop=\"1\" checked=\"4\">\r\n"
                                "    <TestCase name=\"Dial(2)\" path=\"Call\\Dial.KX\" loop=\"3\" checked=\"1\"/>\r\n"
                                "    <TestCase name=\"Hang\" path=\"Call\\Hang.KX\" loop=\"1\" checked=\"0\"/>\r\n"
                                "  </TestSuite>\r\n"
                                "  <TestSuite name=\"Empty\" loop=\"1\" checked=\"1\"/>\r\n"
                                "</TestPlan>\r\n";

// Changed lines: for an equal line count each changed line as "-old" and
// "+new"; otherwise the block between the common head and tail.
QStringList LineDiff(const QByteArray& before, const QByteArray& after, bool cp949 = false)
{
    // Splitting on '\n' leaves each '\r' in place; it is shown as the two characters "\r" so that
    // a change of line end appears in the diff. With cp949, each line is decoded from CP949 rather
    // than UTF-8.
    const auto lines = [&](const QByteArray& bytes) {
        QStringList out;
        for (const QByteArray& line : bytes.split('\n'))
            out << (cp949 ? DecodeCp949(line) : QString::fromUtf8(line)).replace(QLatin1Char('\r'), QLatin1String("\\r"));
        return out;
    };
    const QStringList a = lines(before);
    const QStringList b = lines(after);
    QStringList diff;
    // Same line count: an edit in place is listed line by line as "-old" then "+new".
    if (a.size() == b.size()) {
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i] != b[i])
                diff << QLatin1Char('-') + a[i] << QLatin1Char('+') + b[i];
        return diff;
    }
    qsizetype head = 0;
    // head counts the equal leading lines.
    while (head < a.size() && head < b.size() && a[head] == b[head])
        ++head;
    qsizetype tail = 0;
    // tail is bounded by what head left over, so the two never count the same line twice. For
    // example, one line inserted into a seven-line file stops head at the insertion point, and
    // tail takes the rest, so the diff is just "+" and that line.
    while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
        ++tail;
    for (qsizetype i = head; i < a.size() - tail; ++i)
        diff << QLatin1Char('-') + a[i];
    for (qsizetype i = head; i < b.size() - tail; ++i)
        diff << QLatin1Char('+') + b[i];
    return diff;
}

class PlanPaneTest : public ::testing::Test {
public: // the operations table reaches the fixture from its lambdas
    void SetUp() override
    {
        g_MFrameOption.LoadOptions();
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            // Answers are taken from m_answers in the order queued; once it is empty, each box
            // gets OK.
            return m_answers.isEmpty() ? int(ID_OK_ANSWER) : m_answers.takeFirst();
        });
        // The host is copied into a pane when the pane is built, so a callback set after
        // construction is not seen by that pane.
        m_host.updateToolbarButtons = [this] { ++m_toolbarUpdates; };
        m_host.openScript = [this](const QString& path) { m_opened << path; };
    }
    void TearDown() override { SetMessageBoxHandler(nullptr); }

    // Loads the plan with the options' "Plan.Plan" while the disk holds
    // "PLAN.Plan".
    CNewFolderTreeWnd& Load(const QByteArray& plan)
    {
        // The file is written as "PLAN.Plan", while LoadPlan below is asked for "Plan.Plan", so
        // loading has to find the file whatever its letter case.
        m_folder.write(QStringLiteral("TestSuite/PLAN.Plan"), plan);
        m_pane = std::make_unique<CNewFolderTreeWnd>(m_host);
        m_pane->resize(300, 500);
        EXPECT_TRUE(m_pane->LoadPlan(m_folder.path(), QStringLiteral("TestSuite"), QStringLiteral("Plan.Plan")));
        return *m_pane;
    }
    // Reads the bytes actually on disk, under the file's own name.
    QByteArray Plan() const { return m_folder.read(QStringLiteral("TestSuite/PLAN.Plan")); }

    // The item of that name, depth first.
    quintptr Item(const QString& name) const
    {
        quintptr found = 0;
        const std::function<void(quintptr)> visit = [&](quintptr item) {
            // Matching is on the stored PlanItemInfo name, not the shown text, which carries "
            // (loop)". The !found test keeps the first match in depth-first order, and 0 means no
            // item has that name.
            if (m_pane->Tree().ItemData(item).value<PlanItemInfo>().name == name && !found)
                found = item;
            for (quintptr child : m_pane->Tree().Children(item))
                visit(child);
        };
        for (quintptr top : m_pane->Tree().Children(0))
            visit(top);
        return found;
    }

    // The tree as "text=state" lines, indented by depth.
    static QStringList Shape(CHSTreeCtrl& tree)
    {
        QStringList out;
        const std::function<void(quintptr, int)> visit = [&](quintptr item, int depth) {
            // The text includes the loop count, for example "Dial(2) (3)"; the state is 0, 1 or 4,
            // as in the plan file.
            out << QString(depth * 2, QLatin1Char(' ')) + tree.ItemText(item) + QLatin1Char('=')
                       + QString::number(tree.GetCheckState(item));
            for (quintptr child : tree.Children(item))
                visit(child, depth + 1);
        };
        for (quintptr top : tree.Children(0))
            visit(top, 0);
        return out;
    }
    // What a fresh pane reads from the file now.
    QStringList Reloaded()
    {
        // A separate pane with an empty host reads the file with nothing carried over from m_pane.
        CNewFolderTreeWnd again(PlanPaneHost{});
        EXPECT_TRUE(again.LoadPlan(m_folder.path(), QStringLiteral("TestSuite"), QStringLiteral("Plan.Plan")));
        return Shape(again.Tree());
    }

    void ClickCheckMark(quintptr item)
    {
        // The click needs real item geometry, so the pane is shown and exposed first.
        m_pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pane.get()));
        ::ClickCheckMark(m_pane->Tree(), item);
    }

    // Runs Import on `item` with the dialog filled as a user fills it.
    void Import(const QString& target, const QString& name, const QString& scriptFile)
    {
        // An empty scriptFile picks "Folder" and imports a suite. Otherwise the script is written
        // inside the program folder first, so that Browse takes it, and the chooser hands back its
        // full path. The import goes ahead only if OK accepted.
        m_host.runImportDialog = [this, name, scriptFile](CImportPlanFileDlg& dialog) {
            dialog.NameField()->setText(name);
            if (scriptFile.isEmpty()) {
                dialog.TypeList()->setCurrentText(QStringLiteral("Folder"));
            } else {
                m_folder.write(scriptFile, "function main() {}\r\n");
                dialog.SetFileChooser([this, scriptFile](const QString&) { return m_folder.file(scriptFile); });
                dialog.OnBnClickedBrowse();
            }
            dialog.OnBnClickedOk();
            return dialog.result() == QDialog::Accepted;
        };
        m_pane = std::make_unique<CNewFolderTreeWnd>(m_host); // the host is copied at construction
        ASSERT_TRUE(m_pane->LoadPlan(m_folder.path(), QStringLiteral("TestSuite"), QStringLiteral("Plan.Plan")));
        // Selects the target as the item the Import command acts on.
        m_pane->RememberItem(Item(target));
        m_pane->OnImport();
    }

    TempProgramFolder m_folder;
    PlanPaneHost m_host;
    std::unique_ptr<CNewFolderTreeWnd> m_pane;
    QStringList m_boxes;
    QList<int> m_answers;
    QStringList m_opened;
    int m_toolbarUpdates = 0;
};

} // namespace

// Every operation changes the file that is on disk (never a second file in
// the options' letter case) and there only the lines of what it edited.
TEST_F(PlanPaneTest, OperationsChangeOnlyTheEditedElement)
{
    struct Case {
        const char* name;
        std::function<void(PlanPaneTest&)> act;
        QStringList diff;
        QStringList reloaded;
    };
    const Case cases[] = {
        {"check box",
         [](PlanPaneTest& t) { t.ClickCheckMark(t.Item("Hang")); },
         {"-<TestPlan name=\"Phone\" loop=\"1\" checked=\"4\">\\r", "+<TestPlan name=\"Phone\" loop=\"1\" checked=\"1\">\\r",
          "-  <TestSuite name=\"Call\" loop=\"1\" checked=\"4\">\\r", "+  <TestSuite name=\"Call\" loop=\"1\" checked=\"1\">\\r",
          "-    <TestCase name=\"Hang\" path=\"Call\\Hang.KX\" loop=\"1\" checked=\"0\"/>\\r",
          "+    <TestCase name=\"Hang\" path=\"Call\\Hang.KX\" loop=\"1\" checked=\"1\"/>\\r"},
         {"Phone (1)=1", "  Call (1)=1", "    Dial(2) (3)=1", "    Hang (1)=1", "  Empty (1)=1"}},
        {"loop count",
         [](PlanPaneTest& t) {
             t.m_pane->RememberItem(t.Item("Dial(2)"));
             // askLoopCount returns 5 for a count of 3, so Dial(2) goes from 3 to 5 and nothing
             // else changes.
             t.m_pane->OnLoopCount();
         },
         {"-    <TestCase name=\"Dial(2)\" path=\"Call\\Dial.KX\" loop=\"3\" checked=\"1\"/>\\r",
          "+    <TestCase name=\"Dial(2)\" path=\"Call\\Dial.KX\" loop=\"5\" checked=\"1\"/>\\r"},
         {"Phone (1)=4", "  Call (1)=4", "    Dial(2) (5)=1", "    Hang (1)=0", "  Empty (1)=1"}},
        {"delete below a partial suite",
         [](PlanPaneTest& t) {
             t.m_answers = {ID_YES_ANSWER};
             // After deleting Hang, only the checked Dial(2) remains, so Call and Phone turn fully
             // checked. The line count drops, so the diff shows the whole changed block.
             t.m_pane->RememberItem(t.Item("Hang"));
             t.m_pane->OnDelete();
         },
         {"-<TestPlan name=\"Phone\" loop=\"1\" checked=\"4\">\\r", "-  <TestSuite name=\"Call\" loop=\"1\" checked=\"4\">\\r",
          "-    <TestCase name=\"Dial(2)\" path=\"Call\\Dial.KX\" loop=\"3\" checked=\"1\"/>\\r",
          "-    <TestCase name=\"Hang\" path=\"Call\\Hang.KX\" loop=\"1\" checked=\"0\"/>\\r",
          "+<TestPlan name=\"Phone\" loop=\"1\" checked=\"1\">\\r", "+  <TestSuite name=\"Call\" loop=\"1\" checked=\"1\">\\r",
          "+    <TestCase name=\"Dial(2)\" path=\"Call\\Dial.KX\" loop=\"3\" checked=\"1\"/>\\r"},
         {"Phone (1)=1", "  Call (1)=1", "    Dial(2) (3)=1", "  Empty (1)=1"}},
        {"import a case into an empty suite",
         [](PlanPaneTest& t) { t.Import("Empty", "New__One", "TestSuite/Sms/New.KX"); },
         {"-  <TestSuite name=\"Empty\" loop=\"1\" checked=\"1\"/>\\r", "+  <TestSuite name=\"Empty\" loop=\"1\" checked=\"1\">\\r",
          "+    <TestCase name=\"New__One\" path=\"Sms\\New.KX\" checked=\"1\" loop=\"1\"/>\\r", "+  </TestSuite>\\r"},
         {"Phone (1)=4", "  Call (1)=4", "    Dial(2) (3)=1", "    Hang (1)=0", "  Empty (1)=1", "    New__One (1)=1"}},
        {"import a suite from a case",
         [](PlanPaneTest& t) { t.Import("Hang", "Sub", QString()); },
         {"+    <TestSuite name=\"Sub\" checked=\"1\" loop=\"1\"/>\\r"},
         {"Phone (1)=4", "  Call (1)=4", "    Dial(2) (3)=1", "    Hang (1)=0", "    Sub (1)=1", "  Empty (1)=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(kWindowsPlan);
        // Set after Load and followed by a new pane, because each pane keeps the host it was built
        // with.
        m_host.askLoopCount = [](int count) { return count == 3 ? std::optional<int>(5) : std::nullopt; };
        m_pane = std::make_unique<CNewFolderTreeWnd>(m_host);
        ASSERT_TRUE(m_pane->LoadPlan(m_folder.path(), QStringLiteral("TestSuite"), QStringLiteral("Plan.Plan")));
        c.act(*this);
        // Diffed against the original bytes, so CRLF line ends, two-space steps and "/>" have to
        // survive every rewrite.
        EXPECT_EQ(LineDiff(kWindowsPlan, Plan()), c.diff) << Plan().toStdString();
        EXPECT_EQ(Reloaded(), c.reloaded);
        // The edit went into PLAN.Plan, so no second file named in the options' letter case
        // appears.
        EXPECT_FALSE(QFile::exists(m_folder.file(QStringLiteral("TestSuite/Plan.Plan"))));
    }
}

// An edit the disk does not take (it is full) is said in one box, and the
// pane goes on showing what the file holds: no edit shows before the file
// has it.
TEST_F(PlanPaneTest, AnEditTheFileDoesNotTakeIsSaidAndNotShown)
{
    struct Case {
        const char* name;
        std::function<void(PlanPaneTest&)> act;
        const char* said;
    };
    const Case cases[] = {
        {"check box", [](PlanPaneTest& t) { t.ClickCheckMark(t.Item("Hang")); },
         "The check mark of Hang was not written to the plan: "},
        {"loop count",
         [](PlanPaneTest& t) {
             t.m_pane->RememberItem(t.Item("Dial(2)"));
             t.m_pane->OnLoopCount();
         },
         "The loop count of Dial(2) was not written to the plan: "},
        {"delete below a partial suite",
         [](PlanPaneTest& t) {
             t.m_answers = {ID_YES_ANSWER};
             t.m_pane->RememberItem(t.Item("Hang"));
             t.m_pane->OnDelete();
         },
         "Hang was not deleted from the plan: "},
        {"import", [](PlanPaneTest& t) { t.Import("Empty", "New", "TestSuite/Sms/New.KX"); },
         "New was not added to the plan: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(kWindowsPlan);
        // Every answer is 5, which differs from both loop counts, so the loop case always attempts
        // a write.
        m_host.askLoopCount = [](int) { return std::optional<int>(5); };
        m_pane = std::make_unique<CNewFolderTreeWnd>(m_host);
        ASSERT_TRUE(m_pane->LoadPlan(m_folder.path(), QStringLiteral("TestSuite"), QStringLiteral("Plan.Plan")));
        const QStringList shown = Shape(m_pane->Tree());
        m_boxes.clear();
        {
            // The limit is scoped to this block, so the checks after it read and reload the file
            // without it.
            const FileSizeLimit full(64);
            c.act(*this);
        }
        // The failure is the last box shown, and it names the item and what was not written.
        EXPECT_TRUE(m_boxes.value(m_boxes.size() - 1).startsWith(QLatin1String(c.said))) << m_boxes.join('\n').toStdString();
        // A delete also shows its Yes question first, which makes two boxes; each other operation
        // shows one.
        EXPECT_EQ(m_boxes.size(), QByteArray(c.name).startsWith("delete") ? 2 : 1) << m_boxes.join('\n').toStdString();
        EXPECT_EQ(Plan(), kWindowsPlan);
        EXPECT_EQ(Shape(m_pane->Tree()), shown);
        // The root's partial state, 4, is unchanged, as on the file.
        EXPECT_EQ(m_pane->RootCheckState(), 4);
        EXPECT_EQ(Reloaded(), shown);
    }
}

TEST_F(PlanPaneTest, ItemTextsAndRefusals)
{
    Load(kWindowsPlan);
    // A cancelled loop count rewrites the text with the count unchanged.
    m_host.askLoopCount = [](int) { return std::nullopt; };
    m_pane = std::make_unique<CNewFolderTreeWnd>(m_host);
    m_pane->LoadPlan(m_folder.path(), QStringLiteral("TestSuite"), QStringLiteral("Plan.Plan"));
    const quintptr dial = Item(QStringLiteral("Dial(2)"));
    // The selected item is kept until the command has run, and is cleared once it finishes.
    m_pane->RememberItem(dial);
    m_pane->OnLoopCount();
    EXPECT_EQ(m_pane->Tree().ItemText(dial), "Dial(2) (3)");
    // m_hCurrentItem is reset to 0 after the command, cancelled or not.
    EXPECT_EQ(m_pane->Tree().m_hCurrentItem, 0u);
    EXPECT_EQ(Plan(), kWindowsPlan);

    // The plan itself is never deleted; No deletes nothing.
    m_answers = {ID_YES_ANSWER};
    m_pane->RememberItem(Item(QStringLiteral("Phone")));
    m_pane->OnDelete();
    // The first box takes the queued Yes; the second refuses the plan item.
    EXPECT_EQ(m_boxes, QStringList({"삭제하시겠습니까?", "Root는 삭제할수 없습니다."}));
    // No leaves both the file and the tree item as they were.
    m_answers = {ID_NO_ANSWER};
    m_pane->RememberItem(Item(QStringLiteral("Hang")));
    m_pane->OnDelete();
    EXPECT_EQ(Plan(), kWindowsPlan);
    EXPECT_NE(Item(QStringLiteral("Hang")), 0u);

    // A double click on a case opens its script; on a suite nothing.
    m_pane->OpenCase(Item(QStringLiteral("Call")));
    m_pane->OpenCase(Item(QStringLiteral("Dial(2)")));
    EXPECT_EQ(m_opened, QStringList({m_folder.file(QStringLiteral("TestSuite/Call/Dial.KX"))}));
    // Opening scripts does not touch the check states.
    EXPECT_EQ(m_pane->RootCheckState(), 4);
}

TEST_F(PlanPaneTest, Cp949PlanStaysCp949)
{
    // Unlike kWindowsPlan, this plan has an XML declaration, LF line ends, tab steps and " />"
    // with a space; the edits below must keep all of these.
    const QByteArray plan = EncodeCp949(QStringLiteral("<?xml version=\"1.0\" encoding=\"euc-kr\"?>\n"
                                                        "<TestPlan name=\"전화\" loop=\"1\" checked=\"1\">\n"
                                                        "\t<TestSuite name=\"통화\" loop=\"1\" checked=\"1\">\n"
                                                        "\t\t<TestCase name=\"걸기\" path=\"통화\\걸기.KX\" loop=\"2\" checked=\"1\" />\n"
                                                        "\t</TestSuite>\n"
                                                        "</TestPlan>\n"));
    Load(plan);
    m_host.askLoopCount = [](int) { return std::optional<int>(9); };
    m_pane = std::make_unique<CNewFolderTreeWnd>(m_host);
    ASSERT_TRUE(m_pane->LoadPlan(m_folder.path(), QStringLiteral("TestSuite"), QStringLiteral("Plan.Plan")));
    m_pane->RememberItem(Item(QStringLiteral("걸기")));
    m_pane->OnLoopCount();
    // The only change is the loop count, from 2 to 9; the tabs, LF and " />" stay as they were.
    EXPECT_EQ(LineDiff(plan, Plan(), true),
              QStringList({"-\t\t<TestCase name=\"걸기\" path=\"통화\\걸기.KX\" loop=\"2\" checked=\"1\" />",
                           "+\t\t<TestCase name=\"걸기\" path=\"통화\\걸기.KX\" loop=\"9\" checked=\"1\" />"}));

    const QByteArray before = Plan();
    Import(QStringLiteral("통화"), QStringLiteral("받기"), QStringLiteral("TestSuite/통화/받기.KX"));
    // The new case is written in the file's own style: tabs, LF, " />", and CP949 bytes.
    EXPECT_EQ(LineDiff(before, Plan(), true),
              QStringList({"+\t\t<TestCase name=\"받기\" path=\"통화\\받기.KX\" checked=\"1\" loop=\"1\" />"}));
    EXPECT_EQ(Reloaded(), QStringList({"전화 (1)=1", "  통화 (1)=1", "    걸기 (9)=1", "    받기 (1)=1"}));

    // A name CP949 cannot hold is refused with a message, as a script
    // refuses it: the plan and the tree stay as they were.
    const QByteArray kept = Plan();
    m_boxes.clear();
    // The refusal happens before any write, so the plan bytes and the tree are both unchanged.
    Import(QStringLiteral("통화"), QStringLiteral("Café"), QStringLiteral("TestSuite/통화/Cafe.KX"));
    EXPECT_EQ(m_boxes, QStringList({"Café was not added to the plan: \"é\" cannot be written in the plan's encoding (CP949)"}));
    EXPECT_EQ(Plan(), kept);
    EXPECT_EQ(Item(QStringLiteral("Café")), 0u);
}

TEST_F(PlanPaneTest, SavePlanAsTakesANewNameAndAsksBeforeOverwriting)
{
    Load(kWindowsPlan);
    m_host.chooseSavePath = [this](const QString& current) {
        // The path offered is the file on disk, with its own letter case, not the name from the
        // options.
        EXPECT_EQ(current, m_folder.file(QStringLiteral("TestSuite/PLAN.Plan")));
        return m_folder.file(QStringLiteral("TestSuite/Copy.plan"));
    };
    m_pane = std::make_unique<CNewFolderTreeWnd>(m_host);
    ASSERT_TRUE(m_pane->LoadPlan(m_folder.path(), QStringLiteral("TestSuite"), QStringLiteral("Plan.Plan")));
    m_pane->SavePlanAs();
    EXPECT_EQ(m_folder.read(QStringLiteral("TestSuite/Copy.plan")), kWindowsPlan);
    // Saving to a name that does not exist yet asks nothing.
    EXPECT_TRUE(m_boxes.isEmpty());

    m_folder.write(QStringLiteral("TestSuite/Copy.plan"), "other");
    // With the target now taken, No keeps it; Yes below overwrites it with the plan's bytes.
    m_answers = {ID_NO_ANSWER};
    m_pane->SavePlanAs();
    EXPECT_EQ(m_folder.read(QStringLiteral("TestSuite/Copy.plan")), "other");
    m_answers = {ID_YES_ANSWER};
    m_pane->SavePlanAs();
    EXPECT_EQ(m_folder.read(QStringLiteral("TestSuite/Copy.plan")), kWindowsPlan);
    // The two boxes are the two overwrite questions; the first save raised none.
    EXPECT_EQ(m_boxes.size(), 2);
    // The loaded plan stays the current one.
    EXPECT_EQ(m_pane->PlanFile().File(), m_folder.file(QStringLiteral("TestSuite/PLAN.Plan")));
}

// Status and progress from the device worker arrive on the window's thread
// in the order they were sent.
TEST_F(PlanPaneTest, StatusFromAnotherThreadIsQueuedInOrder)
{
    CNewFolderTreeWnd& pane = Load(kWindowsPlan);
    // Reset puts "STOP" on the first status line, which serves as the marker for nothing applied
    // yet.
    pane.SetStatus(PlanStatus::Reset, QString());
    QThread* worker = QThread::create([&] {
        pane.SetStatus(PlanStatus::RunStart, QStringLiteral("TestSuite\\Call\\Dial.KX"));
        // Fifty line reports in a row; after queuing, the line row has to show the last two in
        // order.
        for (int line = 1; line <= 50; ++line)
            pane.SetStatus(PlanStatus::Line, QString::asprintf("%04d", line));
        pane.SetProgress(4, 2, 1);
        pane.SetStatus(PlanStatus::Error, QStringLiteral("last"));
    });
    worker->start();
    // wait() returns only when the worker has finished, so every call has been queued before the
    // checks below.
    worker->wait();
    delete worker;
    EXPECT_EQ(pane.StatusLines()[0], "STOP"); // nothing applied off the window's thread
    // Running the queued calls on this thread is what applies them.
    QCoreApplication::processEvents();
    // Only the file name of the running script is shown, not its folder.
    EXPECT_EQ(pane.StatusLines()[1], ": Dial.KX");
    EXPECT_EQ(pane.StatusLines()[3], ":: LINE : 0049 >> 0050");
    // The CASE field shows 1 of 2 from SetProgress(4, 2, 1), and PLAN and SUITE stay at zero.
    EXPECT_EQ(pane.StatusLines()[2], ":: LOOP : PLAN [000/000],  SUITE [000/000],  CASE [001/002] ");
    EXPECT_EQ(pane.StatusLines()[5], ":: ERROR : last ");
}

// The running case is marked white on blue; its check mark stays as
// readable as on an unmarked case.
TEST_F(PlanPaneTest, RunningCaseKeepsAReadableCheckMark)
{
    CNewFolderTreeWnd& pane = Load(kWindowsPlan);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    CHSTreeCtrl& tree = pane.Tree();
    const quintptr dial = Item(QStringLiteral("Dial(2)")); // checked
    const auto markLook = [&] {
        // The 3-pixel inset keeps only the inside of the check mark, away from its frame and the
        // row's highlight edge.
        const QRect mark = CheckMarkRect(tree, dial).adjusted(3, 3, -3, -3);
        // Converted to one format, so that the two grabs compare pixel by pixel.
        return tree.viewport()->grab(mark).toImage().convertToFormat(QImage::Format_RGB32);
    };
    // Highlighting Hang first records Dial(2)'s check mark while it is not the running case.
    pane.HighlightCase(QStringLiteral("Hang"));
    const QImage plain = markLook();
    pane.HighlightCase(QStringLiteral("Dial(2)"));
    ASSERT_TRUE(pane.IsHighlighted(dial));
    EXPECT_EQ(markLook(), plain);
}

// At the pane's default width the loop progress goes on over a second row
// instead of running off the pane's edge.
TEST_F(PlanPaneTest, StatusLinesAreNotCutAtTheDefaultWidth)
{
    CNewFolderTreeWnd& pane = Load(kWindowsPlan);
    // Per the comment above, 211 pixels is the pane's default width.
    pane.resize(211, 600);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.SetStatus(PlanStatus::RunStart, QStringLiteral("TestSuite\\Call\\Dial.KX"));
    pane.SetStatus(PlanStatus::Line, QStringLiteral("0007"));
    pane.SetProgress(4, 2, 1);
    pane.SetStatus(PlanStatus::Error, QStringLiteral("x"));
    auto* panel = pane.findChild<QWidget*>(QStringLiteral("statusPanel"));
    ASSERT_NE(panel, nullptr);
    QCoreApplication::processEvents();
    const QImage look = panel->grab().toImage();
    // A pixel counts as ink when it is darker than gray level 140.
    const auto ink = [](QRgb p) { return qGray(p) < 140; };
    int bands = 0;
    bool inBand = false;
    // Starts at y=2 to skip the panel's top edge. A band starts at each inked row that follows a
    // blank one, so each text row counts once.
    for (int y = 2; y < look.height(); ++y) {
        bool row = false;
        for (int x = 0; x < look.width(); ++x)
            row = row || ink(look.pixel(x, y));
        bands += row && !inBand;
        inBand = row;
    }
    EXPECT_EQ(bands, 7) << "six lines, the progress over two rows";
    // The three rightmost columns must be blank, or some text would reach the edge.
    for (int y = 2; y < look.height(); ++y)
        for (int x = look.width() - 3; x < look.width(); ++x)
            ASSERT_FALSE(ink(look.pixel(x, y))) << "text cut at the edge, row " << y;
}

// The pane is shown empty and the plan comes later, as at start-up: a case
// name longer than the pane scrolls sideways instead of being cut.
TEST_F(PlanPaneTest, LongNamesScrollSidewaysInAPaneShownEmpty)
{
    const QString name = QStringLiteral("A case whose name is far wider than the pane");
    m_folder.write(QStringLiteral("TestSuite/PLAN.Plan"),
                   "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">\r\n  <TestCase name=\"" + name.toUtf8()
                       + "\" path=\"a.kx\" loop=\"1\" checked=\"1\"/>\r\n</TestPlan>\r\n");
    // The plan is loaded after the pane is already shown and exposed, as the pane is at start-up.
    CNewFolderTreeWnd pane(m_host);
    pane.resize(211, 300);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    ASSERT_TRUE(pane.LoadPlan(m_folder.path(), QStringLiteral("TestSuite"), QStringLiteral("Plan.Plan")));
    // Lets the tree's layout catch up with the loaded items before the widths are read.
    QCoreApplication::processEvents();
    CHSTreeCtrl& tree = pane.Tree();
    EXPECT_GT(tree.columnWidth(0), tree.viewport()->width());
    // The column is wider than both the viewport and the name, so the name is not cut, and the
    // scroll bar gets a range.
    EXPECT_GT(tree.columnWidth(0), tree.fontMetrics().horizontalAdvance(name));
    EXPECT_GT(tree.horizontalScrollBar()->maximum(), 0);
}

TEST_F(PlanPaneTest, HighlightAndSchedule)
{
    CNewFolderTreeWnd& pane = Load(kWindowsPlan);
    // At most one case is highlighted: highlighting another clears the one before.
    pane.HighlightCase(QStringLiteral("Dial(2)"));
    EXPECT_TRUE(pane.IsHighlighted(Item(QStringLiteral("Dial(2)"))));
    EXPECT_FALSE(pane.IsHighlighted(Item(QStringLiteral("Hang"))));
    pane.HighlightCase(QStringLiteral("Hang"));
    EXPECT_FALSE(pane.IsHighlighted(Item(QStringLiteral("Dial(2)"))));

    // The snapshot holds the checked part as it is when taken.
    const std::vector<sExecuteFileType> schedule = pane.ScheduleSnapshot();
    QStringList scripts;
    for (const sExecuteFileType& step : schedule)
        if (step.type == sExecuteFileType::Script)
            scripts << step.name;
    EXPECT_EQ(scripts, QStringList({"Dial(2)", "Dial(2)", "Dial(2)"}));
}
