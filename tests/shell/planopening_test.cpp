// A plan that cannot be read, on every road that opens one, through the
// real window offscreen: the plan that is open stays open.
#include "windowfixture.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "mframe/controls/hstreectrl.h"
#include "mframe/panes/newfoldertreewnd.h"
#include "mframe/shell/commandids.h"
#include "mframe/shell/commandline.h"
#include "support/filedialoganswer.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <unistd.h>

namespace {

// The plan every case starts with open: loop 2 on the plan gives the tree text "Open (2)", and the
// lines end in CRLF.
const QByteArray kOpenedPlan = "<TestPlan name=\"Open\" loop=\"2\" checked=\"1\">\r\n"
                         "  <TestSuite name=\"S\" loop=\"1\" checked=\"1\">\r\n"
                         "    <TestCase name=\"Case\" path=\"Script\\A.kx\" loop=\"1\" checked=\"1\"/>\r\n"
                         "  </TestSuite>\r\n"
                         "</TestPlan>\r\n";

QByteArray RandomPlanBytes()
{
    QByteArray bytes(4096, '\0');
    // A fixed seed gives the same 4096 bytes on every run; char() keeps only the low byte of each
    // 32-bit draw.
    std::mt19937 random(7);
    for (char& c : bytes)
        c = char(random());
    return bytes;
}

struct UnreadablePlan {
    const char* name;
    // Makes it in the folder; its path.
    std::function<QString(TempProgramFolder&)> make;
    // False where the path is not a readable file, so the File > Open Plan road is skipped for
    // that plan.
    bool reachesTheDialog; // the open dialog takes only files that are there
};

const UnreadablePlan kUnreadablePlans[] = {
    {"cut short", [](TempProgramFolder& home) {
         // Each line of kOpenedPlan is 45 bytes, so the first 90 are the TestPlan and TestSuite
         // start tags alone, with no case and neither element closed.
         home.write("TestSuite/Bad.Plan", kOpenedPlan.left(90));
         return home.file("TestSuite/Bad.Plan");
     }, true},
    {"binary", [](TempProgramFolder& home) {
         home.write("TestSuite/Bad.Plan", RandomPlanBytes());
         return home.file("TestSuite/Bad.Plan");
     }, true},
    {"no access", [](TempProgramFolder& home) {
         home.write("TestSuite/Bad.Plan", kOpenedPlan);
         // Clears every permission bit, owner's included; the test skips this plan when it runs as
         // root.
         QFile::setPermissions(home.file("TestSuite/Bad.Plan"), QFileDevice::Permissions());
         return home.file("TestSuite/Bad.Plan");
     }, true},
    {"missing", [](TempProgramFolder& home) { return home.file("TestSuite/Bad.Plan"); }, false},
    {"empty", [](TempProgramFolder& home) {
         home.write("TestSuite/Bad.Plan", "");
         return home.file("TestSuite/Bad.Plan");
     }, true},
    {"not a plan", [](TempProgramFolder& home) {
         home.write("TestSuite/Bad.Plan", "<html><body><p>not a plan</p></body></html>");
         return home.file("TestSuite/Bad.Plan");
     }, true},
    {"a folder", [](TempProgramFolder& home) {
         // Writing a file inside makes Bad.Plan a folder, which the returned path then names.
         home.write("TestSuite/Bad.Plan/x", "");
         return home.file("TestSuite/Bad.Plan");
     }, false},
};

class PlanOpeningTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The script the open plan's one case points to (Script\A.kx).
        m_home.write("TestSuite/Script/A.kx", "M.Push(\"OK\");\r\n");
        m_home.write("TestSuite/Plan.Plan", kOpenedPlan);
        g_MFrameOption.LoadOptions();
        // Records each message box's text and answers OK at once, so no box waits for a click
        // during a case.
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            return int(ID_OK_ANSWER);
        });
    }
    void TearDown() override
    {
        // The window goes first, so any box it raises while closing still reaches the handler.
        WindowTest::TearDown();
        SetMessageBoxHandler(nullptr);
    }
    void Start(const CommandLineRequest& request)
    {
        // Set before each window is built, as a fresh window is made for every plan and road.
        qputenv("QUIBEX_LORA_PORT", "0");
        m_frame = std::make_unique<CMainFrame>(m_lora);
        m_frame->Start(request);
        m_frame->show();
    }
    // The plan pane's items, depth first, as they read.
    QStringList Tree() const
    {
        CHSTreeCtrl& tree = m_frame->PlanDock()->Tree();
        QStringList texts;
        const std::function<void(CCheckTree::Item)> walk = [&](CCheckTree::Item parent) {
            for (CCheckTree::Item item : tree.Children(parent)) {
                texts << tree.ItemText(item);
                walk(item);
            }
        };
        // Item 0 is taken as the invisible root, so the walk starts with the plan itself.
        walk(0);
        return texts;
    }
    // The run log's records of a plan that cannot be opened.
    int Records() const
    {
        int count = 0;
        // Every log under TestSuite/Log, in any subfolder, is searched, and every match in a file
        // counts.
        QDirIterator logs(m_home.file("TestSuite/Log"), {QStringLiteral("*.Log")}, QDir::Files, QDirIterator::Subdirectories);
        while (logs.hasNext()) {
            QFile log(logs.next());
            if (log.open(QIODevice::ReadOnly))
                count += int(log.readAll().count("Plan file cannot be opened"));
        }
        return count;
    }
    // Runs the window until it has said something, and a moment more for
    // anything said twice.
    void WaitUntilSaid() const
    {
        const QDeadlineTimer deadline(10000);
        while (m_boxes.isEmpty() && Records() == 0 && !deadline.hasExpired())
            QTest::qWait(20);
        // The extra half second lets a second box or record arrive, so the checks of exactly one
        // can fail on a duplicate.
        QTest::qWait(500);
    }

    QStringList m_boxes;
};

TEST_F(PlanOpeningTest, AnUnreadablePlanLeavesTheOpenPlanAsItWas)
{
    enum class Road { CommandLine, HandOver, OpenPlanDialog };
    const std::pair<const char*, Road> roads[] = {
        {"command line", Road::CommandLine}, {"hand-over", Road::HandOver}, {"File > Open Plan", Road::OpenPlanDialog}};
    // Root reads every file whatever its permissions, so "no access" would not be unreadable.
    const bool root = geteuid() == 0; // reads every file, whatever its permissions
    for (const UnreadablePlan& plan : kUnreadablePlans) {
        for (const auto& [name, road] : roads) {
            if ((road == Road::OpenPlanDialog && !plan.reachesTheDialog) || (root && QByteArray(plan.name) == "no access"))
                continue;
            SCOPED_TRACE(plan.name);
            SCOPED_TRACE(name);
            // Logs and Bad.Plan from the last case go, the folder form too, so counts and the made
            // plan are this case's alone.
            QDir(m_home.file("TestSuite/Log")).removeRecursively();
            QFile::remove(m_home.file("TestSuite/Bad.Plan"));
            QDir(m_home.file("TestSuite/Bad.Plan")).removeRecursively();
            m_boxes.clear();
            const QString path = plan.make(m_home);
            // Only the command-line road names the bad plan at start; the others start with no
            // request, and the assertion below shows Plan.Plan open.
            Start(road == Road::CommandLine ? ParseRunCommandLine({QString::fromLatin1(kOpenOnlyFlag), path})
                                            : CommandLineRequest{});
            const QStringList tree = Tree();
            ASSERT_EQ(tree, QStringList({"Open (2)", "S (1)", "Case (1)"}));
            // The plan file and the options file as they were before the bad open, to compare
            // after.
            const QString file = m_frame->PlanDock()->PlanFile().File();
            const QByteArray options = m_home.read("Quibex_Option.ini");
            if (road == Road::HandOver)
                m_frame->OpenHandedOver({ParseRunCommandLine({QString::fromLatin1(kOpenOnlyFlag), path})});
            if (road == Road::OpenPlanDialog) {
                // Queued before the trigger, so the dialog the action opens is answered with the
                // bad path.
                AnswerNextFileDialog(path);
                m_frame->Action(ID_OPEN_PLAN)->trigger();
            }
            WaitUntilSaid();

            EXPECT_EQ(Tree(), tree);
            EXPECT_EQ(m_frame->PlanDock()->PlanFile().File(), file);
            EXPECT_EQ(m_home.read("Quibex_Option.ini").toStdString(), options.toStdString());
            // The remembered plan stays the open one, not the bad path.
            EXPECT_EQ(g_MFrameOption.Get(OPT_PLAN_FILE_PATH), "Plan.Plan");
            EXPECT_TRUE(m_frame->Action(ID_PLAN_RUN)->isEnabled());
            // Said once: in a box to whoever chose it, else in the output
            // pane and the run log.
            if (road == Road::OpenPlanDialog) {
                EXPECT_EQ(m_boxes.size(), 1) << m_boxes.join('\n').toStdString();
                EXPECT_EQ(Records(), 0);
            } else {
                EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
                EXPECT_EQ(Records(), 1);
            }
            // Destroys the window, so the next case starts with a new one.
            m_frame.reset();
        }
    }
}

} // namespace
