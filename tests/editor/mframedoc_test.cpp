// The script document: new, open, save, the document hooks and the
// modified flag that the buffer reports to it.
#include "bufferrecorder.h"
#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/textcodec.h"
#include "editor/mframedoc.h"
#include "support/tempprogramfolder.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

namespace {

class MFrameDocTest : public ::testing::Test {
protected:
    TempProgramFolder home;
    CMFrameDoc doc;
    QStringList messages;

    MFrameDocTest()
    {
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            messages << text;
            return int(ID_OK_ANSWER);
        });
    }
    ~MFrameDocTest() override { SetMessageBoxHandler(nullptr); }

    void Type(const QByteArray& text)
    {
        int endLine = 0, endChar = 0;
        ASSERT_TRUE(doc.GetTextBuffer().InsertText(nullptr, 0, 0, text, endLine, endChar, UNDO_TYPING));
    }
};

TEST_F(MFrameDocTest, NewScriptIsOneEmptyDosLineUnderThePlanRoot)
{
    ASSERT_TRUE(doc.OnNewDocument());
    const CKxTextBuffer& buffer = doc.GetTextBuffer();
    EXPECT_EQ(buffer.SnapshotLines(), QByteArrayList{""});
    EXPECT_EQ(buffer.GetCRLFMode(), CRLF_MODE_CRLF);
    EXPECT_EQ(doc.GetPathName(), CAppUtils::GetPlanRootFolder() + QStringLiteral("/Script/*.KX"));
    EXPECT_EQ(doc.GetTitle(), QStringLiteral("*.KX"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetEditorFont().faceName, QStringLiteral("Fixedsys"));
    EXPECT_EQ(doc.GetEditorFont().weight, 400);
}

TEST_F(MFrameDocTest, EditsMarkTheDocumentAndSaveKeepsTheLineEnds)
{
    home.write(QStringLiteral("s.kx"), "one\ntwo");
    const QString path = home.file(QStringLiteral("s.kx"));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTextBuffer().GetCRLFMode(), CRLF_MODE_LF);
    QSignalSpy modified(&doc, &CMFrameDoc::modifiedChanged);

    Type("new\r\n");
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(home.read(QStringLiteral("s.kx")), QByteArray("new\none\ntwo"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(modified.count(), 2);

    // Undo and redo across the saved point: the document follows the text.
    Type("x");
    TextPos cursor;
    ASSERT_TRUE(doc.GetTextBuffer().Undo(cursor));
    EXPECT_FALSE(doc.IsModified());
    ASSERT_TRUE(doc.GetTextBuffer().Redo(cursor));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.GetTextBuffer().Undo(cursor));
    ASSERT_TRUE(doc.GetTextBuffer().Undo(cursor)); // before the save
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.GetTextBuffer().Redo(cursor));
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(MFrameDocTest, HooksGiveThePathAndSaveToAnotherFile)
{
    ASSERT_TRUE(doc.OnNewDocument());
    Type("script();");
    const QString copy = home.file(QStringLiteral("copy.kx"));
    const QString own = doc.GetPathName();
    EXPECT_EQ(CAppUtils::GetDocumentPath(), own);
    EXPECT_EQ(CAppUtils::SaveDocument(copy), 1);
    EXPECT_EQ(home.read(QStringLiteral("copy.kx")), QByteArray("script();"));
    EXPECT_EQ(doc.GetPathName(), own);
    CAppUtils::SetDocumentPath(copy);
    EXPECT_EQ(doc.GetPathName(), copy);
}

TEST_F(MFrameDocTest, FailedSaveKeepsFileAndFlagAndSaysWhy)
{
    const QString name = QString(250, QLatin1Char('d'));
    home.write(name, "kept");
    ASSERT_TRUE(doc.OnOpenDocument(home.file(name)));
    Type("lost? ");
    EXPECT_EQ(CAppUtils::SaveDocument(home.file(name)), 0);
    EXPECT_EQ(home.read(name), QByteArray("kept"));
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(name));
}

TEST_F(MFrameDocTest, UnreadableFileLeavesTheOpenScript)
{
    home.write(QStringLiteral("a.kx"), "alpha");
    ASSERT_TRUE(doc.OnOpenDocument(home.file(QStringLiteral("a.kx"))));
    BufferRecorder view;
    doc.GetTextBuffer().AddView(&view);
    EXPECT_FALSE(doc.OnOpenDocument(home.file(QStringLiteral("missing.kx"))));
    EXPECT_EQ(doc.GetTextBuffer().SnapshotLines(), QByteArrayList{"alpha"});
    EXPECT_EQ(doc.GetPathName(), home.file(QStringLiteral("a.kx")));
    EXPECT_TRUE(view.updates.empty());
    EXPECT_EQ(messages.size(), 1);
    doc.GetTextBuffer().RemoveView(&view);
}

// Reopening in a reading the bytes do not allow says so and leaves the
// script as it was; a new script has no bytes to read again.
TEST_F(MFrameDocTest, AReadingTheBytesRefuseLeavesTheScript)
{
    home.write(QStringLiteral("k.kx"), "// \xC7\xD1\xB1\xDB"); // CP949, not UTF-8
    const QString path = home.file(QStringLiteral("k.kx"));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(doc.GetTextBuffer().GetReading(), StoredEncoding::Cp949);
    Type("x");
    BufferRecorder view;
    doc.GetTextBuffer().AddView(&view);
    EXPECT_FALSE(doc.ReopenAs(StoredEncoding::Utf8));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Cannot open %1 as UTF-8.").arg(path))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("cannot be read as UTF-8"))) << messages[0].toStdString();
    EXPECT_TRUE(view.updates.empty());
    EXPECT_EQ(doc.GetTextBuffer().SnapshotLines(), QByteArrayList{"x// \xC7\xD1\xB1\xDB"});
    EXPECT_EQ(doc.GetTextBuffer().GetReading(), StoredEncoding::Cp949);
    EXPECT_TRUE(doc.IsModified());
    doc.GetTextBuffer().RemoveView(&view);

    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.ReopenAs(StoredEncoding::Cp949));
    EXPECT_EQ(messages.size(), 1);
}

// Files of every kind reopened in every reading offered: a reading taken is
// saved back byte for byte with nothing typed, holds at the file's next
// open, and the file's own reading is always taken again; a reading the
// bytes plainly are not (8-bit text as UTF-16) is refused.
TEST_F(MFrameDocTest, EveryReopenSavesTheBytesReadAndTheOwnReadingStaysChoosable)
{
    const auto utf16 = [](const char* utf8, StoredEncoding e) { return *EncodeStoredTextIn(QString::fromUtf8(utf8), e); };
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"cp949, 60 bytes", EncodeCp949(QString::fromUtf8("// 화면 켜기 시험\r\nfunction main() {\r\n    M.Wait(1000);\r\n}\r\n"))},
        {"utf-8 or cp949", "// Kakao\xC3\xA2\r\nx = 1;\r\n"},
        {"utf-8 with mark", "\xEF\xBB\xBF// \xEC\x8B\x9C\xED\x97\x98\nx = 1;\n"},
        {"utf-16le without mark", utf16("// test\r\nx = 1;\r\n", StoredEncoding::Utf16Le)},
        {"korean utf-16be without mark", utf16("// 시험용 스크립트입니다\r\n시작();\r\n", StoredEncoding::Utf16Be)},
        {"utf-16le with mark", utf16("// 시험\r\nx = 1;\r\n", StoredEncoding::Utf16LeBom)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        home.write(QStringLiteral("s.kx"), f.bytes);
        const QString path = home.file(QStringLiteral("s.kx"));
        ASSERT_TRUE(doc.OnOpenDocument(path));
        const StoredEncoding own = doc.GetTextBuffer().GetReading();
        for (const StoredEncoding reading : StoredReadingsOf(f.bytes)) {
            SCOPED_TRACE(StoredEncodingName(reading).toStdString());
            messages.clear();
            const bool fits = WhyNotReadableAs(f.bytes, reading).isEmpty();
            if (!doc.ReopenAs(reading)) {
                EXPECT_FALSE(fits);
                EXPECT_EQ(messages.size(), 1);
                EXPECT_EQ(doc.GetTextBuffer().GetReading(), own);
                continue;
            }
            ASSERT_TRUE(doc.OnSaveDocument(path));
            EXPECT_EQ(home.read(QStringLiteral("s.kx")), f.bytes);
            CMFrameDoc next;
            ASSERT_TRUE(next.OnOpenDocument(path));
            EXPECT_EQ(next.GetTextBuffer().GetReading(), reading);
            ASSERT_TRUE(doc.ReopenAs(own)) << (messages.isEmpty() ? std::string() : messages.last().toStdString());
            ASSERT_TRUE(doc.OnSaveDocument(path));
            EXPECT_EQ(home.read(QStringLiteral("s.kx")), f.bytes);
        }
    }
}

// UTF-16 without a mark that is mostly Korean opens as UTF-16, and what is
// typed is saved in it.
TEST_F(MFrameDocTest, UnmarkedMostlyKoreanUtf16OpensAndIsSavedAsUtf16)
{
    const QString text = QString::fromUtf8("// 시험용 스크립트입니다\r\n시작();\r\n");
    for (const StoredEncoding order : {StoredEncoding::Utf16Le, StoredEncoding::Utf16Be}) {
        SCOPED_TRACE(StoredEncodingName(order).toStdString());
        home.write(QStringLiteral("u.kx"), *EncodeStoredTextIn(text, order));
        ASSERT_TRUE(doc.OnOpenDocument(home.file(QStringLiteral("u.kx"))));
        EXPECT_EQ(doc.GetTextBuffer().GetReading(), order);
        Type("\xEA\xB0\x80"); // "가", as the buffer holds UTF-16 (UTF-8)
        ASSERT_TRUE(doc.OnSaveDocument(home.file(QStringLiteral("u.kx"))));
        EXPECT_EQ(home.read(QStringLiteral("u.kx")), *EncodeStoredTextIn(QString::fromUtf8("가") + text, order));
    }
}

// UTF-16 without a mark whose bytes no longer tell it once saved (Latin
// text turned to ideographs) is still read as UTF-16 at the next open.
TEST_F(MFrameDocTest, Utf16SavedAsBytesThatNoLongerTellItIsReadBackAsUtf16)
{
    home.write(QStringLiteral("w.kx"), *EncodeStoredTextIn(QStringLiteral("x = 1;\r\n"), StoredEncoding::Utf16Le));
    const QString path = home.file(QStringLiteral("w.kx"));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(doc.GetTextBuffer().GetReading(), StoredEncoding::Utf16Le);
    const QString hanja = QString::fromUtf8("漢字").repeated(8);
    Type(hanja.toUtf8());
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const QByteArray saved = home.read(QStringLiteral("w.kx"));
    ASSERT_EQ(saved, *EncodeStoredTextIn(hanja + QStringLiteral("x = 1;\r\n"), StoredEncoding::Utf16Le));
    ASSERT_NE(StoredReadingOf(saved), StoredEncoding::Utf16Le); // the bytes alone no longer tell it
    CMFrameDoc next;
    ASSERT_TRUE(next.OnOpenDocument(path));
    EXPECT_EQ(next.GetTextBuffer().GetReading(), StoredEncoding::Utf16Le);
}

// What is typed into a file in a chosen reading is saved in it, and the
// changed file is still read in it.
TEST_F(MFrameDocTest, ASavedEditKeepsTheChosenReading)
{
    const QByteArray twoWays = "// Kakao\xC3\xA2\r\nx = 1;\r\n";
    home.write(QStringLiteral("k.kx"), twoWays);
    const QString path = home.file(QStringLiteral("k.kx"));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_TRUE(doc.ReopenAs(StoredEncoding::Cp949));
    Type("// \xC3\xA2\r\n"); // "창", as the CP949 buffer holds it
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const QByteArray saved = home.read(QStringLiteral("k.kx"));
    EXPECT_EQ(saved, "// \xC3\xA2\r\n" + twoWays);
    CMFrameDoc next;
    ASSERT_TRUE(next.OnOpenDocument(path));
    EXPECT_EQ(next.GetTextBuffer().GetReading(), StoredEncoding::Cp949);
}

// A chosen reading that the store cannot keep (a folder in its place, a
// program folder without write access) is said once, not at every save,
// and said again once a reading was kept in between.
TEST_F(MFrameDocTest, AReadingThatCannotBeKeptIsSaidOnce)
{
    const QByteArray twoWays = "// Kakao\xC3\xA2\r\nx = 1;\r\n";
    home.write(QStringLiteral("k.kx"), twoWays);
    const QString path = home.file(QStringLiteral("k.kx"));
    const QString store = home.file(QStringLiteral("ScriptReadings.cfg"));
    struct Case {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
    } cases[] = {
        {"a folder of the store's name", [&] {
             QFile::remove(store);
             ASSERT_TRUE(QDir().mkpath(store));
         },
         [&] { ASSERT_TRUE(QDir(store).removeRecursively()); }},
        {"a program folder without write access",
         [&] { ASSERT_TRUE(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner)); },
         [&] { ASSERT_TRUE(QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(store);
        messages.clear();
        ASSERT_TRUE(doc.OnOpenDocument(path));
        c.block();
        if (QFileInfo(store).isFile() || (!QFileInfo(store).exists() && QFileInfo(home.path()).isWritable())) {
            c.unblock();
            GTEST_SKIP() << "the test runs with rights that ignore a folder's permissions";
        }
        ASSERT_TRUE(doc.ReopenAs(StoredEncoding::Cp949));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("CP949"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(store)) << messages[0].toStdString();
        ASSERT_TRUE(doc.OnSaveDocument(path));
        ASSERT_TRUE(doc.ReopenAs(StoredEncoding::Cp949));
        EXPECT_EQ(messages.size(), 1);

        c.unblock();
        ASSERT_TRUE(doc.ReopenAs(StoredEncoding::Cp949));
        CMFrameDoc next;
        ASSERT_TRUE(next.OnOpenDocument(path));
        EXPECT_EQ(next.GetTextBuffer().GetReading(), StoredEncoding::Cp949);
        c.block();
        ASSERT_TRUE(doc.ReopenAs(StoredEncoding::Utf8));
        EXPECT_EQ(messages.size(), 2);
        c.unblock();
    }
}

// A script the program writes is read back in the reading it was written
// in, also where its bytes alone would be taken for the other reading: a
// one-line UTF-8 script holding an accented word, and CP949 text typed into
// a CP949 script.
TEST_F(MFrameDocTest, ASavedScriptIsReadBackInTheReadingItWasWrittenIn)
{
    struct Case {
        const char* name;
        QByteArray original; // read as `reading`
        StoredEncoding reading;
        QByteArray typed;    // as the buffer holds it
    };
    const Case cases[] = {
        {"an accented word in UTF-8", "x = 1;", StoredEncoding::Utf8, "// OK\xC3\xA9\r\n"},
        {"a Latin word typed in UTF-8", "x = 1;", StoredEncoding::Utf8, "// Touch\xC3\xA5\r\n"},
        {"Korean typed in CP949", "// \xC7\xD1\xB1\xDB\r\n", StoredEncoding::Cp949, "// 1\xC2\xBA\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        home.write(QStringLiteral("w.kx"), c.original);
        const QString path = home.file(QStringLiteral("w.kx"));
        ASSERT_TRUE(doc.OnOpenDocument(path));
        ASSERT_EQ(doc.GetTextBuffer().GetReading(), c.reading);
        Type(c.typed);
        ASSERT_TRUE(doc.OnSaveDocument(path));
        const QByteArray saved = home.read(QStringLiteral("w.kx"));
        CMFrameDoc next;
        ASSERT_TRUE(next.OnOpenDocument(path));
        EXPECT_EQ(next.GetTextBuffer().GetReading(), c.reading);
        ASSERT_TRUE(next.OnSaveDocument(path));
        EXPECT_EQ(home.read(QStringLiteral("w.kx")), saved);
    }
}

// Deleting the text that told a script's reading is weighed as typing is:
// a UTF-8 script whose Korean line told it, left with an accented word
// alone (which reads as CP949), is read back as UTF-8.
TEST_F(MFrameDocTest, DeletingTheTextThatToldTheReadingKeepsIt)
{
    home.write(QStringLiteral("d.kx"), "// OK\xC3\xA9\r\n// \xED\x95\x9C\xEA\xB8\x80");
    const QString path = home.file(QStringLiteral("d.kx"));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(doc.GetTextBuffer().GetReading(), StoredEncoding::Utf8);
    ASSERT_TRUE(doc.GetTextBuffer().DeleteText(nullptr, 0, 7, 1, 9, UNDO_DELETE));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    ASSERT_EQ(home.read(QStringLiteral("d.kx")), "// OK\xC3\xA9");
    CMFrameDoc next;
    ASSERT_TRUE(next.OnOpenDocument(path));
    EXPECT_EQ(next.GetTextBuffer().GetReading(), StoredEncoding::Utf8);
}

TEST_F(MFrameDocTest, ReadOnlyScriptOpensReadOnly)
{
    home.write(QStringLiteral("ro.kx"), "fixed");
    QFile::setPermissions(home.file(QStringLiteral("ro.kx")), QFileDevice::ReadOwner);
    ASSERT_TRUE(doc.OnOpenDocument(home.file(QStringLiteral("ro.kx"))));
    EXPECT_TRUE(doc.GetTextBuffer().IsReadOnly());
    int endLine = 0, endChar = 0;
    EXPECT_FALSE(doc.GetTextBuffer().InsertText(nullptr, 0, 0, "x", endLine, endChar, UNDO_TYPING));
    EXPECT_FALSE(doc.IsModified());
}

// A write-protected file (mode 0444) is never written over, also as root:
// not as a name chosen for the script (Save As), and not through the
// document hooks (Debug Script saves so). Each refusal is said in a box.
TEST_F(MFrameDocTest, AWriteProtectedFileIsNotWrittenOver)
{
    home.write(QStringLiteral("mine.kx"), "mine");
    home.write(QStringLiteral("theirs.kx"), "theirs");
    const QString mine = home.file(QStringLiteral("mine.kx"));
    const QString theirs = home.file(QStringLiteral("theirs.kx"));
    ASSERT_TRUE(doc.OnOpenDocument(mine));
    Type("typed ");
    ASSERT_TRUE(QFile::setPermissions(theirs, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_FALSE(doc.WriteTo(theirs));
    EXPECT_EQ(home.read(QStringLiteral("theirs.kx")), "theirs");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(theirs + QStringLiteral("\n\nThis file is write-protected"))) << messages[0].toStdString();

    ASSERT_TRUE(QFile::setPermissions(mine, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(CAppUtils::SaveDocument(mine), 0);
    EXPECT_EQ(home.read(QStringLiteral("mine.kx")), "mine");
    EXPECT_EQ(QFileInfo(mine).permissions() & QFileDevice::WriteOwner, 0);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(mine + QStringLiteral("\n\nThis file is write-protected"))) << messages[1].toStdString();
    EXPECT_TRUE(doc.IsModified());
}

} // namespace
