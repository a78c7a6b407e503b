#include "common/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// ICU's plain "CP949" is the IBM table that maps 0x5C to U+20A9 (won sign);
// Windows keeps it a backslash.
constexpr const char* kWindowsKorean = "windows-949";

struct Codec {
    StoredEncoding encoding;
    QByteArrayView mark;
    QStringConverter::Encoding converter; // unless named
    const char* name = nullptr;
};

constexpr Codec kCodecs[] = {
    {StoredEncoding::Utf8, {}, QStringConverter::Utf8},
    {StoredEncoding::Utf8Bom, "\xEF\xBB\xBF", QStringConverter::Utf8},
    {StoredEncoding::Utf16LeBom, "\xFF\xFE", QStringConverter::Utf16LE},
    {StoredEncoding::Utf16BeBom, "\xFE\xFF", QStringConverter::Utf16BE},
    {StoredEncoding::Utf16Le, {}, QStringConverter::Utf16LE},
    {StoredEncoding::Utf16Be, {}, QStringConverter::Utf16BE},
    {StoredEncoding::Cp949, {}, QStringConverter::System, kWindowsKorean},
};

const Codec& CodecOf(StoredEncoding e)
{
    for (const Codec& c : kCodecs)
        if (c.encoding == e)
            return c;
    return kCodecs[0];
}

// No mark handling by the converters: the mark is ours to cut off and add.
QStringDecoder DecoderOf(const Codec& c)
{
    return c.name ? QStringDecoder(c.name) : QStringDecoder(c.converter, QStringConverter::Flag::Stateless);
}
QStringEncoder EncoderOf(const Codec& c)
{
    return c.name ? QStringEncoder(c.name) : QStringEncoder(c.converter, QStringConverter::Flag::Stateless);
}

// Not every converter reports bytes it could not map (ICU's put in a
// replacement silently), so a conversion counts only when it converts back
// to what it came from.
std::optional<QString> DecodeBody(const Codec& c, QByteArrayView body)
{
    QStringDecoder decoder = DecoderOf(c);
    QStringEncoder encoder = EncoderOf(c);
    if (!decoder.isValid() || !encoder.isValid())
        return std::nullopt;
    QString text = decoder.decode(body);
    if (decoder.hasError() || QByteArrayView(QByteArray(encoder.encode(text))) != body)
        return std::nullopt;
    return text;
}

std::optional<StoredText> DecodeAs(StoredEncoding e, const QByteArray& bytes)
{
    const Codec& c = CodecOf(e);
    if (!bytes.startsWith(c.mark))
        return std::nullopt;
    if (auto text = DecodeBody(c, QByteArrayView(bytes).sliced(c.mark.size())))
        return StoredText{*text, e};
    return std::nullopt;
}

// UTF-16 without a mark: text files hold no NUL bytes in UTF-8 or CP949, so
// NULs in an even-sized file mean UTF-16; the side they fall on tells the order.
std::optional<StoredEncoding> UnmarkedUtf16(const QByteArray& bytes)
{
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || !bytes.contains('\0'))
        return std::nullopt;
    qsizetype oddZeros = 0, evenZeros = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\0')
            ++(i % 2 ? oddZeros : evenZeros);
    return oddZeros >= evenZeros ? StoredEncoding::Utf16Le : StoredEncoding::Utf16Be;
}

} // namespace

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(bytes); // decoding is lazy: convert to learn of errors
    return !decoder.hasError();
}

std::optional<StoredText> DecodeStoredFile(const QByteArray& bytes)
{
    for (const StoredEncoding marked : {StoredEncoding::Utf8Bom, StoredEncoding::Utf16LeBom, StoredEncoding::Utf16BeBom})
        if (bytes.startsWith(CodecOf(marked).mark))
            return DecodeAs(marked, bytes);
    if (const auto utf16 = UnmarkedUtf16(bytes))
        return DecodeAs(*utf16, bytes);
    if (IsValidUtf8(bytes))
        return StoredText{QString::fromUtf8(bytes), StoredEncoding::Utf8};
    return DecodeAs(StoredEncoding::Cp949, bytes);
}

QString DecodeStoredText(const QByteArray& bytes)
{
    if (auto stored = DecodeStoredFile(bytes))
        return stored->text;
    return DecodeCp949(bytes);
}

std::optional<QByteArray> EncodeStoredText(const QString& text, StoredEncoding encoding)
{
    const Codec& c = CodecOf(encoding);
    QStringEncoder encoder = EncoderOf(c);
    QStringDecoder decoder = DecoderOf(c);
    if (!encoder.isValid() || !decoder.isValid())
        return std::nullopt;
    const QByteArray body = encoder.encode(text);
    if (encoder.hasError() || QString(decoder.decode(body)) != text)
        return std::nullopt;
    return c.mark.toByteArray() + body;
}

QString DecodeCp949(const QByteArray& bytes)
{
    QStringDecoder cp949(kWindowsKorean);
    return cp949.isValid() ? cp949.decode(bytes) : QString::fromLatin1(bytes);
}

QByteArray EncodeCp949(const QString& text)
{
    QStringEncoder cp949(kWindowsKorean);
    return cp949.isValid() ? QByteArray(cp949.encode(text)) : text.toLatin1();
}
