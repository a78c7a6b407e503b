// The LoRa server in the real window: turned on by a request posted to the
// window's worker (as a script's SrvOn is), it answers a packet-forwarder
// gateway on loopback through the window's own UDP socket.
#include "windowfixture.h"
#include "iface/ifsdefs.h"
#include "lora/lorarequest.h"
#include "lorafront_support.h"
#include "ifstestsupport.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

class LoraServerTest : public WindowTest {
protected:
    void SetUp() override
    {
        InstallVorrax(m_home); // the worker runs only with its library
        StartWindow();
    }
    // Posted without waiting: the worker opens the socket on this thread.
    bool TurnServerOn()
    {
        m_on.code = LORA_SERVER_ONOFF_CMD;
        m_on.flag = 1;
        m_frame->GetIfsMain()->PostCmd(IFS_LORA, &m_on, int(sizeof m_on), 0);
        return QTest::qWaitFor([&] { return m_lora.IsRunning(); }, 10000);
    }

    LoraRequest m_on;
};

TEST_F(LoraServerTest, EveryPushDataOfABurstIsAcknowledgedInOrder)
{
    ASSERT_TRUE(TurnServerOn());
    GatewaySim gateway(m_lora.Port());
    ASSERT_FALSE(gateway.Pull().empty()); // with the pull port known, uplinks are handled in full

    // More than one read batch, sent at once: the burst waits in the
    // socket's receive buffer while the window reads it batch by batch.
    constexpr int kBurst = 100;
    std::vector<int> expected;
    for (int token = 1; token <= kBurst; ++token) {
        RxPacket packet;
        packet.frame = DataUplink(0x40, uint16_t(token), 1, Hex("0102030405060708"));
        gateway.Push(RxpkJson({packet}), uint16_t(token));
        expected.push_back(token);
    }
    std::vector<int> acked;
    while (acked.size() < expected.size()) {
        const Bytes got = gateway.up.Receive();
        if (got.empty())
            break;
        if (got.size() == 4 && got[3] == 1)
            acked.push_back((got[1] << 8) | got[2]);
    }
    EXPECT_EQ(acked, expected);
}

// The server outlives the window: closing the window stops it, so the
// gateway port is free for the next program.
TEST_F(LoraServerTest, ClosingTheWindowStopsTheServerItWasGiven)
{
    ASSERT_TRUE(TurnServerOn());
    const unsigned port = m_lora.Port();
    m_frame->close();
    EXPECT_FALSE(m_lora.IsRunning());

    qputenv("QUIBEX_LORA_PORT", QByteArray::number(port));
    CLoraServer next;
    auto record = [](const unsigned char*, int, CBaseSocket*, const QString&, unsigned, void*) {};
    EXPECT_NE(next.StartUdpServer(record, nullptr), 0);
    EXPECT_EQ(next.Port(), port);
}

} // namespace
