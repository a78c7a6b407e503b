// The agent and view-server channels through the worker, Debian's adb and
// the simulated handsets: channel setup, request lines as the handset gets
// them, the agent restart, the view server's start and recovery, the
// composite requests and the pop-up's OK press.
#include "linkfixture.h"

#include "iface/devicelink.h"
#include "iface/devicestate.h"

#include <QFile>

using namespace linktest;

namespace {

// Each test starts with the host channels open, an empty simulator log and no recorded pauses, so
// the logs and m_sleeps a test checks hold only what its own calls caused.
class ChannelsTest : public LinkSimTest {
protected:
    void SetUp() override
    {
        LinkSimTest::SetUp();
        // The channels are opened only when the base set-up raised no fatal failure; the clearing
        // that follows removes whatever opening them sent or waited for.
        if (!HasFatalFailure())
            OpenHostChannels();
        Sim().ClearLog();
        m_sleeps.clear();
    }

    // A view-server request with a window name and a view.
    int ViewCall(int code, const char* window, const char* view, const QByteArray& param = QByteArray(),
                 int index = 0)
    {
        // The parameter is copied into a member so the pointer stored in pszParam stays valid
        // after this method returns, even when the caller passed a temporary.
        m_param = param;
        // Resetting the request drops the reply, socket and code that an earlier call wrote back
        // into m_req.
        m_req = HandsetRequest();
        m_req.nSocId = SOC_VSR_MASTER_I;
        m_req.nCmd = code;
        m_req.pszWindow = window;
        m_req.pszView = view;
        // A null parameter gives a null pszParam rather than an empty string, so "no parameter"
        // stays distinct from an empty one.
        m_req.pszParam = m_param.isNull() ? nullptr : m_param.constData();
        m_req.nIndex = index;
        // With index -1 the scroll request sends these two values ("… list 5 7"); with index 3 it
        // sends only the index ("… list 3").
        m_req.nScrollA = 5;
        m_req.nScrollB = 7;
        // The request lives in m_req so tests can read what the call wrote back: the reply and its
        // length, the focus name, and a rewritten code or socket.
        return Call(m_req);
    }

    // A file that cannot be opened yields an empty array, which matches only an empty reply.
    static QByteArray DumpFile(const char* name)
    {
        QFile f(simsupport::HandsetSimulator::DataFolder() + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(ChannelsTest, AgentChannelIsForwardedOnceAndEachRequestIsOneLine)
{
    ASSERT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, "touch click 10 20 70"), 1);
    EXPECT_TRUE(Reply().contains("SUCCESS")) << Reply().constData();
    // The reported reply length must equal the size of the whole reply text.
    EXPECT_EQ(m_req.nReplyLen, Reply().size());
    ASSERT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, "key down 4"), 1);
    // The channel-ready code is answered without a line reaching the agent, as the log below
    // shows.
    EXPECT_EQ(Call(SOC_AGENT_MASTER_I, CHANNEL_READY_CMD), 1);
    EXPECT_EQ(Log("master", "agent"), QList<QByteArray>({AgentLine("touch click 10 20 70"), AgentLine("key down 4")}));
    EXPECT_TRUE(m_sleeps.isEmpty()); // the forwards are waited for by their answers
    EXPECT_TRUE(Adb({"forward", "--list"}).output.contains("emulator-5554 tcp:9062 localabstract:velbrix.agent.socket"));

    // The slave gets its own forward (port 9070 against the master's 9062) on its first request.
    ASSERT_EQ(Call(SOC_AGENT_SLAVE_I, AGENT_DISPLAY_INFO_CMD), 1);
    EXPECT_EQ(Reply(), QByteArray("width=120,height=200\nSUCCESS\n"));
    EXPECT_EQ(Log("slave", "agent"), QList<QByteArray>({"display info\n"}));
    EXPECT_TRUE(Adb({"forward", "--list"}).output.contains("emulator-5556 tcp:9070 localabstract:velbrix.agent.socket"));
    EXPECT_EQ(g_DeviceState[0].nAgentUp, 1);
    EXPECT_EQ(g_DeviceState[1].nAgentUp, 1);
}

TEST_F(ChannelsTest, AgentLineWithALineBreakIsRefusedUnsent)
{
    // A line feed or a carriage return anywhere refuses the text, a lone line feed included.
    for (const char* text : {"touch click 1 2 70\nexit", "type a\rb", "\n"}) {
        EXPECT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, text), 0) << text;
    }
    m_req = HandsetRequest();
    m_req.nSocId = SOC_AGENT_MASTER_I;
    m_req.nCmd = AGENT_CMD; // no text at all
    EXPECT_EQ(Call(m_req), 0);
    EXPECT_EQ(Call(SOC_AGENT_MASTER_I, 42), 0); // not a code of the agent
    // None of the refused requests, the unknown code included, reached the agent.
    EXPECT_TRUE(Log("master", "agent").isEmpty());
}

TEST_F(ChannelsTest, DeadAgentIsStartedAgainAndTheRequestResent)
{
    ASSERT_TRUE(Sim().Control("master agent-stop"));
    ASSERT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, "touch click 1 2 70"), 1);
    EXPECT_TRUE(Reply().contains("SUCCESS"));
    // The request first fails to open the stopped agent's socket, then a getpid probe on the new
    // agent precedes the resent request.
    EXPECT_EQ(Log("master", "agent"), QList<QByteArray>({AgentLine("getpid"), AgentLine("touch click 1 2 70")}));
    EXPECT_EQ(Log("master", "shell"), QList<QByteArray>({"ps qoragent", "ps qoragent", "chmod 755 /data/local/tmp/qoragent",
                                                         "/data/local/tmp/qoragent"}));
    EXPECT_TRUE(Log("master", "open-refused").contains("localabstract:velbrix.agent.socket"));
    EXPECT_GT(g_DeviceState[0].nAgentPid, 0);
    EXPECT_NE(g_DeviceState[0].nAgentPid, 2345);
    EXPECT_EQ(g_DeviceState[0].nAgentUp, 1);
}

TEST_F(ChannelsTest, AgentThatDoesNotSucceedIsKilledRestartedAndAskedOnceMore)
{
    ASSERT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, "getpid"), 1);
    // The first line of the getpid reply is the running agent's pid, used below to check the kill
    // command.
    const QByteArray running = Reply().split('\n').first();
    Sim().ClearLog();
    // A request the agent does not answer with success returns 0 even after the restart and
    // resend, as the log of three lines shows.
    EXPECT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, "bogus"), 0);
    EXPECT_EQ(Log("master", "agent"), QList<QByteArray>({AgentLine("bogus"), AgentLine("getpid"), AgentLine("bogus")}));
    EXPECT_EQ(Log("master", "shell"), QList<QByteArray>({"ps qoragent", "kill -9 " + running, "ps qoragent",
                                                         "chmod 755 /data/local/tmp/qoragent", "/data/local/tmp/qoragent"}));
    // The restart is not repeated for the resend: the agent now answers.
    EXPECT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, "getpid"), 1);
    // The stored pid is updated to the restarted agent's.
    EXPECT_EQ(Reply().split('\n').first().toInt(), g_DeviceState[0].nAgentPid);
}

TEST_F(ChannelsTest, ViewServerThatIsNotRunningIsStartedByTheFirstRequest)
{
    ASSERT_TRUE(Sim().Control("master vsr-stop"));
    Sim().ClearLog();
    // The focus-dump request runs as two lines, the focus request and then a dump of the window id
    // it returned, and m_req ends up carrying the plain dump code.
    ASSERT_EQ(ViewCall(VSR_FOCUS_DUMP_CMD, nullptr, nullptr), 1);
    EXPECT_EQ(Reply(), DumpFile("notes.dump"));
    EXPECT_EQ(m_req.nCmd, VSR_DUMP_CMD);
    // The port in the second call, 4939, is the one the refused open targets in the next test.
    EXPECT_EQ(Log("master", "shell"),
              QList<QByteArray>({"service call window 3", "service call window 1 i32 4939"}));
    EXPECT_EQ(Log("master", "vsr"), QList<QByteArray>({"GET_FOCUS\n", "QOR_DUMP 4204c0e8\n"}));
    EXPECT_EQ(m_sleeps, QList<int>({1000})); // the view server's start

    // Set up once: the next request only asks.
    Sim().ClearLog();
    ASSERT_EQ(ViewCall(VSR_GET_FOCUS_CMD, nullptr, nullptr), 1);
    // A bare focus request replies with the window id alone, while the focus name carries the
    // activity.
    EXPECT_EQ(QByteArray(m_req.pszReply, m_req.nReplyLen), QByteArray("4204c0e8"));
    EXPECT_TRUE(QByteArray(m_req.pszFocusName).startsWith("com.example.notes/com.example.notes.NoteEditActivity"));
    EXPECT_TRUE(Log("master", "shell").isEmpty());

    ASSERT_EQ(ViewCall(VSR_LIST_CMD, nullptr, nullptr), 1);
    EXPECT_TRUE(Reply().contains("41b3c118 StatusBar\n")) << Reply().constData();
}

TEST_F(ChannelsTest, FocusAndDumpRecoverOnceWhenTheViewServerStopped)
{
    // The view server is started once here so each loop pass stops a running server.
    ASSERT_EQ(ViewCall(VSR_GET_FOCUS_CMD, nullptr, nullptr), 1);
    for (int code : {VSR_GET_FOCUS_CMD, VSR_DUMP_CMD}) {
        ASSERT_TRUE(Sim().Control("master vsr-stop"));
        Sim().ClearLog();
        ASSERT_EQ(ViewCall(code, nullptr, nullptr), 1) << code;
        // One refused open, one restart by the two shell calls, and a single request line
        // afterwards: recovery is attempted once and the request is not repeated.
        EXPECT_EQ(Log("master", "open-refused"), QList<QByteArray>({"tcp:4939"})) << code;
        EXPECT_EQ(Log("master", "shell"), QList<QByteArray>({"service call window 3", "service call window 1 i32 4939"}))
            << code;
        EXPECT_EQ(Log("master", "vsr").size(), 1) << code;
    }
    // The dump sent after recovery still matches the focused window's dump file.
    EXPECT_EQ(Reply(), DumpFile("notes.dump"));
}

TEST_F(ChannelsTest, ObjectRequestsSendTheirLineOrAreRefusedUnsent)
{
    const char* title = "com.example.notes:id/title";
    const char* list = "com.example.notes:id/list";
    struct Case {
        const char* name;
        int code;
        const char* window;
        const char* view;
        QByteArray param;
        int index;
        int result;
        QByteArray line; // empty: nothing after the focus request
    } cases[] = {
        {"dump view", VSR_FOCUS_DUMPVIEW_CMD, "NoteEditActivity", title, {}, 0, 1,
         "QOR_DUMPVIEW 4204c0e8 com.example.notes:id/title\n"},
        {"dump view, second code", VSR_FOCUS_DUMPVIEW2_CMD, "NoteEditActivity", title, {}, 0, 1,
         "QOR_DUMPVIEW 4204c0e8 com.example.notes:id/title\n"},
        {"another window", VSR_FOCUS_DUMPVIEW_CMD, "Launcher", title, {}, 0, 0, {}},
        {"view id with a comma", VSR_FOCUS_DUMPVIEW_CMD, "NoteEditActivity", "a,b", {}, 0, 0, {}},
        {"view id with a line feed", VSR_FOCUS_FOCUSVIEW_CMD, "", "a\nLIST", {}, 0, 0, {}},
        {"focus view", VSR_FOCUS_FOCUSVIEW_CMD, "notes", list, {}, 0, 1,
         "QOR_FOCUSVIEW 4204c0e8 com.example.notes:id/list\n"},
        {"scroll to an index", VSR_FOCUS_SCROLLVIEW_CMD, "notes", list, {}, 3, 1,
         "QOR_SCROLLVIEW 4204c0e8 com.example.notes:id/list 3\n"},
        {"scroll by two values", VSR_FOCUS_SCROLLVIEW_CMD, "notes", list, {}, -1, 1,
         "QOR_SCROLLVIEW 4204c0e8 com.example.notes:id/list 5 7\n"},
        {"edit text keeps its commas", VSR_FOCUS_SETEDITTEXT_CMD, "any window", nullptr,
         "com.example.notes:id/title,Milk, eggs, bread", 0, 1,
         "QOR_SETEDITTEXT 4204c0e8 com.example.notes:id/title Milk, eggs, bread\r\n\n"},
        {"edit text with a line feed", VSR_FOCUS_SETEDITTEXT_CMD, nullptr, nullptr,
         "com.example.notes:id/title,two\nlines", 0, 0, {}},
        {"edit text without a view", VSR_FOCUS_SETEDITTEXT_CMD, nullptr, nullptr, "no comma", 0, 0, {}},
    };
    for (const Case& c : cases) {
        Sim().ClearLog();
        EXPECT_EQ(ViewCall(c.code, c.window, c.view, c.param, c.index), c.result) << c.name;
        // Every case, refused ones included, sends the focus request first; a refused case adds
        // nothing after it.
        QList<QByteArray> expected{"GET_FOCUS\n"};
        if (!c.line.isEmpty())
            expected << c.line;
        EXPECT_EQ(Log("master", "vsr"), expected) << c.name;
    }
    // The edit reached the view: its dump line holds the whole text.
    ASSERT_EQ(ViewCall(VSR_FOCUS_DUMPVIEW_CMD, "notes", title), 1);
    EXPECT_TRUE(Reply().contains("text=Milk, eggs, bread")) << Reply().constData();
}

TEST_F(ChannelsTest, StatusBarDumpAndScreenSizeOfTheBars)
{
    ASSERT_EQ(Call(SOC_VSR_SLAVE_I, VSR_STATUSBAR_DUMP_CMD), 1);
    EXPECT_TRUE(Reply().startsWith("com.android.systemui.statusbar.phone.PhoneStatusBarView@41b3c118"));
    // The status bar's window id found in the LIST reply is stored in the slave's device record.
    EXPECT_EQ(QByteArray(g_DeviceState[1].szWindowId), QByteArray("41b3c118"));
    EXPECT_EQ(Log("slave", "vsr"), QList<QByteArray>({"LIST\n", "QOR_DUMP 41b3c118\n"}));

    EXPECT_EQ(m_worker.DeviceLink().GetStatusBarHeight(), 12);
    int frameW = 0, frameH = 0;
    m_worker.DeviceLink().SetScreenSizeSink([&](int w, int h) {
        frameW = w;
        frameH = h;
    });
    // Both device records get the 120×200 screen size, the same one the display-info reply
    // reports, and the sink receives it once.
    m_worker.SetScreenSize();
    for (const DeviceState& d : g_DeviceState) {
        EXPECT_EQ(d.nScreenW, 120);
        EXPECT_EQ(d.nScreenH, 200);
    }
    EXPECT_EQ(frameW, 120);
    EXPECT_EQ(frameH, 200);
}

TEST_F(ChannelsTest, PopupOkIsPressedAtTheCentreOfItsLine)
{
    ASSERT_EQ(Call(SOC_VSR_MASTER_I, POPUP_OK_PRESS_CMD), 1);
    // The pop-up request is rerouted to the master's agent socket as a touch request.
    EXPECT_EQ(m_req.nSocId, SOC_AGENT_MASTER_I);
    EXPECT_EQ(m_req.nCmd, AGENT_CMD);
    EXPECT_EQ(Log("master", "agent"), QList<QByteArray>({AgentLine("touch click 90 162 70")}));

    // A window without an OK button: nothing is pressed.
    ASSERT_TRUE(Sim().Control("master focus 41a5e2d0"));
    Sim().ClearLog();
    EXPECT_EQ(Call(SOC_VSR_MASTER_I, POPUP_OK_PRESS_CMD), 0);
    // The focused window is dumped; with no OK button found in it, no touch is sent.
    EXPECT_EQ(Log("master", "vsr"), QList<QByteArray>({"GET_FOCUS\n", "QOR_DUMP 41a5e2d0\n"}));
    EXPECT_TRUE(Log("master", "agent").isEmpty());
    // Focus goes back to the notes window, which the other tests here assume is focused.
    ASSERT_TRUE(Sim().Control("master focus 4204c0e8"));
}
