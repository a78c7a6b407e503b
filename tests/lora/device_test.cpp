// Devices per gateway address, pending downlinks and the delayed sends,
// sent through a real socket to a loopback peer under a clock set by hand.
#include "lora/loradevicemgr.h"

#include "common/basesocket.h"
#include "lora_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/socket.h>
#include <thread>

namespace {

// Sends datagrams from a loopback UDP socket to a UdpPeer, with the manager's time taken from a
// clock advanced by hand.
class DeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Create is expected to return 1 on success.
        ASSERT_EQ(m_socket.Create(nullptr, 0, SOCK_DGRAM, "127.0.0.1"), 1);
        m_mgr.SetClock(m_clock);
        m_mgr.SetMaxCount(100);
    }

    CLoRaDevice* Gateway() { return m_mgr.FindOrCreate("127.0.0.1", &m_socket); }

    // The start value is 4096 ticks below 2^32.
    ManualClock m_clock{0xFFFFF000}; // the tick count wraps during the tests
    CBaseSocket m_socket;
    CLoRaDeviceMgr m_mgr;
    UdpPeer m_peer;
};

TEST_F(DeviceTest, OneDevicePerAddressUpToTheMaximum)
{
    CLoRaDevice* first = m_mgr.FindOrCreate("10.0.0.1", &m_socket);
    ASSERT_TRUE(first);
    for (int i = 2; i <= 100; ++i)
        ASSERT_TRUE(m_mgr.FindOrCreate(QString("10.0.0.%1").arg(i), &m_socket)) << i;
    // A new 101st address is refused with nullptr.
    EXPECT_EQ(m_mgr.FindOrCreate("10.0.1.1", &m_socket), nullptr);
    EXPECT_EQ(m_mgr.FindOrCreate("10.0.0.1", &m_socket), first) << "a known address is still found";
    // GetFirst returns the device created first.
    EXPECT_EQ(m_mgr.GetFirst(), first);
    EXPECT_EQ(m_mgr.GetCount(), 100);
    m_mgr.DeleteAll();
    EXPECT_EQ(m_mgr.GetFirst(), nullptr);

    // A manager whose maximum was never set refuses every new address.
    CLoRaDeviceMgr unset; // maximum 0 until the front end sets it
    EXPECT_EQ(unset.FindOrCreate("10.0.0.1", &m_socket), nullptr);
}

TEST_F(DeviceTest, NewDeviceDefaults)
{
    CLoRaDevice* d = Gateway();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->m_session.devAddr, 1u);
    EXPECT_EQ(d->m_session.fCntDown, 1);
    EXPECT_EQ(d->m_session.rxDelay, 1);
    EXPECT_EQ(d->m_session.netId, 0u);
    EXPECT_EQ(d->m_session.appNonce, 0u);
    EXPECT_EQ(ToHex(d->m_session.appKey, 16), std::string(32, '0'));
    EXPECT_EQ(ToHex(d->m_session.nwkSKey, 16), std::string(32, '0'));
    EXPECT_EQ(d->m_session.state, "None");
    EXPECT_EQ(d->GetPullPort(), 0);
    EXPECT_EQ(d->GetPushPort(), 0);
    // IsGateway gives 1 only for the device's exact address, otherwise 0.
    EXPECT_EQ(d->IsGateway("127.0.0.1"), 1);
    EXPECT_EQ(d->IsGateway("127.0.0.2"), 0);
}

TEST_F(DeviceTest, DelayedItemLeavesOnlyOnceItsTimeHasCome)
{
    CLoRaDevice* d = Gateway();
    const unsigned char header[4] = {2, 0, 0, 3};
    // The datagram is the 4 header bytes followed by the text, due 3000 ticks after it is added.
    d->AddTx(header, 4, R"({"txpk":{}})", m_peer.Port(), 3000);
    d->FlushTx();
    EXPECT_TRUE(m_peer.Receive().empty());
    // After 2999 ticks the item is one tick short of due, so nothing is sent.
    m_clock.Advance(2999);
    m_mgr.FlushAll();
    EXPECT_TRUE(m_peer.Receive().empty());
    m_clock.Advance(1); // crosses the 2^32 wrap of the tick count
    m_mgr.FlushAll();
    const Bytes got = m_peer.Receive(1000);
    EXPECT_EQ(std::string(got.begin() + 4, got.end()), R"({"txpk":{}})");
    EXPECT_EQ(ToHex(Bytes(got.begin(), got.begin() + 4)), "02000003");
    // A further flush sends nothing, because the item left the list when it was sent.
    m_mgr.FlushAll();
    EXPECT_TRUE(m_peer.Receive().empty()) << "an item leaves once";
}

TEST_F(DeviceTest, DueItemsLeaveInOrderAdded)
{
    CLoRaDevice* d = Gateway();
    const unsigned char ack[4] = {2, 7, 8, 1};
    // A null text sends only the four header bytes.
    d->AddTx(ack, 4, nullptr, m_peer.Port(), 0);
    d->AddTx(ack, 4, "second", m_peer.Port(), -5); // negative delays are due
    d->AddTx(ack, 4, "later", m_peer.Port(), 50);
    d->FlushTx();
    EXPECT_EQ(ToHex(m_peer.Receive(1000)), "02070801");
    const Bytes second = m_peer.Receive(1000);
    EXPECT_EQ(std::string(second.begin() + 4, second.end()), "second");
    EXPECT_TRUE(m_peer.Receive().empty());
    // ClearTxList drops the pending "later" item, so nothing is sent even after 100 ticks.
    d->ClearTxList();
    m_clock.Advance(100);
    d->FlushTx();
    EXPECT_TRUE(m_peer.Receive().empty());
}

// An answer due now leaves at once, after what was queued before it and is
// due by then; one with a delay waits in the list like any other.
TEST_F(DeviceTest, AnswerDueNowFollowsTheDueItemsQueuedBeforeIt)
{
    CLoRaDevice* d = Gateway();
    const unsigned char header[4] = {2, 0, 0, 3};
    auto datagram = [&](const std::string& text) {
        Bytes bytes(header, header + 4);
        bytes.insert(bytes.end(), text.begin(), text.end());
        return bytes;
    };
    // "queued" is due after 10 ticks, and "later" is sent with delay 20. After the clock advances
    // 10, sending "now" first sends the due "queued", then "now", while "later" stays for another
    // 10 ticks.
    d->AddTx(header, 4, "queued", m_peer.Port(), 10);
    const Bytes later = datagram("later"), now = datagram("now");
    d->Send(later.data(), int(later.size()), m_peer.Port(), 20);
    m_clock.Advance(10);
    d->Send(now.data(), int(now.size()), m_peer.Port(), 0);
    for (const char* expected : {"queued", "now"}) {
        const Bytes got = m_peer.Receive(1000);
        ASSERT_GT(got.size(), 4u);
        EXPECT_EQ(std::string(got.begin() + 4, got.end()), expected);
    }
    EXPECT_TRUE(m_peer.Receive().empty());
    m_clock.Advance(10);
    m_mgr.FlushAll();
    const Bytes last = m_peer.Receive(1000);
    EXPECT_EQ(std::string(last.begin() + 4, last.end()), "later");
}

TEST_F(DeviceTest, SendTickOnAnotherThreadMeetsNewItemsSafely)
{
    CLoRaDevice* d = Gateway();
    std::atomic<bool> stop{false};
    // This thread flushes in a loop while the main thread adds 100 items.
    std::thread tick([&] {
        while (!stop)
            m_mgr.FlushAll();
    });
    const unsigned char ack[4] = {2, 0, 0, 1};
    for (int i = 0; i < 100; ++i)
        d->AddTx(ack, 4, nullptr, m_peer.Port(), 0);
    stop = true;
    tick.join();
    // The last flush sends whatever the thread missed, so each item must arrive exactly once: 100
    // in all.
    m_mgr.FlushAll();
    int received = 0;
    while (!m_peer.Receive().empty())
        ++received;
    EXPECT_EQ(received, 100);
}

TEST_F(DeviceTest, PendingDownlinkParts)
{
    CLoRaDevice* d = Gateway();
    PendingDownlink mac;
    mac.confirmed = 1;
    mac.macValid = 1;
    mac.macCid = 0x02;
    // SetDownlinkAll applies the downlink to every device.
    m_mgr.SetDownlinkAll(mac);

    PendingDownlink app;
    app.appValid = 1;
    app.appPort = 10;
    app.appLen = 3;
    // The second downlink sets only the application part, so the expectations below show which
    // fields it keeps and which it replaces.
    m_mgr.SetDownlinkAll(app);
    EXPECT_EQ(d->GetDownlink().confirmed, 0) << "confirmed is always replaced";
    EXPECT_EQ(d->GetDownlink().macValid, 1) << "an earlier MAC command stays";
    EXPECT_EQ(d->GetDownlink().macCid, 0x02);
    EXPECT_EQ(d->GetDownlink().appValid, 1);

    // FOpts carry 15 bytes: identifier and 14 data bytes at most.
    PendingDownlink tooLong;
    tooLong.macValid = 1;
    tooLong.macCid = 0x09;
    tooLong.macLen = 15;
    // macLen 15 is refused, and the earlier command 0x02 stays; 14 is accepted.
    d->SetDownlink(tooLong);
    EXPECT_EQ(d->GetDownlink().macCid, 0x02);
    tooLong.macLen = 14;
    d->SetDownlink(tooLong);
    EXPECT_EQ(d->GetDownlink().macCid, 0x09);

    PendingDownlink appTooLong;
    appTooLong.appValid = 1;
    appTooLong.appPort = 99;
    appTooLong.appLen = 67;
    // appLen 67 is refused, and the earlier port 10 stays.
    d->SetDownlink(appTooLong);
    EXPECT_EQ(d->GetDownlink().appPort, 10);
}

TEST_F(DeviceTest, SessionInAndKeysOut)
{
    CLoRaDevice* d = Gateway();
    LoraServerParam p;
    p.dwDevAddr = 0x26011BDA;
    p.dwNetID = 0x13;
    p.dwAppNonce = 0xABCDEF;
    for (int i = 0; i < 16; ++i) {
        p.byAppKey[i] = uint8_t(i);
        p.byAppRealKey[i] = 0xEE;
        p.byNwkSKey[i] = uint8_t(0x10 + i);
        p.byAppSKey[i] = uint8_t(0x20 + i);
        p.byCFList[i] = uint8_t(0x30 + i);
    }
    // fCntDown is set to 77 to show that SetSession resets it to 1.
    d->m_session.fCntDown = 77;
    d->SetSession(p);
    EXPECT_EQ(d->m_session.devAddr, 0x26011BDAu);
    EXPECT_EQ(d->m_session.fCntDown, 1);
    EXPECT_EQ(d->m_session.cfList[0], 0x30);
    uint8_t real[16], nwk[16], app[16];
    // The real key stays all zero. The network key's last byte is 0x10 + 15 = 0x1F, and the
    // application key's first byte is 0x20.
    d->GetSessionKeys(real, nwk, app);
    EXPECT_EQ(ToHex(real, 16), std::string(32, '0')) << "AppRealKey is not taken from the block";
    EXPECT_EQ(nwk[15], 0x1F);
    EXPECT_EQ(app[0], 0x20);
}

} // namespace
