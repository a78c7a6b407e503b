// The adb host protocol's pure parts: request framing, the device-list
// block, the forward texts and the server port.
#include "iface/adbhostproto.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace adbhost;

// A frame is the text's length in four upper-case hex digits followed by the text.
// "host:track-devices" is 18 bytes and gets "0012"; "shell:" plus 250 bytes is 256 and gets
// "0100". The longest allowed text frames as "1000", which is 4096; one byte more, or an empty
// text, gives an empty frame.
TEST(AdbHostFraming, LengthInFourUpperCaseHexDigitsThenTheText)
{
    EXPECT_EQ(FrameRequest("host:track-devices"), QByteArray("0012host:track-devices"));
    EXPECT_EQ(FrameRequest("shell:" + QByteArray(250, 'x')), "0100shell:" + QByteArray(250, 'x'));
    EXPECT_EQ(FrameRequest(QByteArray(kMaxRequestText, 'a')).left(4), QByteArray("1000"));
    EXPECT_TRUE(FrameRequest(QByteArray(kMaxRequestText + 1, 'a')).isEmpty());
    EXPECT_TRUE(FrameRequest(QByteArray()).isEmpty());
}

// After OKAY, each block is a hex length and that many bytes. "0015" is 21, which is exactly
// "emulator-5554\tdevice\n". With no handsets awaited, the list settles on a block that shows a
// ready device and none still offline. An unauthorized entry does not hold it back, and an empty
// or unparsable block does not settle it.
TEST(AdbHostDeviceList, BlocksAreReadWholeAndOnlyStateDeviceIsReady)
{
    struct Case {
        const char* name;
        QByteArray reply;
        QList<QByteArray> serials; // ready, from the block the list settles on
        int blocks;
        bool settled;
        bool refused;
    } cases[] = {
        {"one device", "OKAY0015emulator-5554\tdevice\n", {"emulator-5554"}, 1, true, false},
        {"two devices", "OKAY002Aemulator-5554\tdevice\nemulator-5556\tdevice\n", {"emulator-5554", "emulator-5556"}, 1, true, false},
        {"offline first, still coming up", "OKAY002Bemulator-5554\toffline\nemulator-5556\tdevice\n", {"emulator-5556"}, 1, false, false},
        // An unauthorized handset must not corrupt the serial that follows.
        {"unauthorized first", "OKAY002FR58M12345678\tunauthorized\nemulator-5556\tdevice\n", {"emulator-5556"}, 1, true, false},
        {"crlf endings", "OKAY0016emulator-5554\tdevice\r\n", {"emulator-5554"}, 1, true, false},
        {"no line end", "OKAY0014emulator-5554\tdevice", {"emulator-5554"}, 1, true, false},
        {"a settled block ends the reading", "OKAY0015emulator-5554\tdevice\n0015emulator-5556\tdevice\n", {"emulator-5554"}, 1, true, false},
        {"empty list, then a handset", "OKAY00000015emulator-5556\tdevice\n", {"emulator-5556"}, 2, true, false},
        {"empty list", "OKAY0000", {}, 1, false, false},
        {"exactly OKAY", "OKAY", {}, 0, false, false},
        {"truncated block", "OKAY0015emulator-55", {}, 0, false, false},
        {"truncated second block keeps the first", "OKAY0000001", {}, 1, false, false},
        {"refused", "FAIL0004oops", {}, 0, false, true},
        {"bad digits", "OKAYzz15emulator-5554\tdevice\n", {}, 0, false, true},
        {"line without tab", "OKAY000Bjust-a-line", {}, 1, false, false},
    };
    // Every field is compared, with the case name printed on failure.
    for (const Case& c : cases) {
        const DeviceList list = ReadDeviceList(c.reply, {});
        EXPECT_EQ(ReadySerials(list.devices), c.serials) << c.name;
        EXPECT_EQ(list.blocks, c.blocks) << c.name;
        EXPECT_EQ(list.settled, c.settled) << c.name;
        EXPECT_EQ(list.refused, c.refused) << c.name;
    }
    // A partial "OKAY" may still become a list.
    EXPECT_FALSE(ReadDeviceList("OK", {}).refused);
    EXPECT_TRUE(ReadDeviceList("FA", {}).refused);
}

// The restart reply has six blocks: empty, 5554 offline, 5554 ready, 5554 ready with 5556 offline,
// both ready, and 5556 alone. Both awaited settles at block 5, the master alone at block 3, and
// none at block 3. Cutting the reply before block 5 leaves 4 blocks, unsettled, with devices taken
// from the last one.
TEST(AdbHostDeviceList, SettlesOnTheFirstBlockThatShowsTheAssignedHandsetsReady)
{
    const QList<QByteArray> both{"emulator-5554", "emulator-5556"};
    // What a restarted server sends while the two handsets register.
    const QByteArray restart = "OKAY0000"
                               "0016emulator-5554\toffline\n"
                               "0015emulator-5554\tdevice\n"
                               "002Bemulator-5554\tdevice\nemulator-5556\toffline\n"
                               "002Aemulator-5554\tdevice\nemulator-5556\tdevice\n"
                               "0015emulator-5556\tdevice\n";
    struct Case {
        const char* name;
        QByteArray reply;
        QList<QByteArray> awaited;
        bool settled;
        int blocks;
        QList<QByteArray> serials;
    } cases[] = {
        {"both assigned", restart, both, true, 5, both},
        {"master assigned", restart, {"emulator-5554"}, true, 3, {"emulator-5554"}},
        {"none assigned: waits while one comes up", restart, {}, true, 3, {"emulator-5554"}},
        {"assigned slave never ready: the last block", restart.left(restart.indexOf("002A")), both, false, 4, {"emulator-5554"}},
        {"another handset does not settle it", "OKAY0015emulator-9999\tdevice\n", both, false, 1, {"emulator-9999"}},
    };
    for (const Case& c : cases) {
        const DeviceList list = ReadDeviceList(c.reply, c.awaited);
        EXPECT_EQ(list.settled, c.settled) << c.name;
        EXPECT_EQ(list.blocks, c.blocks) << c.name;
        EXPECT_EQ(ReadySerials(list.devices), c.serials) << c.name;
    }
    // StateOf answers the listed state text of a serial, and an empty array for a serial that is
    // not listed.
    const DeviceList waiting = ReadDeviceList(restart.left(restart.indexOf("002A")), both);
    EXPECT_EQ(StateOf(waiting.devices, "emulator-5556"), QByteArray("offline"));
    EXPECT_EQ(StateOf(waiting.devices, "emulator-7777"), QByteArray());
}

// The device tracker reads the stream as it comes, in pieces, and reports
// a handset once it stops being ready, whatever the pieces' boundaries.
TEST(AdbHostDeviceTracking, BlocksComeOffTheStreamWholeInAnyPieces)
{
    const QByteArray stream = "002Aemulator-5554\tdevice\nemulator-5556\tdevice\n"
                              "002Bemulator-5554\toffline\nemulator-5556\tdevice\n"
                              "0015emulator-5556\tdevice\n"
                              "0000";
    // Feeding the stream in 1-, 3- and 7-byte pieces, and then whole, must always give the same
    // four lists and leave nothing pending. The last list comes from the "0000" block and is
    // empty.
    for (int piece : {1, 3, 7, int(stream.size())}) {
        QByteArray pending;
        QList<QList<ListedDevice>> lists;
        bool bad = false;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            pending += stream.mid(at, piece);
            lists += TakeDeviceBlocks(pending, &bad);
            ASSERT_FALSE(bad) << piece;
        }
        EXPECT_TRUE(pending.isEmpty()) << piece;
        ASSERT_EQ(lists.size(), 4) << piece;
        EXPECT_EQ(ReadySerials(lists[0]), (QList<QByteArray>{"emulator-5554", "emulator-5556"})) << piece;
        EXPECT_EQ(StateOf(lists[1], "emulator-5554"), QByteArray("offline")) << piece;
        EXPECT_TRUE(lists[3].isEmpty()) << piece;
    }
    // A whole block followed by non-hex length digits still yields that block, and bad is set.
    QByteArray garbage = "0015emulator-5556\tdevice\nzz12";
    bool bad = false;
    EXPECT_EQ(TakeDeviceBlocks(garbage, &bad).size(), 1);
    EXPECT_TRUE(bad);
}

// A serial is lost only if it was "device" before and afterwards is missing or in another state.
TEST(AdbHostDeviceTracking, AHandsetIsLostWhenItLeavesTheListOrStateDevice)
{
    const QList<ListedDevice> both{{"emulator-5554", "device"}, {"emulator-5556", "device"}};
    struct Case {
        const char* name;
        QList<ListedDevice> before;
        QList<ListedDevice> after;
        QList<QByteArray> lost;
    } cases[] = {
        {"unchanged", both, both, {}},
        {"master gone", both, {{"emulator-5556", "device"}}, {"emulator-5554"}},
        {"both gone: an empty list", both, {}, {"emulator-5554", "emulator-5556"}},
        {"link dropped to offline", both, {{"emulator-5554", "offline"}, {"emulator-5556", "device"}}, {"emulator-5554"}},
        // Never ready before: a handset that is still coming up is not lost.
        {"offline one goes", {{"emulator-5554", "offline"}}, {}, {}},
        {"comes up", {{"emulator-5554", "offline"}}, {{"emulator-5554", "device"}}, {}},
        {"another handset joins", {{"emulator-5554", "device"}}, both, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LostSerials(c.before, c.after), c.lost) << c.name;
}

// Handset 0 uses local ports 4939 for the view server and 9062 for the agent; handset 1 uses 4940
// and 9070. The remote end is always tcp:4939 or the agent's abstract socket. A removal names only
// the local port, after killforward.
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
    // The variable's earlier value, or its absence, is saved here and restored after the cases.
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

// OkayTest needs OKAY at byte 0, so a leading space fails, and a null buffer fails. StatusComplete
// needs OKAY, or FAIL plus four length characters and that many bytes. "FAIL0004oops" is complete
// but "FAIL0004oop" is not, and a non-hex length counts as complete.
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
    const auto whole = [](const char* s) {
        return StatusComplete(reinterpret_cast<const unsigned char*>(s), int(strlen(s)));
    };
    EXPECT_TRUE(whole("OKAY"));
    EXPECT_TRUE(whole("FAIL0004oops"));
    EXPECT_TRUE(whole("FAIL0000"));
    EXPECT_TRUE(whole("FAILzzzz")); // not a length: nothing more to wait for
    EXPECT_FALSE(whole("FAIL"));
    EXPECT_FALSE(whole("FAIL000"));
    EXPECT_FALSE(whole("FAIL0004oop"));
    EXPECT_FALSE(whole("OKA"));
    EXPECT_TRUE(success("RESULT SUCCESS\n"));
    EXPECT_FALSE(success("FAILED"));
    EXPECT_FALSE(success(""));
}
