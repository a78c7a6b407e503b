/*
 * Drives a CScrEditerView over a CMFrameDoc the way a user would. It opens scripts written in
 * CP949 or UTF-8, moves with keys, types and saves, then compares the saved bytes with the
 * encoding the script was read in. Script lines inserted from other panes must become one undoable
 * paste step. A worker thread is held on a break point until F5 releases it, and the painted
 * colours of keywords, comments and strings are checked. Each test gets its own ScriptViewFixture:
 * a temporary program folder, a new document and a shown, focused view of it.
 */
#include "common/interruptiblewait.h"
#include "common/textcodec.h"
#include "mframe/editor/views/screditerview.h"
#include "plan/scriptlines.h"
#include "support/tempprogramfolder.h"
#include "viewfixture.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Members are built in the order declared, so the folder and the document exist before the view
// that is given the document's address.
struct ScriptViewFixture {
    TempProgramFolder home;
    CMFrameDoc document;
    std::unique_ptr<CScrEditerView> view;

    // The document is made new before the view is built on it. The window is made active and the
    // view focused so that key clicks reach it, and pending events are processed so that resize
    // and show are handled before a test types or grabs pixels.
    ScriptViewFixture()
    {
        document.OnNewDocument();
        view = std::make_unique<CScrEditerView>(&document);
        view->resize(640, 320);
        view->show();
        QApplication::setActiveWindow(view.get());
        view->setFocus();
        QCoreApplication::processEvents();
    }
    // The view is reset by hand so that it is gone before the document's contents are cleared.
    ~ScriptViewFixture()
    {
        view.reset();
        document.DeleteContents();
    }
};

const QString kComment = QString::fromUtf8("// 한글 주석");
const QString kString = QString::fromUtf8("var s = \"경로\\\\파일\";");

} // namespace

TEST(ScriptView, Cp949ScriptIsShownEditedAndSavedByteExactly)
{
    ScriptViewFixture f;
    // Two CRLF-terminated lines, then the string line with no line break after it. kString holds
    // two backslash characters, which CP949 must keep as two plain 0x5C bytes.
    const QByteArray original = EncodeCp949(kComment) + "\r\n" + "M.Touch(1, 2);\r\n" + *EncodeScriptText(kString, ScriptEncoding::Cp949);
    ASSERT_TRUE(original.contains("\\\\")); // the backslashes are plain bytes
    f.home.write("korean.kx", original);
    ASSERT_TRUE(f.document.OnOpenDocument(f.home.file("korean.kx")));
    // The encoding is judged from the file's bytes, here CP949 because of the Hangul comment.
    EXPECT_EQ(f.view->GetEncoding(), ScriptEncoding::Cp949);
    // The run page gets the same text the view shows.
    EXPECT_EQ(ScriptLines::Decode(f.document.GetTextBuffer().SnapshotLines(), f.document.GetTextBuffer().GetEncoding()), (QStringList{kComment, "M.Touch(1, 2);", kString}));

    // Type one Hangul syllable after the third character of the string line.
    f.view->PlaceCursor(TextPos{0, 2});
    // 'var s = "' is nine characters, and the tenth Right crosses 경 whole, which is two CP949
    // bytes.
    for (int i = 0; i < 10; ++i) // 'var s = "' then one character of the string
        QTest::keyClick(f.view.get(), Qt::Key_Right);
    // Col counts characters, not bytes: ten characters lie before the cursor, so Col 11, although
    // the byte offset is 11 as well only by chance of one two-byte character.
    EXPECT_EQ(f.view->GetPositionText(), QStringLiteral("Ln 3, Col 11"));
    f.view->TypeText(QString::fromUtf8("새"));
    ASSERT_TRUE(f.document.OnSaveDocument(f.home.file("saved.kx")));
    const QString editedLine = QString::fromUtf8("var s = \"경새로\\\\파일\";");
    const QByteArray expected = EncodeCp949(kComment) + "\r\n" + "M.Touch(1, 2);\r\n"
        + *EncodeScriptText(editedLine, ScriptEncoding::Cp949);
    // Only the third line changes, and it is re-encoded in CP949. The first two lines keep their
    // CRLFs, and no line break is added at the end.
    EXPECT_EQ(f.home.read("saved.kx"), expected);
}

TEST(ScriptView, Utf8ScriptStaysUtf8)
{
    ScriptViewFixture f;
    f.home.write("utf8.kx", kComment.toUtf8() + "\n");
    ASSERT_TRUE(f.document.OnOpenDocument(f.home.file("utf8.kx")));
    EXPECT_EQ(f.view->GetEncoding(), ScriptEncoding::Utf8);
    // The line-break mode is taken from the file: one LF and no CR gives UNIX.
    EXPECT_EQ(f.view->GetCRLFModeText(), QStringLiteral("UNIX")); // a single LF
    f.view->PlaceCursor(TextPos{0, 1});
    f.view->TypeText(QString::fromUtf8("끝"));
    ASSERT_TRUE(f.document.OnSaveDocument(f.home.file("utf8.kx")));
    // The save keeps UTF-8 and the LF, and adds no line break after the typed text.
    EXPECT_EQ(f.home.read("utf8.kx"), kComment.toUtf8() + "\n" + QString::fromUtf8("끝").toUtf8());
}

TEST(ScriptView, TypedTextKeepsTheEncodingTheScriptWasReadIn)
{
    // Typed into a UTF-8 script, "üũ" is C3 BC C5 A9: bytes that alone would
    // read as CP949 Korean. The run page still gets what the view shows.
    ScriptViewFixture f;
    // Only ASCII bytes are in the file; the trailing CRLF leaves an empty third line.
    f.home.write("latin.kx", "// \r\nM.Touch(1, 2);\r\n");
    ASSERT_TRUE(f.document.OnOpenDocument(f.home.file("latin.kx")));
    f.view->PlaceCursor(TextPos{3, 0});
    f.view->TypeText(QString::fromUtf8("üũ"));
    const CKxTextBuffer& buffer = f.document.GetTextBuffer();
    EXPECT_EQ(f.view->DecodeText(f.view->GetLine(0)), QString::fromUtf8("// üũ"));
    EXPECT_EQ(ScriptLines::Decode(buffer.SnapshotLines(), buffer.GetEncoding()), (QStringList{QString::fromUtf8("// üũ"), "M.Touch(1, 2);", ""}));
    ASSERT_TRUE(f.document.OnSaveDocument(f.home.file("latin.kx")));
    // The saved bytes are the original file with the UTF-8 bytes of the typed text inserted;
    // nothing is turned into CP949.
    EXPECT_EQ(f.home.read("latin.kx"), "// \xC3\xBC\xC5\xA9\r\nM.Touch(1, 2);\r\n");
}

TEST(ScriptView, ScriptLinesFromOtherPanesArePasteSteps)
{
    ScriptViewFixture f;
    // The newline inside the text is dropped, so the call adds one script line. The line is put at
    // the cursor and followed by a line break, leaving the cursor at the start of the next line.
    f.view->InsertScriptLine(QStringLiteral("M.Push(\"a\",\n\"b\");"));
    f.view->InsertScriptLine(QString::fromUtf8("M.PushByText(\"확인\");"));
    EXPECT_EQ(ScriptLines::Decode(f.document.GetTextBuffer().SnapshotLines(), f.document.GetTextBuffer().GetEncoding()),
              (QStringList{"M.Push(\"a\",\"b\");", QString::fromUtf8("M.PushByText(\"확인\");"), ""}));
    // Two inserts from {0, 0} leave the cursor at the start of the empty third line.
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{0, 2}));
    EXPECT_EQ(f.document.GetTextBuffer().GetUndoLabel(), QStringLiteral("Paste"));
    EXPECT_TRUE(f.document.IsModified());

    // Over a selection the line takes its place, and one Ctrl+Z gives it back.
    CKxTextBuffer& buffer = f.document.GetTextBuffer();
    const QByteArrayList before = buffer.SnapshotLines();
    f.view->SetSelectionAnchor(TextPos{2, 0});
    f.view->SetSelection(TextPos{2, 0}, TextPos{6, 1});
    f.view->SetCursorPos(TextPos{6, 1});
    // The trailing "\n" adds no second break: the text replaces the selection followed by one line
    // break.
    f.view->InsertScriptLine(QStringLiteral("M.Wait(1);\n"));
    EXPECT_EQ(ScriptLines::Decode(buffer.SnapshotLines(), buffer.GetEncoding()),
              (QStringList{"M.M.Wait(1);", QString::fromUtf8("ByText(\"확인\");"), ""}));
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{0, 1}));
    // One Ctrl+Z restores the snapshot, so replacing the selection and inserting count as a single
    // undo step.
    QTest::keyClick(f.view.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(buffer.SnapshotLines(), before);

    // A read-only script takes nothing.
    buffer.SetReadOnly(true);
    f.view->InsertScriptLine(QStringLiteral("M.Wait(2);"));
    EXPECT_EQ(buffer.SnapshotLines(), before);
}

TEST(ScriptView, BreakPointStopShowsTheExecutionLineUntilF5)
{
    ScriptViewFixture f;
    f.view->PasteText("first();\r\nsecond();\r\nthird();");
    // Line index 1, "second();", carries the break point.
    f.document.GetTextBuffer().SetLineFlag(1, LF_BREAKPOINT, true, false);
    const int lh = f.view->GetLineHeight();
    // Thirty cells in is past the end of every text line, so the pixel shows the row's background
    // and not glyphs.
    const int x = f.view->GetMarginWidth() + 30 * f.view->GetCharWidth();
    QColor during, marginDuring;
    // The timer runs on the GUI thread while the engine thread is held. It grabs the picture of
    // the hold, then presses F5 to let the engine go on.
    QTimer::singleShot(50, f.view.get(), [&] {
        const QImage image = f.view->viewport()->grab().toImage();
        during = image.pixelColor(x, lh + 1);
        marginDuring = image.pixelColor(10, lh + lh / 2);
        QTest::keyClick(f.view.get(), Qt::Key_F5);
    });
    // The hook runs on the script engine's thread while this one shows the hold.
    IScriptEditor* editor = &f.view->GetRunHooks();
    std::atomic<int> result{-1};
    // OnScriptLine blocks the engine thread until F5. The ThreadScope gives that thread a wait
    // object that can be interrupted, and result is atomic because it is written there and read
    // here.
    std::thread engine([&] {
        CInterruptibleWait::ThreadScope scope(std::make_shared<CInterruptibleWait>());
        result = editor->OnScriptLine(2);
    });
    // qWait keeps the event loop running, so the timer fires and the view handles the grab and the
    // key press.
    while (result < 0)
        QTest::qWait(5);
    engine.join();
    // Delivers events that the engine thread posted to the hooks object, so the view leaves the
    // hold state before the second grab.
    QCoreApplication::sendPostedEvents(&f.view->GetRunHooks());
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(during, QColor(255, 0, 0));
    EXPECT_GT(marginDuring.red(), 200); // the yellow arrow
    EXPECT_GT(marginDuring.green(), 150);
    EXPECT_FALSE(editor->GetStepFlag());
    const QImage after = f.view->viewport()->grab().toImage();
    EXPECT_EQ(after.pixelColor(x, lh + 1), f.view->palette().color(QPalette::Base));
}

TEST(ScriptView, KeywordsCommentsAndStringsHaveTheirColours)
{
    ScriptViewFixture f;
    f.view->PasteText("M.Touch(1, 2);\r\n// comment\r\nSendToLog(\"text\", \"RED\");");
    // Focus is taken away so that no caret is painted into the picture.
    f.view->clearFocus();
    const QImage image = f.view->viewport()->grab().toImage();
    const int lh = f.view->GetLineHeight(), cw = f.view->GetCharWidth(), margin = f.view->GetMarginWidth();
    // The colour with the most ink in a run of cells of one line.
    auto inkColour = [&](int line, int fromCell, int toCell) {
        QHash<QRgb, int> counts;
        const QColor base = f.view->palette().color(QPalette::Base);
        for (int x = margin + fromCell * cw; x < margin + toCell * cw; ++x)
            for (int y = line * lh; y < (line + 1) * lh; ++y)
                if (image.pixelColor(x, y) != base)
                    ++counts[image.pixel(x, y)];
        QRgb best = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (!counts.contains(best) || it.value() > counts[best])
                best = it.key();
        return QColor(best);
    };
    EXPECT_EQ(inkColour(0, 0, 7), QColor(0, 0, 255));     // M.Touch
    // "M.Touch(" is eight characters, so cell 8 holds the digit 1.
    EXPECT_EQ(inkColour(0, 8, 9), QColor(128, 0, 0));     // 1
    EXPECT_EQ(inkColour(1, 0, 10), QColor(128, 128, 128)); // the comment
    EXPECT_EQ(inkColour(2, 0, 9), QColor(0, 0, 255));     // SendToLog
    // "SendToLog(" fills cells 0 to 9, and the quoted "text" with its quotes spans cells 10 to 15.
    EXPECT_EQ(inkColour(2, 10, 16), QColor(255, 0, 0));   // "text"
}
