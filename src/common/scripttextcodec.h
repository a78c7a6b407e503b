#pragma once
#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Scripts are kept as the bytes of their file, so a save writes back exactly
// what was read. Whoever shows or runs a script turns its lines into text
// here, its encoding told the way every stored text's is (EightBitTextDetector:
// UTF-8, or CP949 as scripts made on Korean Windows are). ASCII bytes are always themselves, so a
// backslash stays a backslash in both encodings.
enum class ScriptEncoding { Utf8, Cp949 };

// True when every byte is below 0x80 (the same text in both encodings).
bool IsAsciiText(const QByteArray& bytes);
// One line's characters.
QString DecodeScriptLine(const QByteArray& line, ScriptEncoding encoding);
// Text typed or pasted into a script, as the script's bytes; nullopt when a
// character has no form in the encoding (CP949 holds Korean, not "é"), so a
// script never holds two encodings.
std::optional<QByteArray> EncodeScriptText(const QString& text, ScriptEncoding encoding);

// A line split into characters (code points): for each character its first
// byte in the line and its first UTF-16 unit in text; both arrays end with one
// more entry, the line's length and the text's length. Bytes that form no
// character of the encoding are one character each (U+FFFD).
struct DecodedScriptLine {
    QString text;
    std::vector<int> byteStart;
    std::vector<int> textStart;
    int CharCount() const { return int(byteStart.size()) - 1; }
};
void DecodeScriptLineChars(const QByteArray& line, ScriptEncoding encoding, DecodedScriptLine& out);
// The character at byte i of a line of n bytes, as DecodeScriptLineChars
// reads it (its first code point where the code page makes it more), and
// its length in bytes: for a walk over a line that keeps no text.
int ScriptCharAt(const unsigned char* p, qsizetype i, qsizetype n, ScriptEncoding encoding, char32_t& cp);
// The first byte of the character that ends just before byte b (0 < b <= n,
// b a character start as ScriptCharAt reads the line): a walk backward from
// a known character start. It looks only at the bytes just before b, except
// in CP949 where the bytes before b may pair either way (the line's end, a
// byte that ends no pair after a Hangul syllable); then it counts back over
// the bytes that may start a pair.
qsizetype ScriptCharStartBefore(const unsigned char* p, qsizetype b, qsizetype n, ScriptEncoding encoding);
