// The connect and disconnect procedures through the worker, Debian's adb
// and the simulated handsets: progress lines and message boxes as the user
// sees them, what each handset was asked, and the device records after.
#include "linkfixture.h"

#include "common/inifile.h"
#include "common/mframeoption.h"
#include "iface/devicelink.h"
#include "iface/devicestate.h"
#include "iface/linkfault.h"
#include "common/interruptiblewait.h"

#include <QFile>
#include <QJsonArray>
#include <QThread>

#include <thread>

using namespace linktest;

namespace {

using Lines = QStringList;

const Lines kMasterInstall = {
    "SUCCESS :: MASTER : 000 : [MSG : KILL QORAGENT]",       "SUCCESS :: MASTER : 000 : [MSG : QORAGENT CLEAR]",
    "SUCCESS :: MASTER : 000 : [MSG : QORAGENT CLEAR]",      "SUCCESS :: MASTER : 000 : [MSG : QORAGENT ADB PUSH]",
    "SUCCESS :: MASTER : 000 : [MSG : ANDROID VERSION CHECK]", "SUCCESS :: MASTER : 000 : [MSG : QORAGENT ADB JAR PUSH]",
    "SUCCESS :: MASTER : 000 : [MSG : QORAGENT GET VERSION]", "SUCCESS :: MASTER : 000 : [MSG : ADB SHELL GET SCREEN]",
};
const Lines kSlaveInstall = {
    "SUCCESS :: SLAVE : 000 : [MSG : KILL QORAGENT]", "SUCCESS :: SLAVE : 000 : [MSG : QORAGENT CLEAR]",
    "SUCCESS :: SLAVE : 000 : [MSG : QORAGENT CLEAR]", "SUCCESS :: SLAVE : QORAGENT ADB PUSH",
    "SUCCESS :: SLAVE : QORAGENT ADB JAR PUSH",       "SUCCESS :: SLAVE : QORAGENT GET VERSION",
    "SUCCESS ::SLAVE : ADB SHELL GET SCREEN",
};
const Lines kServerAndList = {
    "SUCCESS :: DEVICE : [MSG : USB INIT]",
    "SUCCESS :: MASTER : 000 : [MSG : SOC ADB INIT]",
    "SUCCESS :: DEVICE : [MSG : CMD ADB SERIAL INIT]",
};

class ConnectTest : public LinkSimTest {
protected:
    QByteArray HandsetFile(const char* handset, const char* path) const
    {
        QFile f(Sim().HostPath(handset, path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
};

// The master's agent reports another version.
class OldAgentTest : public ConnectTest {
protected:
    static void SetUpTestSuite()
    {
        StartSimulator([](QJsonObject& scenario) {
            QJsonArray handsets = scenario["handsets"].toArray();
            QJsonObject master = handsets[0].toObject();
            QJsonObject agent = master["agent"].toObject();
            agent["version"] = "4.1.0.0";
            master["agent"] = agent;
            handsets[0] = master;
            scenario["handsets"] = handsets;
        });
    }
};

// Killed agents that take a while to end: the master's ends after a
// moment, the slave's not while the test runs.
class LingeringAgentTest : public ConnectTest {
protected:
    static void SetUpTestSuite()
    {
        StartSimulator([](QJsonObject& scenario) {
            QJsonArray handsets = scenario["handsets"].toArray();
            for (qsizetype i = 0; i < handsets.size(); ++i) {
                QJsonObject handset = handsets[i].toObject();
                QJsonObject agent = handset["agent"].toObject();
                agent["endsAfterKillMs"] = i == 0 ? 300 : 600000;
                handset["agent"] = agent;
                handsets[i] = handset;
            }
            scenario["handsets"] = handsets;
        });
    }
    // Where the handset's old agent ended and where its successor was
    // started, as positions in the simulator's log (-1 when not there).
    struct AgentTurn {
        qsizetype ended = -1;
        qsizetype started = -1;
    };
    static AgentTurn TurnOf(const char* handset, const QByteArray& oldPid)
    {
        AgentTurn turn;
        const QList<qbsim::LogEntry> log = Sim().Log();
        for (qsizetype i = 0; i < log.size(); ++i) {
            if (log[i].handset != QLatin1String(handset))
                continue;
            if (log[i].kind == QLatin1String("process") && log[i].text == "qoragent " + oldPid + " ended")
                turn.ended = i;
            if (log[i].kind == QLatin1String("shell") && log[i].text == "/data/local/tmp/qoragent" && turn.started < 0)
                turn.started = i;
        }
        return turn;
    }
};

// The master alone is attached.
class MasterOnlyTest : public ConnectTest {
protected:
    static void SetUpTestSuite()
    {
        StartSimulator([](QJsonObject& scenario) {
            QJsonArray handsets = scenario["handsets"].toArray();
            handsets.removeLast();
            scenario["handsets"] = handsets;
        });
    }
};

} // namespace

TEST_F(ConnectTest, ConnectInstallsTheAgentOnBothHandsetsAndDisconnectEndsThem)
{
    const QByteArray masterPid = AgentPid(simsupport::SimulatedHandsets::kMasterSerial);
    const QByteArray slavePid = AgentPid(simsupport::SimulatedHandsets::kSlaveSerial);
    Sim().ClearLog();
    ASSERT_EQ(m_worker.Connect(), 1) << m_lines.join('\n').toStdString();
    EXPECT_EQ(m_lines, Lines{"SUCCESS :: DEVICE : [MSG : CONNECT START]"} + kServerAndList
                           + Lines{"SUCCESS :: SLAVE : 000 : [MSG : SOC ADB INIT]"} + kMasterInstall + kSlaveInstall
                           + Lines{"SUCCESS :: DEVICE : [MSG : CONNECTED]"});
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();

    EXPECT_EQ(Log("master", "shell"),
              QList<QByteArray>({"ps qoragent", "kill -9 " + masterPid, "rm /data/local/tmp/qoragent*",
                                 "getprop ro.build.version.release", "mount -o remount,rw /system",
                                 "mount -o remount,ro /system", "chmod 755 /data/local/tmp/qoragent",
                                 "/data/local/tmp/qoragent", "getprop ro.product.model"}));
    EXPECT_EQ(Log("slave", "shell"),
              QList<QByteArray>({"ps qoragent", "kill -9 " + slavePid, "rm /data/local/tmp/qoragent*",
                                 "mount -o remount,rw /system", "mount -o remount,ro /system",
                                 "chmod 755 /data/local/tmp/qoragent", "/data/local/tmp/qoragent"}));
    for (const char* handset : {"master", "slave"}) {
        EXPECT_EQ(Log(handset, "agent"), QList<QByteArray>({AgentLine("version"), AgentLine("getpid")})) << handset;
        EXPECT_EQ(Log(handset, "framebuffer").size(), 1) << handset;
        EXPECT_EQ(HandsetFile(handset, "/data/local/tmp/qoragent"),
                  QByteArray("#!/system/bin/sh\n# agent from the program folder\n"));
        // Android 4.2 on the master: the level-17 jar on both handsets.
        EXPECT_EQ(HandsetFile(handset, "/system/framework/qoragent.jar"), QByteArray("jar for level 17"));
    }
    EXPECT_EQ(m_worker.m_strApiLevel, QStringLiteral("API_17"));
    EXPECT_EQ(m_worker.m_nSlaveLinked, 1);
    EXPECT_EQ(g_MFrameOption.Get(OPT_MODEL_NAME), QStringLiteral("QX-SIM-M"));
    // Six pauses of a second per handset; the agent channel's forwards are
    // waited for by their answers, the killed agent's end and the started
    // agent by its socket.
    const QList<int> perHandset{1000, 1000, 1000, 1000, 1000, 1000};
    EXPECT_EQ(m_sleeps, perHandset + perHandset);
    for (int device = 0; device < 2; ++device) {
        const DeviceState& d = g_DeviceState[device];
        EXPECT_EQ(d.nPresent, 1);
        EXPECT_EQ(d.nChannelsUp, 1);
        EXPECT_EQ(d.nLogcatHold, 0);
        EXPECT_EQ(d.nLinked, device == 0 ? 1 : 0);
        EXPECT_GT(d.nAgentPid, 0);
        EXPECT_NE(QByteArray::number(d.nAgentPid), device == 0 ? masterPid : slavePid);
    }

    Sim().ClearLog();
    m_lines.clear();
    EXPECT_EQ(m_worker.Disconnect(), 1);
    EXPECT_EQ(m_lines, Lines{"SUCCESS :: DEVICE : [MSG : DISCONNECT]"});
    for (const char* handset : {"master", "slave"}) {
        EXPECT_EQ(Log(handset, "agent"), QList<QByteArray>({AgentLine("exit")})) << handset;
        EXPECT_TRUE(Log(handset, "shell").isEmpty()) << handset;
    }
    for (const DeviceState& d : g_DeviceState) {
        EXPECT_EQ(d.nLinked, 0);
        EXPECT_EQ(d.nPresent, 0);
        EXPECT_EQ(d.nAgentPid, 0);
        EXPECT_EQ(d.szSerial[0], '\0');
    }
}

TEST_F(ConnectTest, UsbConnectRestartsTheInstalledAgentsOnce)
{
    const QByteArray masterPid = AgentPid(simsupport::SimulatedHandsets::kMasterSerial);
    const QByteArray slavePid = AgentPid(simsupport::SimulatedHandsets::kSlaveSerial);
    Sim().ClearLog();
    m_sleeps.clear();
    ASSERT_EQ(m_worker.UsbConnect(), 1) << m_lines.join('\n').toStdString();
    const Lines restarts{"SUCCESS :: MASTER : 000 : [MSG : KILL QORAGENT]", "SUCCESS :: MASTER : 000 : [MSG : QORAGENT CLEAR]",
                         "SUCCESS :: SLAVE : 000 : [MSG : KILL QORAGENT]", "SUCCESS :: SLAVE : 000 : [MSG : QORAGENT CLEAR]"};
    EXPECT_EQ(m_lines, kServerAndList + restarts);
    EXPECT_EQ(Log("master", "shell"), QList<QByteArray>({"ps qoragent", "kill -9 " + masterPid, "/data/local/tmp/qoragent",
                                                         "getprop ro.product.model"}));
    EXPECT_EQ(Log("slave", "shell"), QList<QByteArray>({"ps qoragent", "kill -9 " + slavePid, "/data/local/tmp/qoragent"}));
    // No fixed pause: the started agent is waited for until it takes
    // connections, and probing it set off no restart (one start above).
    EXPECT_TRUE(m_sleeps.isEmpty());
    EXPECT_TRUE(Log("master", "sync").isEmpty()); // nothing installed
    for (const char* handset : {"master", "slave"})
        EXPECT_EQ(Log(handset, "agent"), QList<QByteArray>({AgentLine("version"), AgentLine("getpid")})) << handset;
    EXPECT_EQ(g_DeviceState[0].nLinked, 1);

    // Linked already: nothing is sent.
    Sim().ClearLog();
    m_lines.clear();
    EXPECT_EQ(m_worker.UsbConnect(), 1);
    EXPECT_TRUE(Log("master", "shell").isEmpty());
    EXPECT_TRUE(m_lines.isEmpty());

    // The master alone is unlinked; the adb server keeps running.
    Sim().ClearLog();
    EXPECT_EQ(m_worker.UsbDisconnect(), 1);
    EXPECT_EQ(g_DeviceState[0].nLinked, 0);
    EXPECT_EQ(g_DeviceState[0].nAgentUp, 0);
    EXPECT_TRUE(Log("slave", "agent").isEmpty());
    EXPECT_EQ(Adb({"devices"}).exitCode, 0);
    EXPECT_EQ(m_worker.UsbDisconnect(), 1); // not linked: nothing to do

    // Linked again: the agent that still runs is replaced.
    const QByteArray restarted = AgentPid(simsupport::SimulatedHandsets::kMasterSerial);
    Sim().ClearLog();
    ASSERT_EQ(m_worker.UsbConnect(), 1);
    EXPECT_EQ(Log("master", "shell").mid(0, 3),
              QList<QByteArray>({"ps qoragent", "kill -9 " + restarted, "/data/local/tmp/qoragent"}));
}

// A script stopped inside its UsbConnect: the steps still to come send
// nothing, so a run that is over neither works the handsets nor waits for
// their answers.
TEST_F(ConnectTest, AStoppedScriptsUsbConnectSendsNothingMore)
{
    Sim().ClearLog();
    int connected = -1;
    QByteArray cause;
    std::thread script([&] {
        const auto run = std::make_shared<CInterruptibleWait>();
        CInterruptibleWait::ThreadScope scope(run);
        run->Interrupt(); // the stop
        linkfault::Clear();
        connected = m_worker.UsbConnect();
        cause = linkfault::Cause();
    });
    script.join();
    EXPECT_EQ(connected, 0);
    EXPECT_EQ(cause, "the run was stopped, nothing was sent");
    EXPECT_TRUE(Log("master", "shell").isEmpty());
    EXPECT_TRUE(Log("slave", "shell").isEmpty());
    EXPECT_EQ(g_DeviceState[0].nLinked, 0);
}

// The master is pulled while linked and plugged back: the adb server lost
// its forwards, and the first connect afterwards must link it (an agent
// channel kept from before the loss would carry the version request
// nowhere).
class PulledHandsetTest : public ConnectTest {
protected:
    void PullAndPlugBack()
    {
        Sim().Kill();
        ASSERT_TRUE(WaitUntilGone(simsupport::SimulatedHandsets::kMasterSerial)) << "still listed";
        PlugBack();
        if (HasFatalFailure())
            return;
        Sim().ClearLog();
        m_lines.clear();
        m_boxes.clear();
    }
    void TearDown() override
    {
        if (!Sim().Running()) {
            QString error;
            EXPECT_TRUE(Sim().Restart(&error)) << error.toStdString();
        }
        ConnectTest::TearDown();
    }
};

TEST_F(PulledHandsetTest, TheFirstConnectAfterThePlugBackLinksTheHandsets)
{
    ASSERT_EQ(m_worker.Connect(), 1) << m_lines.join('\n').toStdString();
    // The agent channel is up from the connect's own requests.
    ASSERT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, "getpid"), 1);
    PullAndPlugBack();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(m_worker.Connect(), 1) << m_lines.join('\n').toStdString();
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
    EXPECT_EQ(m_lines.last(), QStringLiteral("SUCCESS :: DEVICE : [MSG : CONNECTED]"));
    EXPECT_TRUE(Log("master", "agent").contains(AgentLine("version")));
}

TEST_F(PulledHandsetTest, AfterTheLossIsSeenUsbConnectLinksAgainAndCommandsReachTheAgent)
{
    ASSERT_EQ(m_worker.UsbConnect(), 1) << m_lines.join('\n').toStdString();
    ASSERT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, "getpid"), 1);
    PullAndPlugBack();
    if (HasFatalFailure())
        return;
    // What the window does when the adb server stops listing the master.
    m_worker.DeviceLink().HandsetLost();
    EXPECT_EQ(g_DeviceState[0].nLinked, 0);
    ASSERT_EQ(m_worker.UsbConnect(), 1) << m_lines.join('\n').toStdString();
    EXPECT_TRUE(Log("master", "shell").contains("/data/local/tmp/qoragent")); // the agent was restarted
    Sim().ClearLog();
    EXPECT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, "getpid"), 1);
    EXPECT_EQ(Log("master", "agent"), QList<QByteArray>({AgentLine("getpid")}));
}

// A request whose handset is gone fails with the cause the script
// command's record carries; one that the handset answers leaves none.
TEST_F(PulledHandsetTest, ARequestToAPulledHandsetFailsWithItsCause)
{
    ASSERT_EQ(m_worker.UsbConnect(), 1) << m_lines.join('\n').toStdString();
    linkfault::Clear();
    ASSERT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, "getpid"), 1);
    ASSERT_EQ(Call(SOC_ADB_MASTER_I, ADB_DEVICE_NAME_CMD), 1);
    EXPECT_TRUE(linkfault::Cause().isEmpty()) << linkfault::Cause().constData();
    Sim().Kill();
    ASSERT_TRUE(WaitUntilGone(simsupport::SimulatedHandsets::kMasterSerial));
    for (int soc : {SOC_ADB_MASTER_I, SOC_AGENT_MASTER_I}) {
        linkfault::Clear();
        const int code = soc == SOC_ADB_MASTER_I ? ADB_DEVICE_NAME_CMD : AGENT_CMD;
        EXPECT_EQ(Call(soc, code, "getpid"), 0) << soc;
        EXPECT_FALSE(linkfault::Cause().isEmpty()) << soc;
    }
    linkfault::Clear();
    EXPECT_EQ(Call(SOC_ADB_MASTER_I, ADB_DEVICE_NAME_CMD), 0);
    EXPECT_TRUE(linkfault::Cause().contains("emulator-5554")) << linkfault::Cause().constData();
}

// Each procedure that replaces a running agent waits for the killed one to
// end before it starts the new one, so the new agent is the one that
// answers; an old agent that does not end is waited for only so long.
TEST_F(LingeringAgentTest, TheKilledAgentIsWaitedForBeforeItsSuccessorStarts)
{
    const struct {
        const char* name;
        std::function<int(CIFSMain&)> procedure;
        qsizetype pauses; // the fixed ones of the installation
    } procedures[] = {
        {"Connect", [](CIFSMain& worker) { return worker.Connect(); }, 12},
        {"UsbConnect", [](CIFSMain& worker) { return worker.UsbConnect(); }, 0},
    };
    for (const auto& p : procedures) {
        m_worker.UsbDisconnect(); // which ends the master's agent
        ASSERT_TRUE(Sim().Control(QStringLiteral("master agent-start")));
        const QByteArray masterPid = AgentPid(simsupport::SimulatedHandsets::kMasterSerial);
        const QByteArray slavePid = AgentPid(simsupport::SimulatedHandsets::kSlaveSerial);
        Sim().ClearLog();
        m_sleeps.clear();
        ASSERT_EQ(p.procedure(m_worker), 1) << p.name << m_lines.join('\n').toStdString();
        const AgentTurn master = TurnOf("master", masterPid);
        ASSERT_GE(master.ended, 0) << p.name;
        EXPECT_GT(master.started, master.ended) << p.name;
        const QByteArray masterNow = AgentPid(simsupport::SimulatedHandsets::kMasterSerial);
        EXPECT_NE(masterNow, masterPid) << p.name;
        EXPECT_EQ(QByteArray::number(g_DeviceState[0].nAgentPid), masterNow) << p.name;
        // The slave's old agent still runs: its successor was started all
        // the same.
        const AgentTurn slave = TurnOf("slave", slavePid);
        EXPECT_EQ(slave.ended, -1) << p.name;
        EXPECT_GE(slave.started, 0) << p.name;
        EXPECT_EQ(m_sleeps.size(), p.pauses) << p.name;
    }
}

// The agent restart that a failing request sets off waits for the killed
// agent to end; its successor answers the request sent again.
TEST_F(LingeringAgentTest, TheAgentRestartWaitsForTheKilledAgentToEnd)
{
    OpenHostChannels();
    ASSERT_TRUE(Sim().Control(QStringLiteral("master agent-start")));
    ASSERT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, "getpid"), 1);
    const QByteArray pid = AgentPid(simsupport::SimulatedHandsets::kMasterSerial);
    ASSERT_TRUE(Sim().Control(QStringLiteral("master agent-fail")));
    Sim().ClearLog();
    ASSERT_EQ(Call(SOC_AGENT_MASTER_I, AGENT_CMD, "touch click 1 2 70"), 1);
    const AgentTurn turn = TurnOf("master", pid);
    ASSERT_GE(turn.ended, 0);
    EXPECT_GT(turn.started, turn.ended);
    EXPECT_EQ(Log("master", "agent").last(), AgentLine("touch click 1 2 70"));
    EXPECT_NE(QByteArray::number(g_DeviceState[0].nAgentPid), pid);
}

// A freshly started adb server lists nothing at first and registers the
// emulators one by one; the list waits for the two assigned handsets.
TEST_F(ConnectTest, DeviceListRightAfterTheServerStartsHasBothAssignedHandsets)
{
    ASSERT_EQ(Adb({"kill-server"}).exitCode, 0);
    ASSERT_EQ(Adb({"start-server"}).exitCode, 0);
    OpenHostChannels();
    EXPECT_STREQ(g_DeviceState[0].szSerial, simsupport::SimulatedHandsets::kMasterSerial);
    EXPECT_STREQ(g_DeviceState[1].szSerial, simsupport::SimulatedHandsets::kSlaveSerial);
    EXPECT_TRUE(m_lines.isEmpty()) << m_lines.join('\n').toStdString();
}

TEST_F(ConnectTest, ConnectStartsTheAdbServerToFindHandsetsThatAreNotOnUsb)
{
    ASSERT_EQ(Adb({"kill-server"}).exitCode, 0);
    ASSERT_EQ(m_worker.Connect(), 1) << m_lines.join('\n').toStdString();
    EXPECT_STREQ(g_DeviceState[0].szSerial, simsupport::SimulatedHandsets::kMasterSerial);
    EXPECT_EQ(m_lines.last(), QStringLiteral("SUCCESS :: DEVICE : [MSG : CONNECTED]"));
}

// The [ADB DRIVER] vendor limits the handsets to USB devices of that maker.
TEST_F(ConnectTest, WithoutAHandsetOfTheChosenVendorNothingIsAsked)
{
    IniFile::Write(m_folder.file(QLatin1String(CMFrameOption::kFileName)), QStringLiteral("ADB DRIVER"),
                   QStringLiteral("VID"), QStringLiteral("2a45"));
    const QString noHandset =
        "FAIL :: DEVICE : [MSG : NO HANDSET FOUND : NO USB DEVICE OF VENDOR 2A45 WITH AN ADB INTERFACE ([ADB DRIVER] VID)]";
    EXPECT_EQ(m_worker.Connect(), 0);
    EXPECT_EQ(m_lines, Lines({"SUCCESS :: DEVICE : [MSG : CONNECT START]", noHandset,
                              "FAIL :: DEVICE : [MSG : ADB DRIVER NOT DETECT]"}));
    m_lines.clear();
    EXPECT_EQ(m_worker.UsbConnect(), 0);
    EXPECT_EQ(m_lines, Lines{noHandset});
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_TRUE(Log("master", "shell").isEmpty());
}

TEST_F(ConnectTest, FailedJarPushLeavesSystemReadOnly)
{
    m_folder.write("qoragent_17.jar", "");
    QFile::remove(m_folder.file("qoragent_17.jar"));
    EXPECT_EQ(m_worker.Connect(), 0);
    EXPECT_EQ(m_boxes, QStringList{"MASTER : ADB QORAGENT JAR PUSH Error"});
    EXPECT_EQ(m_lines.last(), QStringLiteral("FAIL :: MASTER : 000 : [MSG : QORAGENT ADB JAR PUSH]"));
    const QList<QByteArray> shells = Log("master", "shell");
    EXPECT_EQ(shells.mid(shells.size() - 2),
              QList<QByteArray>({"mount -o remount,rw /system", "mount -o remount,ro /system"}));
    EXPECT_TRUE(Adb({"-s", "emulator-5554", "shell", "mount"}).output.contains("/system ext4 ro,"));
    EXPECT_TRUE(Log("slave", "shell").isEmpty());
    EXPECT_EQ(g_DeviceState[0].nLinked, 0);
}

TEST_F(OldAgentTest, MasterAgentOfAnotherVersionFailsTheConnectWithItsReply)
{
    EXPECT_EQ(m_worker.Connect(), 0);
    EXPECT_EQ(m_boxes, QStringList{"MASTER : QORAGENT VERSION Error : 4.1.0.0\nSUCCESS\n"});
    EXPECT_EQ(m_lines.last(), QStringLiteral("FAIL :: MASTER : 000 : [MSG : QORAGENT GET VERSION]"));
    EXPECT_EQ(Log("master", "agent"), QList<QByteArray>({AgentLine("version")}));
    EXPECT_TRUE(Log("slave", "shell").isEmpty());
    EXPECT_EQ(g_DeviceState[0].nLinked, 0);
}

TEST_F(MasterOnlyTest, SlaveStepsAreSkippedAndAVanishedSlaveFailsUsbConnect)
{
    ASSERT_EQ(m_worker.Connect(), 1) << m_lines.join('\n').toStdString();
    EXPECT_EQ(m_lines, Lines{"SUCCESS :: DEVICE : [MSG : CONNECT START]"} + kServerAndList + kMasterInstall
                           + Lines{"SUCCESS :: DEVICE : [MSG : CONNECTED]"});
    EXPECT_EQ(m_worker.m_nSlaveLinked, 0);
    EXPECT_EQ(g_DeviceState[1].nPresent, 0);
    EXPECT_EQ(g_DeviceState[1].nChannelsUp, 0);
    EXPECT_EQ(g_DeviceState[0].nLinked, 1);

    // A slave that an earlier Connect linked and that is gone now.
    EXPECT_EQ(m_worker.UsbDisconnect(), 1);
    m_worker.m_nSlaveLinked = 1;
    EXPECT_EQ(m_worker.UsbConnect(), 0);
    EXPECT_EQ(g_DeviceState[0].nLinked, 0);
}
