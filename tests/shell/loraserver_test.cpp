// The LoRa server in the real window: turned on by a request posted to the
// window's worker (as a script's SrvOn is), it answers a packet-forwarder
// gateway on loopback through the window's own UDP socket.
#include "windowfixture.h"
#include "iface/ifsdefs.h"
#include "lora/lorarequest.h"
#include "lorafront_support.h"
#include "ifstestsupport.h"
#include "mframe/controls/colorlistbox.h"
#include "mframe/outputpane.h"
#include "output/outputwnd.h"

#include <QFile>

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

// A burst of confirmed uplinks while a script step's log files are open:
// the "Lora Server" list shows every line of every uplink in order, and the
// step's server file holds the same lines, the blank ones between blocks
// too, once the run ends.
TEST_F(LoraServerTest, EveryLineOfABurstIsShownAndFiledInOrder)
{
    ASSERT_TRUE(TurnServerOn());
    GatewaySim gateway(m_lora.Port());
    ASSERT_FALSE(gateway.Pull().empty());
    for (auto [name, value] : {std::pair{"DEVADDR", "26011BDA"}, std::pair{"NETSKEY", "44024241ED4CE9A68C6A8BC055233FD3"}}) {
        LoraRequest set;
        set.code = LORA_SERVER_SET_PARAM_CMD;
        qstrcpy(set.name, name);
        qstrcpy(set.value, value);
        ASSERT_EQ(m_frame->GetIfsMain()->CallCmd(IFS_LORA, &set, int(sizeof set)), 1) << name;
    }
    LoraRequest tx;
    tx.code = LORA_SERVER_TX_ENABLE_CMD;
    tx.flag = 1;
    m_frame->GetIfsMain()->CallCmd(IFS_LORA, &tx, int(sizeof tx));
    COutputWnd::BeginRunLog();
    COutputWnd::OpenLogFiles(QStringLiteral("burst"), 1, 1);
    const QString serverFile = COutputWnd::GetCurrentFolder() + QStringLiteral("/burst__Server_0001-0001.Log");
    CColorListBox* list = m_frame->OutputPane()->List(TAB_LORA_SERVER);
    // The pull's line shown first: what follows is the burst's.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->GetCount() > 0 && list->GetText(list->GetCount() - 1).endsWith(QLatin1String("Gateway is alive")); },
        10000));
    const int before = list->GetCount();

    // Received bytes, the uplink block (a blank line, its header, address
    // and counter, size and data), the answer's block (a blank line, its
    // header, its frame).
    constexpr int kLinesPerUplink = 8;
    constexpr int kBurst = 150;
    for (int fCnt = 1; fCnt <= kBurst; ++fCnt)
        gateway.Push(RxpkJson({{DataUplink(0x80, uint16_t(fCnt), 1, {uint8_t(fCnt)})}}), uint16_t(fCnt));
    int acks = 0;
    for (Bytes got = gateway.up.Receive(); !got.empty() && acks < kBurst; got = gateway.up.Receive())
        acks += got.size() == 4 && got[3] == 1;
    ASSERT_EQ(acks, kBurst);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->GetCount() - before >= kBurst * kLinesPerUplink; }, 10000));

    QStringList shown;
    for (int i = before; i < list->GetCount(); ++i) {
        const QString text = list->GetText(i);
        shown << text.mid(text.indexOf(QLatin1String("  ::: ")) + 6);
    }
    ASSERT_EQ(shown.size(), kBurst * kLinesPerUplink);
    const QStringList counters = shown.filter(QStringLiteral("SeqCounter"));
    ASSERT_EQ(counters.size(), kBurst);
    for (int fCnt = 1; fCnt <= kBurst; ++fCnt)
        ASSERT_TRUE(counters[fCnt - 1].contains(QStringLiteral("SeqCounter : %1,").arg(fCnt))) << counters[fCnt - 1].toStdString();

    COutputWnd::CloseLogFiles(); // the step ends
    QFile file(serverFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList filed = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(filed.takeLast(), QString());
    EXPECT_EQ(filed, shown);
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
