// The record of lost handsets: each loss is handed on once until the
// handset is listed again, whichever thread sees it, and what was under
// way when it came learns of it.
#include "common/interruptiblewait.h"
#include "iface/devassign.h"
#include "iface/handsetloss.h"
#include "iface/linkfault.h"
#include "iface/linktiming.h"

#include <QByteArrayList>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

class HandsetLossTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        handsetloss::SetSink([this](const QByteArray& serial) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_handed << serial;
        });
    }
    void TearDown() override
    {
        handsetloss::SetSink({});
        for (const char* serial : {"A1", "B2"})
            handsetloss::Listed(serial);
    }
    QByteArrayList Handed()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_handed;
    }

    std::mutex m_lock;
    QByteArrayList m_handed;
};

TEST_F(HandsetLossTest, ALossIsHandedOnOnceUntilTheHandsetIsListedAgain)
{
    const uint64_t before = handsetloss::Mark();
    EXPECT_EQ(handsetloss::Cause(), QByteArray()) << "no handset is gone";
    EXPECT_TRUE(handsetloss::Seen("A1"));
    EXPECT_FALSE(handsetloss::Seen("A1")) << "seen again by another part: the same loss";
    EXPECT_TRUE(handsetloss::Seen("B2"));
    EXPECT_EQ(Handed(), QByteArrayList({"A1", "B2"}));
    EXPECT_TRUE(handsetloss::SeenSince(before));
    EXPECT_EQ(handsetloss::SerialsSince(before), QByteArrayList({"A1", "B2"}));
    EXPECT_EQ(handsetloss::Cause(), QByteArray("handset A1 was lost")) << "the first gone is named";

    const uint64_t later = handsetloss::Mark();
    EXPECT_FALSE(handsetloss::SeenSince(later));
    handsetloss::Listed("A1");
    EXPECT_EQ(handsetloss::Cause(), QByteArray("handset B2 was lost")) << "A1 is back";
    EXPECT_TRUE(handsetloss::Seen("A1")) << "plugged back and pulled again: a new loss";
    EXPECT_EQ(handsetloss::SerialsSince(later), QByteArrayList({"A1"}));
    EXPECT_EQ(Handed(), QByteArrayList({"A1", "B2", "A1"}));
    EXPECT_FALSE(handsetloss::Seen(QByteArray())) << "no serial names no handset";
}

// A script's thread that sees the loss sends nothing more: its waits end,
// and the command it runs has the loss as its fault.
TEST_F(HandsetLossTest, TheScriptThreadThatSeesALossIsStoppedAndItsCommandFails)
{
    const auto wait = std::make_shared<CInterruptibleWait>();
    bool interrupted = false;
    QByteArray fault;
    std::thread script([&] {
        CInterruptibleWait::ThreadScope scope(wait);
        linkfault::Clear();
        handsetloss::Seen("A1");
        interrupted = wait->IsInterrupted();
        fault = linkfault::Cause();
    });
    script.join();
    EXPECT_TRUE(interrupted);
    EXPECT_EQ(fault, QByteArray("handset A1 was lost"));
}

// A connect procedure's fixed pause ends when a handset goes.
TEST_F(HandsetLossTest, ALossEndsTheLinksPauses)
{
    std::atomic<bool> ended{false};
    std::thread procedure([&] {
        linktiming::Sleep(60000);
        ended = true;
    });
    // Lost (and plugged back) again and again: one of the losses comes
    // while the pause is under way.
    for (int i = 0; i < 1000 && !ended; ++i) {
        handsetloss::Seen("B2");
        handsetloss::Listed("B2");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(ended) << "the pause went on";
    procedure.join();
}

TEST_F(HandsetLossTest, OurHandsetsAreThoseOfTheRecordsAndTheSavedAssignment)
{
    const DeviceAssignment saved = g_DeviceAssignment;
    g_DeviceAssignment = DeviceAssignment();
    qstrcpy(g_DeviceAssignment.szSlaveSerial, "B2");
    EXPECT_TRUE(handsetloss::OurHandset("B2"));
    EXPECT_FALSE(handsetloss::OurHandset("C3"));
    EXPECT_FALSE(handsetloss::OurHandset(QByteArray()));
    g_DeviceAssignment = saved;
}

} // namespace
