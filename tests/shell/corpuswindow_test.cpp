// Every script of the corpus through the real window: opened with File >
// Open, shown as the text it was written as, one character typed on the
// keyboard, saved with File > Save. The file then holds its old bytes with
// the typed character's bytes in the script's own encoding at the caret, and
// reads back in that encoding: no script ever holds two encodings.
#include "windowfixture.h"
#include "common/messagebox.h"
#include "common/textcodec.h"
#include "mframe/editor/views/screditerview.h"
#include "mframe/shell/commandids.h"
#include "support/filedialoganswer.h"
#include "support/scriptcorpus.h"

#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

using namespace scriptcorpus;

struct Key {
    const char* text;
    Qt::Key key;
    bool inCp949; // CP949 holds Korean and ASCII only
};

// What is typed, key by key, and where: after the first non-ASCII character
// of the first line that has one, or at the end of that line.
struct Edit {
    const char* what;
    bool afterFirstWide;
    std::vector<Key> keys;
};

const Edit kEdits[] = {
    // A word of its own: a letter glued to a word that reads both ways
    // makes another word, which may well read the other way.
    {"x at the end of the words' line", false, {{" ", Qt::Key_Space, true}, {"x", Qt::Key_X, true}}},
    {"가 and é after the first non-ASCII character", true,
     {{"가", Qt::Key_unknown, true}, {"é", Qt::Key_Eacute, false}}},
};

struct Line {
    int start;
    int length;
};

// The script's lines, as the editor splits them.
std::vector<Line> Lines(const QString& text)
{
    std::vector<Line> lines;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back({start, i - start});
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    lines.push_back({start, int(text.size()) - start});
    return lines;
}

QString Visible(QString text)
{
    return text.replace(QLatin1String("\r"), QLatin1String("\\r")).replace(QLatin1String("\n"), QLatin1String("\\n"));
}

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

const char* Name(StoredEncoding encoding)
{
    switch (encoding) {
    case StoredEncoding::Cp949:
        return "CP949";
    case StoredEncoding::Utf8:
        return "UTF-8";
    default:
        return "another encoding";
    }
}

ScriptEncoding ForEditor(StoredEncoding encoding)
{
    return encoding == StoredEncoding::Cp949 ? ScriptEncoding::Cp949 : ScriptEncoding::Utf8;
}

class CorpusWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        SetMessageBoxHandler([this](const QString& text, const QString&, int) {
            m_boxes << text;
            return int(ID_OK_ANSWER);
        });
        StartWindow();
        m_frame->resize(1000, 700);
        m_frame->show();
        QApplication::setActiveWindow(m_frame.get());
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        SetMessageBoxHandler(nullptr);
    }

    // One script through one edit; what went wrong, if anything.
    QStringList Check(const Script& script, const Edit& edit, bool throughDialog)
    {
        QStringList problems;
        const QByteArray original = Encoded(script);
        m_home.write(kFile, original);
        m_boxes.clear();
        // File > Open hands the path its dialog took to OpenScript: some
        // scripts go through the dialog, the rest (a dialog costs more than
        // all else together) straight to OpenScript.
        bool opened = false;
        if (throughDialog) {
            AnswerNextFileDialog(m_home.file(kFile));
            opened = m_frame->Dispatch(ID_OPEN_SCRIPT); // what it shows is checked below
        } else {
            opened = m_frame->OpenScript(m_home.file(kFile));
        }
        if (!opened || !m_boxes.isEmpty())
            return {"not opened: " + m_boxes.join(QLatin1String(" | "))};
        CScrEditerView* view = m_frame->EditorView();
        if (view->GetEncoding() != ForEditor(script.encoding))
            problems << QStringLiteral("read as %1").arg(view->GetEncoding() == ScriptEncoding::Cp949 ? "CP949" : "UTF-8");
        const std::vector<Line> lines = Lines(script.text);
        if (view->GetLineCount() != int(lines.size()))
            problems << QStringLiteral("shown in %1 lines, not %2").arg(view->GetLineCount()).arg(lines.size());
        for (int y = 0; y < int(lines.size()) && y < view->GetLineCount(); ++y) {
            const QString expected = script.text.mid(lines[y].start, lines[y].length);
            const QString shown = view->DecodeText(view->GetLine(y));
            if (shown != expected)
                problems << QStringLiteral("line %1 shows \"%2\", not \"%3\"").arg(y + 1).arg(shown, expected);
        }
        if (!problems.isEmpty())
            return problems; // typing into a misread script tells no more

        // The caret's place in the text and in the bytes.
        const auto wide = std::find_if(lines.begin(), lines.end(), [&](const Line& l) {
            return std::any_of(script.text.begin() + l.start, script.text.begin() + l.start + l.length,
                               [](QChar c) { return c.unicode() >= 0x80; });
        });
        const Line words = wide == lines.end() ? lines.front() : *wide;
        const int y = int(wide == lines.end() ? 0 : wide - lines.begin());
        int column = words.length;
        if (edit.afterFirstWide && wide != lines.end()) {
            column = 0;
            while (script.text[words.start + column].unicode() < 0x80)
                ++column;
            column += script.text[words.start + column].isHighSurrogate() ? 2 : 1;
        }
        const int at = words.start + column;
        const auto bytesOf = [&](const QString& text) { return Encoded(Script{text, script.encoding}); };
        const int byteColumn = int(bytesOf(script.text.mid(words.start, column)).size());
        const int byteAt = int(bytesOf(script.text.left(at)).size());

        QString typed;
        int refused = 0;
        for (const Key& key : edit.keys) {
            if (key.inCp949 || script.encoding != StoredEncoding::Cp949)
                typed += QString::fromUtf8(key.text);
            else
                ++refused;
        }
        const QByteArray expectedBytes = original.left(byteAt) + bytesOf(typed) + original.mid(byteAt);
        const QString expectedText = script.text.left(at) + typed + script.text.mid(at);

        view->PlaceCursor(TextPos{byteColumn, y});
        for (const Key& key : edit.keys) {
            QKeyEvent press(QEvent::KeyPress, key.key, Qt::NoModifier, QString::fromUtf8(key.text));
            QCoreApplication::sendEvent(view, &press);
            QKeyEvent release(QEvent::KeyRelease, key.key, Qt::NoModifier, QString::fromUtf8(key.text));
            QCoreApplication::sendEvent(view, &release);
        }
        if (m_boxes.size() != refused)
            problems << QStringLiteral("%1 messages while typing, not %2: %3")
                            .arg(m_boxes.size())
                            .arg(refused)
                            .arg(m_boxes.join(QLatin1String(" | ")));
        const Line edited = Lines(expectedText)[y];
        const QString shown = view->DecodeText(view->GetLine(y));
        if (shown != expectedText.mid(edited.start, edited.length))
            problems << QStringLiteral("after typing the line shows \"%1\"").arg(shown);

        if (!m_frame->Dispatch(ID_FILE_SAVE))
            problems << "File > Save refused";
        const QByteArray saved = m_home.read(kFile);
        if (saved != expectedBytes)
            problems << QStringLiteral("saved %1\n      not %2").arg(Hex(saved), Hex(expectedBytes));
        const auto reread = DecodeStoredFile(saved);
        if (!reread)
            problems << "the saved file cannot be read back";
        else if (reread->encoding != script.encoding || reread->text != expectedText)
            problems << QStringLiteral("the saved file%1 reads back in %2 as \"%3\"")
                            .arg(saved == expectedBytes ? QStringLiteral(", its bytes right,") : QString(),
                                 Name(reread->encoding), Visible(reread->text));
        return problems;
    }

    static constexpr const char* kFile = "TestSuite/Script/Corpus.kx";
    QStringList m_boxes;
};

TEST_F(CorpusWindowTest, EveryScriptIsShownEditedAndSavedInItsOwnEncoding)
{
    const std::vector<Script> corpus = Corpus();
    ASSERT_FALSE(corpus.empty());
    QStringList failures;
    for (size_t i = 0; i < corpus.size(); ++i)
        for (const Edit& edit : kEdits) {
            const QStringList problems = Check(corpus[i], edit, i % 50 == 0);
            if (!problems.isEmpty())
                failures << QStringLiteral("#%1 %2 \"%3\", %4:\n    %5")
                                .arg(i)
                                .arg(Name(corpus[i].encoding), Visible(corpus[i].text), edit.what,
                                     problems.join(QLatin1String("\n    ")));
        }
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << corpus.size() * std::size(kEdits)
                                    << " edits failed:\n"
                                    << failures.join('\n').toStdString();
}

} // namespace
