// Reading the agent's process list and the status bar's window in the
// window list: pure parts of the agent restart, the agent installation and
// the status-bar dump.
#include "iface/agentprocess.h"
#include "iface/devicestate.h"
#include "iface/ifsadb.h"

#include <gtest/gtest.h>

// The table runs both parsers over the same replies. Listed is expected true for every reply with
// a line after the header, including the short line and the non-agent lines. ProcessIds keeps only
// the pid column of agent lines, and only when it is a positive number.
TEST(AgentProcessList, KillsOnlyThePidColumnOfAgentLines)
{
    const QByteArray header = "OKAYUSER     PID   PPID  VSIZE  RSS     WCHAN    PC         NAME\n";
    // The agent named by its full path and agent2's bare name are both expected to count as agent
    // lines.
    const QByteArray agent1 = "shell     2345  1     10240  2048  c0098b44 40037ebc S /data/local/tmp/qoragent\n";
    const QByteArray agent2 = "shell     12    1     10240  2048  c0098b44 40037ebc S qoragent\n";
    struct Case {
        const char* name;
        QByteArray reply;
        bool listed;
        QList<int> pids;
    } cases[] = {
        {"header only", header, false, {}},
        {"empty reply", "", false, {}},
        {"two agents and a trailing line feed", header + agent1 + agent2, true, {2345, 12}},
        {"no line feed at the end", header + agent1.chopped(1), true, {2345}},
        {"pid column not a number", header + "shell     abc   1  S qoragent\n", true, {}},
        {"pid 0 and negative", header + "shell 0 1 S qoragent\nshell -1 1 S qoragent\n", true, {}},
        {"other processes are left alone", header + "root 87 1 S /system/bin/servicemanager\n" + agent2, true, {12}},
        {"short line", header + "qoragent\n", true, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(agentprocess::Listed(c.reply), c.listed) << c.name;
        EXPECT_EQ(agentprocess::ProcessIds(c.reply), c.pids) << c.name;
    }
}

TEST(StatusBarWindow, TheStatusBarLineNamesTheWindowOrTheDumpIsRefused)
{
    // The links object is built without a driver; only its parsing of the window list in a reply
    // is used.
    CIFSAdb links(nullptr);
    struct Case {
        const char* name;
        QByteArray list;
        int result;
        QByteArray windowId; // of the slave afterwards
    } cases[] = {
        {"status bar listed", "4204c0e8 com.example/Main\n41b3c118 StatusBar\n41b4f7a0 NavigationBar\nDONE.\n", 1,
         "41b3c118"},
        {"no status bar", "4204c0e8 com.example/Main\n41b4f7a0 NavigationBar\nDONE.\n", 0, "previous"},
        {"title at the line start", "StatusBar\nDONE.\n", 0, "previous"},
        {"last line without a line feed", "41b3c118 StatusBar", 0, "previous"},
    };
    for (const Case& c : cases) {
        // The slave's window id is reset before each case, so a refused dump shows as the
        // "previous" value left untouched.
        CopyTextField(g_DeviceState[1].szWindowId, 260, "previous");
        HandsetRequest req;
        // The slave's view-server socket selects which device state receives the id:
        // g_DeviceState[1] here.
        req.nSocId = SOC_VSR_SLAVE_I;
        req.pszReply = c.list.constData();
        req.nReplyLen = int(c.list.size());
        // The expected result is 1 only when a line reads "id StatusBar" and ends with a line
        // feed. A title without an id before it, or on an unterminated last line, is expected to
        // give 0.
        EXPECT_EQ(links.SelectStatusBarWindow(req), c.result) << c.name;
        EXPECT_EQ(QByteArray(g_DeviceState[1].szWindowId), c.windowId) << c.name;
    }
}
