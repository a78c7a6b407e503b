#include "common/textcodec.h"

#include <QStringDecoder>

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
    QStringDecoder cp949("CP949");
    if (cp949.isValid())
        return cp949.decode(bytes);
    return QString::fromLatin1(bytes);
}
