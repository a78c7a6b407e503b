// Edits, position adjustment, notifications and line flags of the buffer.
#include "bufferrecorder.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test loads lines through a temporary file and attaches the recording view, which keeps the
// edits' update notices and the positions the buffer moved.
class TextBufferTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CKxTextBuffer buffer;
    BufferRecorder view;

    // Load runs once per case in the table tests, so this keeps the view from being added a second
    // time.
    bool attached = false;

    void Attach()
    {
        if (!attached)
            buffer.AddView(&view);
        attached = true;
    }
    void Load(const QByteArrayList& lines)
    {
        LoadLines(buffer, dir.filePath(QStringLiteral("t.kx")), lines);
        Attach();
    }
    // Detaches the view before ClearAll, and only if it was attached.
    ~TextBufferTest() override
    {
        if (attached)
            buffer.RemoveView(&view);
        buffer.ClearAll();
    }
};

// TextPos is {char, line}. bits is the update mask the view must get: in these cases one value for
// edits that add lines and another for edits inside one line.
struct InsertCase {
    const char* name;
    QByteArrayList before;
    TextPos at;
    QByteArray text;
    QByteArrayList after;
    TextPos end;
    unsigned bits;
    // positions before the insertion and where they must be after it
    std::vector<std::pair<TextPos, TextPos>> moved;
};

TEST_F(TextBufferTest, InsertSplitsTextAndMovesPositions)
{
    // CR LF counts as one break, while each lone LF, CR and BEL counts as its own; a zero byte
    // ends the text, so "q" is dropped. A position at the insertion point stays put. With "1\r\n2"
    // inserted before "ab", 'a' at {1,0} goes to {2,1}, behind the "2" on the new second line.
    const std::vector<InsertCase> cases = {
        {"CR LF at line start", {"ab"}, {0, 0}, "1\r\n2", {"1", "2ab"}, {1, 1}, 0x0003,
         {{{0, 0}, {0, 0}}, {{1, 0}, {2, 1}}, {{2, 0}, {3, 1}}}},
        {"one letter", {"ab", "cd"}, {1, 0}, "x", {"axb", "cd"}, {2, 0}, 0x0101,
         {{{1, 0}, {1, 0}}, {{2, 0}, {3, 0}}, {{1, 1}, {1, 1}}}},
        {"two LFs are two breaks", {"ab"}, {2, 0}, "\n\n", {"ab", "", ""}, {0, 2}, 0x0003, {}},
        {"BEL breaks a line", {"ab"}, {1, 0}, "x\ay", {"ax", "yb"}, {1, 1}, 0x0003, {}},
        {"CR CR is two breaks", {"ab"}, {1, 0}, "1\r\r2", {"a1", "", "2b"}, {1, 2}, 0x0003,
         {{{0, 1}, {0, 3}}, {{2, 0}, {2, 2}}}},
        {"zero byte ends the text", {"ab"}, {0, 0}, QByteArray("p\0q", 3), {"pab"}, {1, 0}, 0x0101, {}},
        {"into a later line", {"ab", "cd", "ef"}, {1, 1}, "X\r\nY", {"ab", "cX", "Yd", "ef"}, {1, 2}, 0x0003,
         {{{1, 0}, {1, 0}}, {{2, 1}, {2, 2}}, {{1, 2}, {1, 3}}}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.before);
        view.updates.clear();
        view.positions.clear();
        // These positions go to the recorder before the edit; afterwards each must equal the
        // second of its pair.
        for (const auto& m : c.moved)
            view.positions.push_back(m.first);
        int endLine = -1, endChar = -1;
        ASSERT_TRUE(buffer.InsertTextNoUndo(nullptr, c.at.y, c.at.x, c.text, endLine, endChar));
        EXPECT_EQ(buffer.SnapshotLines(), c.after);
        // The end comes back as separate line and char, so it is rebuilt as {char, line} for the
        // comparison.
        EXPECT_EQ((TextPos{endChar, endLine}), c.end);
        // One edit gives exactly one notice, and it starts at the line where the edit began.
        ASSERT_EQ(view.updates.size(), 1u);
        EXPECT_EQ(view.updates[0].bits, c.bits);
        EXPECT_EQ(view.updates[0].line, c.at.y);
        for (size_t i = 0; i < c.moved.size(); ++i)
            EXPECT_EQ(view.positions[i], c.moved[i].second) << i;
    }
}

struct DeleteCase {
    const char* name;
    QByteArrayList before;
    TextPos start, end;
    QByteArrayList after;
    unsigned bits;
    std::vector<std::pair<TextPos, TextPos>> moved;
};

TEST_F(TextBufferTest, DeleteJoinsLinesAndMovesPositions)
{
    // Positions inside the deleted range collapse to its start, and positions after it move back.
    // Deleting {1,0} to {3,0} in "abcd" sends {2,0} and {3,0} to {1,0} and {4,0} to {2,0}. Across
    // lines, "d" at {1,1} lands at {1,0} after "a".
    const std::vector<DeleteCase> cases = {
        {"across two lines", {"ab", "cd"}, {1, 0}, {1, 1}, {"ad"}, 0x0003,
         {{{2, 1}, {2, 0}}, {{2, 0}, {1, 0}}, {{1, 0}, {1, 0}}, {{0, 0}, {0, 0}}}},
        {"inside one line", {"abcd"}, {1, 0}, {3, 0}, {"ad"}, 0x0101,
         {{{2, 0}, {1, 0}}, {{3, 0}, {1, 0}}, {{4, 0}, {2, 0}}}},
        {"over whole lines", {"ab", "cd", "ef", "gh"}, {1, 0}, {1, 2}, {"af", "gh"}, 0x0003,
         {{{0, 1}, {1, 0}}, {{2, 2}, {2, 0}}, {{1, 3}, {1, 1}}, {{1, 2}, {1, 0}}}},
        {"line end only", {"ab", "cd"}, {2, 0}, {0, 1}, {"abcd"}, 0x0003, {{{1, 1}, {3, 0}}}},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.before);
        view.updates.clear();
        view.positions.clear();
        for (const auto& m : c.moved)
            view.positions.push_back(m.first);
        ASSERT_TRUE(buffer.DeleteTextNoUndo(nullptr, c.start.y, c.start.x, c.end.y, c.end.x));
        EXPECT_EQ(buffer.SnapshotLines(), c.after);
        ASSERT_EQ(view.updates.size(), 1u);
        EXPECT_EQ(view.updates[0].bits, c.bits);
        EXPECT_EQ(view.updates[0].line, c.start.y);
        for (size_t i = 0; i < c.moved.size(); ++i)
            EXPECT_EQ(view.positions[i], c.moved[i].second) << i;
    }
}

TEST_F(TextBufferTest, RejectsPositionsOutsideTheText)
{
    Load({"ab", "cd"});
    int endLine = 0, endChar = 0;
    EXPECT_FALSE(buffer.InsertTextNoUndo(nullptr, 2, 0, "x", endLine, endChar));
    EXPECT_FALSE(buffer.InsertTextNoUndo(nullptr, 0, 3, "x", endLine, endChar));
    EXPECT_FALSE(buffer.DeleteTextNoUndo(nullptr, 1, 1, 0, 1)); // start after end
    EXPECT_FALSE(buffer.DeleteTextNoUndo(nullptr, 0, 1, 0, 1)); // empty range
    EXPECT_FALSE(buffer.DeleteText(nullptr, 0, 0, 5, 0, UNDO_DELETE));
    EXPECT_TRUE(view.updates.empty());
    EXPECT_EQ(buffer.SnapshotLines(), (QByteArrayList{"ab", "cd"}));
}

// Arguments run start line, start char, end line, end char. Lines are joined with CR LF unless
// another end is given.
TEST_F(TextBufferTest, GetTextJoinsLinesWithTheGivenEnd)
{
    Load({"abc", "def", "ghi"});
    EXPECT_EQ(buffer.GetText(0, 1, 0, 3), QByteArray("bc"));
    EXPECT_EQ(buffer.GetText(0, 2, 2, 1), QByteArray("c\r\ndef\r\ng"));
    EXPECT_EQ(buffer.GetText(0, 2, 2, 1, "\n"), QByteArray("c\ndef\ng"));
}

// The page builder copies a line up to its zero byte and keeps the first
// GetLineLength bytes; a shortened line must not show its old tail.
TEST_F(TextBufferTest, LineCharsEndAtTheLengthAfterEdits)
{
    // After removing "bcd", the zero-terminated chars must end at the new length 3 and not show
    // the old "def" tail.
    Load({"abcdef"});
    ASSERT_TRUE(buffer.DeleteTextNoUndo(nullptr, 0, 1, 0, 4));
    EXPECT_EQ(QByteArray(buffer.GetLineChars(0)), QByteArray("aef"));
    EXPECT_EQ(buffer.GetLineLength(0), 3);
}

// Handed-out lines share the file's bytes: writing to one leaves the buffer
// alone, and they outlive both the edits and the buffer's own copy.
TEST_F(TextBufferTest, SnapshotIsUnchangedByLaterEdits)
{
    // Lines long enough that the freed file storage is not taken by small
    // allocations before the next file's.
    const QByteArrayList lines{QByteArray(3000, 'o'), QByteArray(3000, 't')};
    Load(lines);
    const QByteArrayList snapshot = buffer.SnapshotLines();
    QByteArray line = buffer.GetLine(1);
    line[0] = 'T';
    line.append("!");
    EXPECT_EQ(buffer.GetLine(1), lines[1]);
    EXPECT_EQ(QByteArray(buffer.GetLineChars(1)), lines[1]);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertTextNoUndo(nullptr, 0, 1, "XX\r\nYY", endLine, endChar));
    ASSERT_TRUE(buffer.DeleteTextNoUndo(nullptr, 1, 0, 2, 1));
    EXPECT_EQ(snapshot, lines);
    buffer.ClearAll();
    Load({QByteArray(3000, 'O'), QByteArray(3000, 'T')}); // may take the storage the first file had
    EXPECT_EQ(snapshot, lines);
    // The changed copy kept its own edits all along, apart from the buffer's lines.
    EXPECT_EQ(line, 'T' + lines[1].mid(1) + '!');
}

// Adding a line at the end moves no existing position, sends one length-and-count notice and
// leaves nothing to undo.
TEST_F(TextBufferTest, AppendTextLineTellsTheViews)
{
    Load({"ab"});
    view.positions = {{2, 0}, {1, 0}};
    buffer.AppendTextLine("tail");
    EXPECT_EQ(buffer.SnapshotLines(), (QByteArrayList{"ab", "tail"}));
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].bits, unsigned(UPDATE_LINELEN | UPDATE_LINECOUNT));
    EXPECT_EQ(view.positions[0], (TextPos{2, 0}));
    EXPECT_EQ(view.positions[1], (TextPos{1, 0}));
    EXPECT_FALSE(buffer.CanUndo());
}

TEST_F(TextBufferTest, BookmarkMovesFromItsOldLine)
{
    Load(QByteArrayList(8, "x"));
    buffer.SetLineFlag(2, LF_BOOKMARK_FIRST, true, true);
    view.updates.clear();
    buffer.SetLineFlag(5, LF_BOOKMARK_FIRST, true, true);
    EXPECT_EQ(buffer.GetLineFlags(2), 0u);
    EXPECT_EQ(buffer.GetLineFlags(5), uint32_t(LF_BOOKMARK_FIRST));
    ASSERT_EQ(view.updates.size(), 2u);
    EXPECT_EQ(view.updates[0].line, 2);
    EXPECT_EQ(view.updates[1].line, 5);
    for (const auto& u : view.updates)
        EXPECT_EQ(u.bits, unsigned(UPDATE_SINGLELINE | UPDATE_FLAGSONLY));
}

TEST_F(TextBufferTest, FlagChangesThatChangeNothingAreSilent)
{
    Load(QByteArrayList(4, "x"));
    // These three change no bit: no line has the flag, the mask holds two bits and the flag is
    // already clear, so no notice is sent.
    buffer.SetLineFlag(-1, LF_BREAKPOINT, false, false); // no line has it
    buffer.SetLineFlag(1, LF_BREAKPOINT | LF_EXECUTION, true, false); // not one bit
    buffer.SetLineFlag(1, LF_BREAKPOINT, false, false); // already clear
    EXPECT_TRUE(view.updates.empty());
    buffer.SetLineFlag(1, LF_BREAKPOINT, true, false);
    buffer.SetLineFlag(3, LF_BREAKPOINT, true, false);
    buffer.SetLineFlag(-1, LF_BREAKPOINT, false, false);
    EXPECT_EQ(buffer.GetLineFlags(1), 0u);
    EXPECT_EQ(buffer.GetLineFlags(3), uint32_t(LF_BREAKPOINT));
}

TEST_F(TextBufferTest, FlagLookups)
{
    // A mask with exactly one bit gives that bit's index (LF_BREAKPOINT is bit 17); zero or
    // several bits give -1.
    EXPECT_EQ(CKxTextBuffer::FlagBitIndex(0x1), 0);
    EXPECT_EQ(CKxTextBuffer::FlagBitIndex(LF_BREAKPOINT), 17);
    EXPECT_EQ(CKxTextBuffer::FlagBitIndex(0x80000000u), 31);
    EXPECT_EQ(CKxTextBuffer::FlagBitIndex(0), -1);
    EXPECT_EQ(CKxTextBuffer::FlagBitIndex(0x3), -1);

    Load(QByteArrayList(6, "x"));
    buffer.SetLineFlag(4, 0x4, true, false);
    // FindLineWithFlag needs every bit of the mask, so 0x5 finds nothing, while
    // FindLineWithAnyFlag takes the line with any one of them.
    EXPECT_EQ(buffer.FindLineWithFlag(0x4), 4);
    EXPECT_EQ(buffer.FindLineWithFlag(0x5), -1);
    EXPECT_EQ(buffer.FindLineWithAnyFlag(0x5), 4);
}

TEST_F(TextBufferTest, BreakpointSearchWrapsAround)
{
    Load(QByteArrayList(6, "x"));
    EXPECT_EQ(buffer.FindNextBreakpointLine(0), -1);
    buffer.SetLineFlag(3, LF_BREAKPOINT, true, false);
    EXPECT_EQ(buffer.FindNextBreakpointLine(3), 3);
    EXPECT_EQ(buffer.FindPrevBreakpointLine(3), 3);
    buffer.SetLineFlag(1, LF_BREAKPOINT, true, false);
    // The search includes its start line and wraps at both ends. With break points on 1 and 3,
    // from 5 the next is 1, and from 0 the previous is 3.
    const std::tuple<int, int, int> cases[] = {{0, 1, 3}, {1, 3, 3}, {2, 3, 1}, {3, 1, 1}, {5, 1, 3}};
    for (const auto& [from, next, prev] : cases) {
        EXPECT_EQ(buffer.FindNextBreakpointLine(from), next) << from;
        EXPECT_EQ(buffer.FindPrevBreakpointLine(from), prev) << from;
    }
}

TEST_F(TextBufferTest, InitEmptyGivesOneLineAndResetsViews)
{
    Attach();
    // Gives a single empty line in the chosen line-end mode with one reset notice. A second call
    // fails because the buffer already holds text.
    ASSERT_TRUE(buffer.InitEmpty(CRLF_MODE_LFCR));
    EXPECT_EQ(buffer.SnapshotLines(), QByteArrayList{""});
    EXPECT_EQ(buffer.GetCRLFMode(), CRLF_MODE_LFCR);
    ASSERT_EQ(view.updates.size(), 1u);
    EXPECT_EQ(view.updates[0].bits, unsigned(UPDATE_RESET));
    EXPECT_FALSE(buffer.InitEmpty(CRLF_MODE_CRLF)); // already initialised
}

} // namespace
