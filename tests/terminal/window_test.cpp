// The terminal window offscreen, against a pseudo-terminal.
#include "windowfixture.h"
#include "terminal/aboutdlg.h"
#include "common/savefile.h"
#include "support/otheruser.h"
#include "terminal/filterfile.h"
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <QDir>
#include <QFileInfo>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(TerminalWindow, FirstStartUsesTheDefaultsAndMapsCom1ThroughItsOwnSettings)
{
    TerminalWindow w;
    w.profile->setValue("COM PORTS/COM1", w.peer.Device());
    w.OpenAsStored();
    const TerminalSettings& s = w.dialog->Settings();
    EXPECT_EQ(s.port, "COM1");
    EXPECT_EQ(s.baudRate, 115200);
    EXPECT_EQ(s.window, QRect(0, 0, 680, 480));
    EXPECT_EQ(s.pageHeight, 240);
    ASSERT_TRUE(w.dialog->IsConnected()) << w.messages.join("|").toStdString();
    EXPECT_EQ(w.dialog->windowTitle(), "[COM1] - Sorbequint");
    EXPECT_NE(w.Button("Disconnect"), nullptr);
    EXPECT_EQ(w.dialog->MainPage()->height(), 240);
}

TEST(TerminalWindow, ReceivedTextBecomesNumberedColouredLines)
{
    TerminalWindow w;
    w.Open();
    ASSERT_TRUE(w.dialog->IsConnected());
    // Sets the clock that the fixture hands to the dialog, so the stamp on the received lines is
    // known in advance: 5000 is set here and 5000 is expected on the second line below.
    w.clockMs = 5000;
    ASSERT_TRUE(w.peer.Send("hello\r\n\x1b[31mred 42\r\nopen"));
    // The wait also checks that the last line reads "open". A count of three alone could be
    // reached while the unterminated tail has only partly arrived.
    ASSERT_TRUE(WaitUntil([&] { return w.MainLines().size() == 3 && w.MainLines().last() == "open"; }));
    // The escape sequence is not kept in the text, so "\x1b[31mred 42\r\n" is stored as "red
    // 42\r\n". The tail "open", which has no line end, stays as the open last line.
    EXPECT_EQ(w.MainLines(), (QStringList{"hello\r\n", "red 42\r\n", "open"}));
    TextLine red;
    // Line index 1 is the second line. Its number counts from one, so it is 2.
    ASSERT_TRUE(w.dialog->MainPage()->Lines().Line(1, red));
    EXPECT_EQ(red.number, 2);
    EXPECT_EQ(red.timeMs, 5000);
    // Each pair is an offset into the line and a value; the first pair, at the line's start,
    // carries the 31 given by the escape sequence.
    EXPECT_EQ(red.attrs, (std::vector<AttrPair>{{0, 31}, {4, 255}}));
}

TEST(TerminalWindow, TypedKeysGoOutAsBytesAndEscDoesNotClose)
{
    TerminalWindow w;
    w.Open();
    ASSERT_TRUE(w.dialog->IsConnected());
    CScrollablePage* page = w.dialog->MainPage();
    QTest::keyClick(page, Qt::Key_A);
    QTest::keyClick(page, Qt::Key_B);
    QTest::keyClick(page, Qt::Key_Backspace);
    QTest::keyClick(page, Qt::Key_Return);
    QTest::keyClick(page, Qt::Key_Tab);
    QTest::keyClick(page, Qt::Key_Escape);
    // Receive waits for exactly six bytes. Backspace goes out as 0x7f, Return as a lone carriage
    // return, and Escape as 0x1b. The visibility check then shows that Escape was passed to the
    // device instead of closing the dialog.
    EXPECT_EQ(w.peer.Receive(6), QByteArray("ab\x7f\r\t\x1b"));
    EXPECT_TRUE(w.dialog->isVisible());
    // Nothing is echoed locally.
    EXPECT_EQ(w.MainLines(), QStringList{""});
}

TEST(TerminalWindow, PasteGoesOutWholeInOneWrite)
{
    TerminalWindow w;
    // The rate is stored before opening, so both pastes below go through a port set up at 9600.
    w.profile->setValue("Connection/Baudrate", 9600);
    w.Open();
    ASSERT_TRUE(w.dialog->IsConnected());
    const QString lines = "AT\r\nATI\r\nAT+CSQ\r\nAT+COPS?\r\n";
    QApplication::clipboard()->setText(lines);
    QTest::keyClick(w.dialog->MainPage(), Qt::Key_V, Qt::ControlModifier);
    // Ctrl+V on the page sends the clipboard text. Reading exactly its length checks that every CR
    // LF pair went out unchanged.
    EXPECT_EQ(w.peer.Receive(lines.size()), lines.toUtf8());

    // A paste that takes the line far longer than half a second.
    QString big;
    // Each piece is numbered, so a dropped or repeated chunk changes the bytes compared at the
    // end. The loop stops once the text reaches 100000 characters.
    for (int i = 0; big.size() < 100000; ++i)
        big += QStringLiteral("AT+LINE=%1\r\n").arg(i);
    QApplication::clipboard()->setText(big);
    // This paste is started through ExecuteCommand with the paste id instead of through the Ctrl+V
    // key.
    w.dialog->ExecuteCommand(CSorbequintDlg::IdPaste);
    QByteArray got;
    QDeadlineTimer deadline(60000);
    // Each turn lets the window's event loop run for up to 20 ms and then drains up to 1024 bytes
    // from the pseudo-terminal. This way a paste written out over many event-loop turns keeps
    // moving. The 60 s deadline ends the wait if the bytes stop coming.
    while (got.size() < big.size() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        got += w.peer.ReadAvailable(1024);
        QThread::msleep(10);
    }
    // A plain == is used instead of EXPECT_EQ, so a mismatch prints only the received size and not
    // some 100000 bytes.
    EXPECT_TRUE(got == big.toUtf8()) << got.size();
}

TEST(TerminalWindow, F2DisconnectsAndConnectsAgain)
{
    TerminalWindow w;
    w.Open();
    ASSERT_TRUE(w.dialog->IsConnected());
    // F2 toggles the connection. While disconnected, the title loses the bracketed device name and
    // the button reads Connect.
    QTest::keyClick(w.dialog->MainPage(), Qt::Key_F2);
    EXPECT_FALSE(w.dialog->IsConnected());
    EXPECT_EQ(w.dialog->windowTitle(), "Sorbequint");
    EXPECT_NE(w.Button("Connect"), nullptr);
    // Typing while disconnected sends nothing.
    QTest::keyClick(w.dialog->MainPage(), Qt::Key_X);
    // The second F2 reconnects, and the title shows the pseudo-terminal's device path in brackets
    // again.
    QTest::keyClick(w.dialog->MainPage(), Qt::Key_F2);
    EXPECT_TRUE(w.dialog->IsConnected());
    EXPECT_EQ(w.dialog->windowTitle(), "[" + w.peer.Device() + "] - Sorbequint");
    QTest::keyClick(w.dialog->MainPage(), Qt::Key_Y);
    // Only "y" arrives, so the "x" typed while disconnected was not kept to be sent after
    // reconnecting.
    EXPECT_EQ(w.peer.Receive(1), QByteArray("y"));
    EXPECT_TRUE(w.messages.isEmpty());
}

TEST(TerminalWindow, PortInUseAndMissingPortAreToldApart)
{
    {
        TerminalWindow w;
        QProcess holder;
        // The helper program opens the device first. Waiting for its first output gives it the
        // port before the window tries to connect.
        holder.start(QStringLiteral(HOLDPORT_PROGRAM), {"qt", w.peer.Device()});
        ASSERT_TRUE(holder.waitForReadyRead(20000));
        w.Open();
        EXPECT_FALSE(w.dialog->IsConnected());
        // The hook writes "title: text" only when a title is given. This message has no prefix,
        // and it names the device path, not a COM name.
        EXPECT_EQ(w.messages, QStringList{w.peer.Device() + " is in use."});
        EXPECT_EQ(w.dialog->windowTitle(), "Sorbequint");
        EXPECT_NE(w.Button("Connect"), nullptr);
        holder.closeWriteChannel();
        holder.waitForFinished(20000);
    }
    {
        TerminalWindow w;
        // COM9 is mapped to a device path that does not exist. Unlike the in-use case, the message
        // names the COM name and not the path.
        w.profile->setValue("COM PORTS/COM9", "/dev/ttyNoSuchAdapter9");
        w.Open("COM9");
        EXPECT_FALSE(w.dialog->IsConnected());
        EXPECT_EQ(w.messages, QStringList{"cannot open COM9"});
    }
}

TEST(TerminalWindow, LinesAreStampedWhenTheirBytesArriveNotWhenTheyAreDrawn)
{
    TerminalWindow w;
    w.Open();
    ASSERT_TRUE(w.dialog->IsConnected());
    w.clockMs = 5000;
    ASSERT_TRUE(w.peer.Send("early\r\nsecond"));
    // The window is busy (its event loop does not run) while the bytes
    // arrive; it gets to them later.
    QDeadlineTimer deadline(20000);
    // The byte counter is polled without running any events. The reader thread therefore takes all
    // 13 bytes ("early\r\n" is 7 and "second" is 6) before the window has drawn any of them.
    while (w.dialog->Port().BytesTaken() < 13 && !deadline.hasExpired())
        QThread::msleep(5);
    ASSERT_EQ(w.dialog->Port().BytesTaken(), 13);
    // The clock moves to 9000 before the event loop runs. Lines still stamped 5000 show that the
    // time was read when the reader thread took the bytes; this is why the fixture's clock is
    // atomic.
    w.clockMs = 9000;
    ASSERT_TRUE(WaitUntil([&] { return w.MainLines().size() == 2 && w.MainLines().last() == "second"; }));
    for (int i : {0, 1}) {
        TextLine line;
        ASSERT_TRUE(w.dialog->MainPage()->Lines().Line(i, line));
        EXPECT_EQ(line.timeMs, 5000) << "line " << i;
    }
}

TEST(TerminalWindow, LostConnectionKeepsWhatCameBeforeIt)
{
    TerminalWindow w;
    w.Open();
    ASSERT_TRUE(w.dialog->IsConnected());
    ASSERT_TRUE(w.peer.Send("last words\r\n"));
    // All 12 bytes of "last words\r\n" must be taken before the line is cut, so the text is
    // already in the port before the hang-up.
    ASSERT_TRUE(WaitUntil([&] { return w.dialog->Port().BytesTaken() == 12; }));
    // Both of the peer's handles are closed. The window then reports the lost session through a
    // message box whose title is "Fatal Error".
    w.peer.CloseSlaveKeeper();
    w.peer.CloseMaster();
    ASSERT_TRUE(WaitUntil([&] { return !w.messages.isEmpty(); }));
    EXPECT_EQ(w.messages, QStringList{"Fatal Error: The session was disconnected"});
    EXPECT_FALSE(w.dialog->IsConnected());
    EXPECT_EQ(w.dialog->windowTitle(), "Sorbequint");
    // Text received before the loss stays as the first line.
    EXPECT_EQ(w.MainLines().first(), "last words\r\n");
}

TEST(TerminalWindow, ContextMenuTextsFollowTheState)
{
    TerminalWindow w;
    w.Open();
    ASSERT_TRUE(w.dialog->IsConnected());
    // The lambda builds the context menu for a page and lists each action's text, with "-" for a
    // separator. When given a map, it also records each action's enabled state under the id held
    // in its data. The menu is deleted after it is read.
    auto texts = [&](CScrollablePage* page, std::map<int, bool>* enabled = nullptr) {
        QMenu* menu = w.dialog->BuildContextMenu(page);
        QStringList out;
        for (QAction* a : menu->actions()) {
            out << (a->isSeparator() ? QString("-") : a->text());
            if (enabled && !a->isSeparator())
                (*enabled)[a->data().toInt()] = a->isEnabled();
        }
        delete menu;
        return out;
    };
    std::map<int, bool> enabled;
    EXPECT_EQ(texts(w.dialog->MainPage(), &enabled),
              (QStringList{"&Disconnect\tF2", "Clea&r\tF5", "&Re-Search\tCtrl+R", "&Setup...\tCtrl+S", "-",
                           "Go To Top\tCtrl+PgUp", "Go To Bottom\tCtrl+PgDn", "-", "&Copy\tCtrl+C", "Paste\tCtrl+V",
                           "Select &All\tCtrl+A", "-", "&Find...\tCtrl+F", "Find &Next\tF3",
                           "Find Previous\tShift+F3", "-", "&Hide Filter dialog\tF12", "Hide &Toolbar\tCtrl+T"}));
    // Copy is disabled while nothing is selected.
    EXPECT_FALSE(enabled[CSorbequintDlg::IdCopy]);
    // Ctrl+T hides the toolbar and F2 disconnects. After that, Select All on the main page gives
    // it a selection, so Copy can be enabled.
    QTest::keyClick(w.dialog->MainPage(), Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(w.dialog->MainPage(), Qt::Key_F2);
    ASSERT_TRUE(w.peer.Send("x"));
    w.dialog->MainPage()->SelectAll();
    const QStringList after = texts(w.dialog->MainPage(), &enabled);
    // The first and last items change their wording with the connection state and the toolbar
    // state.
    EXPECT_EQ(after.first(), "C&onnect\tF2");
    EXPECT_EQ(after.last(), "Show &Toolbar\tCtrl+T");
    EXPECT_TRUE(enabled[CSorbequintDlg::IdCopy]);
    // The same map is reused. The filter page's menu overwrites the Copy entry, and because the
    // selection is only on the main page, Copy is off there.
    texts(w.dialog->FilterPage(), &enabled);
    EXPECT_FALSE(enabled[CSorbequintDlg::IdCopy]);
}

TEST(TerminalWindow, HiddenToolbarAndDividerAreKeptForTheNextStart)
{
    TerminalWindow w;
    w.Open();
    QTest::keyClick(w.dialog->MainPage(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_FALSE(w.dialog->IsToolbarShown());
    // Closing writes the window state to the profile, with the hidden toolbar stored as show_tb 0.
    w.Close();
    EXPECT_EQ(w.profile->value("Window/show_tb").toInt(), 0);
    // page_h is changed directly in the profile between the two runs. The reopened main page takes
    // its height of 100 from that stored value.
    w.profile->setValue("Window/page_h", 100);
    w.OpenAsStored();
    EXPECT_FALSE(w.dialog->IsToolbarShown());
    EXPECT_EQ(w.dialog->MainPage()->height(), 100);
    QTest::keyClick(w.dialog->MainPage(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_TRUE(w.dialog->IsToolbarShown());
}

TEST(TerminalWindow, FollowsTheEndUntilTheUserScrollsAway)
{
    TerminalWindow w;
    w.Open();
    ASSERT_TRUE(w.dialog->IsConnected());
    CScrollablePage* page = w.dialog->MainPage();
    QByteArray many;
    // Each of the 300 lines ends in CR LF. This gives 301 stored lines, the last being the empty
    // open line.
    for (int i = 1; i <= 300; ++i)
        many += "line " + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(w.peer.Send(many));
    ASSERT_TRUE(WaitUntil([&] { return page->Lines().Count() == 301; }));
    // Pending events are processed so the scroll bar catches up before its value is compared with
    // its maximum.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->verticalScrollBar()->value(), page->verticalScrollBar()->maximum());
    // A maximum above zero shows the text is taller than the page, so following the end is really
    // being tested.
    EXPECT_GT(page->verticalScrollBar()->maximum(), 0);

    // Ctrl+Home moves to the top. A line that arrives after that must leave the position at 0.
    QTest::keyClick(page, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(page->verticalScrollBar()->value(), 0);
    ASSERT_TRUE(w.peer.Send("more\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return page->Lines().Count() == 302; }));
    EXPECT_EQ(page->verticalScrollBar()->value(), 0);

    // Ctrl+End returns to the end, and from then on new lines keep the view at the maximum.
    QTest::keyClick(page, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(w.peer.Send("again\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return page->Lines().Count() == 303; }));
    EXPECT_EQ(page->verticalScrollBar()->value(), page->verticalScrollBar()->maximum());
}

TEST(TerminalWindow, DoubleClickSelectsAWordAndTripleClickTheLine)
{
    TerminalWindow w;
    w.Open();
    ASSERT_TRUE(w.dialog->IsConnected());
    ASSERT_TRUE(w.peer.Send("AT+CSQ: 21,99 ok_done\r\n"));
    CScrollablePage* page = w.dialog->MainPage();
    ASSERT_TRUE(WaitUntil([&] { return page->Lines().Count() == 2; }));
    page->ScrollToTop();
    const PageGeometry g = page->Geometry();
    // Maps a cell on the top line to a pixel point. The x value is the margin, plus 2, plus cell
    // times character width, plus half a character so the point lands mid-cell. The y value is
    // half a line height.
    auto cellPoint = [&](int cell) { return QPoint(g.marginWidth + 2 + cell * g.charWidth + g.charWidth / 2, g.lineHeight / 2); };
    QTest::mouseDClick(page->viewport(), Qt::LeftButton, {}, cellPoint(16));
    // Cell 16 of "AT+CSQ: 21,99 ok_done" is the underscore. The word still spans "ok_done", so an
    // underscore joins a word.
    EXPECT_EQ(page->SelectedText(), "ok_done");
    QTest::mouseDClick(page->viewport(), Qt::LeftButton, {}, cellPoint(4));
    // Cell 4 is the S. The word stops at '+' and at ':', which gives "CSQ".
    EXPECT_EQ(page->SelectedText(), "CSQ");
    QTest::mouseDClick(page->viewport(), Qt::LeftButton, {}, cellPoint(2));
    // Cell 2 is the '+', a character that is not part of a word, so it is selected alone.
    EXPECT_EQ(page->SelectedText(), "+");
    // A single click at the same cell right after the double click counts as the third click. It
    // selects the whole line, including its CR LF.
    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, cellPoint(2));
    EXPECT_EQ(page->SelectedText(), "AT+CSQ: 21,99 ok_done\r\n");
}

TEST(TerminalWindow, ClearAllStartsAgainAtLineOne)
{
    TerminalWindow w;
    w.Open();
    ASSERT_TRUE(w.peer.Send("one\r\ntwo\r\nthr"));
    ASSERT_TRUE(WaitUntil([&] { return w.MainLines().size() == 3 && w.MainLines().last() == "thr"; }));
    // F5 clears the page back to one empty line, which also drops the open tail "thr".
    QTest::keyClick(w.dialog->MainPage(), Qt::Key_F5);
    EXPECT_EQ(w.MainLines(), QStringList{""});
    ASSERT_TRUE(w.peer.Send("ee\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return w.MainLines().size() == 2; }));
    // "ee" starts a fresh first line instead of being joined to the cleared "thr".
    EXPECT_EQ(w.MainLines().first(), "ee\r\n");
}

TEST(TerminalWindow, FirstClickOnAnUnfocusedPageOnlyTakesTheFocus)
{
    TerminalWindow w;
    w.Open();
    ASSERT_TRUE(w.peer.Send("abcdef\r\n"));
    CScrollablePage* page = w.dialog->MainPage();
    ASSERT_TRUE(WaitUntil([&] { return page->Lines().Count() == 2; }));
    page->ScrollToTop();
    // Moving the focus to the filter page makes the main page unfocused for the first click.
    w.dialog->FilterPage()->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return w.dialog->FilterPage()->hasFocus(); }));
    const PageGeometry g = page->Geometry();
    // This point is the middle of cell 3, the 'd' of "abcdef".
    const QPoint onD(g.marginWidth + 2 + 3 * g.charWidth + g.charWidth / 2, g.lineHeight / 2);

    QTest::mouseClick(page->viewport(), Qt::LeftButton, {}, onD);
    EXPECT_TRUE(page->hasFocus());
    EXPECT_EQ(page->Anchor(), (TextPos{0, 0})) << "the first click moved the caret";
    // A drag from that first click selects nothing either.
    QTest::mousePress(page->viewport(), Qt::LeftButton, {}, onD);
    QTest::mouseMove(page->viewport(), onD + QPoint(2 * g.charWidth, 0));
    QTest::mouseRelease(page->viewport(), Qt::LeftButton, {}, onD + QPoint(2 * g.charWidth, 0));
    // The press after the focusing click is an ordinary one. Anchored at cell 3 and dragged to
    // cell 5, it selects "def".
    EXPECT_EQ(page->Anchor(), (TextPos{0, 3})) << "the next click is an ordinary click";
    EXPECT_EQ(page->SelectedText(), "def");
}

TEST(TerminalWindow, F1ShowsTheAboutBoxWithTheIconNameAndVersion)
{
    TerminalWindow w;
    w.Open();
    EXPECT_FALSE(w.dialog->windowIcon().isNull());
    // F1 opens the about box as a modal dialog, so the key click does not return until the box
    // closes. A zero-delay timer queued beforehand runs inside that modal loop. It collects every
    // non-empty label text and notes any label pixmap, then accepts the box to end it.
    auto readAbout = [](QStringList& texts, bool& hasIcon) {
        QTimer::singleShot(0, [&] {
            auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
            // If no about box is active, nothing is read. The texts list then stays empty, and the
            // checks print it on failure.
            if (!about)
                return;
            for (QLabel* label : about->findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    texts << label->text();
                hasIcon |= !label->pixmap().isNull();
            }
            about->accept();
        });
    };
    QStringList texts;
    bool hasIcon = false;
    readAbout(texts, hasIcon);
    QTest::keyClick(w.dialog->MainPage(), Qt::Key_F1);
    EXPECT_TRUE(texts.contains("Sorbequint")) << texts.join("|").toStdString();
    // The version text must appear in exactly one label.
    EXPECT_TRUE(texts.filter("2.2.2").size() == 1) << texts.join("|").toStdString();
    EXPECT_TRUE(hasIcon);
}

TEST(TerminalWindow, AStoredPositionOffEveryScreenIsBroughtOntoTheScreen)
{
    TerminalWindow w;
    // An x of -100000 lies off every screen. The window has to move wholly inside the primary
    // screen's available area while keeping the stored size of 600 by 400.
    w.profile->setValue("Window/x", -100000);
    w.profile->setValue("Window/y", 50);
    w.profile->setValue("Window/width", 600);
    w.profile->setValue("Window/height", 400);
    w.Open();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(w.dialog->geometry())) << w.dialog->geometry().x();
    EXPECT_EQ(w.dialog->size(), QSize(600, 400));
}

} // namespace

// Where a save of the profile or of the filter file was cut short, the
// window says at its start where the old text is kept: also with the
// configuration folder reached through a link; a copy another user put
// beside the profile is not told.
TEST(TerminalWindow, AtStartSaysWhereASaveCutShortKeptTheOldText)
{
    TerminalWindow w;
    // A file named like a kept copy of the profile is made beside it. The window is expected to
    // report it when it starts.
    const QString kept = w.dir.filePath("Sorbequint.ini.original.AbCdEf");
    QFile copy(kept);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write("[Connection]\n");
    copy.close();
    // Handing a file to another user needs root, so the planted-copy case is only set up when
    // running as root.
    const bool root = otheruser::IsRoot();
    const QString planted = w.dir.filePath("Sorbequint.ini.original.PlAnTd");
    if (root) {
        QFile other(planted);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.close();
        // The planted copy belongs to another user with mode 0644. Its suffix must appear in no
        // message.
        otheruser::Give(planted, otheruser::kMember, otheruser::kGroup, 0644);
    }
    // The filter file's save, through a linked configuration folder, killed
    // while it wrote in place (the file has a second name).
    const QString linked = w.dir.filePath("linked");
    ASSERT_TRUE(QDir().mkpath(w.dir.filePath("config")));
    // The configuration folder is reached through a symbolic link, and XDG_CONFIG_HOME points at
    // the link. FilterFilePath therefore resolves inside the linked folder.
    ASSERT_TRUE(QFile::link(w.dir.filePath("config"), linked));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(linked));
    const QString filters = FilterFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(filters).path()));
    QFile filterFile(filters);
    ASSERT_TRUE(filterFile.open(QIODevice::WriteOnly));
    filterFile.write("ERROR\r\n");
    filterFile.close();
    // A hard link gives the filter file a second name, which raises its link count to two.
    ASSERT_EQ(::link(QFile::encodeName(filters).constData(), QFile::encodeName(filters + ".second").constData()), 0);
    // The child runs the file writer and kills itself with SIGKILL right after writing "half", so
    // none of the writer's own cleanup runs. It reaches _exit(1) only if Open or Write failed, and
    // then the parent's WIFSIGNALED check fails.
    const pid_t child = ::fork();
    if (child == 0) {
        CAtomicFileWriter file(filters);
        if (file.Open() && file.Write("half"))
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    w.Open();
    // The canonical path resolves the symbolic link, because the expected message names the real
    // folder and not the linked one.
    const QString realFilters = QFileInfo(filters).canonicalFilePath();
    // Exactly one kept copy of the filter file must exist in the folder where the file really
    // lives.
    QStringList keptFilters = QDir(QFileInfo(realFilters).path()).entryList({"sorbequint.ini.original.*"}, QDir::Files);
    ASSERT_EQ(keptFilters.size(), 1);
    // The first two messages must be, in this order: the profile's report naming its kept copy,
    // then the filter file's report with its real path and the full path of its kept copy. Both
    // sides are joined with newlines so they compare as one string.
    EXPECT_EQ(w.messages.mid(0, 2).join(QLatin1Char(10)).toStdString(),
              (QStringList{QStringLiteral("The save of %1 was cut short: its old text is kept in %2.")
                               .arg(w.profileFile->FileName(), kept),
                           QStringLiteral("The save of %1 was cut short: its old text is kept in %2.")
                               .arg(realFilters, QFileInfo(realFilters).path() + '/' + keptFilters.first())}).join(QLatin1Char(10)).toStdString());
    // Neither message may name the copy that the other user placed beside the profile.
    EXPECT_FALSE(w.messages.join('\n').contains("PlAnTd")) << w.messages.join('\n').toStdString();
}
