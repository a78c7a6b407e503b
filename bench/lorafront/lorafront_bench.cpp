// Datagram in to answer out on loopback: a gateway on its own thread sends
// 50 confirmed uplinks a second for 10 s to the front end, which runs on
// the application thread behind the program's LoRa server (its UDP socket),
// attached to the device worker as the main window attaches it, so that the
// server's own ticker posts the 50 ms send tick to the worker, as in the
// program with the UI idle. Reported: the time from each PUSH_DATA to its
// PUSH_ACK and to its PULL_RESP. Goal: p99 under 5 ms.
#include "common/basesocket.h"
#include "iface/devicestate.h"
#include "iface/ifsdefs.h"
#include "iface/ifsmain.h"
#include "lora/ifslora.h"
#include "lora/loraiface.h"
#include "lora/loraserver.h"
#include "mframe/outputpane.h"
#include "output/outputwnd.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kRatePerSecond = 50;
constexpr int kSeconds = 10;
constexpr uint32_t kDevAddr = 0x26011BDA;
const uint8_t kNwkSKey[16] = {0x44, 0x02, 0x42, 0x41, 0xED, 0x4C, 0xE9, 0xA6,
                              0x8C, 0x6A, 0x8B, 0xC0, 0x55, 0x23, 0x3F, 0xD3};

int Request(CIFSLora& lora, LoraRequest& r)
{
    sCmdType cmd;
    cmd.nType = IFS_LORA;
    cmd.pData = &r;
    cmd.nSize = sizeof r;
    return lora.ProcessRequest(cmd);
}

// A script's request through the worker, as the script commands call it.
int Request(CIFSMain& worker, LoraRequest& r)
{
    return worker.CallCmd(IFS_LORA, &r, sizeof r);
}

// Switches the server on or off, as a script's SrvOn and SrvOff do.
template <class FrontEnd>
bool SwitchServer(FrontEnd& lora, bool on)
{
    LoraRequest r;
    r.code = LORA_SERVER_ONOFF_CMD;
    r.flag = on ? 1 : 0;
    return Request(lora, r) != 0;
}

// The program's LoRa server on a port of the system's choice on loopback,
// given to the front end as the program's worker gives it.
class BenchServer {
public:
    explicit BenchServer(CIFSLora& lora)
    {
        qputenv("QUIBEX_LORA_PORT", "0");
        qputenv("QUIBEX_LORA_BIND", "127.0.0.1");
        lora.m_pMainFrame = &m_server;
    }
    CLoraServer& Server() { return m_server; }
    unsigned Port() const { return m_server.Port(); }

private:
    CLoraServer m_server;
};

// A UDP socket bound to loopback, or -1.
int LoopbackSocket()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void SendTo(int fd, unsigned port, const Bytes& d)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// Waits for one datagram whose identifier is `id`.
bool ReceiveId(int fd, uint8_t id, int waitMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(waitMs);
    unsigned char buffer[2048];
    while (Clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5) > 0 && recv(fd, buffer, sizeof buffer, 0) >= 4 && buffer[3] == id)
            return true;
    }
    return false;
}

Bytes Header(uint8_t id)
{
    return {2, 0x12, 0x34, id, 0xAA, 0x55, 0x5A, 0, 0, 0, 0, 1};
}

// A confirmed uplink; with a payload, on port 1 (its bytes stand for the
// encrypted application data).
Bytes ConfirmedUplink(uint16_t fCnt, int payloadBytes = 0)
{
    Bytes f = {0x80, uint8_t(kDevAddr), uint8_t(kDevAddr >> 8), uint8_t(kDevAddr >> 16), uint8_t(kDevAddr >> 24), 0,
               uint8_t(fCnt), uint8_t(fCnt >> 8)};
    if (payloadBytes > 0) {
        f.push_back(1);
        for (int i = 0; i < payloadBytes; ++i)
            f.push_back(uint8_t(0x30 + i));
    }
    const uint32_t mic = LoRaMac::ComputeMic(f.data(), uint16_t(f.size()), kNwkSKey, kDevAddr, 0, fCnt, nullptr);
    for (int i = 0; i < 4; ++i)
        f.push_back(uint8_t(mic >> (8 * i)));
    const QByteArray data = QByteArray(reinterpret_cast<const char*>(f.data()), qsizetype(f.size())).toBase64();
    const std::string json = "{\"rxpk\":[{\"tmst\":" + std::to_string(1000u * fCnt) +
                             ",\"chan\":0,\"rfch\":0,\"freq\":868.1,\"stat\":1,\"modu\":\"LORA\",\"datr\":\"SF7BW125\","
                             "\"codr\":\"4/5\",\"lsnr\":9.5,\"rssi\":-35,\"size\":" + std::to_string(f.size()) + ",\"data\":\"" +
                             data.toStdString() + "\"}]}";
    Bytes d = Header(0);
    d.insert(d.end(), json.begin(), json.end());
    return d;
}

// The script's part: the device's session and downlinks on.
template <class FrontEnd>
void SetSessionAndAnswer(FrontEnd& lora)
{
    for (auto [name, value] : {std::pair{"DEVADDR", "26011BDA"}, std::pair{"NETSKEY", "44024241ED4CE9A68C6A8BC055233FD3"}}) {
        LoraRequest set;
        set.code = LORA_SERVER_SET_PARAM_CMD;
        std::strcpy(set.name, name);
        std::strcpy(set.value, value);
        Request(lora, set);
    }
    LoraRequest tx;
    tx.code = LORA_SERVER_TX_ENABLE_CMD;
    tx.flag = 1;
    Request(lora, tx);
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// A program folder of the bench's own holding the device-link library,
// without which the worker builds no front end, and the log folder.
class ProgramHome {
public:
    ProgramHome()
    {
        qputenv("QUIBEX_HOME", m_home.path().toUtf8());
        m_ready = QFile::copy(QStringLiteral(VORRAX_LIBRARY_FILE), m_home.filePath(QStringLiteral("libvorrax.so"))) &&
                  QDir().mkpath(m_home.filePath(QStringLiteral("TestSuite/Log")));
    }
    bool Ready() const { return m_ready; }

private:
    QTemporaryDir m_home;
    bool m_ready = false;
};

// The output pane as the program's window holds it, with the "Lora Server"
// tab in front, and the log sinks installed by the function the program's
// frame installs them with; with `runOpen`, a run's log files open as a
// script step opens them.
class ProgramOutput {
public:
    static constexpr int kServerTabPosition = 2;
    static constexpr const char* kStep = "Flood";

    explicit ProgramOutput(bool runOpen) : m_runOpen(runOpen)
    {
        m_pane.show();
        m_pane.Tabs()->setCurrentIndex(kServerTabPosition);
        const CLoraServer::LogSinks sinks = CLoraServer::Sinks();
        ResetLoraPortReply(sinks.server, sinks.device, sinks.sendTo);
        if (runOpen)
            OpenStep();
    }
    ~ProgramOutput()
    {
        COutputWnd::CloseLogFiles();
        FreeLoraPortReply();
    }
    bool Ready() const { return m_home.Ready(); }

    // Empties the server tab and starts the step's files anew, so that a
    // long run does not fill the memory and the disk.
    void Renew()
    {
        COutputWnd::ClearTab(TAB_LORA_SERVER);
        if (m_runOpen)
            OpenStep();
        QCoreApplication::processEvents();
    }
    // Opens the step's files as the first step of a run: a run begins, so
    // that they have the plain names ServerLogFile gives (a later step of
    // the same name in one run writes numbered files of its own).
    static void OpenStep()
    {
        COutputWnd::BeginRunLog();
        COutputWnd::OpenLogFiles(QString::fromLatin1(kStep), 1, 1);
    }
    static QString ServerLogFile()
    {
        return COutputWnd::GetCurrentFolder() + QStringLiteral("/%1__Server_0001-0001.Log").arg(QLatin1String(kStep));
    }

private:
    ProgramHome m_home;
    bool m_runOpen;
    COutputPane m_pane;
};

void BM_UplinkToAnswer(benchmark::State& state)
{
    for (auto _ : state) {
        ProgramHome home;
        qputenv("QUIBEX_LORA_PORT", "0");
        qputenv("QUIBEX_LORA_BIND", "127.0.0.1");
        CLoraServer server;
        CIFSMain worker;
        server.Attach(worker);
        // No log sinks: the pane closed.
        if (!home.Ready() || worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, &server) != 1 ||
            !SwitchServer(worker, true)) {
            state.SkipWithError("no front end or no UDP socket");
            return;
        }
        const int up = LoopbackSocket();
        const int down = LoopbackSocket();
        SendTo(down, server.Port(), Header(2));
        while (!ReceiveId(down, 4, 1))
            QCoreApplication::processEvents();
        SetSessionAndAnswer(worker);

        const int count = kRatePerSecond * kSeconds;
        std::vector<Bytes> uplinks;
        for (int i = 0; i < count; ++i)
            uplinks.push_back(ConfirmedUplink(uint16_t(i + 1)));
        std::vector<double> ackMs;
        std::vector<double> respMs;
        int lost = 0;
        const unsigned port = server.Port();
        std::thread gateway([&] {
            auto next = Clock::now();
            for (const Bytes& uplink : uplinks) {
                std::this_thread::sleep_until(next);
                next += std::chrono::microseconds(1000000 / kRatePerSecond);
                const auto sent = Clock::now();
                SendTo(up, port, uplink);
                const bool acked = ReceiveId(up, 1, 1000);
                const auto ack = Clock::now();
                const bool answered = ReceiveId(down, 3, 1000);
                const auto resp = Clock::now();
                if (!acked || !answered) {
                    ++lost;
                    continue;
                }
                ackMs.push_back(std::chrono::duration<double, std::milli>(ack - sent).count());
                respMs.push_back(std::chrono::duration<double, std::milli>(resp - sent).count());
            }
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        });
        const auto start = Clock::now();
        QCoreApplication::exec();
        gateway.join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        close(up);
        close(down);
        SwitchServer(worker, false);
        worker.Exit();
        server.Detach();

        state.counters["uplinks"] = double(respMs.size());
        state.counters["lost"] = lost;
        state.counters["ack_p99_ms"] = Percentile(ackMs, 0.99);
        state.counters["resp_p50_ms"] = Percentile(respMs, 0.50);
        state.counters["resp_p99_ms"] = Percentile(respMs, 0.99);
        state.counters["resp_max_ms"] = Percentile(respMs, 1.0);
        state.counters["goal_p99_ms"] = 5;
    }
}
BENCHMARK(BM_UplinkToAnswer)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void ReportPerDatagram(benchmark::State& state, int64_t datagrams)
{
    state.SetItemsProcessed(datagrams);
    state.counters["us_per_datagram"] =
        benchmark::Counter(double(datagrams), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Empties the socket; answers how many datagrams it held.
int DrainSocket(int fd)
{
    unsigned char buffer[2048];
    int count = 0;
    while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) >= 0)
        ++count;
    return count;
}

// The whole datagram path on the front end's thread as the program runs it:
// each confirmed uplink is read from the real UDP socket, its gateway looked
// up, PUSH_ACK sent, the JSON parsed, MIC checked, the frame queued, its
// lines handed to the output pane and (with a run open) the run's server
// log, and the downlink's txpk built and sent. Timed: one turn of the
// program's LoRa server (its receive hook) over a batch of 32 datagrams
// already waiting, and the turn of the event loop after it, in which the
// pane takes the lines (every 25 ms), scrolls and draws them.
class PathRig {
public:
    explicit PathRig(bool runOpen) : m_output(runOpen), m_server(m_lora)
    {
        if (!m_output.Ready())
            return;
        if (!SwitchServer(m_lora, true))
            return;
        m_up = LoopbackSocket();
        m_down = LoopbackSocket();
        if (m_up < 0 || m_down < 0)
            return;
        SendTo(m_down, m_server.Port(), Header(2));
        while (!ReceiveId(m_down, 4, 1))
            m_server.Server().OnUdpReceive();
        SetSessionAndAnswer(m_lora);
        m_port = m_server.Port();
        m_ready = true;
    }
    ~PathRig()
    {
        // Off while the server stands: the front end, destroyed after it,
        // would otherwise stop it from its own destructor.
        SwitchServer(m_lora, false);
        if (m_up >= 0)
            close(m_up);
        if (m_down >= 0)
            close(m_down);
    }
    bool Ready() const { return m_ready; }

    // One batch of uplinks through the server's turn; answers its seconds.
    double Batch(int payloadBytes)
    {
        for (int i = 0; i < kBatch; ++i)
            SendTo(m_up, m_port, ConfirmedUplink(++m_fCnt, payloadBytes));
        const auto start = Clock::now();
        m_server.Server().OnUdpReceive();
        QCoreApplication::processEvents(); // the pane's share, as the program's loop turns next
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        datagrams += kBatch;
        acks += DrainSocket(m_up);
        answers += DrainSocket(m_down);
        LoraRequest clear;
        clear.code = LORA_QUEUE_CLEAR_CMD;
        Request(m_lora, clear);
        if (++m_batches % kBatchesPerRenew == 0)
            m_output.Renew();
        return seconds;
    }

    static constexpr int kBatch = CBaseSocket::kDatagramsPerTurn;
    static constexpr int kBatchesPerRenew = 256;
    int64_t datagrams = 0, acks = 0, answers = 0;

private:
    ProgramOutput m_output;
    int64_t m_batches = 0;
    CIFSLora m_lora{nullptr};
    BenchServer m_server;
    unsigned m_port = 0; // the server's, asked once
    int m_up = -1;
    int m_down = -1;
    uint16_t m_fCnt = 0;
    bool m_ready = false;
};

// The floor under the path: the socket calls on this machine with no work
// between them. Batches of 32 uplinks are read eight at a time, and each is
// answered with a 4-byte PUSH_ACK and a PULL_RESP of the size the front end
// sends: by a sendto each, or (batched) by one sendmmsg per read, as the
// server's socket sends them.
class FloorRig {
public:
    FloorRig()
    {
        m_server = LoopbackSocket();
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        getsockname(m_server, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_up = LoopbackSocket();
        m_down = LoopbackSocket();
        len = sizeof m_upAddr;
        getsockname(m_up, reinterpret_cast<sockaddr*>(&m_upAddr), &len);
        len = sizeof m_downAddr;
        getsockname(m_down, reinterpret_cast<sockaddr*>(&m_downAddr), &len);
    }
    ~FloorRig()
    {
        for (int fd : {m_server, m_up, m_down})
            if (fd >= 0)
                close(fd);
    }
    // Without its sockets a batch would wait for ever.
    bool Ready() const { return m_server >= 0 && m_up >= 0 && m_down >= 0 && m_port != 0; }

    // One batch of uplinks read and answered; answers its seconds.
    double Batch(int payloadBytes, bool batched)
    {
        constexpr int kBatch = CBaseSocket::kDatagramsPerTurn;
        constexpr int kRead = CBaseSocket::kDatagramsPerRead;
        static unsigned char buffers[kRead][2048];
        for (int i = 0; i < kBatch; ++i)
            SendTo(m_up, m_port, ConfirmedUplink(++m_fCnt, payloadBytes));
        const auto start = Clock::now();
        int handled = 0;
        while (handled < kBatch) {
            mmsghdr messages[kRead] = {};
            iovec vectors[kRead];
            sockaddr_in from[kRead];
            for (int i = 0; i < kRead; ++i) {
                vectors[i] = {buffers[i], sizeof buffers[i]};
                messages[i].msg_hdr.msg_name = &from[i];
                messages[i].msg_hdr.msg_namelen = sizeof from[i];
                messages[i].msg_hdr.msg_iov = &vectors[i];
                messages[i].msg_hdr.msg_iovlen = 1;
            }
            const int n = recvmmsg(m_server, messages, unsigned(std::min(kRead, kBatch - handled)), MSG_DONTWAIT, nullptr);
            if (batched && n > 0) {
                mmsghdr answers[2 * kRead] = {};
                iovec parts[2 * kRead];
                for (int i = 0; i < 2 * n; ++i) {
                    const bool isAck = i % 2 == 0;
                    parts[i] = {const_cast<uint8_t*>(isAck ? m_ack.data() : m_resp.data()),
                                isAck ? m_ack.size() : m_resp.size()};
                    answers[i].msg_hdr.msg_name = isAck ? &m_upAddr : &m_downAddr;
                    answers[i].msg_hdr.msg_namelen = sizeof m_upAddr;
                    answers[i].msg_hdr.msg_iov = &parts[i];
                    answers[i].msg_hdr.msg_iovlen = 1;
                }
                sendmmsg(m_server, answers, unsigned(2 * n), 0);
            }
            for (int i = 0; i < n && !batched; ++i) {
                sendto(m_server, m_ack.data(), m_ack.size(), 0, reinterpret_cast<sockaddr*>(&m_upAddr), sizeof m_upAddr);
                sendto(m_server, m_resp.data(), m_resp.size(), 0, reinterpret_cast<sockaddr*>(&m_downAddr),
                       sizeof m_downAddr);
            }
            handled += std::max(n, 0);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        datagrams += handled;
        DrainSocket(m_up);
        DrainSocket(m_down);
        return seconds;
    }

    int64_t datagrams = 0;

private:
    int m_server = -1;
    unsigned m_port = 0;
    int m_up = -1;
    int m_down = -1;
    sockaddr_in m_upAddr{}, m_downAddr{};
    const Bytes m_ack = {2, 0x12, 0x34, 1};
    const Bytes m_resp = Bytes(4 + 230, '0'); // header and a txpk of the front end's size
    uint16_t m_fCnt = 0;
};

// The floor alone: with batched_sends:0 the answers go by a sendto each,
// with 1 by one sendmmsg per read, as the server sends them.
void BM_DatagramSocketFloor(benchmark::State& state)
{
    FloorRig floor;
    if (!floor.Ready()) {
        state.SkipWithError("no UDP socket");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(floor.Batch(int(state.range(0)), state.range(1) != 0));
    ReportPerDatagram(state, floor.datagrams);
}
BENCHMARK(BM_DatagramSocketFloor)
    ->ArgNames({"payload_bytes", "batched_sends"})
    ->ArgsProduct({{0, 8}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The path as the program runs it, without (run_open:0) and with
// (run_open:1) a run's log files open, beside the batched echo floor: the
// path and its floor run a batch each in turn, so that both meet the same
// load on a shared machine. Reported: path_over_floor, with and without an
// 8-byte payload; the goal for the program's CPU is set against a plain
// echo by BM_GatewayFlood below. Timed: the path's batches. Also reported: the PUSH_ACKs and PULL_RESPs that reached the
// gateway per datagram (1 each; a run short of them is an error). An
// independent decoder timed on the same frame: bench/lorapacket/run.sh.
void BM_DatagramPathOverFloor(benchmark::State& state)
{
    PathRig path(state.range(1) != 0);
    FloorRig floor;
    if (!path.Ready() || !floor.Ready()) {
        state.SkipWithError("no UDP socket");
        return;
    }
    const int payloadBytes = int(state.range(0));
    double pathSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        const double seconds = path.Batch(payloadBytes);
        pathSeconds += seconds;
        floorSeconds += floor.Batch(payloadBytes, true);
        state.SetIterationTime(seconds);
    }
    ReportPerDatagram(state, path.datagrams);
    state.counters["floor_us_per_datagram"] = 1e6 * floorSeconds / double(std::max<int64_t>(floor.datagrams, 1));
    state.counters["path_over_floor"] = floorSeconds > 0 ? pathSeconds / floorSeconds : 0;
    const double datagrams = double(std::max<int64_t>(path.datagrams, 1));
    state.counters["acks_per_datagram"] = double(path.acks) / datagrams;
    state.counters["answers_per_datagram"] = double(path.answers) / datagrams;
    if (path.acks != path.datagrams || path.answers != path.datagrams)
        state.SkipWithError("a datagram went without its PUSH_ACK or PULL_RESP");
}
BENCHMARK(BM_DatagramPathOverFloor)
    ->ArgNames({"payload_bytes", "run_open"})
    ->ArgsProduct({{0, 8}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

double ProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// One gateway at kFloodRate confirmed uplinks a second for kFloodSeconds:
// its sending thread (a millisecond's uplinks at a time) and its receiving
// thread, which counts the PUSH_ACKs and PULL_RESPs that come back until
// none has come for a while. Each thread notes the CPU it used itself.
class FloodGateway {
public:
    static constexpr int kFloodRate = 30000;
    static constexpr int kFloodSeconds = 10;
    static constexpr int kDistinct = 4096; // uplinks built, sent in turn (FCnt 1..4096)
    static constexpr int kQuietMs = 1000;

    FloodGateway()
    {
        m_up = LoopbackSocket();
        m_down = LoopbackSocket();
        const int big = 8 * 1024 * 1024;
        for (int fd : {m_up, m_down})
            if (fd >= 0)
                setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        for (int i = 0; i < kDistinct; ++i)
            m_uplinks.push_back(ConfirmedUplink(uint16_t(i + 1), 8));
    }
    ~FloodGateway()
    {
        for (int fd : {m_up, m_down})
            if (fd >= 0)
                close(fd);
    }
    bool Ready() const { return m_up >= 0 && m_down >= 0; }
    int Down() const { return m_down; }

    // Floods `port`; `done` runs on the receiving thread once all is counted.
    void Run(unsigned port, const std::function<void()>& done)
    {
        sent = acks = answers = 0;
        m_sending = true;
        std::thread sender([this, port] {
            const double cpu = ThreadCpuSeconds();
            constexpr int kPerMs = kFloodRate / 1000;
            auto next = Clock::now();
            for (int ms = 0; ms < kFloodSeconds * 1000; ++ms) {
                std::this_thread::sleep_until(next);
                next += std::chrono::milliseconds(1);
                for (int i = 0; i < kPerMs; ++i, ++sent)
                    SendTo(m_up, port, m_uplinks[size_t(sent % kDistinct)]);
            }
            m_sending = false;
            senderCpu = ThreadCpuSeconds() - cpu;
        });
        std::thread receiver([this, &done] {
            const double cpu = ThreadCpuSeconds();
            unsigned char buffer[2048];
            auto lastHeard = Clock::now();
            while (m_sending || Clock::now() - lastHeard < std::chrono::milliseconds(kQuietMs)) {
                pollfd p[2] = {{m_up, POLLIN, 0}, {m_down, POLLIN, 0}};
                if (poll(p, 2, 50) <= 0)
                    continue;
                for (const pollfd& f : p) {
                    ssize_t n;
                    while ((f.revents & POLLIN) && (n = recv(f.fd, buffer, sizeof buffer, MSG_DONTWAIT)) >= 4) {
                        if (buffer[3] == 1)
                            ++acks;
                        else if (buffer[3] == 3)
                            ++answers;
                        lastHeard = Clock::now();
                    }
                }
            }
            receiverCpu = ThreadCpuSeconds() - cpu;
            done();
        });
        sender.join();
        receiver.join();
    }

    int64_t sent = 0, acks = 0, answers = 0;
    double senderCpu = 0, receiverCpu = 0;

private:
    int m_up = -1;
    int m_down = -1;
    std::vector<Bytes> m_uplinks;
    std::atomic<bool> m_sending{false};
};

// A plain UDP echo on its own thread: each uplink read by itself and
// answered with a PUSH_ACK and a PULL_RESP of the front end's size, each by
// its own sendto; the floor a gateway's uplink costs any server.
class Echo {
public:
    explicit Echo(int down)
    {
        m_fd = LoopbackSocket();
        const int big = 4 * 1024 * 1024;
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        len = sizeof m_downAddr;
        getsockname(down, reinterpret_cast<sockaddr*>(&m_downAddr), &len);
        m_thread = std::thread([this] { Serve(); });
    }
    ~Echo()
    {
        Stop();
        close(m_fd);
    }
    // Ends the echo; answers the CPU seconds it used.
    double Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_cpu;
    }
    unsigned port = 0;

private:
    void Serve()
    {
        const double start = ThreadCpuSeconds();
        unsigned char buffer[2048];
        const unsigned char ack[4] = {2, 0x12, 0x34, 1};
        std::vector<unsigned char> resp(4 + 230, '0'); // a PULL_RESP of the front end's size
        resp[0] = 2;
        resp[3] = 3;
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            if (recvfrom(m_fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len) < 12)
                continue;
            sendto(m_fd, ack, sizeof ack, 0, reinterpret_cast<sockaddr*>(&from), len);
            sendto(m_fd, resp.data(), resp.size(), 0, reinterpret_cast<sockaddr*>(&m_downAddr), sizeof m_downAddr);
        }
        m_cpu = ThreadCpuSeconds() - start;
    }

    int m_fd = -1;
    sockaddr_in m_downAddr{};
    std::atomic<bool> m_stop{false};
    double m_cpu = 0;
    std::thread m_thread;
};

// The server log file after a flood: the uplinks it shows (one counter
// line each), its lines, and the uplinks whose counter does not follow the
// one before (the gateway sends them in order; one that never reached the
// server leaves a gap, never a step back).
struct DiskLines {
    int64_t uplinks = 0;
    int64_t lines = 0;
    int64_t outOfOrder = 0;
};

DiskLines ReadServerLog(const QString& file)
{
    DiskLines out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    char line[4096];
    qint64 n;
    int last = 0;
    while ((n = f.readLine(line, sizeof line)) > 0) {
        ++out.lines;
        if (const char* at = std::strstr(line, "SeqCounter : ")) {
            const int fCnt = std::atoi(at + 13);
            const int step = (fCnt - last + FloodGateway::kDistinct) % FloodGateway::kDistinct;
            if (out.uplinks > 0 && (step == 0 || step > FloodGateway::kDistinct / 2))
                ++out.outOfOrder;
            last = fCnt;
            ++out.uplinks;
        }
    }
    return out;
}

// The server-log lines one uplink of the flood leaves on disk, as the log
// writes them: one such uplink alone in a step of its own, answered in full
// (PUSH_ACK and PULL_RESP) before the step ends; -1 when it goes unanswered.
int64_t LinesOfOneUplink(unsigned port, int down)
{
    ProgramOutput::OpenStep();
    const int up = LoopbackSocket();
    // The counter before the flood's first, as the flood's own wrap sends it.
    SendTo(up, port, ConfirmedUplink(uint16_t(FloodGateway::kDistinct), 8));
    bool acked = false, answered = false;
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!(acked && answered) && Clock::now() < end) {
        QCoreApplication::processEvents(); // the server's turn
        acked = acked || ReceiveId(up, 1, 1);
        answered = answered || ReceiveId(down, 3, 1);
    }
    close(up);
    COutputWnd::CloseLogFiles();
    return acked && answered ? ReadServerLog(ProgramOutput::ServerLogFile()).lines : -1;
}

// Datagrams the kernel dropped at a loopback UDP port for want of room in
// its receive buffer (the last column of /proc/net/udp).
int64_t ReceiveDrops(unsigned port)
{
    QFile f(QStringLiteral("/proc/net/udp"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray local = QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const QByteArray& row : f.readAll().split('\n')) {
        const QList<QByteArray> fields = row.simplified().split(' ');
        if (fields.size() > 2 && fields[1] == local)
            return fields.last().toLongLong();
    }
    return -1;
}

// The program's road under a flood: one gateway sends 30,000 confirmed
// uplinks (8-byte payload) a second for 10 s to the program's LoRa server
// on the application thread, attached to the worker as the window attaches
// it, with the log sinks installed as the frame installs them, the output
// pane in front on the "Lora Server" tab and a run's log files open. Then
// the same gateway floods a plain UDP echo. Reported: the CPU per uplink of
// each (the program's: the process less the gateway's own threads), their
// ratio, the PUSH_ACKs missing and the server-log lines missing or out of
// order, against the lines a lone uplink leaves before the flood. Goal: no
// PUSH_ACK and no line missing, the program's CPU per uplink at most 2
// times the echo's. A run short of a PUSH_ACK or a line is an error.
void BM_GatewayFlood(benchmark::State& state)
{
    for (auto _ : state) {
        ProgramOutput output(true);
        qputenv("QUIBEX_LORA_PORT", "0");
        qputenv("QUIBEX_LORA_BIND", "127.0.0.1");
        CLoraServer server;
        CIFSMain worker;
        server.Attach(worker);
        const CLoraServer::LogSinks sinks = CLoraServer::Sinks();
        FloodGateway gateway;
        if (!output.Ready() || !gateway.Ready() ||
            worker.Init(nullptr, nullptr, sinks.server, sinks.device, sinks.sendTo, &server) != 1 ||
            !SwitchServer(worker, true)) {
            state.SkipWithError("no front end or no UDP socket");
            return;
        }
        SendTo(gateway.Down(), server.Port(), Header(2));
        while (!ReceiveId(gateway.Down(), 4, 1))
            QCoreApplication::processEvents();
        SetSessionAndAnswer(worker);
        // -1 when unanswered: the count below then tells it as a loss.
        const int64_t linesPerUplink = LinesOfOneUplink(server.Port(), gateway.Down());
        ProgramOutput::OpenStep(); // the flood's lines alone in the step's files

        const double programStart = ProcessCpuSeconds();
        const auto start = Clock::now();
        std::thread flood([&] {
            gateway.Run(server.Port(), [] {
                QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            });
        });
        QCoreApplication::exec();
        flood.join();
        const double programCpu = ProcessCpuSeconds() - programStart - gateway.senderCpu - gateway.receiverCpu;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        const int64_t sent = gateway.sent;
        const int64_t acks = gateway.acks;
        const int64_t answers = gateway.answers;
        const int64_t serverDrops = ReceiveDrops(server.Port());
        COutputWnd::CloseLogFiles(); // the step ends
        const DiskLines disk = ReadServerLog(ProgramOutput::ServerLogFile());
        const int64_t misplaced = std::llabs(disk.lines - disk.uplinks * linesPerUplink) + disk.outOfOrder +
                                  std::llabs(disk.uplinks - acks);
        SwitchServer(worker, false);
        worker.Exit();
        server.Detach();

        Echo echo(gateway.Down());
        gateway.Run(echo.port, [] {});
        const double echoCpu = echo.Stop();

        const double uplinks = double(std::max<int64_t>(sent, 1));
        state.counters["uplinks"] = double(sent);
        state.counters["acks_missing"] = double(sent - acks);
        state.counters["answers_missing"] = double(sent - answers);
        state.counters["lines_missing_or_misplaced"] = double(misplaced);
        state.counters["server_socket_drops"] = double(serverDrops);
        state.counters["program_cpu_us_per_uplink"] = 1e6 * programCpu / uplinks;
        state.counters["echo_cpu_us_per_uplink"] = 1e6 * echoCpu / uplinks;
        state.counters["cpu_over_echo"] = echoCpu > 0 ? programCpu / echoCpu : 0;
        state.counters["goal_cpu_over_echo"] = 2;
        if (acks != sent || misplaced != 0) {
            std::fprintf(stderr,
                         "flood: %lld uplinks, %lld PUSH_ACKs, %lld dropped at the server's socket, %lld uplinks and "
                         "%lld lines on disk (%lld per uplink), %lld out of order; CPU per uplink %.1f us, "
                         "echo %.1f us\n",
                         (long long)sent, (long long)acks, (long long)serverDrops, (long long)disk.uplinks,
                         (long long)disk.lines, (long long)linesPerUplink, (long long)disk.outOfOrder,
                         1e6 * programCpu / double(sent), 1e6 * echoCpu / double(sent));
            state.SkipWithError("an uplink went without its PUSH_ACK or a line is missing on disk");
        }
    }
}
BENCHMARK(BM_GatewayFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
