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
"$QUIBEX" "$QUIBEX_HOME/TestSuite/Reading.Plan" & app=$!
n=0
until cat "$QUIBEX_HOME"/TestSuite/Log/*/Reading__0001-0001/LeNoMark__0001-0001.Log 2>/dev/null | grep -q "SCRIPT END"; do
  n=$((n+1)); [ $n -lt 600 ] || { echo "driver: the plan did not end"; break; }; sleep 0.1
done
kill -TERM $app; wait "$app"; echo "plan exit=$?"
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

} // namespace
