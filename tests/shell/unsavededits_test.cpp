// Typed edits of the open script where nobody is asked about them, through
// the real program under Xvfb: a plan that needs the window for its case
// (Plan Run, a plan a later start hands over, the next case of a running
// plan) and an end from outside (SIGTERM). The program folder is on a small
// disk of the test's own, filled up as run logs fill it, or the script's
// name is too long for a copy. The edits go to a copy where one can be
// made, in the user's own temporary folder last; where none can, the
// script stays with its text, the plan does not go on to its case, and a
// box names the script and every place tried with its reason. Only an end
// from outside then loses the text, and says so naming each place.
#include "support/privatemounts.h"
#include "support/tempprogramfolder.h"
#include "xvfbdrive.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray kOptions = "[MFrame OPTION]\r\nPlanRootPath=TestSuite\r\nPlanFilePath=Plan.Plan\r\n";

// A name of 240 bytes: the script itself can still be saved, but no copy
// ("<name>.unsaved", written through a temporary file beside it) can be
// made under a name that long.
const QString kLongName = QString(237, QLatin1Char('N')) + QStringLiteral(".kx");

// Shell functions for the roads below, after kShellHelpers. The program
// gets $TMPDIR as its first temporary folder and writes its trace and
// standard error to $err.
constexpr char kRoadHelpers[] = R"sh(
export TMPDIR='@TMP@' QT_LOGGING_RULES=quibex.trace.debug=true
err="$TMPDIR/program.err"
own="quibex-$(id -u)"
echo "runtime=$XDG_RUNTIME_DIR"
mounted=""
trap 'for m in $mounted; do umount -l "$m"; done' EXIT
# A small file system at $1 with no room left.
full() {
  mkdir -p -m 0700 "$1" && mount -t tmpfs -o size=16k,mode=0700 tmpfs "$1" && mounted="$mounted $1" || echo "driver: no disk at $1"
  cat /dev/zero > "$1/fill" 2>/dev/null
}
# The program folder's disk filled up.
fill_home() { cat /dev/zero > "$QUIBEX_HOME/fill" 2>/dev/null; }
# Nor any room in this user's folder in each temporary folder.
fill_temporary() { for t in "$TMPDIR" "$XDG_RUNTIME_DIR" /tmp /dev/shm; do full "$t/$own"; done; }
type_edit() { focus "$wid"; xdotool key ctrl+End; xdotool type --delay 20 'typed'; until_state S; }
# Execute > Plan Run.
plan_run() { focus "$wid"; xdotool key --delay 100 alt+f Right Right Down Return; }
# Until the plan run is over and the window's worker is ready again.
until_finished() {
  n=0
  until sed -n '/Finish Script Plan Run Process/,$p' "$err" | grep -q 'SetUIDispatcher::State::6'; do
    n=$((n+1)); [ $n -lt 1200 ] || { echo "driver: the plan never finished"; return 1; }; sleep 0.05
  done
}
"$QUIBEX" --open "$QUIBEX_HOME/TestSuite/Script/@OPEN@" 2>"$err" & app=$!
wid=$(timeout 60 xdotool search --sync --onlyvisible --name 'Quibex Tool' | head -n 1)
[ -n "$wid" ] || { echo "no window"; kill -9 $app; exit 2; }
sleep 1; focus "$wid"; until_state S
)sh";

// The end: SIGTERM, the program's status and what it said.
constexpr char kEnd[] = R"sh(
kill -TERM $app; wait $app; echo "exit=$?"
echo "<<said"; grep -v SetUIDispatcher "$err"; echo "said>>"
)sh";

// A case script that leaves a mark in the temporary folder when it runs.
QByteArray MarkingScript(const QString& temporary, const char* name)
{
    return QStringLiteral("function main() {\r\n    FileWrite(\"%1/ran %2\", \"yes\");\r\n}\r\n")
        .arg(temporary, QLatin1String(name))
        .toUtf8();
}

// The plan's cases, each a name and its script in the Script folder.
QByteArray Plan(const QList<std::pair<QString, QString>>& cases)
{
    QByteArray plan = "<TestPlan name=\"P\" loop=\"1\" checked=\"1\">\r\n";
    for (const auto& [name, script] : cases)
        plan += "\t<TestCase name=\"" + name.toUtf8() + "\" loop=\"1\" checked=\"1\" path=\"Script\\" + script.toUtf8()
                + "\"/>\r\n";
    return plan + "</TestPlan>\r\n";
}

// What a driver printed between "<<tag" and "tag>>".
QString Between(const QByteArray& out, const char* tag)
{
    const QString text = QString::fromUtf8(out);
    const qsizetype from = text.indexOf(QStringLiteral("<<%1\n").arg(QLatin1String(tag)));
    const qsizetype to = text.indexOf(QStringLiteral("%1>>").arg(QLatin1String(tag)), from);
    const qsizetype start = from + 3 + qsizetype(std::strlen(tag));
    return from < 0 || to < 0 ? QString() : text.mid(start, to - start);
}

// The program folder on a small disk of the test's own and a temporary
// folder for the program, with the scripts: S.kx, open at the start, C.kx,
// the long name and A.kx, whose case runs until the disk is full.
class UnsavedEditsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OwnMounts())
            GTEST_SKIP() << "no mounts of its own here";
        m_disk.emplace(m_home.path(), "8m");
        ASSERT_TRUE(m_disk->IsMounted());
        m_home.write("Quibex_Option.ini", kOptions);
        for (const QString& name : {QStringLiteral("S.kx"), QStringLiteral("C.kx"), kLongName})
            m_home.write(QStringLiteral("TestSuite/Script/") + name, Original(name));
        // A chunk to the program folder's disk every tenth of a second,
        // until a write fails.
        m_home.write("TestSuite/Script/A.kx", QStringLiteral("function main() {\r\n"
                                                             "    var chunk = new Array(4097).join(\"x\");\r\n"
                                                             "    while (FileWrite(\"%1/grow\", chunk) == 1)\r\n"
                                                             "        SetWait(100);\r\n"
                                                             "}\r\n")
                                                  .arg(m_home.path())
                                                  .toUtf8());
    }
    QByteArray Original(const QString& script) const
    {
        return MarkingScript(m_temporary.path(), script == QLatin1String("C.kx") ? "Case" : "Edited");
    }
    QByteArray Drive(const QString& open, const QString& road)
    {
        QString script = QLatin1String(kRoadHelpers) + road + QLatin1String(kEnd);
        script.replace(QStringLiteral("@TMP@"), m_temporary.path()).replace(QStringLiteral("@OPEN@"), open);
        return DriveUnderXvfb(m_home, script);
    }
    // Where a copy of `script` was tried, in order: beside it, the program
    // folder, this user's folder in each temporary folder.
    QStringList Places(const QString& script, const QByteArray& out) const
    {
        const QString runtime = QRegularExpression(QStringLiteral("runtime=(.*)\n")).match(QString::fromUtf8(out)).captured(1);
        const QString copy = script + QStringLiteral(".unsaved");
        QStringList places{m_home.file(QStringLiteral("TestSuite/Script/") + copy), m_home.file(copy)};
        for (const QString& temporary : {m_temporary.path(), runtime, QStringLiteral("/tmp"), QStringLiteral("/dev/shm")})
            places << QStringLiteral("%1/quibex-%2/%3").arg(temporary).arg(::geteuid()).arg(copy);
        return places;
    }
    QString OwnCopy(const QString& script) const
    {
        return QStringLiteral("%1/quibex-%2/%3.unsaved").arg(m_temporary.path()).arg(::geteuid()).arg(script);
    }
    // The copies of edits anywhere in the program folder or the program's
    // temporary folder.
    QStringList Copies() const
    {
        QStringList copies;
        for (const QString& folder : {m_home.path(), m_temporary.path()}) {
            QDirIterator it(folder, {QStringLiteral("*.unsaved")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                copies << it.next();
        }
        return copies;
    }

    TempProgramFolder m_home;
    QTemporaryDir m_temporary;
    std::optional<SmallDisk> m_disk; // gone before the folder
};

// ---- No place takes a copy: the script stays, the plan stops

struct RefusalRow {
    const char* name;
    const char* open;   // the script open at the start, nullptr for the long name
    const char* edited; // the script typed into, nullptr for the long name
    // The plan's cases: names and scripts (nullptr for the long name).
    std::vector<std::pair<const char*, const char*>> cases;
    const char* road; // the edits typed, the disk filled, the plan started
    const char* cause;
    const char* stopsBefore; // the case the run stops before
};
void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.name; }

class RefusalTest : public UnsavedEditsTest, public ::testing::WithParamInterface<RefusalRow> {};

const RefusalRow kRefusals[] = {
    {"PlanRunWithAnotherScriptAsTheCase", "S.kx", "S.kx", {{"Case", "C.kx"}}, "type_edit; fill_home; fill_temporary; plan_run\n",
     "No space left on device", "Case"},
    {"PlanRunWithTheEditedScriptAsTheCase", "S.kx", "S.kx", {{"Self", "S.kx"}}, "type_edit; fill_home; fill_temporary; plan_run\n",
     "No space left on device", "Self"},
    {"APlanHandedOverByALaterStart", "S.kx", "S.kx", {{"Case", "C.kx"}},
     "type_edit; fill_home; fill_temporary\n\"$QUIBEX\" \"$QUIBEX_HOME/TestSuite/Plan.Plan\"; echo \"later=$?\"\n",
     "No space left on device", "Case"},
    // The temporary folders are filled first: the running case ends the
    // moment the program's disk is full.
    {"TheNextCaseOfARunningPlan", "S.kx", "A.kx", {{"Grow", "A.kx"}, {"Case", "C.kx"}},
     R"sh(plan_run
n=0; until [ -s "$QUIBEX_HOME/grow" ]; do n=$((n+1)); [ $n -lt 1200 ] || { echo "driver: the first case never ran"; break; }; sleep 0.05; done
type_edit; fill_temporary; fill_home
)sh",
     "No space left on device", "Case"},
    {"ANameTooLongForACopy", nullptr, nullptr, {{"Case", "C.kx"}}, "type_edit; plan_run\n", "File name too long", "Case"},
};

TEST_P(RefusalTest, TheScriptStaysWithItsEditsAndABoxNamesEveryPlaceTried)
{
    const RefusalRow& row = GetParam();
    const QString edited = row.edited ? QLatin1String(row.edited) : kLongName;
    QList<std::pair<QString, QString>> cases;
    for (const auto& [name, script] : row.cases)
        cases.append({QLatin1String(name), script ? QLatin1String(script) : kLongName});
    m_home.write("TestSuite/Plan.Plan", Plan(cases));
    const QByteArray original = m_home.read(QStringLiteral("TestSuite/Script/") + edited);

    // Once the box is up, its text is copied (Ctrl+C) and it is closed; the
    // disk gets room again and Ctrl+S saves what the window holds.
    const QByteArray out = Drive(row.open ? QLatin1String(row.open) : kLongName, QLatin1String(row.road) + QStringLiteral(R"sh(
box_up
printf none | xclip -selection clipboard -i
keys_on 'Quibex Tool' && xdotool key ctrl+c
n=0; until [ "$(xclip -selection clipboard -o -target UTF8_STRING 2>/dev/null)" != none ]; do
  n=$((n+1)); [ $n -lt 300 ] || { echo "driver: the box was not copied"; break; }; sleep 0.1
done
echo "<<box"; xclip -selection clipboard -o -target UTF8_STRING; echo "box>>"
xdotool key Return
until_finished
rm -f "$QUIBEX_HOME/fill" "$QUIBEX_HOME/grow"
focus "$wid"; xdotool key ctrl+s; until_state S
)sh"));
    EXPECT_TRUE(out.contains("box up")) << out.constData();
    EXPECT_FALSE(out.contains("driver:")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();

    // The box: the script, the case the run stops before, and each place
    // tried, one a line, with its reason.
    const QString box = Between(out, "box");
    EXPECT_TRUE(box.contains(QStringLiteral("The unsaved edits of %1 could not be kept, so the run stops before %2; %1 "
                                            "stays open with its edits.\n\n")
                                 .arg(edited, QLatin1String(row.stopsBefore))))
        << box.toStdString();
    const QStringList lines = box.split(QLatin1Char('\n'));
    for (const QString& place : Places(edited, out)) {
        const QStringList said = lines.filter(QRegularExpression(u'^' + QRegularExpression::escape(place) + QStringLiteral(": ")));
        ASSERT_EQ(said.size(), 1) << place.toStdString() << "\n" << box.toStdString();
        EXPECT_TRUE(said[0].contains(QLatin1String(row.cause))) << said[0].toStdString();
    }

    // The window kept the script, its name and its text: the save wrote it
    // there. No copy was made, and the case never ran.
    EXPECT_EQ(m_home.read(QStringLiteral("TestSuite/Script/") + edited), original + "typed") << out.constData();
    EXPECT_EQ(Copies(), QStringList());
    EXPECT_FALSE(QFile::exists(m_temporary.filePath(QStringLiteral("ran Case"))));
    EXPECT_FALSE(QFile::exists(m_temporary.filePath(QStringLiteral("ran Edited"))));
}

INSTANTIATE_TEST_SUITE_P(Roads, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Room only in the user's own folder

struct OwnFolderRow {
    const char* name;
    const char* road;
};
void PrintTo(const OwnFolderRow& row, std::ostream* os) { *os << row.name; }

class OwnFolderTest : public UnsavedEditsTest, public ::testing::WithParamInterface<OwnFolderRow> {};

const OwnFolderRow kOwnFolder[] = {
    {"PlanRun", "type_edit; fill_home; plan_run; until_finished\n"},
    {"Sigterm", "type_edit; fill_home\n"},
};

// A full program disk with room in the temporary folder: the edits are kept
// in the user's own folder there, and the line says so, once.
TEST_P(OwnFolderTest, TheEditsAreKeptInTheUsersOwnFolder)
{
    m_home.write("TestSuite/Plan.Plan", Plan({{QStringLiteral("Case"), QStringLiteral("C.kx")}}));
    const QByteArray out = Drive(QStringLiteral("S.kx"), QLatin1String(GetParam().road));
    EXPECT_FALSE(out.contains("driver:")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_EQ(m_home.read("TestSuite/Script/S.kx"), Original(QStringLiteral("S.kx")));
    EXPECT_EQ(Copies(), QStringList{OwnCopy(QStringLiteral("S.kx"))});
    QFile copy(OwnCopy(QStringLiteral("S.kx")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << out.constData();
    EXPECT_EQ(copy.readAll(), Original(QStringLiteral("S.kx")) + "typed");
    const QString said = Between(out, "said");
    EXPECT_EQ(said.count(QStringLiteral("The unsaved edits of")), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("The unsaved edits of S.kx are kept in %1\n").arg(OwnCopy(QStringLiteral("S.kx")))))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("MessageBox"))) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, OwnFolderTest, ::testing::ValuesIn(kOwnFolder),
                         [](const auto& info) { return std::string(info.param.name); });

// SIGTERM where no place takes a copy: the program ends as ever, and the
// line says that the edits are lost, naming each place tried and why.
TEST_F(UnsavedEditsTest, AnEndFromOutsideWithNoRoomAnywhereSaysTheEditsAreLost)
{
    const QByteArray out = Drive(QStringLiteral("S.kx"), QStringLiteral("type_edit; fill_home; fill_temporary\n"));
    EXPECT_FALSE(out.contains("driver:")) << out.constData();
    EXPECT_TRUE(out.contains("exit=0")) << out.constData();
    EXPECT_EQ(m_home.read("TestSuite/Script/S.kx"), Original(QStringLiteral("S.kx")));
    EXPECT_EQ(Copies(), QStringList());
    const QString said = Between(out, "said");
    const QRegularExpressionMatch lost =
        QRegularExpression(QStringLiteral("The unsaved edits of S.kx are lost: no copy could be kept \\((.*)\\)\n")).match(said);
    ASSERT_TRUE(lost.hasMatch()) << said.toStdString();
    const QStringList tried = lost.captured(1).split(QStringLiteral("; "));
    const QStringList places = Places(QStringLiteral("S.kx"), out);
    ASSERT_EQ(tried.size(), places.size()) << lost.captured(1).toStdString();
    for (qsizetype i = 0; i < places.size(); ++i) {
        EXPECT_TRUE(tried[i].startsWith(places[i] + QStringLiteral(": "))) << tried[i].toStdString();
        EXPECT_TRUE(tried[i].contains(QLatin1String("No space left on device"))) << tried[i].toStdString();
    }
}

} // namespace
