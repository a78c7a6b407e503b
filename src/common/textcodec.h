#pragma once
#include <QByteArray>
#include <QString>
#include <QByteArrayView>
#include <optional>

// Text read from files that may have been written on the original Windows
// installation: UTF-16 or UTF-8 (with or without a byte-order mark), else
// CP949 (the code page those installations ran with) in its Windows flavour,
// where 0x5C is a backslash and not a won sign.
enum class StoredEncoding { Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom, Utf16Le, Utf16Be, Cp949 };

struct StoredText {
    QString text;
    StoredEncoding encoding = StoredEncoding::Utf8;
};

// Tells UTF-8 from CP949 in text without a mark, fed in pieces that split
// nowhere inside a character (lines). Bytes that are not UTF-8 are CP949.
// Bytes valid in both are Korean when CP949 reads them as everyday Hangul
// (the KS X 1001 syllables) and UTF-8 reads them as accented Latin letters
// standing apart from Latin words ("// \xC3\xBC\xC5\xA9" is "// 체크",
// not "// üũ"); accented letters inside or beside Latin words are UTF-8.
class EightBitTextDetector {
public:
    void Feed(QByteArrayView bytes);
    bool IsCp949() const;

private:
    bool m_notUtf8 = false;
    bool m_notEverydayCp949 = false; // a byte pair outside KS X 1001, or no CP949 at all
    bool m_wideUtf8 = false;         // a UTF-8 character of three or four bytes
    int m_latinRuns = 0;
    int m_hangulRuns = 0;
};

// Length of the well-formed UTF-8 sequence at p[i] (of n bytes) and its code
// point; 0 when there is none.
int Utf8SequenceAt(const unsigned char* p, qsizetype i, qsizetype n, char32_t& cp);

// The text and the encoding it came in; nullopt when the bytes are none of
// the encodings above (a file that cannot be read as text).
std::optional<StoredText> DecodeStoredFile(const QByteArray& bytes);

// The text of stored bytes; bytes that cannot be decoded read with
// replacement characters.
QString DecodeStoredText(const QByteArray& bytes);

// The bytes of a text in an encoding (with its mark), read back by
// DecodeStoredFile as the same text: where the bytes alone would be taken for
// another encoding the encoding's mark is added (UTF-8, UTF-16); nullopt when
// a character has no form in the encoding (CP949 holds only Korean and ASCII)
// or CP949 bytes would read as something else.
std::optional<QByteArray> EncodeStoredText(const QString& text, StoredEncoding encoding);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const QByteArray& bytes);

// The CP949 code page in both directions, for bytes and text that are not
// UTF-8 (scripts made on Korean Windows).
QString DecodeCp949(const QByteArray& bytes);
QByteArray EncodeCp949(const QString& text);
