// The request dispatcher and the adb host client against an in-process fake
// adb server: the bytes of each request, chunked replies, FAIL answers and
// silence, the device list, the screen capture with its options, and the
// requests that must send nothing.
#include "fakeadbserver.h"
#include "framebufferfixture.h"
#include "linksfixture.h"

#include "common/apputils.h"
#include "iface/devassign.h"
#include "iface/ifslog.h"
#include "common/mframeoption.h"
#include "output/outputwnd.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <chrono>
#include <thread>

using namespace adbtest;

namespace {

QByteArray Framed(const QByteArray& text) { return QString::asprintf("%04X", unsigned(text.size())).toLatin1() + text; }

const QByteArray kMasterTransport = Framed("host:transport:emulator-5554");

// Answers the transport with OKAY, then the request with `reply` in the
// given chunks, then closes.
FakeAdbServer::Script TransportThen(QList<QByteArray> chunks)
{
    // Copying `chunks` into the lambda gives every connection the same reply. An empty first read
    // means the client closed without sending anything, so the session ends silently.
    return [chunks](FakeAdbSession& s) {
        const QByteArray first = s.ReadRequest();
        if (first.isEmpty())
            return;
        // Any first request other than a transport selection, such as a forward or killforward,
        // gets the chunks as its direct answer. So these cases see the same split "OKAY" as the
        // shell cases.
        if (!first.contains("host:transport:")) { // forwards come without a transport
            for (const QByteArray& c : chunks)
                s.Send(c);
            return;
        }
        // The transport is accepted before the second request is read. An empty second read means
        // the client stopped after the transport step.
        s.Send("OKAY");
        if (s.ReadRequest().isEmpty())
            return;
        for (const QByteArray& c : chunks)
            s.Send(c);
    };
}

using AdbLinksTest = LinksTest;

} // namespace

// Every case runs against a fresh server, so Requests() holds only that case's bytes. The reply is
// sent as "OK", "AYout", "put\n", which splits the status word across chunks. Codes that return
// text must therefore join the pieces into "OKAYoutput\n". Channel 0 is always addressed as
// emulator-5554 and channel 4 as emulator-5556.
TEST_F(AdbLinksTest, HostRequestsAreFramedByteExactAndRepliesKeepOkay)
{
    struct Case {
        // Channel index: 0 and 4 are the only ones used here, and the expected requests tie them
        // to the two emulator serials.
        int soc;
        int code;
        const char* param;
        QList<QByteArray> requests; // after the channel's creation
        bool replyField;            // pszReply set
    } cases[] = {
        {0, 10, nullptr, {kMasterTransport, Framed("shell:service call window 1 i32 4939")}, false},
        {0, 11, nullptr, {kMasterTransport, Framed("shell:service call window 3")}, false},
        {0, 12, "/sdcard/My Files/it's; rm -rf x", {kMasterTransport, Framed("shell:ls '/sdcard/My Files/it'\\''s; rm -rf x'")}, true},
        {0, 13, "getprop ro.product.model", {kMasterTransport, Framed("shell:getprop ro.product.model")}, true},
        {4, 14, "logcat -d", {Framed("host:transport:emulator-5556"), Framed("shell:logcat -d")}, true},
        {0, 15, nullptr, {kMasterTransport, Framed("shell:dumpsys battery")}, true},
        {4, 16, nullptr, {Framed("host:transport:emulator-5556"), Framed("shell:getprop ro.product.model")}, true},
        {0, 6, nullptr, {Framed("host-serial:emulator-5554:forward:tcp:4939;tcp:4939")}, false},
        {4, 7, nullptr, {Framed("host-serial:emulator-5556:forward:tcp:9070;localabstract:velbrix.agent.socket")}, false},
        {0, 8, nullptr, {Framed("host-serial:emulator-5554:killforward:tcp:4939")}, false},
        {4, 9, nullptr, {Framed("host-serial:emulator-5556:killforward:tcp:9070")}, false},
        {0, 3, nullptr, {kMasterTransport}, false},
    };
    // In the code-12 case, the path with a blank, a quote and a semicolon must come out wrapped in
    // single quotes. Its own quote is written as '\'', so the whole path stays one ls argument.
    for (const Case& c : cases) {
        FakeAdbServer server(TransportThen({"OK", "AYout", "put\n"}));
        // Creation is checked before the request so that a failed connect cannot pass as an empty
        // request list.
        ASSERT_EQ(Create(c.soc, server.Port()), 1);
        EXPECT_EQ(Request(c.soc, c.code, c.param), 1) << c.code;
        // The comparison is exact and ordered: the transport line first, then the service text, or
        // a single host-serial line for forwards.
        EXPECT_EQ(server.Requests(), c.requests) << c.code;
        if (c.replyField)
            EXPECT_EQ(Reply(), QByteArray("OKAYoutput\n")) << c.code;
        else
            EXPECT_EQ(m_req.pszReply, nullptr) << c.code;
        // The channel is destroyed so the next case's Create starts without a link to the previous
        // server.
        m_vorrax.m_sVorraxF.ADBDestroy(c.soc);
    }
    // Worked example of Framed: "host:track-devices" is 18 bytes, 0x12, giving the prefix "0012".
    EXPECT_EQ(QByteArray("0012host:track-devices"), Framed("host:track-devices"));
}

TEST_F(AdbLinksTest, FailAnswersAndSilenceFail)
{
    // The cap bounds how long the silent cases below wait before the request fails.
    CIFSAdb::SetReplyWaitCap(300);
    struct Case {
        const char* name;
        int code;
        FakeAdbServer::Script script;
        // The value Request must return for this script.
        int result;
        // Shows where the client stopped. 1 means only the first request went out; 2 means the
        // request after the transport was sent too.
        int requests; // how many reached the server
    } cases[] = {
        {"transport refused: the shell text is never sent", 13,
         [](FakeAdbSession& s) { s.ReadRequest(); s.Send("FAIL0010device not found"); }, 0, 1},
        {"shell refused", 12, TransportThen({"FAIL0004nope"}), 0, 2},
        {"forward refused", 6, TransportThen({"FAIL0004nope"}), 0, 1},
        {"removing a forward succeeds on any answer", 8, TransportThen({"FAIL0004nope"}), 1, 1},
        {"silent transport", 16, [](FakeAdbSession& s) { s.ReadRequest(); s.WaitForClientClose(); }, 0, 1},
        {"silent after the transport", 12,
         [](FakeAdbSession& s) { s.ReadRequest(); s.Send("OKAY"); s.ReadRequest(); s.WaitForClientClose(); }, 0, 2},
        {"shell command that keeps running counts as started", 13,
         [](FakeAdbSession& s) {
             // Code 13 with an open connection and text after OKAY counts as started (result 1).
             // The same script under code 14, in the last case, must give 0.
             s.ReadRequest(); s.Send("OKAY"); s.ReadRequest(); s.Send("OKAYstill going");
             s.WaitForClientClose();
         }, 1, 2},
        {"the transport step alone is no request", 5, TransportThen({"OKAY"}), 0, 1},
        {"shell text too long to frame: only the transport goes out", 13, TransportThen({"OKAY"}), 0, 1},
        {"long shell command that keeps running does not", 14,
         [](FakeAdbSession& s) {
             s.ReadRequest(); s.Send("OKAY"); s.ReadRequest(); s.Send("OKAYstill going");
             s.WaitForClientClose();
         }, 0, 2},
    };
    for (const Case& c : cases) {
        FakeAdbServer server(c.script);
        ASSERT_EQ(Create(0, server.Port()), 1);
        // Only the case whose name starts "shell text too long" gets 5000 'a' bytes; every other
        // case sends "x". Renaming that case therefore changes its parameter.
        const QByteArray param = QByteArray(c.name).startsWith("shell text too long") ? QByteArray(5000, 'a') : "x";
        EXPECT_EQ(Request(0, c.code, param.constData()), c.result) << c.name;
        // Compared with the case's count, this shows whether a refused or silent step stopped the
        // later requests.
        EXPECT_EQ(server.Requests().size(), c.requests) << c.name;
        m_vorrax.m_sVorraxF.ADBDestroy(0);
    }
}

// Each case must return 0 before any byte leaves. The channel/code pairs include channels never
// created (8, -1) and codes the created channels do not serve.
TEST_F(AdbLinksTest, RequestsThatAChannelDoesNotServeSendNothing)
{
    FakeAdbServer server(TransportThen({"OKAY"}));
    ASSERT_EQ(Create(0, server.Port()), 1);
    ASSERT_EQ(Create(4, server.Port()), 1);
    // Recorded after both channels exist, so the later check catches any extra connection opened
    // by a refused request.
    const int connections = server.SettledConnections();
    // One connection per created channel.
    ASSERT_EQ(connections, 2);
    struct Case {
        int soc;
        int code;
    } cases[] = {{8, 13}, {-1, 13}, {0, 25}, {0, 23}, {0, 41}, {0, 43}, {4, 0}, {0, 34}};
    for (const Case& c : cases)
        EXPECT_EQ(Request(c.soc, c.code, "x"), 0) << c.soc << "/" << c.code;
    // No new connection and, below, no request bytes: refusals are decided without touching the
    // server.
    EXPECT_EQ(server.SettledConnections(), connections);
    EXPECT_TRUE(server.Requests().isEmpty());
}

// The server script accepts the transport and then sends nothing, which is enough for creation.
TEST_F(AdbLinksTest, ChannelCreateRetriesOnceAndCloseDestroys)
{
    FakeAdbServer server(TransportThen({}));
    EXPECT_EQ(Create(0, server.Port()), 1);
    // A second Create on the same index still succeeds.
    EXPECT_EQ(Create(0, server.Port()), 1) << "an existing channel is destroyed and created again";
    EXPECT_EQ(Request(0, CHANNEL_CLOSE_CMD), 1);
    // After a close there is no channel, so a second close returns 0.
    EXPECT_EQ(Request(0, CHANNEL_CLOSE_CMD), 0) << "nothing left to destroy";
    EXPECT_EQ(Request(0, 13, "true"), 0) << "no channel, no link";
}

// Each case starts from a saved assignment, an optional list of serials that were ready before,
// and list blocks arriving 30 ms apart. In "two handsets in pieces", 002A is 42, the length of two
// 21-byte "emulator-555x\tdevice\n" lines. The later emulator-9999 block must not replace that
// first settled list.
TEST_F(AdbLinksTest, DeviceListWaitsForTheAssignedHandsetsAndNamesAMissingOne)
{
    const QByteArray master = "emulator-5554\tdevice\n";
    const QByteArray slave = "emulator-5556\tdevice\n";
    struct Case {
        const char* name;
        const char* savedMaster; // the saved assignment; empty: none
        const char* savedSlave;
        const char* readyBefore;  // ready before the server restarted
        QList<QByteArray> chunks; // sent a moment apart
        bool waitsOut;            // settles only when the wait runs out
        // Return value of the serial request; 1 even when an assigned handset is missing and only
        // logged.
        int result;
        // Expected serials of device slots 0 and 1; empty means the slot stays unfilled.
        QByteArray master, slave;
        // Exact log lines expected, naming the handset that is not listed or not ready.
        QStringList lines;
    } cases[] = {
        {"one handset", "", "", "", {"OKAY", Framed(slave)}, false, 1, "emulator-5556", "", {}},
        {"two handsets in pieces, then a second block", "", "", "",
         {"OK", "AY002Aemulator-5554\tdev", "ice\nemulator-5556\tdevice\n", Framed("emulator-9999\tdevice\n")}, false, 1,
         "emulator-5554", "emulator-5556", {}},
        {"unauthorized first", "", "", "", {"OKAY" + Framed("R58M12345678\tunauthorized\n" + slave)}, false, 1,
         "emulator-5556", "", {}},
        {"offline only", "", "", "", {"OKAY" + Framed("emulator-5554\toffline\n")}, true, 0, "", "", {}},
        {"just OKAY", "", "", "", {"OKAY"}, true, 0, "", "", {}},
        {"refused", "", "", "", {"FAIL0004oops"}, false, 0, "", "", {}},
        // A restarted server lists nothing at first and registers the
        // handsets one by one.
        {"assigned handsets register one by one", "emulator-5554", "emulator-5556", "",
         {"OKAY", Framed(""), Framed("emulator-5554\toffline\n"), Framed(master),
          Framed(master + "emulator-5556\toffline\n"), Framed(master + slave)},
         false, 1, "emulator-5554", "emulator-5556", {}},
        {"no assignment: a handset coming up is waited for", "", "", "",
         {"OKAY", Framed(""), Framed(master + "emulator-5556\toffline\n"), Framed(master + slave)}, false, 1,
         "emulator-5554", "emulator-5556", {}},
        {"assigned slave never comes", "emulator-5554", "emulator-5556", "", {"OKAY", Framed(""), Framed(master)}, true, 1,
         "emulator-5554", "", {"FAIL :: SLAVE : 000 : [MSG : HANDSET emulator-5556 NOT LISTED]"}},
        {"assigned master not authorized", "emulator-5554", "emulator-5556", "",
         {"OKAY", Framed("emulator-5554\tunauthorized\n" + slave)}, true, 1, "emulator-5556", "",
         {"FAIL :: MASTER : 000 : [MSG : HANDSET emulator-5554 NOT READY (unauthorized)]"}},
        // Without an assignment, the handsets ready before the restart are
        // waited for: the first that registers is not taken for the whole list.
        {"handsets ready before register one by one", "", "", "emulator-5554 emulator-5556",
         {"OKAY", Framed(""), Framed(slave), Framed(master + slave)}, false, 1, "emulator-5554", "emulator-5556", {}},
        {"a handset ready before never comes back", "", "", "emulator-5554 emulator-5556",
         {"OKAY", Framed(""), Framed(slave)}, true, 1, "emulator-5556", "", {}},
    };
    QStringList lines;
    // Every log line is collected so each case can compare the full list.
    SetIfsLineSink([&lines](int, const QString& line) { lines << line; });
    for (const Case& c : cases) {
        // The script answers the single track-devices request with the case's chunks. It then
        // keeps the connection open as the real server does, so completion cannot come from a
        // close.
        FakeAdbServer server([&c](FakeAdbSession& s) {
            s.ReadRequest();
            for (const QByteArray& chunk : c.chunks) {
                s.Send(chunk);
                // The pause makes each chunk arrive as its own list update, so the client sees
                // handsets register one at a time.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
            s.WaitForClientClose(); // the server keeps track-devices open
        });
        QFile::remove(m_folder.file("DeviceInfo.cfg"));
        g_DeviceAssignment = DeviceAssignment();
        CopyTextField(g_DeviceAssignment.szMasterSerial, 260, c.savedMaster);
        CopyTextField(g_DeviceAssignment.szSlaveSerial, 260, c.savedSlave);
        // The count of nonempty saved serials: both set gives 2, none gives 0.
        g_DeviceAssignment.nCount = (*c.savedMaster ? 1 : 0) + (*c.savedSlave ? 1 : 0);
        // Both flags start at 1. The checks at the end therefore show that the command clears the
        // flag of any slot it leaves empty.
        g_DeviceState[0].nPresent = g_DeviceState[1].nPresent = 1;
        lines.clear();
        // Lists that settle must not need the wait's end; the others are cut short.
        CIFSAdb::SetReplyWaitCap(c.waitsOut ? 300 : 0);
        ASSERT_EQ(Create(0, server.Port()), 1);
        // An empty readyBefore is passed as a null parameter, not as an empty string.
        EXPECT_EQ(Request(0, ADB_SERIAL_CMD, *c.readyBefore ? c.readyBefore : nullptr), c.result) << c.name;
        // Exactly one framed request, however many list blocks arrive.
        EXPECT_EQ(server.Requests(), QList<QByteArray>{"0012host:track-devices"}) << c.name;
        // Slot 0 takes the first usable handset, not a fixed serial. In "one handset",
        // emulator-5556 lands in slot 0, and an unauthorized entry listed first is skipped.
        EXPECT_EQ(QByteArray(g_DeviceState[0].szSerial), c.master) << c.name;
        EXPECT_EQ(QByteArray(g_DeviceState[1].szSerial), c.slave) << c.name;
        EXPECT_EQ(g_DeviceState[0].nPresent, c.master.isEmpty() ? 0 : 1) << c.name;
        EXPECT_EQ(g_DeviceState[1].nPresent, c.slave.isEmpty() ? 0 : 1) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
        m_vorrax.m_sVorraxF.ADBDestroy(0);
    }
    SetIfsLineSink(nullptr);
}

TEST_F(AdbLinksTest, LogcatChannelAndTheLiveCheckAfterEachRequest)
{
    FakeAdbServer server(TransportThen({"OKAY"}));
    ASSERT_EQ(Create(0, server.Port()), 1);
    // Only the logcat channel sends the master transport; creating channel 0 added nothing to
    // Requests().
    ASSERT_EQ(Create(SOC_LOGCAT_MASTER_I, server.Port()), 1) << "creating a logcat channel selects the transport";
    EXPECT_EQ(server.Requests(), QList<QByteArray>{kMasterTransport});
    EXPECT_EQ(g_DeviceState[0].nLogcatTransport, 1);

    // Not linked or not running: no check.
    EXPECT_EQ(Request(0, CHANNEL_READY_CMD), 1);
    EXPECT_EQ(server.Requests().size(), 2);
    // A linked master in a script run: its logcat link is reopened after the request.
    g_DeviceState[0].nLinked = 1;
    g_DeviceState[0].nRunState = UI_STATE_SCRIPT_RUN;
    g_DeviceState[0].dwLogcatCheck = 0;
    EXPECT_EQ(Request(0, CHANNEL_READY_CMD), 1);
    EXPECT_EQ(server.Requests().size(), 4);
    EXPECT_NE(g_DeviceState[0].dwLogcatCheck, 0u);
    // With logcat switched off, the request goes out alone again: 4 to 5.
    g_DeviceState[0].nLogcatOff = 1;
    EXPECT_EQ(Request(0, CHANNEL_READY_CMD), 1);
    EXPECT_EQ(server.Requests().size(), 5);
    EXPECT_EQ(Request(SOC_LOGCAT_MASTER_I, CHANNEL_CLOSE_CMD), 1);
}

namespace {

// The framebuffer of `picture` behind a transport, in 1000-byte chunks.
FakeAdbServer::Script FramebufferScript(const QByteArray& data, int failures = 0)
{
    // The counter is shared by every copy of the script, so `failures` counts framebuffer requests
    // across connections, not within one.
    auto served = std::make_shared<std::atomic<int>>(0);
    return [data, failures, served](FakeAdbSession& s) {
        if (s.ReadRequest().isEmpty())
            return;
        s.Send("OKAY");
        if (s.ReadRequest().isEmpty())
            return;
        // The first `failures` framebuffer requests are refused as busy; later ones get the data.
        if ((*served)++ < failures) {
            s.Send("FAIL0004busy");
            return;
        }
        // The reply is cut into 1000-byte slices, so the client must join many chunks before it
        // has the whole frame.
        const QByteArray reply = "OKAY" + data;
        for (qsizetype at = 0; at < reply.size(); at += 1000)
            s.Send(reply.mid(at, 1000));
    };
}

} // namespace

// With 0 or 1 refusals the capture succeeds. With 2 it fails after exactly two tries, so the
// client retries once.
TEST_F(AdbLinksTest, ScreenCaptureRetriesOnceAndKeepsTheHeader)
{
    const QByteArray data = FramebufferData(TestPicture(), 16);
    for (int failures : {0, 1, 2}) {
        FakeAdbServer server(FramebufferScript(data, failures));
        ASSERT_EQ(Create(4, server.Port()), 1);
        // Index 3 is cleared so the check below shows the header is rewritten from this capture.
        g_DeviceState[1].sFbHeader[3] = 0;
        EXPECT_EQ(Request(4, ADB_SHELL_GET_SCREEN_CMD), failures < 2 ? 1 : 0) << failures;
        const int tries = failures == 0 ? 1 : 2;
        EXPECT_EQ(server.Requests().count(Framed("framebuffer:")), tries);
        if (failures < 2) {
            // The reply is the 4 status bytes plus every byte of the framebuffer data.
            EXPECT_EQ(m_req.nReplyLen, 4 + data.size());
            EXPECT_EQ(QByteArray(m_req.pszReply, m_req.nReplyLen), "OKAY" + data);
            // Index 1 is the depth passed to FramebufferData (16); indices 3 and 4 are the 12x10
            // size.
            const int want[13] = {1, 16, 240, 12, 10, 11, 5, 0, 5, 5, 6, 0, 0};
            for (int i = 0; i < 13; ++i)
                EXPECT_EQ(g_DeviceState[1].sFbHeader[i], want[i]) << i;
            EXPECT_EQ(g_DeviceState[1].nScreenW, 12);
        }
        m_vorrax.m_sVorraxF.ADBDestroy(4);
    }
}

TEST_F(AdbLinksTest, ScreenOptionsReadSaveCompareAndCrop)
{
    const QImage picture = TestPicture();
    const QByteArray data = FramebufferData(picture, 32);
    FakeAdbServer server(FramebufferScript(data));
    ASSERT_EQ(Create(0, server.Port()), 1);
    // Each capture rebuilds the request from a blank HandsetRequest, so no option from an earlier
    // capture carries over.
    const auto capture = [&](auto setOptions) {
        m_req = HandsetRequest();
        m_req.nSocId = 0;
        m_req.nCmd = ADB_SHELL_GET_SCREEN_CMD;
        setOptions(m_req);
        return Request(m_req);
    };

    // Pixels, (0, 0) included: from the pixels, never the header.
    for (const QPoint pt : {QPoint(0, 0), QPoint(11, 9), QPoint(4, 6)}) {
        // (0, 0) is included because a pixel read from the wrong offset would land in the header
        // bytes.
        EXPECT_EQ(capture([&](HandsetRequest& r) { r.bGetPixel = 1; r.nX = pt.x(); r.nY = pt.y(); }), 1);
        const QColor want = picture.pixelColor(pt);
        EXPECT_EQ(QColor(m_req.byRed, m_req.byGreen, m_req.byBlue), want) << pt.x() << "," << pt.y();
    }
    // x = 12 is one column past the 12-pixel-wide screen.
    EXPECT_EQ(capture([](HandsetRequest& r) { r.bGetPixel = 1; r.nX = 12; r.nY = 0; }), 0) << "off the screen";

    // Save a region into the run's log folder, upright and without alpha.
    COutputWnd::BeginRunLog();
    ASSERT_FALSE(COutputWnd::GetCurrentFolder().isEmpty());
    EXPECT_EQ(capture([](HandsetRequest& r) {
                  r.bSaveImage = 1; r.nLeft = 8; r.nTop = 2; r.nWidth = 4; r.nHeight = 5;
                  strcpy(r.szImageName, "region.png");
              }), 1);
    QImage saved(COutputWnd::GetCurrentFolder() + "/region.png");
    ASSERT_FALSE(saved.isNull());
    EXPECT_FALSE(saved.hasAlphaChannel());
    // Compared as RGB888, because the saved file drops alpha while the test picture may keep it.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB888), picture.copy(8, 2, 4, 5).convertToFormat(QImage::Format_RGB888));
    // A region that cannot be saved leaves the answer at 1 (the screen was
    // captured) and says why in the log.
    QStringList lines;
    SetIfsLineSink([&lines](int, const QString& line) { lines << line; });
    const struct {
        int left, width;
        const char* name;
        const char* why;
    } unsaved[] = {{0, 2, "../escape.png", "leaves the log folder"},
                   {0, 2, "/tmp/escape.png", "leaves the log folder"},
                   {10, 4, "wide.png", "is not on the 12x10 screen"},
                   {0, 2, "nofolder/x.png", "cannot be written"}};
    // In every case the capture itself still returns 1, no file appears, and exactly one log line
    // names the file and the reason. For "wide.png", left 10 plus width 4 reaches column 14, past
    // the 12-pixel screen.
    for (const auto& u : unsaved) {
        lines.clear();
        EXPECT_EQ(capture([&](HandsetRequest& r) {
                      r.bSaveImage = 1; r.nLeft = u.left; r.nWidth = u.width; r.nHeight = 1;
                      strcpy(r.szImageName, u.name);
                  }), 1) << u.name;
        EXPECT_FALSE(QFileInfo::exists(COutputWnd::GetCurrentFolder() + "/" + QString::fromLatin1(u.name)));
        ASSERT_EQ(lines.size(), 1) << u.name;
        EXPECT_TRUE(lines[0].contains(QLatin1String(u.name)) && lines[0].contains(QLatin1String(u.why)))
            << lines[0].toStdString();
    }
    SetIfsLineSink(nullptr);
    // A name written on Windows: "\" sub-folder in another letter case.
    ASSERT_TRUE(QDir(COutputWnd::GetCurrentFolder()).mkpath("Shots"));
    EXPECT_EQ(capture([](HandsetRequest& r) {
                  r.bSaveImage = 1; r.nWidth = 2; r.nHeight = 2; strcpy(r.szImageName, "shots\\Corner.png");
              }), 1);
    EXPECT_TRUE(QFileInfo(COutputWnd::GetCurrentFolder() + "/Shots/Corner.png").isFile());

    // Compare with the saved region as the reference.
    QDir().mkpath(CAppUtils::GetImageSourceFolder());
    ASSERT_TRUE(QFile::copy(COutputWnd::GetCurrentFolder() + "/region.png",
                            CAppUtils::GetImageSourceFolder() + "/ref.png"));
    QDir().mkpath(CAppUtils::GetImageSourceFolder() + "/Home");
    ASSERT_TRUE(QFile::copy(COutputWnd::GetCurrentFolder() + "/region.png",
                            CAppUtils::GetImageSourceFolder() + "/Home/Ref.png"));
    struct Compare {
        int left, top;
        const char* name;
        int same;
    } compares[] = {{8, 2, "ref.png", 1}, {7, 2, "ref.png", 0}, {8, 2, "missing.png", 0}, {9, 2, "ref.png", 0},
                    {8, 2, "../ref.png", 0}, {8, 2, "home\\REF.png", 1}, {8, 2, "home\\missing.png", 0}};
    // Both error ranges are set to 0, so only an exact pixel match counts as the same.
    g_MFrameOption.SetOption(QStringLiteral("RGB Error Range"), OPT_RGB_ERROR_RANGE, QStringLiteral("0"));
    g_MFrameOption.SetOption(QStringLiteral("Pixel Error Range"), OPT_PIXEL_ERROR_RANGE, QStringLiteral("0"));
    // Only (8, 2) matches the reference. (7, 2) is shifted one column, (9, 2) runs to column 13,
    // and "../ref.png" leaves the image folder. All still return 1 and report the difference in
    // bImageSame.
    for (const Compare& c : compares) {
        EXPECT_EQ(capture([&](HandsetRequest& r) {
                      r.bCompareImage = 1; r.nLeft = c.left; r.nTop = c.top; r.nWidth = 4; r.nHeight = 5;
                      strcpy(r.szImageName, c.name);
                  }), 1);
        EXPECT_EQ(m_req.bImageSame, c.same) << c.left << " " << c.name;
    }

    // Crop: the block of the region replaces the start of the reply data.
    EXPECT_EQ(capture([](HandsetRequest& r) { r.bCropImage = 1; r.nLeft = 8; r.nTop = 1; r.nWidth = 3; r.nHeight = 2; }), 1);
    EXPECT_EQ(m_req.nReplyLen, 4 + data.size());
    // At 32 bpp a row is 12 * 4 bytes after the 52-byte header. Row 1, column 8 starts at 52 + 20
    // * 4 = 132, and three pixels are 12 bytes. The two rows make the 24 bytes that follow "OKAY".
    const QByteArray block = data.mid(52 + (1 * 12 + 8) * 4, 12) + data.mid(52 + (2 * 12 + 8) * 4, 12);
    EXPECT_EQ(QByteArray(m_req.pszReply + 4, 24), block);
    // Left 10 plus width 3 passes the 12-pixel edge, so the crop fails.
    EXPECT_EQ(capture([](HandsetRequest& r) { r.bCropImage = 1; r.nLeft = 10; r.nWidth = 3; r.nHeight = 1; }), 0);
}
