// The filter, find and setup dialogs offscreen, alone and in the window.
#include "terminal/filterdlg.h"
#include "terminal/filterfile.h"
#include "terminal/finddlg.h"
#include "terminal/setupdlg.h"
#include "windowfixture.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(dlg.Texts(), (QStringList{"err", "warn", "", "timeout"}));
    EXPECT_EQ(dlg.FilterFlag(), 0x90000000u);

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
            QTest::keyClick(dlg.List(), start);
            QLineEdit* editor = nullptr;
            ASSERT_TRUE(WaitUntil([&] {
                editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                return editor != nullptr;
            }));
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_Return);
            const QPointer<QLineEdit> closing = editor;
            ASSERT_TRUE(WaitUntil([&] { return !closing || !closing->isVisible(); }));
            QCoreApplication::processEvents();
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

    {
        ASSERT_TRUE(SaveFilterTexts(FilterFilePath(), {"err", "ok"}));
        w.profile->setValue("Misc/Filter Flag", static_cast<int>(0x80000000u));
    }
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

    // Closing keeps the filters and their ticks.
    w.Close();
    EXPECT_EQ(LoadFilterTexts(FilterFilePath()), (QStringList{"err", "ok"}));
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
