/*
 * Drives an editor view through its keyboard, clipboard and drag-and-drop paths and checks the
 * resulting lines, cursor, selection and undo labels. Each test builds a ViewFixture over a list
 * of lines, sends keys with Key or Type, and reads the buffer back with Lines; TextPos values are
 * given as column, then line. Clipboard tests share the application clipboard, so some clear it
 * when they finish. Drag tests swap in a view subclass whose drag runs as a synthetic drop on its
 * own viewport, so a whole drag finishes inside one mouse move.
 */
#include "viewfixture.h"
#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// Typing "ab c" makes two undo steps, "ab" and " c", so the first Ctrl+Z leaves "ab" with the
// cursor at column 2. The action labels carry the step's name between the mnemonic and the
// tab-separated shortcut.
TEST(EditViewTyping, TypingGroupsAndLabels)
{
    ViewFixture f({""});
    QAction* undo = f.view->GetAction(ID_EDIT_UNDO);
    QAction* redo = f.view->GetAction(ID_EDIT_REDO);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo\tCtrl+Z"));
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo\tCtrl+Y"));
    f.Type("ab c");
    EXPECT_EQ(f.Lines(), QByteArrayList{"ab c"});
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Typing\tCtrl+Z"));
    f.Key(Qt::Key_Z, Qt::ControlModifier); // the space starts a new step
    EXPECT_EQ(f.Lines(), QByteArrayList{"ab"});
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{2, 0}));
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo Typing\tCtrl+Y"));
    f.Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), QByteArrayList{"ab c"});
    f.Key(Qt::Key_Backspace, Qt::AltModifier); // the second undo key
    // After the redo, Alt+Backspace undoes " c" and Ctrl+Z then undoes "ab", leaving the single
    // empty line.
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), QByteArrayList{""});
}

TEST(EditViewTyping, EnterIndentsLikeTheLineAbove)
{
    ViewFixture f({"    abc", "\tdef"});
    f.view->PlaceCursor(TextPos{7, 0});
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"    abc", "    ", "\tdef"}));
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{4, 1}));
    EXPECT_EQ(f.buffer.GetUndoLabel(), QStringLiteral("Auto Indent"));
    // The new line and its indentation are separate undo steps: the first undo strips the spaces
    // and the second removes the line.
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"    abc", "", "\tdef"}));
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"    abc", "\tdef"}));
    // A tab-indented line gives no indentation.
    f.view->PlaceCursor(TextPos{4, 1});
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"    abc", "\tdef", ""}));
}

TEST(EditViewTyping, OverwriteMode)
{
    ViewFixture f({"abcd", "efgh"});
    QAction* overwrite = f.view->GetAction(ID_EDIT_SWITCH_OVRMODE);
    // Insert toggles overwrite mode and the checked state of its action together.
    f.Key(Qt::Key_Insert);
    EXPECT_TRUE(f.view->GetOverwriteMode());
    EXPECT_TRUE(overwrite->isChecked());
    // "XY" takes the place of "ab" rather than pushing "cd" to the right.
    f.Type("XY");
    EXPECT_EQ(f.Lines(), (QByteArrayList{"XYcd", "efgh"}));
    // Over a selection only the selection goes.
    f.Select(TextPos{2, 0}, TextPos{4, 0});
    f.Type("Z");
    EXPECT_EQ(f.Lines(), (QByteArrayList{"XYZ", "efgh"}));
    // Enter only moves to the next line's start.
    f.Key(Qt::Key_Return);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"XYZ", "efgh"}));
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{0, 1}));
    // Tab moves to the next tab stop without changing text.
    f.Key(Qt::Key_Tab);
    // The tab stop after column 0 is column 4, as in the Shift+Tab test below.
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{4, 1}));
    EXPECT_EQ(f.Lines(), (QByteArrayList{"XYZ", "efgh"}));
}

TEST(EditViewTyping, DeleteAndBackspace)
{
    // The third line starts with a Hangul syllable that takes three bytes in UTF-8, so a Delete
    // before it must remove all three.
    ViewFixture f({"ab", "cd", QString::fromUtf8("가x").toUtf8()});
    f.view->PlaceCursor(TextPos{0, 1});
    // Backspace at a line start joins the line to the one above and leaves the cursor at the join,
    // column 2 of "abcd".
    f.Key(Qt::Key_Backspace);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"abcd", QString::fromUtf8("가x").toUtf8()}));
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{2, 0}));
    f.view->PlaceCursor(TextPos{0, 0});
    // At the very start of the text there is no line above to join, so Backspace changes nothing.
    f.Key(Qt::Key_Backspace);
    EXPECT_EQ(f.Lines().front(), "abcd");
    f.view->PlaceCursor(TextPos{0, 1});
    f.Key(Qt::Key_Delete); // a whole character
    EXPECT_EQ(f.Lines(), (QByteArrayList{"abcd", "x"}));
    f.view->PlaceCursor(TextPos{1, 1});
    f.Key(Qt::Key_Delete); // at the end of the text: nothing
    EXPECT_EQ(f.Lines(), (QByteArrayList{"abcd", "x"}));
    // Backspace on columns 1 to 3 of "abcd" removes "bc" as one step labelled Delete.
    f.Select(TextPos{1, 0}, TextPos{3, 0});
    f.Key(Qt::Key_Backspace);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"ad", "x"}));
    EXPECT_EQ(f.buffer.GetUndoLabel(), QStringLiteral("Delete"));
}

TEST(EditViewIndent, TabAndShiftTabOnABlock)
{
    ViewFixture f({"l0", "l1", "line2", "l3", "l4", "l5", "l6"});
    f.Select(TextPos{3, 2}, TextPos{0, 5});
    f.Key(Qt::Key_Tab);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"l0", "l1", "\tline2", "\tl3", "\tl4", "l5", "l6"}));
    TextPos s, e;
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{0, 2}));
    EXPECT_EQ(e, (TextPos{0, 5}));
    EXPECT_EQ(f.buffer.GetUndoLabel(), QStringLiteral("Indent"));
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"l0", "l1", "line2", "l3", "l4", "l5", "l6"}));

    ViewFixture g({"      six", "  \tthree", "letter", "last"});
    g.Select(TextPos{0, 0}, TextPos{2, 2});
    g.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(g.Lines(), (QByteArrayList{"  six", "three", "letter", "last"}));
    g.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{0, 0}));
    EXPECT_EQ(e, (TextPos{0, 3}));
    g.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(g.Lines(), (QByteArrayList{"      six", "  \tthree", "letter", "last"}));
}

TEST(EditViewIndent, ShiftTabWithoutBlockMovesToTheTabStopBefore)
{
    ViewFixture f({"abcdefghij"});
    // Each pair is a starting column and the column Shift+Tab must reach. Stops fall every four
    // columns, and column 0 stays where it is.
    const std::pair<int, int> rows[] = {{6, 4}, {4, 0}, {0, 0}, {9, 8}};
    for (auto [from, to] : rows) {
        f.view->PlaceCursor(TextPos{from, 0});
        f.Key(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(f.view->GetCursorPos(), (TextPos{to, 0})) << from;
    }
    EXPECT_EQ(f.Lines(), QByteArrayList{"abcdefghij"});
}

TEST(EditViewClipboard, CutCopyPasteUseCrLfAndOneUndoStep)
{
    ViewFixture f({"alpha", "beta", "gamma"});
    // The block runs from "ha" at the end of "alpha" to the "be" of "beta". The clipboard holds
    // the two pieces joined by CR LF, and the cut joins "alp" to "ta".
    f.Select(TextPos{3, 0}, TextPos{2, 1});
    f.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("ha\r\nbe"));
    f.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"alpta", "gamma"}));
    EXPECT_EQ(f.buffer.GetUndoLabel(), QStringLiteral("Cut"));
    f.view->PlaceCursor(TextPos{5, 1});
    f.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"alpta", "gammaha", "be"}));
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{2, 2}));

    // A large paste over a selection is one undo step.
    QStringList many;
    for (int i = 0; i < 50000; ++i)
        many.append(QStringLiteral("line %1").arg(i));
    // 50,000 lines joined by CR LF hold 49,999 breaks, so the buffer grows by that many lines.
    QApplication::clipboard()->setText(many.join(QStringLiteral("\r\n")));
    const int recordsBefore = f.buffer.GetUndoRecordCount();
    f.Select(TextPos{0, 0}, TextPos{2, 0});
    f.Key(Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(f.buffer.GetLineCount(), 3 + 49999);
    EXPECT_EQ(f.buffer.GetUndoRecordCount(), recordsBefore + 2); // the selection and the text
    // The scroll range must follow the new line count at once, with its maximum leaving the last
    // screenful in view.
    EXPECT_EQ(f.view->verticalScrollBar()->maximum(), f.buffer.GetLineCount() - f.view->GetScreenLines());
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"alpta", "gammaha", "be"}));
}

// Paste follows the clipboard's own change signal, with no edit in between.
TEST(EditViewClipboard, PasteFollowsTheClipboard)
{
    ViewFixture f({"x"});
    QApplication::clipboard()->clear();
    QAction* paste = f.view->GetAction(ID_EDIT_PASTE);
    // With the clipboard cleared, the paste action is disabled and Ctrl+V does nothing.
    EXPECT_FALSE(paste->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("y"));
    EXPECT_TRUE(paste->isEnabled());
    f.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), QByteArrayList{"yx"});
    QApplication::clipboard()->clear();
    EXPECT_FALSE(paste->isEnabled());
    f.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), QByteArrayList{"yx"});
}

// Text put on the clipboard before the editor was made can be pasted once
// the loop runs, with no clipboard change since.
TEST(EditViewClipboard, PasteTakesTextCopiedBeforeTheEditorWasMade)
{
    QApplication::clipboard()->setText(QStringLiteral("y"));
    ViewFixture f({"x"});
    QAction* paste = f.view->GetAction(ID_EDIT_PASTE);
    // The action is checked only after the event loop has run, for up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return paste->isEnabled(); }, 2000));
    f.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), QByteArrayList{"yx"});
    // Clearing here keeps the "y" from reaching tests that run later.
    QApplication::clipboard()->clear();
}

// Every key and command that would change a read-only text is refused and
// signalled, one signal each, so the window can say why nothing happened;
// the view names the text read-only for the status bar.
TEST(EditViewReadOnly, EditsAreRefusedAndSaid)
{
    ViewFixture f({"keep"});
    // An editable buffer gives an empty read-only text.
    EXPECT_EQ(f.view->GetReadOnlyText(), QString());
    f.buffer.SetReadOnly(true);
    EXPECT_EQ(f.view->GetReadOnlyText(), QStringLiteral("Read-only"));
    QSignalSpy refused(f.view.get(), &CKxEditView::editRefused);
    f.Type("x");
    f.Key(Qt::Key_Return);
    f.Key(Qt::Key_Delete);
    f.Key(Qt::Key_Backspace);
    f.Key(Qt::Key_Tab);
    f.view->PasteText("pasted");
    // Typing one character, Return, Delete, Backspace, Tab and a pasted text each raise exactly
    // one signal.
    EXPECT_EQ(refused.count(), 6);
    // A line appended through the view raises no signal and leaves no undo step, as CanUndo shows
    // below.
    f.view->AppendTextLine(QStringLiteral("appended"));
    f.Key(Qt::Key_Right); // moving is no edit
    EXPECT_EQ(refused.count(), 6);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"keep", "appended"})); // lines from other panes still arrive
    EXPECT_FALSE(f.buffer.CanUndo());
}

namespace {

// Runs the drag by dropping at a chosen point of the same view, with the
// modifiers given.
class DropInPlaceView : public CKxEditView {
public:
    using CKxEditView::CKxEditView;
    // Viewport point where RunDrag drops; DragSelection sets it before each drag.
    QPoint dropAt;
    // Modifiers passed to both synthetic events, so that Ctrl can turn the drop into a copy.
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

protected:
    // Sends an enter event and then a drop event at dropAt to the view's own viewport, deletes the
    // mime data, and returns the drop action only if the drop was accepted.
    Qt::DropAction RunDrag(QMimeData* data, Qt::DropActions actions) override
    {
        // Qt delivers a drop to the widget that accepted the drag's entry.
        QDragEnterEvent enter(dropAt, actions, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport(), &enter);
        QDropEvent drop(dropAt, actions, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(viewport(), &drop);
        delete data;
        return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    }
};

// The buffer is loaded before the view is made over it. dragView borrows the view that view owns,
// so it is valid only while view holds it.
struct DragFixture : ViewFixture {
    DropInPlaceView* dragView = nullptr;
    explicit DragFixture(const QByteArrayList& lines)
    {
        Load(lines);
        auto owned = std::make_unique<DropInPlaceView>(&buffer);
        dragView = owned.get();
        view = std::move(owned);
        Show(QSize(640, 320));
    }
    void DragSelection(TextPos from, TextPos to, Qt::KeyboardModifiers modifiers)
    {
        // The drop point is set one pixel right and two pixels down from the target position's
        // client point.
        dragView->dropAt = view->TextToClient(to) + QPoint(1, 2);
        dragView->modifiers = modifiers;
        QWidget* viewport = view->viewport();
        const QPoint press = CellPoint(from);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, press);
        // This move, with the left button held, is where the drag starts; RunDrag runs within it.
        QMouseEvent move(QEvent::MouseMove, press + QPoint(5, 0), viewport->mapToGlobal(press), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        // The drag ran inside the move; the button goes up where it was dropped.
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, dragView->dropAt);
    }
};

} // namespace

TEST(EditViewDragDrop, MoveInsideTheScriptIsOneUndoStep)
{
    DragFixture f({"abc def"});
    f.Select(TextPos{0, 0}, TextPos{3, 0});
    // Dragging "abc" to the end of "abc def" moves it: the source goes and the text lands after
    // "def". It is one undo step, so a single undo empties the history.
    f.DragSelection(TextPos{1, 0}, TextPos{7, 0}, Qt::NoModifier);
    EXPECT_EQ(f.Lines(), QByteArrayList{" defabc"});
    EXPECT_EQ(f.buffer.GetUndoLabel(), QStringLiteral("Drag And Drop"));
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), QByteArrayList{"abc def"});
    EXPECT_FALSE(f.buffer.CanUndo());
}

TEST(EditViewDragDrop, CtrlCopiesAndOwnSelectionRefuses)
{
    DragFixture f({"abc def"});
    f.Select(TextPos{0, 0}, TextPos{3, 0});
    // With Ctrl held the drop copies, so "abc" is added at the end and the original stays.
    f.DragSelection(TextPos{1, 0}, TextPos{7, 0}, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), QByteArrayList{"abc defabc"});
    f.Select(TextPos{0, 0}, TextPos{3, 0});
    // A drop inside the dragged selection itself is refused; the text is unchanged and the cursor
    // ends at the drop point, column 2.
    f.DragSelection(TextPos{0, 0}, TextPos{2, 0}, Qt::NoModifier);
    EXPECT_EQ(f.Lines(), QByteArrayList{"abc defabc"});
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{2, 0}));
}

TEST(EditViewDragDrop, TextFromAnotherProgramIsInsertedAndSelected)
{
    ViewFixture f({"one", "two"});
    QMimeData data;
    data.setText(QStringLiteral("new\r\nline "));
    const QPoint at = f.view->TextToClient(TextPos{0, 1}) + QPoint(1, 2);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The CR LF becomes a line break, so inserting at the start of "two" gives "new" and "line
    // two". The inserted text, ending after the five bytes of "line ", is left selected.
    EXPECT_EQ(f.Lines(), (QByteArrayList{"one", "new", "line two"}));
    TextPos s, e;
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{0, 1}));
    EXPECT_EQ(e, (TextPos{5, 2}));
    // Not text: refused.
    QMimeData image;
    // Data with only an image type offers no text, so the drop is refused.
    image.setData("image/png", "x");
    QDropEvent refused(at, Qt::CopyAction, &image, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &refused);
    EXPECT_FALSE(refused.isAccepted());
}
