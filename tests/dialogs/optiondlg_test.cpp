// The option dialog through its controls: OK writes the 16 settings in
// order, any other way out writes nothing (file or memory), the debug level
// follows "Long Time Test", range edits and sliders stay in step, and
// browsing keeps files inside the program folder; a failed save is said
// once per OK.
#include "dialogfixture.h"

#include "common/mframeoption.h"
#include "mframe/dialogs/optiondlg.h"
#include "mframe/dialogs/programfolderpaths.h"
#include "support/filesizelimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

namespace {

class OptionDialogTest : public DialogTest {
protected:
    // Fills the option table in memory only, using absolute paths under the program folder. No
    // option file exists, so whatever the dialog writes is the whole file.
    void SetUp() override
    {
        DialogTest::SetUp();
        // The table as a loaded option file leaves it, but no file yet: what
        // the dialog writes is all the file holds, in writing order.
        const QString home = m_folder.path();
        const std::pair<int, QString> values[] = {
            {OPT_LONG_TIME_TEST, "UNCHECK"},
            {OPT_GLOBAL_DB_PATH, home + "/Database/MVDB.mdb"},
            {OPT_MASTER_DB_PATH, home + "/Database/MVDB2.mdb"},
            {OPT_SLAVE_DB_PATH, home + "/Data/Other/MVDB3.mdb"},
            {OPT_DEBUG_LEVEL, "2"},
            {OPT_ANR_EXCEPTION, home + "/Exeception/ANR_NOT_RESPONSE.KX"},
            {OPT_REBOOT_EXCEPTION, home + "/TestSuite/Exeception/SYSTEM_CRASHED.KX"},
            {OPT_EXCEPTION_PROCESS, "1"},
            {OPT_LOGCAT_FILTER, "ActivityManager"},
            {OPT_SELECT_SAVE_DB, "3"},
            {OPT_RGB_ERROR_RANGE, "30"},
            {OPT_PIXEL_ERROR_RANGE, "20"},
            {OPT_ACTIVITY_CHECK_TIME, "700"},
            {OPT_ACTIVITY_MAX_WAIT, "5000"},
            {OPT_OBJECT_CHECK_TIME, "800"},
            {OPT_OBJECT_MAX_WAIT, "6000"},
        };
        // Assign changes memory and does not touch a file.
        for (const auto& [slot, value] : values)
            g_MFrameOption.Assign(slot, value);
    }

    QByteArray OptionFile() const { return m_folder.read(QLatin1String(CMFrameOption::kFileName)); }
    bool OptionFileExists() const { return QFile::exists(m_folder.file(QLatin1String(CMFrameOption::kFileName))); }
};

} // namespace

// Paths held as absolute in memory are shown and written relative to the program folder, with
// backslashes. Memory keeps the absolute form, as the last expectation checks.
TEST_F(OptionDialogTest, OkWritesTheSixteenSettingsInOrderWithPathsRelative)
{
    COptionDlg dialog;
    dialog.open();
    EXPECT_EQ(Child<QLineEdit>(dialog, "globalDbPath")->text(), QStringLiteral("Database\\MVDB.mdb"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "slaveDbPath")->text(), QStringLiteral("Data\\Other\\MVDB3.mdb"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "rebootScript")->text(), QStringLiteral("TestSuite\\Exeception\\SYSTEM_CRASHED.KX"));
    EXPECT_TRUE(Child<QRadioButton>(dialog, "exceptionProcess1")->isChecked());
    EXPECT_TRUE(Child<QRadioButton>(dialog, "saveDb3")->isChecked());
    EXPECT_EQ(Child<QComboBox>(dialog, "debugLevel")->currentText(), QStringLiteral("2"));
    EXPECT_EQ(Child<QSlider>(dialog, "pixelRangeSlider")->value(), 20);

    ClickIndicator(Child<QRadioButton>(dialog, "exceptionProcess2"));
    ClickIndicator(Child<QRadioButton>(dialog, "saveDb2"));
    // keyClicks types at the cursor, which sits at the end of the text, so the filter becomes
    // "ActivityManager|Dialer".
    QTest::keyClicks(Child<QLineEdit>(dialog, "logcatFilter"), QStringLiteral("|Dialer"));
    EXPECT_EQ(g_MFrameOption.Get(OPT_EXCEPTION_PROCESS), QStringLiteral("1")); // nothing before OK
    Child<QPushButton>(dialog, "ok")->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // One "[MFrame OPTION]" section followed by the 16 settings in a fixed order, each line ending
    // in CRLF.
    EXPECT_EQ(OptionFile(), QByteArray("[MFrame OPTION]\r\n"
                                       "Long Time Test=UNCHECK\r\n"
                                       "Global DB Path=Database\\MVDB.mdb\r\n"
                                       "Master DB Path=Database\\MVDB2.mdb\r\n"
                                       "Slave DB Path=Data\\Other\\MVDB3.mdb\r\n"
                                       "Debug Level=2\r\n"
                                       "ANR Exception=Exeception\\ANR_NOT_RESPONSE.KX\r\n"
                                       "Reboot Exception=TestSuite\\Exeception\\SYSTEM_CRASHED.KX\r\n"
                                       "Exception Process=2\r\n"
                                       "LogcatFilter=ActivityManager|Dialer\r\n"
                                       "Select Save DB=2\r\n"
                                       "RGB Error Range=30\r\n"
                                       "Pixel Error Range=20\r\n"
                                       "Is Activity Check Time Set=700\r\n"
                                       "Is Activity Max Wait Time Set=5000\r\n"
                                       "Is Object Check Time Set=800\r\n"
                                       "Is Object Max Wait Time Set=6000\r\n"));
    EXPECT_EQ(g_MFrameOption.Get(OPT_EXCEPTION_PROCESS), QStringLiteral("2"));
    EXPECT_EQ(g_MFrameOption.Get(OPT_SELECT_SAVE_DB), QStringLiteral("2"));
    EXPECT_EQ(g_MFrameOption.Get(OPT_SLAVE_DB_PATH), m_folder.path() + "/Data/Other/MVDB3.mdb");
}

// Every way out here must leave no option file, memory unchanged, and no message box. Escape and
// the close box hide the dialog. Enter in an edit must neither close nor accept it.
TEST_F(OptionDialogTest, LeavingWithoutOkChangesNothing)
{
    const struct {
        const char* name;
        std::function<void(COptionDlg&)> act;
        bool closes;
    } ways[] = {
        {"Escape", [](COptionDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, true},
        {"close box", [](COptionDlg& d) { d.close(); }, true},
        {"Enter in an edit", [](COptionDlg& d) { QTest::keyClick(d.findChild<QLineEdit*>("logcatFilter"), Qt::Key_Return); },
         false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        COptionDlg dialog;
        dialog.open();
        ClickIndicator(Child<QRadioButton>(dialog, "exceptionProcess2"));
        ClickIndicator(Child<QRadioButton>(dialog, "saveDb1"));
        QTest::keyClicks(Child<QLineEdit>(dialog, "rgbRange"), QStringLiteral("5"));
        way.act(dialog);
        EXPECT_EQ(dialog.isVisible(), !way.closes);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(OptionFileExists());
        EXPECT_EQ(g_MFrameOption.Get(OPT_EXCEPTION_PROCESS), QStringLiteral("1"));
        EXPECT_EQ(g_MFrameOption.Get(OPT_SELECT_SAVE_DB), QStringLiteral("3"));
        EXPECT_EQ(g_MFrameOption.Get(OPT_RGB_ERROR_RANGE), QStringLiteral("30"));
        EXPECT_TRUE(m_boxes.isEmpty());
    }
}

// With Long Time Test checked, the level is forced to 1 and locked, even though 3 is stored.
// Unchecking unlocks it. Checking again sets 1 once more, even after 7 was typed, and OK writes 1.
TEST_F(OptionDialogTest, LongTimeTestHoldsTheDebugLevelAtOne)
{
    g_MFrameOption.Assign(OPT_LONG_TIME_TEST, QStringLiteral("CHECK"));
    g_MFrameOption.Assign(OPT_DEBUG_LEVEL, QStringLiteral("3"));
    COptionDlg dialog;
    dialog.open();
    auto* level = Child<QComboBox>(dialog, "debugLevel");
    auto* longTime = Child<QCheckBox>(dialog, "longTimeTest");
    EXPECT_TRUE(longTime->isChecked());
    EXPECT_EQ(level->currentText(), QStringLiteral("1"));
    EXPECT_FALSE(level->isEnabled());

    ClickIndicator(longTime); // off: the level may change again
    EXPECT_TRUE(level->isEnabled());
    level->setEditText(QStringLiteral("7"));
    ClickIndicator(longTime); // on again
    EXPECT_EQ(level->currentText(), QStringLiteral("1"));
    Child<QPushButton>(dialog, "ok")->click();
    EXPECT_TRUE(OptionFile().contains("Long Time Test=CHECK\r\n"));
    EXPECT_TRUE(OptionFile().contains("Debug Level=1\r\n"));
}

// Typing 150 clamps both the edit and the slider to 100. Dragging the slider writes its value into
// the edit. Clearing the edit moves the slider to 0 but leaves the edit empty rather than "0", and
// typed letters leave the slider at 0.
TEST_F(OptionDialogTest, RangeEditsAndSlidersFollowEachOther)
{
    COptionDlg dialog;
    dialog.open();
    auto* edit = Child<QLineEdit>(dialog, "rgbRange");
    auto* slider = Child<QSlider>(dialog, "rgbRangeSlider");
    EXPECT_EQ(slider->value(), 30);

    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("150"));
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(edit->text(), QStringLiteral("100"));

    slider->setValue(42); // dragged
    EXPECT_EQ(edit->text(), QStringLiteral("42"));

    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace); // an edit being cleared stays clear
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(edit->text(), QString());
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(slider->value(), 0);
}

// A file inside the folder is shown relative to it. A file outside it is refused with one
// kParentFolderRefused box and the old text is kept. A path inside by name but reached through a
// link that leads outside is refused the same way. An empty answer, as from a cancelled dialog,
// changes nothing and shows no box.
TEST_F(OptionDialogTest, BrowsingAcceptsOnlyFilesInsideTheProgramFolder)
{
    QTemporaryDir outside;
    QFile(outside.filePath("elsewhere.mdb")).open(QIODevice::WriteOnly);
    m_folder.write("Database/Sub/Mine.mdb", "db");
    m_folder.write("Exeception/MY_ANR.KX", "// anr");
    ASSERT_TRUE(QFile::link(outside.path(), m_folder.file("linked")));
    const struct {
        const char* button;
        const char* edit;
        QString chosen;
        QString shown;
        bool refused;
    } cases[] = {
        {"masterDbPathBrowse", "masterDbPath", m_folder.file("Database/Sub/Mine.mdb"), "Database\\Sub\\Mine.mdb", false},
        {"anrScriptBrowse", "anrScript", m_folder.file("Exeception/MY_ANR.KX"), "Exeception\\MY_ANR.KX", false},
        {"globalDbPathBrowse", "globalDbPath", outside.filePath("elsewhere.mdb"), "Database\\MVDB.mdb", true},
        // Inside by its name, outside where the link leads.
        {"slaveDbPathBrowse", "slaveDbPath", m_folder.file("linked/elsewhere.mdb"), "Data\\Other\\MVDB3.mdb", true},
        {"rebootScriptBrowse", "rebootScript", QString(), "TestSuite\\Exeception\\SYSTEM_CRASHED.KX", false},
    };
    COptionDlg dialog;
    dialog.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        m_boxes.clear();
        // The answer is set before the click that opens the file dialog. m_boxes is cleared first
        // so each case counts only its own boxes.
        AnswerNextFileDialog(c.chosen);
        Child<QPushButton>(dialog, c.button)->click();
        EXPECT_EQ(Child<QLineEdit>(dialog, c.edit)->text(), c.shown);
        EXPECT_EQ(m_boxes, c.refused ? QStringList{QString::fromUtf8(kParentFolderRefused)} : QStringList());
    }
}

// The file fills the disk: unchanged settings read back as they are, the
// changed ones between them fail, and one OK says so once for them all.
TEST_F(OptionDialogTest, AFailedSaveIsSaidOncePerOk)
{
    {
        // A first OK writes the whole file, so before holds all 16 settings.
        COptionDlg first;
        first.open();
        Child<QPushButton>(first, "ok")->click();
    }
    const QByteArray before = OptionFile();
    COptionDlg dialog;
    dialog.open();
    ClickIndicator(Child<QRadioButton>(dialog, "exceptionProcess2"));
    Child<QLineEdit>(dialog, "logcatFilter")->setText(QStringLiteral("Dialer"));
    Child<QLineEdit>(dialog, "objectMaxWait")->setText(QStringLiteral("7000"));
    m_boxes.clear();
    {
        // The limit applies only to this click; it is lifted when the block ends.
        const FileSizeLimit full(64);
        Child<QPushButton>(dialog, "ok")->click();
    }
    // The file stays exactly as before, and one box lists all three changed keys, each in quotes.
    // Memory still takes the new filter even though the file did not.
    EXPECT_EQ(OptionFile(), before);
    ASSERT_EQ(m_boxes.size(), 1) << m_boxes.join("\n").toStdString();
    for (const char* key : {"\"Exception Process\"", "\"LogcatFilter\"", "\"Is Object Max Wait Time Set\""})
        EXPECT_TRUE(m_boxes[0].contains(QLatin1String(key))) << m_boxes[0].toStdString();
    EXPECT_EQ(g_MFrameOption.Get(OPT_LOGCAT_FILTER), QStringLiteral("Dialer"));
}
