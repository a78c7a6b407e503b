// Handsets that are not on USB (emulators, wireless debugging) are found
// through the adb server's device list, against an in-process fake server.
#include "fakeadbserver.h"

#include "iface/adbdriver.h"
#include "support/tempprogramfolder.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <gtest/gtest.h>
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
