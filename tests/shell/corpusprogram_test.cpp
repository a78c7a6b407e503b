// Scripts of every kind the corpus holds, through the real program under X
// with a window manager: each opened with File > Open, a Korean syllable and
// a letter typed at its start and saved with Ctrl+S, in one program start.
#include "common/textcodec.h"
#include "support/scriptcorpus.h"
#include "xvfbdrive.h"

#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace scriptcorpus;

// The first line that holds a character beyond ASCII.
QString WordsLine(const QString& text)
{
    for (const QString& line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        if (std::any_of(line.begin(), line.end(), [](QChar c) { return c.unicode() >= 0x80; }))
            return line;
    return QString();
}

struct Kind {
    const char* what;
    StoredEncoding encoding;
    const char* words;   // a pattern the words' line matches
    int utf8Too;         // -1: the bytes are not UTF-8, 1: they are, 0: either
    int count;
};

// Accented letters: Latin-1's and Latin Extended-A's, not the ordinals.
const Kind kKinds[] = {
    {"a Latin word then Korean, bytes that are UTF-8 too", StoredEncoding::Cp949, "[A-Za-z][\\x{AC00}-\\x{D7A3}]", 1, 3},
    {"Korean alone", StoredEncoding::Cp949, "^//[^A-Za-z]*$", 0, 2},
    {"bytes that are not UTF-8", StoredEncoding::Cp949, "", -1, 1},
    {"an ordinal", StoredEncoding::Utf8, "\\d[\\x{AA}\\x{BA}]", 0, 2},
    {"a lone accented letter", StoredEncoding::Utf8, "^// [\\x{C0}-\\x{17F}]$", 0, 1},
    {"a lone accented word", StoredEncoding::Utf8, "^// \\S+$", 0, 2},
    {"an accented word among others", StoredEncoding::Utf8, "^// (?=.* )(?=.*[\\x{C0}-\\x{17F}])", 0, 3},
    {"an accented word in a string", StoredEncoding::Utf8, "\"[^\"]*[\\x{C0}-\\x{17F}]", 0, 1},
};

// A few scripts of each kind, spread over the corpus.
std::vector<Script> Sample()
{
    const std::vector<Script> corpus = Corpus();
    std::vector<Script> sample;
    for (const Kind& kind : kKinds) {
        const QRegularExpression words(QString::fromUtf8(kind.words));
        std::vector<const Script*> matching;
        for (const Script& s : corpus) {
            const bool utf8 = IsValidUtf8(Encoded(s));
            if (s.encoding == kind.encoding && (kind.utf8Too == 0 || utf8 == (kind.utf8Too > 0))
                && words.match(WordsLine(s.text)).hasMatch())
                matching.push_back(&s);
        }
        EXPECT_GE(int(matching.size()), kind.count) << "the corpus has too few scripts with " << kind.what;
        for (int i = 0; i < kind.count && !matching.empty(); ++i) {
            const Script& s = *matching[size_t(i) * matching.size() / size_t(kind.count)];
            if (std::none_of(sample.begin(), sample.end(), [&](const Script& in) { return in.text == s.text; }))
                sample.push_back(s);
        }
    }
    return sample;
}

QString Visible(QString text)
{
    return text.replace(QLatin1String("\r"), QLatin1String("\\r")).replace(QLatin1String("\n"), QLatin1String("\\n"));
}

const QString kTyped = QStringLiteral("가x");

TEST(CorpusProgramTest, ScriptsOfEveryKindAreEditedAndSavedInTheirOwnEncoding)
{
    const std::vector<Script> sample = Sample();
    TempProgramFolder home;
    QStringList names;
    for (size_t i = 0; i < sample.size(); ++i) {
        names << QStringLiteral("c%1.kx").arg(i);
        home.write("TestSuite/Script/" + names.back(), Encoded(sample[i]));
        home.write("original/" + names.back(), Encoded(sample[i]));
    }
    // Each script: File > Open with its path typed into the dialog; once the
    // dialog is gone the script is open (the keys after it wait behind the
    // open). Then "가x" at the caret's place after opening, the start: the
    // syllable's bytes tell the encoding the program read the script in.
    // Ctrl+S, and a wait until the file changes.
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
"$QUIBEX" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
for name in %1; do
  f="$QUIBEX_HOME/TestSuite/Script/$name"
  focus "$wid"
  xdotool key ctrl+o
  timeout 60 xdotool search --sync --onlyvisible --name '^Open$' >/dev/null || { echo "driver: no open dialog for $name"; break; }
  keys_on Open || break
  xdotool type --delay 20 "$f"
  xdotool key Return
  timeout 60 sh -c 'while xdotool search --onlyvisible --name "^Open$" >/dev/null; do sleep 0.1; done' ||
    { echo "driver: the open dialog stayed for $name"; break; }
  focus "$wid"
  held_key UAC00
  xdotool type --delay 50 x
  xdotool key ctrl+s
  timeout 30 sh -c 'while cmp -s "$0" "$1"; do sleep 0.1; done' "$f" "$QUIBEX_HOME/original/$name" ||
    { echo "driver: $name not saved"; break; }
  echo "saved $name"
done
kill -TERM $app; wait "$app"; echo "exit=$?"
)sh").arg(names.join(QLatin1Char(' '))),
                                         QStringLiteral("1280x860x24"), true);
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_FALSE(out.contains("driver:")) << out.constData();

    QStringList failures;
    for (size_t i = 0; i < sample.size(); ++i) {
        const QString edited = kTyped + sample[i].text;
        const QByteArray expected = Encoded(Script{kTyped, sample[i].encoding}) + Encoded(sample[i]);
        const QByteArray saved = home.read("TestSuite/Script/" + names[int(i)]);
        const auto reread = DecodeStoredFile(saved);
        QString problem;
        if (saved != expected)
            problem = QStringLiteral("saved %1\n      not %2").arg(QString::fromLatin1(saved.toHex(' ')),
                                                                   QString::fromLatin1(expected.toHex(' ')));
        else if (!reread || reread->encoding != sample[i].encoding || reread->text != edited)
            problem = QStringLiteral("its bytes right, read back as \"%1\"").arg(Visible(reread ? reread->text : QString()));
        if (!problem.isEmpty())
            failures << QStringLiteral("%1 \"%2\" (%3): %4")
                            .arg(names[int(i)], Visible(sample[i].text),
                                 sample[i].encoding == StoredEncoding::Cp949 ? "CP949" : "UTF-8", problem);
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " of " << sample.size() << " scripts:\n"
                                    << failures.join('\n').toStdString();
}

} // namespace
