// The script editor in the real program on an X display with a window
// manager, driven by keys: Replace All from a caret far down and over a
// selection, and the name the status bar gives each kind of line end, with
// the file's bytes kept by a save, a script another program changes while
// another window has the focus, read-only scripts, and the names Save As
// gives new scripts. The status bar is read from shots of the window, against
// its own font's rendering of the texts looked for.
#include "mframe/controls/skinbutton.h"
#include "support/desktop.h"
#include "support/otheruser.h"
#include "realeditor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sys/stat.h>

namespace {

// `text` as the status bar draws it: in its caption font and `colour` on its
// grey face, against the left or right edge of its field (which decides
// where between pixels the glyphs fall), cut to the rows and columns with ink.
QImage StatusText(const QString& text, Qt::Alignment edge, const QColor& colour = Qt::black)
{
    const QFont font = CSkinButton::CaptionFont();
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_RGB32);
    image.fill(QColor(199, 199, 199));
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(image.rect().adjusted(4, 4, -4, -4), edge | Qt::AlignVCenter, text);
    }
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(199, 199, 199))
                ink |= QRect(x, y, 1, 1);
    return image.copy(ink);
}

// Whether the bottom rows of the shot show `text` as the status bar draws it.
bool StatusBarShows(const QImage& shot, const QString& text, Qt::Alignment edge = Qt::AlignLeft,
                    const QColor& colour = Qt::black)
{
    const QImage want = StatusText(text, edge, colour);
    const int rows = 40;
    for (int top = std::max(0, shot.height() - rows); top + want.height() <= shot.height(); ++top)
        for (int left = 0; left + want.width() <= shot.width(); ++left) {
            bool same = true;
            for (int y = 0; y < want.height() && same; ++y) {
                const QRgb* a = reinterpret_cast<const QRgb*>(shot.constScanLine(top + y)) + left;
                const QRgb* b = reinterpret_cast<const QRgb*>(want.constScanLine(y));
                for (int x = 0; x < want.width() && same; ++x)
                    same = (a[x] & 0xFFFFFF) == (b[x] & 0xFFFFFF);
            }
            if (same)
                return true;
        }
    return false;
}

struct LineEndShape {
    const char* name;
    QByteArray bytes;
    const char* shown;      // the status bar's name for it
    int lines;              // as the editor shows them
    QByteArray typedLineEnd; // what Return puts in
};

const LineEndShape kShapes[] = {
    {"CR LF", "Touch(1);\r\nTouch(2);\r\n", "DOS", 3, "\r\n"},
    {"LF", "Touch(1);\nTouch(2);\n", "UNIX", 3, "\n"},
    {"CR", "Touch(1);\rTouch(2);\r", "MAC", 3, "\r"},
    {"LF CR", "Touch(1);\n\rTouch(2);\n\r", "LF CR", 3, "\n\r"},
    {"CR LF, then a lone LF", "Touch(1);\r\nTouch(2);\nTouch(3);\r\n", "DOS", 3, "\r\n"},
    {"LF, then a lone CR", "Touch(1);\nTouch(2);\rTouch(3);\n", "UNIX", 3, "\n"},
    {"LF after a first line of 40 KB", "// " + QByteArray(40000, 'x') + "\nTouch(2);\n", "UNIX", 3, "\n"},
    {"CR after a first line of 40 KB", "// " + QByteArray(40000, 'x') + "\rTouch(2);\r", "MAC", 3, "\r"},
};

// Each kind of file opened in one program: the status bar names its line
// ends and, at the end of the text, counts its lines; a save after an edit
// that was taken back writes the same bytes (by a new file: the inode
// changes), and a line break typed at the start goes in as the file's own.
TEST(EditorProgram, LineEndsAreNamedByTheirBytesAndKeptBySaves)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp()) << desktop.Problem().toStdString();
    TempProgramFolder home;
    for (size_t i = 0; i < std::size(kShapes); ++i)
        home.write(QStringLiteral("TestSuite/Script/shape%1.kx").arg(i), kShapes[i].bytes);
    const QString shots = qEnvironmentVariable("QUIBEX_SHOT_DIR", home.file("shots"));
    QDir().mkpath(shots);
    RealEditor editor(desktop, home);
    ASSERT_TRUE(editor.IsUp());
    const QStringList names = {"DOS", "UNIX", "MAC", "LF CR"};
    for (size_t i = 0; i < std::size(kShapes); ++i) {
        const LineEndShape& shape = kShapes[i];
        SCOPED_TRACE(shape.name);
        const QString path = home.file(QStringLiteral("TestSuite/Script/shape%1.kx").arg(i));
        ASSERT_TRUE(editor.Open(path));
        editor.Run("xdotool key ctrl+End");
        const QString position = QStringLiteral("Ln %1, Col 1").arg(shape.lines);
        const QString shot = QStringLiteral("%1/lineend%2.png").arg(shots).arg(i);
        QStringList shown;
        EXPECT_TRUE(WaitUntil([&] {
            const QImage image = editor.Shot(shot);
            shown.clear();
            for (const QString& name : names)
                if (StatusBarShows(image, name))
                    shown << name;
            return shown == QStringList{QString::fromLatin1(shape.shown)} && StatusBarShows(image, position, Qt::AlignRight);
        })) << "shown: " << shown.join(", ").toStdString() << " (" << shot.toStdString() << ")";

        const QByteArray inode = editor.Run(QStringLiteral("stat -c %i '%1'").arg(path));
        editor.Run("xdotool key --delay 50 ctrl+Home x BackSpace ctrl+s");
        EXPECT_TRUE(WaitUntil([&] { return editor.Run(QStringLiteral("stat -c %i '%1'").arg(path)) != inode; }))
            << "not saved";
        EXPECT_EQ(home.read(QStringLiteral("TestSuite/Script/shape%1.kx").arg(i)), shape.bytes);

        editor.Run("xdotool key --delay 50 ctrl+Home y Return ctrl+s");
        const QByteArray edited = "y" + shape.typedLineEnd + shape.bytes;
        EXPECT_TRUE(WaitUntil([&] { return home.read(QStringLiteral("TestSuite/Script/shape%1.kx").arg(i)) == edited; }))
            << home.read(QStringLiteral("TestSuite/Script/shape%1.kx").arg(i)).toPercentEncoding().constData();
    }
    EXPECT_EQ(editor.ExitCode(), 0);
}

// The script: "Touch" on each of 10,000 lines, and on line 4,801 a word
// that Find can put the caret on.
QByteArray TouchScript(const std::function<QByteArray(int line)>& touch)
{
    QByteArray script;
    for (int i = 0; i < 10000; ++i)
        script += "M." + touch(i) + "(" + QByteArray::number(i) + ");" + (i == 4800 ? " // here" : "") + "\r\n";
    return script;
}

// Ctrl+H, the find and replace texts typed into their fields, the scope
// chosen by its key (alt+s selection, alt+o whole file), Replace All. Then a
// look for a message box (as long as one is awaited, else two seconds; one
// that comes later takes the Escape meant for the dialog) and Escape.
// Answers "box" when a box came up (it is answered with Return) and
// "closed" when Escape closed the dialog.
QByteArray ReplaceAll(const RealEditor& editor, const char* find, const char* replace, const char* scope, bool boxAwaited = false)
{
    return editor.Run(QStringLiteral(R"sh(
focus "$wid"
xdotool key ctrl+h
keys_on Replace || exit
xdotool key alt+n ctrl+a; xdotool type --delay 20 '%1'
xdotool key alt+p ctrl+a; xdotool type --delay 20 '%2'
xdotool key %3 alt+a
n=0; while [ $n -lt %4 ]; do
  if [ "$(xdotool search --onlyvisible --name 'Quibex Tool' 2>/dev/null | wc -l)" -gt 1 ]; then
    echo box; keys_on 'Quibex Tool'; xdotool key Return; keys_on Replace; break
  fi
  n=$((n+1)); sleep 0.1
done
xdotool key Escape
timeout 30 sh -c 'while xdotool search --onlyvisible --name "^Replace$" >/dev/null; do sleep 0.1; done' && echo closed
focus "$wid"
)sh").arg(QLatin1String(find), QLatin1String(replace), QLatin1String(scope))
                          .arg(boxAwaited ? 300 : 20));
}

// With the caret on line 4,801 (put there by Find), Replace All over the
// whole file changes every "Touch" once, also into "TouchTouch", with no box
// after it; one undo takes it all back. Over a selection of three lines it
// changes those three. A text that is nowhere brings "Cannot find string".
TEST(EditorProgram, ReplaceAllChangesEveryMatchOfItsScopeOnce)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp()) << desktop.Problem().toStdString();
    TempProgramFolder home;
    const QByteArray original = TouchScript([](int) { return QByteArray("Touch"); });
    home.write("TestSuite/Script/Touches.kx", original);
    const QString path = home.file("TestSuite/Script/Touches.kx");
    RealEditor editor(desktop, home);
    ASSERT_TRUE(editor.IsUp());
    ASSERT_TRUE(editor.Open(path));
    const auto savedAs = [&](const QByteArray& expected) {
        editor.Run("xdotool key ctrl+s");
        return WaitUntil([&] { return home.read("TestSuite/Script/Touches.kx") == expected; });
    };

    // The caret onto line 4,801: Find leaves it behind the match there.
    EXPECT_EQ(editor.Run(R"sh(xdotool key ctrl+f; keys_on Find && xdotool type --delay 20 here && xdotool key Return
timeout 30 sh -c 'while xdotool search --onlyvisible --name "^Find$" >/dev/null; do sleep 0.1; done' || echo "find stayed"
focus "$wid")sh"),
              "");
    EXPECT_EQ(ReplaceAll(editor, "Touch", "TouchTouch", "alt+o"), "closed");
    EXPECT_TRUE(savedAs(TouchScript([](int) { return QByteArray("TouchTouch"); }))) << "not every Touch was replaced once";

    editor.Run("xdotool key ctrl+z");
    EXPECT_TRUE(savedAs(original)) << "one undo did not take it back";

    // Lines 2 to 4 selected from their starts to the start of line 5.
    editor.Run("xdotool key ctrl+Home Down shift+Down shift+Down shift+Down");
    EXPECT_EQ(ReplaceAll(editor, "Touch", "Tap", "alt+s"), "closed");
    EXPECT_TRUE(savedAs(TouchScript([](int line) { return QByteArray(line >= 1 && line <= 3 ? "Tap" : "Touch"); })))
        << "the selection's lines were not the ones replaced";

    EXPECT_EQ(ReplaceAll(editor, "Nowhere", "x", "alt+o", true), "box\nclosed");
    EXPECT_EQ(editor.ExitCode(), 0);
}

// Another program rewrites the open script while a second window has the
// focus. Without edits the focus coming back reads the newer bytes (a
// character typed and saved lands in front of them); with edits it asks,
// and Escape (Cancel) writes nothing.
TEST(EditorProgram, AScriptChangedByAnotherProgramIsReadAgainOrAskedAbout)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp()) << desktop.Problem().toStdString();
    TempProgramFolder home;
    const QString path = home.file("TestSuite/Script/A.kx");
    home.write("TestSuite/Script/A.kx", "// old\r\n");
    RealEditor editor(desktop, home);
    ASSERT_TRUE(editor.IsUp());
    ASSERT_TRUE(editor.Open(path));
    // Written beside and renamed over, as editors and version control do;
    // the focus goes to another window and back.
    const auto changeAndComeBack = [&](const char* bytes) {
        return editor.Run(QStringLiteral(R"sh(
printf '%1' > '%2.tmp' && mv '%2.tmp' '%2'
xmessage -geometry +900+700 other >/dev/null 2>&1 & other=$!
owid=$(timeout 30 xdotool search --sync --onlyvisible --name xmessage | head -n 1)
focus "$owid"; sleep 0.3
focus "$wid"; sleep 1
kill $other
)sh").arg(QLatin1String(bytes), path));
    };
    changeAndComeBack("// newer\\r\\n");
    editor.Run("xdotool key --delay 50 ctrl+Home x ctrl+s");
    EXPECT_TRUE(WaitUntil([&] { return home.read("TestSuite/Script/A.kx") == "x// newer\r\n"; }))
        << home.read("TestSuite/Script/A.kx").constData();

    editor.Run("xdotool key --delay 50 ctrl+Home y");
    changeAndComeBack("// third\\r\\n");
    EXPECT_EQ(editor.Run("box_up"), "box up");
    const QByteArray answered = editor.Run("keys_on 'Quibex Tool' && xdotool key Escape && echo cancelled");
    EXPECT_TRUE(answered.endsWith("cancelled")) << answered.constData();
    QThread::msleep(500);
    EXPECT_EQ(home.read("TestSuite/Script/A.kx"), "// third\r\n");
}

// A member of the script's team folder (group-writable, no sticky bit)
// keeps swapping a link to the saver's private file with the script while
// the user presses Ctrl+S again and again: the private file is never
// written (a save that finds the name leading there asks first or says it
// wrote nothing), and once the swapping stops the next Ctrl+S writes the
// script.
TEST(EditorProgram, SavesDuringALinkSwapWriteOnlyTheScript)
{
    SKIP_UNLESS_ROOT();
    using namespace otheruser;
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp()) << desktop.Problem().toStdString();
    TempProgramFolder home;
    Give(home.path(), 0, 0, 0755);
    home.write("TestSuite/Team/A.kx", "// old\r\n");
    Give(home.file("TestSuite"), 0, 0, 0755);
    Give(home.file("TestSuite/Team"), 0, kGroup, 02775);
    const QString path = home.file("TestSuite/Team/A.kx");
    Give(path, kMember, kGroup, 0664);
    home.write("private.txt", "the saver's own\n");
    Give(home.file("private.txt"), 0, 0, 0600);
    RealEditor editor(desktop, home);
    ASSERT_TRUE(editor.IsUp());
    ASSERT_TRUE(editor.Open(path));
    editor.Run("xdotool key --delay 50 ctrl+Home x; sleep 0.5");

    const QByteArray script = QFile::encodeName(path);
    const QByteArray link = QFile::encodeName(home.file("TestSuite/Team/.swap"));
    const pid_t swapper = ::fork();
    if (swapper == 0) {
        if (::setgroups(1, &kGroup) != 0 || ::setresgid(kGroup, kGroup, kGroup) != 0
            || ::setresuid(kMember, kMember, kMember) != 0
            || ::symlink(QFile::encodeName(home.file("private.txt")).constData(), link.constData()) != 0)
            ::_exit(2);
        for (;;) {
            ::renameat2(AT_FDCWD, link.constData(), AT_FDCWD, script.constData(), RENAME_EXCHANGE);
            ::usleep(500);
        }
    }
    const QByteArray boxes = editor.Run(R"sh(
boxes=0
for i in $(seq 20); do
  focus "$wid"; xdotool key ctrl+s; sleep 0.4
  while [ "$(xdotool search --onlyvisible --name 'Quibex Tool' | wc -l)" -ge 2 ]; do
    keys_on 'Quibex Tool' && xdotool key Escape; boxes=$((boxes+1)); sleep 0.3
  done
done
echo $boxes
)sh");
    ::kill(swapper, SIGKILL);
    ::waitpid(swapper, nullptr, 0);
    std::cout << "[ swapped  ] boxes during the swapping: " << boxes.constData() << "\n";
    struct stat named {};
    ASSERT_EQ(::lstat(script.constData(), &named), 0);
    if (S_ISLNK(named.st_mode)) {
        ASSERT_EQ(::renameat2(AT_FDCWD, link.constData(), AT_FDCWD, script.constData(), RENAME_EXCHANGE), 0);
    }
    EXPECT_EQ(home.read("private.txt"), "the saver's own\n");
    EXPECT_EQ(StatOf(home.file("private.txt")).st_mode & 07777, 0600u);

    editor.Run("focus \"$wid\"; xdotool key ctrl+s");
    EXPECT_TRUE(WaitUntil([&] { return home.read("TestSuite/Team/A.kx") == "x// old\r\n"; }))
        << home.read("TestSuite/Team/A.kx").constData();
    EXPECT_EQ(home.read("private.txt"), "the saver's own\n");
}

// A script another program made read-only (chmod 444) after it was opened,
// with an edit typed. Ctrl+S and F5 write nothing over it (the tests run as
// root, whom the system lets write anything): a box says why; Escape
// cancels, and Return takes its Save As, which writes the edit to another
// file. The file keeps its bytes and its mode.
TEST(EditorProgram, AScriptMadeReadOnlyIsNotWrittenBySaveOrRun)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp()) << desktop.Problem().toStdString();
    TempProgramFolder home;
    const QString path = home.file("TestSuite/Script/A.kx");
    const QString copy = home.file("TestSuite/Script/Copy.kx");
    home.write("TestSuite/Script/A.kx", "// old\r\n");
    const QString shots = qEnvironmentVariable("QUIBEX_SHOT_DIR", home.file("shots"));
    QDir().mkpath(shots);
    RealEditor editor(desktop, home);
    ASSERT_TRUE(editor.IsUp());
    ASSERT_TRUE(editor.Open(path));
    editor.Run(QStringLiteral("xdotool key --delay 50 ctrl+Home x; sleep 0.5; chmod 444 '%1'").arg(path));
    const auto mode = [&] { return editor.Run(QStringLiteral("stat -c %a '%1'").arg(path)); };
    for (const char* key : {"ctrl+s", "F5"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(editor.Run(QStringLiteral("xdotool key %1; box_up").arg(QLatin1String(key))), "box up");
        if (QLatin1String(key) == QLatin1String("ctrl+s"))
            editor.Run(QStringLiteral("import -window root '%1/writeprotected-box.png'").arg(shots));
        const QByteArray answered = editor.Run("keys_on 'Quibex Tool' && xdotool key Escape && echo cancelled");
        EXPECT_TRUE(answered.endsWith("cancelled")) << answered.constData();
        QThread::msleep(500);
        EXPECT_EQ(home.read("TestSuite/Script/A.kx"), "// old\r\n");
        EXPECT_EQ(mode(), "444");
    }
    EXPECT_EQ(editor.Run("xdotool key ctrl+s; box_up"), "box up");
    const QByteArray saved = editor.Run(QStringLiteral(R"sh(
keys_on 'Quibex Tool' && xdotool key Return
timeout 60 xdotool search --sync --onlyvisible --name '^Save As$' >/dev/null || { echo "no save dialog"; exit; }
keys_on 'Save As' || exit
xdotool key ctrl+a; xdotool type --delay 20 '%1'; xdotool key Return
timeout 60 sh -c 'while xdotool search --onlyvisible --name "^Save As$" >/dev/null; do sleep 0.1; done' && echo saved
)sh").arg(copy));
    EXPECT_TRUE(saved.endsWith("saved")) << saved.constData();
    EXPECT_TRUE(WaitUntil([&] { return home.read("TestSuite/Script/Copy.kx") == "x// old\r\n"; }))
        << home.read("TestSuite/Script/Copy.kx").constData();
    EXPECT_EQ(home.read("TestSuite/Script/A.kx"), "// old\r\n");
    EXPECT_EQ(mode(), "444");
    EXPECT_EQ(editor.ExitCode(), 0);
}

// Save As of new scripts in a fresh program folder, which has no Script
// folder yet: the dialog offers the name "Script" in TestSuite. A name
// without an extension is a script's, with ".kx" added, and where a file has
// that name the dialog asks about it and Yes replaces it; a name with an
// extension is kept as typed.
TEST(EditorProgram, SaveAsOfANewScriptGivesANameWithoutExtensionTheScriptType)
{
    struct Row {
        const char* typed; // into the name field; empty: Return on the name offered
        const char* saved; // the file written, in TestSuite
        bool asked;        // the file was there: the dialog asks, and Yes replaces it
    };
    const Row rows[] = {
        {"hello", "hello.kx", false},
        {"", "Script.kx", false},
        {"notes.txt", "notes.txt", false},
        {"Old", "Old.kx", true},
    };
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp()) << desktop.Problem().toStdString();
    TempProgramFolder home;
    home.write("TestSuite/Old.kx", "// old\r\n");
    RealEditor editor(desktop, home);
    ASSERT_TRUE(editor.IsUp());
    QStringList files = {QStringLiteral("Old.kx")};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.saved);
        const QString text = QStringLiteral("// ") + QLatin1String(row.saved);
        const QByteArray out = editor.Run(QStringLiteral(R"sh(
focus "$wid"
xdotool key ctrl+n; xdotool type --delay 20 '%1'; xdotool key ctrl+s
timeout 60 xdotool search --sync --onlyvisible --name '^Save As$' >/dev/null || { echo "no save dialog"; exit; }
keys_on 'Save As' || exit
dlg=$(xdotool getwindowfocus)
[ -z '%2' ] || { xdotool key ctrl+a; xdotool type --delay 20 '%2'; }
xdotool key Return
if [ %3 = 1 ]; then
  timeout 20 sh -c 'until f=$(xdotool getwindowfocus) && [ "$f" != "$0" ] && [ "$(xdotool getwindowname "$f")" = "Save As" ]; do sleep 0.1; done' "$dlg" || { echo "not asked"; exit; }
  xdotool key y
fi
timeout 60 sh -c 'while xdotool search --onlyvisible --name "^Save As$" >/dev/null; do sleep 0.1; done' && echo saved
)sh").arg(text, QLatin1String(row.typed)).arg(row.asked ? 1 : 0));
        EXPECT_TRUE(out.endsWith("saved")) << out.constData();
        const QString saved = QStringLiteral("TestSuite/") + QLatin1String(row.saved);
        EXPECT_TRUE(WaitUntil([&] { return home.read(saved) == text.toUtf8(); })) << home.read(saved).constData();
        if (!row.asked)
            files << QLatin1String(row.saved);
    }
    files.sort();
    EXPECT_EQ(QDir(home.file("TestSuite")).entryList(QDir::Files, QDir::Name).join(u' ').toStdString(),
              files.join(u' ').toStdString());
    EXPECT_EQ(editor.ExitCode(), 0);
}

// A script that is read-only when it is opened says so in the status bar,
// and a key it refuses brings a notice there, with no box.
TEST(EditorProgram, AReadOnlyScriptSaysSoAndSaysWhyAKeyDidNothing)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp()) << desktop.Problem().toStdString();
    TempProgramFolder home;
    const QString path = home.file("TestSuite/Script/RO.kx");
    home.write("TestSuite/Script/RO.kx", "// fixed\r\n");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString shots = qEnvironmentVariable("QUIBEX_SHOT_DIR", home.file("shots"));
    QDir().mkpath(shots);
    RealEditor editor(desktop, home);
    ASSERT_TRUE(editor.IsUp());
    ASSERT_TRUE(editor.Open(path));
    const QString opened = shots + QStringLiteral("/readonly-opened.png");
    EXPECT_TRUE(WaitUntil([&] { return StatusBarShows(editor.Shot(opened), "Read-only", Qt::AlignLeft, QColor(170, 0, 0)); }))
        << opened.toStdString();
    editor.Run("xdotool key --delay 50 ctrl+End x Return");
    const QString typed = shots + QStringLiteral("/readonly-typed.png");
    EXPECT_TRUE(WaitUntil([&] { return StatusBarShows(editor.Shot(typed), "RO.kx is read-only (write-protected when opened)"); }))
        << typed.toStdString();
    EXPECT_EQ(editor.Run("xdotool search --onlyvisible --name 'Quibex Tool' | wc -l"), "1"); // no box
    EXPECT_EQ(home.read("TestSuite/Script/RO.kx"), "// fixed\r\n");
    EXPECT_EQ(editor.ExitCode(), 0);
}

} // namespace
