// Base64 and hexadecimal text.
#include "common/base64.h"
#include "common/winutils.h"

#include <QByteArray>
#include <cstring>
#include <random>
#include <vector>
#include <gtest/gtest.h>

namespace {

QByteArray Encode(const QByteArray& in)
{
    // Pre-filling with '#' makes any byte EncodeInto leaves unwritten show up in the comparison.
    // The size check below requires EncodedSize to be exact; for example, 3 bytes give 4
    // characters.
    QByteArray text(int(CBase64::EncodedSize(uint32_t(in.size()))), '#');
    const uint32_t n = CBase64::EncodeInto(reinterpret_cast<const unsigned char*>(in.constData()), uint32_t(in.size()),
                                           reinterpret_cast<unsigned char*>(text.data()));
    EXPECT_EQ(qsizetype(n), text.size());
    return text;
}

QByteArray Decode(const QByteArray& in)
{
    // Source and destination are one buffer, so every Decode call exercises in-place decoding;
    // left(n) drops the unconsumed tail of the text.
    QByteArray buffer = in; // decoded over its own text
    const uint32_t n = CBase64::DecodeInto(reinterpret_cast<const unsigned char*>(buffer.constData()),
                                           uint32_t(buffer.size()), reinterpret_cast<unsigned char*>(buffer.data()));
    return buffer.left(qsizetype(n));
}

TEST(Base64, Rfc4648Vectors)
{
    // Lengths 1, 2 and 3 cover both padding forms and no padding. The last pair spans the
    // alphabet's ends: 0x00 0xFF 0xFE split into the 6-bit values 0, 15, 63 and 62, which are A,
    // P, / and +.
    const std::pair<QByteArray, QByteArray> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {QByteArray("\x00\xff\xfe", 3), "AP/+"},
    };
    for (const auto& [plain, text] : vectors) {
        EXPECT_EQ(Encode(plain), text) << plain.toHex().constData();
        EXPECT_EQ(Decode(text), plain) << text.constData();
    }
}

TEST(Base64, DecodeSkipsEverythingOutsideTheAlphabet)
{
    EXPECT_EQ(Decode("Zm9v\r\nYmFy"), "foobar");
    // The letters Zm9vYg are 36 bits: four whole bytes, with the 4 leftover bits dropped.
    EXPECT_EQ(Decode(" Zm 9v Y g = = "), "foob");
    EXPECT_EQ(Decode("Zm=9v"), "foo");           // "=" skipped wherever it stands
    EXPECT_EQ(Decode(QByteArray("Zm\x80\xff" "9v")), "foo");
    EXPECT_EQ(Decode("Z"), "");                  // one value gives nothing
}

TEST(Base64, CoderRefusesASecondConversionUntilCleared)
{
    CBase64 coder;
    EXPECT_FALSE(coder.Encode());
    EXPECT_FALSE(coder.SetInput(nullptr, 3));
    const unsigned char bytes[] = {'a', 'b', 'c'};
    ASSERT_TRUE(coder.SetInput(bytes, 3));
    ASSERT_TRUE(coder.Encode());
    // The output is compared as a C string, so it must end in a NUL; GetOutputLength leaves that
    // NUL out.
    EXPECT_STREQ(reinterpret_cast<const char*>(coder.GetOutput()), "YWJj");
    EXPECT_EQ(coder.GetOutputLength(), 4u);
    EXPECT_FALSE(coder.Encode());
    EXPECT_FALSE(coder.Decode());
    // A new SetInput lets the coder convert again after both conversions were refused.
    ASSERT_TRUE(coder.SetInput(reinterpret_cast<const unsigned char*>("YWJj"), 4));
    ASSERT_TRUE(coder.Decode());
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(coder.GetOutput()), 3), "abc");
    EXPECT_TRUE(coder.Clear());
    EXPECT_EQ(coder.GetOutput(), nullptr);
}

TEST(Base64, IntoCallersBufferAsQtConvertsIt)
{
    // Random bytes of every short length, and texts with foreign bytes in
    // them, against Qt's coder; decoding also over its own input.
    std::mt19937 rng(1214);
    for (int length = 0; length < 300; ++length) {
        QByteArray bytes(length, '\0');
        for (char& b : bytes)
            b = char(rng());
        // Eight spare '#' bytes follow the encoded size, so a write past the text is caught below.
        std::vector<unsigned char> text(CBase64::EncodedSize(uint32_t(length)) + 8, '#');
        const uint32_t n = CBase64::EncodeInto(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                               uint32_t(length), text.data());
        const QByteArray expected = bytes.toBase64();
        ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(text.data()), int(n)), expected) << length;
        ASSERT_EQ(text[n], '#') << "written past the text";

        QByteArray noisy = expected;
        // Inserts up to three bytes outside the alphabet (blank, CR, LF, '=', '*' or 0x80) at
        // random places, the end included.
        for (int i = int(rng() % 4); i > 0; --i)
            noisy.insert(int(rng() % uint32_t(noisy.size() + 1)), " \r\n=*\x80"[rng() % 6]);
        std::vector<unsigned char> buffer(noisy.begin(), noisy.end());
        const uint32_t m = CBase64::DecodeInto(buffer.data(), uint32_t(buffer.size()), buffer.data());
        ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(buffer.data()), int(m)), bytes) << noisy.constData();
    }
}

TEST(Hex, BytesToHexStringLinesAndOrder)
{
    CWinUtils utils;
    QByteArray forty(40, '\0');
    for (int i = 0; i < 40; ++i)
        forty[i] = char(i);
    const QString text = utils.BytesToHexString(reinterpret_cast<const unsigned char*>(forty.constData()), 40, 32, 0);
    const QStringList lines = text.split("\r\n");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].split(' ').size(), 33);
    EXPECT_EQ(lines[1].split(' ').size(), 7);
    // The last byte, 39, is hex 27, so the final value ends the second line with no break after
    // it.
    EXPECT_TRUE(lines[1].endsWith("27"));

    const unsigned char b[] = {0x01, 0xAB, 0x00};
    EXPECT_EQ(utils.BytesToHexString(b, 3, 0, 0), "01 AB 00");
    // A nonzero fourth argument prints the bytes last to first.
    EXPECT_EQ(utils.BytesToHexString(b, 3, 0, 1), "00 AB 01");
    EXPECT_EQ(utils.BytesToHexString(b, 3, 1, 0), "01 AB\r\n00\r\n"); // a break follows every multiple of n, the last byte too
    // Little-endian: the first byte is the lowest.
    EXPECT_EQ(utils.ReadUInt32(reinterpret_cast<const unsigned char*>("\x78\x56\x34\x12")), 0x12345678u);
}

TEST(Hex, HexStringToBytesCases)
{
    struct Case { const char* text; int size; int reverse; QByteArray bytes; int count; };
    const Case cases[] = {
        {"0a 1B", 4, 0, QByteArray("\x0a\x1b\x00\x00", 4), 2},
        {"G1", 4, 0, QByteArray("\x01\x00\x00\x00", 4), 1},
        {"0A1B", 4, 1, QByteArray("\x1b\x0a\x00\x00", 4), 2},
        {"ABC", 4, 0, QByteArray("\xab\x0c\x00\x00", 4), 1}, // odd last digit: low half of the next byte
        {"\t01\t02 03", 2, 0, QByteArray("\x01\x02", 2), 2}, // stops at the size
        {"", 2, 0, QByteArray("\x00\x00", 2), 0},
    };
    for (const Case& c : cases) {
        // Pre-filled with 0x55, so the expectations show that every byte up to the size is
        // cleared, written or not.
        QByteArray out(c.size, '\x55');
        EXPECT_EQ(CWinUtils().HexStringToBytes(c.text, reinterpret_cast<unsigned char*>(out.data()), c.size, c.reverse), c.count) << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
    }
}

TEST(Hex, HexStringToBytesNeverWritesPastTheSize)
{
    // 1024 bytes of output followed by a guard; the text has digits for more.
    std::vector<unsigned char> buffer(1024 + 16, 0xEE);
    // 2058 digits would fill 1029 bytes; the count of 1024 and the untouched 0xEE guard show that
    // the size caps the output.
    const QByteArray text(2 * 1024 + 10, 'F');
    EXPECT_EQ(CWinUtils().HexStringToBytes(text.constData(), buffer.data(), 1024, 0), 1024);
    EXPECT_EQ(buffer[1023], 0xFF);
    for (size_t i = 1024; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], 0xEE) << i;
}

TEST(Hex, BytesToHexTextAppends)
{
    char text[32] = "ID:";
    const unsigned char b[] = {0x0F, 0xA0};
    // The bytes are appended after the existing text as upper-case pairs joined by a space; a
    // count of 0 appends nothing.
    CWinUtils().BytesToHexText(b, text, 2);
    EXPECT_STREQ(text, "ID:0F A0");
    CWinUtils().BytesToHexText(b, text, 0);
    EXPECT_STREQ(text, "ID:0F A0");
}

TEST(Random, RangeEdges)
{
    CWinUtils utils;
    // The upper bound is excluded, so (5, 6) can only give 5; equal or reversed bounds give the
    // first argument.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(utils.RandomInRange(5, 6), 5);
    EXPECT_EQ(utils.RandomInRange(7, 3), 7);
    EXPECT_EQ(utils.RandomInRange(4, 4), 4);
    for (int i = 0; i < 50; ++i) {
        const int v = utils.RandomInRange(-3, 3);
        EXPECT_TRUE(v >= -3 && v < 3) << v;
    }
}

} // namespace
