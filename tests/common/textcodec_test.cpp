// Stored text made on Windows: CP949 with backslashes, UTF-16 and UTF-8 with
// and without a byte-order mark.
#include "common/textcodec.h"

#include <gtest/gtest.h>

namespace {

TEST(StoredText, Cp949KeepsBackslashes)
{
    // "\Scripts\한글.js" as the Korean Windows code page writes it.
    const QByteArray bytes("\\Scripts\\\xC7\xD1\xB1\xDB.js");
    EXPECT_EQ(DecodeStoredText(bytes), QString::fromUtf8("\\Scripts\\한글.js"));
    // A script's escaped quote survives too.
    EXPECT_EQ(DecodeStoredText("var s = \"\\\"\xC7\xD1\\\"\";"), QString::fromUtf8("var s = \"\\\"한\\\"\";"));
}

TEST(StoredText, EachWindowsEncodingIsReadAndWrittenBackTheSame)
{
    const QString text = QString::fromUtf8("[MODEL]\r\nDir=\\한글\\a.js\r\n");
    const QByteArray utf16le = QByteArray::fromHex("5b004d004f00440045004c005d000d000a004400690072003d005c005cd500ae5c0061002e006a0073000d000a00");
    struct Case {
        const char* name;
        QByteArray bytes;
        StoredEncoding encoding;
    } cases[] = {
        {"utf-8", text.toUtf8(), StoredEncoding::Utf8},
        {"utf-8 with mark", "\xEF\xBB\xBF" + text.toUtf8(), StoredEncoding::Utf8Bom},
        {"utf-16le with mark (Notepad's Unicode)", "\xFF\xFE" + utf16le, StoredEncoding::Utf16LeBom},
        {"utf-16le without mark", utf16le, StoredEncoding::Utf16Le},
        {"cp949", "[MODEL]\r\nDir=\\\xC7\xD1\xB1\xDB\\a.js\r\n", StoredEncoding::Cp949},
    };
    for (const Case& c : cases) {
        const auto stored = DecodeStoredFile(c.bytes);
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(stored->text, text) << c.name;
        EXPECT_EQ(stored->encoding, c.encoding) << c.name;
        EXPECT_EQ(EncodeStoredText(stored->text, stored->encoding), c.bytes) << c.name;
        EXPECT_EQ(DecodeStoredText(c.bytes), text) << c.name;
    }
}

TEST(StoredText, BytesOfNoEncodingAndCharactersCp949LacksAreRefused)
{
    EXPECT_FALSE(DecodeStoredFile(QByteArray("\xFF\xFE" "a\0b", 5))); // half a character after the mark
    EXPECT_FALSE(DecodeStoredFile("a\xC9\x41"));                    // neither UTF-8 nor CP949 (a bad trail byte)
    EXPECT_FALSE(EncodeStoredText(QString::fromUtf8("a😀"), StoredEncoding::Cp949));
}

} // namespace
