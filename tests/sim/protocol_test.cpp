// Byte-level tests of the simulator's protocol code: adb messages, the sync
// service's packets, the framebuffer reply and the line helpers.
#include "adbmessage.h"
#include "framebuffer.h"
#include "requestlog.h"
#include "syncprotocol.h"
#include "textlines.h"

#include <gtest/gtest.h>

using namespace qbsim;

namespace {
// Builds expected wire bytes from hex so that each field can be written as its own quoted group.
QByteArray Hex(const char* hex)
{
    return QByteArray::fromHex(hex);
}

// Drains every complete message the reader holds now. It stops at the first status other than
// Message, and the error text is dropped.
std::vector<AdbMessage> ReadAll(AdbMessageReader& reader)
{
    std::vector<AdbMessage> out;
    AdbMessage message;
    QString error;
    while (reader.Next(&message, &error) == AdbMessageReader::Status::Message)
        out.push_back(message);
    return out;
}
} // namespace

// The header is six little-endian 32-bit words: command, arg0, arg1, payload length, payload
// checksum and magic, followed by the payload.
TEST(AdbMessageTest, EncodesHeaderFieldsLittleEndianWithMagicAndChecksum)
{
    // OKAY(1, 2) with no payload: magic is the command's complement.
    EXPECT_EQ(EncodeAdbMessage({A_OKAY, 1, 2, {}}),
              Hex("4f4b4159" "01000000" "02000000" "00000000" "00000000" "b0b4bea6"));
    // WRTE(7, 0x0102) with "ab": length 2, checksum 0x61 + 0x62.
    EXPECT_EQ(EncodeAdbMessage({A_WRTE, 7, 0x0102, "ab"}),
              Hex("57525445" "07000000" "02010000" "02000000" "c3000000" "a8adabba") + "ab");
}

TEST(AdbMessageTest, ReaderJoinsMessagesFedByteByByteAndSplitsJoinedOnes)
{
    // The OPEN payload is built with an explicit length of 9 so that it keeps its terminating NUL.
    const QByteArray stream = EncodeAdbMessage({A_CNXN, 0x01000000, 4096, "host::\0"})
                              + EncodeAdbMessage({A_OPEN, 5, 0, QByteArray("shell:ls\0", 9)})
                              + EncodeAdbMessage({A_CLSE, 5, 1, {}});
    // Feeding one byte at a time checks that the reader holds partial headers and payloads across
    // Feed calls and only hands out whole messages.
    AdbMessageReader bytewise;
    std::vector<AdbMessage> messages;
    for (char c : stream) {
        bytewise.Feed(QByteArray(1, c));
        for (const AdbMessage& m : ReadAll(bytewise))
            messages.push_back(m);
    }
    AdbMessageReader whole;
    whole.Feed(stream);
    std::vector<AdbMessage> together = ReadAll(whole);

    // The byte-wise and all-at-once readings must give identical messages.
    for (const std::vector<AdbMessage>* list : {&messages, &together}) {
        ASSERT_EQ(list->size(), 3u);
        EXPECT_EQ((*list)[0].command, A_CNXN);
        EXPECT_EQ((*list)[0].arg1, 4096u);
        EXPECT_EQ((*list)[1].command, A_OPEN);
        EXPECT_EQ((*list)[1].arg0, 5u);
        // The service name is expected without the payload's terminating NUL.
        EXPECT_EQ(ServiceName((*list)[1].payload), QByteArray("shell:ls"));
        EXPECT_EQ((*list)[2].command, A_CLSE);
        EXPECT_TRUE((*list)[2].payload.isEmpty());
    }
}

TEST(AdbMessageTest, BrokenHeadersFailTheStreamForGood)
{
    QByteArray badMagic = EncodeAdbMessage({A_OKAY, 1, 2, {}});
    // Byte 20 opens the magic word, so the magic no longer complements the command.
    badMagic[20] = 0;
    QByteArray tooLong = EncodeAdbMessage({A_WRTE, 1, 2, {}});
    // Byte 14 is the third byte of the length word: 0x20 << 16 is 0x200000, over the 1 MiB limit
    // given to the reader.
    tooLong[14] = 0x20; // announces 2 MiB
    for (const QByteArray& bytes : {badMagic, tooLong}) {
        AdbMessageReader reader(1024 * 1024);
        reader.Feed(bytes);
        AdbMessage message;
        QString error;
        EXPECT_EQ(reader.Next(&message, &error), AdbMessageReader::Status::Error);
        EXPECT_FALSE(error.isEmpty());
        // A valid message fed after the error still yields Error, so one bad header ends the
        // stream.
        reader.Feed(EncodeAdbMessage({A_OKAY, 1, 2, {}}));
        EXPECT_EQ(reader.Next(&message, &error), AdbMessageReader::Status::Error);
    }
}

TEST(AdbMessageTest, BannerNamesProductWithAnEmptyFeatureList)
{
    const QMap<QString, QString> props{{"ro.product.name", "qxsim"},
                                       {"ro.product.model", "QX-SIM-M"},
                                       {"ro.product.device", "dev"},
                                       {"ro.build.version.release", "4.2.2"}};
    // The banner lists name, model and device in that order. The release property is not part of
    // it, and the features list stays empty.
    EXPECT_EQ(DeviceBanner(props),
              QByteArray("device::ro.product.name=qxsim;ro.product.model=QX-SIM-M;ro.product.device=dev;features="));
}

TEST(SyncProtocolTest, ReaderCutsRequestsDataAndDoneAtAnySplit)
{
    // The stream holds SEND with length 13 and the target, DATA with 3 bytes, then DONE, then QUIT
    // with 0. DONE's second word is a value, not a payload length.
    const QByteArray stream = Hex("53454e44" "0d000000") + "/data/x,33188" + Hex("44415441" "03000000") + "abc"
                              + Hex("444f4e45" "78563412") + Hex("51554954" "00000000");
    // Chunks of 1, 3 and 7 bytes split headers and payloads at different points, while 1000
    // delivers the stream in one Feed.
    for (int chunk : {1, 3, 7, 1000}) {
        SyncPacketReader reader;
        std::vector<SyncPacket> packets;
        for (int at = 0; at < stream.size(); at += chunk) {
            reader.Feed(stream.mid(at, chunk));
            SyncPacket packet;
            QString error;
            while (reader.Next(&packet, &error) == SyncPacketReader::Status::Packet)
                packets.push_back(packet);
        }
        ASSERT_EQ(packets.size(), 4u) << "chunk " << chunk;
        EXPECT_EQ(packets[0].id, QByteArray("SEND"));
        EXPECT_EQ(packets[0].payload, QByteArray("/data/x,33188"));
        EXPECT_EQ(packets[1].id, QByteArray("DATA"));
        EXPECT_EQ(packets[1].payload, QByteArray("abc"));
        EXPECT_EQ(packets[2].id, QByteArray("DONE"));
        EXPECT_EQ(packets[2].value, 0x12345678u);
        EXPECT_TRUE(packets[2].payload.isEmpty());
        EXPECT_EQ(packets[3].id, QByteArray("QUIT"));
    }
}

TEST(SyncProtocolTest, UnknownIdsAndOversizedChunksBreakTheStream)
{
    // The three cases are an unrecognised id, a DATA announcing 0x00010001 = 65537 bytes, and a
    // RECV announcing 0x1001 = 4097 bytes.
    for (const QByteArray& bytes : {Hex("58585858" "00000000"), Hex("44415441" "01000100"), Hex("52454356" "01100000")}) {
        SyncPacketReader reader;
        reader.Feed(bytes);
        SyncPacket packet;
        QString error;
        EXPECT_EQ(reader.Next(&packet, &error), SyncPacketReader::Status::Error) << bytes.toHex().constData();
    }
}

TEST(SyncProtocolTest, RepliesHaveTheShapesTheHostReads)
{
    // STAT carries mode, size and mtime little-endian: 0100644 is 0x81a4, which gives a4810000,
    // and 14 gives 0e000000.
    EXPECT_EQ(SyncStatReply(0100644, 14, 0x01020304), Hex("53544154" "a4810000" "0e000000" "04030201"));
    // DENT adds a name length and the name after mode 0x41ed, size 0x1000 and mtime 1.
    EXPECT_EQ(SyncDentReply(040755, 4096, 1, "ab"),
              Hex("44454e54" "ed410000" "00100000" "01000000" "02000000") + "ab");
    // The LIST end is padded to DENT's 16 bytes after the id, while the RECV end carries one zero
    // word.
    EXPECT_EQ(SyncListDone(), QByteArray("DONE") + QByteArray(16, '\0'));
    EXPECT_EQ(SyncRecvDone(), QByteArray("DONE") + QByteArray(4, '\0'));
    EXPECT_EQ(SyncDataReply("xyz"), Hex("44415441" "03000000") + "xyz");
    EXPECT_EQ(SyncOkay(), QByteArray("OKAY") + QByteArray(4, '\0'));
    EXPECT_EQ(SyncFail("no"), Hex("4641494c" "02000000") + "no");
}

TEST(SyncProtocolTest, SendTargetSplitsAtTheLastComma)
{
    struct Case {
        const char* target;
        const char* path;
        quint32 mode;
    } cases[] = {
        {"/data/local/tmp/qoragent,33188", "/data/local/tmp/qoragent", 33188},
        {"/sdcard/a,b.txt,33261", "/sdcard/a,b.txt", 33261},
        {"/sdcard/plain", "/sdcard/plain", 0100644},
        {"/sdcard/x,notanumber", "/sdcard/x,notanumber", 0100644},
    };
    for (const Case& c : cases) {
        QByteArray path;
        quint32 mode = 0;
        SplitSendTarget(c.target, &path, &mode);
        EXPECT_EQ(path, QByteArray(c.path)) << c.target;
        EXPECT_EQ(mode, c.mode) << c.target;
    }
}

TEST(FramebufferTest, ThirtyTwoBitReplyCarriesRgbaBytesAfterTheVersionOneHeader)
{
    // Two pixels at 4 bytes each give 8 bytes of pixel data after the header.
    QImage image(2, 1, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, QColor(10, 20, 30, 255));
    image.setPixelColor(1, 0, QColor(200, 100, 50, 255));
    const QByteArray reply = FramebufferReply(image, 32);
    ASSERT_EQ(reply.size(), kFramebufferHeaderSize + 8);
    FramebufferHeader h;
    ASSERT_TRUE(ParseFramebufferHeader(reply, &h));
    EXPECT_EQ(h.version, 1u);
    EXPECT_EQ(h.bpp, 32u);
    EXPECT_EQ(h.size, 8u);
    EXPECT_EQ(h.width, 2u);
    EXPECT_EQ(h.height, 1u);
    // The header lists offset and length for red, blue, green and alpha in that order. RGBA byte
    // order puts red at bit 0, green at 8, blue at 16 and alpha at 24.
    EXPECT_EQ(std::vector<quint32>({h.redOffset, h.redLength, h.blueOffset, h.blueLength, h.greenOffset,
                                    h.greenLength, h.alphaOffset, h.alphaLength}),
              std::vector<quint32>({0, 8, 16, 8, 8, 8, 24, 8}));
    // Each pixel is sent as its r, g, b, a bytes: 10, 20, 30, 255 becomes 0a141eff.
    EXPECT_EQ(reply.mid(kFramebufferHeaderSize), Hex("0a141eff" "c86432ff"));
}

TEST(FramebufferTest, SixteenBitReplyPacksRgb565LittleEndian)
{
    QImage image(3, 1, QImage::Format_RGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(1, 0, QColor(0, 255, 0));
    image.setPixelColor(2, 0, QColor(8, 4, 255));
    const QByteArray reply = FramebufferReply(image, 16);
    FramebufferHeader h;
    ASSERT_TRUE(ParseFramebufferHeader(reply, &h));
    EXPECT_EQ(h.bpp, 16u);
    // Three pixels at 2 bytes each give 6 bytes.
    EXPECT_EQ(h.size, 6u);
    EXPECT_EQ(std::vector<quint32>({h.redOffset, h.redLength, h.blueOffset, h.blueLength, h.greenOffset,
                                    h.greenLength, h.alphaOffset, h.alphaLength}),
              std::vector<quint32>({11, 5, 0, 5, 5, 6, 0, 0}));
    // 0xF800, 0x07E0, (1 << 11) | (1 << 5) | 31 = 0x083F
    EXPECT_EQ(reply.mid(kFramebufferHeaderSize), Hex("00f8" "e007" "3f08"));
}

TEST(FramebufferTest, RefusesOtherDepthsEmptyImagesAndShortHeaders)
{
    QImage image(1, 1, QImage::Format_RGB32);
    // Only depths 32 and 16 are produced. A 24-bit request and a null image both give an empty
    // reply.
    EXPECT_TRUE(FramebufferReply(image, 24).isEmpty());
    EXPECT_TRUE(FramebufferReply(QImage(), 32).isEmpty());
    FramebufferHeader h;
    // A 51-byte buffer is refused as too short for a header.
    EXPECT_FALSE(ParseFramebufferHeader(QByteArray(51, '\0'), &h));
}

TEST(TextLinesTest, RequestLineIsTakenUpToTheFirstLineFeed)
{
    struct Case {
        QByteArray buffer;
        bool complete;
        QByteArray line;
        QByteArray rest;
    } cases[] = {
        {"LIST\n", true, "LIST", ""},
        {QByteArray("version\n\0", 9), true, "version", QByteArray(1, '\0')},
        {"QOR_SETEDITTEXT w v a, b\r\n\n", true, "QOR_SETEDITTEXT w v a, b", "\n"},
        {"touch click 1 2", false, "", "touch click 1 2"},
        {"", false, "", ""},
    };
    for (Case& c : cases) {
        QByteArray line;
        QByteArray buffer = c.buffer;
        EXPECT_EQ(TakeRequestLine(buffer, &line), c.complete) << c.buffer.constData();
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(buffer, c.rest);
    }
}

TEST(TextLinesTest, LogEscapesKeepOneRequestOnOneLineAndRoundTrip)
{
    // The samples cover NUL, CR and LF, backslash, tab, control and high bytes, and multibyte
    // UTF-8.
    const QByteArray samples[] = {
        QByteArray("version\n\0", 9), "a\r\n\nb", "back\\slash\ttab", "\x01\x7f\xff", "한글 text",
    };
    for (const QByteArray& sample : samples) {
        const QString escaped = EscapeForLog(sample);
        EXPECT_FALSE(escaped.contains(QLatin1Char('\n'))) << escaped.toStdString();
        EXPECT_FALSE(escaped.contains(QLatin1Char('\r')));
        EXPECT_EQ(UnescapeLog(escaped), sample) << escaped.toStdString();
    }
    // LF and NUL become two-character backslash escapes.
    EXPECT_EQ(EscapeForLog(QByteArray("version\n\0", 9)), QStringLiteral("version\\n\\0"));

    LogEntry entry;
    ASSERT_TRUE(ParseLogLine(FormatLogLine("slave", "vsr", "QOR_DUMP 41 x\n"), &entry));
    EXPECT_EQ(entry.handset, QStringLiteral("slave"));
    EXPECT_EQ(entry.kind, QStringLiteral("vsr"));
    EXPECT_EQ(entry.text, QByteArray("QOR_DUMP 41 x\n"));
    // A line without two blanks does not parse.
    EXPECT_FALSE(ParseLogLine(QStringLiteral("garbage"), &entry));
}

TEST(TextLinesTest, ShellWordsFollowQuotingRules)
{
    struct Case {
        const char* command;
        bool ok;
        QStringList words;
    } cases[] = {
        {"pm 'install' '/data/local/tmp/a b.apk'", true, {"pm", "install", "/data/local/tmp/a b.apk"}},
        {"echo \"a\\\"b\" c\\ d", true, {"echo", "a\"b", "c d"}},
        {"  ls   /sdcard  ", true, {"ls", "/sdcard"}},
        {"echo ''", true, {"echo", ""}},
        {"rm 'unclosed", false, {}},
        {"", true, {}},
    };
    for (const Case& c : cases) {
        QStringList words;
        EXPECT_EQ(SplitShellWords(QString::fromUtf8(c.command), &words), c.ok) << c.command;
        // Words are only compared when the split succeeds.
        if (c.ok) {
            EXPECT_EQ(words, c.words) << c.command;
        }
    }
}
