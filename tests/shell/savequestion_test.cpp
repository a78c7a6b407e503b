// The save question on every road that closes or replaces a modified script,
// through the real window offscreen: its commands, its close and the plan
// pane. Typing goes through the editor view.
#include "windowfixture.h"
#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "editor/mframedoc.h"
#include "iface/ifsdefs.h"
#include "mframe/controls/colorlistbox.h"
#include "mframe/editor/views/screditerview.h"
#include "mframe/outputpane.h"
#include "mframe/panes/newfoldertreewnd.h"
#include "mframe/shell/commandids.h"
#include "output/outputwnd.h"
#include "support/filedialoganswer.h"
#include "ifstestsupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QByteArray kOriginal = "M.Push(\"OK\");\r\n";
const QByteArray kPlan = "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">\r\n"
                         "  <TestSuite name=\"S\" loop=\"1\" checked=\"1\">\r\n"
                         "    <TestCase name=\"Other\" path=\"Script\\B.KX\" loop=\"1\" checked=\"1\"/>\r\n"
                         "  </TestSuite>\r\n"
                         "</TestPlan>\r\n";

class SaveQuestionTest : public WindowTest {
public:
    // The road table below reaches the window and its folder.
    using WindowTest::m_frame;
    using WindowTest::m_home;

    void SetUp() override
    {
        m_home.write("TestSuite/Script/A.kx", kOriginal);
        m_home.write("TestSuite/Script/B.KX", "// other\r\n");
        m_home.write("TestSuite/Plan.Plan", kPlan);
        g_MFrameOption.LoadOptions();
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            return m_answers.isEmpty() ? int(ID_OK_ANSWER) : m_answers.takeFirst();
        });
        StartWindow();
        m_frame->show();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        SetMessageBoxHandler(nullptr);
    }
    QString Script(const char* name) const { return m_home.file(QStringLiteral("TestSuite/Script/") + name); }
    void Type(const QString& text)
    {
        m_frame->EditorView()->setFocus();
        QTest::keyClicks(m_frame->EditorView(), text);
    }
    QString Text() const
    {
        QString text;
        const CKxTextBuffer& buffer = m_frame->Document().GetTextBuffer();
        for (int i = 0; i < buffer.GetLineCount(); ++i)
            text += QString::fromUtf8(buffer.GetLine(i)) + QLatin1Char('\n');
        return text;
    }
    void DoubleClickPlanCase(const QString& name)
    {
        auto* tree = m_frame->PlanDock()->findChild<QTreeView*>(QStringLiteral("planTree"));
        ASSERT_NE(tree, nullptr);
        tree->expandAll();
        const QModelIndexList items = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, name, -1,
                                                           Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1);
        emit tree->doubleClicked(items[0]);
    }
    QStringList m_boxes;
    QList<int> m_answers;
};

// A road that closes or replaces the script, and how to tell it went ahead.
struct Road {
    const char* name;
    std::function<void(SaveQuestionTest&)> take;
    std::function<bool(SaveQuestionTest&)> wentAhead;
};

bool WindowClosed(SaveQuestionTest& t) { return !t.m_frame->isVisible(); }
bool OtherOpen(SaveQuestionTest& t) { return t.m_frame->Document().GetTitle() == "B.KX"; }

const Road kRoads[] = {
    {"FileExit", [](SaveQuestionTest& t) { t.m_frame->Action(ID_APP_EXIT)->trigger(); }, WindowClosed},
    {"CloseBox", [](SaveQuestionTest& t) { t.m_frame->close(); }, WindowClosed},
    {"OpenAnother", [](SaveQuestionTest& t) { t.m_frame->OpenScript(t.Script("B.KX")); }, OtherOpen},
    {"PlanCase",
     [](SaveQuestionTest& t) {
         ASSERT_TRUE(t.m_frame->OpenPlan(t.m_home.file("TestSuite/Plan.Plan")));
         t.DoubleClickPlanCase("Other");
     },
     OtherOpen},
    {"NewScript", [](SaveQuestionTest& t) { t.m_frame->Action(ID_NEW_SCRIPT)->trigger(); },
     [](SaveQuestionTest& t) { return t.m_frame->Document().IsUntitled(); }},
};

enum class Answer { Cancel, No, Yes, YesButTheSaveFails };

TEST_F(SaveQuestionTest, EveryRoadAsksAndFollowsTheAnswer)
{
    for (const Road& road : kRoads) {
        for (Answer answer : {Answer::Cancel, Answer::No, Answer::Yes, Answer::YesButTheSaveFails}) {
            SCOPED_TRACE(std::string(road.name) + " answer " + std::to_string(int(answer)));
            TearDown();
            QDir(Script("A.kx")).removeRecursively();
            SetUp();
            ASSERT_TRUE(m_frame->OpenScript(Script("A.kx")));
            Type("typed ");
            ASSERT_TRUE(m_frame->Document().IsModified());
            if (answer == Answer::YesButTheSaveFails) {
                // Something else took the script's name: a folder now.
                ASSERT_TRUE(QFile::remove(Script("A.kx")));
                ASSERT_TRUE(QDir().mkdir(Script("A.kx")));
            }
            m_answers = {answer == Answer::Cancel ? ID_CANCEL_ANSWER : answer == Answer::No ? ID_NO_ANSWER : ID_YES_ANSWER};
            m_boxes.clear();

            road.take(*this);

            ASSERT_FALSE(m_boxes.isEmpty());
            EXPECT_EQ(m_boxes[0], "Save changes to A.kx?");
            const bool ahead = road.wentAhead(*this);
            switch (answer) {
            case Answer::Cancel:
                EXPECT_FALSE(ahead);
                EXPECT_EQ(m_boxes.size(), 1);
                EXPECT_TRUE(m_frame->Document().IsModified());
                EXPECT_TRUE(Text().startsWith("typed M.Push")) << Text().toStdString();
                EXPECT_EQ(m_home.read("TestSuite/Script/A.kx"), kOriginal);
                break;
            case Answer::No:
                EXPECT_TRUE(ahead);
                EXPECT_EQ(m_home.read("TestSuite/Script/A.kx"), kOriginal);
                break;
            case Answer::Yes:
                EXPECT_TRUE(ahead);
                EXPECT_EQ(m_home.read("TestSuite/Script/A.kx"), "typed " + kOriginal);
                break;
            case Answer::YesButTheSaveFails:
                EXPECT_FALSE(ahead);
                ASSERT_EQ(m_boxes.size(), 2);
                EXPECT_TRUE(m_boxes[1].startsWith("Cannot save")) << m_boxes[1].toStdString();
                EXPECT_TRUE(m_frame->isVisible());
                EXPECT_TRUE(m_frame->Document().IsModified());
                EXPECT_EQ(m_frame->Document().GetTitle(), "A.kx");
                break;
            }
        }
    }
}

TEST_F(SaveQuestionTest, AnUnmodifiedScriptGoesWithoutAQuestion)
{
    ASSERT_TRUE(m_frame->OpenScript(Script("A.kx")));
    ASSERT_TRUE(m_frame->OpenScript(Script("B.KX")));
    m_frame->Action(ID_NEW_SCRIPT)->trigger();
    m_frame->Action(ID_APP_EXIT)->trigger();
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_EQ(m_boxes, QStringList());
}

// A new script has no name yet: Yes goes through Save As, and cancelling
// that dialog keeps the window and the edits.
TEST_F(SaveQuestionTest, YesOnAnUntitledScriptAsksForAName)
{
    m_frame->Action(ID_NEW_SCRIPT)->trigger();
    Type("fresh");
    const QString title = m_frame->Document().GetTitle();

    m_answers = {ID_YES_ANSWER};
    AnswerNextFileDialog(QString());
    m_frame->Action(ID_APP_EXIT)->trigger();
    EXPECT_EQ(m_boxes, QStringList({"Save changes to " + title + "?"}));
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_TRUE(m_frame->Document().IsModified());
    EXPECT_FALSE(QFileInfo::exists(Script("*.KX"))); // never a file named after the pattern

    m_answers = {ID_YES_ANSWER};
    AnswerNextFileDialog(Script("Fresh.kx"));
    m_frame->Action(ID_APP_EXIT)->trigger();
    EXPECT_FALSE(m_frame->isVisible());
    EXPECT_EQ(m_home.read("TestSuite/Script/Fresh.kx"), "fresh");
}

// Where nobody can be asked the edits go to a copy, never over the script
// nor over a copy an earlier run left.
TEST_F(SaveQuestionTest, KeptCopiesNeverWriteOverAFile)
{
    m_home.write("TestSuite/Script/A.kx.unsaved", "an earlier run's copy");
    ASSERT_TRUE(m_frame->OpenScript(Script("A.kx")));
    Type("typed ");
    ASSERT_TRUE(m_frame->OpenScript(Script("B.KX"), CMainFrame::UnsavedEdits::KeepCopy));
    EXPECT_EQ(m_boxes, QStringList());
    EXPECT_EQ(m_frame->Document().GetTitle(), "B.KX");
    EXPECT_EQ(m_home.read("TestSuite/Script/A.kx"), kOriginal);
    EXPECT_EQ(m_home.read("TestSuite/Script/A.kx.unsaved"), "an earlier run's copy");
    EXPECT_EQ(m_home.read("TestSuite/Script/A.kx.2.unsaved"), "typed " + kOriginal);

    // An untitled script's copy goes to the program folder; a second end
    // brings the same copy up to date.
    m_frame->Action(ID_NEW_SCRIPT)->trigger();
    Type("one");
    m_frame->CommitSessionData();
    Type(" two");
    m_frame->CommitSessionData();
    EXPECT_EQ(m_home.read("Untitled.kx.unsaved"), "one two");
    EXPECT_FALSE(QFile::exists(m_home.file("Untitled.kx.2.unsaved")));
    EXPECT_TRUE(m_frame->Document().IsModified()); // the session may go on: it still asks
}

// A plan run whose case cannot be opened takes the open script's name: its
// edits go to the copy beside it first. Edits typed after that are still
// the script's: the close asks about it by name, and their copy is told
// under that name, once.
TEST_F(SaveQuestionTest, AScriptWhoseNameARunTookIsStillCalledByIt)
{
    // The device worker runs the plan: it needs the device library.
    TearDown();
    InstallVorrax(m_home);
    SetUp();
    m_home.write("TestSuite/Gone.Plan", "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">\r\n"
                                        "  <TestCase name=\"Gone\" path=\"Script\\Gone.kx\" loop=\"1\" checked=\"1\"/>\r\n"
                                        "</TestPlan>\r\n");
    ASSERT_TRUE(m_frame->OpenScript(Script("A.kx")));
    Type("typed ");
    ASSERT_TRUE(m_frame->OpenPlan(m_home.file("TestSuite/Gone.Plan")));
    ASSERT_TRUE(m_frame->Dispatch(ID_PLAN_RUN));
    ASSERT_TRUE(WaitFor([&] {
        return m_frame->Document().GetPathName().isEmpty() && m_frame->RunState().GetState() == UI_STATE_READY
               && m_frame->Action(ID_PLAN_RUN)->isEnabled();
    })) << m_boxes.join('\n').toStdString();
    EXPECT_EQ(m_home.read("TestSuite/Script/A.kx.unsaved"), "typed " + kOriginal);

    Type("more ");
    m_answers = {ID_CANCEL_ANSWER};
    m_frame->close();
    EXPECT_EQ(m_boxes, QStringList{"Save changes to A.kx?"});
    EXPECT_TRUE(m_frame->isVisible());

    m_frame->CommitSessionData();
    EXPECT_EQ(m_home.read("TestSuite/Script/A.kx.unsaved"), "typed more " + kOriginal);
    EXPECT_EQ(m_home.read("TestSuite/Script/A.kx"), kOriginal);
    EXPECT_FALSE(QFile::exists(m_home.file("Untitled.kx.unsaved")));
    // What the output pane says of the edits, once its queue is through.
    const auto told = [&] {
        const CColorListBox* report = m_frame->OutputPane()->List(TAB_LOG_REPORT);
        QStringList lines;
        for (int i = 0; i < report->GetCount(); ++i) {
            if (report->GetText(i).contains(QLatin1String("The unsaved edits of")))
                lines << report->GetText(i).section(QStringLiteral("  ::: "), 1);
        }
        return lines;
    };
    WaitFor([&] { return told().size() >= 2; }, 5000);
    const QString line = QStringLiteral("The unsaved edits of A.kx are kept in %1").arg(Script("A.kx.unsaved"));
    EXPECT_EQ(told().join(u'\n').toStdString(), QStringList({line, line}).join(u'\n').toStdString());
}

} // namespace
