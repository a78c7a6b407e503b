// The real program on files whose names are not UTF-8, and files dropped on
// its script area from another program, under X with xdotool.
#include "support/bytenames.h"
#include "xvfbdrive.h"

#include <gtest/gtest.h>

namespace {

using namespace bytenames;

// Waits for the window and gives it the keyboard; the About box opened and
// closed once makes sure the file named on the command line is open.
const char* const kWindowUp = R"sh(
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
focus "$wid"
open_about && close_about
focus "$wid"
)sh";

// Types one character into the open script, saves it and waits until the
// file "$f" holds it; then ends the program.
const char* const kEditSaveEnd = R"sh(
xdotool type --delay 50 'x'
xdotool key --delay 100 ctrl+s
timeout 30 sh -c 'until head -c 1 "$0" | grep -q x; do sleep 0.1; done' "$f" || echo "not saved"
kill -TERM $app; wait "$app"; echo "exit=$?"
[ -z "$source" ] || kill $source
)sh";

struct NameRow {
    const char* what;
    QByteArray folder; // below TestSuite
    QByteArray name;
};
void PrintTo(const NameRow& row, std::ostream* os) { *os << row.what; }

class FileNameTest : public ::testing::TestWithParam<NameRow> {
protected:
    QByteArray Folder() const { return Local(m_home.file("TestSuite/")) + GetParam().folder; }
    TempProgramFolder m_home;
};

const QByteArray kScript = "function main() {\r\n}\r\n";

// A plan of one case whose script is `path`, relative to the plan's folder.
QByteArray PlanOfOneCase(const QByteArray& name, const QByteArray& caseName, const QByteArray& path)
{
    return "<TestPlan name=\"" + name + "\" loop=\"1\" checked=\"1\">\r\n"
           "\t<TestCase name=\"" + caseName + "\" loop=\"1\" checked=\"1\" path=\"" + path + "\"/>\r\n"
           "</TestPlan>\r\n";
}

// A double click on the plan tree's second row: the case below the plan.
const char* const kOpenTheCase = R"sh(
xdotool mousemove --window "$wid" 97 117 click --repeat 2 --delay 80 1
)sh";

// The driver ended the program well, and `script`, by its own bytes, holds
// the edit kEditSaveEnd typed.
void ExpectSavedInPlace(const QByteArray& out, const QByteArray& script)
{
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_FALSE(out.contains("not saved")) << out.constData();
    EXPECT_FALSE(out.contains("driver:")) << out.constData();
    EXPECT_EQ(Read(script), "x" + kScript);
}

// Opened from the command line, edited and saved: the same file, by its
// own name, holds the edit, and no other file appears beside it.
TEST_P(FileNameTest, OpenedFromTheCommandLineIsSavedInPlace)
{
    const NameRow& row = GetParam();
    m_home.write("TestSuite/Script/.keep", "");
    ASSERT_TRUE(row.folder == "Script" || MakeFolder(Folder()));
    const QByteArray file = Folder() + '/' + row.name;
    ASSERT_TRUE(Write(file, kScript));
    const QList<QByteArray> before = List(Folder());
    const QByteArray out = DriveUnderXvfb(m_home, QStringLiteral(R"sh(
f="$(printf '%b' '%1')"
"$QUIBEX" --open "$f" & app=$!
)sh").arg(ForPrintf(file)) + kWindowUp + kEditSaveEnd);
    ExpectSavedInPlace(out, file);
    EXPECT_FALSE(out.contains("Cannot open")) << out.constData();
    EXPECT_EQ(List(Folder()), before);
}

INSTANTIATE_TEST_SUITE_P(Names, FileNameTest,
                         ::testing::Values(NameRow{"Cp949Script", "Script", "bad " + kTest + ".kx"},
                                           NameRow{"Latin1Script", "Script", kCafe + ".KX"},
                                           NameRow{"ScriptInCp949Folder", kHangul, kTest + ".kx"}),
                         [](const auto& info) { return std::string(info.param.what); });

// File > Open on a script whose name is not UTF-8: the dialog lists it;
// taken from the list with the keyboard, it opens, and the save goes to its
// own file. A name typed that is not there is refused and the dialog stays.
TEST(OpenDialogNames, AScriptTakenFromTheListOpensAndIsSavedInPlace)
{
    TempProgramFolder home;
    const QByteArray script = Local(home.file("TestSuite/Script/")) + "bad " + kTest + ".kx";
    home.write("TestSuite/Script/.keep", "");
    ASSERT_TRUE(Write(script, kScript));
    QFile::remove(home.file("TestSuite/Script/.keep"));
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
f="$(printf '%b' '%1')"
"$QUIBEX" & app=$!
)sh").arg(ForPrintf(script)) + kWindowUp + QStringLiteral(R"sh(
xdotool key ctrl+o
timeout 60 xdotool search --sync --onlyvisible --name '^Open$' >/dev/null || echo "driver: no open dialog"
keys_on 'Open'
# A name that is not there: a box says so and takes the keys; once it is
# closed the dialog has them again.
dlg=$(xdotool getwindowfocus)
xdotool type --delay 50 'missing.kx'
xdotool key Return
timeout 30 sh -c 'until f=$(xdotool getwindowfocus) && [ "$f" != "$0" ] && [ "$(xdotool getwindowname "$f")" = Open ]; do sleep 0.1; done' "$dlg" || echo "driver: no box for a missing name"
xdotool key Return
timeout 30 sh -c 'until [ "$(xdotool getwindowfocus)" = "$0" ]; do sleep 0.1; done' "$dlg" || echo "driver: the dialog went with the box"
# From the name field back to the list, the first entry, and Open.
xdotool key --delay 200 shift+Tab Down Return
timeout 60 sh -c 'while xdotool search --onlyvisible --name "^Open$" >/dev/null; do sleep 0.1; done' || echo "driver: open dialog stayed"
focus "$wid"
)sh") + kEditSaveEnd, QStringLiteral("1280x860x24"), true);
    ExpectSavedInPlace(out, script);
    EXPECT_EQ(List(Local(home.file("TestSuite/Script"))), QList<QByteArray>({"bad " + kTest + ".kx"}));
}

// File > Open > Open Plan on a plan named in CP949: a folder typed into the
// dialog's name field is entered, the plan taken from the list opens, the
// plan pane lists its case, and the case's script opens and is saved in place.
TEST(OpenDialogNames, APlanTakenFromTheListOpensInThePlanPane)
{
    TempProgramFolder home;
    home.write("TestSuite/Plans/.keep", "");
    const QByteArray folder = Local(home.file("TestSuite/Plans"));
    const QByteArray script = folder + '/' + kTest + ".kx";
    ASSERT_TRUE(Write(script, kScript));
    ASSERT_TRUE(Write(folder + '/' + kTest + ".plan", PlanOfOneCase(kTest, kTest, kTest + ".kx")));
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
f="$(printf '%b' '%1')"
"$QUIBEX" & app=$!
)sh").arg(ForPrintf(script)) + kWindowUp + QStringLiteral(R"sh(
# File, past Start Wizard and New to Open, and its second item.
xdotool key --delay 200 alt+f Down Down Right Down Return
timeout 60 xdotool search --sync --onlyvisible --name '^Open Plan$' >/dev/null || echo "driver: no open plan dialog"
keys_on 'Open Plan'
xdotool type --delay 50 'TestSuite/Plans'
# Into the folder typed; back to the list, its first entry, and Open.
xdotool key --delay 200 Return shift+Tab Down Return
timeout 60 sh -c 'while xdotool search --onlyvisible --name "^Open Plan$" >/dev/null; do sleep 0.1; done' || echo "driver: open plan dialog stayed"
focus "$wid"
)sh") + kOpenTheCase + kEditSaveEnd, QStringLiteral("1280x860x24"), true);
    ExpectSavedInPlace(out, script);
}

// A plan in a CP949-named folder, its case named in CP949 too: the plan
// pane lists it, a double click on the case opens the script, and the save
// goes to the script's own file.
TEST(PlanPaneNames, ACaseInACp949FolderOpensAndIsSavedInPlace)
{
    TempProgramFolder home;
    home.write("TestSuite/Script/.keep", "");
    const QByteArray folder = Local(home.file("TestSuite/")) + kHangul;
    ASSERT_TRUE(MakeFolder(folder));
    const QByteArray script = folder + '/' + kTest + ".kx";
    ASSERT_TRUE(Write(script, kScript));
    ASSERT_TRUE(Write(folder + "/Plan.Plan", PlanOfOneCase(kHangul, kTest, kTest + ".kx")));
    // The case is the tree's second row, below the plan.
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
f="$(printf '%b' '%1')"
"$QUIBEX" --open "$(printf '%b' '%2')" & app=$!
)sh").arg(ForPrintf(script), ForPrintf(folder + "/Plan.Plan")) + kWindowUp + kOpenTheCase + kEditSaveEnd,
                                        QStringLiteral("1280x860x24"), true);
    ExpectSavedInPlace(out, script);
    QList<QByteArray> files = List(folder);
    for (const char* made : {"Log", "Script", "Exeception", "UserFunction"})
        files.removeAll(made);
    EXPECT_EQ(files, QList<QByteArray>({"Plan.Plan", kTest + ".kx"}));
}

// Names whose bytes read two ways, beside plain ones, on the user's road
// through the window. A plan names its case's script as text; a double
// click on the case opens the script; File > Open lists it as its name
// reads; closing the window asks to save it by that name, and Yes saves it
// to its own file.
struct ReadingRow {
    const char* what;
    QByteArray name; // on disk
    const char* text; // as it reads
};
void PrintTo(const ReadingRow& row, std::ostream* os) { *os << row.what; }

class NameReadingTest : public ::testing::TestWithParam<ReadingRow> {};

// What the window with the keyboard copies with ctrl+c: the clipboard is
// emptied first (and seen empty, so that xclip does not take it back after
// the program) and read once the program has filled it.
const char* const kCopied = R"sh(
copied() {
  printf none | xclip -selection clipboard -i >/dev/null 2>&1
  n=0; until [ "$(xclip -selection clipboard -o 2>/dev/null)" = none ]; do
    n=$((n+1)); [ $n -lt 300 ] || { echo "driver: clipboard not emptied"; return 1; }; sleep 0.1
  done
  xdotool key ctrl+c
  n=0; while [ "$(xclip -selection clipboard -o 2>/dev/null)" = none ]; do
    n=$((n+1)); [ $n -lt 300 ] || { echo "driver: nothing copied"; return 1; }; sleep 0.1
  done
  xclip -selection clipboard -o 2>/dev/null
}
)sh";

TEST_P(NameReadingTest, APlanOpensItsCaseAndTheWindowShowsTheName)
{
    const ReadingRow& row = GetParam();
    TempProgramFolder home;
    home.write("TestSuite/Script/.keep", "");
    const QByteArray folder = Local(home.file("TestSuite/Script"));
    const QByteArray script = folder + '/' + row.name;
    ASSERT_TRUE(Write(script, kScript));
    QFile::remove(home.file("TestSuite/Script/.keep"));
    const QString text = QString::fromUtf8(row.text);
    const QString caseName = text.left(text.lastIndexOf(u'.'));
    home.write("TestSuite/Names.Plan", PlanOfOneCase("Names", caseName.toUtf8(), "Script\\" + text.toUtf8()));
    const QByteArray out = DriveUnderXvfb(home, QString::fromLatin1(kCopied) + QStringLiteral(R"sh(
"$QUIBEX" --open "$QUIBEX_HOME/TestSuite/Names.Plan" & app=$!
)sh") + kWindowUp + kOpenTheCase + QStringLiteral(R"sh(
xdotool key ctrl+o
timeout 60 xdotool search --sync --onlyvisible --name '^Open$' >/dev/null || echo "driver: no open dialog"
keys_on 'Open'
# The list's first entry, and from there to the name field that shows it.
xdotool key --delay 200 shift+Tab Down Tab ctrl+a
echo "listed=[$(copied)]"
xdotool key Escape
timeout 60 sh -c 'while xdotool search --onlyvisible --name "^Open$" >/dev/null; do sleep 0.1; done' || echo "driver: open dialog stayed"
focus "$wid"
xdotool type --delay 50 'x'
xdotool key alt+F4
box_up
keys_on 'Quibex Tool'
echo "asked=[$(copied | grep Save)]"
xdotool key Return
wait "$app"; echo "exit=$?"
)sh"), QStringLiteral("1280x860x24"), true);
    EXPECT_TRUE(out.contains("listed=[" + text.toUtf8() + "]")) << out.constData();
    EXPECT_TRUE(out.contains("asked=[Save changes to " + text.toUtf8() + "?]")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_FALSE(out.contains("driver:")) << out.constData();
    EXPECT_EQ(Read(script), "x" + kScript);
    EXPECT_EQ(List(folder), QList<QByteArray>({row.name}));
}

INSTANTIATE_TEST_SUITE_P(Names, NameReadingTest,
                         ::testing::Values(ReadingRow{"Cp949ThatIsUtf8Too", kCheck + ".kx", "체크.kx"},
                                           ReadingRow{"Cp949AfterALatinWord", kHomeKey + ".kx", "Home키.kx"},
                                           ReadingRow{"Latin1ThatIsCp949Too", kSize + ".kx", "Größe.kx"},
                                           ReadingRow{"Utf8Korean", "\xec\xb2\xb4\xed\x81\xac.kx", "체크.kx"},
                                           ReadingRow{"Ascii", "Check.kx", "Check.kx"}),
                         [](const auto& info) { return std::string(info.param.what); });

// A file dragged from another program onto the script area, offered as a
// file address only: the script it names (a CP949 name) is opened, and the
// open script is left as it was, no address typed into it.
TEST(ScriptAreaDrop, AFileDroppedFromAFileManagerIsOpened)
{
    TempProgramFolder home;
    home.write("TestSuite/Script/Open.kx", kScript);
    const QByteArray dropped = Local(home.file("TestSuite/Script/")) + "bad " + kTest + ".kx";
    ASSERT_TRUE(Write(dropped, kScript));
    const QByteArray address = "file://" + dropped.toPercentEncoding("/");
    const QByteArray out = DriveUnderXvfb(home, QStringLiteral(R"sh(
f="$(printf '%b' '%1')"
"$QUIBEX" --open "$QUIBEX_HOME/TestSuite/Script/Open.kx" & app=$!
)sh").arg(ForPrintf(dropped)) + kWindowUp + QStringLiteral(R"sh(
"%1" '%2' >"$HOME/drag.out" & source=$!
swid=$(timeout 60 xdotool search --sync --onlyvisible --name 'drag source' | head -n 1)
[ -n "$swid" ] || { echo "no drag source"; kill $app $source; exit 2; }
xdotool windowmove --sync "$swid" 900 700
xdotool mousemove --window "$swid" 60 60 sleep 0.3 mousedown 1 sleep 0.3
for x in 880 800 700 600; do xdotool mousemove --window "$wid" $x 300 sleep 0.2; done
xdotool mouseup 1
timeout 30 sh -c 'until grep -q dropped "$HOME/drag.out"; do sleep 0.1; done'; cat "$HOME/drag.out"
focus "$wid"
)sh").arg(QStringLiteral(DRAG_SOURCE_EXE), QString::fromLatin1(address)) + kEditSaveEnd,
                                        QStringLiteral("1280x860x24"), true);
    EXPECT_TRUE(out.contains("dropped=")) << out.constData();
    ExpectSavedInPlace(out, dropped);
    EXPECT_EQ(home.read("TestSuite/Script/Open.kx"), kScript);
    EXPECT_EQ(List(Local(home.file("TestSuite/Script"))), QList<QByteArray>({"Open.kx", "bad " + kTest + ".kx"}));
}

} // namespace
