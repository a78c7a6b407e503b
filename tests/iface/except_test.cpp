// Device exceptions and the device checks that go through the handset links.
#include "fakes.h"
#include "ifstestsupport.h"

#include "common/mframeoption.h"
#include "iface/devicestate.h"
#include "iface/handsetrequest.h"
#include "iface/ifsexcept.h"
#include "iface/ifsmain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace {

// Sets one slot's exception fields. Slot 0 is the master and slot 1 the slave.
void SetFlags(int device, int pending, int confirmed, int kind)
{
    g_DeviceState[device].nExceptPending = pending;
    g_DeviceState[device].nExceptConfirmed = confirmed;
    g_DeviceState[device].nExceptKind = kind;
}

// A worker whose handset links are a scripted fake and whose clock only
// moves when the worker waits.
class HandsetFixture : public ::testing::Test {
protected:
    // Every IFS_ADB request is copied into m_requests and answered by m_answer. The fake clock
    // returns m_now, and each wait adds its milliseconds to m_now instead of sleeping, so retry
    // loops finish at once with their timing recorded. Init must return 1 before any test runs.
    void SetUp() override
    {
        InstallVorrax(m_folder);
        m_worker.SetTargetFactory(IFS_ADB, FakeFactory([this](sCmdType cmd) {
            auto* req = static_cast<HandsetRequest*>(cmd.pData);
            m_requests.push_back(*req);
            return m_answer(*req);
        }));
        m_worker.SetClock([this] { return m_now.load(); }, [this](int ms) {
            m_waits.push_back(ms);
            m_now += uint64_t(ms);
        });
        ASSERT_EQ(m_worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    }
    void TearDown() override { m_worker.Exit(); }

    TempProgramFolder m_folder;
    CIFSMain m_worker;
    std::vector<HandsetRequest> m_requests;
    std::vector<int> m_waits;
    // By default every handset request fails: bSuccess is set to 0 and 0 is returned.
    std::function<int(HandsetRequest&)> m_answer = [](HandsetRequest& r) { return r.bSuccess = 0; };
    std::atomic<uint64_t> m_now{1000};
};

} // namespace

TEST(DeviceExceptions, FlagTests)
{
    struct Case {
        int masterPending, masterConfirmed, slavePending, slaveConfirmed;
        int check, active;
    };
    // Check is 1 whenever any pending or confirmed flag is set. Active is 1 only when one device
    // has both flags; for example, master pending with slave confirmed gives 0. Clearing the flags
    // leaves the kind as it was.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 1, 0}, {0, 1, 0, 0, 1, 0}, {1, 1, 0, 0, 1, 1},
        {0, 0, 1, 0, 1, 0}, {0, 0, 1, 1, 1, 1}, {1, 0, 0, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SetFlags(0, c.masterPending, c.masterConfirmed, 1);
        SetFlags(1, c.slavePending, c.slaveConfirmed, 3);
        EXPECT_EQ(GetExceptionChcek(), c.check);
        EXPECT_EQ(GetExceptionActive(), c.active);
        SetExceptionClear();
        EXPECT_EQ(GetExceptionChcek(), 0);
        EXPECT_EQ(g_DeviceState[0].nExceptKind.load(), 1);
    }
    EXPECT_EQ(GetDeviceConnectCheck(), 1);
}

TEST(DeviceExceptions, ScriptPathFollowsThePendingKindMasterFirst)
{
    g_MFrameOption.Assign(OPT_ANR_EXCEPTION, QStringLiteral("Exeception\\ANR_NOT_RESPONSE.KX"));
    g_MFrameOption.Assign(OPT_REBOOT_EXCEPTION, QStringLiteral("Exeception\\SYSTEM_CRASHED.KX"));
    // Both devices are pending, and the master's kind 2 chooses the reboot script. Once only the
    // slave's kind 3 is pending, or nothing is pending (kind 0), the ANR script is chosen.
    SetFlags(0, 1, 0, 2);
    SetFlags(1, 1, 0, 3);
    EXPECT_EQ(GetExceptionScriptPath(), QStringLiteral("Exeception\\SYSTEM_CRASHED.KX"));
    SetFlags(0, 0, 0, 2); // only the slave's kind counts now
    EXPECT_EQ(GetExceptionScriptPath(), QStringLiteral("Exeception\\ANR_NOT_RESPONSE.KX"));
    SetFlags(1, 0, 0, 2); // nothing pending: kind 0
    EXPECT_EQ(GetExceptionScriptPath(), QStringLiteral("Exeception\\ANR_NOT_RESPONSE.KX"));
}

TEST_F(HandsetFixture, PopupCloseRetriesEveryTwoSecondsUntilPressed)
{
    SetFlags(0, 0, 0, 0);
    SetFlags(1, 1, 1, 3);
    int attempts = 0;
    // The third press succeeds, so there are three requests and two 2000 ms waits between them.
    m_answer = [&](HandsetRequest& r) { return r.bSuccess = (++attempts == 3); };
    LineCapture lines;
    TraceCapture traces;
    m_worker.SetExceptPopupClose();
    EXPECT_EQ(lines.Lines(), QStringList{"ANR NORMAL EXCEPTION"});
    ASSERT_EQ(m_requests.size(), 3u);
    for (const HandsetRequest& r : m_requests) {
        EXPECT_EQ(r.nSocId, SOC_VSR_SLAVE_I);
        EXPECT_EQ(r.nCmd, POPUP_OK_PRESS_CMD);
    }
    EXPECT_EQ(m_waits, (std::vector<int>{2000, 2000}));
    EXPECT_TRUE(traces.Contains(QStringLiteral("SetExceptPopupClose Success")));
}

TEST_F(HandsetFixture, PopupCloseGivesUpAfterAMinute)
{
    SetFlags(0, 1, 1, 7);
    SetFlags(1, 1, 1, 1); // the master goes first
    LineCapture lines;
    TraceCapture traces;
    m_worker.SetExceptPopupClose();
    EXPECT_EQ(lines.Lines(), QStringList{"UNKNOWN ANR ERROR"});
    ASSERT_FALSE(m_requests.empty());
    EXPECT_EQ(m_requests.front().nSocId, SOC_VSR_MASTER_I);
    // With every press failing, the tries run at 0, 2, … 60 s of fake time, which makes 31. The
    // slave's pending flag is left set.
    EXPECT_EQ(m_requests.size(), 31u); // tries at 0, 2, ... 60 s
    EXPECT_TRUE(traces.Contains(QStringLiteral("SetExceptPopupClose Fail")));
    EXPECT_EQ(g_DeviceState[1].nExceptPending.load(), 1);
}

TEST_F(HandsetFixture, PopupCloseHasNothingToPressAfterASystemCrashOrWithoutException)
{
    SetFlags(0, 1, 1, 2);
    SetFlags(1, 0, 0, 0);
    LineCapture lines;
    // Master kind 2 prints "SYSTEM CRASHED" but sends no press. The second call has nothing
    // pending on either device, so it prints nothing and sends nothing.
    m_worker.SetExceptPopupClose();
    SetFlags(0, 0, 1, 1);
    m_worker.SetExceptPopupClose();
    EXPECT_EQ(lines.Lines(), QStringList{"SYSTEM CRASHED"});
    EXPECT_TRUE(m_requests.empty());
}

TEST_F(HandsetFixture, FrameworkResetCheck)
{
    struct Case {
        const char* name;
        const char* masterSerial;
        const char* slaveSerial;
        const char* masterReply; // nullptr: the request fails
        const char* slaveReply;
        int answer;
        QStringList lines;
        std::vector<int> sockets;
    };
    // Socket 0 is the master and socket 4 the slave. "OKAY0\n" and "OKAY10\n" count as no reset.
    // "OKAY1\n" gives 0, echoes the reply and skips the slave. A failed request gives 2, and an
    // empty serial skips that handset.
    const Case cases[] = {
        {"no reset on either", "M1", "S1", "OKAY0\n", "OKAY10\n", 1,
         {"SUCCESS :: MASTER : 000 : [MSG : FRAMEWORK RESET CHECK]",
          "SUCCESS :: SLAVE : 000 : [MSG : FRAMEWORK RESET CHECK]"},
         {0, 4}},
        {"master reset", "M1", "S1", "OKAY1\n", "OKAY0", 0,
         {"SUCCESS :: MASTER : 000 : [MSG : FRAMEWORK RESET CHECK]",
          "SUCCESS :: MASTER : 000 : [MSG : FRAMEWORK RESET OCCURS]", "SUCCESS :: MASTER : 000 : [MSG : OKAY1\n"},
         {0}},
        {"master fails", "M1", "S1", nullptr, "OKAY0", 2, {"FAIL :: MASTER : 000 : [MSG : FRAMEWORK RESET CHECK]"}, {0}},
        {"no slave", "M1", "", "OKAY0", nullptr, 1, {"SUCCESS :: MASTER : 000 : [MSG : FRAMEWORK RESET CHECK]"}, {0}},
        {"slave fails", "", "S1", nullptr, nullptr, 2, {"FAIL :: SLAVE : 000 : [MSG : FRAMEWORK RESET CHECK]"}, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        strcpy(g_DeviceState[0].szSerial, c.masterSerial);
        strcpy(g_DeviceState[1].szSerial, c.slaveSerial);
        m_requests.clear();
        // The handler captures this iteration's case by reference and is replaced on every
        // iteration, before the case goes out of scope.
        m_answer = [&](HandsetRequest& r) {
            EXPECT_EQ(r.nCmd, ADB_SHELL_CMD);
            EXPECT_STREQ(r.pszParam, "getprop dev.bootcount.if");
            const char* reply = r.nSocId == 0 ? c.masterReply : c.slaveReply;
            r.pszReply = reply;
            return r.bSuccess = reply ? 1 : 0;
        };
        LineCapture lines;
        EXPECT_EQ(m_worker.SetFrameworkResetCheck(), c.answer);
        EXPECT_EQ(lines.Lines(), c.lines);
        std::vector<int> sockets;
        for (const HandsetRequest& r : m_requests)
            sockets.push_back(r.nSocId);
        EXPECT_EQ(sockets, c.sockets);
    }
}
