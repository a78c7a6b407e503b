// The plan editor dialog's checks, driven as the user drives it.
#include "common/messagebox.h"
#include "mframe/panes/importplanfiledlg.h"
#include "support/tempprogramfolder.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each message box's text is appended to m_boxes and answered OK, and the dialog's file chooser
// returns whatever m_chosen holds, so the dialog runs with no window or picker waiting on a user.
// The dialog is built with the names "Call" and "Sms", which the duplicate-name case below runs
// into.
class ImportDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            return int(ID_OK_ANSWER);
        });
        m_dialog.SetFileChooser([this](const QString&) { return m_chosen; });
    }
    // The handler captures this fixture, so it is cleared before the fixture goes away.
    void TearDown() override { SetMessageBoxHandler(nullptr); }

    // Setting the text alone does not run the dialog's name handling; calling the focus-lost
    // handler next does what leaving the field does.
    void TypeName(const QString& name)
    {
        m_dialog.NameField()->setText(name);
        m_dialog.OnEnKillfocusName();
    }

    TempProgramFolder m_folder;
    CImportPlanFileDlg m_dialog{QStringList{"Call", "Sms"}};
    QStringList m_boxes;
    QString m_chosen;
};

} // namespace

TEST_F(ImportDialogTest, NameChecks)
{
    struct Case {
        const char* name;
        const char* box;
    } cases[] = {
        {"Call", "Same Name"}, {"", "No Name"}, {"call", "No Path"}, // names compare case-sensitively
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        // Each case first passes a valid name through the focus-lost handler and then sets the
        // tested name directly, so the refusal comes from the checks that OK runs.
        TypeName(QStringLiteral("Valid"));
        m_dialog.NameField()->setText(QString::fromUtf8(c.name));
        // "call" differs from "Call" only in letter case, so it gets past the name checks and is
        // stopped by the empty path instead.
        m_dialog.OnBnClickedOk();
        // Exactly one box per refusal, and result() stays 0, the value of QDialog::Rejected,
        // because OK did not accept.
        EXPECT_EQ(m_boxes, QStringList({QString::fromUtf8(c.box)})) << c.name;
        EXPECT_EQ(m_dialog.result(), 0);
    }
}

TEST_F(ImportDialogTest, FolderNeedsOnlyAName)
{
    m_dialog.PathField()->setText(QStringLiteral("x"));
    // Choosing "Folder" empties the path already typed and disables Browse; OK then accepts on the
    // name alone and reports FolderFlag 1.
    m_dialog.TypeList()->setCurrentText(QStringLiteral("Folder"));
    EXPECT_TRUE(m_dialog.PathField()->text().isEmpty());
    EXPECT_FALSE(m_dialog.BrowseButton()->isEnabled());
    TypeName(QStringLiteral("New"));
    m_dialog.OnBnClickedOk();
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_EQ(m_dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_dialog.FolderFlag(), 1);
    EXPECT_EQ(m_dialog.Name(), "New");
}

// Only a script below the program folder is taken; a folder beside it whose
// name merely begins with the program folder's name is not below it.
TEST_F(ImportDialogTest, BrowseAcceptsOnlyFilesInsideTheProgramFolder)
{
    m_folder.write(QStringLiteral("Other/a.KX"), "x");
    QTemporaryDir outside;
    QDir(outside.path()).mkpath(QStringLiteral("x"));
    QFile::copy(m_folder.file(QStringLiteral("Other/a.KX")), outside.filePath(QStringLiteral("a.KX")));
    // With no separator between the two, this folder sits beside the program folder, not inside
    // it.
    QDir().mkpath(m_folder.path() + QStringLiteral("Sibling"));
    QFile::copy(m_folder.file(QStringLiteral("Other/a.KX")), m_folder.path() + QStringLiteral("Sibling/a.KX"));
    const QString refused = QStringLiteral("Can not be selected the Parent Folder. (설치된 폴더안에 있는 하위폴더만 사용가능)");
    // A path through ".." that comes back inside is taken and kept in the field exactly as chosen,
    // not normalised. A path that climbs out to the outside folder is refused, even though its
    // text begins with the program folder's path.
    struct Case {
        QString path;
        bool taken;
    } cases[] = {
        {m_folder.file(QStringLiteral("Other/a.KX")), true},
        {m_folder.file(QStringLiteral("Other/../Other/a.KX")), true},
        {outside.filePath(QStringLiteral("a.KX")), false},
        {m_folder.path() + QStringLiteral("Sibling/a.KX"), false},
        {m_folder.file(QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/a.KX")), false},
    };
    for (const Case& c : cases) {
        m_boxes.clear();
        // The field starts as "before" so that a refusal is seen to empty it, rather than merely
        // leave it unchanged.
        m_dialog.PathField()->setText(QStringLiteral("before"));
        m_chosen = c.path;
        m_dialog.OnBnClickedBrowse();
        EXPECT_EQ(m_dialog.PathField()->text(), c.taken ? c.path : QString()) << c.path.toStdString();
        EXPECT_EQ(m_boxes, c.taken ? QStringList() : QStringList({refused})) << c.path.toStdString();
    }
    // The sibling lies outside m_folder, so it is removed here by hand.
    QDir(m_folder.path() + QStringLiteral("Sibling")).removeRecursively();
}

TEST_F(ImportDialogTest, EnterDoesNothing)
{
    // The dialog has to be shown for key presses to reach it and for isVisible() to say anything.
    m_dialog.show();
    TypeName(QStringLiteral("New"));
    m_dialog.TypeList()->setCurrentText(QStringLiteral("Folder"));
    // Return in the name field, with a valid folder entry ready, neither accepts nor raises a box;
    // Escape below still closes the dialog as Rejected.
    QTest::keyClick(m_dialog.NameField(), Qt::Key_Return);
    EXPECT_TRUE(m_dialog.isVisible());
    EXPECT_TRUE(m_boxes.isEmpty());
    QTest::keyClick(&m_dialog, Qt::Key_Escape);
    EXPECT_EQ(m_dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(m_dialog.isVisible());
}

// Widened, the dialog gives the room to the path, not to the "..." button.
TEST_F(ImportDialogTest, BrowseButtonStaysNarrowAndThePathTakesTheWidth)
{
    // Only the width grows; the height stays at the dialog's own size hint.
    m_dialog.resize(900, m_dialog.sizeHint().height());
    m_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_dialog));
    QPushButton* browse = nullptr;
    for (QPushButton* button : m_dialog.findChildren<QPushButton*>())
        if (button->text() == QLatin1String("..."))
            browse = button;
    ASSERT_NE(browse, nullptr);
    // The button may be no wider than its "..." text plus 24 pixels for frame and padding.
    EXPECT_LE(browse->width(), browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    EXPECT_GT(m_dialog.PathField()->width(), m_dialog.width() / 2);
}
