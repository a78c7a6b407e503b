// The LoRa script commands: the exact request fields, and the answers of the
// real LoRa front end.
#include "agent/scrusercmd.h"
#include "iface/ifsdefs.h"
#include "lora/ifslora.h"
#include "support/tempprogramfolder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

// Keeps a copy of every LoRa request and answers from a script.
class LoraLink : public IScrDeviceLink {
public:
    int CallCmd(int nType, void* pData, int nSize) override
    {
        if (nType != IFS_LORA || nSize != int(sizeof(LoraRequest)))
            return 0;
        auto* r = static_cast<LoraRequest*>(pData);
        requests.push_back(*r);
        if (r->logText)
            logs.push_back({std::string(r->logText, size_t(r->logTextLength)),
                            std::string(r->logColour, size_t(r->logColourLength))});
        if (front)
            return front(*r);
        strcpy(r->reply, "reply");
        r->replyInt = 7;
        r->replyInt2 = 0x1234;
        return result;
    }
    int UsbConnect() override { return 1; }
    int UsbDisconnect() override { return 1; }

    std::vector<LoraRequest> requests;
    std::vector<std::pair<std::string, std::string>> logs; // the log requests' text and colour, as sent
    std::function<int(LoraRequest&)> front;
    int result = 1;
};

class LoraCmdsTest : public ::testing::Test {
protected:
    void SetUp() override { cmd.SetDeviceLink(&link); }
    TempProgramFolder home;
    LoraLink link;
    CScrUserCmd cmd;
};

TEST_F(LoraCmdsTest, RequestFieldsPerCommand)
{
    EXPECT_EQ(cmd.srvSetMacData("2", "010A"), 1);
    const LoraRequest mac = link.requests.back();
    EXPECT_EQ(mac.code, 7);
    EXPECT_EQ(mac.port, 2);
    EXPECT_EQ(mac.intArg, 2);
    EXPECT_EQ(mac.data[0], 0x01);
    EXPECT_EQ(mac.data[1], 0x0A);

    cmd.srvSetAppData("258x", "ff");
    EXPECT_EQ(link.requests.back().code, 8);
    EXPECT_EQ(link.requests.back().port, 2); // 258 kept in 8 bits

    EXPECT_EQ(cmd.devSetATCmd("AT"), "reply");
    EXPECT_STREQ(link.requests.back().value, "AT\r");
    EXPECT_EQ(link.requests.back().intArg, 3);
    EXPECT_EQ(link.requests.back().code, 21);
    cmd.devGetATCmd("AT+VER");
    EXPECT_EQ(link.requests.back().code, 22);

    link.requests.clear();
    EXPECT_EQ(cmd.devOpen(5, 115200), 1);
    ASSERT_EQ(link.requests.size(), 2u); // closed first, then opened
    EXPECT_EQ(link.requests[0].code, 20);
    EXPECT_EQ(link.requests[1].code, 19);
    EXPECT_EQ(link.requests[1].intArg, 5);
    EXPECT_EQ(link.requests[1].intArg2, 115200);

    EXPECT_EQ(cmd.loraPopQueueCount(), 7);
    EXPECT_EQ(cmd.LoraMic(0), 0x1234);
    EXPECT_EQ(cmd.LoraRxApp(3), "reply");
    EXPECT_EQ(link.requests.back().intArg, 3);
    // A log line goes whole, whatever its length or bytes.
    const std::string longText = std::string(300, 'x') + '\0' + "after the NUL";
    // A lone surrogate has no UTF-8 form: it goes as the record writes it.
    const struct {
        QString text;
        std::string sent;
    } logged[] = {
        {QStringLiteral("hello"), "hello"},
        {QString::fromUtf8(longText.data(), qsizetype(longText.size())), longText},
        {QStringLiteral("A") + QChar(0xD800) + QStringLiteral("Z\n\nb"), "A\\uD800Z\n\nb"},
    };
    for (const auto& c : logged) {
        link.requests.clear();
        cmd.SendToLog(c.text, "red");
        ASSERT_EQ(link.requests.size(), 1u);
        EXPECT_EQ(link.requests.back().code, 23);
        EXPECT_EQ(link.logs.back(), std::make_pair(c.sent, std::string("red")));
    }

    link.requests.clear();
    EXPECT_EQ(cmd.gateOn(), 1);
    EXPECT_EQ(cmd.gateGetParam("x", 1), "");
    EXPECT_EQ(cmd.gateSetParam("x", "y"), 1);
    EXPECT_TRUE(link.requests.empty()); // the gateway commands send nothing
}

TEST_F(LoraCmdsTest, FailuresAnswerErrorOrZero)
{
    link.result = 0;
    EXPECT_EQ(cmd.srvGetParam("NOPE"), "Error");
    EXPECT_EQ(cmd.devSetATCmd("AT"), "Error");
    EXPECT_EQ(cmd.loraPopQueueCount(), 0);
    EXPECT_EQ(cmd.LoraMHTType(0), 0);

    // A text that does not fit its field is refused unsent, never cut: an
    // AT command cut to the field would lose its CR.
    link.result = 1;
    link.requests.clear();
    EXPECT_EQ(cmd.srvSetParam(QString(260, 'N'), "V"), 0);
    EXPECT_EQ(cmd.devSetATCmd(QString(259, 'A')), "Error") << "259 bytes and the CR do not fit";
    EXPECT_EQ(cmd.srvGetParam(QString(259, 'N')), "reply") << "259 bytes fit";
    ASSERT_EQ(link.requests.size(), 1u);
    EXPECT_EQ(strnlen(link.requests.back().name, sizeof link.requests.back().name), 259u);
    EXPECT_EQ(cmd.devSetATCmd(QString(258, 'A')), "reply") << "258 bytes and the CR fit";
    ASSERT_EQ(link.requests.size(), 2u);
    EXPECT_EQ(QByteArray(link.requests.back().value).right(2), "A\r");
}

TEST_F(LoraCmdsTest, AgainstTheRealFrontEnd)
{
    CIFSLora front(nullptr);
    link.front = [&](LoraRequest& r) {
        sCmdType c;
        c.nType = IFS_LORA;
        c.pData = &r;
        c.nSize = int(sizeof r);
        return front.ProcessRequest(c);
    };
    EXPECT_EQ(cmd.srvGetParam("UNKNOWN"), "Error");
    EXPECT_EQ(cmd.srvGetParam("TXDELAY"), "1000");
    EXPECT_EQ(cmd.loraPopQueueCount(), 0); // nothing moved yet
    EXPECT_EQ(cmd.LoraRxJoin(0), "Error");
    EXPECT_EQ(cmd.srvSetParam("TXDELAY", "2000"), 0); // no device session yet
    EXPECT_EQ(cmd.srvGetParam("TXDELAY"), "1000");
}

} // namespace
