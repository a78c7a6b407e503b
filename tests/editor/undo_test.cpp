// Undo groups, merge rules, labels, the record limit and the saved position.
#include "bufferrecorder.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

// A view that types like the edit view: a printable character other than the
// space merges into the group before it; Enter gets its indentation as a
// group of its own from AfterEditAction.
struct TypingView : BufferRecorder {
    CKxTextBuffer* buffer = nullptr;
    TextPos cursor;

    void Type(const QByteArray& text)
    {
        buffer->OpenUndoGroup(text != " " && text != "\r\n");
        int endLine = 0, endChar = 0;
        buffer->InsertText(this, cursor.y, cursor.x, text, endLine, endChar, UNDO_TYPING);
        cursor = TextPos{endChar, endLine};
        buffer->CloseUndoGroup(this);
    }
    void AfterEditAction(int action, const QByteArray& text) override
    {
        if (action != UNDO_TYPING || text != "\r\n" || cursor.y == 0)
            return;
        const QByteArray above = buffer->GetLine(cursor.y - 1);
        qsizetype spaces = 0;
        while (spaces < above.size() && above[spaces] == ' ')
            ++spaces;
        if (spaces == 0)
            return;
        int endLine = 0, endChar = 0;
        buffer->InsertText(nullptr, cursor.y, cursor.x, QByteArray(spaces, ' '), endLine, endChar, UNDO_AUTO_INDENT);
        cursor = TextPos{endChar, endLine};
    }
};

class UndoTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CKxTextBuffer buffer;
    TypingView view;

    UndoTest()
    {
        view.buffer = &buffer;
        buffer.AddView(&view);
    }
    ~UndoTest() override
    {
        buffer.RemoveView(&view);
        buffer.ClearAll();
    }
    QString File(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    void Load(const QByteArrayList& lines) { LoadLines(buffer, File("u.kx"), lines); }
    QString UndoLabel() const { return buffer.GetUndoLabel(); }
    bool Undo()
    {
        TextPos cursor;
        return buffer.Undo(cursor);
    }
    bool Redo()
    {
        TextPos cursor;
        return buffer.Redo(cursor);
    }
};

TEST_F(UndoTest, TypedSpaceStartsANewGroup)
{
    ASSERT_TRUE(buffer.InitEmpty());
    for (const char* c : {"a", "b", " ", "c"})
        view.Type(c);
    EXPECT_EQ(UndoLabel(), QStringLiteral("Typing"));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(buffer.GetLine(0), QByteArray("ab"));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(buffer.GetLine(0), QByteArray(""));
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_TRUE(UndoLabel().isEmpty());
    EXPECT_EQ(buffer.GetRedoLabel(), QStringLiteral("Typing"));
}

TEST_F(UndoTest, LetterAfterPasteJoinsThePaste)
{
    ASSERT_TRUE(buffer.InitEmpty());
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertText(&view, 0, 0, "one\r\ntwo", endLine, endChar, UNDO_PASTE));
    view.cursor = TextPos{endChar, endLine};
    view.Type("x");
    EXPECT_EQ(UndoLabel(), QStringLiteral("Paste"));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(buffer.SnapshotLines(), QByteArrayList{""});
    EXPECT_FALSE(buffer.CanUndo());
}

TEST_F(UndoTest, AutoIndentAfterEnterIsItsOwnGroup)
{
    Load({"  ab"});
    view.cursor = TextPos{4, 0};
    view.Type("\r\n");
    EXPECT_EQ(buffer.SnapshotLines(), (QByteArrayList{"  ab", "  "}));
    EXPECT_EQ(UndoLabel(), QStringLiteral("Auto Indent"));
    ASSERT_TRUE(Undo());
    EXPECT_EQ(buffer.SnapshotLines(), (QByteArrayList{"  ab", ""}));
    EXPECT_EQ(UndoLabel(), QStringLiteral("Typing"));
}

TEST_F(UndoTest, UndoOfAMultiLineDeletionRecreatesTheLines)
{
    Load({"ab", "c\rd", "ef"});
    ASSERT_TRUE(buffer.DeleteText(nullptr, 0, 1, 2, 1, UNDO_DELETE));
    EXPECT_EQ(buffer.SnapshotLines(), QByteArrayList{"af"});
    TextPos cursor;
    ASSERT_TRUE(buffer.Undo(cursor));
    EXPECT_EQ(buffer.SnapshotLines(), (QByteArrayList{"ab", "c\rd", "ef"}));
    EXPECT_EQ(cursor, (TextPos{1, 2}));
    ASSERT_TRUE(buffer.Redo(cursor));
    EXPECT_EQ(cursor, (TextPos{1, 0}));
    EXPECT_EQ(buffer.GetRedoLabel(), QString());
}

TEST_F(UndoTest, EditAfterUndoDropsTheRedoHistory)
{
    ASSERT_TRUE(buffer.InitEmpty());
    view.Type("a");
    view.Type(" ");
    ASSERT_TRUE(Undo());
    EXPECT_TRUE(buffer.CanRedo());
    view.cursor = TextPos{1, 0};
    view.Type(" ");
    EXPECT_FALSE(buffer.CanRedo());
    EXPECT_FALSE(Redo());
}

TEST_F(UndoTest, UndoToTheSavedTextClearsModified)
{
    ASSERT_TRUE(buffer.InitEmpty());
    view.Type("a");
    ASSERT_TRUE(buffer.SaveToFile(File("s.kx")));
    view.Type(" ");
    EXPECT_TRUE(buffer.IsModified());
    ASSERT_TRUE(Undo());
    EXPECT_FALSE(buffer.IsModified());
    ASSERT_TRUE(Redo());
    EXPECT_TRUE(buffer.IsModified());
}

// The saved text lived in the redo history that a new edit dropped; coming
// back to the same undo position must not claim the script is saved.
TEST_F(UndoTest, SavedPositionLostWithTheRedoHistory)
{
    ASSERT_TRUE(buffer.InitEmpty());
    view.Type("a");
    view.Type(" ");
    ASSERT_TRUE(buffer.SaveToFile(File("s.kx")));
    ASSERT_TRUE(Undo());
    view.cursor = TextPos{1, 0};
    view.Type("-");
    ASSERT_TRUE(Undo());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(buffer.GetLine(0), QByteArray("a-"));
    EXPECT_TRUE(buffer.IsModified());
    EXPECT_EQ(buffer.GetSavedPosition(), -1);
}

TEST_F(UndoTest, OldestGroupsGoWholeAtTheLimit)
{
    ASSERT_TRUE(buffer.InitEmpty());
    // Groups of two records: a space and the letter merged into it.
    int groups = 0;
    while (buffer.GetUndoRecordCount() < CKxTextBuffer::kUndoLimit) {
        view.Type(" ");
        view.Type("b");
        ++groups;
    }
    EXPECT_EQ(buffer.GetUndoRecordCount(), CKxTextBuffer::kUndoLimit);
    view.Type(" ");
    EXPECT_LE(buffer.GetUndoRecordCount(), CKxTextBuffer::kUndoLimit);
    EXPECT_EQ(buffer.GetUndoRecordCount(), CKxTextBuffer::kUndoLimit - 1);
    int undone = 0;
    while (Undo())
        ++undone;
    EXPECT_EQ(undone, groups); // one two-record group dropped, the new one added
    EXPECT_EQ(buffer.GetLine(0).size(), 2);
}

// A block indent larger than the record limit stays one whole group, and the
// saved position moves with the records dropped in front of it.
TEST_F(UndoTest, BlockIndentOverTheLimitUndoesWhole)
{
    QByteArrayList lines;
    for (int i = 0; i < 1500; ++i)
        lines.append("line " + QByteArray::number(i));
    Load(lines);
    for (int i = 0; i < 10; ++i)
        view.Type(" ");
    ASSERT_TRUE(buffer.SaveToFile(File("s.kx")));
    const QByteArrayList saved = buffer.SnapshotLines();

    buffer.OpenUndoGroup(false);
    for (int i = 0; i < 1500; ++i) {
        int endLine = 0, endChar = 0;
        ASSERT_TRUE(buffer.InsertText(nullptr, i, 0, "\t", endLine, endChar, UNDO_INDENT));
    }
    buffer.CloseUndoGroup(&view);
    const QByteArrayList indented = buffer.SnapshotLines();
    EXPECT_EQ(buffer.GetUndoRecordCount(), 1500);
    EXPECT_EQ(UndoLabel(), QStringLiteral("Indent"));

    ASSERT_TRUE(Undo());
    EXPECT_EQ(buffer.SnapshotLines(), saved);
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_FALSE(buffer.CanUndo());
    ASSERT_TRUE(Redo());
    EXPECT_EQ(buffer.SnapshotLines(), indented);
    EXPECT_TRUE(buffer.IsModified());

    view.cursor = TextPos{0, 0};
    view.Type(" ");
    ASSERT_TRUE(Undo());
    EXPECT_EQ(buffer.SnapshotLines(), indented);
    EXPECT_FALSE(buffer.CanUndo()); // the big group made room for the next one
}

QByteArray RandomText(std::mt19937& rng, bool breaks)
{
    static const char plain[] = "ab \t";
    static const char withBreaks[] = "ab \t\r\n\a";
    const char* alphabet = breaks ? withBreaks : plain;
    const size_t size = breaks ? sizeof(withBreaks) - 1 : sizeof(plain) - 1;
    QByteArray text;
    for (int n = int(rng() % 6); n > 0; --n)
        text.append(alphabet[rng() % size]);
    return text;
}

TextPos RandomPos(std::mt19937& rng, const CKxTextBuffer& buffer)
{
    const int line = int(rng() % unsigned(buffer.GetLineCount()));
    return TextPos{int(rng() % unsigned(buffer.GetLineLength(line) + 1)), line};
}

// Lines hold lone CRs, LFs and zero bytes: undo must put them back inside
// their lines, not as line breaks.
TEST_F(UndoTest, RandomEditsUndoToTheOriginalAndRedoToTheFinalText)
{
    for (unsigned seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const QByteArrayList original = {"first\rline", QByteArray("zero\0byte", 9), "lf\ninside", "", "last"};
        Load(original);
        const QByteArray originalBytes = ReadFileBytes(File("u.kx"));
        std::vector<QByteArrayList> states = {original};
        for (int step = 0; step < 60; ++step) {
            const bool merge = rng() % 4 == 0 && buffer.CanUndo();
            const int recordsBefore = buffer.GetUndoRecordCount();
            buffer.OpenUndoGroup(merge);
            for (int edits = 1 + int(rng() % 3); edits > 0; --edits) {
                const TextPos a = RandomPos(rng, buffer);
                if (rng() % 2) {
                    int endLine = 0, endChar = 0;
                    buffer.InsertText(nullptr, a.y, a.x, RandomText(rng, true), endLine, endChar, int(rng() % 11));
                } else {
                    const TextPos b = RandomPos(rng, buffer);
                    const TextPos from = std::min(a, b), to = std::max(a, b);
                    if (from < to)
                        buffer.DeleteText(nullptr, from.y, from.x, to.y, to.x, UNDO_DELETE);
                }
            }
            buffer.CloseUndoGroup(&view);
            if (buffer.GetUndoRecordCount() == recordsBefore)
                continue; // every edit of the step was refused: no group
            if (merge)
                states.back() = buffer.SnapshotLines();
            else
                states.push_back(buffer.SnapshotLines());
        }
        ASSERT_LT(buffer.GetUndoRecordCount(), CKxTextBuffer::kUndoLimit);
        const QByteArrayList finalLines = buffer.SnapshotLines();

        for (size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(Undo()) << i;
            ASSERT_EQ(buffer.SnapshotLines(), states[i - 1]) << i;
        }
        EXPECT_FALSE(buffer.CanUndo());
        ASSERT_TRUE(buffer.SaveToFile(File("undone.kx")));
        EXPECT_EQ(ReadFileBytes(File("undone.kx")), originalBytes);

        for (size_t i = 1; i < states.size(); ++i) {
            ASSERT_TRUE(Redo()) << i;
            ASSERT_EQ(buffer.SnapshotLines(), states[i]) << i;
        }
        EXPECT_FALSE(buffer.CanRedo());
        EXPECT_EQ(buffer.SnapshotLines(), finalLines);
    }
}

// The Edit menu names the group the next undo takes back: its first
// record's action, inside a group still being built, across groups merged
// into, after the oldest groups were dropped at the limit, and after undo
// and redo moved through the history.
TEST_F(UndoTest, UndoLabelNamesTheGroupTheNextUndoTakes)
{
    ASSERT_TRUE(buffer.InitEmpty());
    int endLine = 0, endChar = 0;
    buffer.OpenUndoGroup(false);
    buffer.InsertText(nullptr, 0, 0, "pasted", endLine, endChar, UNDO_PASTE);
    EXPECT_EQ(UndoLabel(), "Paste");
    buffer.InsertText(nullptr, 0, 0, "x", endLine, endChar, UNDO_TYPING); // same group
    EXPECT_EQ(UndoLabel(), "Paste");
    buffer.CloseUndoGroup(nullptr);
    view.cursor = TextPos{7, 0};
    view.Type("a"); // merges into the paste
    EXPECT_EQ(UndoLabel(), "Paste");
    view.Type(" ");
    EXPECT_EQ(UndoLabel(), "Typing");

    // A group of thousands of records (a Replace All) past the limit: the
    // label is its first record's all the way.
    buffer.OpenUndoGroup(false);
    for (int i = 0; i < 3 * CKxTextBuffer::kUndoLimit; ++i) {
        buffer.DeleteText(nullptr, 0, 0, 0, 1, UNDO_DELETE);
        buffer.InsertText(nullptr, 0, 0, "r", endLine, endChar, UNDO_TYPING);
        ASSERT_EQ(UndoLabel(), "Delete") << i;
    }
    buffer.CloseUndoGroup(nullptr);
    EXPECT_EQ(UndoLabel(), "Delete");
    ASSERT_TRUE(Undo());
    EXPECT_EQ(buffer.GetLine(0), "xpasteda ");
    EXPECT_EQ(UndoLabel(), ""); // the groups before it made room for it
    ASSERT_TRUE(Redo());
    EXPECT_EQ(UndoLabel(), "Delete");
    // The next group drops the oversized one and all before it whole.
    view.cursor = TextPos{0, 0};
    for (int i = 0; i < 6; ++i)
        view.Type(i % 2 ? "b" : " ");
    EXPECT_EQ(UndoLabel(), "Typing");
    int undone = 0;
    while (Undo())
        ++undone;
    EXPECT_EQ(undone, 3);
    EXPECT_EQ(UndoLabel(), "");
}

TEST_F(UndoTest, ActionTexts)
{
    const std::pair<int, const char*> cases[] = {{0, "Unknown"},  {1, "Paste"},         {2, "Delete Selection"},
                                                 {3, "Cut"},      {4, "Typing"},        {5, "Backspace"},
                                                 {6, "Indent"},   {7, "Drag And Drop"}, {8, "Replace"},
                                                 {9, "Delete"},   {10, "Auto Indent"}};
    for (const auto& [action, text] : cases) {
        QString label;
        EXPECT_TRUE(buffer.GetUndoActionText(action, label));
        EXPECT_EQ(label, QString::fromLatin1(text));
    }
    QString label;
    EXPECT_FALSE(buffer.GetUndoActionText(11, label));
    EXPECT_FALSE(buffer.GetUndoActionText(-1, label));
}

} // namespace
