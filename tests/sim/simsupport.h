#pragma once
#include <QSize>
#include "framebuffer.h"
#include "requestlog.h"
#include "support/privateadbport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// Test helpers around the simulated handsets (quibex_handset_sim) and a
// private adb server. Tests that use them listen on the fixed ports
// 5554-5557 and must be added with LOCKED.
//
//   simsupport::SimulatedHandsets sim;
//   ASSERT_TRUE(sim.Start()) << sim.Error();        // default scenario, both handsets
//   sim.Server().Adb({"-s", "emulator-5554", "shell", "getprop", "ro.product.model"});
//   sim.Simulator().Requests("master", "agent");     // what the agent was asked
namespace simsupport {

struct AdbRun {
    bool finished = false;  // ended within the wait
    int exitCode = -1;
    QByteArray output;      // stdout and stderr together
};

// Debian's adb server on a PrivateAdbPort: started on it, ended with it.
class PrivateAdbServer {
public:
    PrivateAdbServer() = default;
    ~PrivateAdbServer() { Stop(); }
    PrivateAdbServer(const PrivateAdbServer&) = delete;
    PrivateAdbServer& operator=(const PrivateAdbServer&) = delete;

    // With `findEmulators` false the server never looks at the emulator
    // ports (ADB_EMU=0), so a test that must not see the simulated handsets
    // of a LOCKED test running beside it can use a server of its own.
    bool Start(QString* error, bool findEmulators = true);
    // "adb kill-server" on our port; the environment is restored.
    void Stop();
    bool Running() const { return m_port != nullptr; }
    quint16 Port() const { return m_port ? m_port->Port() : 0; }

    // Runs the adb tool against this server.
    AdbRun Adb(const QStringList& args, int timeoutMs = 10000) const;
    // Polls "adb devices" until every serial is listed as "device".
    bool WaitForDevices(const QStringList& serials, int timeoutMs, QString* error) const;

private:
    bool m_findEmulators = true;
    std::unique_ptr<PrivateAdbPort> m_port; // while the server runs
    std::unique_ptr<QTemporaryDir> m_tmp;   // the server's own log folder
};

// The simulator program with one scenario, a request log and a files
// folder of its own. Each handset's files live in FilesFolder(name).
class HandsetSimulator {
public:
    HandsetSimulator() = default;
    ~HandsetSimulator() { Stop(); }
    HandsetSimulator(const HandsetSimulator&) = delete;
    HandsetSimulator& operator=(const HandsetSimulator&) = delete;

    // Holds the fixed ports against simulators of test runs in other build
    // folders before this one starts (Start takes them too); Stop releases them.
    // Waits up to 120 s for another run to let them go; false when it did not.
    bool ReservePorts();
    // Starts the program and waits until it listens; fails without starting
    // it when the fixed ports cannot be reserved.
    bool Start(const QString& scenarioPath, QString* error);
    void Stop();
    bool Running() const;
    // Ends the program at once (SIGKILL), as a handset is pulled: its
    // connections drop without a goodbye. The ports stay reserved.
    void Kill();
    // Starts it again on the same scenario, log and files, as the handset
    // is plugged back.
    bool Restart(QString* error);

    // A control line "<handset> <command> [argument]": agent-stop,
    // agent-start, agent-fail (the running agent fails every request until
    // it ends), vsr-stop, vsr-start, focus <window id>. Answers once the
    // simulator has applied it. Call it (like Start and Stop) on the thread
    // that started the simulator. "pull-at <n> <ms>" (no handset first):
    // the simulator ends on the n-th handset request from now, <ms> after
    // it came and before answering it, as both handsets pulled then.
    bool Control(const QString& line, QString* error = nullptr);

    QString LogPath() const;
    QString FilesFolder(const QString& handset) const;
    // Host path of a device path in a handset's files.
    QString HostPath(const QString& handset, const QString& devicePath) const;
    QList<qbsim::LogEntry> Log() const;
    // Texts of the log entries of one handset and kind, in order: "shell"
    // (the command), "agent" and "vsr" (the request bytes as they came,
    // "version\n\0"), "sync" ("SEND /path,mode", "DONE /path size", "RECV
    // /path", ...), "framebuffer", "open-refused" (the service name, e.g.
    // when the agent is not running), "control". See requestlog.h.
    QList<QByteArray> Requests(const QString& handset, const QString& kind) const;
    // Forgets what was logged so far.
    void ClearLog() const;

    static QString ProgramPath();
    static QString DataFolder();
    static QString DefaultScenarioPath();

private:
    void EndProcess();
    bool Launch(QString* error);
    std::unique_ptr<QProcess> m_process;
    QString m_scenarioPath;
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_portLock = -1; // held while the simulator owns the fixed ports
};

// The usual pair: the simulator, then a private adb server that finds it;
// Start() returns once emulator-5554 (and emulator-5556 for a scenario with
// two handsets) are listed as "device".
class SimulatedHandsets {
public:
    bool Start(const QString& scenarioPath = HandsetSimulator::DefaultScenarioPath(), int handsets = 2,
               int timeoutMs = 15000);
    void Stop();
    const QString& Error() const { return m_error; }

    PrivateAdbServer& Server() { return m_server; }
    HandsetSimulator& Simulator() { return m_simulator; }

    static constexpr const char* kMasterSerial = "emulator-5554";
    static constexpr const char* kSlaveSerial = "emulator-5556";

private:
    HandsetSimulator m_simulator;
    PrivateAdbServer m_server;
    QString m_error;
};

// The adb host protocol as a host client speaks it to the server: each
// request framed "%04X%s", replies beginning "OKAY" or "FAIL".
QByteArray FrameHostRequest(const QByteArray& request);
// Sends host:transport:<serial> and then `service` on one connection to the
// server and collects everything until the server closes (or the wait ends).
// The answer keeps the server's status words ("OKAY" twice on success).
QByteArray HostServiceExchange(quint16 serverPort, const QByteArray& serial, const QByteArray& service,
                               const QByteArray& payload = {}, int timeoutMs = 10000);

// The default scenario (data/default_scenario.json) as JSON, its file names
// made absolute, for tests that change a detail and write it back with
// WriteScenario; for example one handset whose view server is not running:
//   QJsonObject s = DefaultScenario();
//   QJsonArray h = s["handsets"].toArray(); h.removeLast();
//   QJsonObject m = h[0].toObject(); m["viewServer"] = QJsonObject{{"running", false}};
//   h[0] = m; s["handsets"] = h;
//   sim.Start(WriteScenario(s, dir.path()), 1);
QJsonObject DefaultScenario();
// Writes `scenario` as "scenario.json" into `folder`; answers its path.
QString WriteScenario(const QJsonObject& scenario, const QString& folder);
// The default scenario written into `folder`, with the master showing the
// default screen image scaled to `size` at 32 bits per pixel.
QString WriteScenarioWithMasterScreen(const QString& folder, QSize size);

// Connects to 127.0.0.1:port (an adb forward, say), writes `request` and
// collects the answer until the peer closes or the wait ends.
QByteArray TcpExchange(quint16 port, const QByteArray& request, int timeoutMs = 5000);

} // namespace simsupport
