// Handsets that are not on USB (emulators, wireless debugging) are found
// through the adb server's device list, against an in-process fake server.
#include "fakeadbserver.h"

#include "iface/adbdriver.h"
#include "iface/adbtracker.h"
#include "support/tempprogramfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace adbtest;

namespace {

// Points the adb server port at a fake for the test's lifetime.
class ServerPortOverride {
public:
    explicit ServerPortOverride(int port) : m_old(qgetenv("ANDROID_ADB_SERVER_PORT"))
    {
        qputenv("ANDROID_ADB_SERVER_PORT", QByteArray::number(port));
    }
    ~ServerPortOverride()
    {
        if (m_old.isEmpty())
            qunsetenv("ANDROID_ADB_SERVER_PORT");
        else
            qputenv("ANDROID_ADB_SERVER_PORT", m_old);
    }

private:
    QByteArray m_old;
};

QByteArray Block(const QByteArray& lines) { return QString::asprintf("%04X", unsigned(lines.size())).toLatin1() + lines; }

FakeAdbServer::Script Sends(QList<QByteArray> chunks)
{
    return [chunks](FakeAdbSession& s) {
        if (s.ReadRequest() != "0012host:track-devices")
            return;
        for (const QByteArray& c : chunks) {
            s.Send(c);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        s.WaitForClientClose();
    };
}

} // namespace

TEST(HandsetDetection, ReadyHandsetsOfTheAdbServerAreWaitedForWhileTheyComeUp)
{
    struct Case {
        const char* name;
        QList<QByteArray> chunks;
        QList<QByteArray> ready;
    } cases[] = {
        {"an emulator registering after the server start",
         {"OKAY", Block(""), Block("emulator-5554\toffline\n"), Block("emulator-5554\tdevice\n")},
         {"emulator-5554"}},
        {"a handset on wireless debugging", {"OKAY" + Block("192.168.1.20:5555\tdevice\n")}, {"192.168.1.20:5555"}},
        {"nothing listed", {"OKAY", Block("")}, {}},
        {"only an unauthorized handset", {"OKAY" + Block("R58M1\tunauthorized\n")}, {}},
        {"refused", {"FAIL0004oops"}, {}},
    };
    for (const Case& c : cases) {
        FakeAdbServer server(Sends(c.chunks));
        ServerPortOverride port(server.Port());
        EXPECT_EQ(AdbReadyHandsets(c.ready.isEmpty() ? 300 : 5000), c.ready) << c.name;
    }
}

TEST(HandsetDetection, WithoutUsbHandsetsTheAdbServerIsAsked)
{
    TempProgramFolder folder;
    QTemporaryDir sys;
    QDir().mkpath(sys.filePath(QStringLiteral("bus/usb/devices")));
    SetSysfsRoot(sys.path());
    FakeAdbServer server(Sends({"OKAY" + Block("emulator-5554\tdevice\nemulator-5556\tdevice\n")}));
    ServerPortOverride port(server.Port());
    EXPECT_EQ(GetAdbDriverCount(), 2);
    EXPECT_EQ(server.Connections(), 1);
    EXPECT_EQ(NoHandsetReason(), QStringLiteral("NO USB DEVICE WITH AN ADB INTERFACE AND NO HANDSET READY IN ADB"));
    SetSysfsRoot(QString());
}

// The tracker reports a handset that stops being ready, and one that was
// ready when its server went and is not back on a server in time, counted
// from when the server went; a restart after which the handsets come back
// reports nothing. Each case ends on the reports it awaits: where a handset
// comes back, a second one listed beside it before the restart does not
// (emulator-5558), and is reported when the time to come back is over, at
// the moment the first would be. That time is short where it only delays a
// report, and long where the fake server must list a handset within it,
// however loaded the machine.
TEST(HandsetDetection, TrackerReportsHandsetsLostAlsoAcrossAServerRestart)
{
    const QByteArray ready = Block("emulator-5554\tdevice\n");
    const QByteArray readyBesideOneThatGoes = Block("emulator-5554\tdevice\nemulator-5558\tdevice\n");
    constexpr int kShortMs = 300;
    constexpr int kLongMs = 5000;
    static const QByteArray kAfterReport = "(after a report)"; // the server says nothing until a report came
    struct Case {
        const char* name;
        int returnMs;
        QList<QList<QByteArray>> sessions; // one per connection; the last stays open
        QList<QByteArray> lost;
    } cases[] = {
        {"a handset that leaves the list", kShortMs, {{"OKAY", ready, Block("")}}, {"emulator-5554"}},
        {"a handset that goes offline", kShortMs, {{"OKAY", ready, Block("emulator-5554\toffline\n")}}, {"emulator-5554"}},
        {"a restart after which the handset comes back",
         kLongMs,
         {{"OKAY", readyBesideOneThatGoes}, {"OKAY", Block(""), Block("emulator-5554\toffline\n"), ready}},
         {"emulator-5558"}},
        {"a handset pulled during a restart", kShortMs, {{"OKAY", ready}, {"OKAY", Block("")}}, {"emulator-5554"}},
        {"a handset pulled while the new server does not answer yet",
         kShortMs,
         {{"OKAY", ready}, {}, {"OKAY", Block("")}},
         {"emulator-5554"}},
        {"a new server listing another handset first",
         kLongMs,
         {{"OKAY", readyBesideOneThatGoes},
          {"OKAY", Block("emulator-5556\tdevice\n"), Block("emulator-5556\tdevice\nemulator-5554\tdevice\n")}},
         {"emulator-5558"}},
        {"a handset pulled while the new server never answers", kShortMs, {{"OKAY", ready}, {}}, {"emulator-5554"}},
        {"a new server that lists the handset only once its time to come back is over",
         kShortMs,
         {{"OKAY", ready}, {kAfterReport, "OKAY", ready}},
         {"emulator-5554"}},
    };
    for (const Case& c : cases) {
        struct Shared {
            std::atomic<int> connection{0};
            std::atomic<bool> lastSent{false}; // the last connection's chunks all written
            std::mutex lock;
            std::condition_variable reported;
            int reports = 0;
        };
        auto shared = std::make_shared<Shared>();
        FakeAdbServer server([&c, shared](FakeAdbSession& s) {
            const int n = shared->connection.fetch_add(1);
            if (n >= c.sessions.size() || s.ReadRequest() != "0012host:track-devices")
                return;
            for (const QByteArray& chunk : c.sessions[n]) {
                if (chunk == kAfterReport) {
                    std::unique_lock<std::mutex> guard(shared->lock);
                    shared->reported.wait_for(guard, std::chrono::seconds(10), [&] { return shared->reports > 0; });
                } else {
                    s.Send(chunk);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            if (n == c.sessions.size() - 1) {
                shared->lastSent = true;
                s.WaitForClientClose();
            }
        });
        ServerPortOverride port(server.Port());
        CAdbDeviceTracker tracker(nullptr, c.returnMs);
        QList<QByteArray> lost;
        QObject::connect(&tracker, &CAdbDeviceTracker::lost, [&lost, shared](const QByteArray& serial) {
            lost << serial;
            std::lock_guard<std::mutex> guard(shared->lock);
            ++shared->reports;
            shared->reported.notify_all();
        });
        tracker.Start();
        // Every connection made, the last one's list sent and the reports
        // awaited in; then twice the short time to come back, in which a
        // report too many would show.
        QElapsedTimer clock;
        clock.start();
        while ((!shared->lastSent || lost.size() < c.lost.size()) && clock.elapsed() < 10000 + 2 * c.returnMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(shared->lastSent) << c.name;
        const qint64 quiet = clock.elapsed() + 2 * kShortMs;
        while (clock.elapsed() < quiet)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(lost.join(' ').toStdString(), c.lost.join(' ').toStdString()) << c.name;
    }
}

// The agent check asks the server for the handset's transport and then the
// agent's socket; each four-byte status may come in pieces, and a refusal,
// a silent server or one that closes midway answer no.
TEST(HandsetDetection, AgentCheckReadsEachStatusWhateverItsPieces)
{
    const QList<QByteArray> okay = {"OKAY"};
    struct Case {
        const char* name;
        QList<QList<QByteArray>> replies; // per request; none left: silence until the client goes
        bool closeAfter;
        bool listening;
    } cases[] = {
        {"both whole", {okay, okay}, false, true},
        {"both in pieces", {{"O", "KA", "Y"}, {"OK", "AY"}}, false, true},
        {"a status and the next in one write", {{"OKAYOKAY"}}, false, true},
        {"no such handset", {{"FAIL", "0010device not found"}}, false, false},
        {"the agent does not listen", {okay, {"FA", "IL0005close"}}, false, false},
        {"a silent server", {{}}, false, false},
        {"closed after half a status", {okay, {"OK"}}, true, false},
    };
    for (const Case& c : cases) {
        FakeAdbServer server([&c](FakeAdbSession& s) {
            for (const QList<QByteArray>& reply : c.replies) {
                if (s.ReadRequest().isEmpty())
                    return;
                for (const QByteArray& piece : reply) {
                    s.Send(piece);
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            if (!c.closeAfter)
                s.WaitForClientClose();
        });
        ServerPortOverride port(server.Port());
        EXPECT_EQ(AdbAgentListening("emulator-5554", 1000), c.listening) << c.name;
        const QList<QByteArray> expected = {"001Chost:transport:emulator-5554",
                                            "0022localabstract:velbrix.agent.socket"};
        const QList<QByteArray> asked = server.Requests();
        ASSERT_FALSE(asked.isEmpty()) << c.name;
        EXPECT_EQ(asked, expected.mid(0, asked.size())) << c.name;
    }
}
