#pragma once
#include <QByteArray>
#include <QString>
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

// The text and the encoding it came in; nullopt when the bytes are none of
// the encodings above (a file that cannot be read as text).
std::optional<StoredText> DecodeStoredFile(const QByteArray& bytes);

// The text of stored bytes; bytes that cannot be decoded read with
// replacement characters.
QString DecodeStoredText(const QByteArray& bytes);

// The bytes of a text in an encoding (with its mark); nullopt when a
// character has no form in it (CP949 holds only Korean and ASCII).
std::optional<QByteArray> EncodeStoredText(const QString& text, StoredEncoding encoding);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const QByteArray& bytes);

// The CP949 code page in both directions, for bytes and text that are not
// UTF-8 (scripts made on Korean Windows).
QString DecodeCp949(const QByteArray& bytes);
QByteArray EncodeCp949(const QString& text);
