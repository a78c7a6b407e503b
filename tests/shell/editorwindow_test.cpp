// The script editor inside the main window, offscreen: where the keyboard
// goes after the toolbar is used.
#include "windowfixture.h"
#include "mframe/controls/skinbutton.h"
#include "mframe/controls/toolbarview.h"
#include "editor/mframedoc.h"
#include "mframe/editor/views/screditerview.h"
#include "mframe/shell/commandids.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EditorWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        StartWindow();
        m_frame->show();
        QApplication::setActiveWindow(m_frame.get());
        QCoreApplication::processEvents();
    }
    // Keys to whatever widget has the keyboard, as a user's typing does.
    static void TypeToFocus(const QString& text)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the keyboard";
        QTest::keyClicks(target, text);
    }
};

TEST_F(EditorWindowTest, TypingAfterAToolbarSaveGoesOnIntoTheScript)
{
    CMainFrame& f = *m_frame;
    m_home.write("TestSuite/Script/a.kx", "start\r\n");
    ASSERT_TRUE(f.OpenScript(m_home.file("TestSuite/Script/a.kx")));
    f.EditorView()->setFocus();
    TypeToFocus(QStringLiteral("ab"));

    CSkinButton* save = f.ToolbarDock()->Button(ID_FILE_SAVE);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(m_home.read("TestSuite/Script/a.kx"), "abstart\r\n");

    TypeToFocus(QStringLiteral("cd"));
    EXPECT_EQ(QApplication::focusWidget(), f.EditorView());
    EXPECT_EQ(f.EditorView()->GetTextBuffer()->GetLine(0), "abcdstart");
}

// A press on any toolbar button, enabled or not, never moves the keyboard.
TEST_F(EditorWindowTest, NoToolbarButtonTakesTheKeyboard)
{
    CMainFrame& f = *m_frame;
    ASSERT_TRUE(f.Dispatch(ID_NEW_SCRIPT));
    f.EditorView()->setFocus();
    for (int command : {ID_OPEN_PLAN, ID_OPEN_SCRIPT, ID_FILE_SAVE, ID_DEBUG_SCRIPT, ID_RUN, ID_PLAN_RUN, ID_STOP, ID_PAUSE}) {
        CSkinButton* button = f.ToolbarDock()->Button(command);
        if (!button)
            continue;
        // Pressed and released off the button: no command runs.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-50, -50));
        EXPECT_EQ(QApplication::focusWidget(), f.EditorView()) << command;
    }
}

// A double-click on a Korean word selects the word, as it does an English
// one: what is typed then takes its place in the saved script.
TEST_F(EditorWindowTest, DoubleClickSelectsAKoreanWord)
{
    CMainFrame& f = *m_frame;
    m_home.write("TestSuite/Script/k.kx", QStringLiteral("M.PushByText(\"확인버튼\");\r\n").toUtf8());
    ASSERT_TRUE(f.OpenScript(m_home.file("TestSuite/Script/k.kx")));
    CScrEditerView* view = f.EditorView();
    view->setFocus();
    QCoreApplication::processEvents();
    const QPoint onWord = view->TextToClient(TextPos{17, 0}) + QPoint(view->GetCharWidth(), view->GetLineHeight() / 2);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onWord);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, onWord);
    TypeToFocus(QStringLiteral("OK"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(m_home.read("TestSuite/Script/k.kx"), "M.PushByText(\"OK\");\r\n");
}

} // namespace
