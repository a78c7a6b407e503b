// The main window offscreen: its structure, the dispatcher's refusals, the
// LoRa server's socket and device removals.
#include "windowfixture.h"
#include "common/messagebox.h"
#include "mframe/outputpane.h"
#include "output/outputwnd.h"
#include "mframe/shell/commandids.h"
#include "mframe/shell/devicewatcher.h"
#include "mframe/controls/toolbarview.h"
#include "mframe/panes/newfoldertreewnd.h"
#include "mframe/panes/newobjecttreewnd.h"
#include "mframe/panes/objecttreeloader.h"
#include "mframe/panes/propertytreewnd.h"
#include "mframe/shell/aboutdlg.h"
#include "mframe/editor/views/screditerview.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

class FrameTest : public WindowTest {
protected:
    void SetUp() override { StartWindow(); }
};

TEST_F(FrameTest, StartsWithTheDefaultLayout)
{
    CMainFrame& f = *m_frame;
    f.show();
    EXPECT_EQ(f.windowTitle(), "Quibex Tool");
    EXPECT_EQ(f.dockWidgetArea(f.PlanDock()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(f.dockWidgetArea(f.ToolbarDock()), Qt::TopDockWidgetArea);
    EXPECT_EQ(f.dockWidgetArea(f.OutputPane()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(f.dockWidgetArea(f.ObjectDock()), Qt::RightDockWidgetArea);
    EXPECT_EQ(f.dockWidgetArea(f.PropertyDock()), Qt::RightDockWidgetArea);
    EXPECT_EQ(f.PlanDock()->windowTitle(), "Test Plan");
    EXPECT_EQ(f.ObjectDock()->windowTitle(), "Object Tree");
    EXPECT_EQ(f.PropertyDock()->windowTitle(), "Property Tree");
    EXPECT_TRUE(f.PlanDock()->isVisible());
    EXPECT_FALSE(f.ObjectDock()->isVisible());
    EXPECT_FALSE(f.PropertyDock()->isVisible());
    QStringList menus;
    for (QAction* a : f.menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "Execute", "Device Control", "&View", "FT232 Control", "&Help"}));
}

// "Get Object" brings the object and property panes up side by side, the
// object tree (long class names) at 350 pixels beside the property pane at
// 150 by the window's right edge; the output pane has no caption band.
TEST_F(FrameTest, ObjectAndPropertyPanesStandSideBySideAtTheirWidths)
{
    CMainFrame& f = *m_frame;
    f.resize(1280, 860);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    ASSERT_TRUE(f.Dispatch(ID_OBJECT_VIEW));
    ASSERT_TRUE(f.Dispatch(ID_PROPERTY_VIEW));
    QCoreApplication::processEvents();
    const QRect object = f.ObjectDock()->geometry();
    const QRect property = f.PropertyDock()->geometry();
    EXPECT_EQ(object.width(), 350);
    EXPECT_EQ(property.width(), 150);
    EXPECT_LT(object.right(), property.left()) << "side by side, the object tree on the left";
    EXPECT_EQ(object.top(), property.top());
    EXPECT_EQ(object.height(), property.height());

    // The output pane's tabs are its top: no title band above them.
    EXPECT_EQ(f.OutputPane()->widget()->geometry().top(), 0);
}

// The window is never larger than the screen's free area, whatever the
// screen (the offscreen screen is smaller than the default size).
TEST_F(FrameTest, WindowFitsTheAvailableScreenArea)
{
    CMainFrame& f = *m_frame;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QCoreApplication::processEvents();
    const QRect area = f.screen()->availableGeometry();
    ASSERT_LT(area.height(), 860) << "the test needs a screen smaller than the default size";
    EXPECT_TRUE(area.contains(f.frameGeometry())) << f.frameGeometry().width() << "x" << f.frameGeometry().height();
}

// F6 and Shift+F6 walk the keyboard through the editor and the shown panes.
TEST_F(FrameTest, F6AndShiftF6MoveThroughThePanes)
{
    CMainFrame& f = *m_frame;
    EXPECT_EQ(f.Action(ID_NEXT_PANE)->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_EQ(f.Action(ID_PREV_PANE)->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F6));
    ASSERT_TRUE(f.Dispatch(ID_NEW_SCRIPT));
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.EditorView()->setFocus();
    QCoreApplication::processEvents();
    const auto paneOfFocus = [&]() -> QWidget* {
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* pane : std::initializer_list<QWidget*>{f.EditorView(), f.PlanDock(), f.OutputPane()})
            if (focus && (pane == focus || pane->isAncestorOf(focus)))
                return pane;
        return focus;
    };
    ASSERT_EQ(paneOfFocus(), f.EditorView());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(paneOfFocus(), f.PlanDock());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(paneOfFocus(), f.OutputPane());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
    EXPECT_EQ(paneOfFocus(), f.EditorView()) << "round to the editor";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(paneOfFocus(), f.OutputPane());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(paneOfFocus(), f.PlanDock());
}

// Connect is offered while no handset is linked, Disconnect while one is;
// "Get Object" with no handset says why nothing comes.
TEST_F(FrameTest, LinkStateDecidesConnectAndGetObjectSaysWhenNoHandsetIsLinked)
{
    CMainFrame& f = *m_frame;
    QStringList boxes;
    SetMessageBoxHandler([&](const QString& text, const QString&, int) {
        boxes << text;
        return int(ID_OK_ANSWER);
    });
    f.UpdateToolbarButtons();
    EXPECT_TRUE(f.Action(ID_CONNECT)->isEnabled());
    EXPECT_FALSE(f.Action(ID_DISCONNECT)->isEnabled());
    EXPECT_FALSE(f.Dispatch(ID_DISCONNECT));

    EXPECT_TRUE(f.Dispatch(ID_GET_OBJECT));
    EXPECT_EQ(boxes, QStringList{"No handset is linked: connect a handset before \"Get Object\"."});
    EXPECT_FALSE(f.ObjectLoader()->IsRunning());
    EXPECT_FALSE(f.ObjectDock()->isVisibleTo(&f));

    g_DeviceState[0].nLinked = 1;
    f.UpdateToolbarButtons();
    EXPECT_FALSE(f.Action(ID_CONNECT)->isEnabled());
    EXPECT_TRUE(f.Action(ID_DISCONNECT)->isEnabled());
    SetMessageBoxHandler(nullptr);
}

TEST(AboutTest, VersionTextStartsWithAnEmptyLineAndIndentsByTwo)
{
    const QStringList lines = CAboutDlg::VersionText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "");
    EXPECT_TRUE(lines[1].startsWith("  Version : ")) << lines[1].toStdString();
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(lines[i].startsWith("  ")) << i;
}

TEST_F(FrameTest, DisabledCommandsAreRefusedAtDispatch)
{
    CMainFrame& f = *m_frame;
    // The start view is up: nothing to run, no plan.
    EXPECT_FALSE(f.IsEditorShown());
    EXPECT_FALSE(f.Dispatch(ID_RUN));
    EXPECT_FALSE(f.Dispatch(ID_PLAN_RUN));
    EXPECT_FALSE(f.Dispatch(ID_STOP));
    EXPECT_FALSE(f.Action(ID_RUN)->isEnabled());
    EXPECT_FALSE(f.Action(ID_CAPTURE_MASTER)->isEnabled());

    // "New Script" switches to the editor once; Run is then allowed.
    EXPECT_TRUE(f.Dispatch(ID_NEW_SCRIPT));
    EXPECT_TRUE(f.IsEditorShown());
    EXPECT_TRUE(f.Action(ID_RUN)->isEnabled());
    EXPECT_TRUE(f.Action(ID_DEBUG_SCRIPT)->isEnabled());

    // View toggles carry check marks that follow the panes.
    EXPECT_TRUE(f.Dispatch(ID_OBJECT_VIEW));
    EXPECT_TRUE(f.ObjectDock()->isVisibleTo(&f));
}

TEST_F(FrameTest, UdpDatagramsArriveWholeAndTheServerStartsTwice)
{
    CLoraServer& f = m_lora; // the server the window was given
    static QList<int> lengths;
    lengths.clear();
    auto record = [](const unsigned char*, int n, CBaseSocket*, const QString&, unsigned, void*) { lengths << n; };
    ASSERT_NE(f.StartUdpServer(record, nullptr), 0);
    ASSERT_NE(f.StartUdpServer(record, nullptr), 0); // a second start replaces the first
    const quint16 port = quint16(f.Port());
    ASSERT_NE(port, 0);

    QUdpSocket gateway;
    const QList<int> sizes{10, 1023, 1500, 9000};
    for (int size : sizes)
        gateway.writeDatagram(QByteArray(size, 'g'), QHostAddress::LocalHost, port);
    QElapsedTimer t;
    t.start();
    while (lengths.size() < sizes.size() && t.elapsed() < 10000)
        QTest::qWait(10);
    EXPECT_EQ(lengths, sizes);

    // A second program cannot take the same port: it says so.
    qputenv("QUIBEX_LORA_PORT", QByteArray::number(port));
    TempProgramFolder other;
    CLoraServer secondServer;
    CMainFrame second(secondServer);
    second.Start({});
    EXPECT_EQ(secondServer.StartUdpServer(record, nullptr), 0);
    EXPECT_FALSE(secondServer.IsRunning());

    EXPECT_EQ(f.StopUdpServer(), 1);
    EXPECT_FALSE(f.IsRunning());
}

TEST_F(FrameTest, AFloodOfDatagramsLeavesTheWindowResponsive)
{
    CLoraServer& f = m_lora; // the server the window was given
    static int received = 0;
    received = 0;
    auto count = [](const unsigned char*, int, CBaseSocket*, const QString&, unsigned, void*) { ++received; };
    ASSERT_NE(f.StartUdpServer(count, nullptr), 0);
    QUdpSocket gateway;
    for (int i = 0; i < 2000; ++i)
        gateway.writeDatagram(QByteArray(40, 'f'), QHostAddress::LocalHost, quint16(f.Port()));
    // A timer armed now fires before the flood has been read to the end:
    // each turn reads a bounded batch.
    int seenAtTimer = -1;
    QTimer::singleShot(0, [&] { seenAtTimer = received; });
    QElapsedTimer t;
    t.start();
    while (seenAtTimer < 0 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(seenAtTimer, 0);
    EXPECT_LT(seenAtTimer, 2000);
    f.StopUdpServer();
}

TEST_F(FrameTest, RemovingAHandsetWritesOneLinePerPresentHandset)
{
    CMainFrame& f = *m_frame;
    QStringList lines;
    struct Recorder : IOutputView {
        QStringList* lines;
        void Apply(const OutputCommand* commands, qsizetype count) override
        {
            for (qsizetype i = 0; i < count; ++i)
                if (commands[i].tab == TAB_LOG_REPORT && !commands[i].text.isEmpty())
                    *lines << commands[i].text;
        }
    } recorder;
    recorder.lines = &lines;
    COutputWnd::SetView(&recorder);
    g_DeviceState[0].nLinked = 1;
    g_DeviceState[0].nPresent = 1;
    g_DeviceState[1].nPresent = 1;
    f.OnDeviceRemoved({false, QStringLiteral("SOMEKEYBOARD")}); // not a handset
    f.OnDeviceRemoved({true, QString()});
    QTest::qWait(50);
    COutputWnd::SetView(f.OutputPane());
    ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("FAIL :: ADB Device Changed !!!"));
}

} // namespace
