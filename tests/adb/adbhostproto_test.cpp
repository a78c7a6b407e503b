// The adb host protocol's pure parts: request framing, the device-list
// block, the forward texts and the server port.
#include "iface/adbhostproto.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace adbhost;

TEST(AdbHostFraming, LengthInFourUpperCaseHexDigitsThenTheText)
{
    EXPECT_EQ(FrameRequest("host:track-devices"), QByteArray("0012host:track-devices"));
    EXPECT_EQ(FrameRequest("shell:" + QByteArray(250, 'x')), "0100shell:" + QByteArray(250, 'x'));
    EXPECT_EQ(FrameRequest(QByteArray(kMaxRequestText, 'a')).left(4), QByteArray("1000"));
    EXPECT_TRUE(FrameRequest(QByteArray(kMaxRequestText + 1, 'a')).isEmpty());
    EXPECT_TRUE(FrameRequest(QByteArray()).isEmpty());
}

TEST(AdbHostDeviceList, FirstCompleteBlockOnlyStateDevice)
{
    struct Case {
        const char* name;
        QByteArray reply;
        QList<QByteArray> serials;
        int blockLength; // FirstDeviceBlockLength
    } cases[] = {
        {"one device", "OKAY0015emulator-5554\tdevice\n", {"emulator-5554"}, 29},
        {"two devices", "OKAY002Aemulator-5554\tdevice\nemulator-5556\tdevice\n", {"emulator-5554", "emulator-5556"}, 50},
        {"offline first", "OKAY002Bemulator-5554\toffline\nemulator-5556\tdevice\n", {"emulator-5556"}, 51},
        // An unauthorized handset must not corrupt the serial that follows.
        {"unauthorized first", "OKAY002FR58M12345678\tunauthorized\nemulator-5556\tdevice\n", {"emulator-5556"}, 55},
        {"crlf endings", "OKAY0016emulator-5554\tdevice\r\n", {"emulator-5554"}, 30},
        {"no line end", "OKAY0014emulator-5554\tdevice", {"emulator-5554"}, 28},
        {"second block ignored", "OKAY0015emulator-5554\tdevice\n0015emulator-5556\tdevice\n", {"emulator-5554"}, 29},
        {"empty list", "OKAY0000", {}, 8},
        {"exactly OKAY", "OKAY", {}, 0},
        {"truncated block", "OKAY0015emulator-55", {}, 0},
        {"refused", "FAIL0004oops", {}, -1},
        {"bad digits", "OKAYzz15emulator-5554\tdevice\n", {}, -1},
        {"line without tab", "OKAY000Bjust-a-line", {}, 19},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseDeviceBlock(c.reply), c.serials) << c.name;
        EXPECT_EQ(FirstDeviceBlockLength(c.reply), c.blockLength) << c.name;
    }
    // A partial "OKAY" may still become a block.
    EXPECT_EQ(FirstDeviceBlockLength("OK"), 0);
    EXPECT_EQ(FirstDeviceBlockLength("FA"), -1);
}

TEST(AdbHostForwards, MasterAndSlaveLocalPortsToTheHandsetServices)
{
    struct Case {
        ForwardKind kind;
        int device;
        bool remove;
        const char* text;
    } cases[] = {
        {ForwardKind::ViewServer, 0, false, "host-serial:S1:forward:tcp:4939;tcp:4939"},
        {ForwardKind::ViewServer, 1, false, "host-serial:S1:forward:tcp:4940;tcp:4939"},
        {ForwardKind::Agent, 0, false, "host-serial:S1:forward:tcp:9062;localabstract:velbrix.agent.socket"},
        {ForwardKind::Agent, 1, false, "host-serial:S1:forward:tcp:9070;localabstract:velbrix.agent.socket"},
        {ForwardKind::ViewServer, 0, true, "host-serial:S1:killforward:tcp:4939"},
        {ForwardKind::ViewServer, 1, true, "host-serial:S1:killforward:tcp:4940"},
        {ForwardKind::Agent, 0, true, "host-serial:S1:killforward:tcp:9062"},
        {ForwardKind::Agent, 1, true, "host-serial:S1:killforward:tcp:9070"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ForwardRequest(c.kind, c.device, "S1", c.remove), QByteArray(c.text));
}

TEST(AdbHostServerPort, FollowsTheAdbToolsEnvironmentVariable)
{
    const QByteArray previous = qgetenv("ANDROID_ADB_SERVER_PORT");
    const bool had = qEnvironmentVariableIsSet("ANDROID_ADB_SERVER_PORT");
    struct Case {
        const char* value;
        int port;
    } cases[] = {{nullptr, 5037}, {"15037", 15037}, {"", 5037}, {"junk", 5037}, {"70000", 5037}, {"0", 5037}};
    for (const Case& c : cases) {
        if (c.value)
            qputenv("ANDROID_ADB_SERVER_PORT", c.value);
        else
            qunsetenv("ANDROID_ADB_SERVER_PORT");
        EXPECT_EQ(ServerPort(), c.port) << (c.value ? c.value : "(unset)");
    }
    if (had)
        qputenv("ANDROID_ADB_SERVER_PORT", previous);
    else
        qunsetenv("ANDROID_ADB_SERVER_PORT");
}

TEST(AdbHostReplyTests, OkayAtTheStartSuccessAnywhere)
{
    const auto okay = [](const char* s) { return OkayTest(reinterpret_cast<const unsigned char*>(s), int(strlen(s))); };
    const auto success = [](const char* s) {
        return SuccessTest(reinterpret_cast<const unsigned char*>(s), int(strlen(s)));
    };
    EXPECT_TRUE(okay("OKAY"));
    EXPECT_TRUE(okay("OKAYrest"));
    EXPECT_FALSE(okay("OKA"));
    EXPECT_FALSE(okay("FAIL0004oops"));
    EXPECT_FALSE(okay(" OKAY"));
    EXPECT_FALSE(OkayTest(nullptr, 0));
    EXPECT_TRUE(success("RESULT SUCCESS\n"));
    EXPECT_FALSE(success("FAILED"));
    EXPECT_FALSE(success(""));
}
