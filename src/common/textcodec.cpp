#include "common/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(bytes); // decoding is lazy: convert to learn of errors
    return !decoder.hasError();
}

QString DecodeStoredText(const QByteArray& bytes)
{
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return DecodeCp949(bytes);
}

QString DecodeCp949(const QByteArray& bytes)
{
    QStringDecoder cp949("CP949");
    if (cp949.isValid())
        return cp949.decode(bytes);
    return QString::fromLatin1(bytes);
}

QByteArray EncodeCp949(const QString& text)
{
    QStringEncoder cp949("CP949");
    if (cp949.isValid())
        return cp949.encode(text);
    return text.toLatin1();
}
