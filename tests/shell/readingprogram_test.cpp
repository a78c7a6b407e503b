// Scripts in every encoding the program reads, through the real program
// under X with a window manager: edited and saved in the encoding they were
// read in, run with the text they hold, and reopened in another reading from
// the status bar.
#include "common/scripttextcodec.h"
#include "common/textcodec.h"
#include "xvfbdrive.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

namespace {

// Opening a script with File > Open, the status bar's reading field and its
// menu, and waits for a file to be written.
constexpr char kReadingHelpers[] = R"sh(
open_script() {
  focus "$wid"
  xdotool key ctrl+o
  timeout 60 xdotool search --sync --onlyvisible --name '^Open$' >/dev/null || { echo "driver: no open dialog for $1"; return 1; }
  keys_on Open || return 1
  xdotool type --delay 20 "$1"
  xdotool key Return
  timeout 60 sh -c 'while xdotool search --onlyvisible --name "^Open$" >/dev/null; do sleep 0.1; done' ||
    { echo "driver: the open dialog stayed for $1"; return 1; }
  focus "$wid"
}
# Menus are the program's windows that no window manager places.
popups() {
  n=0
  for w in $(xdotool search --onlyvisible --class Quibex 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && n=$((n+1))
  done
  echo $n
}
# A click on the middle of the reading field (516 to 416 pixels left of the
# status bar's right end), and a wait for the menu it opens.
reading_menu() {
  eval "$(xwininfo -id "$wid" | awk '/Absolute upper-left X/ {print "ax=" $4} /Absolute upper-left Y/ {print "ay=" $4}
                                     /Width:/ {print "ww=" $2} /Height:/ {print "wh=" $2}')"
  xdotool mousemove $((ax + ww - 466)) $((ay + wh - 8)) click 1
  n=0; until [ "$(popups)" -ge 1 ]; do n=$((n+1)); [ $n -lt 300 ] || { echo "driver: no reading menu"; return 1; }; sleep 0.1; done
}
# Item $1 (from 0) of the open menu, and a wait until the menu is gone.
choose() {
  xdotool key --delay 50 $(for i in $(seq 0 "$1"); do printf 'Down '; done) Return
  n=0; until [ "$(popups)" -eq 0 ]; do n=$((n+1)); [ $n -lt 300 ] || { echo "driver: the menu stayed"; return 1; }; sleep 0.1; done
}
box_gone() {
  n=0
  while [ "$(xdotool search --onlyvisible --name 'Quibex Tool' 2>/dev/null | wc -l)" -ge 2 ]; do
    n=$((n+1)); [ $n -lt 300 ] || { echo "driver: the box stayed"; return 1; }; sleep 0.1
  done
  focus "$wid"
}
# Runs the program on the file $1 named on the command line until the run
# log $2 (a pattern) says its script ended; then ends the program and
# answers its exit status.
run_from_command_line() {
  "$QUIBEX" "$1" & app=$!
  n=0
  until cat $2 2>/dev/null | grep -q "SCRIPT END"; do
    n=$((n+1)); [ $n -lt 600 ] || { echo "driver: the run of $1 did not end"; break; }; sleep 0.1
  done
  kill -TERM $app; wait "$app"
}
# Saves are atomic: the file is a new one once it is saved, same bytes or not.
save_and_wait() {
  ino=$(stat -c %i "$1")
  xdotool key ctrl+s
  n=0; while [ "$(stat -c %i "$1")" = "$ino" ]; do n=$((n+1)); [ $n -lt 300 ] || { echo "driver: $1 not saved"; return 1; }; sleep 0.1; done
}
)sh";

QByteArray DriveReading(const TempProgramFolder& home, const QString& script)
{
    return DriveUnderXvfb(home, QLatin1String(kReadingHelpers) + script, QStringLiteral("1280x860x24"), true);
}

QString HexOf(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' '));
}

// The texts of every "<name>__SendToLog_..." file of the program's run logs.
QStringList SendToLogTexts(const TempProgramFolder& home, const QString& name)
{
    QStringList texts;
    QDirIterator it(home.file(QStringLiteral("TestSuite/Log")), {name + QStringLiteral("__SendToLog_*")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        texts << QString::fromUtf8(home.read(QDir(home.path()).relativeFilePath(it.next())));
    return texts;
}

const QString kLoggedWords = QStringLiteral("가나다 Größe");
const QString kTypedComment = QStringLiteral("// 가");

// A script that logs the words, with the line end given.
QString LoggingScript(const QString& eol)
{
    return QStringLiteral("// %1%2function main() {%2    SendToLog(\"%1\", \"BLUE\");%2}%2").arg(kLoggedWords, eol);
}

struct WideScript {
    const char* name;
    StoredEncoding encoding;
    const char* eol;
};

const WideScript kWideScripts[] = {
    {"Le", StoredEncoding::Utf16LeBom, "\r\n"},
    {"Be", StoredEncoding::Utf16BeBom, "\r\n"},
    {"Marked", StoredEncoding::Utf8Bom, "\n"},
    {"LeNoMark", StoredEncoding::Utf16Le, "\n\r"},
};

// Each script: File > Open, "x" typed and taken back with BackSpace, saved
// (the file's own bytes again); then "// 가" typed on the last line and
// saved. Then a plan of them all runs from the command line: each case
// logs its words with SendToLog.
TEST(ReadingProgramTest, Utf16AndMarkedUtf8ScriptsAreEditedSavedAndRunInTheirOwnEncoding)
{
    TempProgramFolder home;
    QStringList names;
    QByteArray plan = "<TestPlan name=\"Reading\" loop=\"1\" checked=\"1\">\r\n";
    for (const WideScript& s : kWideScripts) {
        const QByteArray bytes = *EncodeStoredText(LoggingScript(QString::fromLatin1(s.eol)), s.encoding);
        ASSERT_EQ(StoredEncodingOf(bytes), s.encoding) << s.name;
        const QString name = QString::fromLatin1(s.name) + QStringLiteral(".kx");
        names << name;
        home.write("TestSuite/Script/" + name, bytes);
        home.write("original/" + name, bytes);
        plan += "\t<TestCase name=\"" + QByteArray(s.name) + "\" loop=\"1\" checked=\"1\" path=\"Script\\" + name.toLatin1() + "\"/>\r\n";
    }
    plan += "</TestPlan>\r\n";
    home.write("TestSuite/Reading.Plan", plan);
    home.write("same/.keep", "");

    const QByteArray out = DriveReading(home, QStringLiteral(R"sh(
"$QUIBEX" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
for name in %1; do
  f="$QUIBEX_HOME/TestSuite/Script/$name"
  open_script "$f" || break
  xdotool type --delay 50 x
  xdotool key BackSpace
  save_and_wait "$f" || break
  cp "$f" "$QUIBEX_HOME/same/$name"
  xdotool key ctrl+End
  xdotool type --delay 50 "// "
  held_key UAC00
  save_and_wait "$f" || break
  echo "saved $name"
done
kill -TERM $app; wait "$app"; echo "exit=$?"
run_from_command_line "$QUIBEX_HOME/TestSuite/Reading.Plan" "$QUIBEX_HOME/TestSuite/Log/*/Reading__0001-0001/LeNoMark__0001-0001.Log"
echo "plan exit=$?"
)sh").arg(names.join(QLatin1Char(' '))));
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_TRUE(out.contains("plan exit=0")) << out.constData();
    EXPECT_FALSE(out.contains("driver:")) << out.constData();

    for (int i = 0; i < names.size(); ++i) {
        const WideScript& s = kWideScripts[i];
        SCOPED_TRACE(s.name);
        const QString eol = QString::fromLatin1(s.eol);
        EXPECT_EQ(home.read("same/" + names[i]), home.read("original/" + names[i]))
            << "x and BackSpace saved as " << HexOf(home.read("same/" + names[i])).toStdString();
        const QByteArray saved = home.read("TestSuite/Script/" + names[i]);
        const QByteArray expected = *EncodeStoredText(LoggingScript(eol) + kTypedComment, s.encoding);
        EXPECT_EQ(saved, expected) << "saved    " << HexOf(saved).toStdString() << "\nexpected " << HexOf(expected).toStdString();
        EXPECT_EQ(SendToLogTexts(home, QString::fromLatin1(s.name)), QStringList(QStringLiteral("[[BLUE]]%1\r\n").arg(kLoggedWords)));
    }
}

// Scripts whose bytes read both as UTF-8 and as CP949 are reopened from the
// status bar in the reading the program did not choose, and what is typed
// then is saved in that encoding: the file holds one. The first has an edit
// when it is reopened: the save question comes, and No drops the edit. A
// reading the bytes do not allow is refused with a box, and the script
// stays in the reading it had.
TEST(ReadingProgramTest, AScriptReopenedInTheOtherReadingIsSavedInThatOne)
{
    const QByteArray twoWays[] = {
        "// Home\xC5\xB0 OK\r\nx = 1;\r\n",                 // "Home키" in CP949, "HomeŰ" in UTF-8
        "// Gr\xC3\xBC\xC3\x9F" "e\r\nx = 1;\r\n",           // "Größe" in UTF-8
        "var s_\xC7\xB7 = 0; // (\xC8\xAC)\r\nx = 1;\r\n", // "s_퓐", "(홑)" in CP949
    };
    const QByteArray notUtf8 = "// \xC7\xD1\xB1\xDB\r\nx = 1;\r\n"; // "한글" in CP949
    TempProgramFolder home;
    QStringList steps;
    std::vector<StoredEncoding> other;
    for (size_t i = 0; i < std::size(twoWays); ++i) {
        ASSERT_TRUE(IsValidUtf8(twoWays[i]) && DecodeStoredFileAs(twoWays[i], StoredEncoding::Cp949)) << i;
        const StoredEncoding read = *StoredEncodingOf(twoWays[i]);
        other.push_back(read == StoredEncoding::Cp949 ? StoredEncoding::Utf8 : StoredEncoding::Cp949);
        const QString name = QStringLiteral("m%1.kx").arg(i);
        home.write("TestSuite/Script/" + name, twoWays[i]);
        // The menu lists UTF-8, CP949, UTF-16LE, UTF-16BE.
        steps << QStringLiteral("%1:%2:%3").arg(name).arg(other.back() == StoredEncoding::Utf8 ? 0 : 1).arg(i == 0 ? "edited" : "plain");
    }
    home.write("TestSuite/Script/refused.kx", notUtf8);
    steps << QStringLiteral("refused.kx:0:refused");

    const QByteArray out = DriveReading(home, QStringLiteral(R"sh(
"$QUIBEX" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
for step in %1; do
  name=${step%%:*}; rest=${step#*:}; item=${rest%%:*}; how=${rest#*:}
  f="$QUIBEX_HOME/TestSuite/Script/$name"
  open_script "$f" || break
  [ "$how" = edited ] && xdotool type --delay 50 x
  reading_menu || break
  choose "$item" || break
  if [ "$how" = edited ]; then
    box_up; xdotool key n; box_gone || break
  elif [ "$how" = refused ]; then
    box_up; xdotool key Return; box_gone || break
  fi
  xdotool key ctrl+End
  xdotool type --delay 50 "// "
  held_key UAC00
  save_and_wait "$f" || break
  echo "saved $name"
done
kill -TERM $app; wait "$app"; echo "exit=$?"
)sh").arg(steps.join(QLatin1Char(' '))));
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_FALSE(out.contains("driver:")) << out.constData();
    EXPECT_EQ(out.count("box up"), 2) << out.constData();

    for (size_t i = 0; i < std::size(twoWays); ++i) {
        SCOPED_TRACE(i);
        const QByteArray saved = home.read(QStringLiteral("TestSuite/Script/m%1.kx").arg(i));
        const QByteArray expected = twoWays[i] + *EncodeScriptText(kTypedComment, other[i] == StoredEncoding::Cp949
                                                                                ? ScriptEncoding::Cp949
                                                                                : ScriptEncoding::Utf8);
        EXPECT_EQ(saved, expected) << "reopened as " << StoredEncodingName(other[i]).toStdString() << "\nsaved    "
                                   << HexOf(saved).toStdString() << "\nexpected " << HexOf(expected).toStdString();
        EXPECT_TRUE(DecodeStoredFileAs(saved, other[i])) << "not all " << StoredEncodingName(other[i]).toStdString();
    }
    EXPECT_EQ(home.read("TestSuite/Script/refused.kx"), notUtf8 + EncodeCp949(kTypedComment));
}

struct ReopenedFile {
    const char* name;
    QByteArray bytes;
};

// Each file is opened, then reopened through the status bar in each reading
// the menu offers, each followed by a save with nothing typed. Answers what
// the driver printed; `refusals` is how many boxes are due.
QByteArray ReopenEachReadingAndSave(const TempProgramFolder& home, const std::vector<ReopenedFile>& files, int& refusals)
{
    QStringList steps;
    refusals = 0;
    for (const ReopenedFile& f : files) {
        home.write(QStringLiteral("TestSuite/Script/") + QLatin1String(f.name), f.bytes);
        const std::array<StoredEncoding, 4> readings = StoredReadingsOf(f.bytes);
        for (int item = 0; item < 4; ++item) {
            const bool refused = !WhyNotReadableAs(f.bytes, readings[size_t(item)]).isEmpty();
            refusals += refused;
            steps << QStringLiteral("%1:%2:%3").arg(QLatin1String(f.name)).arg(item).arg(refused ? "refused" : "taken");
        }
    }
    return DriveReading(home, QStringLiteral(R"sh(
"$QUIBEX" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
mkdir -p "$QUIBEX_HOME/after"
opened=
for step in %1; do
  name=${step%%:*}; rest=${step#*:}; item=${rest%%:*}; how=${rest#*:}
  f="$QUIBEX_HOME/TestSuite/Script/$name"
  if [ "$opened" != "$name" ]; then open_script "$f" || break; opened=$name; fi
  reading_menu || break
  choose "$item" || break
  if [ "$how" = refused ]; then box_up; xdotool key Return; box_gone || break; fi
  save_and_wait "$f" || break
  cp "$f" "$QUIBEX_HOME/after/$name.$item"
done
kill -TERM $app; wait "$app"; echo "exit=$?"
)sh").arg(steps.join(QLatin1Char(' '))));
}

// Every file is saved as the bytes it was read from, whatever reading was
// chosen, and every refusal came as a box.
void ExpectEveryReopenKeptTheFile(const TempProgramFolder& home, const std::vector<ReopenedFile>& files,
                                  const QByteArray& out, int refusals)
{
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_FALSE(out.contains("driver:")) << out.constData();
    EXPECT_EQ(out.count("box up"), refusals) << out.constData();
    for (const ReopenedFile& f : files) {
        for (int item = 0; item < 4; ++item) {
            const QString after = QStringLiteral("after/%1.%2").arg(QLatin1String(f.name)).arg(item);
            EXPECT_EQ(home.read(after), f.bytes)
                << after.toStdString() << " (" << StoredEncodingName(StoredReadingsOf(f.bytes)[size_t(item)]).toStdString()
                << ")\nsaved    " << HexOf(home.read(after)).toStdString() << "\nexpected " << HexOf(f.bytes).toStdString();
        }
    }
}

// 8-bit scripts reopened through the status bar in each reading the menu
// offers, each followed by a save with nothing typed: the file keeps its
// bytes whatever was chosen, and a reading the bytes plainly are not (8-bit
// text as UTF-16) is refused with a box, so the file's own reading is
// always there to go back to.
TEST(ReadingProgramTest, EveryReopenOfAn8BitScriptFollowedByAnUnchangedSaveKeepsTheFile)
{
    const std::vector<ReopenedFile> files = {
        // 60 bytes: an even number, so both UTF-16 orders decode them.
        {"cp949.kx", EncodeCp949(QString::fromUtf8("// 화면 켜기 시험\r\nfunction main() {\r\n    M.Wait(1000);\r\n}\r\n"))},
        {"twoways.kx", "// Kakao\xC3\xA2\r\nfunction main() {\r\n}\r\n"},
    };
    TempProgramFolder home;
    int refusals = 0;
    const QByteArray out = ReopenEachReadingAndSave(home, files, refusals);
    EXPECT_GE(refusals, 4); // each file as UTF-16LE and UTF-16BE
    ExpectEveryReopenKeptTheFile(home, files, out, refusals);
}

// The same for UTF-16 without a mark, Latin and mostly Korean: no mark is
// put in front at the save, and 8-bit readings of them are refused.
TEST(ReadingProgramTest, EveryReopenOfAnUnmarkedUtf16ScriptFollowedByAnUnchangedSaveKeepsTheFile)
{
    const std::vector<ReopenedFile> files = {
        {"le.kx", *EncodeStoredTextIn(QStringLiteral("// test\r\nfunction main() {\r\n}\r\n"), StoredEncoding::Utf16Le)},
        {"korean.kx", *EncodeStoredTextIn(QString::fromUtf8("// 시험용 스크립트입니다\r\n// 화면을 켜고 확인합니다\r\nmain();\r\n"),
                                          StoredEncoding::Utf16Le)},
    };
    TempProgramFolder home;
    int refusals = 0;
    const QByteArray out = ReopenEachReadingAndSave(home, files, refusals);
    EXPECT_GE(refusals, 4); // each file as UTF-8 and CP949
    ExpectEveryReopenKeptTheFile(home, files, out, refusals);
}

// A script whose bytes read both ways is reopened from the status bar in
// the reading the program did not take and the program ends. That reading
// holds for the file: a plan run and a run of the script from the command
// line log its words as they read in it, and the next open shows it so (a
// character typed then is saved in it).
TEST(ReadingProgramTest, AChosenReadingHoldsForRunsAndTheNextOpen)
{
    // "Kakao창" and "창" in CP949, "Kakaoâ" and "â" in UTF-8.
    const QByteArray bytes = "// Kakao\xC3\xA2\r\nfunction main() {\r\n    SendToLog(\"\xC3\xA2\", \"BLUE\");\r\n}\r\n";
    const StoredEncoding guessed = *StoredEncodingOf(bytes);
    const StoredEncoding chosen = guessed == StoredEncoding::Cp949 ? StoredEncoding::Utf8 : StoredEncoding::Cp949;
    const QString word = *DecodeStoredFileAs(QByteArray("\xC3\xA2"), chosen);
    TempProgramFolder home;
    home.write("TestSuite/Script/Kakao.kx", bytes);
    home.write("TestSuite/Kakao.Plan", "<TestPlan name=\"Chosen\" loop=\"1\" checked=\"1\">\r\n"
                                       "\t<TestCase name=\"Case\" loop=\"1\" checked=\"1\" path=\"Script\\Kakao.kx\"/>\r\n</TestPlan>\r\n");

    const QByteArray out = DriveReading(home, QStringLiteral(R"sh(
f="$QUIBEX_HOME/TestSuite/Script/Kakao.kx"
"$QUIBEX" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
open_script "$f" && reading_menu && choose %1 && echo "reopened"
kill -TERM $app; wait "$app"; echo "exit=$?"
run_from_command_line "$QUIBEX_HOME/TestSuite/Kakao.Plan" "$QUIBEX_HOME/TestSuite/Log/*/Chosen__0001-0001/Case__0001-0001.Log"
echo "plan exit=$?"
run_from_command_line "$f" "$QUIBEX_HOME/TestSuite/Log/*/Kakao.kx__0001-0001.Log"
echo "script exit=$?"
"$QUIBEX" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill $app; exit 2; }
open_script "$f" || exit 2
xdotool key ctrl+End
xdotool type --delay 50 "// "
held_key UAC00
save_and_wait "$f" && echo "typed"
kill -TERM $app; wait "$app"; echo "last exit=$?"
)sh").arg(chosen == StoredEncoding::Utf8 ? 0 : 1));
    EXPECT_TRUE(out.contains("reopened")) << out.constData();
    EXPECT_TRUE(out.contains("typed")) << out.constData();
    EXPECT_FALSE(out.contains("driver:")) << out.constData();
    for (const char* exit : {"\nexit=0", "plan exit=0", "script exit=0", "last exit=0"})
        EXPECT_TRUE(out.contains(exit)) << exit << "\n" << out.constData();
    const QString logged = QStringLiteral("[[BLUE]]%1\r\n").arg(word);
    EXPECT_EQ(SendToLogTexts(home, QStringLiteral("Case")), QStringList(logged)) << "plan run";
    EXPECT_EQ(SendToLogTexts(home, QStringLiteral("Kakao.kx")), QStringList(logged)) << "command-line run";
    const QByteArray typed = *EncodeScriptText(kTypedComment, chosen == StoredEncoding::Cp949 ? ScriptEncoding::Cp949 : ScriptEncoding::Utf8);
    EXPECT_EQ(home.read("TestSuite/Script/Kakao.kx"), bytes + typed) << HexOf(home.read("TestSuite/Script/Kakao.kx")).toStdString();
}

} // namespace
