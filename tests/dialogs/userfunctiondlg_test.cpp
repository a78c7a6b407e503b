// The user-function dialog: the list it shows, Add (order, duplicates,
// files outside the program folder), Delete, browsing and the double click
// that opens an entry in the editor.
#include "dialogfixture.h"

#include "common/mframeoption.h"
#include "mframe/dialogs/programfolderpaths.h"
#include "mframe/dialogs/userfunctiondlg.h"
#include "run/userfunctionlib.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The text the dialog shows when the added file is already in the list.
const QString kDuplicate = QStringLiteral("Is a file that has been added. (추가되어있는 파일입니다.)");

// Each test starts from an empty list with a count of "0".
class UserFunctionTest : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        Store(QString(), QStringLiteral("0"));
    }
    // Both options are written together: the count decides how many of the stored entries the
    // dialog reads.
    void Store(const QString& entries, const QString& count)
    {
        g_MFrameOption.Assign(OPT_USER_FUNCTION, entries);
        g_MFrameOption.Assign(OPT_USER_FUNCTION_COUNT, count);
    }
    // Returns the list's texts in their shown order, so the comparisons also check sorting.
    static QStringList Shown(const CUserFunctionDlg& dialog)
    {
        QStringList texts;
        const auto* list = dialog.findChild<QListWidget*>(QStringLiteral("entries"));
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // The edit must be empty after Add, whether the entry was taken or refused.
    void Add(CUserFunctionDlg& dialog, const QString& typed)
    {
        QTest::keyClicks(Child<QLineEdit>(dialog, "path"), typed);
        Child<QPushButton>(dialog, "add")->click();
        EXPECT_TRUE(Child<QLineEdit>(dialog, "path")->text().isEmpty());
    }
    // Reads the option file the dialog writes after each change, to check what reaches disk.
    QByteArray OptionFile() const { return m_folder.read(QLatin1String(CMFrameOption::kFileName)); }

    QStringList m_opened;
    // Records the path the dialog asks to open, in place of opening an editor.
    std::function<void(const QString&)> m_open = [this](const QString& path) { m_opened << path; };
};

} // namespace

// Only the first count entries are read, empty ones are skipped, and the rest are sorted without
// regard to case. For example, with a count of 2, "UserFunction\\z.js|a.js|M.js" gives a.js and
// then UserFunction\\z.js; a count of 0 or -1 shows nothing.
TEST_F(UserFunctionTest, ListShowsTheCountedEntriesSorted)
{
    const struct {
        const char* entries;
        const char* count;
        QStringList shown;
    } cases[] = {
        {"a.js|b.js", "0", {}},
        {"", "3", {}},
        {"UserFunction\\z.js|a.js|M.js", "3", {"a.js", "M.js", "UserFunction\\z.js"}},
        {"UserFunction\\z.js|a.js|M.js", "2", {"a.js", "UserFunction\\z.js"}},
        {"b.js||a.js", "5", {"a.js", "b.js"}},
        {"b.js", "-1", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.entries) + " / " + c.count);
        Store(c.entries, c.count);
        CUserFunctionDlg dialog(m_open);
        EXPECT_EQ(Shown(dialog), c.shown);
    }
}

TEST_F(UserFunctionTest, AddAppendsBehindTheShownEntriesAndRefusesDuplicates)
{
    Store("UserFunction\\z.js|a.js|M.js", "3");
    CUserFunctionDlg dialog(m_open);
    dialog.open();

    m_folder.write("UserFunction/new.js", "function more() {}\n");
    // The typed forward slash is stored as a backslash, and the new entry is appended behind the
    // sorted entries instead of being sorted in.
    Add(dialog, QStringLiteral("UserFunction/new.js")); // typed relative to the program folder
    const QStringList stored{"a.js", "M.js", "UserFunction\\z.js", "UserFunction\\new.js"};
    EXPECT_EQ(Shown(dialog), stored);
    EXPECT_EQ(g_MFrameOption.Get(OPT_USER_FUNCTION), stored.join('|'));
    EXPECT_EQ(g_MFrameOption.Get(OPT_USER_FUNCTION_COUNT), QStringLiteral("4"));
    // The file is written with a section header and CRLF line ends, holding the entries in their
    // shown order and the new count.
    EXPECT_EQ(OptionFile(), QByteArray("[MFrame OPTION]\r\n"
                                       "UserFunction=a.js|M.js|UserFunction\\z.js|UserFunction\\new.js\r\n"
                                       "UserFunctionCount=4\r\n"));

    Add(dialog, m_folder.file("M.js")); // the same entry by its full path
    EXPECT_EQ(m_boxes, QStringList{kDuplicate});
    Add(dialog, m_folder.file("m.js")); // another file on a case-sensitive system
    EXPECT_EQ(m_boxes, QStringList{kDuplicate});
    EXPECT_EQ(Shown(dialog), stored + QStringList{"m.js"});

    m_boxes.clear();
    QTemporaryDir outside;
    // A file in another folder and a path climbing out with .. are both refused with
    // kParentFolderRefused, so the count stays 5, the one set by m.js.
    Add(dialog, outside.filePath("x.js"));
    Add(dialog, QStringLiteral("../x.js"));
    EXPECT_EQ(m_boxes, QStringList(2, QString::fromUtf8(kParentFolderRefused)));
    EXPECT_EQ(g_MFrameOption.Get(OPT_USER_FUNCTION_COUNT), QStringLiteral("5"));

    m_boxes.clear();
    Child<QPushButton>(dialog, "add")->click(); // empty edit: nothing
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_EQ(g_MFrameOption.Get(OPT_USER_FUNCTION_COUNT), QStringLiteral("5"));
}

// Every run loads the program's own "UserFunction.js": listing it again
// would define its functions twice, so Add refuses it by any name.
TEST_F(UserFunctionTest, AddRefusesTheProgramsOwnUserFunctions)
{
    // Puts the program's own UserFunction.js into the program folder so that its three spellings
    // below can be checked.
    ASSERT_TRUE(UserFunctionLib::InstallIfMissing());
    m_folder.write("Lib/mine.js", "function mine() {}\n");
    CUserFunctionDlg dialog(m_open);
    const QString refused = QString::fromUtf8(kOwnUserFunctionsRefused);
    // A bare name, a full path and a path through Lib with .. all name the same file, so each one
    // must be refused.
    for (const QString& typed : {QStringLiteral("UserFunction.js"), m_folder.file("UserFunction.js"),
                                 QStringLiteral("Lib/../UserFunction.js")}) {
        m_boxes.clear();
        Add(dialog, typed);
        EXPECT_EQ(m_boxes, QStringList{refused}) << typed.toStdString();
    }
    EXPECT_TRUE(Shown(dialog).isEmpty());
    EXPECT_EQ(g_MFrameOption.Get(OPT_USER_FUNCTION_COUNT), QStringLiteral("0"));

    m_boxes.clear();
    Add(dialog, QStringLiteral("Lib/mine.js")); // any other script is taken
    EXPECT_TRUE(m_boxes.isEmpty());
    // The typed forward slash is again stored as a backslash.
    EXPECT_EQ(Shown(dialog), QStringList{"Lib\\mine.js"});
}

TEST_F(UserFunctionTest, DeleteRemovesTheCaretEntryAndTheLastLeavesNothing)
{
    Store("b.js|a.js|b.js", "3"); // a file written by hand may repeat an entry
    CUserFunctionDlg dialog(m_open);
    auto* list = Child<QListWidget>(dialog, "entries");
    auto* remove = Child<QPushButton>(dialog, "delete");

    // The sorted list reads a.js, b.js, b.js; deleting row 1 removes only that one b.js, leaving
    // the other.
    list->setCurrentRow(1);
    remove->click();
    EXPECT_EQ(Shown(dialog), (QStringList{"a.js", "b.js"}));
    EXPECT_EQ(g_MFrameOption.Get(OPT_USER_FUNCTION), QStringLiteral("a.js|b.js"));
    EXPECT_EQ(g_MFrameOption.Get(OPT_USER_FUNCTION_COUNT), QStringLiteral("2"));

    for (int i = 0; i < 2; ++i) {
        list->setCurrentRow(0);
        remove->click();
    }
    EXPECT_TRUE(Shown(dialog).isEmpty());
    EXPECT_EQ(g_MFrameOption.Get(OPT_USER_FUNCTION), QString());
    EXPECT_EQ(g_MFrameOption.Get(OPT_USER_FUNCTION_COUNT), QStringLiteral("0"));
    // With nothing left, the file still holds both keys: an empty entry list and a count of 0.
    EXPECT_TRUE(OptionFile().contains("UserFunction=\r\nUserFunctionCount=0\r\n"));
    remove->click(); // nothing left to delete
    EXPECT_EQ(g_MFrameOption.Get(OPT_USER_FUNCTION_COUNT), QStringLiteral("0"));
}

TEST_F(UserFunctionTest, DoubleClickClosesAndOpensTheEntryInTheEditor)
{
    m_folder.write("UserFunction/Helpers.js", "function helper() {}\n");
    Store("UserFunction\\Helpers.js|a.js", "2");
    CUserFunctionDlg dialog(m_open);
    dialog.show();
    auto* list = Child<QListWidget>(dialog, "entries");
    QListWidgetItem* item = list->findItems(QStringLiteral("UserFunction\\Helpers.js"), Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    // The single click selects the item at its centre first, and the double click there then
    // closes the dialog and hands the full path to the open callback, with the stored backslash
    // turned into a slash.
    const QPoint centre = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_opened, QStringList{m_folder.file("UserFunction/Helpers.js")});
}

TEST_F(UserFunctionTest, BrowsingPutsAFileInsideTheProgramFolderIntoTheEdit)
{
    m_folder.write("lib/tools.js", "");
    QTemporaryDir outside;
    const QString elsewhere = outside.filePath("tools.js");
    QFile(elsewhere).open(QIODevice::WriteOnly);
    CUserFunctionDlg dialog(m_open);
    dialog.show();
    auto* edit = Child<QLineEdit>(dialog, "path");

    // A file the chooser returns from inside the program folder lands in the edit as its full
    // path, with no message.
    AnswerNextFileDialog(m_folder.file("lib/tools.js"));
    Child<QPushButton>(dialog, "browse")->click();
    EXPECT_EQ(edit->text(), m_folder.file("lib/tools.js"));
    EXPECT_TRUE(m_boxes.isEmpty());

    AnswerNextFileDialog(elsewhere);
    Child<QPushButton>(dialog, "browse")->click();
    // A file chosen from outside the program folder is refused, and the edit keeps its earlier
    // text.
    EXPECT_EQ(edit->text(), m_folder.file("lib/tools.js"));
    EXPECT_EQ(m_boxes, QStringList{QString::fromUtf8(kParentFolderRefused)});

    Child<QPushButton>(dialog, "add")->click();
    // Adding the full path from the edit stores it relative to the program folder, with a
    // backslash.
    EXPECT_EQ(g_MFrameOption.Get(OPT_USER_FUNCTION), QStringLiteral("lib\\tools.js"));
}
