#pragma once
#include <QByteArray>
#include <QString>
#include <QByteArrayView>
#include <array>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

// Text read from files that may have been written on the original Windows
// installation: UTF-16 or UTF-8 (with or without a byte-order mark), else
// CP949 (the code page those installations ran with) in its Windows flavour,
// where 0x5C is a backslash and not a won sign.
enum class StoredEncoding { Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom, Utf16Le, Utf16Be, Cp949 };

// UTF-16 of either byte order, with or without its mark.
inline bool IsUtf16(StoredEncoding e)
{
    return e == StoredEncoding::Utf16LeBom || e == StoredEncoding::Utf16BeBom || e == StoredEncoding::Utf16Le
        || e == StoredEncoding::Utf16Be;
}

struct StoredText {
    QString text;
    StoredEncoding encoding = StoredEncoding::Utf8;
};

// Tells UTF-8 from CP949 in text without a mark, fed in pieces that split
// nowhere inside a character (lines). Bytes that are not UTF-8 are CP949,
// and bytes that are not CP949 (or UTF-8 characters of three or four bytes)
// are UTF-8. Bytes valid in both are read the way that gives the likelier
// text (textweights.h), first by how people shape words, then by how often
// they write each Korean syllable and each letter of the other languages:
// everyday Hangul where the other way gives odd Latin letters
// ("Home\xC5\xB0" is "Home키", not "HomeŰ"), accented letters and signs
// where the other way gives seldom syllables ("1\xC2\xBA" is "1º", not
// "1쨘"). A tie is UTF-8.
// A piece should start with the word before its first byte that is not
// ASCII, which the reading of that byte weighs. Every stored text is told
// apart here.
class EightBitTextDetector {
public:
    void Feed(QByteArrayView bytes);
    bool IsCp949() const;
    // Whether every byte fed reads as UTF-8 (each byte that is not ASCII is
    // read so while the text is weighed).
    bool IsUtf8() const { return !m_notUtf8; }

private:
    // The costs of the runs read both ways (textweights.h): as Korean, in
    // each other language, and each run in the language it reads likeliest
    // in (a script that tests several languages holds them all); and their
    // weights by the shape of their words (textshapeweights.h).
    struct Weights {
        static constexpr int kMostLanguages = 32;
        bool weighed = false; // a run was
        qint64 cp949Cost = 0;
        std::array<qint64, kMostLanguages> languageCosts{};
        qint64 runByRunCost = 0;
        qint64 utf8Weight = 0;
        qint64 cp949Weight = 0;
        void Add(const Weights& other, qint64 times = 1);
    };
    class KeptWeights;
    // What reading a run needs room for, kept from run to run.
    struct RunScratch {
        std::string key;
        std::vector<char32_t> utf8;      // the run read as UTF-8
        std::vector<char16_t> cp949;     // the run read as CP949
        std::vector<char> extended;      // per CP949 pair: outside KS X 1001
    };
    // Feeds the lines in bytes [from, to) of a text, as Feed does the whole;
    // stops once `notUtf8Seen` is set (by any part of the text).
    void FeedLines(QByteArrayView bytes, qsizetype from, qsizetype to, std::atomic<bool>& notUtf8Seen);
    // Reads the runs of bytes [from, to) of a text, one line or part of it,
    // weighing them into `total` while the reading may still turn on them.
    // With `runs`, a run that came before in the same words weighs what it
    // weighed then: added to `total` when it must be `whole`, else counted
    // in `runs`.
    void FeedRuns(const unsigned char* p, qsizetype n, qsizetype from, qsizetype to, Weights& total, KeptWeights* runs,
                  bool whole, RunScratch& scratch);
    // Takes in what another detector read of a later part of the same text.
    void Join(const EightBitTextDetector& part);

    bool m_notUtf8 = false;
    bool m_notCp949 = false;
    bool m_wideUtf8 = false; // a UTF-8 character of three or four bytes
    Weights m_weights;
};

// Length of the well-formed UTF-8 sequence at p[i] (of n bytes) and its code
// point; 0 when there is none.
int Utf8SequenceAt(const unsigned char* p, qsizetype i, qsizetype n, char32_t& cp);

// The one decision by which every stored text (scripts, in the editor and in
// a run, plans, option and filter files) is read: a byte-order mark settles
// the encoding, else UTF-16 is told by its NULs, else EightBitTextDetector
// chooses between UTF-8 and CP949, each taken only when the bytes read that
// way. nullopt when the bytes are none of the encodings above.
std::optional<StoredEncoding> StoredEncodingOf(const QByteArray& bytes);
// The encoding stored bytes are read in where a text must be had: that of
// StoredEncodingOf, and CP949 for bytes of no encoding (read with replacement
// characters, as DecodeStoredText reads them).
StoredEncoding StoredReadingOf(const QByteArray& bytes);

// The text and the encoding it came in, by StoredEncodingOf; nullopt when the
// bytes are none of the encodings (a file that cannot be read as text).
std::optional<StoredText> DecodeStoredFile(const QByteArray& bytes);

// The text of stored bytes read in a given encoding (its mark, which the
// bytes must start with, cut off); nullopt when they cannot be read so.
std::optional<QString> DecodeStoredFileAs(const QByteArray& bytes, StoredEncoding encoding);

// The text of stored bytes; bytes that cannot be decoded read as CP949 with
// replacement characters.
QString DecodeStoredText(const QByteArray& bytes);

// The name of an encoding as the user sees it: "UTF-8", "UTF-8 BOM",
// "UTF-16LE BOM", "UTF-16BE", "CP949" ...
QString StoredEncodingName(StoredEncoding encoding);
// The byte-order mark a file in the encoding starts with (empty for none).
QByteArrayView StoredEncodingMark(StoredEncoding encoding);
// The readings a user may choose for stored bytes: UTF-8, CP949, UTF-16LE
// and UTF-16BE, in that order, each in its marked form where the bytes start
// with its mark. Whether the bytes can be read so is not asked here.
std::array<StoredEncoding, 4> StoredReadingsOf(const QByteArray& bytes);

// The bytes of a text in an encoding (with its mark), read back by
// DecodeStoredFile as the same text: where the bytes alone would be taken for
// another encoding the encoding's mark is added (UTF-8, UTF-16); nullopt when
// a character has no form in the encoding (CP949 holds only Korean and ASCII)
// or CP949 bytes would read as something else.
std::optional<QByteArray> EncodeStoredText(const QString& text, StoredEncoding encoding);

// The bytes of a text in exactly the encoding given, with its mark only
// when the encoding has one: what a file read in that encoding is written
// back as, whatever another reader would take the bytes for. nullopt when a
// character has no form in the encoding.
std::optional<QByteArray> EncodeStoredTextIn(const QString& text, StoredEncoding encoding);

// The encoding whose StoredEncodingName is `name`.
std::optional<StoredEncoding> StoredEncodingNamed(QStringView name);

// Why the bytes cannot be read in the encoding, in words for the user; an
// empty text when they can. Beyond bytes that do not decode, a reading the
// bytes plainly are not is refused: 8-bit text (no character of ASCII in
// its UTF-16 reading) as UTF-16, and UTF-16 (told by its NULs) as 8-bit
// text.
QString WhyNotReadableAs(const QByteArray& bytes, StoredEncoding encoding);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(QByteArrayView bytes);

// The CP949 code page in both directions, for bytes and text that are not
// UTF-8 (scripts made on Korean Windows).
QString DecodeCp949(const QByteArray& bytes);
QByteArray EncodeCp949(const QString& text);
// The character a CP949 byte pair (a lead 0x80 and above) reads as alone, by
// a table built once: a line is read pair by pair without a converter call.
// 0 for a pair that reads as no single character.
char16_t Cp949PairChar(unsigned char lead, unsigned char trail);
