#pragma once
#include <QByteArray>
#include <QString>

// Text read from files that may have been written on the original Windows
// installation: UTF-8 when the bytes are valid UTF-8, otherwise CP949 (the
// code page those installations ran with), falling back to Latin-1 where no
// CP949 converter is available.
QString DecodeStoredText(const QByteArray& bytes);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const QByteArray& bytes);

// The CP949 code page in both directions, for bytes and text that are not
// UTF-8 (scripts made on Korean Windows).
QString DecodeCp949(const QByteArray& bytes);
QByteArray EncodeCp949(const QString& text);
