/*
 * Runs the device worker against a simulated adb server and handsets, one simulator per test
 * suite. StartSimulator writes the scenario into a temporary folder and records any start failure
 * in s_error, which every SetUp asserts on. SetUp restarts the adb server, waits for the handsets,
 * restarts their agents and view servers, and fills the temporary program folder. It then
 * redirects progress lines, message boxes and pauses into the fixture's lists, and wraps both
 * target factories with the before-request hook before Init. The Call helpers pass a
 * HandsetRequest through the worker's synchronous CallCmd, and TearDown closes every channel and
 * removes each redirection.
 */
#include "linkfixture.h"

#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "iface/adbdriver.h"
#include "iface/adbhostproto.h"
#include "iface/agentprocess.h"
#include "iface/devassign.h"
#include "iface/ifsadb.h"
#include "iface/ifsusb.h"
#include "iface/ifslog.h"
#include "iface/linktiming.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QThread>
#include <cstring>

namespace linktest {

// Stays null until StartSimulator runs; s_handsets keeps 2 until a scenario replaces it with its
// own handset count.
simsupport::SimulatedHandsets* LinkSimTest::s_sim = nullptr;
QString LinkSimTest::s_error;
int LinkSimTest::s_handsets = 2;

namespace {
// Holds the written scenario file for the suite; it is deleted after the simulator in
// StopSimulator.
QTemporaryDir* g_scenarioDir = nullptr;

// A target that calls a hook before each request it carries out.
class HookedTarget : public IIfsTarget {
public:
    HookedTarget(std::unique_ptr<IIfsTarget> target, int type, std::function<void(int)> before)
        : m_target(std::move(target)), m_type(type), m_before(std::move(before))
    {
    }
    int ProcessRequest(sCmdType cmd) override
    {
        // The hook runs on the calling thread before the wrapped target sees the command, so a
        // test can pull handsets between requests.
        m_before(m_type);
        return m_target->ProcessRequest(cmd);
    }

private:
    std::unique_ptr<IIfsTarget> m_target;
    int m_type;
    std::function<void(int)> m_before;
};

IfsTargetFactory Hooked(IfsTargetFactory factory, int type, const std::function<void(int)>& before)
{
    // An empty hook leaves the factory unwrapped.
    if (!before)
        return factory;
    // The factory and hook are captured by value, so the returned factory does not depend on the
    // arguments' lifetime.
    return [factory, type, before](CIFSVorrax* vorrax, CBaseFrame* frame) -> std::unique_ptr<IIfsTarget> {
        return std::make_unique<HookedTarget>(factory(vorrax, frame), type, before);
    };
}
} // namespace

void LinkSimTest::StartSimulator(const std::function<void(QJsonObject&)>& edit)
{
    QJsonObject scenario = simsupport::DefaultScenario();
    QJsonArray handsets = scenario[QStringLiteral("handsets")].toArray();
    // Each handset's agent has shellStaysOpen set to false before the caller's edit, so an edit
    // can still turn it back on.
    for (qsizetype i = 0; i < handsets.size(); ++i) {
        QJsonObject h = handsets[i].toObject();
        QJsonObject agent = h[QStringLiteral("agent")].toObject();
        agent[QStringLiteral("shellStaysOpen")] = false;
        h[QStringLiteral("agent")] = agent;
        handsets[i] = h;
    }
    scenario[QStringLiteral("handsets")] = handsets;
    if (edit)
        edit(scenario);
    // The handsets are counted after the edit, because the edit may add or remove handsets.
    s_handsets = int(scenario[QStringLiteral("handsets")].toArray().size());
    g_scenarioDir = new QTemporaryDir;
    s_sim = new simsupport::SimulatedHandsets;
    s_error.clear();
    // A failed start is not asserted in suite setup; the error is kept so that each test's SetUp
    // fails with the message.
    if (!s_sim->Start(simsupport::WriteScenario(scenario, g_scenarioDir->path()), s_handsets))
        s_error = s_sim->Error();
}

void LinkSimTest::StopSimulator()
{
    delete s_sim;
    s_sim = nullptr;
    delete g_scenarioDir;
    g_scenarioDir = nullptr;
}

void LinkSimTest::SetUp()
{
    ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
    // A disconnect of an earlier test stopped the server.
    QStringList serials{simsupport::SimulatedHandsets::kMasterSerial};
    if (s_handsets > 1)
        serials << simsupport::SimulatedHandsets::kSlaveSerial;
    // The server is started again because a disconnect in an earlier test stopped it;
    // WaitForDevices then allows up to 15000 ms.
    Adb({"start-server"});
    QString error;
    ASSERT_TRUE(s_sim->Server().WaitForDevices(serials, 15000, &error)) << error.toStdString();
    // Earlier tests of this process may have ended an agent or the view
    // server, or moved the focus.
    const QStringList names{QStringLiteral("master"), QStringLiteral("slave")};
    for (int i = 0; i < s_handsets; ++i)
        for (const char* control : {"agent-start", "vsr-start"})
            ASSERT_TRUE(Sim().Control(names[i] + ' ' + control));
    // The master's focus is put back on window 4204c0e8.
    ASSERT_TRUE(Sim().Control(QStringLiteral("master focus 4204c0e8")));
    // The log is cleared after these control steps, so a test sees only the requests it causes.
    Sim().ClearLog();

    QFile library(QStringLiteral(VORRAX_LIBRARY_FILE));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    // The real device-link library is copied in; the agent script and the two jars get short text
    // contents.
    m_folder.write(QStringLiteral("libvorrax.so"), library.readAll());
    m_folder.write(QStringLiteral("qoragent"), "#!/system/bin/sh\n# agent from the program folder\n");
    m_folder.write(QStringLiteral("qoragent.jar"), "jar for level 16");
    m_folder.write(QStringLiteral("qoragent_17.jar"), "jar for level 17");
    CAppUtils::CreateProgramFolders();
    g_MFrameOption.LoadOptions();
    // The saved assignment names the master: the adb server lists the two
    // emulators in whichever order they registered.
    g_DeviceAssignment = DeviceAssignment();
    // The emulators' serials are fixed, because the server may list them in either order.
    g_DeviceAssignment.nCount = s_handsets;
    strcpy(g_DeviceAssignment.szMasterSerial, "emulator-5554");
    if (s_handsets > 1)
        strcpy(g_DeviceAssignment.szSlaveSerial, "emulator-5556");
    // No USB device at all: the handsets are found as the adb server lists
    // them, as emulators are.
    m_folder.write(QStringLiteral("sysfs/bus/usb/devices/.keep"), "");
    SetSysfsRoot(m_folder.file(QStringLiteral("sysfs")));

    SetIfsLineSink([this](int tab, const QString& line) {
        // Every progress line is expected on tab 0.
        EXPECT_EQ(tab, 0);
        m_lines << line;
    });
    SetMessageBoxHandler([this](const QString& text, const QString&, int) {
        m_boxes << text;
        // Every message box is answered OK, and its text is recorded.
        return int(ID_OK_ANSWER);
    });
    // Pauses are recorded in milliseconds instead of slept.
    linktiming::SetSleeper([this](int ms) { m_sleeps << ms; });

    // Both factories get m_beforeRequest wrapped around them before Init, so a fixture must set
    // the hook before SetUp.
    m_worker.SetTargetFactory(IFS_ADB, Hooked(CIFSAdb::TargetFactory(), IFS_ADB, m_beforeRequest));
    m_worker.SetTargetFactory(
        IFS_USB, Hooked([](CIFSVorrax* vorrax, CBaseFrame*) { return std::make_unique<CIFSUsb>(vorrax); }, IFS_USB,
                        m_beforeRequest));
    ASSERT_EQ(m_worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, m_workerBody), 1);
}

void LinkSimTest::TearDown()
{
    // Every channel is closed before the worker exits.
    for (int soc = 0; soc < SOC_CHANNEL_COUNT; ++soc)
        Call(soc, CHANNEL_CLOSE_CMD);
    m_worker.Exit();
    linktiming::SetSleeper(nullptr);
    SetMessageBoxHandler(nullptr);
    SetIfsLineSink(nullptr);
    SetSysfsRoot(QString());
    CIFSAdb::SetReplyWaitCap(0);
}

void LinkSimTest::OpenHostChannels()
{
    // A channel to the adb server's port is created on both the master and the slave socket, then
    // the device list is asked for on the master.
    for (int soc : {SOC_ADB_MASTER_I, SOC_ADB_SLAVE_I}) {
        HandsetRequest create;
        create.nSocId = soc;
        create.nCmd = CHANNEL_CREATE_CMD;
        create.nPort = adbhost::ServerPort();
        ASSERT_EQ(Call(create), 1);
    }
    ASSERT_EQ(Call(SOC_ADB_MASTER_I, ADB_SERIAL_CMD), 1);
}

// The size of the request is passed along with it.
int LinkSimTest::Call(HandsetRequest& req) { return m_worker.CallCmd(IFS_ADB, &req, int(sizeof req)); }

int LinkSimTest::Call(int soc, int code, const QByteArray& param)
{
    // The parameter is kept in m_param so pszParam stays valid; a null array gives a null
    // pszParam.
    m_param = param;
    // The request is reset, so no field of an earlier call carries over.
    m_req = HandsetRequest();
    m_req.nSocId = soc;
    m_req.nCmd = code;
    m_req.pszParam = m_param.isNull() ? nullptr : m_param.constData();
    return Call(m_req);
}

QByteArray LinkSimTest::Reply() const
{
    if (!m_req.pszReply)
        return {};
    // A positive nReplyLen bounds the copy; otherwise the reply is read up to its terminating
    // zero.
    return m_req.nReplyLen > 0 ? QByteArray(m_req.pszReply, m_req.nReplyLen) : QByteArray(m_req.pszReply);
}

bool LinkSimTest::WaitUntilGone(const char* serial)
{
    // The device list is polled up to 200 times, 50 ms apart: about 10 seconds.
    for (int i = 0; i < 200; ++i) {
        if (!Adb({"devices"}).output.contains(serial))
            return true;
        QThread::msleep(50);
    }
    return false;
}

void LinkSimTest::PlugBack()
{
    QString error;
    // The simulator is restarted only when it has stopped.
    if (!Sim().Running()) {
        ASSERT_TRUE(Sim().Restart(&error)) << error.toStdString();
    }
    QStringList serials{simsupport::SimulatedHandsets::kMasterSerial};
    if (s_handsets > 1)
        serials << simsupport::SimulatedHandsets::kSlaveSerial;
    ASSERT_TRUE(s_sim->Server().WaitForDevices(serials, 15000, &error)) << error.toStdString();
    const QStringList names{QStringLiteral("master"), QStringLiteral("slave")};
    // Unlike SetUp, only the agents are restarted here.
    for (int i = 0; i < s_handsets; ++i)
        ASSERT_TRUE(Sim().Control(names[i] + QStringLiteral(" agent-start")));
}

QByteArray LinkSimTest::AgentPid(const char* serial)
{
    // Returns the first agent's pid, or an empty array when no agent line is listed.
    const QList<int> pids = agentprocess::ProcessIds(Adb({"-s", serial, "shell", "ps qoragent"}).output);
    return pids.isEmpty() ? QByteArray() : QByteArray::number(pids.first());
}

} // namespace linktest
