// A script or plan another program changes, deletes or renames while the
// window holds it, through the real window offscreen: the focus coming back,
// F5 and Ctrl+S, with and without edits. Nothing is written unseen, and the
// newer bytes are kept wherever no edit was made.
#include "windowfixture.h"
#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "editor/diskquestion.h"
#include "editor/mframedoc.h"
#include "iface/ifsdefs.h"
#include "ifstestsupport.h"
#include "mframe/controls/hstreectrl.h"
#include "mframe/editor/views/screditerview.h"
#include "mframe/panes/newfoldertreewnd.h"
#include "mframe/shell/commandids.h"
#include "run/userfunctionlib.h"
#include "support/filedialoganswer.h"
#include "support/otheruser.h"

#include "common/savefile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <csignal>
#include <sys/xattr.h>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

const QByteArray kOld = "function main() {\r\n    // old\r\n}\r\n";
const QByteArray kNew = "function main() {\r\n    // newer, from another program\r\n}\r\n";

class DiskChangeTest : public WindowTest {
public:
    using WindowTest::m_frame;
    using WindowTest::m_home;

    void SetUp() override
    {
        InstallVorrax(m_home, VORRAX_LIBRARY_FILE);
        CAppUtils::CreateProgramFolders();
        UserFunctionLib::InstallIfMissing();
        SetMessageBoxHandler([this](const QString& text, const QString&, int kind) {
            m_boxes << text;
            m_kinds << kind;
            return m_answers.isEmpty() ? int(ID_CANCEL_ANSWER) : m_answers.takeFirst();
        });
        StartWindow();
        m_frame->show();
        m_other.resize(100, 100);
    }
    void TearDown() override
    {
        WaitFor([this] { return m_frame->RunState().GetState() != UI_STATE_SCRIPT_RUN; });
        WindowTest::TearDown();
        SetMessageBoxHandler(nullptr);
    }
    QString Script() const { return m_home.file("TestSuite/Script/A.kx"); }
    QByteArray Disk() const { return m_home.read("TestSuite/Script/A.kx"); }
    QByteArray Text() const { return m_frame->Document().GetTextBuffer().SnapshotLines().join("\r\n"); }
    // Another window takes the focus, then the workbench gets it back.
    void FocusBack()
    {
        m_other.show();
        m_other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_other));
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
        QTest::qWait(20); // the look at the disk follows the activation
    }
    // The window's command, as its menu item and key (F5, Ctrl+S) give it.
    void Command(int id) { m_frame->Action(id)->trigger(); }
    // A run writes its page; Ran answers whether one did since ForgetRun.
    void ForgetRun() { QFile::remove(m_home.file("CurScriptRunFile.htm")); }
    bool Ran() const { return QFile::exists(m_home.file("CurScriptRunFile.htm")); }
    QByteArray RunPage() const { return m_home.read("CurScriptRunFile.htm"); }

    QStringList m_boxes;
    QList<int> m_kinds;
    QList<int> m_answers;
    QWidget m_other;
};

// What another program does to the script's file.
struct Change {
    const char* name;
    std::function<void(DiskChangeTest&)> make;
    bool gone;
    const char* newer; // a text only the newer bytes hold
};

void ReplaceByRename(DiskChangeTest& t)
{
    t.m_home.write("TestSuite/Script/A.kx.tmp", kNew);
    ASSERT_TRUE(QFile::remove(t.Script()));
    ASSERT_TRUE(QFile::rename(t.Script() + ".tmp", t.Script()));
}

void WriteInPlace(DiskChangeTest& t, const QByteArray& bytes, QIODevice::OpenMode mode)
{
    QFile file(t.Script());
    ASSERT_TRUE(file.open(mode));
    file.write(bytes);
}

const Change kChanges[] = {
    {"rewrite", ReplaceByRename, false, "// newer"},
    {"append", [](DiskChangeTest& t) { WriteInPlace(t, "// appended\r\n", QIODevice::Append); }, false, "// appended"},
    {"same size, other bytes, old times",
     [](DiskChangeTest& t) {
         struct stat before {};
         ASSERT_EQ(::stat(QFile::encodeName(t.Script()).constData(), &before), 0);
         QByteArray same = kOld;
         same.replace("old", "new");
         WriteInPlace(t, same, QIODevice::WriteOnly);
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(t.Script()).constData(), times, 0), 0);
     },
     false, "// new"},
    {"delete", [](DiskChangeTest& t) { ASSERT_TRUE(QFile::remove(t.Script())); }, true, nullptr},
    {"rename", [](DiskChangeTest& t) { ASSERT_TRUE(QFile::rename(t.Script(), t.Script() + ".moved")); }, true, nullptr},
};

enum class Trigger { FocusBack, F5, CtrlS };
const char* NameOf(Trigger trigger)
{
    return trigger == Trigger::FocusBack ? "focus back" : trigger == Trigger::F5 ? "F5" : "Ctrl+S";
}

void Take(DiskChangeTest& t, Trigger trigger)
{
    switch (trigger) {
    case Trigger::FocusBack:
        t.FocusBack();
        break;
    case Trigger::F5:
        t.Command(ID_RUN);
        break;
    case Trigger::CtrlS:
        t.Command(ID_FILE_SAVE);
        break;
    }
}

enum class Edits { None, Cancel, Reload, Overwrite };
const char* NameOf(Edits edits)
{
    const char* names[] = {"no edits", "edits, cancel", "edits, reload", "edits, overwrite"};
    return names[int(edits)];
}

TEST_F(DiskChangeTest, NothingIsWrittenUnseenAndNewerBytesWinWithoutEdits)
{
    for (const Change& change : kChanges) {
        for (Trigger trigger : {Trigger::FocusBack, Trigger::F5, Trigger::CtrlS}) {
            for (Edits edits : {Edits::None, Edits::Cancel, Edits::Reload, Edits::Overwrite}) {
                if (change.gone && (edits == Edits::Reload || edits == Edits::Overwrite))
                    continue; // nothing is asked about a file that went
                SCOPED_TRACE(std::string(change.name) + ", " + NameOf(trigger) + ", " + NameOf(edits));
                QFile::remove(Script() + ".moved");
                m_home.write("TestSuite/Script/A.kx", kOld);
                m_answers = {ID_NO_ANSWER}; // the last case's edits, if any, are dropped
                ASSERT_TRUE(m_frame->OpenScript(Script()));
                if (edits != Edits::None) {
                    m_frame->EditorView()->setFocus();
                    QTest::keyClicks(m_frame->EditorView(), "typed ");
                }
                const QByteArray mine = Text();
                change.make(*this);
                const QByteArray newer = change.gone ? QByteArray() : Disk();
                m_boxes.clear();
                m_kinds.clear();
                m_answers = {edits == Edits::Reload ? ID_RELOAD_ANSWER
                             : edits == Edits::Overwrite ? ID_OVERWRITE_ANSWER
                                                          : ID_CANCEL_ANSWER};
                const bool writes = trigger != Trigger::FocusBack;
                ForgetRun();
                if (change.gone && writes) {
                    m_answers = {ID_OK_ANSWER}; // the box's offer of Save As is taken
                    AnswerNextFileDialog(QString()); // Save As offers the old place; cancelled
                }
                Take(*this, trigger);
                QTest::qWait(50);

                if (change.gone) {
                    if (writes) {
                        ASSERT_EQ(m_kinds, QList<int>{MB_OKCANCEL_KIND}) << m_boxes.join('\n').toStdString();
                        EXPECT_TRUE(m_boxes[0].startsWith(Script() + "\n\nThis file is gone from the disk"))
                            << m_boxes[0].toStdString();
                    } else {
                        EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
                    }
                    EXPECT_FALSE(QFile::exists(Script())); // never made again unasked
                    EXPECT_EQ(Text(), mine);
                    EXPECT_TRUE(m_frame->Document().IsModified()); // its text is on no disk
                    EXPECT_FALSE(Ran());
                    continue;
                }
                if (edits == Edits::None) {
                    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
                } else {
                    ASSERT_EQ(m_kinds, QList<int>{MB_RELOADOVERWRITECANCEL_KIND}) << m_boxes.join('\n').toStdString();
                    EXPECT_TRUE(m_boxes[0].startsWith(Script())) << m_boxes[0].toStdString();
                }
                const bool keepsMine = edits == Edits::Cancel || edits == Edits::Overwrite;
                EXPECT_EQ(Text(), keepsMine ? mine : newer);
                EXPECT_EQ(Disk(), edits == Edits::Overwrite ? mine : newer);
                EXPECT_EQ(m_frame->Document().IsModified(), edits == Edits::Cancel);
                const bool runs = trigger == Trigger::F5 && edits != Edits::Cancel;
                if (runs) {
                    ASSERT_TRUE(WaitFor([&] { return Ran(); }));
                    EXPECT_TRUE(RunPage().contains(keepsMine ? "typed" : change.newer));
                    ASSERT_TRUE(WaitFor([this] {
                        return m_frame->RunState().GetState() == UI_STATE_READY && m_frame->Action(ID_FILE_SAVE)->isEnabled();
                    }));
                } else {
                    EXPECT_FALSE(Ran());
                }
            }
        }
    }
}

// A question cancelled when the focus came back is not asked again at the
// next focus, only before something is written.
TEST_F(DiskChangeTest, ACancelledQuestionWaitsForTheNextWrite)
{
    m_home.write("TestSuite/Script/A.kx", kOld);
    ASSERT_TRUE(m_frame->OpenScript(Script()));
    m_frame->EditorView()->setFocus();
    QTest::keyClicks(m_frame->EditorView(), "typed ");
    ReplaceByRename(*this);
    FocusBack();
    FocusBack();
    EXPECT_EQ(m_boxes.size(), 1);
    m_answers = {ID_OVERWRITE_ANSWER};
    Command(ID_FILE_SAVE);
    EXPECT_EQ(m_boxes.size(), 2);
    EXPECT_TRUE(Disk().startsWith("typed function main()"));
    EXPECT_FALSE(m_frame->Document().IsModified());
}

// A file that went is written again only where Save As is told to.
TEST_F(DiskChangeTest, AGoneScriptIsSavedWhereAsked)
{
    m_home.write("TestSuite/Script/A.kx", kOld);
    ASSERT_TRUE(m_frame->OpenScript(Script()));
    ASSERT_TRUE(QFile::remove(Script()));
    m_answers = {ID_OK_ANSWER}; // Save As, as the box offers
    AnswerNextFileDialog(m_home.file("TestSuite/Script/Again.kx"));
    Command(ID_FILE_SAVE);
    EXPECT_EQ(m_home.read("TestSuite/Script/Again.kx"), kOld);
    EXPECT_FALSE(QFile::exists(Script()));
    EXPECT_EQ(m_frame->Document().GetTitle(), "Again.kx");
    EXPECT_FALSE(m_frame->Document().IsModified());
}

// F5 on a script without edits writes nothing: its file keeps its inode and
// times.
TEST_F(DiskChangeTest, RunWithoutEditsWritesNothing)
{
    m_home.write("TestSuite/Script/A.kx", kOld);
    ASSERT_TRUE(m_frame->OpenScript(Script()));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(Script()).constData(), &before), 0);
    ForgetRun();
    Command(ID_RUN);
    ASSERT_TRUE(WaitFor([&] { return Ran(); }));
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(Script()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
}

// The plan the plan pane edits: without an edit the pane reads the newer
// plan (focus back, Plan Run); an edit asks first, and a plan that went
// takes no edit.
const QByteArray kOlderPlan = "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">\r\n"
                         "  <TestSuite name=\"S\" loop=\"1\" checked=\"1\">\r\n"
                         "    <TestCase name=\"C\" path=\"Script\\A.kx\" loop=\"1\" checked=\"1\"/>\r\n"
                         "  </TestSuite>\r\n"
                         "</TestPlan>\r\n";
const QByteArray kNewerPlan = "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">\r\n"
                              "  <TestSuite name=\"S\" loop=\"1\" checked=\"1\">\r\n"
                              "    <TestCase name=\"C\" path=\"Script\\A.kx\" loop=\"1\" checked=\"1\"/>\r\n"
                              "    <TestCase name=\"D\" path=\"Script\\A.kx\" loop=\"1\" checked=\"1\"/>\r\n"
                              "  </TestSuite>\r\n"
                              "</TestPlan>\r\n";

// The older plan with its case C unchecked in the pane, as an Overwrite
// writes it (the suite and the plan follow the case).
QByteArray OlderPlanWithCUnchecked()
{
    QByteArray mine = kOlderPlan;
    mine.replace("<TestCase name=\"C\" path=\"Script\\A.kx\" loop=\"1\" checked=\"1\"/>",
                 "<TestCase name=\"C\" path=\"Script\\A.kx\" loop=\"1\" checked=\"0\"/>");
    mine.replace("<TestSuite name=\"S\" loop=\"1\" checked=\"1\">", "<TestSuite name=\"S\" loop=\"1\" checked=\"0\">");
    mine.replace("<TestPlan name=\"P\" loop=\"1\" checked=\"1\">", "<TestPlan name=\"P\" loop=\"1\" checked=\"0\">");
    return mine;
}

QStringList PaneNames(CNewFolderTreeWnd& pane)
{
    QStringList names;
    const std::function<void(CCheckTree::Item)> walk = [&](CCheckTree::Item item) {
        names << pane.Tree().ItemText(item);
        for (CCheckTree::Item child : pane.Tree().Children(item))
            walk(child);
    };
    for (CCheckTree::Item top : pane.Tree().Children(0))
        walk(top);
    return names;
}

// Clicks the check mark of the tree's item named `text`.
void ClickCheckMark(CNewFolderTreeWnd& pane, const QString& text)
{
    CHSTreeCtrl& tree = pane.Tree();
    tree.expandAll();
    const QModelIndexList hits =
        tree.model()->match(tree.model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(hits.size(), 1);
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.rect = tree.visualRect(hits[0]);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect mark = tree.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &tree);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier, mark.center());
}

TEST_F(DiskChangeTest, ThePlanPaneReadsANewerPlanAndAsksBeforeAnEdit)
{
    const QString plan = m_home.file("TestSuite/Plan.Plan");
    const QStringList newerNames{"P (1)", "S (1)", "C (1)", "D (1)"};
    for (Edits edits : {Edits::None, Edits::Cancel, Edits::Reload, Edits::Overwrite}) {
        for (bool gone : {false, true}) {
            if (gone && edits != Edits::None && edits != Edits::Cancel)
                continue;
            SCOPED_TRACE(std::string(NameOf(edits)) + (gone ? ", gone" : ", changed"));
            m_home.write("TestSuite/Plan.Plan", kOlderPlan);
            ASSERT_TRUE(m_frame->OpenPlan(plan));
            CNewFolderTreeWnd& pane = *m_frame->PlanDock();
            const QStringList names = PaneNames(pane);
            if (gone)
                ASSERT_TRUE(QFile::remove(plan));
            else
                m_home.write("TestSuite/Plan.Plan", kNewerPlan);
            m_boxes.clear();
            m_kinds.clear();
            m_answers = {edits == Edits::Reload ? ID_RELOAD_ANSWER
                         : edits == Edits::Overwrite ? ID_OVERWRITE_ANSWER
                                                      : ID_CANCEL_ANSWER};
            if (edits == Edits::None) {
                FocusBack();
                EXPECT_TRUE(m_boxes.isEmpty());
                EXPECT_EQ(PaneNames(pane), gone ? names : newerNames);
                if (!gone)
                    EXPECT_EQ(m_home.read("TestSuite/Plan.Plan"), kNewerPlan);
                else
                    EXPECT_FALSE(QFile::exists(plan));
                continue;
            }
            ClickCheckMark(pane, "C (1)"); // unchecks the case
            ASSERT_EQ(m_boxes.size(), 1);
            if (gone) {
                EXPECT_FALSE(QFile::exists(plan));
                continue;
            }
            EXPECT_EQ(m_kinds, QList<int>{MB_RELOADOVERWRITECANCEL_KIND});
            switch (edits) {
            case Edits::Cancel:
                EXPECT_EQ(m_home.read("TestSuite/Plan.Plan"), kNewerPlan);
                EXPECT_EQ(PaneNames(pane), names);
                break;
            case Edits::Reload:
                EXPECT_EQ(m_home.read("TestSuite/Plan.Plan"), kNewerPlan);
                EXPECT_EQ(PaneNames(pane), newerNames);
                break;
            default: {
                EXPECT_EQ(m_home.read("TestSuite/Plan.Plan"), OlderPlanWithCUnchecked());
                EXPECT_EQ(PaneNames(pane), names);
            }
            }
        }
    }
}

// A plan another program cut short cannot be read again: the pane keeps
// what it showed, and an Overwrite before an edit puts that plan back.
TEST_F(DiskChangeTest, APlanThatCannotBeReadAgainLeavesThePaneAsItWas)
{
    const QString plan = m_home.file("TestSuite/Plan.Plan");
    m_home.write("TestSuite/Plan.Plan", kOlderPlan);
    ASSERT_TRUE(m_frame->OpenPlan(plan));
    CNewFolderTreeWnd& pane = *m_frame->PlanDock();
    const QStringList names = PaneNames(pane);
    ASSERT_FALSE(names.isEmpty());
    const QByteArray cut = kNewerPlan.left(kNewerPlan.size() / 2);
    m_home.write("TestSuite/Plan.Plan", cut);
    m_boxes.clear();
    m_kinds.clear();
    FocusBack();
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
    EXPECT_EQ(PaneNames(pane), names);
    EXPECT_EQ(m_home.read("TestSuite/Plan.Plan"), cut);

    m_answers = {ID_OVERWRITE_ANSWER};
    ClickCheckMark(pane, "C (1)"); // unchecks the case
    EXPECT_EQ(m_kinds, QList<int>{MB_RELOADOVERWRITECANCEL_KIND}) << m_boxes.join('\n').toStdString();
    EXPECT_EQ(m_home.read("TestSuite/Plan.Plan"), OlderPlanWithCUnchecked());
    EXPECT_EQ(PaneNames(pane), names);
}

} // namespace

namespace {

// A script with a second hard link keeps it through a save from the window.
TEST_F(DiskChangeTest, AHardLinkedScriptKeepsItsLinks)
{
    m_home.write("TestSuite/Script/A.kx", kOld);
    ASSERT_EQ(::link(QFile::encodeName(Script()).constData(), QFile::encodeName(m_home.file("TestSuite/Script/B.kx")).constData()), 0);
    ASSERT_TRUE(m_frame->OpenScript(Script()));
    m_frame->EditorView()->setFocus();
    QTest::keyClicks(m_frame->EditorView(), "typed ");
    Command(ID_FILE_SAVE);
    EXPECT_FALSE(m_frame->Document().IsModified());
    EXPECT_EQ(m_home.read("TestSuite/Script/B.kx"), "typed " + kOld);
    struct stat a {}, b {};
    ASSERT_EQ(::stat(QFile::encodeName(Script()).constData(), &a), 0);
    ASSERT_EQ(::stat(QFile::encodeName(m_home.file("TestSuite/Script/B.kx")).constData(), &b), 0);
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_EQ(a.st_nlink, 2u);
}

// Root (a program started with sudo to reach a serial port) saving the
// script and editing the plan of another user: both stay that user's, with
// their group and mode, so their owner can read and save them again.
TEST_F(DiskChangeTest, AnotherUsersScriptAndPlanStayTheirsThroughASave)
{
    SKIP_UNLESS_ROOT();
    using namespace otheruser;
    const QString plan = m_home.file("TestSuite/Plan.Plan");
    for (const mode_t mode : {mode_t(0640), mode_t(0600)}) {
        SCOPED_TRACE(QString::number(mode, 8).toStdString());
        const auto stayTheirs = [&](const QString& path) {
            const struct stat info = StatOf(path);
            EXPECT_EQ(info.st_uid, kOwner);
            EXPECT_EQ(info.st_gid, kGroup);
            EXPECT_EQ(info.st_mode & 07777, mode);
        };
        m_home.write("TestSuite/Script/A.kx", kOld);
        Give(Script(), kOwner, kGroup, mode);
        ASSERT_TRUE(m_frame->OpenScript(Script()));
        m_frame->EditorView()->setFocus();
        QTest::keyClicks(m_frame->EditorView(), "typed ");
        Command(ID_FILE_SAVE);
        EXPECT_FALSE(m_frame->Document().IsModified());
        EXPECT_EQ(Disk(), "typed " + kOld);
        stayTheirs(Script());

        m_home.write("TestSuite/Plan.Plan", kOlderPlan);
        Give(plan, kOwner, kGroup, mode);
        ASSERT_TRUE(m_frame->OpenPlan(plan));
        ClickCheckMark(*m_frame->PlanDock(), "C (1)");
        EXPECT_EQ(m_home.read("TestSuite/Plan.Plan"), OlderPlanWithCUnchecked());
        stayTheirs(plan);
        EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
    }
}

// Another program puts a link to another file in the script's place while
// the window holds edits: the question before Ctrl+S names the file the
// name now leads to, and Overwrite writes that file, the one named; when the
// name leads elsewhere again by the time it is written, nothing is written
// and a box says so.
TEST_F(DiskChangeTest, AScriptWhoseNameNowLeadsToAnotherFileIsAskedAboutByThatFile)
{
    const QString other = m_home.file("Other.txt");
    const QString real = Script() + ".real";
    for (const bool putBack : {false, true}) {
        SCOPED_TRACE(putBack ? "the script back in its place before the write" : "overwrite the file named");
        QFile::remove(real);
        QFile::remove(Script());
        m_home.write("TestSuite/Script/A.kx", kOld);
        m_home.write("Other.txt", "other\n");
        ASSERT_TRUE(m_frame->OpenScript(Script()));
        m_frame->EditorView()->setFocus();
        QTest::keyClicks(m_frame->EditorView(), "typed ");
        ASSERT_TRUE(QFile::rename(Script(), real));
        ASSERT_TRUE(QFile::link(other, Script()));
        QStringList boxes;
        SetMessageBoxHandler([&](const QString& text, const QString&, int) {
            boxes << text;
            if (boxes.size() > 1)
                return int(ID_OK_ANSWER);
            if (putBack && !(QFile::remove(Script()) && QFile::rename(real, Script())))
                return int(ID_CANCEL_ANSWER);
            return int(ID_OVERWRITE_ANSWER);
        });
        Command(ID_FILE_SAVE);
        ASSERT_FALSE(boxes.isEmpty());
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("Its name now leads to another file than the one read here: %1.")
                                          .arg(QFileInfo(other).canonicalFilePath())))
            << boxes[0].toStdString();
        if (!putBack) {
            EXPECT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
            EXPECT_EQ(m_home.read("Other.txt"), "typed " + kOld);
            EXPECT_EQ(m_home.read("TestSuite/Script/A.kx.real"), kOld);
            EXPECT_FALSE(m_frame->Document().IsModified());
        } else {
            ASSERT_EQ(boxes.size(), 2);
            EXPECT_TRUE(boxes[1].contains("was replaced by another file while it was saved; it was not written"))
                << boxes[1].toStdString();
            EXPECT_EQ(m_home.read("Other.txt"), "other\n");
            EXPECT_EQ(Disk(), kOld);
            EXPECT_TRUE(m_frame->Document().IsModified());
        }
        m_frame->Document().SetModifiedFlag(false);
    }
}

// A folder that takes no new file, also from root (chattr +i), while it
// lives; false where this file system or user cannot make one.
class ClosedFolder {
public:
    explicit ClosedFolder(const QString& path) : m_path(path) { m_closed = Chattr("+i"); }
    ~ClosedFolder()
    {
        if (m_closed)
            Chattr("-i");
    }
    bool closed() const { return m_closed; }

private:
    bool Chattr(const char* flag) const
    {
        return QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(flag), m_path}) == 0;
    }
    QString m_path;
    bool m_closed = false;
};

QByteArray AccessAcl(const QString& path)
{
    char value[1024];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), "system.posix_acl_access", value, sizeof value);
    return size < 0 ? QByteArray("(none)") : QByteArray(value, size);
}

// Ctrl+S on a script whose folder takes no new file writes it where it
// stands, its ACL entry kept, and leaves no file beside it nor in the
// temporary folder.
TEST_F(DiskChangeTest, AScriptInAFolderThatTakesNoFileIsSavedWhereItStands)
{
    m_home.write("TestSuite/Script/A.kx", kOld);
    ASSERT_EQ(QProcess::execute(QStringLiteral("setfacl"), {"-m", "u:12346:rw-", Script()}), 0);
    const QByteArray acl = AccessAcl(Script());
    const struct stat before = otheruser::StatOf(Script());
    const QStringList leftBefore = QDir(QDir::tempPath() + "/quibex-" + QString::number(::geteuid())).entryList({"A.kx.original.*"}, QDir::Files | QDir::System);
    ClosedFolder closed(m_home.file("TestSuite/Script"));
    if (!closed.closed())
        GTEST_SKIP() << "no folder here can refuse new files";
    ASSERT_TRUE(m_frame->OpenScript(Script()));
    m_frame->EditorView()->setFocus();
    QTest::keyClicks(m_frame->EditorView(), "typed ");
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
    EXPECT_FALSE(m_frame->Document().IsModified());
    EXPECT_EQ(Disk(), "typed " + kOld);
    EXPECT_EQ(otheruser::StatOf(Script()).st_ino, before.st_ino);
    EXPECT_EQ(AccessAcl(Script()), acl);
    EXPECT_EQ(QDir(m_home.file("TestSuite/Script")).entryList(QDir::Files | QDir::Hidden), QStringList{"A.kx"});
    EXPECT_EQ(QDir(QDir::tempPath() + "/quibex-" + QString::number(::geteuid())).entryList({"A.kx.original.*"}, QDir::Files | QDir::System), leftBefore);
}

// A save in place killed while it wrote: opening the script says where its
// old text is kept, also when the save and the open reached it through a
// linked folder; a copy another user put beside it is not told.
TEST_F(DiskChangeTest, ASaveCutShortIsToldWhenTheScriptIsOpened)
{
    SKIP_UNLESS_ROOT();
    m_home.write("TestSuite/Script/A.kx", kOld);
    ASSERT_EQ(::link(QFile::encodeName(Script()).constData(), QFile::encodeName(m_home.file("TestSuite/Script/B.kx")).constData()), 0);
    const QString planted = m_home.file("TestSuite/Script/A.kx.original.PlAnTd");
    m_home.write("TestSuite/Script/A.kx.original.PlAnTd", "not the old text");
    otheruser::Give(planted, otheruser::kMember, otheruser::kGroup, 0644);
    const QString linked = m_home.file("Linked");
    ASSERT_TRUE(QFile::link(m_home.file("TestSuite/Script"), linked));
    EXPECT_EQ(otheruser::RunAs(0, 0, [&]() -> QByteArray {
                  CAtomicFileWriter file(linked + "/A.kx");
                  if (!file.Open() || !file.Write("// half"))
                      return file.ErrorString().toUtf8();
                  ::raise(SIGKILL);
                  return "lived";
              }),
              "(child failed)");
    QStringList kept = QDir(m_home.file("TestSuite/Script")).entryList({"A.kx.original.*"}, QDir::Files);
    kept.removeOne("A.kx.original.PlAnTd");
    ASSERT_EQ(kept.size(), 1);
    for (const QString& opened : {Script(), linked + "/A.kx"}) {
        SCOPED_TRACE(opened.toStdString());
        m_boxes.clear();
        ASSERT_TRUE(m_frame->OpenScript(opened));
        EXPECT_EQ(m_boxes, QStringList{QStringLiteral("The save of %1 was cut short: its old text is kept in %2.")
                                           .arg(Script(), m_home.file("TestSuite/Script/" + kept.first()))});
    }
    EXPECT_EQ(m_home.read("TestSuite/Script/" + kept.first()), kOld);
}

} // namespace

namespace {

int ModeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

void SetMode(const QString& path, int mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

// A script another program made read-only (chmod 444) after it was opened,
// with edits: neither Ctrl+S nor F5 writes over it, also as root, who may
// write any file; a box says why and offers Save As, which writes the edits
// to another file (and F5 then runs them). The file keeps its bytes and its
// mode.
TEST_F(DiskChangeTest, AWriteProtectedScriptIsNotWrittenOver)
{
    const QString copy = m_home.file("TestSuite/Script/Copy.kx");
    for (Trigger trigger : {Trigger::CtrlS, Trigger::F5}) {
        for (bool saveAs : {false, true}) {
            SCOPED_TRACE(std::string(NameOf(trigger)) + (saveAs ? ", Save As" : ", cancel"));
            QFile::remove(copy);
            m_home.write("TestSuite/Script/A.kx", kOld);
            m_answers = {ID_NO_ANSWER}; // the last case's edits are dropped
            ASSERT_TRUE(m_frame->OpenScript(Script()));
            m_frame->EditorView()->setFocus();
            QTest::keyClicks(m_frame->EditorView(), "typed ");
            SetMode(Script(), 0444);
            m_boxes.clear();
            m_kinds.clear();
            m_answers = {saveAs ? ID_OK_ANSWER : ID_CANCEL_ANSWER};
            if (saveAs)
                AnswerNextFileDialog(copy);
            ForgetRun();
            Take(*this, trigger);
            QTest::qWait(50);

            ASSERT_EQ(m_kinds, QList<int>{MB_OKCANCEL_KIND}) << m_boxes.join('\n').toStdString();
            EXPECT_TRUE(m_boxes[0].startsWith(Script() + "\n\nThis file is write-protected")) << m_boxes[0].toStdString();
            EXPECT_TRUE(m_boxes[0].contains("Save As")) << m_boxes[0].toStdString();
            EXPECT_EQ(Disk(), kOld);
            EXPECT_EQ(ModeOf(Script()), 0444);
            if (saveAs) {
                EXPECT_EQ(m_home.read("TestSuite/Script/Copy.kx"), "typed " + kOld);
                EXPECT_EQ(m_frame->Document().GetPathName(), copy);
                EXPECT_FALSE(m_frame->Document().IsModified());
            } else {
                EXPECT_FALSE(QFile::exists(copy));
                EXPECT_TRUE(m_frame->Document().IsModified());
            }
            if (trigger == Trigger::F5 && saveAs) {
                ASSERT_TRUE(WaitFor([&] { return Ran(); }));
                EXPECT_TRUE(RunPage().contains("typed"));
                ASSERT_TRUE(WaitFor([this] {
                    return m_frame->RunState().GetState() == UI_STATE_READY && m_frame->Action(ID_FILE_SAVE)->isEnabled();
                }));
            } else {
                EXPECT_FALSE(Ran());
            }
            SetMode(Script(), 0644);
        }
    }
}

// Without edits the file holds the script's text: Ctrl+S and F5 write
// nothing and ask nothing, and the script runs as it is.
TEST_F(DiskChangeTest, AWriteProtectedScriptWithoutEditsIsNotAskedAbout)
{
    m_home.write("TestSuite/Script/A.kx", kOld);
    ASSERT_TRUE(m_frame->OpenScript(Script()));
    SetMode(Script(), 0444);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(Script()).constData(), &before), 0);
    Command(ID_FILE_SAVE);
    ForgetRun();
    Command(ID_RUN);
    ASSERT_TRUE(WaitFor([&] { return Ran(); }));
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(Script()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(Disk(), kOld);
    EXPECT_EQ(ModeOf(Script()), 0444);
    SetMode(Script(), 0644);
}

// Overwrite, chosen for a script another program rewrote and made
// read-only, writes nothing over it either.
TEST_F(DiskChangeTest, OverwriteIsRefusedForAWriteProtectedScript)
{
    m_home.write("TestSuite/Script/A.kx", kOld);
    ASSERT_TRUE(m_frame->OpenScript(Script()));
    m_frame->EditorView()->setFocus();
    QTest::keyClicks(m_frame->EditorView(), "typed ");
    ReplaceByRename(*this);
    SetMode(Script(), 0444);
    m_answers = {ID_OVERWRITE_ANSWER, ID_CANCEL_ANSWER};
    FocusBack();
    EXPECT_EQ(m_kinds, (QList<int>{MB_RELOADOVERWRITECANCEL_KIND, MB_OKCANCEL_KIND})) << m_boxes.join('\n').toStdString();
    EXPECT_EQ(Disk(), kNew);
    EXPECT_EQ(ModeOf(Script()), 0444);
    EXPECT_TRUE(m_frame->Document().IsModified());
    SetMode(Script(), 0644);
}

// A plan another program made read-only takes no edit from the pane: a box
// says why, the file keeps its bytes and mode, the pane its check marks.
TEST_F(DiskChangeTest, AWriteProtectedPlanTakesNoEdit)
{
    const QString plan = m_home.file("TestSuite/Plan.Plan");
    m_home.write("TestSuite/Plan.Plan", kOlderPlan);
    ASSERT_TRUE(m_frame->OpenPlan(plan));
    CNewFolderTreeWnd& pane = *m_frame->PlanDock();
    SetMode(plan, 0444);
    ClickCheckMark(pane, "C (1)");
    ASSERT_EQ(m_kinds, QList<int>{MB_OK_KIND}) << m_boxes.join('\n').toStdString();
    EXPECT_TRUE(m_boxes[0].startsWith(plan + "\n\nThis file is write-protected")) << m_boxes[0].toStdString();
    EXPECT_EQ(m_home.read("TestSuite/Plan.Plan"), kOlderPlan);
    EXPECT_EQ(ModeOf(plan), 0444);
    EXPECT_EQ(pane.RootCheckState(), 1);
    SetMode(plan, 0644);
}

// File > Save As > Plan onto a write-protected file writes nothing over it
// (a rename would replace it, for root and for its owner alike), as Save As
// of a script does not: a box says why, before any question about replacing
// it, and the file keeps its bytes and its mode.
TEST_F(DiskChangeTest, ThePlanIsNotSavedAsOverAWriteProtectedFile)
{
    const QString plan = m_home.file("TestSuite/Plan.Plan");
    const QString other = m_home.file("TestSuite/Other.plan");
    m_home.write("TestSuite/Plan.Plan", kOlderPlan);
    m_home.write("TestSuite/Other.plan", kNewerPlan);
    ASSERT_TRUE(m_frame->OpenPlan(plan));
    SetMode(other, 0444);
    m_answers = {ID_YES_ANSWER}; // replace it, were that asked
    AnswerNextFileDialog(other);
    Command(ID_SAVE_PLAN_AS);
    ASSERT_EQ(m_kinds, QList<int>{MB_OK_KIND}) << m_boxes.join('\n').toStdString();
    EXPECT_TRUE(m_boxes[0].startsWith(other + "\n\nThis file is write-protected")) << m_boxes[0].toStdString();
    EXPECT_EQ(m_home.read("TestSuite/Other.plan"), kNewerPlan);
    EXPECT_EQ(ModeOf(other), 0444);
    EXPECT_EQ(m_frame->PlanDock()->PlanFile().File(), plan);
    SetMode(other, 0644);
}

// A Save As of the plan that cannot be written says where and why, and the
// pane goes on with the plan it had.
TEST_F(DiskChangeTest, APlanSaveAsThatCannotBeWrittenSaysWhy)
{
    const QString plan = m_home.file("TestSuite/Plan.Plan");
    m_home.write("TestSuite/Plan.Plan", kOlderPlan);
    m_home.write("TestSuite/NotAFolder", "a file where a folder is named");
    ASSERT_TRUE(m_frame->OpenPlan(plan));
    const QString target = m_home.file("TestSuite/NotAFolder/Other.plan");
    AnswerNextFileDialog(target);
    Command(ID_SAVE_PLAN_AS);
    ASSERT_EQ(m_kinds, QList<int>{MB_OK_KIND}) << m_boxes.join('\n').toStdString();
    EXPECT_TRUE(m_boxes[0].startsWith(QStringLiteral("File Open Fail\n") + target + QStringLiteral(": ")))
        << m_boxes[0].toStdString();
    EXPECT_GT(m_boxes[0].size(), QStringLiteral("File Open Fail\n").size() + target.size() + 2) << m_boxes[0].toStdString();
    EXPECT_EQ(m_frame->PlanDock()->PlanFile().File(), plan);
}

// The script and the plan are asked about the same thing in the same words:
// a file changed under edits, a file gone, a write-protected file.
TEST_F(DiskChangeTest, TheScriptAndThePlanAreAskedInTheSameWords)
{
    const QString plan = m_home.file("TestSuite/Plan.Plan");
    struct Situation {
        const char* name;
        std::function<void(const QString& path)> make;
    };
    const Situation situations[] = {
        {"changed", [](const QString& path) { QFile file(path); ASSERT_TRUE(file.open(QIODevice::Append)); file.write("<!-- more -->\r\n"); }},
        {"gone", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }},
        {"write-protected", [](const QString& path) { SetMode(path, 0444); }},
    };
    // What a box says past the file's name, up to what its owner can do.
    const auto why = [](const QString& box, const QString& path) {
        return box.mid(path.size()).section(QStringLiteral("\n\n"), 1, 1);
    };
    for (const Situation& situation : situations) {
        SCOPED_TRACE(situation.name);
        m_home.write("TestSuite/Script/A.kx", kOld);
        m_home.write("TestSuite/Plan.Plan", kOlderPlan);
        m_answers = {ID_NO_ANSWER};
        ASSERT_TRUE(m_frame->OpenScript(Script()));
        ASSERT_TRUE(m_frame->OpenPlan(plan));
        m_frame->EditorView()->setFocus();
        QTest::keyClicks(m_frame->EditorView(), "typed ");
        situation.make(Script());
        situation.make(plan);
        m_boxes.clear();
        m_answers = {ID_CANCEL_ANSWER, ID_CANCEL_ANSWER};
        Command(ID_FILE_SAVE);
        ClickCheckMark(*m_frame->PlanDock(), "C (1)");
        ASSERT_EQ(m_boxes.size(), 2) << m_boxes.join('\n').toStdString();
        ASSERT_TRUE(m_boxes[0].startsWith(Script())) << m_boxes[0].toStdString();
        ASSERT_TRUE(m_boxes[1].startsWith(plan)) << m_boxes[1].toStdString();
        EXPECT_FALSE(why(m_boxes[0], Script()).isEmpty());
        EXPECT_EQ(why(m_boxes[0], Script()), why(m_boxes[1], plan));
        for (const QString& path : {Script(), plan})
            if (QFile::exists(path))
                SetMode(path, 0644);
    }
}

} // namespace

namespace {

// The box that refuses a write says the system's reason where the mode is
// not read-only: for a member of the file's group, a 0464 file is no
// write-protected file, another user's 0664 file of another group is one
// that may not be written, and a 0444 file is read-only.
TEST(WriteProtectedFiles, AreToldWithTheSystemsReason)
{
    SKIP_UNLESS_ROOT();
    using namespace otheruser;
    constexpr gid_t kOtherGroup = 34567;
    const struct {
        mode_t mode;
        gid_t group;
        const char* why; // empty: not write-protected
    } rows[] = {
        {0464, kGroup, ""},
        {0664, kOtherGroup,
         "This file may not be written by you (Permission denied: the file belongs to user 12345): the window does "
         "not write over it."},
        {0444, kGroup, "This file is write-protected (read-only): the window does not write over it."},
    };
    TempProgramFolder home;
    Give(home.path(), 0, 0, 0755);
    const QString path = home.file("A.kx");
    for (const auto& row : rows) {
        SCOPED_TRACE(QString::number(row.mode, 8).toStdString());
        home.write("A.kx", kOld);
        Give(path, kOwner, row.group, row.mode);
        const QByteArray told = RunAs(kMember, kGroup, [&] {
            return DiskQuestion::IsWriteProtected(path) ? DiskQuestion::WriteProtectedText(path).toUtf8() : QByteArray();
        });
        EXPECT_EQ(told.toStdString(), *row.why ? (path + "\n\n" + row.why).toStdString() : std::string());
    }
}

} // namespace
