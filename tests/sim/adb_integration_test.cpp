// The simulated handsets through Debian's adb server and adb tool: what a
// host sees of them (shell, push and pull, forwards to the view server and
// the agent, the framebuffer) and what the simulator logs.
#include "simsupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace simsupport;

namespace {

// The serial that the simulator's request log and host paths call "master"; emulator-5556 below is
// "slave", and the framebuffer test gives each its own pixel format.
const QString kMaster = QStringLiteral("emulator-5554");
const QString kSlave = QStringLiteral("emulator-5556");

// One set of simulated handsets and its private adb server serves every test in the suite. A
// failed start is kept in s_error rather than failing the suite setup, so each test then fails in
// SetUp with the simulator's message.
class SimAdbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_sim = new SimulatedHandsets;
        if (!s_sim->Start())
            s_error = s_sim->Error();
    }
    static void TearDownTestSuite()
    {
        delete s_sim;
        s_sim = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        // Empties the simulator's request log so each test's Requests lists hold only its own
        // requests, for example the exactly two shell commands expected for the master below.
        Sim().ClearLog();
    }

    static HandsetSimulator& Sim() { return s_sim->Simulator(); }
    static PrivateAdbServer& Server() { return s_sim->Server(); }
    static AdbRun Adb(const QStringList& args) { return Server().Adb(args); }
    // A failed or unfinished run is only recorded as a non-fatal failure; the output is still
    // returned so the caller's own comparison shows what the handset said.
    static QByteArray Shell(const QString& serial, const QString& command)
    {
        const AdbRun run = Adb({"-s", serial, "shell", command});
        EXPECT_TRUE(run.finished && run.exitCode == 0) << run.output.constData();
        return run.output;
    }
    // A local port forwarded to `remote` on the master.
    static quint16 Forward(const QString& remote)
    {
        // The forward is made from a port free on the host at that moment; the port is returned
        // even when adb refuses, leaving the failure to the EXPECT.
        const quint16 port = FreeTcpPort();
        const AdbRun run = Adb({"-s", kMaster, "forward", QStringLiteral("tcp:%1").arg(port), remote});
        EXPECT_EQ(run.exitCode, 0) << run.output.constData();
        return port;
    }

    static SimulatedHandsets* s_sim;
    static QString s_error;
};

SimulatedHandsets* SimAdbTest::s_sim = nullptr;
QString SimAdbTest::s_error;

} // namespace

TEST_F(SimAdbTest, ShellCommandsReachTheNamedHandset)
{
    EXPECT_EQ(Shell(kMaster, "getprop ro.product.model"), QByteArray("QX-SIM-M\n"));
    EXPECT_EQ(Shell(kSlave, "getprop ro.product.model"), QByteArray("QX-SIM-S\n"));
    // 2345 is the running agent's process id in the default scenario; the restart test below
    // expects a different id once the shell has started a new agent.
    EXPECT_TRUE(Shell(kMaster, "ps qoragent").contains(" 2345 "));
    EXPECT_EQ(Sim().Requests("master", "shell"), QList<QByteArray>({"getprop ro.product.model", "ps qoragent"}));
    EXPECT_EQ(Sim().Requests("slave", "shell"), QList<QByteArray>({"getprop ro.product.model"}));
}

TEST_F(SimAdbTest, PushedFileLandsInTheHandsetFolderAndPullsBackUnchanged)
{
    QTemporaryDir dir;
    // The bytes are random, so a dropped, repeated or zeroed byte anywhere in the transfer changes
    // the comparison.
    QByteArray content(300 * 1024 + 17, '\0'); // several sync chunks and transport packets
    for (char& c : content)
        c = static_cast<char>(QRandomGenerator::global()->generate());
    QFile local(dir.filePath("blob.bin"));
    ASSERT_TRUE(local.open(QIODevice::WriteOnly));
    local.write(content);
    local.close();

    AdbRun run = Adb({"-s", kMaster, "push", local.fileName(), "/data/local/tmp/"});
    ASSERT_EQ(run.exitCode, 0) << run.output.constData();
    QFile landed(Sim().HostPath("master", "/data/local/tmp/blob.bin"));
    ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
    EXPECT_EQ(landed.readAll(), content);

    run = Adb({"-s", kMaster, "pull", "/data/local/tmp/blob.bin", dir.filePath("back.bin")});
    ASSERT_EQ(run.exitCode, 0) << run.output.constData();
    QFile back(dir.filePath("back.bin"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), content);

    const QList<QByteArray> sync = Sim().Requests("master", "sync");
    // The DONE entry carries the pushed size, here 300 * 1024 + 17 = 307217 bytes.
    EXPECT_TRUE(sync.contains("DONE /data/local/tmp/blob.bin " + QByteArray::number(content.size())));
    EXPECT_TRUE(sync.contains("RECV /data/local/tmp/blob.bin"));

    // A pull of a path the handset lacks must end with a nonzero status.
    run = Adb({"-s", kMaster, "pull", "/data/local/tmp/none.bin", dir.filePath("none.bin")});
    EXPECT_NE(run.exitCode, 0);
}

TEST_F(SimAdbTest, SystemTakesPushesOnlyWhileRemountedReadWrite)
{
    QTemporaryDir dir;
    QFile jar(dir.filePath("qoragent.jar"));
    ASSERT_TRUE(jar.open(QIODevice::WriteOnly));
    jar.write("jar");
    jar.close();
    const QStringList push{"-s", kMaster, "push", jar.fileName(), "/system/framework/qoragent.jar"};

    // Before the remount the push must fail with the read-only message; after remounting
    // read-write it succeeds, and the file is still there once /system is read-only again.
    AdbRun run = Adb(push);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains("Read-only file system")) << run.output.constData();
    Shell(kMaster, "mount -o remount,rw /system");
    run = Adb(push);
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    Shell(kMaster, "mount -o remount,ro /system");
    EXPECT_TRUE(QFile::exists(Sim().HostPath("master", "/system/framework/qoragent.jar")));
}

TEST_F(SimAdbTest, PackagesInstallAndUninstallThroughTheAdbTool)
{
    QTemporaryDir dir;
    QFile apk(dir.filePath("demo.apk"));
    ASSERT_TRUE(apk.open(QIODevice::WriteOnly));
    // Only the first four bytes look like a zip header; the test expects the simulator to accept
    // it and list the package as demo.
    apk.write("PK\x03\x04 not really");
    apk.close();

    AdbRun run = Adb({"-s", kMaster, "install", apk.fileName()});
    EXPECT_EQ(run.exitCode, 0) << run.output.constData();
    EXPECT_TRUE(run.output.contains("Success")) << run.output.constData();
    EXPECT_TRUE(Shell(kMaster, "pm list packages").contains("package:demo\n"));
    run = Adb({"-s", kMaster, "uninstall", "demo"});
    EXPECT_TRUE(run.output.contains("Success")) << run.output.constData();
    EXPECT_FALSE(Shell(kMaster, "pm list packages").contains("package:demo\n"));
}

TEST_F(SimAdbTest, ViewServerAnswersOverAForwardWhileItRuns)
{
    const quint16 port = Forward("tcp:4939");
    const QByteArray list = TcpExchange(port, "LIST\n");
    EXPECT_TRUE(list.contains("41b3c118 StatusBar\n")) << list.constData();
    EXPECT_TRUE(list.contains("41b4f7a0 NavigationBar\n"));
    EXPECT_TRUE(list.endsWith("DONE.\n"));
    EXPECT_EQ(TcpExchange(port, "GET_FOCUS\n"), QByteArray("4204c0e8 com.example.notes/com.example.notes.NoteEditActivity\n"));

    // With the view server stopped, LIST over the same forward gets an empty reply. Service call
    // window 3 answers 0 and service call window 1 on port 4939 answers 1, after which LIST works
    // again. The refused connection is logged under open-refused, not vsr.
    ASSERT_TRUE(Sim().Control("master vsr-stop"));
    EXPECT_EQ(TcpExchange(port, "LIST\n"), QByteArray());
    EXPECT_TRUE(Shell(kMaster, "service call window 3").contains("Parcel(00000000 00000000"));
    EXPECT_TRUE(Shell(kMaster, "service call window 1 i32 4939").contains("Parcel(00000000 00000001"));
    EXPECT_TRUE(TcpExchange(port, "LIST\n").contains("StatusBar"));

    EXPECT_EQ(Sim().Requests("master", "vsr"), QList<QByteArray>({"LIST\n", "GET_FOCUS\n", "LIST\n"}));
    EXPECT_EQ(Sim().Requests("master", "open-refused"), QList<QByteArray>({"tcp:4939"}));
}

TEST_F(SimAdbTest, AgentAnswersOverAForwardAndIsRestartedByTheShell)
{
    const quint16 port = Forward("localabstract:velbrix.agent.socket");
    // Agent commands end in a newline and a NUL, so each QByteArray is built with its length (9
    // here, 8 for getpid, 6 for exit); without it the terminating NUL would be dropped.
    const QByteArray version = TcpExchange(port, QByteArray("version\n\0", 9));
    EXPECT_TRUE(version.contains("4.2.2.0") && version.contains("SUCCESS")) << version.constData();
    EXPECT_EQ(Sim().Requests("master", "agent"), QList<QByteArray>({QByteArray("version\n\0", 9)}));

    // Once the agent is stopped, its socket refuses connections (empty reply) and ps no longer
    // lists it.
    ASSERT_TRUE(Sim().Control("master agent-stop"));
    EXPECT_EQ(TcpExchange(port, QByteArray("getpid\n\0", 8)), QByteArray());
    EXPECT_FALSE(Shell(kMaster, "ps qoragent").contains("qoragent"));

    // The started agent keeps its shell open until it ends.
    QProcess launcher;
    // The launcher runs the adb tool directly, so it needs the private server's port in its
    // environment to reach the simulated master.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ANDROID_ADB_SERVER_PORT", QString::number(Server().Port()));
    launcher.setProcessEnvironment(env);
    launcher.start("adb", {"-s", kMaster, "shell", "/data/local/tmp/qoragent"});
    ASSERT_TRUE(launcher.waitForStarted(5000));
    QByteArray pid;
    const QDeadlineTimer deadline(5000);
    // The new agent takes time to start listening; getpid is retried every 50 ms for up to five
    // seconds until it answers SUCCESS.
    while (!pid.contains("SUCCESS") && !deadline.hasExpired()) {
        pid = TcpExchange(port, QByteArray("getpid\n\0", 8));
        if (!pid.contains("SUCCESS"))
            QThread::msleep(50);
    }
    ASSERT_TRUE(pid.contains("SUCCESS"));
    EXPECT_NE(pid.split('\n').first().toInt(), 2345);
    // The shell that started the agent must still be open; the exit command then ends the agent
    // and its shell within five seconds.
    EXPECT_EQ(launcher.state(), QProcess::Running);

    EXPECT_EQ(TcpExchange(port, QByteArray("exit\n\0", 6)), QByteArray("SUCCESS\n"));
    EXPECT_TRUE(launcher.waitForFinished(5000));
    // The getpid sent while the agent was stopped appears as a refused open of its socket.
    EXPECT_TRUE(Sim().Requests("master", "open-refused").contains("localabstract:velbrix.agent.socket"));
}

TEST_F(SimAdbTest, FramebufferThroughTheServerCarriesTheScenarioScreen)
{
    struct Case {
        QByteArray serial;
        quint32 bpp;
        QByteArray okPixel; // the OK button's colour at (70, 150)
    } cases[] = {
        {"emulator-5554", 32, QByteArray::fromHex("c82828ff")},
        {"emulator-5556", 16, QByteArray::fromHex("45c9")}, // (200,40,40) as RGB 565: 0xC945
    };
    for (const Case& c : cases) {
        const QByteArray reply = HostServiceExchange(Server().Port(), c.serial, "framebuffer:");
        // In the adb host protocol the first OKAY accepts the device and the second the
        // framebuffer service; the header and pixels follow those eight bytes.
        ASSERT_TRUE(reply.startsWith("OKAYOKAY")) << reply.left(40).constData();
        const QByteArray data = reply.mid(8);
        qbsim::FramebufferHeader h;
        ASSERT_TRUE(qbsim::ParseFramebufferHeader(data, &h));
        EXPECT_EQ(h.version, 1u);
        EXPECT_EQ(h.bpp, c.bpp);
        EXPECT_EQ(h.width, 120u);
        EXPECT_EQ(h.height, 200u);
        // 120 * 200 pixels at 4 bytes is 96000 bytes for the master and at 2 bytes 48000 for the
        // slave.
        EXPECT_EQ(h.size, 120u * 200u * c.bpp / 8);
        ASSERT_EQ(data.size(), qbsim::kFramebufferHeaderSize + static_cast<qsizetype>(h.size));
        const int bytes = static_cast<int>(c.bpp / 8);
        // Pixel (70, 150) is 150 * 120 + 70 = 18070 pixels into the rows, which is 72280 bytes
        // past the header at 32 bits per pixel.
        EXPECT_EQ(data.mid(qbsim::kFramebufferHeaderSize + (150 * 120 + 70) * bytes, bytes), c.okPixel) << c.serial.constData();
    }
    EXPECT_EQ(Sim().Requests("master", "framebuffer").size(), 1);
    EXPECT_EQ(Sim().Requests("slave", "framebuffer").size(), 1);
}

TEST_F(SimAdbTest, UnknownDeviceAndServiceAreRefused)
{
    // An unknown serial fails at the device step, so the reply starts with FAIL. An unknown
    // service on a known device is accepted first and refused second, giving OKAYFAIL, and only
    // the latter is logged.
    EXPECT_TRUE(HostServiceExchange(Server().Port(), "emulator-5999", "shell:ls").startsWith("FAIL"));
    EXPECT_TRUE(HostServiceExchange(Server().Port(), "emulator-5554", "jdwp:1234").startsWith("OKAYFAIL"));
    EXPECT_EQ(Sim().Requests("master", "open-refused"), QList<QByteArray>({"jdwp:1234"}));
}

TEST_F(SimAdbTest, ServerThatSkipsEmulatorsDoesNotSeeTheHandsets)
{
    PrivateAdbServer other;
    QString error;
    // The second argument is false here; the test expects that server's device list to show no
    // emulator serials.
    ASSERT_TRUE(other.Start(&error, false)) << error.toStdString();
    EXPECT_FALSE(other.Adb({"devices"}).output.contains("emulator-"));
    other.Stop();
    // Our own server's port is back in the environment.
    EXPECT_EQ(qgetenv("ANDROID_ADB_SERVER_PORT"), QByteArray::number(Server().Port()));
    EXPECT_EQ(Shell(kMaster, "getprop ro.product.model"), QByteArray("QX-SIM-M\n"));
}

TEST_F(SimAdbTest, HandsetsAreFoundAgainAfterTheServerRestarts)
{
    // The adb tool itself restarts the shared server; both handsets must then be listed again
    // within ten seconds.
    ASSERT_EQ(Adb({"kill-server"}).exitCode, 0);
    ASSERT_EQ(Adb({"start-server"}).exitCode, 0);
    QString error;
    EXPECT_TRUE(Server().WaitForDevices({kMaster, kSlave}, 10000, &error)) << error.toStdString();
    EXPECT_EQ(Shell(kSlave, "getprop ro.product.model"), QByteArray("QX-SIM-S\n"));
}

TEST(SimScenarioTest, OneHandsetWithItsViewServerDownAtFirst)
{
    QTemporaryDir dir;
    QJsonObject scenario = DefaultScenario();
    // The scenario drops its last handset, the slave, and starts the master with neither its view
    // server nor its agent running.
    QJsonArray handsets = scenario["handsets"].toArray();
    handsets.removeLast();
    QJsonObject master = handsets[0].toObject();
    master["viewServer"] = QJsonObject{{"running", false}};
    master["agent"] = QJsonObject{{"running", false}, {"shellStaysOpen", false}};
    handsets[0] = master;
    scenario["handsets"] = handsets;

    SimulatedHandsets sim;
    ASSERT_TRUE(sim.Start(WriteScenario(scenario, dir.path()), 1)) << sim.Error().toStdString();
    const AdbRun devices = sim.Server().Adb({"devices"});
    EXPECT_TRUE(devices.output.contains("emulator-5554\tdevice"));
    EXPECT_FALSE(devices.output.contains("emulator-5556"));

    const quint16 port = FreeTcpPort();
    ASSERT_EQ(sim.Server().Adb({"-s", kMaster, "forward", QStringLiteral("tcp:%1").arg(port), "tcp:4939"}).exitCode, 0);
    // Before the service call, LIST gets an empty reply, because the view server is not running
    // yet.
    EXPECT_EQ(TcpExchange(port, "LIST\n"), QByteArray());
    sim.Server().Adb({"-s", kMaster, "shell", "service call window 1 i32 4939"});
    EXPECT_TRUE(TcpExchange(port, "LIST\n").contains("StatusBar"));

    // With "shellStaysOpen" false the starting shell returns at once.
    const AdbRun start = sim.Server().Adb({"-s", kMaster, "shell", "/data/local/tmp/qoragent"}, 5000);
    EXPECT_TRUE(start.finished);
    EXPECT_TRUE(sim.Server().Adb({"-s", kMaster, "shell", "ps", "qoragent"}).output.contains("qoragent"));
}

TEST(SimScenarioTest, SimulatorStartedAfterTheServerAnnouncesItself)
{
    // No simulator of a test run in another build folder may answer on the
    // emulator ports while the server looks.
    HandsetSimulator simulator;
    ASSERT_TRUE(simulator.ReservePorts());
    PrivateAdbServer server;
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    // Before the simulator starts, the server must list no emulator. After it starts, both serials
    // must appear without the server being restarted.
    EXPECT_FALSE(server.Adb({"devices"}).output.contains("emulator-"));
    ASSERT_TRUE(simulator.Start(HandsetSimulator::DefaultScenarioPath(), &error)) << error.toStdString();
    EXPECT_TRUE(server.WaitForDevices({kMaster, kSlave}, 10000, &error)) << error.toStdString();
}
