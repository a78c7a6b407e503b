// The filter, find and setup dialogs offscreen, alone and in the window.
#include "terminal/filterdlg.h"
#include "terminal/filterfile.h"
#include "terminal/finddlg.h"
#include "terminal/setupdlg.h"
#include "windowfixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The filter file of the window's user (the fixture's configuration folder).
void WriteFilterFile(const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(FilterFilePath()).absolutePath()));
    QFile file(FilterFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::optional<QByteArray> FilterFileBytes()
{
    QFile file(FilterFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QStringList Rows(const CFilterDlg& dlg)
{
    QStringList rows;
    for (int i = 0; i < dlg.List()->count(); ++i)
        rows << (dlg.List()->item(i)->checkState() == Qt::Checked ? "[x] " : "[ ] ") + dlg.List()->item(i)->text();
    return rows;
}

TEST(FilterDialog, RowsTicksEditsAndDeletes)
{
    CFilterDlg dlg;
    dlg.show();
    dlg.SetFilters({"err", "warn", ""}, 0x80000000u, false, false);
    EXPECT_EQ(Rows(dlg), (QStringList{"[x] err", "[ ] warn", "[ ] ", "[ ] <Add filter>"}));
    QSignalSpy changed(&dlg, &CFilterDlg::filtersChanged);

    dlg.List()->item(3)->setText("timeout"); // what editing "<Add filter>" ends with
    EXPECT_EQ(Rows(dlg), (QStringList{"[x] err", "[ ] warn", "[ ] ", "[x] timeout", "[ ] <Add filter>"}));
    EXPECT_TRUE(dlg.List()->item(4)->isSelected());
    EXPECT_FALSE(dlg.List()->item(3)->isSelected());
    EXPECT_EQ(dlg.List()->currentRow(), 4);
    EXPECT_EQ(changed.count(), 1);

    dlg.List()->item(0)->setCheckState(Qt::Unchecked);
    dlg.List()->item(0)->setCheckState(Qt::Checked);
    QTest::mouseClick(dlg.findChildren<QCheckBox*>().first(), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 4);
    EXPECT_TRUE(dlg.Filters().matchCase);
    // Each row with the line of the file it came from; the new one has none.
    EXPECT_EQ(dlg.Filters().rows,
              (std::vector<FilterRow>{{"err", true, 0}, {"warn", false, 1}, {"", false, 2}, {"timeout", true, -1}}));
    EXPECT_FALSE(dlg.AddRowTicked());

    dlg.List()->setFocus();
    QTest::keyClick(dlg.List(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(dlg.List(), Qt::Key_Delete);
    EXPECT_EQ(Rows(dlg), QStringList{"[ ] <Add filter>"});
    EXPECT_EQ(changed.count(), 5);
    EXPECT_TRUE(dlg.Filters().rows.empty());

    dlg.SetShown(true);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.IsShown());
}

// Edits the current row of the filter list as a user does: `start` (F2 or
// Backspace), the text, Return; back when the editor has closed.
void EditCurrentRowFromKeys(CFilterDlg& dlg, const QString& text, Qt::Key start = Qt::Key_F2)
{
    QTest::keyClick(dlg.List(), start);
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor != nullptr;
    }));
    for (const QChar c : text) // as keys that carry their character, accented and Korean ones too
        QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    const QPointer<QLineEdit> closing = editor;
    ASSERT_TRUE(WaitUntil([&] { return !closing || !closing->isVisible(); }));
    QCoreApplication::processEvents();
}

// Filters added one after another from the keyboard: the key that starts
// editing (F2 or Backspace), the text, Return; each time on the fresh
// "<Add filter>" row, never again on the row just added.
TEST(FilterDialog, FiltersAddedFromTheKeyboardAreKeptOneAfterAnother)
{
    for (const Qt::Key start : {Qt::Key_F2, Qt::Key_Backspace}) {
        SCOPED_TRACE(start == Qt::Key_F2 ? "F2" : "Backspace");
        CFilterDlg dlg;
        dlg.SetFilters({"err"}, 0xFFFFFFFFu, false, false);
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg, 5000));
        dlg.List()->setFocus();
        QTest::keyClick(dlg.List(), Qt::Key_End);
        for (const char* text : {"one", "two", "three"}) {
            EditCurrentRowFromKeys(dlg, text, start);
            const auto selected = dlg.List()->selectedItems();
            ASSERT_EQ(selected.size(), 1) << text;
            EXPECT_EQ(selected.first()->text(), CFilterDlg::AddFilterText) << text;
            EXPECT_EQ(dlg.List()->currentItem(), selected.first()) << text;
        }
        EXPECT_EQ(Rows(dlg), (QStringList{"[x] err", "[x] one", "[x] two", "[x] three", "[ ] <Add filter>"}));
    }
}

TEST(FindDialog, KeysAndButtonsAskForASearch)
{
    CFindDlg dlg;
    QSignalSpy requested(&dlg, &CFindDlg::findRequested);
    dlg.ShowForInput();
    QTest::keyClicks(dlg.FindWhat(), "abc");
    QTest::keyClick(dlg.FindWhat(), Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(requested.count(), 1);
    EXPECT_TRUE(dlg.Query().backwards);
    EXPECT_EQ(dlg.Query().text, "abc");
    EXPECT_EQ(dlg.FindWhat()->selectedText(), "abc");
    QTest::keyClick(dlg.FindWhat(), Qt::Key_F3);
    EXPECT_FALSE(dlg.Query().backwards);
    for (QPushButton* b : dlg.findChildren<QPushButton*>()) {
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(dlg.Query().backwards, b->text() == "<<Previous");
    }
    EXPECT_EQ(requested.count(), 4);
    for (QCheckBox* box : dlg.findChildren<QCheckBox*>())
        if (box->text() == "Match case")
            box->setChecked(true);
    QTest::keyClick(dlg.FindWhat(), Qt::Key_Enter);
    EXPECT_TRUE(dlg.Query().matchCase);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
}

TEST(SetupDialog, PresetsColoursAndFields)
{
    CSetupDlg dlg(TerminalSettings{}, {"COM3", "/dev/ttyUSB1"});
    // Editing a colour field before a colour is chosen changes nothing.
    dlg.RgbField(0)->setValue(99);
    EXPECT_EQ(dlg.Result().colours, PageColours{});

    dlg.PresetList()->setCurrentRow(CSetupDlg::PresetNames().indexOf("Putty"));
    EXPECT_TRUE(dlg.InversionBox()->isChecked());
    EXPECT_EQ(dlg.Result().colours.text, qRgb(187, 187, 187));
    dlg.PresetList()->setCurrentRow(CSetupDlg::PresetNames().indexOf("MS-WORD"));
    EXPECT_FALSE(dlg.InversionBox()->isChecked());
    EXPECT_EQ(dlg.Result().colours.background, qRgb(255, 255, 255));
    EXPECT_EQ(dlg.Result().colours.highlight, qRgb(255, 0, 0));

    dlg.PresetList()->setCurrentRow(CSetupDlg::PresetNames().indexOf("Default"));
    dlg.ColourList()->setCurrentRow(CSetupDlg::ColourNames().indexOf("Default Background"));
    EXPECT_EQ(dlg.RgbField(0)->value(), 0);
    dlg.RgbField(0)->setValue(40);
    dlg.RgbField(1)->setValue(300); // the field keeps to 0..255
    dlg.PortField()->setCurrentText("COM3");
    dlg.BaudField()->setCurrentText("9600 bps");
    dlg.DataBitsField()->setCurrentText("7 bits");
    dlg.ParityField()->setCurrentText("Even");
    dlg.StopBitsField()->setCurrentText("1.5 bit");
    dlg.FlowField()->setCurrentText("nonsense");
    dlg.TabSizeField()->setValue(99);
    dlg.IgnoreField(2)->setText("DEBUG");
    dlg.accept();
    const TerminalSettings r = dlg.Result();
    EXPECT_EQ(r.colours.background, qRgb(40, 255, 0));
    EXPECT_EQ(r.port, "COM3");
    EXPECT_EQ(r.baudRate, 9600);
    EXPECT_EQ(r.dataBits, 7);
    EXPECT_EQ(r.parity, 2);
    EXPECT_EQ(r.stopBits, 1);
    EXPECT_EQ(r.flowControl, -1);
    EXPECT_EQ(r.tabSize, 16);
    EXPECT_EQ(r.ignore[2], "DEBUG");
    EXPECT_EQ(DigitsOf("no digits"), 0);
    EXPECT_EQ(DigitsOf("1a1b5200"), 115200);
}

TEST(TerminalWindowSearch, MatchingLinesReachTheFilterPageAndFilterChangesRebuild)
{
    TerminalWindow w;

    WriteFilterFile("err\r\nok\r\n");
    w.profile->setValue("Misc/Filter Flag", static_cast<int>(0x80000000u));
    w.Open();
    ASSERT_TRUE(w.dialog->IsConnected());
    ASSERT_TRUE(w.peer.Send("boot\r\nError: x\r\nok\r\nerr 2\r\nopen err"));
    CScrollablePage* filter = w.dialog->FilterPage();
    ASSERT_TRUE(WaitUntil([&] { return filter->Lines().Count() == 2; }));
    TextLine first;
    ASSERT_TRUE(filter->Lines().Line(0, first));
    EXPECT_EQ(first.text, "Error: x\r\n");
    EXPECT_EQ(first.number, 2);
    EXPECT_EQ(first.attrs, (std::vector<AttrPair>{{0, 255}, {3, 0}}));

    // Ticking "ok" rebuilds from the first line.
    w.dialog->FilterDialog()->List()->item(1)->setCheckState(Qt::Checked);
    ASSERT_TRUE(WaitUntil([&] { return filter->Lines().Count() == 3; }));
    TextLine okLine;
    filter->Lines().Line(1, okLine);
    EXPECT_EQ(okLine.number, 3);

    // Clear on the filter page alone.
    w.dialog->ExecuteCommand(CSorbequintDlg::IdClear, filter);
    EXPECT_EQ(filter->Lines().Count(), 1);
    TextLine cleared;
    filter->Lines().Line(0, cleared);
    EXPECT_EQ(cleared.text, "-- Cleared --\r\n");
    EXPECT_EQ(w.MainLines().size(), 5);
    ASSERT_TRUE(w.peer.Send("\r\nok again\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return filter->Lines().Count() == 3; }));
    TextLine openLine;
    filter->Lines().Line(1, openLine);
    EXPECT_EQ(openLine.text, "open err\r\n");

    // Closing keeps the filters, as they were, and their ticks.
    w.Close();
    EXPECT_EQ(FilterFileBytes(), "err\r\nok\r\n");
    EXPECT_EQ(static_cast<uint32_t>(w.profile->value("Misc/Filter Flag").toInt()), 0xC0000000u);
}

TEST(TerminalWindowSearch, FindThroughTheDialogSelectsAndReportsTheEnds)
{
    TerminalWindow w;
    w.profile->setValue("Misc/Wrap Around", 0);
    w.Open();
    ASSERT_TRUE(w.peer.Send("alpha\r\nbeta abc\r\ngamma abcabc\r\n"));
    CScrollablePage* page = w.dialog->MainPage();
    ASSERT_TRUE(WaitUntil([&] { return page->Lines().Count() == 4; }));
    page->ScrollToTop();
    QTest::keyClick(page, Qt::Key_F, Qt::ControlModifier);
    CFindDlg* find = w.dialog->FindDialog();
    EXPECT_TRUE(find->isVisible());
    QTest::keyClicks(find->FindWhat(), "abc");
    QTest::keyClick(find->FindWhat(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return page->HasSelection(); }));
    EXPECT_EQ(page->Selection(), (SelectionRange{1, 5, 1, 8}));
    QTest::keyClick(page, Qt::Key_F3);
    ASSERT_TRUE(WaitUntil([&] { return page->Selection().startLine == 2; }));
    EXPECT_EQ(page->Selection(), (SelectionRange{2, 6, 2, 9}));
    QTest::keyClick(page, Qt::Key_F3);
    ASSERT_TRUE(WaitUntil([&] { return page->Selection().startColumn == 9; }));
    QTest::keyClick(page, Qt::Key_F3);
    ASSERT_TRUE(WaitUntil([&] { return !w.messages.isEmpty(); }));
    EXPECT_EQ(w.messages, QStringList{"Search hit BOTTOM"});
    QTest::keyClick(page, Qt::Key_F3, Qt::ShiftModifier);
    ASSERT_TRUE(WaitUntil([&] { return page->Selection().startColumn == 6; }));
    EXPECT_EQ(page->Selection().startLine, 2);
}

TEST(TerminalWindowSearch, SetupReconnectsOnlyWhenAPortParameterChanged)
{
    TerminalWindow w;
    w.Open();
    ASSERT_TRUE(w.dialog->IsConnected());
    ASSERT_TRUE(w.peer.Send("abc"));
    ASSERT_TRUE(WaitUntil([&] { return w.dialog->Port().BytesTaken() == 3; }));
    auto runSetup = [&](const std::function<void(CSetupDlg*)>& edit) {
        QTimer::singleShot(0, [&] {
            auto* setup = qobject_cast<CSetupDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(setup, nullptr);
            edit(setup);
            setup->accept();
        });
        QTest::keyClick(w.dialog->MainPage(), Qt::Key_S, Qt::ControlModifier);
    };
    runSetup([](CSetupDlg* s) {
        EXPECT_EQ(s->PortField()->currentText(), s->PortField()->itemText(s->PortField()->findText(s->PortField()->currentText())));
        s->PresetList()->setCurrentRow(1);
    });
    EXPECT_EQ(w.dialog->MainPage()->Colours().text, qRgb(187, 187, 187));
    EXPECT_EQ(w.dialog->Port().BytesTaken(), 3); // the same connection

    runSetup([](CSetupDlg* s) { s->FlowField()->setCurrentText("Hardware"); });
    EXPECT_TRUE(w.dialog->IsConnected());
    EXPECT_EQ(w.dialog->Port().BytesTaken(), 0); // opened again
    EXPECT_EQ(w.dialog->Settings().flowControl, 1);
    ASSERT_TRUE(w.peer.Send("x"));
    ASSERT_TRUE(WaitUntil([&] { return w.dialog->Port().BytesTaken() == 1; }));
}

} // namespace

namespace {

QByteArray Utf16(const QString& text, QStringConverter::Encoding order)
{
    return QStringEncoder(order).encode(text);
}

// Bytes of no encoding, each line of them too: never UTF-8, never CP949.
QByteArray RandomBytes()
{
    std::mt19937 rng(11);
    QByteArray bytes;
    while (bytes.size() < 1000) {
        const char c = static_cast<char>(rng() % 256);
        bytes += c == '\0' ? '\x80' : c;
    }
    bytes[0] = '\x80'; // no mark
    return bytes + "\x80\n";
}

// Adds `text` to the window's filter list from the keyboard, on
// "<Add filter>", with the filter dialog shown.
void AddFilterFromKeys(TerminalWindow& w, const QString& text)
{
    CFilterDlg* filters = w.dialog->FilterDialog();
    filters->SetShown(true);
    filters->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(filters, 5000));
    QListWidget* list = filters->List();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(list->count() - 1)).center());
    EditCurrentRowFromKeys(*filters, text);
}

} // namespace

// Filter files written apart, by hand, by the Windows program and by earlier
// builds: a start and a close with nothing changed leave each as it was, byte
// for byte; a filter added from the keyboard goes to the end in the file's
// own reading (its mark or none, its encoding, its line ends), every old line
// keeps its bytes, and the next start shows every filter as it was.
TEST(TerminalWindowFilters, FilesStayAsTheyWereAndTakeANewFilterInTheirReading)
{
    if (!QStringDecoder("CP949").isValid())
        GTEST_SKIP() << "no CP949 converter in this Qt";
    const QByteArray mark = "\xef\xbb\xbf";
    const QByteArray hangeul = "\xc7\xd1\xb1\xdb"; // in CP949
    const QString silpae = QString::fromUtf8("\xec\x8b\xa4\xed\x8c\xa8");
    const QString eAcute = QString::fromUtf8("\xc3\xa9");
    const QByteArray garbage = RandomBytes();
    const auto le = [](const char* text) { return Utf16(QString::fromUtf8(text), QStringConverter::Utf16LE); };
    const auto be = [](const char* text) { return Utf16(QString::fromUtf8(text), QStringConverter::Utf16BE); };
    struct
    {
        const char* name;
        std::optional<QByteArray> bytes; // none: no file
        QString added;
        QByteArray after;
    } cases[] = {
        {"no file", std::nullopt, "timeout", "timeout\r\n"},
        {"empty", "", "timeout", "timeout\r\n"},
        {"ASCII, LF", "err\nwarn\n", "timeout", "err\nwarn\ntimeout\n"},
        {"ASCII, CR LF", "err\r\nwarn\r\n", "timeout", "err\r\nwarn\r\ntimeout\r\n"},
        {"ASCII, LF, no final line end", "err\nwarn", "timeout", "err\nwarn\ntimeout\n"},
        {"ASCII, one line without a line end", "err", "timeout", "err\r\ntimeout\r\n"},
        {"ASCII, mixed line ends", "a\r\nb\n", "timeout", "a\r\nb\ntimeout\n"},
        {"empty lines", "\r\n\r\n", "timeout", "\r\n\r\ntimeout\r\n"},
        {"a long line", QByteArray(300, 'L') + "\n", "timeout", QByteArray(300, 'L') + "\ntimeout\n"},
        {"CRs inside lines", "mid\rdle\r\nends in CR\r\r\n", "timeout", "mid\rdle\r\nends in CR\r\r\ntimeout\r\n"},
        {"UTF-8, LF", "OK\xc3\xa9\n", "timeout", "OK\xc3\xa9\ntimeout\n"},
        {"UTF-8, Korean, CR LF", "\xed\x95\x9c\xea\xb8\x80\r\n", silpae,
         "\xed\x95\x9c\xea\xb8\x80\r\n\xec\x8b\xa4\xed\x8c\xa8\r\n"},
        {"UTF-8, no final line end", "OK\xc3\xa9", "timeout", "OK\xc3\xa9\r\ntimeout\r\n"},
        {"ASCII taking an accented letter", "err\n", eAcute, "err\n\xc3\xa9\n"},
        {"UTF-8 that CP949 would read as Korean", "Kakao\xc3\xa2\r\n", "timeout", "Kakao\xc3\xa2\r\ntimeout\r\n"},
        {"UTF-8 mark, CR LF", mark + "err\r\n", eAcute, mark + "err\r\n\xc3\xa9\r\n"},
        {"UTF-8 mark, Korean, LF", mark + "\xed\x95\x9c\n", "timeout", mark + "\xed\x95\x9c\ntimeout\n"},
        {"UTF-8 mark alone", mark, "timeout", mark + "timeout\r\n"},
        {"UTF-8 mark, accented", mark + "OK\xc3\xa9\r\n", "timeout", mark + "OK\xc3\xa9\r\ntimeout\r\n"},
        {"CP949, CR LF", hangeul + "\r\n", "timeout", hangeul + "\r\ntimeout\r\n"},
        {"CP949 taking Korean", hangeul + "\r\n", silpae, hangeul + "\r\n\xbd\xc7\xc6\xd0\r\n"},
        {"CP949, LF", hangeul + "\nerr\n", "timeout", hangeul + "\nerr\ntimeout\n"},
        {"CP949 with a line that alone would read as UTF-8", "Kakao\xc3\xa2\r\n" + hangeul + "\r\n", "timeout",
         "Kakao\xc3\xa2\r\n" + hangeul + "\r\ntimeout\r\n"},
        {"CP949 path", "C:\\\xc7\xd1\\new\r\n", "timeout", "C:\\\xc7\xd1\\new\r\ntimeout\r\n"},
        {"CP949 taking an accented letter", hangeul + "\r\n", eAcute,
         mark + "\xed\x95\x9c\xea\xb8\x80\r\n\xc3\xa9\r\n"},
        {"old form, backslashes", "C:\\new\\readme\r\n\\\\server\\share\r\nfmt %s\\r\\n\r\n", "timeout",
         "C:\\new\\readme\r\n\\\\server\\share\r\nfmt %s\\r\\n\r\ntimeout\r\n"},
        {"old form, an escaped line break", "ab\\r\\ncd\r\n", "timeout", "ab\\r\\ncd\r\ntimeout\r\n"},
        {"old form, backslashes alone", "\\\r\n\\\\\r\n", "timeout", "\\\r\n\\\\\r\ntimeout\r\n"},
        {"escaped form", "\xef\xb7\x90" "ab\\r\\ncd\r\n", "timeout", "\xef\xb7\x90" "ab\\r\\ncd\r\ntimeout\r\n"},
        {"escaped form with the UTF-8 mark", mark + "\xef\xb7\x90" "ab\\r\\ncd\r\nOK\xc3\xa9\r\n", "timeout",
         mark + "\xef\xb7\x90" "ab\\r\\ncd\r\nOK\xc3\xa9\r\ntimeout\r\n"},
        {"UTF-16LE with its mark", "\xff\xfe" + le("err\r\n"), eAcute, "\xff\xfe" + le("err\r\n\xc3\xa9\r\n")},
        {"UTF-16BE with its mark", "\xfe\xff" + be("err\n"), "timeout", "\xfe\xff" + be("err\ntimeout\n")},
        {"UTF-16LE without a mark", le("err\r\nwarn\r\n"), "timeout", le("err\r\nwarn\r\ntimeout\r\n")},
        {"bytes of no encoding", "\x80\x81\x82 err\n\xc3\x28 bad\r\n\xff\xff\n", "timeout",
         "\x80\x81\x82 err\n\xc3\x28 bad\r\n\xff\xff\ntimeout\n"},
        {"random bytes", garbage, "timeout", garbage + "timeout\n"},
        {"random bytes taking Korean", garbage, silpae, garbage + "\xbd\xc7\xc6\xd0\n"},
    };
    TerminalWindow w;
    w.profile->setValue("Connection/Port", w.peer.Device());
    const auto shownRows = [&w] {
        QStringList texts;
        for (const FilterRow& row : w.dialog->FilterDialog()->Filters().rows)
            texts << row.text;
        return texts;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(FilterFilePath());
        if (c.bytes)
            WriteFilterFile(*c.bytes);
        const QStringList old = ReadFilterFile(c.bytes.value_or(QByteArray())).Texts();

        w.OpenAsStored();
        EXPECT_EQ(shownRows(), old);
        w.Close();
        EXPECT_EQ(FilterFileBytes(), c.bytes);

        w.OpenAsStored();
        AddFilterFromKeys(w, c.added);
        w.Close();
        EXPECT_EQ(FilterFileBytes().value_or("(none)").toHex(' '), c.after.toHex(' '));

        w.OpenAsStored();
        EXPECT_EQ(shownRows(), old + QStringList{c.added});
        w.Close();
        EXPECT_EQ(FilterFileBytes(), c.after);
    }
}

namespace {

struct FileState
{
    QByteArray bytes;
    mode_t mode = 0;
    nlink_t links = 0;
    ino_t inode = 0;
};

FileState StateOf(const QString& path)
{
    FileState state;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        state.mode = info.st_mode & 07777;
        state.links = info.st_nlink;
        state.inode = info.st_ino;
    }
    return state;
}

} // namespace

// A filter added to a file its mode lets nobody write (the mode is the rule,
// also for root, who could write it anyway) is not saved, and the close says
// so, and why, before the window goes; the file stays as it was. A file that
// is written keeps its mode, and one with a second name is written in place:
// both names show the new filter. A read-only file with nothing changed is
// left without a word.
TEST(TerminalWindowFilters, AFileThatCannotBeWrittenIsToldAtCloseAndAWrittenOneKeepsItsModeAndLinks)
{
    const QByteArray old = "err\r\n";
    const QByteArray added = "err\r\ntimeout\r\n";
    struct
    {
        const char* name;
        mode_t mode;
        bool linked;  // a second name for the file
        bool add;     // a filter is added
        bool written; // the file takes it
    } cases[] = {
        {"read-only", 0444, false, true, false},
        {"read-only, a second name", 0444, true, true, false},
        {"read-only, nothing added", 0444, false, false, false},
        {"read-only for the owner", 0044, false, true, false},
        {"the owner's alone", 0600, false, true, true},
        {"the group's too", 0664, false, true, true},
        {"a second name", 0644, true, true, true},
        {"a second name, the owner's alone", 0600, true, true, true},
    };
    TerminalWindow w;
    w.profile->setValue("Connection/Port", w.peer.Device());
    const QString otherName = w.dir.filePath("other-name.ini");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(FilterFilePath());
        QFile::remove(otherName);
        WriteFilterFile(old);
        ASSERT_EQ(::chmod(QFile::encodeName(FilterFilePath()).constData(), c.mode), 0);
        if (c.linked) {
            ASSERT_EQ(::link(QFile::encodeName(FilterFilePath()).constData(), QFile::encodeName(otherName).constData()), 0);
        }
        const FileState before = StateOf(FilterFilePath());

        w.OpenAsStored();
        if (c.add)
            AddFilterFromKeys(w, "timeout");
        w.Close();

        const FileState after = StateOf(FilterFilePath());
        EXPECT_EQ(after.bytes, c.written ? added : old);
        EXPECT_EQ(after.mode, c.mode);
        EXPECT_EQ(after.links, before.links);
        if (c.linked) {
            EXPECT_EQ(after.inode, before.inode);
            EXPECT_EQ(StateOf(otherName).bytes, after.bytes);
        }
        const QStringList told = c.add && !c.written
            ? QStringList{QStringLiteral("The filters could not be saved in %1: the file is read-only.")
                              .arg(FilterFilePath())}
            : QStringList{};
        EXPECT_EQ(w.messages, told);
    }
}

// The settings go to the profile as to every file the program writes over:
// one whose mode lets nobody write it (also for root) is left as it is and
// the close says so; one the user may write takes them and keeps its mode
// and its other names.
TEST(TerminalWindowSettings, AProfileThatCannotBeWrittenIsToldAtClose)
{
    const struct {
        const char* name;
        mode_t mode;
        bool written;
    } cases[] = {{"read-only", 0444, false}, {"the owner's alone", 0600, true}, {"the group's too", 0664, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalWindow w;
        const QString path = w.dir.filePath("Sorbequint.ini");
        const QString otherName = w.dir.filePath("other-name.ini");
        w.profile->setValue("Connection/Port", w.peer.Device());
        ASSERT_EQ(w.profileFile->Sync(), QString());
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()), 0);
        const FileState before = StateOf(path);

        w.OpenAsStored();
        w.Close();

        const FileState after = StateOf(path);
        EXPECT_EQ(after.bytes.contains("show_tb"), c.written) << after.bytes.constData();
        EXPECT_TRUE(after.bytes.contains("Port")) << after.bytes.constData();
        EXPECT_EQ(after.mode, c.mode);
        EXPECT_EQ(after.inode, before.inode);
        EXPECT_EQ(StateOf(otherName).bytes, after.bytes);
        const QStringList told = c.written
            ? QStringList{}
            : QStringList{QStringLiteral("The settings could not be saved in %1: the file is read-only.").arg(path)};
        EXPECT_EQ(w.messages, told);
    }
}

// Another window stores the baud rate and a hidden toolbar while this one is
// up, on a first start and on a profile that lacks keys: this one's close,
// with no filter changed or one added, keeps both, and writes what it
// showed only for the keys still missing.
TEST(TerminalWindowSettings, AWindowThatChangedNothingKeepsWhatAnotherStoredMeanwhile)
{
    const struct
    {
        const char* name;
        const char* atOpen; // none: no profile yet
        bool addFilter;
        int tabSize;        // in the profile at the end
    } cases[] = {
        {"first start", nullptr, false, 4},
        {"first start, a filter added", nullptr, true, 4},
        {"lacking keys", "[Misc]\nTabsize=8\n", false, 8},
        {"lacking keys, a filter added", "[Misc]\nTabsize=8\n", true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalWindow w;
        const QString path = w.dir.filePath("Sorbequint.ini");
        if (c.atOpen) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.atOpen);
            file.close();
            w.profileFile = std::make_unique<CProfileFile>(path);
            w.profile = &w.profileFile->Settings();
        }
        w.Open();
        {
            CProfileFile other(path);
            other.Settings().setValue("Connection/Baudrate", 57600);
            other.Settings().setValue("Window/show_tb", 0);
            ASSERT_EQ(other.Sync(), QString());
        }
        if (c.addFilter)
            AddFilterFromKeys(w, "alpha");
        w.Close();
        EXPECT_EQ(w.messages, QStringList());

        QSettings saved(path, QSettings::IniFormat);
        const TerminalSettings s = LoadTerminalSettings(saved);
        EXPECT_EQ(s.baudRate, 57600);
        EXPECT_FALSE(s.showToolbar);
        EXPECT_EQ(s.tabSize, c.tabSize);
        EXPECT_EQ(s.port, w.peer.Device());
        if (!c.addFilter) {
            EXPECT_EQ(saved.value("Misc/Filter Flag").toInt(), -1) << "written where it was missing";
        }
        EXPECT_EQ(FilterFileBytes().has_value(), c.addFilter);
    }
}
