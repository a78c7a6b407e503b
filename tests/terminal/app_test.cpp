// The real Sorbequint executable on an Xvfb display: keys typed into its window
// reach the device, the device's port is held while it runs, the window
// closes through a window manager (close box, Alt+F4) or a signal to end,
// and a drag with the pointer copies whole characters to the clipboard.
#include "programfixture.h"
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <atomic>
#include <csignal>
#include <latch>
#include <memory>
#include <optional>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include "support/otheruser.h"
#include "support/xvfbserver.h"
#include <gtest/gtest.h>

namespace {

// Starts the program, waits for its window, gives it the focus and types;
// then waits for a line on standard input before ending it.
const char* const driver = R"(
"$SORBEQUINT" & app=$!
wid=$(xdotool search --sync --onlyvisible --name 'Sorbequint' | head -n 1)
xdotool windowfocus --sync "$wid"
echo started
read -r go
xdotool type --delay 20 "$go"
xdotool key Return
read -r done
kill "$app"
wait "$app"
)";

TEST(SorbequintProgram, TypedLineReachesTheDeviceUnderXvfb)
{
    PtyPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    QTemporaryDir config;
    {
        QSettings profile(config.filePath("folquette/Sorbequint.ini"), QSettings::IniFormat);
        profile.setValue("Connection/Port", peer.Device());
        profile.setValue("Connection/Baudrate", 115200);
    }
    XvfbServer xvfb;
    const QString display = xvfb.Display();
    ASSERT_FALSE(display.isEmpty());

    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("SORBEQUINT", SORBEQUINT_PROGRAM);
    env.remove("QT_QPA_PLATFORM");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start("/bin/sh", {"-c", driver});
    ASSERT_TRUE(run.waitForStarted(20000));
    ASSERT_TRUE(WaitUntil([&] { return run.canReadLine() || run.state() == QProcess::NotRunning; }, 60000));
    ASSERT_EQ(run.readLine().trimmed(), QByteArray("started"));

    // The window is up and connected: another program cannot take the port.
    QProcess other;
    other.start(HOLDPORT_PROGRAM, {"qt", peer.Device()});
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(20000));
    EXPECT_EQ(other.exitCode(), 1);

    ASSERT_TRUE(peer.Send("OK\r\n"));
    run.write("AT+CGMI\n");
    EXPECT_EQ(peer.Receive(8, 60000), QByteArray("AT+CGMI\r"));

    run.write("done\n");
    run.closeWriteChannel();
    EXPECT_TRUE(run.waitForFinished(60000));
}

TEST(SorbequintProgram, ClosesThroughTheWindowManagerOrASignalAfterSaving)
{
    enum class Close { CloseBox, AltF4, Terminate, TerminateOverMessageBox };
    const std::pair<const char*, Close> cases[] = {{"close box", Close::CloseBox},
                                                   {"Alt+F4", Close::AltF4},
                                                   {"SIGTERM", Close::Terminate},
                                                   {"SIGTERM with a message box open", Close::TerminateOverMessageBox}};
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp());
    for (const auto& [name, how] : cases) {
        SCOPED_TRACE(name);
        PtyPeer peer;
        QTemporaryDir config;
        const QString profilePath = config.filePath(kProfile);
        QProcess app;
        const QByteArray wid = StartOnDesktop(desktop, peer, config, app);
        ASSERT_FALSE(wid.isEmpty());

        // Esc belongs to the port: it goes out and the window stays.
        desktop.Shell("xdotool key Escape");
        EXPECT_EQ(peer.Receive(1), QByteArray("\x1b"));
        // The user hides the toolbar; the close must save that.
        desktop.Shell("xdotool key ctrl+t");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
        ASSERT_EQ(app.state(), QProcess::Running);

        switch (how) {
        case Close::CloseBox:
            desktop.ClickCloseBox(wid);
            break;
        case Close::AltF4:
            desktop.Shell("xdotool key alt+F4");
            break;
        case Close::Terminate:
            app.terminate();
            break;
        case Close::TerminateOverMessageBox:
            // The far end vanishes: "The session was disconnected" waits for OK.
            peer.CloseSlaveKeeper();
            peer.CloseMaster();
            ASSERT_FALSE(desktop.Shell("xdotool search --sync --onlyvisible --name '^Fatal Error'").isEmpty());
            app.terminate();
            break;
        }
        ASSERT_TRUE(app.waitForFinished(30000)) << "the window stayed";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);

        QSettings saved(profilePath, QSettings::IniFormat);
        EXPECT_EQ(saved.value("Window/show_tb").toInt(), 0);
        if (how == Close::TerminateOverMessageBox)
            continue; // the device is gone
        // The port was released: another program takes it.
        QProcess other;
        other.start(HOLDPORT_PROGRAM, {"qt", peer.Device()});
        other.closeWriteChannel();
        ASSERT_TRUE(other.waitForFinished(20000));
        EXPECT_EQ(other.exitCode(), 0);
    }
}

// The page's character grid in a shot of the window, read from the
// selection colour after Select All: the first line holds ten cells, the
// second four (a wide character and two letters).
struct CellGrid
{
    int left = 0, top = 0, cellWidth = 0, lineHeight = 0;
    // The point `cells` cell widths right of the line's start, halfway down line `line`.
    QPoint At(int line, double cells) const
    {
        return {left + int(cells * cellWidth), top + line * lineHeight + lineHeight / 2};
    }
};

constexpr QRgb kSelection = qRgb(49, 105, 182); // the page's selection colour with the focus

// The first and last column in the selection colour on pixel row `y`.
std::optional<std::pair<int, int>> SelectedColumns(const QImage& shot, int y)
{
    std::optional<std::pair<int, int>> span;
    for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) == kSelection)
            span = {span ? span->first : x, x};
    return span;
}

std::optional<CellGrid> ReadGrid(const QImage& shot)
{
    for (int y = 0; y < shot.height(); ++y) {
        const auto first = SelectedColumns(shot, y);
        if (!first)
            continue;
        const int width = first->second - first->first + 1;
        if (width % 10 != 0)
            return std::nullopt;
        CellGrid grid{first->first, y, width / 10, 0};
        // The first line goes on while something is drawn in its last five
        // cells, where the second line has nothing.
        auto drawnInLastCells = [&](int row) {
            for (int x = grid.left + 5 * grid.cellWidth; x < grid.left + 10 * grid.cellWidth; ++x)
                if ((shot.pixel(x, row) & 0xFFFFFF) != 0) // the page's background is black
                    return true;
            return false;
        };
        while (y + grid.lineHeight < shot.height() && drawnInLastCells(y + grid.lineHeight))
            ++grid.lineHeight;
        const auto second = SelectedColumns(shot, y + grid.lineHeight);
        if (!second || *second != std::pair(grid.left, grid.left + 4 * grid.cellWidth - 1))
            return std::nullopt;
        return grid;
    }
    return std::nullopt;
}

// The program on a desktop with a pseudo-terminal as its port, its page's
// cell grid read once the first lines came, and a drag read back from the
// clipboard.
class PageOnDesktop
{
public:
    // Starts the program and sends it `firstLines`, which begin with the
    // ten cells and the four that ReadGrid looks for.
    bool Start(const QByteArray& firstLines)
    {
        if (!desktop.IsUp() || !peer.IsOpen())
            return false;
        wid = QString::fromLatin1(StartOnDesktop(desktop, peer, config, app));
        if (wid.isEmpty() || !peer.Send(firstLines))
            return false;
        return WaitUntil([&] {
            desktop.Shell("xdotool key ctrl+a");
            return (grid = ReadGrid(Shoot())).has_value();
        }, 30000);
    }
    ~PageOnDesktop()
    {
        app.terminate();
        app.waitForFinished(30000);
    }
    QImage Shoot() const
    {
        desktop.Shell(QStringLiteral("import -window %1 '%2'").arg(wid, Shot()));
        return QImage(Shot());
    }
    QString Shot() const { return shots.filePath("page.png"); }
    // What a drag with the pointer from `from` to `to` and Ctrl+C copy.
    QByteArray Drag(QPoint from, QPoint to) const
    {
        desktop.Shell("printf none | xclip -selection clipboard -i >/dev/null 2>&1");
        desktop.Shell(QStringLiteral("xdotool mousemove --window %1 --sync %2 %3 mousedown 1 "
                                     "mousemove --window %1 --sync %4 %5 mouseup 1 key ctrl+c")
                          .arg(wid).arg(from.x()).arg(from.y()).arg(to.x()).arg(to.y()));
        QByteArray copied;
        WaitUntil([&] { return (copied = desktop.Shell("xclip -selection clipboard -o -target UTF8_STRING")) != "none"; });
        return copied;
    }

    Desktop desktop;
    PtyPeer peer;
    QTemporaryDir config, shots;
    QProcess app;
    QString wid;
    std::optional<CellGrid> grid;
};

// A drag over a wide character or a combining mark takes whole characters:
// an emoji started on its right half is copied and highlighted whole, and an
// accent shares the cell of its letter, so the letters after it stay in
// their own cells. So do joined emoji (the cells of their emoji), a flag
// and a syllable written as jamo (two cells each): taken whole, with the
// letters after them in theirs.
TEST(SorbequintProgram, ADragCopiesAndShowsWholeCharacters)
{
    PageOnDesktop page;
    // Line 3: x, a woman joined to a computer (four cells: two emoji of two
    // cells), y, the flag of Korea, z, the jamo of one syllable, w.
    ASSERT_TRUE(page.Start("MMMMMMMMMM\r\n\xF0\x9F\x98\x80" "ab\r\ne\xCC\x81xyz\r\n"
                           "x" + QString::fromUtf8("\U0001F469\u200D\U0001F4BBy\U0001F1F0\U0001F1F7z\u1112\u1161\u11ABw")
                                     .toUtf8() + "\r\n"))
        << "the lines did not show as ten cells and four";
    const CellGrid& grid = *page.grid;

    struct Drag
    {
        const char* name;
        int fromLine;
        double fromCell; // in cell widths from the line's start
        int toLine;
        double toCell;
        QString copied;
        int firstCell, endCell; // the cells highlighted on the last line
    };
    // In this order no press lands near the one before (no double click).
    const Drag drags[] = {
        {"from the letter onto its accent's place", 2, 0.5, 2, 1.5, QStringLiteral("e\u0301x"), 0, 2},
        {"from the emoji's right half", 1, 1.75, 1, 3.5, QStringLiteral("\U0001F600ab"), 0, 4},
        {"the letters after the accent by their cells", 2, 1.5, 2, 3.5, QStringLiteral("xyz"), 1, 4},
        {"down onto the emoji's right half", 0, 8.5, 1, 1.75, QStringLiteral("MM\r\n\U0001F600"), 0, 2},
        {"down onto the accented letter", 1, 3.5, 2, 0.5, QStringLiteral("b\r\ne\u0301"), 0, 1},
        {"from the joined emoji's last cell", 3, 4.5, 3, 5.5, QStringLiteral("\U0001F469\u200D\U0001F4BBy"), 1, 6},
        {"from the flag's right half into the syllable", 3, 7.5, 3, 10.5,
         QStringLiteral("\U0001F1F0\U0001F1F7z\u1112\u1161\u11AB"), 6, 11},
        {"from the syllable's right half to the letter after it", 3, 10.5, 3, 11.5,
         QStringLiteral("\u1112\u1161\u11ABw"), 9, 12},
    };
    for (const Drag& drag : drags) {
        SCOPED_TRACE(drag.name);
        const QByteArray copied = page.Drag(grid.At(drag.fromLine, drag.fromCell), grid.At(drag.toLine, drag.toCell));
        EXPECT_EQ(copied.toStdString(), drag.copied.toStdString());
        const auto span = SelectedColumns(page.Shoot(), grid.top + drag.toLine * grid.lineHeight);
        EXPECT_EQ(span, std::pair(grid.left + drag.firstCell * grid.cellWidth,
                                  grid.left + drag.endCell * grid.cellWidth - 1));
    }
    if (const QString dir = qEnvironmentVariable("QUIBEX_SHOT_DIR"); !dir.isEmpty())
        QFile::copy(page.Shot(), dir + "/terminal-characters.png");
}

// Characters take the cells the Unicode data gives them, as in the script
// editor: emoji and symbols of East Asian width two cells, a Thai vowel
// and a halfwidth voicing mark that join the letter before them a cell of
// their own, a zero-width space none. The letters after them are found by
// their cells: a drag over two cells copies and highlights those two.
TEST(SorbequintProgram, CharactersTakeTheCellsOfTheUnicodeData)
{
    PageOnDesktop page;
    struct Line
    {
        const char* name;
        QString before; // followed by "xy"
        int cells;      // of `before`
    };
    const Line lines[] = {
        {"a watch, a check mark and a rocket", QStringLiteral("\u231A\u2705\U0001F680"), 6},
        {"an umbrella with rain, high voltage, a sun", QStringLiteral("\u2614\u26A1\u2600"), 5},
        {"Thai KO KAI with SARA AM, twice", QStringLiteral("\u0E01\u0E33\u0E01\u0E33"), 4},
        {"halfwidth KA with its voiced sound mark, twice", QStringLiteral("\uFF76\uFF9E\uFF76\uFF9E"), 4},
        {"letters around zero-width spaces", QStringLiteral("a\u200Bb\u200B"), 2},
        {"a vertical comma and a small comma", QStringLiteral("\uFE10\uFE50"), 4},
        {"Korean", QStringLiteral("\uD55C\uAE00"), 4},
    };
    QByteArray sent = "MMMMMMMMMM\r\n\xF0\x9F\x98\x80" "ab\r\n";
    for (const Line& line : lines)
        sent += (line.before + QStringLiteral("xy\r\n")).toUtf8();
    ASSERT_TRUE(page.Start(sent)) << "the lines did not show as ten cells and four";
    const CellGrid& grid = *page.grid;
    for (int i = 0; i < int(std::size(lines)); ++i) {
        SCOPED_TRACE(lines[i].name);
        const int row = 2 + i;
        const QByteArray copied =
            page.Drag(grid.At(row, lines[i].cells + 0.5), grid.At(row, lines[i].cells + 1.5));
        EXPECT_EQ(copied.toStdString(), "xy");
        const auto span = SelectedColumns(page.Shoot(), grid.top + row * grid.lineHeight);
        EXPECT_EQ(span, std::pair(grid.left + lines[i].cells * grid.cellWidth,
                                  grid.left + (lines[i].cells + 2) * grid.cellWidth - 1));
    }
    if (const QString dir = qEnvironmentVariable("QUIBEX_SHOT_DIR"); !dir.isEmpty())
        QFile::copy(page.Shot(), dir + "/terminal-widths.png");
}

// A line of 10 MB without a line end: End shows its end and Home its start
// again, read by dragging over what the page then shows.
TEST(SorbequintProgram, EndAndHomeShowTheEndsOfALineOfTenMegabytes)
{
    PageOnDesktop page;
    ASSERT_TRUE(page.Start("MMMMMMMMMM\r\n\xF0\x9F\x98\x80" "ab\r\n"));
    ASSERT_TRUE(page.peer.Send("BEGIN" + QByteArray(10 * 1000 * 1000, 'x') + "END", 120000));
    // Drags along line 2 from its first cell in view.
    const QPoint start = page.grid->At(2, 0.5);
    const QPoint right(page.Shoot().width() - 40, start.y()); // inside the page, left of its scroll bar
    QByteArray atEnd;
    EXPECT_TRUE(WaitUntil([&] {
        page.desktop.Shell("xdotool key End");
        return (atEnd = page.Drag(start, right)).endsWith("xxxEND");
    }, 120000)) << atEnd.right(40).constData();
    page.desktop.Shell("xdotool key Home");
    EXPECT_EQ(page.Drag(start, page.grid->At(2, 7.5)), QByteArray("BEGINxxx"));
    page.desktop.Shell("xdotool key End");
    EXPECT_TRUE(page.Drag(start, right).endsWith("xxxEND"));
}

// The filter list of a running program: rows read by editing each (F2),
// copying its whole text and leaving the edit with Escape, from the first row
// to "<Add filter>", which is read too.
QStringList FilterRows(const Desktop& desktop, const QString& filters)
{
    QStringList rows;
    desktop.Shell(ClickIntoList(filters) + " End Home");
    while (rows.size() < 40 && !rows.contains(QStringLiteral("<Add filter>"))) {
        desktop.Shell("printf none | xclip -selection clipboard -i >/dev/null 2>&1");
        desktop.Shell("xdotool key --delay 100 F2 ctrl+a ctrl+c Escape Down");
        QByteArray copied;
        if (!WaitUntil([&] {
                copied = desktop.Shell("xclip -selection clipboard -o -target UTF8_STRING");
                return copied != "none";
            }))
            break;
        rows << QString::fromUtf8(copied);
    }
    return rows;
}

// A filter file of the old form (backslashes as they are) reads as it was
// written; filters added from the keyboard one after another (F2 or
// Backspace, the text, Return), one pasted with a line break in it and one
// with an accented letter, are one row and one line each; after a restart of
// the program every row comes back as it was, and the old lines are written
// back byte for byte.
TEST(SorbequintProgram, FiltersComeBackAfterARestartAsTheyWereEntered)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp());
    PtyPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    QTemporaryDir config;
    const QByteArray oldLines = "C:\\new\\readme\r\n\\\\server\\share\r\nfmt %s\\r\\n\r\n";
    const QString filterFile = WriteFilterFile(config, oldLines);
    ASSERT_FALSE(filterFile.isEmpty());
    const QStringList old = {QStringLiteral("C:\\new\\readme"), QStringLiteral("\\\\server\\share"),
                             QStringLiteral("fmt %s\\r\\n")};
    const QStringList entered = {QStringLiteral("ab\r\ncd"), QString::fromUtf8("OK\xc3\xa9"),
                                 QStringLiteral("C:\\new\\x")};
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "first start" : "after the restart");
        QProcess app;
        ASSERT_FALSE(StartOnDesktop(desktop, peer, config, app).isEmpty());
        desktop.Shell("xdotool key F12");
        const QString filters = QString::fromLatin1(
            desktop.Shell("xdotool search --sync --onlyvisible --name '^Filters$' | head -n 1"));
        ASSERT_FALSE(filters.isEmpty());
        if (start == 0) {
            EXPECT_EQ(FilterRows(desktop, filters), old + QStringList{QStringLiteral("<Add filter>")});
            // "<Add filter>" edited three times in a row from the keyboard,
            // with nothing but the keys between: by a paste, and by typing.
            // "é" is typed on a keycode that keeps it, as on a keyboard that
            // has it: xdotool maps a character the keyboard lacks only while
            // it types it, and a program slow to read the key (under load)
            // finds the keycode empty by then and loses the character.
            desktop.Shell("xmodmap -e 'keycode 253 = eacute'");
            desktop.Shell("printf 'ab\\r\\ncd' | xclip -selection clipboard -i >/dev/null 2>&1");
            desktop.Shell(ClickIntoList(filters) + " Home End F2");
            desktop.Shell("xdotool key --delay 100 ctrl+a ctrl+v Return");
            desktop.Shell("xdotool key --delay 100 F2; xdotool type --delay 50 'OK\xc3\xa9'; xdotool key Return");
            desktop.Shell("xdotool key --delay 100 BackSpace; xdotool type --delay 50 'C:\\new\\x'; "
                          "xdotool key Return");
        }
        const QStringList rows = FilterRows(desktop, filters);
        EXPECT_EQ(rows, old + entered + QStringList{QStringLiteral("<Add filter>")}) << rows.join("|").toStdString();
        app.terminate();
        ASSERT_TRUE(app.waitForFinished(30000));
        EXPECT_EQ(app.exitCode(), 0);
        QFile file(filterFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray written = file.readAll();
        if (written.startsWith("\xef\xbb\xbf"))
            written.remove(0, 3); // UTF-8's mark
        // The old lines as they were; the text with a line break in the
        // escaped form, which starts with U+FDD0.
        EXPECT_EQ(written, oldLines + "\xef\xb7\x90" "ab\\r\\ncd\r\nOK\xc3\xa9\r\nC:\\new\\x\r\n");
    }
}

// Two windows of the program on one filter file, each adding a filter from
// the keyboard, closed one after the other: the file keeps the old filters
// byte for byte and both new ones, and "Filter Flag" ticks all of them.
TEST(SorbequintProgram, TwoWindowsEachAddingAFilterKeepBoth)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp());
    PtyPeer peers[2];
    QTemporaryDir config;
    const QByteArray old = "err\r\nOK\xc3\xa9\r\n";
    const QString filterFile = WriteFilterFile(config, old);
    ASSERT_FALSE(filterFile.isEmpty());
    QProcess apps[2];
    QByteArray windows[2];
    for (int i = 0; i < 2; ++i) {
        windows[i] = StartOnDesktop(desktop, peers[i], config, apps[i]);
        ASSERT_FALSE(windows[i].isEmpty());
    }
    const char* const added[2] = {"alpha", "beta"};
    for (int i = 0; i < 2; ++i) {
        desktop.Shell("xdotool windowactivate --sync " + windows[i] + "; xdotool key F12");
        const QString filters = QString::fromLatin1(desktop.Shell(
            QStringLiteral("xdotool search --sync --onlyvisible --all --pid %1 --name '^Filters$' | head -n 1")
                .arg(apps[i].processId())));
        ASSERT_FALSE(filters.isEmpty());
        desktop.Shell(ClickIntoList(filters) + " Home End F2");
        desktop.Shell(QStringLiteral("xdotool type --delay 50 %1; xdotool key Return").arg(added[i]));
    }
    for (QProcess& app : apps) {
        app.terminate();
        ASSERT_TRUE(app.waitForFinished(30000));
        EXPECT_EQ(app.exitCode(), 0);
    }
    QFile file(filterFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old + "alpha\r\nbeta\r\n");
    QSettings profile(config.filePath(kProfile), QSettings::IniFormat);
    EXPECT_EQ(static_cast<uint32_t>(profile.value("Misc/Filter Flag").toInt()), 0xF0000000u);
}

// Answers the box the program `pid` shows at its start (it has no port),
// then adds `text` to its filter list from the keyboard and closes the list
// (Escape): once the list has let go of the keys, the program has taken the
// filter. Prints "added" when it did. Only this program is on the desktop.
QString AnswerTheBoxAndAddAFilter(qint64 pid, const QString& text)
{
    return QStringLiteral(R"sh(pid=%1
# Waits until the window with the keys is (`=`) or is not (`!=`) $2.
until_focus() {
  n=0; until [ "$(xdotool getwindowfocus 2>/dev/null)" "$1" "$2" ]; do
    n=$((n+1)); [ $n -lt 1200 ] || return 1; sleep 0.05
  done
}
# The box has the keys: a window of the program's name that stands for
# another (the window itself stands for none).
n=0; until box=$(xdotool getwindowfocus 2>/dev/null) && [ "$(xdotool getwindowname $box)" = Sorbequint ] &&
               xprop -id $box WM_TRANSIENT_FOR | grep -q 'window id'; do
  n=$((n+1)); [ $n -lt 1200 ] || { echo "no box"; exit; }; sleep 0.05
done
xdotool key Return
until_focus != $box || { echo "the box stayed"; exit; }
filters=$(xdotool search --onlyvisible --all --pid $pid --name '^Filters$' | head -n 1)
[ -n "$filters" ] || { echo "no filter list"; exit; }
%2 Home End F2
xdotool type --delay 30 '%3'
xdotool key --delay 30 Return Escape
until_focus != $filters && echo added || echo "the filter list stayed"
)sh")
        .arg(pid)
        .arg(ClickIntoList(QStringLiteral("$filters"), 30), text);
}

// Four windows of the program on one filter file, each adding a filter of
// its own from the keyboard and all closed at one moment (a signal to each),
// round after round: the file keeps its old line and every window's filter,
// "Filter Flag" ticks them all, and no close says a word.
TEST(SorbequintProgram, FourWindowsClosingAtOneMomentKeepEveryFilter)
{
    constexpr int kWindows = 4;
    constexpr int kRounds = 20;
    // A desktop for each window, so the four take their keys side by side.
    std::vector<std::unique_ptr<Desktop>> desktops;
    for (int i = 0; i < kWindows; ++i) {
        desktops.push_back(std::make_unique<Desktop>());
        ASSERT_TRUE(desktops.back()->IsUp()) << desktops.back()->Problem().toStdString();
    }
    QTemporaryDir config;
    const QString profile = config.filePath(kProfile);
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE(round);
        const QString filterFile = WriteFilterFile(config, "err\r\n");
        ASSERT_FALSE(filterFile.isEmpty());
        {
            // One profile for all, so no port: each window's box is answered.
            QSettings settings(profile, QSettings::IniFormat);
            settings.setValue("Connection/Port", config.filePath("no-port"));
            settings.setValue("Window/fdlg_showing", 1);
        }
        QStringList added;
        QByteArray said[kWindows];
        int exitCodes[kWindows] = {};
        std::atomic<qint64> pids[kWindows] = {};
        std::latch ready(kWindows);
        std::vector<std::thread> windows;
        for (int i = 0; i < kWindows; ++i) {
            added << QStringLiteral("r%1w%2").arg(round).arg(i);
            windows.emplace_back([&, i, text = added.last()] {
                QProcess app;
                QProcessEnvironment env = desktops[i]->Environment();
                env.insert("XDG_CONFIG_HOME", config.path());
                app.setProcessEnvironment(env);
                app.setStandardErrorFile(config.filePath(QStringLiteral("errors-%1.txt").arg(i)));
                app.start(SORBEQUINT_PROGRAM, {});
                if (app.waitForStarted(20000)) {
                    said[i] = desktops[i]->Shell(AnswerTheBoxAndAddAFilter(app.processId(), text));
                    pids[i] = app.processId();
                }
                ready.count_down();
                const bool ended = app.waitForFinished(60000) && app.exitStatus() == QProcess::NormalExit;
                exitCodes[i] = ended ? app.exitCode() : -1;
            });
        }
        ready.wait();
        for (const auto& pid : pids)
            if (pid > 0)
                ::kill(static_cast<pid_t>(pid), SIGTERM);
        for (std::thread& window : windows)
            window.join();
        for (int i = 0; i < kWindows; ++i) {
            EXPECT_EQ(said[i].toStdString(), "added") << "window " << i;
            EXPECT_EQ(exitCodes[i], 0) << "window " << i;
            QFile errors(config.filePath(QStringLiteral("errors-%1.txt").arg(i)));
            ASSERT_TRUE(errors.open(QIODevice::ReadOnly));
            EXPECT_FALSE(errors.readAll().contains("could not be saved")) << "window " << i;
        }
        QFile file(filterFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("err\r\n") && bytes.endsWith("\r\n")) << bytes.constData();
        QStringList rows = QString::fromUtf8(bytes.mid(5)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        rows.sort();
        EXPECT_EQ(rows.join(' ').toStdString(), added.join(' ').toStdString());
        EXPECT_EQ(static_cast<uint32_t>(QSettings(profile, QSettings::IniFormat).value("Misc/Filter Flag").toInt()),
                  0xF8000000u);
    }
}

// A filter added on another user's filter file, and the settings saved in
// his profile, by root (a program started with sudo to reach the port) and
// by a member of the files' group, who may write them but not give a new
// file their owner: each keeps its owner, group and mode, and takes what
// was saved.
TEST(SorbequintProgram, AnotherUsersFilterFileAndProfileStayTheirs)
{
    SKIP_UNLESS_ROOT();
    using namespace otheruser;
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp());
    const struct {
        const char* name;
        mode_t mode;
        bool member;
        mode_t folders; // of root's, for the member
    } rows[] = {{"root, 0640", 0640, false, 0},
                {"root, 0600", 0600, false, 0},
                {"a group member, 0664", 0664, true, 0777},
                {"a group member, 0664, in folders that take no file of theirs", 0664, true, 0755}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PtyPeer peer;
        ASSERT_TRUE(peer.IsOpen());
        QTemporaryDir config;
        const QByteArray old = "err\r\n";
        const QString filterFile = WriteFilterFile(config, old);
        ASSERT_FALSE(filterFile.isEmpty());
        Give(filterFile, kOwner, kGroup, row.mode);
        QStringList asUser;
        if (row.member) {
            // The member reaches the port, the profile and the filter file's folder.
            for (const QString& folder : {config.path(), config.filePath("folquette"), QFileInfo(filterFile).path()})
                Give(folder, 0, 0, row.folders);
            Give(peer.Device(), 0, 0, 0666);
            asUser = SetprivAs(kMember, kGroup);
        }
        QProcess app;
        ASSERT_FALSE(StartOnDesktop(desktop, peer, config, app, QString(), asUser).isEmpty());
        const QString profile = config.filePath(kProfile);
        Give(profile, kOwner, kGroup, row.mode);
        ASSERT_TRUE(AddFilterFromKeys(desktop, app, "alpha"));
        app.terminate();
        ASSERT_TRUE(app.waitForFinished(30000));
        EXPECT_EQ(app.exitCode(), 0);
        QFile file(filterFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old + "alpha\r\n");
        for (const QString& path : {filterFile, profile}) {
            const struct stat info = StatOf(path);
            EXPECT_EQ(info.st_uid, kOwner) << path.toStdString();
            EXPECT_EQ(info.st_gid, kGroup) << path.toStdString();
            EXPECT_EQ(info.st_mode & 07777, row.mode) << path.toStdString();
        }
        EXPECT_TRUE(QSettings(profile, QSettings::IniFormat).contains("Window/show_tb")) << "the settings were saved";
    }
}

// A filter added on a filter file whose mode lets nobody write it (root
// could, and these tests run as root): closed with its close box, the
// program shows a box while its window is still there, and ends on OK; ended
// by a signal, where nobody answers a box, it says that the filters could
// not be saved, and why, on standard error and ends. The file stays as it
// was, its mode too.
TEST(SorbequintProgram, AFilterFileThatCannotBeWrittenIsToldBeforeTheWindowGoes)
{
    Desktop desktop;
    ASSERT_TRUE(desktop.IsUp());
    PtyPeer peer;
    ASSERT_TRUE(peer.IsOpen());
    QTemporaryDir config;
    const QByteArray old = "err\r\n";
    const QString filterFile = WriteFilterFile(config, old);
    ASSERT_FALSE(filterFile.isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(filterFile).constData(), 0444), 0);
    const QString told = QStringLiteral("The filters could not be saved in %1: the file is read-only.").arg(filterFile);
    const QString errors = config.filePath("errors.txt");
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "ended by a signal" : "closed with the close box");
        QProcess app;
        const QByteArray wid = StartOnDesktop(desktop, peer, config, app, errors);
        ASSERT_FALSE(wid.isEmpty());
        ASSERT_TRUE(AddFilterFromKeys(desktop, app, "timeout"));
        if (bySignal) {
            app.terminate();
        } else {
            desktop.ClickCloseBox(wid);
            // The box, titled with the program's name, over the window that is still there.
            const QByteArray box = desktop.Shell(
                QStringLiteral("timeout 60 xdotool search --sync --onlyvisible --all --pid %1 --name '^Sorbequint$' "
                               "| head -n 1")
                    .arg(app.processId()));
            ASSERT_FALSE(box.isEmpty());
            EXPECT_FALSE(desktop.Shell("xdotool search --onlyvisible --all --pid " + QByteArray::number(app.processId())
                                       + " --name '^\\[.*\\] - Sorbequint$'")
                             .isEmpty());
            if (const QString dir = qEnvironmentVariable("QUIBEX_SHOT_DIR"); !dir.isEmpty())
                desktop.Shell(QStringLiteral("import -window root '%1/terminal-filters-not-saved.png'").arg(dir));
            ASSERT_EQ(app.state(), QProcess::Running);
            desktop.Shell("xdotool windowactivate --sync " + box + " key Return");
        }
        ASSERT_TRUE(app.waitForFinished(30000)) << "the window stayed";
        EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.exitCode(), 0);
        QFile said(errors);
        ASSERT_TRUE(said.open(QIODevice::ReadOnly));
        EXPECT_EQ(said.readAll().contains(told.toUtf8()), bySignal);
        QFile file(filterFile);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(filterFile).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0444u);
    }
}

} // namespace
