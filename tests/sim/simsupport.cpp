/*
 * Test-side helpers that run the simulator program and a private adb server and talk to both.
 * PrivateAdbServer runs the adb tool with its own server port, temporary folder and emulator-scan
 * setting, and polls "adb devices". HandsetSimulator takes a system-wide lock on the simulator's
 * fixed ports, launches the program, sends it control lines on stdin and waits for the matching
 * answer on stdout, then reads its request log back from its temporary folder. SimulatedHandsets
 * starts the simulator first and the server second, then waits for the expected serials. The
 * remaining helpers rewrite scenario JSON and speak adb's length-prefixed host protocol over TCP.
 */
#include "simsupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcessEnvironment>
#include <QTcpSocket>
#include <QThread>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#ifndef QUIBEX_HANDSET_SIM
#error "QUIBEX_HANDSET_SIM must name the simulator program"
#endif

namespace simsupport {

namespace {
const char kPortVariable[] = "ANDROID_ADB_SERVER_PORT";
}

// ---- adb server ------------------------------------------------------------

bool PrivateAdbServer::Start(QString* error, bool findEmulators)
{
    // Stop first, so a second Start drops the earlier port and temporary folder.
    Stop();
    m_findEmulators = findEmulators;
    // Passed as TMPDIR to every adb run, so the server that start-server spawns inherits a folder
    // of its own.
    m_tmp = std::make_unique<QTemporaryDir>();
    // Up to three tries, each with a fresh port object; the error text keeps only the last
    // failure.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = std::make_unique<PrivateAdbPort>();
        const AdbRun run = Adb({QStringLiteral("start-server")}, 20000);
        if (run.finished && run.exitCode == 0)
            return true;
        if (error)
            *error = QStringLiteral("adb start-server on port %1 failed: %2").arg(Port()).arg(QString::fromUtf8(run.output));
        // The failed port is dropped before the next try; after the last try Stop clears the
        // temporary folder as well.
        m_port.reset();
    }
    Stop();
    return false;
}

void PrivateAdbServer::Stop()
{
    m_port.reset();
    m_tmp.reset();
}

AdbRun PrivateAdbServer::Adb(const QStringList& args, int timeoutMs) const
{
    AdbRun run;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kPortVariable), QString::number(Port()));
    if (m_tmp)
        env.insert(QStringLiteral("TMPDIR"), m_tmp->path());
    // A server started by this tool inherits these.
    env.remove(QStringLiteral("ADB_LOCAL_TRANSPORT_MAX_PORT"));
    // ADB_EMU is removed when emulators are to be found and set to 0 otherwise; a server started
    // from here inherits whichever applies.
    if (m_findEmulators)
        env.remove(QStringLiteral("ADB_EMU"));
    else
        env.insert(QStringLiteral("ADB_EMU"), QStringLiteral("0"));
    process.setProcessEnvironment(env);
    // Merged channels put adb's error text into run.output, which the error messages quote.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("adb"), args);
    // When adb cannot be started, the start error becomes the output and finished stays false.
    if (!process.waitForStarted(5000)) {
        run.output = process.errorString().toUtf8();
        return run;
    }
    run.finished = process.waitForFinished(timeoutMs);
    // A run that times out is killed and reaped; its partial output is still returned.
    if (!run.finished) {
        process.kill();
        process.waitForFinished(2000);
    }
    run.output = process.readAll();
    // The exit code is taken only after a normal exit, so a crash leaves run.exitCode at its
    // default.
    if (run.finished && process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    return run;
}

bool PrivateAdbServer::WaitForDevices(const QStringList& serials, int timeoutMs, QString* error) const
{
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray last;
    // The body runs at least once, even with a zero timeout. Each pass can itself take up to 5 s,
    // so the total can exceed timeoutMs.
    do {
        const AdbRun run = Adb({QStringLiteral("devices")}, 5000);
        last = run.output;
        bool all = true;
        for (const QString& serial : serials)
            all = all && run.output.contains((serial + QLatin1String("\tdevice\n")).toUtf8());
        if (all)
            return true;
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    if (error)
        *error = QStringLiteral("adb devices did not list %1 within %2 ms; last answer: %3")
                     .arg(serials.join(QLatin1String(", ")))
                     .arg(timeoutMs)
                     .arg(QString::fromUtf8(last));
    return false;
}

// ---- simulator -------------------------------------------------------------

QString HandsetSimulator::ProgramPath()
{
    return QStringLiteral(QUIBEX_HANDSET_SIM);
}

QString HandsetSimulator::DataFolder()
{
    return QStringLiteral(QUIBEX_SIM_DATA);
}

QString HandsetSimulator::DefaultScenarioPath()
{
    return DataFolder() + QStringLiteral("/default_scenario.json");
}

namespace {

// The CTest resource lock keeps the simulators of one test run apart; this
// lock does the same for runs in other build folders. The fixed ports belong
// to the network namespace, and so does an abstract socket name: holding the
// name holds the ports wherever they can collide, and the system lets it go
// when its holder ends, however it ends.
int TakeFixedPortLock(int waitMs)
{
    static constexpr char kName[] = "quibex-handset-sim-ports";
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays zero from the value-initialisation, which makes the name abstract; the
    // name is copied without its terminating zero.
    std::memcpy(address.sun_path + 1, kName, sizeof kName - 1); // sun_path[0] == 0: abstract
    // The length covers the leading zero and the name bytes only, so the bound name is exactly
    // kName with no trailing padding.
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + sizeof kName - 1);
    // SOCK_CLOEXEC keeps the simulator and adb child processes from inheriting the descriptor and
    // holding the lock after this process ends.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const QDeadlineTimer deadline(waitMs);
    while (bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        // Only EADDRINUSE, meaning another process holds the name, is waited out; every other bind
        // error gives up at once.
        if (errno != EADDRINUSE || deadline.hasExpired()) {
            close(fd);
            return -1;
        }
        QThread::msleep(50);
    }
    // The lock is held for as long as this descriptor stays open.
    return fd;
}

constexpr int kPortWaitMs = 120000;

} // namespace

bool HandsetSimulator::ReservePorts()
{
    // A lock already held is kept, so Start and Restart after a Start do not wait again.
    if (m_portLock < 0)
        m_portLock = TakeFixedPortLock(kPortWaitMs);
    return m_portLock >= 0;
}

bool HandsetSimulator::Start(const QString& scenarioPath, QString* error)
{
    EndProcess(); // a reservation of the ports stays
    if (!ReservePorts()) {
        // Started anyway, it would fail on a port in use as if the program
        // under test were at fault.
        if (error)
            *error = QStringLiteral("the simulator's fixed ports were not obtained: another test run held them "
                                    "for %1 s")
                         .arg(kPortWaitMs / 1000);
        return false;
    }
    // A fresh temporary folder on each Start gives an empty request log and fresh handset files;
    // Restart keeps the folder.
    m_dir = std::make_unique<QTemporaryDir>();
    m_scenarioPath = scenarioPath;
    return Launch(error);
}

bool HandsetSimulator::Restart(QString* error)
{
    EndProcess();
    // Only Start sets m_dir, so its absence means there is no scenario or folder to relaunch with.
    if (!m_dir) {
        if (error)
            *error = QStringLiteral("the simulator was never started");
        return false;
    }
    return Launch(error);
}

void HandsetSimulator::Kill()
{
    // Unlike EndProcess, no chance to end on its own; unlike Stop, the port lock and the folder
    // are kept.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_process.reset();
}

bool HandsetSimulator::Launch(QString* error)
{
    m_process = std::make_unique<QProcess>();
    // Separate channels keep stdout for READY and the control answers; stderr is quoted if the
    // start fails.
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(ProgramPath(), {QStringLiteral("--scenario"), m_scenarioPath, QStringLiteral("--log"), LogPath(),
                                     QStringLiteral("--files"), m_dir->filePath(QStringLiteral("files")),
                                     QStringLiteral("--control-stdin")});
    const QDeadlineTimer deadline(10000);
    // Waits up to 10 s for the READY line, skipping any other stdout line, and gives up early if
    // the process ends.
    while (!deadline.hasExpired() && m_process->state() != QProcess::NotRunning) {
        if (m_process->canReadLine()) {
            if (m_process->readLine() == "READY\n")
                return true;
            continue;
        }
        m_process->waitForReadyRead(100);
    }
    if (error)
        *error = QStringLiteral("simulator did not start: %1").arg(QString::fromUtf8(m_process->readAllStandardError()));
    // Stop on failure also releases the port lock.
    Stop();
    return false;
}

void HandsetSimulator::Stop()
{
    EndProcess();
    if (m_portLock >= 0) {
        close(m_portLock); // releases the lock
        m_portLock = -1;
    }
}

void HandsetSimulator::EndProcess()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->closeWriteChannel(); // the simulator ends at the end of its input
        // A 3 s grace period to end at its input's end, then a kill.
        if (!m_process->waitForFinished(3000)) {
            m_process->kill();
            m_process->waitForFinished(2000);
        }
    }
    m_process.reset();
}

bool HandsetSimulator::Running() const
{
    // A process still starting does not count as running.
    return m_process && m_process->state() == QProcess::Running;
}

bool HandsetSimulator::Control(const QString& line, QString* error)
{
    if (!Running()) {
        if (error)
            *error = QStringLiteral("simulator is not running");
        return false;
    }
    m_process->write(line.toUtf8() + '\n');
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        // Lines that are not the answer to this line, such as answers nobody read before, are
        // skipped.
        while (m_process->canReadLine()) {
            const QByteArray answer = m_process->readLine().trimmed();
            if (answer == "OK " + line.toUtf8())
                return true;
            if (answer == "ERROR " + line.toUtf8()) {
                if (error)
                    *error = QStringLiteral("simulator refused: %1").arg(line);
                return false;
            }
        }
        m_process->waitForReadyRead(100);
    }
    if (error)
        *error = QStringLiteral("no answer to control line: %1").arg(line);
    return false;
}

QString HandsetSimulator::LogPath() const
{
    // Empty before the first Start; Log then finds no file and returns nothing.
    return m_dir ? m_dir->filePath(QStringLiteral("requests.log")) : QString();
}

QString HandsetSimulator::FilesFolder(const QString& handset) const
{
    return m_dir ? m_dir->filePath(QStringLiteral("files/") + handset) : QString();
}

QString HandsetSimulator::HostPath(const QString& handset, const QString& devicePath) const
{
    // A slash is put in front before cleaning, so "data/local/tmp/qoragent" becomes
    // "<files>/master/data/local/tmp/qoragent" for the master.
    return FilesFolder(handset) + QDir::cleanPath(QLatin1Char('/') + devicePath);
}

QList<qbsim::LogEntry> HandsetSimulator::Log() const
{
    QList<qbsim::LogEntry> entries;
    QFile file(LogPath());
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    // The empty piece after the final newline, and any line ParseLogLine rejects, are skipped.
    for (const QByteArray& line : file.readAll().split('\n')) {
        qbsim::LogEntry entry;
        if (qbsim::ParseLogLine(QString::fromUtf8(line), &entry))
            entries.append(entry);
    }
    return entries;
}

QList<QByteArray> HandsetSimulator::Requests(const QString& handset, const QString& kind) const
{
    QList<QByteArray> texts;
    // Reads and parses the whole log again on every call.
    for (const qbsim::LogEntry& entry : Log())
        if (entry.handset == handset && entry.kind == kind)
            texts.append(entry.text);
    return texts;
}

void HandsetSimulator::ClearLog() const
{
    QFile file(LogPath());
    // Opening with Truncate empties the file, or creates it if missing.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.close();
}

// ---- both --------------------------------------------------------------------

bool SimulatedHandsets::Start(const QString& scenarioPath, int handsets, int timeoutMs)
{
    m_error.clear();
    // The simulator starts first, so its ports are already open when the adb server starts looking
    // for emulators.
    if (!m_simulator.Start(scenarioPath, &m_error) || !m_server.Start(&m_error))
        return false;
    QStringList serials{QLatin1String(kMasterSerial)};
    // The master serial is always expected; the slave serial only when more than one handset is
    // asked for.
    if (handsets > 1)
        serials.append(QLatin1String(kSlaveSerial));
    return m_server.WaitForDevices(serials, timeoutMs, &m_error);
}

void SimulatedHandsets::Stop()
{
    m_server.Stop();
    m_simulator.Stop();
}

// ---- scenarios -----------------------------------------------------------------

QJsonObject DefaultScenario()
{
    QFile file(HandsetSimulator::DefaultScenarioPath());
    // A missing default file gives an empty scenario.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonObject scenario = QJsonDocument::fromJson(file.readAll()).object();
    const QDir data(HandsetSimulator::DataFolder());
    QJsonArray handsets = scenario.value(QLatin1String("handsets")).toArray();
    // Each JSON level is a copy, so every edited object is written back into its parent, up to the
    // scenario itself.
    for (auto handsetRef : handsets) {
        QJsonObject handset = handsetRef.toObject();
        QJsonArray windows = handset.value(QLatin1String("windows")).toArray();
        for (auto windowRef : windows) {
            QJsonObject window = windowRef.toObject();
            if (window.contains(QLatin1String("dumpFile")))
                window[QLatin1String("dumpFile")] = data.filePath(window.value(QLatin1String("dumpFile")).toString());
            windowRef = window;
        }
        handset[QLatin1String("windows")] = windows;
        QJsonObject screen = handset.value(QLatin1String("screen")).toObject();
        if (screen.contains(QLatin1String("image")))
            screen[QLatin1String("image")] = data.filePath(screen.value(QLatin1String("image")).toString());
        // Written back even when absent, so each handset ends up with a "screen" object, which may
        // be empty.
        handset[QLatin1String("screen")] = screen;
        handsetRef = handset;
    }
    scenario[QLatin1String("handsets")] = handsets;
    return scenario;
}

QString WriteScenario(const QJsonObject& scenario, const QString& folder)
{
    // Always "scenario.json" in the folder, overwriting any earlier one; an empty path means it
    // could not be opened.
    const QString path = QDir(folder).filePath(QStringLiteral("scenario.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(QJsonDocument(scenario).toJson());
    return path;
}

// ---- host protocol -----------------------------------------------------------

QByteArray FrameHostRequest(const QByteArray& request)
{
    // Upper-case hex, zero-padded to four digits: "host:transport:emulator-5554" has 28 bytes and
    // is framed as "001Chost:transport:emulator-5554".
    return QByteArray::number(request.size(), 16).toUpper().rightJustified(4, '0') + request;
}

QByteArray TcpExchange(quint16 port, const QByteArray& request, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs))
        return {};
    socket.write(request);
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray reply;
    while (!deadline.hasExpired()) {
        // The wait is never below 1 ms; the loop ends at the deadline or once the peer has closed.
        if (socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            reply += socket.readAll();
        else if (socket.state() != QAbstractSocket::ConnectedState)
            break;
    }
    return reply + socket.readAll();
}

QByteArray HostServiceExchange(quint16 serverPort, const QByteArray& serial, const QByteArray& service,
                               const QByteArray& payload, int timeoutMs)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, serverPort);
    if (!socket.waitForConnected(timeoutMs))
        return {};
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray reply;
    socket.write(FrameHostRequest("host:transport:" + serial));
    // Reads until at least the four-byte status has arrived.
    while (reply.size() < 4 && !deadline.hasExpired() && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
        reply += socket.readAll();
    // Any status other than OKAY, such as FAIL with its message, is returned as it stands.
    if (!reply.startsWith("OKAY"))
        return reply;
    // The payload follows the framed service name in the same write, without framing of its own.
    socket.write(FrameHostRequest(service) + payload);
    while (!deadline.hasExpired()) {
        if (socket.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime()))))
            reply += socket.readAll();
        else if (socket.state() != QAbstractSocket::ConnectedState)
            break;
    }
    // The result starts with the transport's OKAY, followed by everything the service sent.
    reply += socket.readAll();
    return reply;
}

QString WriteScenarioWithMasterScreen(const QString& folder, QSize size)
{
    const QString image = QDir(folder).filePath(QStringLiteral("master.png"));
    // The stock screen is stretched to the exact size, ignoring its aspect ratio.
    QImage(QDir(HandsetSimulator::DataFolder()).filePath(QStringLiteral("screen.png"))).scaled(size).save(image);
    QJsonObject scenario = DefaultScenario();
    QJsonArray handsets = scenario[QStringLiteral("handsets")].toArray();
    QJsonObject master = handsets[0].toObject();
    // The first handset is taken as the master; its screen becomes the new absolute image at 32
    // bits per pixel.
    master[QStringLiteral("screen")] = QJsonObject{{QStringLiteral("image"), image}, {QStringLiteral("bpp"), 32}};
    handsets[0] = master;
    scenario[QStringLiteral("handsets")] = handsets;
    return WriteScenario(scenario, folder);
}

} // namespace simsupport
