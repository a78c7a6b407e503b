// The program's open dialog, offscreen, on a folder whose names are bytes
// that need not be UTF-8: what it lists, what a typed name gives, and the
// keys of its list.
#include "mframe/controls/openfiledlg.h"

#include "common/diskpath.h"
#include "common/messagebox.h"
#include "support/bytenames.h"
#include "support/filedialoganswer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace bytenames;

const QString kScriptFilter = QStringLiteral("Script File (*.KX *.kx);;All Files (*)");

class OpenFileDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray root = Local(m_dir.path());
        for (const QByteArray& folder : {QByteArray("alpha"), QByteArray("Zeta"), kHangul})
            ASSERT_TRUE(MakeFolder(root + '/' + folder));
        for (const QByteArray& file : {QByteArray(".hidden.kx"), QByteArray("b.KX"), QByteArray("a.kx"),
                                       "bad " + kTest + ".kx", kCafe + ".KX", QByteArray("notes.txt"),
                                       kHangul + "/x.kx"})
            ASSERT_TRUE(Write(root + '/' + file, "function main() {}\r\n"));
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            return int(ID_OK_ANSWER);
        });
        m_dialog = std::make_unique<COpenFileDlg>(nullptr, QString(), m_dir.path(), kScriptFilter);
        m_dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_dialog.get()));
    }
    void TearDown() override
    {
        m_dialog.reset();
        SetMessageBoxHandler(nullptr);
        RemoveTree(Local(m_dir.path()));
    }

    QString Root() const { return m_dir.path(); }
    QStringList Listed() const
    {
        QStringList names;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            names << List()->topLevelItem(i)->text(0);
        return names;
    }
    QTreeWidget* List() const { return m_dialog->findChild<QTreeWidget*>(QStringLiteral("fileList")); }
    QLineEdit* Name() const { return m_dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }
    void TypeAndOpen(const QString& text)
    {
        Name()->setText(text); // as an input method gives it: QTest types ASCII only
        m_dialog->findChild<QPushButton*>(QStringLiteral("openButton"))->click();
    }

    QTemporaryDir m_dir;
    QStringList m_boxes;
    std::unique_ptr<COpenFileDlg> m_dialog;
};

// Folders first, then the files the chosen type matches ignoring case, each
// group by name; hidden entries never; names that are not UTF-8 readable.
TEST_F(OpenFileDlgTest, ListsFoldersThenMatchingFilesByName)
{
    const QString hangul = QStringLiteral("한글");
    EXPECT_EQ(Listed(), QStringList({"alpha", "Zeta", hangul, "a.kx", "b.KX", QStringLiteral("bad 시험.kx"),
                                     QStringLiteral("café.KX")}));
    EXPECT_EQ(List()->topLevelItem(3)->text(1), QLocale().formattedDataSize(20));
    EXPECT_FALSE(List()->topLevelItem(3)->text(2).isEmpty());

    m_dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->setCurrentIndex(1);
    EXPECT_TRUE(Listed().contains("notes.txt"));
    EXPECT_FALSE(Listed().contains(".hidden.kx"));
}

// A typed name or path, relative to the folder shown: a file ends the dialog
// with its path as its names read (which DiskPath turns back into the bytes
// on disk), a folder is entered, anything else is named in a message and the
// dialog stays.
TEST_F(OpenFileDlgTest, TypedNamesOpenEnterOrAreRefused)
{
    const struct {
        QString typed;
        QString chosen; // empty: the dialog stays
        QString folder; // shown afterwards when it stays
        QByteArray bytes; // the chosen file's path on disk, below the folder
    } cases[] = {
        {QStringLiteral("bad 시험.kx"), Root() + QStringLiteral("/bad 시험.kx"), {}, "bad " + kTest + ".kx"},
        {QStringLiteral("café.KX"), Root() + QStringLiteral("/café.KX"), {}, kCafe + ".KX"},
        {QStringLiteral("한글/x.kx"), Root() + QStringLiteral("/한글/x.kx"), {}, kHangul + "/x.kx"},
        {Root() + "/alpha/../a.kx", Root() + "/a.kx", {}, "a.kx"},
        {QStringLiteral("한글"), {}, Root() + QStringLiteral("/한글"), {}},
        {QStringLiteral("missing.kx"), {}, Root(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        m_boxes.clear();
        m_dialog = std::make_unique<COpenFileDlg>(nullptr, QStringLiteral("Open"), Root(), kScriptFilter);
        m_dialog->show();
        TypeAndOpen(c.typed);
        if (!c.chosen.isEmpty()) {
            EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
            EXPECT_EQ(m_dialog->ChosenFile(), c.chosen);
            EXPECT_EQ(DiskPath::Bytes(m_dialog->ChosenFile()), Local(Root()) + '/' + c.bytes);
            EXPECT_TRUE(m_boxes.isEmpty());
            continue;
        }
        EXPECT_TRUE(m_dialog->isVisible());
        EXPECT_EQ(m_dialog->Folder(), c.folder);
        const QString notFound = c.typed + "\nFile not found.\nCheck the file name and try again.";
        EXPECT_EQ(m_boxes, c.folder == Root() ? QStringList{notFound} : QStringList());
    }
}

// From the name field Shift+Tab reaches the list; the first Down selects its
// first entry and names it in the field; Enter on a folder enters it, on a
// file chooses it; the Up button goes back; Escape cancels.
TEST_F(OpenFileDlgTest, TheListIsWorkedFromTheKeyboard)
{
    EXPECT_EQ(QApplication::focusWidget(), Name());
    QTest::keyClick(Name(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), List());
    QTest::keyClick(List(), Qt::Key_Down);
    ASSERT_EQ(List()->selectedItems().size(), 1);
    EXPECT_EQ(List()->selectedItems().first()->text(0), "alpha");
    EXPECT_EQ(Name()->text(), "alpha");
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(m_dialog->Folder(), Root() + "/alpha");
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->windowTitle(), "Open"); // no caption given, as the start wizard gives none

    m_dialog->findChild<QAbstractButton*>(QStringLiteral("upButton"))->click();
    EXPECT_EQ(m_dialog->Folder(), Root());
    List()->setFocus();
    for (int i = 0; i < 5; ++i) // down to "b.KX"
        QTest::keyClick(List(), Qt::Key_Down);
    EXPECT_EQ(Name()->text(), "b.KX");
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(m_dialog->result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog->ChosenFile(), Root() + "/b.KX");

    m_dialog->show();
    QTest::keyClick(Name(), Qt::Key_Escape);
    EXPECT_FALSE(m_dialog->isVisible());
    EXPECT_EQ(m_dialog->result(), QDialog::Rejected);
}

// The static helper, as the window calls it: the tests' file dialog answer
// types into its name field and presses Open; no answer is Cancel.
TEST_F(OpenFileDlgTest, TheHelperGivesTheAnsweredFileOrNothing)
{
    m_dialog.reset();
    AnswerNextFileDialog(QStringLiteral("bad 시험.kx"));
    EXPECT_EQ(COpenFileDlg::GetOpenFileName(nullptr, QStringLiteral("Open"), Root(), kScriptFilter),
              Root() + QStringLiteral("/bad 시험.kx"));
    AnswerNextFileDialog(QString());
    EXPECT_EQ(COpenFileDlg::GetOpenFileName(nullptr, QStringLiteral("Open"), Root() + "/gone/Script", kScriptFilter),
              QString());
}

} // namespace
