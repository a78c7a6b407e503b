// The adb-server switch against Debian's adb on a private server port.
#include "ifstestsupport.h"

#include "common/apputils.h"
#include "common/mframeoption.h"
#include "iface/devicestate.h"
#include "iface/ifsusb.h"
#include "iface/ifsvorrax.h"
#include "support/privateadbport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Reports whether anything accepts a TCP connection on the loopback address at the given port; a
// refused connect means no listener is there.
bool Listening(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A blocking connect returns 0 once a listener has queued the connection, even if it never
    // accepts it; the socket is closed either way, so each probe costs one descriptor only
    // briefly.
    const bool up = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return up;
}

// Polls Listening until it matches want, up to 100 tries 30 ms apart (about three seconds),
// because an adb server starts and stops asynchronously after the switch returns.
bool ListeningSettlesTo(int port, bool want)
{
    for (int i = 0; i < 100; ++i) {
        if (Listening(port) == want)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
}

// Each test gets a program folder with the device-link library installed and a private adb port,
// so a server on the usual port is never touched.
class AdbSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallVorrax(m_folder);
    }
    void TearDown() override
    {
        // Runs after every test, including one that never loaded the library.
        m_vorrax.Unload();
    }
    // Wraps req in an IFS_USB command and runs it straight through ProcessRequest; result is
    // preset to -1 so a handler that never writes it reads as neither 1 nor 0.
    int Switch(CIFSUsb& usb, int on, IfsUsbRequest& req)
    {
        req.on = on;
        req.result = -1;
        sCmdType cmd;
        cmd.nType = IFS_USB;
        cmd.pData = &req;
        return usb.ProcessRequest(cmd);
    }

    TempProgramFolder m_folder;
    CIFSVorrax m_vorrax;
    PrivateAdbPort m_adb;
    // Members initialise in declaration order, so m_port must stay below m_adb or Port() would be
    // read from an unconstructed object.
    const int m_port = m_adb.Port();
};

} // namespace

TEST_F(AdbSwitchTest, RestartStartsAServerAndStopEndsIt)
{
    ASSERT_EQ(m_vorrax.Load(), 1);
    CIFSUsb usb(&m_vorrax);
    // The model name holds percent signs so the test can see it arrive verbatim rather than being
    // used as a format.
    g_MFrameOption.Assign(OPT_MODEL_NAME, QStringLiteral("SM-%d%s 100%"));
    DeviceState& master = g_DeviceState[0];
    master.Clear();
    // Nonzero port numbers, which a successful start is expected to reset to zero.
    master.nComPort = 7;
    master.nSubPort = 2;

    IfsUsbRequest req;
    EXPECT_EQ(Switch(usb, 1, req), 1);
    EXPECT_EQ(req.result, 1);
    EXPECT_TRUE(ListeningSettlesTo(m_port, true));
    EXPECT_EQ(master.nComPort, 0);
    EXPECT_EQ(master.nSubPort, 0);
    EXPECT_STREQ(master.szModel, "SM-%d%s 100%");
    EXPECT_STREQ(master.szVersion, "1.0.0.1");

    // A new value just before the stop, so the final check can tell an untouched record from one
    // that was reset again.
    master.nComPort = 5;
    EXPECT_EQ(Switch(usb, 0, req), 1);
    EXPECT_EQ(req.result, 1);
    EXPECT_TRUE(ListeningSettlesTo(m_port, false));
    EXPECT_EQ(master.nComPort, 5); // a stop leaves the record alone
}

// An old server that answers kill-server at once but holds its port a while
// longer, as one slow to go does: the restart waits for the port to be let
// go of and starts a fresh server on it.
TEST_F(AdbSwitchTest, RestartWaitsForTheOldServerToLetGoOfItsPort)
{
    ASSERT_EQ(m_vorrax.Load(), 1);
    CIFSUsb usb(&m_vorrax);
    // Plays an old adb server already bound to the private port before the switch runs.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(m_port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int reuse = 1; // as adb's own: its closed connections do not hold the port
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 16), 0);
    std::atomic<bool> killed{false};
    // Answers one connection, records whether it carried a kill request, replies OKAY, then holds
    // the listening socket 1.5 s more, so the port is still busy after the kill was acknowledged.
    std::thread old([listener, &killed] {
        pollfd p{listener, POLLIN, 0};
        // Ten seconds for the switch to connect; if it never does, killed stays false and the test
        // fails on it.
        if (poll(&p, 1, 10000) > 0) {
            const int fd = accept(listener, nullptr, nullptr);
            char request[64] = {};
            const ssize_t n = recv(fd, request, sizeof request - 1, 0);
            killed = n > 0 && std::string(request, size_t(n)).find("host:kill") != std::string::npos;
            (void)send(fd, "OKAY", 4, MSG_NOSIGNAL);
            close(fd);
        }
        // Connections made meanwhile wait in the queue, unanswered.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        close(listener);
    });
    IfsUsbRequest req;
    // Switch runs while the old listener still holds the port; join then waits for that thread to
    // close it.
    EXPECT_EQ(Switch(usb, 1, req), 1);
    old.join();
    EXPECT_TRUE(killed);
    // Once the old listener is gone a fresh server must come up on the same port.
    EXPECT_TRUE(ListeningSettlesTo(m_port, true));
}

TEST_F(AdbSwitchTest, WithoutTheLibraryNoAdbRuns)
{
    // With no library the switch must report 0 both as its return and in result.
    CIFSUsb usb(&m_vorrax); // never loaded
    IfsUsbRequest req;
    EXPECT_EQ(Switch(usb, 1, req), 0);
    EXPECT_EQ(req.result, 0);
    // A grace period, so that a server started anyway would have time to be seen listening.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(Listening(m_port));
}
