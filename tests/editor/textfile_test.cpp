// Loading and saving scripts: lines, line-end style, byte-exact round trips.
#include "common/textcodec.h"
#include "bufferrecorder.h"
#include "support/filesizelimit.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

struct LoadCase {
    const char* name;
    QByteArray bytes;
    int requestedMode;
    QByteArrayList lines;
    int mode;
};

QByteArray Repeat(char c, int n)
{
    return QByteArray(n, c);
}

class TextFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString File(const QString& name) const { return dir.filePath(name); }
    CKxTextBuffer buffer;
    ~TextFileTest() override { buffer.ClearAll(); }
};

TEST_F(TextFileTest, LoadsLinesAndStyleAndSavesTheSameBytes)
{
    using namespace Qt::Literals::StringLiterals;
    // Lines longer than the 32 KB a read block used to hold.
    const int block = 32768;
    const QByteArray longA = Repeat('a', block - 1);
    const QByteArray longX = Repeat('x', block + 10);
    const std::vector<LoadCase> cases = {
        {"empty file", "", -1, {""}, CRLF_MODE_CRLF},
        {"CR LF with final line end", "a\r\nb\r\n", -1, {"a", "b", ""}, CRLF_MODE_CRLF},
        {"LF", "a\nb", -1, {"a", "b"}, CRLF_MODE_LF},
        {"LF CR", "a\n\rb", -1, {"a", "b"}, CRLF_MODE_LFCR},
        {"CR", "a\rb\r", -1, {"a", "b", ""}, CRLF_MODE_CR},
        {"CR LF first, then a lone LF inside a line", "a\r\nb\nc\r\n", -1, {"a", "b\nc", ""}, CRLF_MODE_CRLF},
        {"LF first, then a lone CR inside a line", "a\nb\rc\n", -1, {"a", "b\rc", ""}, CRLF_MODE_LF},
        {"a lone CR before the first LF", "a\rb\nc", -1, {"a\rb", "c"}, CRLF_MODE_LF},
        {"CR CR LF keeps the first CR in the line", "x\r\r\ny", -1, {"x\r", "y"}, CRLF_MODE_CRLF},
        {"zero byte stays in its line", QByteArray("a\0b\r\nc", 6), -1, {QByteArray("a\0b", 3), "c"}, CRLF_MODE_CRLF},
        {"lone CR and LF stay in CR LF lines", "a\rb\nc\r\nd", CRLF_MODE_CRLF, {"a\rb\nc", "d"}, CRLF_MODE_CRLF},
        {"LF LF CR in LF CR mode", "a\n\n\rb", CRLF_MODE_LFCR, {"a\n", "b"}, CRLF_MODE_LFCR},
        {"CR LF read as CR", "a\r\nb", CRLF_MODE_CR, {"a", "\nb"}, CRLF_MODE_CR},
        {"first LF after a long first line", longX + "\nz\n", -1, {longX, "z", ""}, CRLF_MODE_LF},
        {"first LF CR after a long first line", longX + "\n\rz", -1, {longX, "z"}, CRLF_MODE_LFCR},
        {"first CR after a long first line", longX + "\rz\r", -1, {longX, "z", ""}, CRLF_MODE_CR},
        {"first CR LF after a long first line", longX + "\r\nz", -1, {longX, "z"}, CRLF_MODE_CRLF},
        {"a lone CR in a long first line before its LF", longX + "\ry" + longX + "\nz", -1, {longX + "\ry" + longX, "z"}, CRLF_MODE_LF},
        {"CR LF split across blocks", longA + "\r\nb", -1, {longA, "b"}, CRLF_MODE_CRLF},
        {"LF CR split across blocks", longA + "\n\rb", -1, {longA, "b"}, CRLF_MODE_LFCR},
        {"a lone CR long before the first CR LF", longA + "\rb\r\n", -1, {longA + "\rb", ""}, CRLF_MODE_CRLF},
        {"many lines over several blocks", (Repeat('q', 99) + "\r\n").repeated(1000), -1,
         QByteArrayList(1000, Repeat('q', 99)) << "", CRLF_MODE_CRLF},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = File(u"in.kx"_s);
        WriteFileBytes(path, c.bytes);
        buffer.ClearAll();
        BufferRecorder view;
        buffer.AddView(&view);
        ASSERT_TRUE(buffer.LoadFromFile(path, c.requestedMode));
        EXPECT_EQ(buffer.SnapshotLines(), c.lines);
        EXPECT_EQ(buffer.GetCRLFMode(), c.mode);
        ASSERT_EQ(view.updates.size(), 1u);
        EXPECT_EQ(view.updates[0].bits, unsigned(UPDATE_RESET));
        EXPECT_EQ(view.updates[0].line, -1);
        buffer.RemoveView(&view);

        ASSERT_TRUE(buffer.SaveToFile(File(u"out.kx"_s)));
        EXPECT_EQ(ReadFileBytes(File(u"out.kx"_s)), c.bytes);
    }
}

// The lines a plain left-to-right search for the line end cuts.
QByteArrayList SplitAtLineEnds(const QByteArray& bytes, int mode)
{
    const QByteArray end = LineEndOfMode(mode);
    QByteArrayList lines;
    qsizetype start = 0;
    for (qsizetype at; (at = bytes.indexOf(end, start)) >= 0; start = at + end.size())
        lines.append(bytes.mid(start, at - start));
    lines.append(bytes.mid(start));
    return lines;
}

// Scripts pieced together at random from line ends, zero bytes, tabs, marks
// and Korean in UTF-8 and CP949 are read as every stored text is: they load
// into the lines a search for the line end cuts in the text as held (the
// file's bytes after a UTF-8 mark; UTF-16 as UTF-8), each followed by a zero
// byte, and save back byte for byte.
TEST_F(TextFileTest, LoadedLinesAreCutAtTheLineEndsAndSaveBack)
{
    const QByteArray pieces[] = {"Touch(1);", "\r\n", "\n", "\r", QByteArray("\0", 1), "\t",
                                 "// \xEC\xB2\xB4\xED\x81\xAC", "// \xC3\xBC\xC5\xA9", "Gr\xC3\xBC\xC3\x9F" "e",
                                 QByteArray(40, 'w'), "\xEF\xBB\xBF"};
    std::mt19937 rng(11);
    for (int round = 0; round < 400; ++round) {
        QByteArray bytes;
        for (int n = int(rng() % 12); n > 0; --n)
            bytes += pieces[rng() % std::size(pieces)];
        const int mode = int(rng() % 4);
        SCOPED_TRACE(bytes.toPercentEncoding().toStdString() + " mode " + std::to_string(mode));
        WriteFileBytes(File("in.kx"), bytes);
        buffer.ClearAll();
        ASSERT_TRUE(buffer.LoadFromFile(File("in.kx"), mode));
        const StoredEncoding reading = StoredEncodingOf(bytes).value_or(StoredEncoding::Cp949);
        EXPECT_EQ(buffer.GetReading(), reading);
        const QByteArray held = IsUtf16(reading) ? DecodeStoredFileAs(bytes, reading)->toUtf8()
                                                 : bytes.mid(StoredEncodingMark(reading).size());
        const QByteArrayList lines = SplitAtLineEnds(held, mode);
        ASSERT_EQ(buffer.SnapshotLines(), lines);
        for (int i = 0; i < buffer.GetLineCount(); ++i)
            EXPECT_EQ(buffer.GetLineChars(i)[buffer.GetLineLength(i)], '\0') << i;
        ASSERT_TRUE(buffer.SaveToFile(File("out.kx")));
        EXPECT_EQ(ReadFileBytes(File("out.kx")), bytes);
    }
}

// A script in each encoding is edited in the characters it holds and saved
// in its own encoding: marks kept, UTF-16 of either byte order, line ends as
// they were. Typing a letter and taking it back gives the file's own bytes.
// Korean in UTF-16 without a mark holds 가 (U+AC00), whose zero low byte
// stands where ASCII has none: typing another keeps the file UTF-16.
TEST_F(TextFileTest, EditsAreSavedInTheEncodingTheScriptWasReadIn)
{
    const QString text = QString::fromUtf8("// 체크 Größe\r\nSendToLog(\"가\");\r\n");
    const QString korean = QString::fromUtf8("// 체크\r\nSendToLog(\"가\");\r\n");
    for (const StoredEncoding encoding : {StoredEncoding::Utf8, StoredEncoding::Utf8Bom, StoredEncoding::Utf16LeBom,
                                          StoredEncoding::Utf16BeBom, StoredEncoding::Cp949, StoredEncoding::Utf16Le,
                                          StoredEncoding::Utf16Be}) {
        SCOPED_TRACE(StoredEncodingName(encoding).toStdString());
        const bool koreanOnly = encoding == StoredEncoding::Cp949 || encoding == StoredEncoding::Utf16Le
                                || encoding == StoredEncoding::Utf16Be;
        const QString original = koreanOnly ? korean : text;
        const QByteArray bytes = *EncodeStoredText(original, encoding);
        WriteFileBytes(File("in.kx"), bytes);
        buffer.ClearAll();
        ASSERT_TRUE(buffer.LoadFromFile(File("in.kx")));
        EXPECT_EQ(buffer.GetReading(), encoding);
        ASSERT_EQ(buffer.GetLineCount(), 3);
        EXPECT_EQ(DecodeScriptLine(buffer.GetLine(0), buffer.GetEncoding()), original.section(QLatin1String("\r\n"), 0, 0));

        int endLine = 0, endChar = 0;
        ASSERT_TRUE(buffer.InsertText(nullptr, 1, 0, "x", endLine, endChar, UNDO_TYPING));
        ASSERT_TRUE(buffer.DeleteText(nullptr, 1, 0, 1, 1, UNDO_BACKSPACE));
        ASSERT_TRUE(buffer.SaveToFile(File("same.kx")));
        EXPECT_EQ(ReadFileBytes(File("same.kx")), bytes);

        const QByteArray typed = *EncodeScriptText(QString::fromUtf8("가"), buffer.GetEncoding());
        ASSERT_TRUE(buffer.InsertText(nullptr, 1, 0, typed, endLine, endChar, UNDO_TYPING));
        ASSERT_TRUE(buffer.SaveToFile(File("typed.kx")));
        const auto reread = DecodeStoredFile(ReadFileBytes(File("typed.kx")));
        ASSERT_TRUE(reread);
        EXPECT_EQ(reread->encoding, encoding);
        EXPECT_EQ(reread->text, QString(original).insert(original.indexOf(QLatin1String("\r\n")) + 2, QString::fromUtf8("가")));
    }
}

// A script is read in another encoding when asked, and refused (nothing
// loaded, the reason given) when its bytes cannot be read so.
TEST_F(TextFileTest, AReadingAskedForIsTakenOrRefused)
{
    const QByteArray cp949AlsoUtf8 = "// Home\xC5\xB0\r\nx;"; // "Home키" in CP949, "HomeŰ" in UTF-8
    WriteFileBytes(File("in.kx"), cp949AlsoUtf8);
    const struct {
        StoredEncoding reading;
        const char* firstLine; // null: refused
    } rows[] = {
        {StoredEncoding::Cp949, "// Home키"},
        {StoredEncoding::Utf8, "// HomeŰ"},
        {StoredEncoding::Utf16Be, nullptr}, // an odd number of bytes
        {StoredEncoding::Utf8Bom, nullptr}, // no mark
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(StoredEncodingName(row.reading).toStdString());
        buffer.ClearAll();
        const bool loaded = buffer.LoadFromFile(File("in.kx"), -1, row.reading);
        ASSERT_EQ(loaded, row.firstLine != nullptr) << buffer.GetLastError().toStdString();
        if (!loaded) {
            EXPECT_FALSE(buffer.IsInitialized());
            EXPECT_EQ(buffer.GetLineCount(), 0);
            EXPECT_TRUE(buffer.GetLastError().contains(StoredEncodingName(row.reading))) << buffer.GetLastError().toStdString();
            continue;
        }
        EXPECT_EQ(buffer.GetReading(), row.reading);
        EXPECT_EQ(DecodeScriptLine(buffer.GetLine(0), buffer.GetEncoding()), QString::fromUtf8(row.firstLine));
        ASSERT_TRUE(buffer.SaveToFile(File("out.kx")));
        EXPECT_EQ(ReadFileBytes(File("out.kx")), cp949AlsoUtf8);
    }
}

// Korean deep in a long ASCII script, in whichever block of the read it
// falls, decides the encoding as it does at the top.
TEST_F(TextFileTest, KoreanAfterMegabytesOfAsciiDecidesTheEncoding)
{
    const QByteArray cp949 = "// \xC3\xBC\xC5\xA9";      // "체크" in CP949
    const QByteArray utf8 = "// \xEC\xB2\xB4\xED\x81\xAC"; // "체크" in UTF-8
    const qsizetype mb = 1 << 20;
    const struct {
        qsizetype asciiBytes;
        QByteArray korean;
        ScriptEncoding encoding;
    } rows[] = {
        {0, cp949, ScriptEncoding::Cp949},         {mb - 4, cp949, ScriptEncoding::Cp949},
        {mb - 3, cp949, ScriptEncoding::Cp949},    {3 * mb + 5, cp949, ScriptEncoding::Cp949},
        {3 * mb + 5, utf8, ScriptEncoding::Utf8},  {mb - 5, utf8, ScriptEncoding::Utf8},
        {2 * mb, QByteArray(), ScriptEncoding::Utf8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.asciiBytes);
        const QByteArray bytes = QByteArray("x;\r\n").repeated(row.asciiBytes / 4) + QByteArray(row.asciiBytes % 4, 'y')
            + row.korean + "\r\nz";
        WriteFileBytes(File("in.kx"), bytes);
        buffer.ClearAll();
        ASSERT_TRUE(buffer.LoadFromFile(File("in.kx")));
        EXPECT_EQ(buffer.GetEncoding(), row.encoding);
        EXPECT_EQ(buffer.GetLineCount(), row.asciiBytes / 4 + 2);
    }
}

// The lines of a loaded file point into one buffer: changing lines, joining
// them and undoing leaves every other line, every copy taken before (the
// run's snapshot, a line asked for) and the saved bytes as they should be,
// also once the buffer is cleared.
TEST_F(TextFileTest, ChangedLinesLeaveTheOthersAndEarlierCopies)
{
    const QByteArray bytes = "alpha\r\nbeta\r\ngamma\r\ndelta";
    WriteFileBytes(File("in.kx"), bytes);
    ASSERT_TRUE(buffer.LoadFromFile(File("in.kx")));
    const QByteArrayList before = buffer.SnapshotLines();
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertText(nullptr, 1, 4, "X", endLine, endChar, UNDO_TYPING));
    ASSERT_TRUE(buffer.DeleteText(nullptr, 2, 1, 3, 2, UNDO_DELETE)); // "g" + "lta"
    ASSERT_TRUE(buffer.InsertText(nullptr, 0, 5, "++", endLine, endChar, UNDO_TYPING));
    const QByteArrayList edited{"alpha++", "betaX", "glta"};
    EXPECT_EQ(buffer.SnapshotLines(), edited);
    for (int i = 0; i < buffer.GetLineCount(); ++i)
        EXPECT_EQ(QByteArray(buffer.GetLineChars(i)), edited[i]);
    EXPECT_EQ(before, (QByteArrayList{"alpha", "beta", "gamma", "delta"}));

    TextPos cursor;
    while (buffer.CanUndo())
        ASSERT_TRUE(buffer.Undo(cursor));
    EXPECT_EQ(buffer.SnapshotLines(), before);
    ASSERT_TRUE(buffer.SaveToFile(File("out.kx")));
    EXPECT_EQ(ReadFileBytes(File("out.kx")), bytes);
    const QByteArrayList last = buffer.SnapshotLines();
    const QByteArray line = buffer.GetLine(1);
    buffer.ClearAll();
    EXPECT_EQ(last, before);
    EXPECT_EQ(line, "beta");
    EXPECT_EQ(before, (QByteArrayList{"alpha", "beta", "gamma", "delta"}));

    // A file of one line.
    WriteFileBytes(File("one.kx"), "solo");
    ASSERT_TRUE(buffer.LoadFromFile(File("one.kx")));
    ASSERT_TRUE(buffer.InsertText(nullptr, 0, 4, "ist", endLine, endChar, UNDO_TYPING));
    ASSERT_TRUE(buffer.DeleteText(nullptr, 0, 0, 0, 1, UNDO_DELETE));
    EXPECT_EQ(QByteArray(buffer.GetLineChars(0)), "oloist");
    while (buffer.CanUndo())
        ASSERT_TRUE(buffer.Undo(cursor));
    EXPECT_EQ(QByteArray(buffer.GetLineChars(0)), "solo");
}

TEST_F(TextFileTest, SaveInAnotherStyleKeepsTheBuffersOwn)
{
    using namespace Qt::Literals::StringLiterals;
    WriteFileBytes(File(u"in.kx"_s), "a\r\nb\r\nc");
    ASSERT_TRUE(buffer.LoadFromFile(File(u"in.kx"_s)));
    const std::pair<int, QByteArray> cases[] = {
        {CRLF_MODE_CRLF, "a\r\nb\r\nc"}, {CRLF_MODE_LFCR, "a\n\rb\n\rc"}, {CRLF_MODE_LF, "a\nb\nc"}, {CRLF_MODE_CR, "a\rb\rc"}};
    for (const auto& [mode, bytes] : cases) {
        ASSERT_TRUE(buffer.SaveToFile(File(u"out.kx"_s), mode));
        EXPECT_EQ(ReadFileBytes(File(u"out.kx"_s)), bytes) << mode;
    }
    EXPECT_EQ(buffer.GetCRLFMode(), CRLF_MODE_CRLF);
}

TEST_F(TextFileTest, MissingFileLeavesTheBufferEmpty)
{
    using namespace Qt::Literals::StringLiterals;
    EXPECT_FALSE(buffer.LoadFromFile(File(u"missing.kx"_s)));
    EXPECT_FALSE(buffer.IsInitialized());
    EXPECT_EQ(buffer.GetLineCount(), 0);
    EXPECT_FALSE(buffer.GetLastError().isEmpty());
}

TEST_F(TextFileTest, ReadOnlyFileGivesReadOnlyBufferThatRefusesEdits)
{
    using namespace Qt::Literals::StringLiterals;
    const QString path = File(u"ro.kx"_s);
    WriteFileBytes(path, "ab");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ASSERT_TRUE(buffer.LoadFromFile(path));
    EXPECT_TRUE(buffer.IsReadOnly());
    BufferRecorder view;
    buffer.AddView(&view);
    int endLine = -1, endChar = -1;
    EXPECT_FALSE(buffer.InsertText(nullptr, 0, 1, "x", endLine, endChar, UNDO_TYPING));
    EXPECT_FALSE(buffer.DeleteText(nullptr, 0, 0, 0, 1, UNDO_DELETE));
    EXPECT_TRUE(view.updates.empty());
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_EQ(buffer.SnapshotLines(), QByteArrayList{"ab"});
    buffer.RemoveView(&view);
}

// The temporary file a safe save writes first cannot be created beside a
// file whose name is already at the length limit, even for root: the write
// fails before the target is touched.
TEST_F(TextFileTest, FailedSaveKeepsTheOldFileAndTheModifiedState)
{
    const QString path = File(QString(250, QLatin1Char('s')));
    WriteFileBytes(path, "old\r\ntext");
    ASSERT_TRUE(buffer.LoadFromFile(path));
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertText(nullptr, 0, 0, "new ", endLine, endChar, UNDO_TYPING));
    ASSERT_TRUE(buffer.IsModified());

    EXPECT_FALSE(buffer.SaveToFile(path));
    EXPECT_EQ(ReadFileBytes(path), QByteArray("old\r\ntext"));
    EXPECT_TRUE(buffer.IsModified());
    EXPECT_FALSE(buffer.GetLastError().isEmpty());
    EXPECT_EQ(buffer.GetSavedPosition(), 0);
}

// A script of several write blocks: short lines, a line longer than a block,
// lines ending right at block edges, and no line end after the last line.
QByteArray ManyBlockScript()
{
    const qsizetype block = qsizetype(1) << 20; // many batches of pieces
    QByteArrayList lines;
    for (int i = 0; i < 30000; ++i)
        lines.append("    Touch(\"id/ok\", " + QByteArray::number(i) + ");");
    lines.append(QByteArray(block + block / 2, 'L'));
    lines.append(QByteArray(block - 2, 'e')); // with its CR LF exactly a block
    for (int i = 0; i < 30000; ++i)
        lines.append("// " + QByteArray::number(i));
    return lines.join("\r\n");
}

TEST_F(TextFileTest, LargeSaveWritesTheSameBytesInBlocks)
{
    const QByteArray bytes = ManyBlockScript();
    WriteFileBytes(File("in.kx"), bytes);
    ASSERT_TRUE(buffer.LoadFromFile(File("in.kx")));
    ASSERT_TRUE(buffer.SaveToFile(File("out.kx")));
    EXPECT_TRUE(ReadFileBytes(File("out.kx")) == bytes);
}

// A write that fails anywhere (first block, a block edge, the long line, the
// last block) leaves the old file and the modified state, says why, and
// leaves no temporary file behind.
TEST_F(TextFileTest, AWriteFailingAnywhereKeepsTheOldFile)
{
    const QByteArray bytes = ManyBlockScript();
    WriteFileBytes(File("in.kx"), bytes);
    const qsizetype block = qsizetype(1) << 20; // many batches of pieces
    for (qsizetype limit : {qsizetype(100), block - 1, block, block + 1, 2 * block + 7, bytes.size() - 1}) {
        SCOPED_TRACE(limit);
        buffer.ClearAll();
        ASSERT_TRUE(buffer.LoadFromFile(File("in.kx")));
        int endLine = 0, endChar = 0;
        ASSERT_TRUE(buffer.InsertText(nullptr, 0, 0, "x", endLine, endChar, UNDO_TYPING));
        WriteFileBytes(File("target.kx"), "old");
        {
            FileSizeLimit full{rlim_t(limit)};
            EXPECT_FALSE(buffer.SaveToFile(File("target.kx")));
        }
        EXPECT_EQ(ReadFileBytes(File("target.kx")), QByteArray("old"));
        EXPECT_TRUE(buffer.IsModified());
        EXPECT_FALSE(buffer.GetLastError().isEmpty());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"in.kx", "target.kx"}));
    }
}

TEST_F(TextFileTest, SaveClearsModifiedAndMarksTheSavedPosition)
{
    using namespace Qt::Literals::StringLiterals;
    ASSERT_TRUE(buffer.InitEmpty(CRLF_MODE_LF));
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertText(nullptr, 0, 0, "a\r\nb", endLine, endChar, UNDO_PASTE));
    EXPECT_TRUE(buffer.IsModified());
    ASSERT_TRUE(buffer.SaveToFile(File(u"new.kx"_s), -1, true));
    EXPECT_EQ(ReadFileBytes(File(u"new.kx"_s)), QByteArray("a\nb"));
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_EQ(buffer.GetSavedPosition(), buffer.GetUndoPosition());
    ASSERT_TRUE(buffer.SaveToFile(File(u"copy.kx"_s), -1, false));
}

} // namespace
