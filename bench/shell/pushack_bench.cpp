// PUSH_DATA to PUSH_ACK through the real main window on loopback: the LoRa
// server is turned on by a request posted to the window's worker, as a
// script's SrvOn does; a gateway on its own thread sends PUSH_DATA at a
// steady rate and times each datagram's PUSH_ACK (matched by its token),
// while the window's event loop runs with a heartbeat. Goal: p99 under 5 ms,
// also while a script runs. Beside it a flood: 50,000 datagrams a second
// for 10 s from one loopback sender, with one valid PUSH_DATA a second of a
// real gateway mixed in. Goal: every valid one acknowledged, the window
// responsive, memory flat.
#include "benchwindow.h"
#include "heartbeat.h"
#include "iface/ifsdefs.h"
#include "lora/lorarequest.h"
#include "lorafront_support.h"
#include "run/jsparserdlg.h"
#include "mframe/shell/commandids.h"

#include <QEventLoop>
#include <QFile>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRatePerSecond = 200;
constexpr int kSeconds = 5;
constexpr int kCount = kRatePerSecond * kSeconds;
constexpr int kQuietMs = 3000; // no PUSH_ACK for this long after the last datagram: the rest are lost

enum Load { Idle = 0, Busy = 1 };

// The server on, through the worker; the window keeps turning meanwhile
// (the worker opens the socket on the window's thread).
bool TurnServerOn(BenchWindow& window, LoraRequest& on)
{
    on = LoraRequest();
    on.code = LORA_SERVER_ONOFF_CMD;
    on.flag = 1;
    window.frame.GetIfsMain()->PostCmd(IFS_LORA, &on, int(sizeof on), 0);
    return PumpUntil([&] { return window.lora.IsRunning(); }, 10000);
}

// A script that keeps the script engine busy, without a device command, for
// the whole time the gateway sends. It runs the user's way: opened in the
// editor and started with Run, which only posts to the worker; the page runs
// once the window turns. Today the engine runs on the window's thread, so
// the window cannot turn until the script ends; once the engine has its own
// thread this measures the window beside a running script.
class BusyScript {
public:
    explicit BusyScript(BenchWindow& window) : m_window(window)
    {
        QObject::connect(window.frame.ScriptHost(), &CJSParserDlg::pageFinished, &m_receiver,
                         [this](const QString& path) { m_ran = m_ran || path == CScrRun::PagePath(); });
    }

    bool Start()
    {
        const QString name = QStringLiteral("busy.kx");
        m_window.home.write(name, QStringLiteral("function main() {\n"
                                                 "    var end = Date.now() + %1;\n"
                                                 "    while (Date.now() < end) {}\n"
                                                 "}\n")
                                      .arg((kSeconds + 1) * 1000)
                                      .toUtf8());
        CMainFrame& frame = m_window.frame;
        return frame.OpenScript(m_window.home.file(name)) && frame.Dispatch(ID_RUN);
    }

    // Waits for the run to end on its own, else stops it; true when the
    // script ran.
    bool End()
    {
        CMainFrame& frame = m_window.frame;
        auto ended = [&] { return m_ran && !IsRunning(frame.Context()); };
        if (!PumpUntil(ended, 15000)) {
            frame.Dispatch(ID_STOP);
            PumpUntil([&] { return !IsRunning(frame.Context()); }, 10000);
        }
        return m_ran;
    }

private:
    BenchWindow& m_window;
    QObject m_receiver; // ends the connection with this object
    bool m_ran = false;
};

std::vector<Bytes> Uplinks()
{
    std::vector<Bytes> datagrams;
    for (int i = 0; i < kCount; ++i) {
        RxPacket packet;
        packet.frame = DataUplink(0x40, uint16_t(i + 1), 1, Hex("0102030405060708"));
        packet.tmst = 1000000u + 1000u * uint32_t(i);
        datagrams.push_back(PushDataDatagram(RxpkJson({packet}), uint16_t(i + 1)));
    }
    return datagrams;
}

// Sends the datagrams at the steady rate and collects the PUSH_ACKs in
// between and after; the token of datagram i is i + 1. The time of each
// datagram to its PUSH_ACK, infinite for one that got none.
std::vector<double> RunGateway(GatewaySocket& up, unsigned port, const std::vector<Bytes>& datagrams)
{
    const auto period = std::chrono::microseconds(1000000 / kRatePerSecond);
    std::vector<Clock::time_point> sent(datagrams.size());
    std::vector<double> ackMs(datagrams.size(), INFINITY);
    size_t next = 0, acked = 0;
    auto due = Clock::now();
    auto lastHeard = due;
    for (;;) {
        const auto now = Clock::now();
        if (next < datagrams.size() && now >= due) {
            sent[next] = now;
            up.SendTo(port, datagrams[next]);
            ++next;
            due += period;
            continue;
        }
        const bool allSent = next == datagrams.size();
        const auto end = allSent ? std::max(sent.back(), lastHeard) + std::chrono::milliseconds(kQuietMs) : due;
        if (acked == datagrams.size() || (allSent && now >= end))
            break;
        const int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count());
        const Bytes got = up.Receive(std::max(waitMs, 0));
        const auto at = Clock::now();
        if (got.size() != 4 || got[3] != 1)
            continue;
        lastHeard = at;
        const size_t index = size_t((got[1] << 8) | got[2]) - 1;
        if (index < next && std::isinf(ackMs[index])) {
            ackMs[index] = std::chrono::duration<double, std::milli>(at - sent[index]).count();
            ++acked;
        }
    }
    return ackMs;
}

// Turns the window's LoRa server on and has a gateway pull from it, so that
// the server knows its pull port and handles each uplink in full; null,
// with the benchmark skipped, when either fails.
std::unique_ptr<GatewaySim> PulledGateway(BenchWindow& window, LoraRequest& on, benchmark::State& state)
{
    if (!TurnServerOn(window, on)) {
        state.SkipWithError("the LoRa server did not start");
        return nullptr;
    }
    auto gateway = std::make_unique<GatewaySim>(window.lora.Port());
    if (gateway->Pull().empty()) {
        state.SkipWithError("no PULL_ACK");
        return nullptr;
    }
    return gateway;
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

void BM_PushDataToPushAck(benchmark::State& state)
{
    const std::vector<Bytes> datagrams = Uplinks();
    for (auto _ : state) {
        BenchWindow window;
        LoraRequest on;
        const std::unique_ptr<GatewaySim> gateway = PulledGateway(window, on, state);
        if (!gateway)
            return;
        const unsigned port = window.lora.Port();
        const bool busy = state.range(0) == Busy;
        BusyScript script(window);

        QEventLoop loop;
        Heartbeat beat(kHeartbeatMs);
        std::vector<double> ackMs;
        if (busy && !script.Start()) {
            state.SkipWithError("the script could not be started");
            return;
        }
        beat.Start();
        std::thread sender([&] {
            ackMs = RunGateway(gateway->up, port, datagrams);
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        const auto start = Clock::now();
        loop.exec();
        sender.join();
        beat.Stop();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (busy && !script.End()) {
            state.SkipWithError("the script did not run");
            return;
        }

        state.counters["unanswered"] = double(std::count_if(ackMs.begin(), ackMs.end(), [](double ms) { return std::isinf(ms); }));
        state.counters["ack_p50_ms"] = Percentile(ackMs, 0.50);
        state.counters["ack_p99_ms"] = Percentile(ackMs, 0.99);
        state.counters["ack_max_ms"] = Percentile(ackMs, 1.0);
        state.counters["stall_ms"] = beat.LongestGapMs();
        state.counters["stall_cpu_ms"] = beat.CpuInLongestGapMs();
        state.counters["stall_waits"] = double(beat.WaitsInLongestGap());
        state.counters["stall_preemptions"] = double(beat.PreemptionsInLongestGap());
        state.counters["goal_p99_ms"] = 5;
    }
}
BENCHMARK(BM_PushDataToPushAck)
    ->ArgName("busy_script")
    ->Arg(Idle)
    ->Arg(Busy)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// Resident memory of the process now, in MB.
double RssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

constexpr int kFloodPerSecond = 50000;
constexpr int kFloodSeconds = 10;

void BM_FloodWithOneRealGateway(benchmark::State& state)
{
    // Stat reports: a valid header, so each one reaches the server's log.
    const Bytes flood = PushDataDatagram("{\"stat\":{\"time\":\"2026-12-13 09:30:00 GMT\",\"rxnb\":2}}", 0x7777);
    for (auto _ : state) {
        BenchWindow window;
        LoraRequest on;
        const std::unique_ptr<GatewaySim> gateway = PulledGateway(window, on, state);
        if (!gateway)
            return;
        const unsigned port = window.lora.Port();
        GatewaySocket stray("127.0.0.2");
        const double rssBefore = RssMb();

        QEventLoop loop;
        Heartbeat beat(kHeartbeatMs);
        std::atomic<bool> done{false};
        std::atomic<long> floodSent{0};
        int acked = 0;
        beat.Start();
        std::thread flooder([&] {
            const auto start = Clock::now();
            long sent = 0;
            while (!done) {
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                if (seconds >= kFloodSeconds)
                    break;
                for (const long due = long(seconds * kFloodPerSecond); sent < due; ++sent)
                    stray.SendTo(port, flood);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            floodSent = sent;
        });
        std::thread real([&] {
            for (int i = 0; i < kFloodSeconds; ++i) {
                const uint16_t token = uint16_t(0x100 + i);
                RxPacket packet;
                packet.frame = DataUplink(0x40, uint16_t(i + 1), 1, Hex("0102030405060708"));
                const auto sentAt = Clock::now();
                gateway->up.SendTo(port, PushDataDatagram(RxpkJson({packet}), token));
                for (;;) {
                    const int left = 1000 - int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sentAt).count());
                    if (left <= 0)
                        break;
                    const Bytes got = gateway->up.Receive(left);
                    if (got.size() == 4 && got[3] == 1 && ((got[1] << 8) | got[2]) == token)
                        ++acked;
                }
            }
            done = true;
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        const auto start = Clock::now();
        loop.exec();
        real.join();
        flooder.join();
        PumpUntil([] { return false; }, 500); // the output pane takes in what is still queued
        beat.Stop();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());

        state.counters["valid_sent"] = kFloodSeconds;
        state.counters["valid_acked"] = acked;
        state.counters["flood_sent"] = double(floodSent);
        state.counters["stall_ms"] = beat.LongestGapMs();
        state.counters["rss_growth_mb"] = RssMb() - rssBefore;
        state.counters["goal_stall_ms"] = 100;
    }
}
BENCHMARK(BM_FloodWithOneRealGateway)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
