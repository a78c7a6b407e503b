// Korean typed into the real window: a CP949 script whose bytes are also
// valid UTF-8 is shown as Korean, a syllable being composed shows at the
// caret, and what is committed is saved in the script's own encoding.
#include "windowfixture.h"
#include "common/messagebox.h"
#include "common/textcodec.h"
#include "mframe/editor/views/kxcommands.h"
#include "mframe/editor/views/screditerview.h"
#include "mframe/shell/commandids.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class EditorInputTest : public WindowTest {
protected:
    void SetUp() override
    {
        StartWindow();
        m_frame->resize(1000, 700);
        m_frame->show();
        QApplication::setActiveWindow(m_frame.get());
    }
    static void Compose(QWidget* view, const QString& preedit, const QString& commit = QString())
    {
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QCoreApplication::sendEvent(view, &event);
        QCoreApplication::processEvents();
    }
    QImage Shown()
    {
        CScrEditerView* view = m_frame->EditorView();
        return view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

TEST_F(EditorInputTest, ComposedHangulShowsAtTheCaretAndIsSavedInCp949)
{
    // "// 체크" in CP949 is C3 BC C5 A9: valid UTF-8 ("üũ") too.
    const QByteArray original = EncodeCp949(Text("// 체크\r\nM.Log(\"책\");\r\n"));
    ASSERT_TRUE(IsValidUtf8(original));
    m_home.write("korean.kx", original);
    ASSERT_TRUE(m_frame->OpenScript(m_home.file("korean.kx")));
    CScrEditerView* view = m_frame->EditorView();
    ASSERT_TRUE(view && view->isVisible());
    EXPECT_EQ(view->GetEncoding(), ScriptEncoding::Cp949);
    EXPECT_EQ(view->DecodeText(view->GetLine(0)), Text("// 체크"));
    EXPECT_EQ(view->DecodeText(view->GetLine(1)), Text("M.Log(\"책\");"));

    // The caret after 'M.Log("', hidden so that its blinking stays out of the pictures.
    view->setFocus();
    view->PlaceCursor(TextPos{7, 1});
    view->HideCursor();
    QCoreApplication::processEvents();
    const int charWidth = view->GetCharWidth();
    const int lineHeight = view->GetLineHeight();
    const QPoint caret = view->TextToClient(TextPos{7, 1});
    const QImage before = Shown();

    Compose(view, Text("ㅊ"));
    Compose(view, Text("처"));
    const QImage composing = Shown();
    if (const QByteArray dir = qgetenv("QUIBEX_SHOT_DIR"); !dir.isEmpty())
        m_frame->grab().save(QString::fromLocal8Bit(dir) + "/preedit.png");
    // Not in the script yet.
    EXPECT_EQ(view->GetLine(1), EncodeCp949(Text("M.Log(\"책\");")));
    EXPECT_FALSE(m_frame->Document().IsModified());
    // What stood after the caret moved two cells right (one wide syllable);
    // what stood before it did not move; the syllable is drawn in the gap.
    const int shift = 2 * charWidth;
    const int rest = before.width() - caret.x() - shift;
    EXPECT_EQ(composing.copy(0, caret.y(), caret.x(), lineHeight), before.copy(0, caret.y(), caret.x(), lineHeight));
    EXPECT_EQ(composing.copy(caret.x() + shift, caret.y(), rest, lineHeight), before.copy(caret.x(), caret.y(), rest, lineHeight));
    const QImage gap = composing.copy(caret.x(), caret.y(), shift, lineHeight);
    int ink = 0;
    for (int y = 0; y < gap.height(); ++y)
        for (int x = 0; x < gap.width(); ++x)
            ink += qGray(gap.pixel(x, y)) < 128;
    EXPECT_GT(ink, shift); // more than the underline alone

    // Typing the next consonant commits the syllable and starts another.
    Compose(view, Text("ㅎ"), Text("철"));
    EXPECT_EQ(view->GetLine(1), EncodeCp949(Text("M.Log(\"철책\");")));
    Compose(view, Text("회"));
    Compose(view, QString(), Text("회"));
    EXPECT_EQ(view->GetLine(1), EncodeCp949(Text("M.Log(\"철회책\");")));
    // Nothing composed any more: the line is drawn as it is.
    view->PlaceCursor(TextPos{7, 1});
    QCoreApplication::processEvents();
    const QImage after = Shown();
    const int cells = 4 * charWidth; // 철회 came in before the caret's old place
    EXPECT_EQ(after.copy(caret.x() + cells, caret.y(), before.width() - caret.x() - cells, lineHeight),
              before.copy(caret.x(), caret.y(), before.width() - caret.x() - cells, lineHeight));

    ASSERT_TRUE(m_frame->Dispatch(ID_FILE_SAVE));
    EXPECT_EQ(m_home.read("korean.kx"), EncodeCp949(Text("// 체크\r\nM.Log(\"철회책\");\r\n")));
}

// Scripts whose bytes read either way show the text they were written as;
// what is typed or pasted goes in in the script's own encoding, and what
// that encoding cannot hold is refused with a message.
TEST_F(EditorInputTest, ScriptsShowTheirOwnTextAndKeepTheirEncoding)
{
    QStringList messages;
    SetMessageBoxHandler([&](const QString& text, const QString&, int) {
        messages << text;
        return int(ID_OK_ANSWER);
    });
    const auto cp949 = [](const char* utf8) { return EncodeCp949(Text(utf8)); };
    const struct {
        QByteArray bytes;
        ScriptEncoding encoding;
        QString shown;
    } rows[] = {
        {cp949("M.Push(\"Home키\"); // Back키 캡처"), ScriptEncoding::Cp949, Text("M.Push(\"Home키\"); // Back키 캡처")},
        {cp949("// Log창, Popup창, AP칩, GPS칩"), ScriptEncoding::Cp949, Text("// Log창, Popup창, AP칩, GPS칩")},
        {"// 1\xC2\xBA, 2\xC2\xAA", ScriptEncoding::Utf8, Text("// 1º, 2ª")},
        {"// Il display \xC3\xA8 acceso", ScriptEncoding::Utf8, Text("// Il display è acceso")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.shown.toStdString());
        ASSERT_TRUE(IsValidUtf8(row.bytes));
        m_home.write("either.kx", row.bytes + "\r\n");
        ASSERT_TRUE(m_frame->OpenScript(m_home.file("either.kx")));
        CScrEditerView* view = m_frame->EditorView();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->GetEncoding(), row.encoding);
        EXPECT_EQ(view->DecodeText(view->GetLine(0)), row.shown);

        view->setFocus();
        view->PlaceCursor(TextPos{0, 0});
        messages.clear();
        for (const QChar c : Text("가x")) {
            QKeyEvent key(QEvent::KeyPress, c == u'x' ? Qt::Key_X : Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(view, &key);
        }
        QApplication::clipboard()->setText(Text("é"));
        view->GetAction(ID_EDIT_PASTE)->trigger();
        const bool holdsAccents = row.encoding == ScriptEncoding::Utf8;
        EXPECT_EQ(messages.size(), holdsAccents ? 0 : 1) << messages.join('\n').toStdString();
        const QString edited = (holdsAccents ? Text("가xé") : Text("가x")) + row.shown;
        EXPECT_EQ(view->GetLine(0), holdsAccents ? edited.toUtf8() : EncodeCp949(edited));
        ASSERT_TRUE(m_frame->Dispatch(ID_FILE_SAVE));
        const auto saved = DecodeStoredFile(m_home.read("either.kx"));
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->text, edited + "\r\n");
    }
    SetMessageBoxHandler(nullptr);
}

TEST_F(EditorInputTest, CandidateWindowOpensAtTheCaret)
{
    m_home.write("a.kx", "var a = 1;\r\n");
    ASSERT_TRUE(m_frame->OpenScript(m_home.file("a.kx")));
    CScrEditerView* view = m_frame->EditorView();
    view->setFocus();
    view->PlaceCursor(TextPos{4, 0});
    QCoreApplication::processEvents();
    QWidget* widget = view; // as the input method asks
    const QRect at = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QPoint caret = view->viewport()->mapTo(view, view->TextToClient(TextPos{4, 0}));
    EXPECT_EQ(at.topLeft(), caret);
    // A composition moves the caret behind what is being composed.
    Compose(view, Text("ㅎ"));
    EXPECT_EQ(widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), caret.x() + 2 * view->GetCharWidth());
}

} // namespace
