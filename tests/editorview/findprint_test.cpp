#include "common/messagebox.h"
#include "common/textcodec.h"
#include "mframe/editor/views/kxfind.h"
#include "mframe/editor/views/kxfinddialogs.h"
#include "mframe/editor/views/kxprofile.h"
#include "support/tempprogramfolder.h"
#include "viewfixture.h"
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QSettings>
#include <QRadioButton>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <random>

namespace {

// Keeps the profile in a folder of its own and records message boxes.
struct ToolsFixture : ::testing::Test {
    TempProgramFolder home; // holds the editor's profile
    QStringList messages;
    void SetUp() override
    {
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            messages.append(text);
            return int(ID_OK_ANSWER);
        });
    }
    void TearDown() override { SetMessageBoxHandler(nullptr); }
};

} // namespace

TEST(KxFind, MatchesInOneLine)
{
    struct Row {
        const char* name;
        QByteArray line, pattern;
        int flags, from;
        int expected;
    };
    const QByteArray trailA("\x81\x41", 2); // one CP949 character (a Hangul syllable) whose second byte is 'A'
    const Row rows[] = {
        {"whole word skips a part of a word", "xab ab", "ab", FIND_WHOLE_WORD, 0, 4},
        {"whole word finds nothing", "aaa a", "aa", FIND_WHOLE_WORD, 0, -1},
        {"any case", "say HELLO", "hello", 0, 0, 4},
        {"match case", "say HELLO", "hello", FIND_MATCH_CASE, 0, -1},
        {"from a position", "ab ab", "ab", 0, 1, 3},
        {"never inside a character", "x" + trailA, "A", FIND_MATCH_CASE, 0, -1},
        {"the character itself", "x" + trailA + "A", "A", FIND_MATCH_CASE, 0, 3},
        {"case folding leaves the second byte alone", trailA, "a", 0, 0, -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KxFindInLine(row.line, ScriptEncoding::Cp949, row.pattern, row.flags, row.from), row.expected) << row.name;

    // Whole word: letters, digits and combining marks of every script are
    // word characters, as '_' is; spaces, punctuation and symbols are not.
    const QByteArray touch = QStringLiteral("터치").toUtf8();
    const Row wordRows[] = {
        {"Hangul after Hangul", QStringLiteral("터치터치").toUtf8(), touch, FIND_WHOLE_WORD, 0, -1},
        {"Hangul before Hangul", QStringLiteral("한글터치").toUtf8(), touch, FIND_WHOLE_WORD, 0, -1},
        {"past a Hangul word to the whole one", QStringLiteral("한글터치 터치").toUtf8(), touch, FIND_WHOLE_WORD, 0, 13},
        {"between punctuation", QStringLiteral("(터치)").toUtf8(), touch, FIND_WHOLE_WORD, 0, 1},
        {"after a Latin letter with its accent", QStringLiteral("é터치").toUtf8(), touch, FIND_WHOLE_WORD, 0, -1},
        {"before a combining mark", QStringLiteral("abc\u0301 abc").toUtf8(), "abc", FIND_WHOLE_WORD, 0, 6},
        {"after an Arabic-Indic digit", QStringLiteral("\u0663abc").toUtf8(), "abc", FIND_WHOLE_WORD, 0, -1},
        {"after a letter beyond the BMP", QStringLiteral("\U0001D400abc").toUtf8(), "abc", FIND_WHOLE_WORD, 0, -1},
        {"after an emoji (a symbol)", QStringLiteral("\U0001F600abc").toUtf8(), "abc", FIND_WHOLE_WORD, 0, 4},
        {"after an ideographic space", QStringLiteral("\u3000터치").toUtf8(), touch, FIND_WHOLE_WORD, 0, 3},
        {"beside '_'", QStringLiteral("_터치").toUtf8(), touch, FIND_WHOLE_WORD, 0, -1},
    };
    for (const Row& row : wordRows)
        EXPECT_EQ(KxFindInLine(row.line, ScriptEncoding::Utf8, row.pattern, row.flags, row.from), row.expected) << row.name;
    const QByteArray cp949 = *EncodeScriptText(QStringLiteral("한글터치 터치"), ScriptEncoding::Cp949);
    const QByteArray touch949 = *EncodeScriptText(QStringLiteral("터치"), ScriptEncoding::Cp949);
    EXPECT_EQ(KxFindInLine(cp949, ScriptEncoding::Cp949, touch949, FIND_WHOLE_WORD, 0), 9) << "CP949 script";
    const QByteArray upward = QStringLiteral("터치 터치터치").toUtf8();
    EXPECT_EQ(KxFindLastInLine(upward, ScriptEncoding::Utf8, touch, FIND_WHOLE_WORD, int(upward.size())), 0) << "upward";
    EXPECT_EQ(KxFindLastInLine("ab ab ab", ScriptEncoding::Utf8, "ab", 0, 6), 3);
    EXPECT_EQ(KxFindLastInLine("ab ab ab", ScriptEncoding::Utf8, "ab", 0, 0), -1);
}

namespace {

QByteArray Cp949Of(const char* utf8)
{
    return EncodeCp949(QString::fromUtf8(utf8));
}

// Lines of CP949 without an ASCII byte, where no byte near a position tells
// whether a character starts there: 같 (B0 B0) and 괌 (B1 A1) hold 갚
// (B0 B1) astride them, a trail byte that is also a lead byte; a lone byte
// (0x80, 0xFF, a lead at the line's end) shifts the pairs after it to odd
// bytes.
struct NoAsciiRow {
    const char* name;
    QByteArray line, pattern; // CP949
    int flags;
    std::vector<int> matches; // the characters where a match starts
};

std::vector<NoAsciiRow> NoAsciiRows()
{
    const QByteArray astride = Cp949Of("같괌").repeated(300), gap = Cp949Of("갚");
    std::vector<int> everyOther;
    for (int c = 2; c < 600; c += 2)
        everyOther.push_back(c);
    const QByteArray kitten = Cp949Of("кошка");
    return {
        {"a syllable astride two is none", astride + gap + astride, gap, FIND_MATCH_CASE, {600}},
        {"pairs at odd bytes behind a lone byte", "\x80" + astride + gap + "\xFF" + astride + gap, gap, 0, {601, 1203}},
        {"a lone lead byte at the line's end", gap + astride + "\xB0", Cp949Of("괌같"), 0, everyOther},
        {"a match every 1,000th character", (Cp949Of("가").repeated(998) + Cp949Of("터치")).repeated(3), Cp949Of("터치"), 0,
         {998, 1998, 2998}},
        {"whole words beside spaces, brackets and dots", Cp949Of("터치터치　터치「터치」터치치·터치"), Cp949Of("터치"),
         FIND_WHOLE_WORD, {5, 8, 15}},
        {"Cyrillic in either case", Cp949Of("КОШКАкошкаКошка·кошк"), kitten, 0, {0, 5, 10}},
        {"Cyrillic in its case", Cp949Of("КОШКАкошкаКошка·кошк"), kitten, FIND_MATCH_CASE, {5}},
    };
}

// The row's line and pattern in an encoding (the same text in UTF-8).
QByteArray InEncoding(const QByteArray& cp949, ScriptEncoding encoding)
{
    return encoding == ScriptEncoding::Cp949 ? cp949 : DecodeScriptLine(cp949, ScriptEncoding::Cp949).toUtf8();
}

} // namespace

// From every character, forward and backward, the search lands on the
// characters where the text holds the pattern, in CP949 as in UTF-8.
TEST(KxFind, LinesWithoutAsciiMatchAtCharactersBothWays)
{
    for (const NoAsciiRow& row : NoAsciiRows()) {
        ASSERT_FALSE(std::any_of(row.line.begin(), row.line.end(), [](char c) { return uchar(c) < 0x80; })) << row.name;
        for (const ScriptEncoding encoding : {ScriptEncoding::Cp949, ScriptEncoding::Utf8}) {
            SCOPED_TRACE(std::string(row.name) + (encoding == ScriptEncoding::Cp949 ? " (CP949)" : " (UTF-8)"));
            const QByteArray line = InEncoding(row.line, encoding), pattern = InEncoding(row.pattern, encoding);
            DecodedScriptLine chars;
            DecodeScriptLineChars(line, encoding, chars);
            const std::vector<int>& at = chars.byteStart;
            const auto byteOf = [&](std::vector<int>::const_iterator match) { return match == row.matches.end() ? -1 : at[size_t(*match)]; };
            for (int c = 0; c <= chars.CharCount(); ++c) {
                const auto next = std::lower_bound(row.matches.begin(), row.matches.end(), c);
                const int forward = KxFindInLine(line, encoding, pattern, row.flags, at[size_t(c)]);
                const int backward = KxFindLastInLine(line, encoding, pattern, row.flags, at[size_t(c)]);
                ASSERT_EQ(forward, byteOf(next)) << "forward from character " << c;
                ASSERT_EQ(backward, next == row.matches.begin() ? -1 : byteOf(next - 1)) << "backward from character " << c;
            }
            // The lines above an upward search are searched from past their end.
            EXPECT_EQ(KxFindLastInLine(line, encoding, pattern, row.flags, int(line.size()) + 1), byteOf(row.matches.end() - 1));
        }
    }
}

TEST(TextViewFind, DirectionsWrapAndBlocks)
{
    ViewFixture f({"alpha beta", "gamma beta", "delta"});
    TextPos found;
    // Downward from the end: with wrap the first one, without none.
    EXPECT_TRUE(f.view->FindText("beta", TextPos{5, 2}, 0, true, found));
    EXPECT_EQ(found, (TextPos{6, 0}));
    EXPECT_FALSE(f.view->FindText("beta", TextPos{5, 2}, 0, false, found));
    // A block ignores a match that starts at or after its end.
    EXPECT_FALSE(f.view->FindTextInBlock("beta", TextPos{0, 0}, TextPos{7, 0}, TextPos{6, 1}, 0, false, found));
    EXPECT_TRUE(f.view->FindTextInBlock("beta", TextPos{0, 0}, TextPos{6, 0}, TextPos{7, 1}, 0, false, found));
    EXPECT_EQ(found, (TextPos{6, 0}));
    EXPECT_FALSE(f.view->FindText("", TextPos{}, 0, true, found));
}

TEST(TextViewFind, UpwardFindsEachMatchOnceThenWraps)
{
    ViewFixture f({"ab ab ab", "zz", "ab"});
    TextPos found;
    TextPos cursor{8, 0};
    std::vector<TextPos> seen;
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(f.view->FindText("ab", f.view->UpwardSearchStart(cursor), FIND_DIRECTION_UP, true, found));
        f.view->HighlightText(found, 2);
        cursor = f.view->GetCursorPos();
        seen.push_back(found);
    }
    EXPECT_EQ(seen, (std::vector<TextPos>{{6, 0}, {3, 0}, {0, 0}, {0, 2}, {6, 0}}));
}

TEST_F(ToolsFixture, FindDialogFindNextAndPrevious)
{
    ViewFixture f({"one needle", "two", "three needle", "needle four"});
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CFindTextDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>()->setText(QStringLiteral("needle"));
        dialog->OnFindNext();
    });
    f.Key(Qt::Key_F, Qt::ControlModifier);
    TextPos s, e;
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{4, 0}));
    EXPECT_EQ(CEditorProfile().Settings().value("KxEdit/Find/FindWhat").toString(), QStringLiteral("needle"));
    EXPECT_TRUE(f.view->GetAction(ID_EDIT_REPEAT)->isEnabled());
    f.Key(Qt::Key_F3);
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{6, 2}));
    f.Key(Qt::Key_F3);
    f.Key(Qt::Key_F3, Qt::ShiftModifier);
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{6, 2}));
    EXPECT_TRUE(messages.isEmpty());

    // A failed search reports and keeps the dialog open at the text start.
    CFindTextDlg dialog(f.view.get());
    dialog.m_sText = QStringLiteral("missing");
    dialog.m_ptCurrentPos = TextPos{3, 1};
    dialog.LoadValues();
    dialog.OnFindNext();
    EXPECT_EQ(messages, QStringList{QStringLiteral("Cannot find string\"missing\"")});
    EXPECT_EQ(dialog.m_ptCurrentPos, (TextPos{}));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// From a caret far down, and after Find Next has selected a match there,
// Replace All still changes every match of the file once.
TEST_F(ToolsFixture, ReplaceAllIsOneUndoStepAndResumesBehindEachReplacement)
{
    QByteArrayList lines;
    for (int i = 0; i < 10000; ++i)
        lines.append("x foo y foo");
    ViewFixture f(lines);
    CEditReplaceDlg dialog(f.view.get());
    dialog.m_sText = QStringLiteral("foo");
    dialog.m_sNewText = QStringLiteral("foofoo");
    dialog.m_nScope = 1;
    dialog.m_bEnableScopeSelection = false;
    dialog.m_ptCurrentPos = TextPos{0, 4800};
    dialog.LoadValues();
    dialog.OnFindNext();
    ASSERT_TRUE(dialog.m_bFound);
    const int recordsBefore = f.buffer.GetUndoRecordCount();
    dialog.OnReplaceAll();
    EXPECT_EQ(f.Lines(), QByteArrayList(10000, "x foofoo y foofoo"));
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(f.buffer.GetUndoLabel(), QStringLiteral("Delete Selection"));
    EXPECT_GT(f.buffer.GetUndoRecordCount(), recordsBefore);
    f.Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), lines);
    EXPECT_FALSE(f.buffer.CanUndo());

    // Nothing to replace: the box says so.
    dialog.findChild<QLineEdit*>()->setText(QStringLiteral("missing"));
    dialog.OnReplaceAll();
    EXPECT_EQ(f.Lines(), lines);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Cannot find string\"missing\"")});
}

TEST_F(ToolsFixture, ReplaceInsideTheSelection)
{
    ViewFixture f({"foo foo", "foo foo", "foo"});
    CEditReplaceDlg dialog(f.view.get());
    dialog.m_sText = QStringLiteral("foo");
    dialog.m_sNewText = QStringLiteral("X");
    dialog.m_nScope = 0;
    dialog.m_ptCurrentPos = dialog.m_ptBlockBegin = TextPos{4, 0};
    dialog.m_ptBlockEnd = TextPos{3, 1};
    dialog.LoadValues();
    // The first press only selects the first match.
    dialog.OnReplace();
    EXPECT_EQ(f.Lines(), (QByteArrayList{"foo foo", "foo foo", "foo"}));
    TextPos s, e;
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{4, 0}));
    dialog.OnReplaceAll();
    EXPECT_EQ(f.Lines(), (QByteArrayList{"foo X", "X foo", "foo"}));
    EXPECT_EQ(dialog.m_ptBlockEnd, (TextPos{1, 1}));
}

// A match that begins inside the selection but ends after it is not the
// selection's to change.
TEST_F(ToolsFixture, ReplaceAllLeavesAMatchThatRunsOutOfTheSelection)
{
    ViewFixture f({"Touch Touch"});
    CEditReplaceDlg dialog(f.view.get());
    dialog.m_sText = QStringLiteral("Touch");
    dialog.m_sNewText = QStringLiteral("Tap");
    dialog.m_nScope = 0;
    dialog.m_ptCurrentPos = dialog.m_ptBlockBegin = TextPos{0, 0};
    dialog.m_ptBlockEnd = TextPos{8, 0};
    dialog.LoadValues();
    dialog.OnReplaceAll();
    EXPECT_EQ(f.Lines(), QByteArrayList{"Tap Touch"});
    EXPECT_EQ(dialog.m_ptBlockEnd, (TextPos{6, 0}));
    EXPECT_EQ(messages, QStringList());
}

// Find and Replace open with the last text kept in the program folder's
// profile, selected: what the user types replaces it. Nothing goes to the
// user's configuration folder.
TEST_F(ToolsFixture, FindAndReplaceOpenWithTheirLastTextSelected)
{
    for (const auto& [key, command] : {std::pair{"KxEdit/Find/FindWhat", Qt::Key_F}, std::pair{"KxEdit/Replace/FindWhat", Qt::Key_H}}) {
        SCOPED_TRACE(key);
        CEditorProfile().Settings().setValue(key, QStringLiteral("here"));
        ViewFixture f({"Touch here", "hereTouch"});
        f.Show(QSize(400, 200));
        QString typed;
        QTimer::singleShot(0, [&typed] {
            QWidget* dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            auto* field = dialog->findChild<QLineEdit*>();
            EXPECT_EQ(dialog->focusWidget(), field);
            EXPECT_EQ(field->selectedText(), QStringLiteral("here"));
            QTest::keyClicks(field, QStringLiteral("Touch"));
            typed = field->text();
            static_cast<QDialog*>(dialog)->reject();
        });
        f.Key(command, Qt::ControlModifier);
        EXPECT_EQ(typed, QStringLiteral("Touch"));
    }
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("Quibex Tool.ini"))));
    EXPECT_FALSE(QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Local AppWizard-Generated Applications")));
}

TEST_F(ToolsFixture, ReplaceCommandKeepsTheSelectionAndTheProfile)
{
    struct ScriptedReplace : CKxEditView {
        using CKxEditView::CKxEditView;
        void RunReplaceDialog(CEditReplaceDlg& dialog) override
        {
            EXPECT_EQ(dialog.m_nScope, 0);
            dialog.LoadValues();
            dialog.findChild<QLineEdit*>()->setText(QStringLiteral("b"));
            dialog.OnReplaceAll();
            dialog.reject();
        }
    };
    ViewFixture f;
    f.Load({"abab", "bb"});
    f.view = std::make_unique<ScriptedReplace>(&f.buffer);
    f.Show(QSize(400, 200));
    f.Select(TextPos{1, 0}, TextPos{1, 1});
    f.Key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), (QByteArrayList{"aa", "b"}));
    TextPos s, e;
    f.view->GetSelection(s, e);
    EXPECT_EQ(s, (TextPos{1, 0})); // the selection as moved by the replacements
    EXPECT_EQ(e, (TextPos{0, 1}));
    EXPECT_EQ(CEditorProfile().Settings().value("KxEdit/Replace/FindWhat").toString(), QStringLiteral("b"));
}

// The replace command with "Match whole word only", as the user runs it:
// only the standing words change, not the same letters inside a word of
// any script.
TEST_F(ToolsFixture, ReplaceAllWholeWordsOfEveryScript)
{
    struct ScriptedReplace : CKxEditView {
        using CKxEditView::CKxEditView;
        void RunReplaceDialog(CEditReplaceDlg& dialog) override
        {
            dialog.LoadValues();
            const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
            ASSERT_EQ(edits.size(), 2);
            edits[0]->setText(QStringLiteral("터치"));
            edits[1]->setText(QStringLiteral("누름"));
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
                if (box->text().contains(QStringLiteral("whole word")))
                    box->setChecked(true);
            for (QRadioButton* button : dialog.findChildren<QRadioButton*>())
                if (button->text() == QStringLiteral("Wh&ole file"))
                    button->setChecked(true);
            dialog.OnReplaceAll();
            dialog.reject();
        }
    };
    ViewFixture f;
    const QStringList lines{QStringLiteral("M.Push(\"터치\"); // 터치터치"), QStringLiteral("한글터치 터치_1 (터치)"),
                            QStringLiteral("터치")};
    QByteArrayList bytes;
    for (const QString& line : lines)
        bytes.append(line.toUtf8());
    f.Load(bytes);
    f.view = std::make_unique<ScriptedReplace>(&f.buffer);
    f.Show(QSize(400, 200));
    f.Key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(f.Lines(), (QByteArrayList{QStringLiteral("M.Push(\"누름\"); // 터치터치").toUtf8(),
                                         QStringLiteral("한글터치 터치_1 (누름)").toUtf8(), QStringLiteral("누름").toUtf8()}));
}

// Replace All with "<>", match case and whole word as asked, against what
// a regular expression makes of the same search: the expected texts are
// Python's re.subn of the escaped pattern, with re.IGNORECASE unless the
// case must match and with \b on both sides for whole words. Letters of
// every script fold, also where the two cases differ in length (the Kelvin
// sign), and a word of any script is whole only between non-word characters.
TEST_F(ToolsFixture, ReplaceAllFindsWhatARegularExpressionFinds)
{
    struct Row {
        const char* text;
        const char* pattern;
        bool matchCase, wholeWord;
        const char* expected;
    };
    const Row rows[] = {
        {"Кошка кошка КОШКА кошкакошка коШка", "кошка", false, true, "<> <> <> кошкакошка <>"},
        {"Кошка кошка КОШКА кошкакошка коШка", "кошка", true, true, "Кошка <> КОШКА кошкакошка коШка"},
        {"Кошка кошка КОШКА кошкакошка", "КОШКА", false, false, "<> <> <> <><>"},
        {"ΟΔΟΣ οδος οδοσ Οδός", "οδος", false, true, "<> <> <> Οδός"},
        {"Σοφία ΣΟΦΊΑ σοφίας σοφία", "σοφία", false, true, "<> <> σοφίας <>"},
        {"éte Éte ÉTE été fête", "éte", false, true, "<> <> <> été fête"},
        {"Straße STRASSE STRAẞE straße", "straße", false, false, "<> STRASSE <> <>"},
        {"İstanbul ISTANBUL istanbul ıstanbul", "istanbul", false, false, "<> <> <> <>"},
        {"터치 터치함 (터치) 한터치 터치_1 터치", "터치", false, true, "<> 터치함 (<>) 한터치 터치_1 <>"},
        {"touch터치 TOUCH 터치Touch Touch", "touch", false, true, "touch터치 <> 터치Touch <>"},
        {"273 \u212a = 0 °C; k, K", "k", false, true, "273 <> = 0 °C; <>, <>"},
    };
    for (const Row& row : rows) {
        ViewFixture f({QByteArray(row.text)});
        CEditReplaceDlg dialog(f.view.get());
        dialog.m_sText = QString::fromUtf8(row.pattern);
        dialog.m_sNewText = QStringLiteral("<>");
        dialog.m_bMatchCase = row.matchCase;
        dialog.m_bWholeWord = row.wholeWord;
        dialog.m_nScope = 1;
        dialog.LoadValues();
        dialog.OnReplaceAll();
        EXPECT_EQ(f.Lines(), QByteArrayList{row.expected}) << row.text << " / " << row.pattern;
    }
    EXPECT_EQ(messages, QStringList());
}

// Replace All edits each line once; what it leaves is what pressing
// Replace match by match leaves, also where matches touch and a whole word
// is judged by the text put in before it, or by the text before a match
// replaced by nothing.
TEST_F(ToolsFixture, ReplaceAllChangesWhatReplacingOneByOneChanges)
{
    const char* const pieces[] = {"a", "-a", "A", "ab", " ", "-", "é", "É", "가", "_", "1"};
    const char* const patterns[] = {"-a", "a", "a-", "A", "é", "a-a"};
    const char* const replacements[] = {"", "x", "-", "a", "가", "-a"};
    struct Round {
        QByteArrayList lines;
        QString pattern, replacement;
        bool matchCase, wholeWord;
    };
    // Touching matches whose whole-word test turns on what was put in.
    std::vector<Round> rounds = {
        {{"-a-a", "x-a-a-a"}, "-a", "-", false, true},
        {{"-a-a", "x-a-a-a"}, "-a", "", false, true},
        {{"-a-a", "x-a-a-a"}, "-a", "x", false, true},
    };
    std::mt19937 random(5);
    while (rounds.size() < 300) {
        QByteArrayList lines(2);
        for (QByteArray& line : lines)
            for (int n = int(random() % 10); n > 0; --n)
                line += pieces[random() % std::size(pieces)];
        rounds.push_back(Round{lines, QString::fromUtf8(patterns[random() % std::size(patterns)]),
                               QString::fromUtf8(replacements[random() % std::size(replacements)]), random() % 2 == 0,
                               random() % 2 == 0});
    }
    for (const auto& [lines, pattern, replacement, matchCase, wholeWord] : rounds) {
        const auto run = [&](bool all) {
            ViewFixture f(lines);
            CEditReplaceDlg dialog(f.view.get());
            dialog.m_sText = pattern;
            dialog.m_sNewText = replacement;
            dialog.m_bMatchCase = matchCase;
            dialog.m_bWholeWord = wholeWord;
            dialog.m_nScope = 1;
            dialog.LoadValues();
            if (all) {
                dialog.OnReplaceAll();
            } else {
                dialog.OnReplace();
                while (dialog.m_bFound)
                    dialog.OnReplace();
            }
            return f.Lines();
        };
        ASSERT_EQ(run(true), run(false)) << lines.join("|").constData() << " / " << pattern.toStdString() << " -> "
                                         << replacement.toStdString() << (matchCase ? " case" : "")
                                         << (wholeWord ? " word" : "");
    }
}

// Replace All through the dialog in a CP949 script whose line holds no
// ASCII byte leaves the text it leaves in the same script in UTF-8, with
// something put in and with nothing.
TEST_F(ToolsFixture, ReplaceAllInLinesWithoutAsciiLeavesWhatUtf8Leaves)
{
    for (const NoAsciiRow& row : NoAsciiRows()) {
        for (const char* replacement : {"치", ""}) {
            const auto replaced = [&](ScriptEncoding encoding) {
                home.write("script.kx", InEncoding(row.line, encoding));
                ViewFixture f;
                EXPECT_TRUE(f.buffer.LoadFromFile(home.file("script.kx")));
                EXPECT_EQ(f.buffer.GetEncoding(), encoding);
                f.view = std::make_unique<CKxEditView>(&f.buffer);
                f.Show(QSize(640, 320));
                CEditReplaceDlg dialog(f.view.get());
                dialog.m_sText = DecodeScriptLine(row.pattern, ScriptEncoding::Cp949);
                dialog.m_sNewText = QString::fromUtf8(replacement);
                dialog.m_bMatchCase = row.flags & FIND_MATCH_CASE;
                dialog.m_bWholeWord = row.flags & FIND_WHOLE_WORD;
                dialog.m_nScope = 1;
                dialog.LoadValues();
                dialog.OnReplaceAll();
                return DecodeScriptLine(f.Lines().value(0), encoding);
            };
            const QString cp949 = replaced(ScriptEncoding::Cp949);
            EXPECT_EQ(cp949, replaced(ScriptEncoding::Utf8)) << row.name << " -> \"" << replacement << "\"";
            EXPECT_NE(cp949, DecodeScriptLine(row.line, ScriptEncoding::Cp949)) << row.name;
        }
    }
    EXPECT_EQ(messages, QStringList());
}

TEST(TextViewMarks, BookmarksAndBreakPoints)
{
    QByteArrayList lines;
    for (int i = 0; i < 60; ++i)
        lines.append("line");
    ViewFixture f(lines);
    f.view->PlaceCursor(TextPos{2, 10});
    f.view->ExecuteCommand(ID_EDIT_TOGGLE_BOOKMARK0 + 2);
    f.view->PlaceCursor(TextPos{2, 40});
    f.view->ExecuteCommand(ID_EDIT_TOGGLE_BOOKMARK0 + 2);
    EXPECT_EQ(f.buffer.GetLineFlags(10), 0u);
    EXPECT_EQ(f.buffer.GetLineFlags(40), 0x4u);
    f.view->PlaceCursor(TextPos{0, 0});
    f.view->ExecuteCommand(ID_EDIT_GO_BOOKMARK0 + 2);
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{0, 40}));
    EXPECT_GT(f.view->GetFirstVisibleLine(), 0);
    f.view->ExecuteCommand(ID_EDIT_CLEAR_BOOKMARKS);
    EXPECT_EQ(f.buffer.FindLineWithAnyFlag(0x3FF), -1);

    QAction* next = f.view->GetAction(ID_EDIT_NEXT_BREAKPOINT);
    EXPECT_FALSE(next->isEnabled());
    f.view->PlaceCursor(TextPos{0, 3});
    f.Key(Qt::Key_F9);
    f.view->PlaceCursor(TextPos{0, 7});
    f.Key(Qt::Key_F9);
    EXPECT_TRUE(next->isEnabled());
    f.view->PlaceCursor(TextPos{0, 3});
    f.Key(Qt::Key_F2);
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{0, 7}));
    f.Key(Qt::Key_F2);
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{0, 3}));
    f.Key(Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_EQ(f.view->GetCursorPos(), (TextPos{0, 7}));
    f.Key(Qt::Key_F9, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.buffer.FindLineWithFlag(LF_BREAKPOINT), -1);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_FALSE(f.view->ExecuteCommand(ID_EDIT_NEXT_BREAKPOINT));
}

namespace {
class FooterRecordingView : public CKxEditView {
public:
    using CKxEditView::CKxEditView;
    mutable QStringList footers;

protected:
    QString GetPrintFooterText(int page, int pageCount) const override
    {
        footers.append(CKxEditView::GetPrintFooterText(page, pageCount));
        return footers.back();
    }
};
} // namespace

TEST_F(ToolsFixture, PrintsToPdfWithPageFooters)
{
    CEditorProfile().Settings().setValue("KxEdit/PageSetup/TopMargin", 1000);
    QByteArrayList lines;
    for (int i = 0; i < 150; ++i)
        lines.append(i % 10 == 0 ? QByteArray() : "\tM.Touch(" + QByteArray::number(i) + ", 20);");
    ViewFixture f;
    f.Load(lines);
    auto view = std::make_unique<FooterRecordingView>(&f.buffer);
    FooterRecordingView* printing = view.get();
    f.view = std::move(view);
    f.Show(QSize(400, 200));
    QTemporaryDir out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("script.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    const int pages = f.view->PrintDocument(printer);
    ASSERT_GE(pages, 2);
    QStringList expected;
    for (int page = 1; page <= pages; ++page)
        expected.append(QStringLiteral("Page %1/%2").arg(page).arg(pages));
    EXPECT_EQ(printing->footers, expected);
    QFile pdf(out.filePath("script.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n"), pages);
    // Wider margins leave room for fewer lines: more pages.
    CEditorProfile().Settings().setValue("KxEdit/PageSetup/TopMargin", 10000);
    QPrinter second(QPrinter::HighResolution);
    second.setOutputFormat(QPrinter::PdfFormat);
    second.setOutputFileName(out.filePath("second.pdf"));
    second.setPageSize(QPageSize(QPageSize::A4));
    EXPECT_GT(f.view->PrintDocument(second), pages);
}

// Page Setup on a profile that lacks the margins, while another window
// stores a top and a left margin: taken as shown it keeps both and writes
// the other two as shown (10 mm); a left margin changed in the dialog is
// this window's and goes over the other's.
TEST_F(ToolsFixture, PageSetupKeepsTheMarginsAnotherWindowStoredWhileItWasUp)
{
    const struct {
        const char* name;
        double leftHere; // mm in the dialog; 0: as shown
        int left;        // in the profile at the end
    } cases[] = {{"taken as shown", 0, 2000}, {"the left margin changed", 15, 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(home.file("Quibex Tool.ini"));
        ViewFixture f({"a"});
        f.Show(QSize(400, 200));
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            {
                CEditorProfile other;
                other.Settings().setValue("KxEdit/PageSetup/TopMargin", 2500);
                other.Settings().setValue("KxEdit/PageSetup/LeftMargin", 2000);
            }
            if (c.leftHere > 0) {
                auto* left = dialog->findChild<QDoubleSpinBox*>(QStringLiteral("leftMargin"));
                ASSERT_NE(left, nullptr);
                left->setValue(c.leftHere);
            }
            dialog->accept();
        });
        f.view->GetAction(ID_FILE_PAGE_SETUP)->trigger();
        QSettings saved(home.file("Quibex Tool.ini"), QSettings::IniFormat);
        EXPECT_EQ(saved.value("KxEdit/PageSetup/TopMargin").toInt(), 2500);
        EXPECT_EQ(saved.value("KxEdit/PageSetup/LeftMargin").toInt(), c.left);
        EXPECT_EQ(saved.value("KxEdit/PageSetup/RightMargin").toInt(), 1000);
        EXPECT_EQ(saved.value("KxEdit/PageSetup/BottomMargin").toInt(), 1000);
        EXPECT_EQ(messages, QStringList());
    }
}
