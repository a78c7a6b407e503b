// The receive paths of the device channels, fed chunk by chunk as the
// device-link library's reader threads feed them: joining, growth,
// completion by link kind and code, and late chunks.
#include "iface/channelreply.h"
#include "iface/devicestate.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstring>

using namespace channelreply;

namespace {

// Each test gets fresh channel buffers and cleared device states; the buffers are freed after it.
class ChannelReplyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AllocateChannelBuffers();
        for (DeviceState& d : g_DeviceState)
            d.Clear();
    }
    void TearDown() override { FreeChannelBuffers(); }

    // Feeds bytes as the reader threads do, through the same OnChunk entry point.
    static void Chunk(int soc, const QByteArray& bytes)
    {
        OnChunk(soc, reinterpret_cast<const unsigned char*>(bytes.constData()), int(bytes.size()));
    }
    static QByteArray Buffer(int soc) { return QByteArray(BufferText(soc), BufferLength(soc)); }
    // Completed already (the event is set), without waiting.
    static bool Completed(int soc) { return g_ChannelBuffer[soc].hEvent->Wait(0); }
};

} // namespace

TEST_F(ChannelReplyTest, ChunksJoinInOrderAndTheOldMarkerBytesAreData)
{
    // Arm returns the generation that Wait and Disarm must name for this request.
    const uint64_t gen = Arm(SOC_ADB_MASTER_I, 13);
    Chunk(SOC_ADB_MASTER_I, "OK");
    Chunk(SOC_ADB_MASTER_I, "AYfirst ");
    // Bytes 0x01 and 0x20 are kept as plain data, and the empty chunk adds nothing. The total is
    // 10 + 2 + 4 = 16 bytes.
    Chunk(SOC_ADB_MASTER_I, QByteArray("\x01\x20", 2));
    Chunk(SOC_ADB_MASTER_I, QByteArray());
    Chunk(SOC_ADB_MASTER_I, "last");
    EXPECT_FALSE(Completed(SOC_ADB_MASTER_I)) << "a shell reply completes only when the server closes";
    OnClosed(SOC_ADB_MASTER_I);
    EXPECT_EQ(Wait(SOC_ADB_MASTER_I, gen, 1000), 1);
    EXPECT_EQ(Buffer(SOC_ADB_MASTER_I), QByteArray("OKAYfirst \x01\x20last", 16));
    // The buffer stays NUL-terminated after the last byte.
    EXPECT_EQ(g_ChannelBuffer[SOC_ADB_MASTER_I].pData[16], 0);
}

TEST_F(ChannelReplyTest, LongReplyDoublesTheBufferAndKeepsEveryByte)
{
    const uint64_t gen = Arm(SOC_ADB_SLAVE_I, 17);
    QByteArray sent;
    for (int i = 0; i < 40; ++i) {
        QByteArray piece(65536, char('a' + i % 26));
        if (i == 0)
            piece.replace(0, 4, "OKAY");
        sent += piece;
        Chunk(SOC_ADB_SLAVE_I, piece);
    }
    OnClosed(SOC_ADB_SLAVE_I);
    EXPECT_EQ(Wait(SOC_ADB_SLAVE_I, gen, 1000), 1);
    // 40 chunks of 65536 bytes are 2621440 bytes; with the NUL this is more than 2 MiB, so the
    // buffer grows 1, 2, then 4 MiB.
    EXPECT_EQ(g_ChannelBuffer[SOC_ADB_SLAVE_I].nCapacity, 4 * kChannelBufferBytes); // 2.5 MiB + NUL: 1, 2, then 4 MiB
    EXPECT_EQ(Buffer(SOC_ADB_SLAVE_I), sent);
}

TEST_F(ChannelReplyTest, AdbHostCompletionAndResultByAwaitedCode)
{
    struct Case {
        int code;
        QByteArray reply;
        bool closeAfter;
        bool completes;
        int result;
    } cases[] = {
        {5, "OKAY", false, true, 1},            // transport: first chunk, peer still open
        {5, "FAIL0010device not found", false, true, 0},
        {5, "FAIL", false, false, 0},                 // the reason is still to come
        {5, "FAIL0010device", false, false, 0},
        {5, "FAIL0010device", true, true, 0},         // the server closed: what came is all
        {6, "OKAYOKAY", true, true, 1},
        {6, "FAIL0004nope", true, true, 0},
        {8, "FAIL0004nope", true, true, 1},     // removing a forward: any answer
        {9, "", true, true, 1},
        {11, "OKAYResult: Parcel(00000000 00000001)", true, true, 1},
        {16, "FAIL0004nope", true, true, 0},
        {17, "OKAY....", true, true, 1},
        {4, "OKAY0015emulator-5554\tdevice\n", false, true, 0}, // first block complete: result untouched
        {4, "OKAY0015emulator", false, false, 0},
        {3, "OKAY", true, false, 0},             // not a reply this handler waits for
        {42, "OKAY", true, false, 0},
    };
    for (const Case& c : cases) {
        // Each case arms the master channel with its code, then feeds the reply and an optional
        // close.
        const uint64_t gen = Arm(SOC_ADB_MASTER_I, c.code);
        if (!c.reply.isEmpty())
            Chunk(SOC_ADB_MASTER_I, c.reply);
        if (c.closeAfter)
            OnClosed(SOC_ADB_MASTER_I);
        bool timedOut = false;
        // A zero timeout gives the result only if the reply has already completed; otherwise it
        // returns 0 and sets timedOut.
        EXPECT_EQ(Wait(SOC_ADB_MASTER_I, gen, 0, &timedOut), c.completes ? c.result : 0) << c.code << " " << c.reply.constData();
        EXPECT_EQ(timedOut, !c.completes) << c.code << " " << c.reply.constData();
        // A completed request leaves its result in the record; one that never
        // completed leaves it cleared.
        EXPECT_EQ(g_ChannelBuffer[SOC_ADB_MASTER_I].nResult, c.completes ? c.result : 0) << c.code;
    }
}

TEST_F(ChannelReplyTest, LateChunkAfterTheWaitNeverReachesTheNextReply)
{
    uint64_t gen = Arm(SOC_ADB_MASTER_I, 12);
    Chunk(SOC_ADB_MASTER_I, "OKAYpartial");
    // The sender gave up, so the later chunk and close must not reach the buffer.
    EXPECT_EQ(Wait(SOC_ADB_MASTER_I, gen, 0), 0); // the sender gave up
    Chunk(SOC_ADB_MASTER_I, " late");
    OnClosed(SOC_ADB_MASTER_I);
    EXPECT_EQ(Buffer(SOC_ADB_MASTER_I), QByteArray("OKAYpartial"));

    gen = Arm(SOC_ADB_MASTER_I, 12);
    // The new generation starts uncompleted, even though a close arrived for the old one.
    EXPECT_FALSE(Completed(SOC_ADB_MASTER_I)) << "the earlier close must not release this wait";
    Chunk(SOC_ADB_MASTER_I, "OKAYfresh");
    OnClosed(SOC_ADB_MASTER_I);
    // Bytes after the close are dropped; the reply stays "OKAYfresh".
    Chunk(SOC_ADB_MASTER_I, "after the end");
    EXPECT_EQ(Wait(SOC_ADB_MASTER_I, gen, 1000), 1);
    EXPECT_EQ(Buffer(SOC_ADB_MASTER_I), QByteArray("OKAYfresh"));

    // A stale disarm leaves a newer request armed.
    const uint64_t older = gen;
    gen = Arm(SOC_ADB_MASTER_I, 12);
    // Disarming with the older generation must leave the newer request armed, so its close still
    // completes it.
    Disarm(SOC_ADB_MASTER_I, older);
    Chunk(SOC_ADB_MASTER_I, "OKAYnew");
    OnClosed(SOC_ADB_MASTER_I);
    EXPECT_EQ(Wait(SOC_ADB_MASTER_I, gen, 1000), 1);
}

TEST_F(ChannelReplyTest, FocusReplySplitsIntoWindowIdAndTitle)
{
    struct Case {
        QByteArray reply;
        QByteArray id;
        QByteArray title;
    } cases[] = {
        {"4204c0e8 com.example.notes/com.example.notes.NoteList\n", "4204c0e8",
         "com.example.notes/com.example.notes.NoteList\n"},
        {"4204c0e8", "4204c0e8", ""},
        {"41f0a2b8 Title with blanks\n", "41f0a2b8", "Title with blanks\n"},
        {"abc " + QByteArray(300, 't'), "abc", QByteArray(259, 't')},
    };
    for (const Case& c : cases) {
        for (int soc : {SOC_VSR_MASTER_I, SOC_VSR_SLAVE_I}) {
            const uint64_t gen = Arm(soc, 26);
            // The reply is split after three bytes, so the window id crosses a chunk boundary on
            // both view-server channels.
            Chunk(soc, c.reply.left(3));
            Chunk(soc, c.reply.mid(3));
            OnClosed(soc);
            EXPECT_EQ(Wait(soc, gen, 1000), 1);
            // The id is the text before the first blank; the title is the rest, capped at 259
            // bytes in the 300-byte case.
            const DeviceState& d = g_DeviceState[DeviceOf(soc)];
            EXPECT_EQ(QByteArray(d.szWindowId), c.id);
            EXPECT_EQ(QByteArray(d.szFocusTitle), c.title);
        }
    }
    // Other view-server replies complete on the close and leave the focus alone.
    const uint64_t gen = Arm(SOC_VSR_MASTER_I, 27);
    Chunk(SOC_VSR_MASTER_I, "dump\n");
    OnClosed(SOC_VSR_MASTER_I);
    EXPECT_EQ(Wait(SOC_VSR_MASTER_I, gen, 1000), 1);
    // "abc" is still there from the last focus case: code 27 does not touch it.
    EXPECT_EQ(QByteArray(g_DeviceState[0].szWindowId), QByteArray("abc"));
}

TEST_F(ChannelReplyTest, AgentReplySucceedsWhenItSaysSuccessAnywhere)
{
    struct Case {
        int code;
        QByteArray reply;
        int result;
    } cases[] = {
        {41, "touch 10 20 SUCCESS\n", 1},
        {41, "SUCCESS", 1},
        {41, "FAILED\n", 0},
        {40, "display info 480 800 SUCCESS", 1},
        {40, "", 0},
        {3, "SUCCESS", 0}, // not an agent request: completes, result left as cleared
    };
    for (const Case& c : cases) {
        const uint64_t gen = Arm(SOC_AGENT_SLAVE_I, c.code);
        if (!c.reply.isEmpty())
            Chunk(SOC_AGENT_SLAVE_I, c.reply);
        OnClosed(SOC_AGENT_SLAVE_I);
        // The close completes every case, code 3 included; only the result differs.
        EXPECT_TRUE(g_ChannelBuffer[SOC_AGENT_SLAVE_I].hEvent->Wait(0)) << c.reply.constData();
        Disarm(SOC_AGENT_SLAVE_I, gen);
        EXPECT_EQ(g_ChannelBuffer[SOC_AGENT_SLAVE_I].nResult, c.result) << c.reply.constData();
    }
}

TEST_F(ChannelReplyTest, LogcatChannelTakesItsTransportAnswerAndKeepsNoText)
{
    uint64_t gen = Arm(SOC_LOGCAT_MASTER_I, 5);
    Chunk(SOC_LOGCAT_MASTER_I, "OKAY");
    // The transport answer completes on its first chunk, without a close.
    EXPECT_EQ(Wait(SOC_LOGCAT_MASTER_I, gen, 0), 1);
    gen = Arm(SOC_LOGCAT_MASTER_I, 23);
    Chunk(SOC_LOGCAT_MASTER_I, "I/ActivityManager: started\n");
    OnClosed(SOC_LOGCAT_MASTER_I);
    // Logcat text is not kept, and the closed request reports 0.
    EXPECT_EQ(BufferLength(SOC_LOGCAT_MASTER_I), 0);
    EXPECT_EQ(Wait(SOC_LOGCAT_MASTER_I, gen, 0), 0);
}
