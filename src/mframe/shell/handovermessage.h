#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>

// What a later start sends the program that holds its folder: its argument
// list as QDataStream writes one (a big-endian count, then each argument as
// a big-endian byte count, 0xFFFFFFFF for a null text, and its UTF-16
// big-endian units). Read here without QDataStream, which sets memory aside
// from a count before the bytes it counts have come.
namespace HandOverMessage {

// The most one hand-over may hold.
constexpr qsizetype kMaxBytes = 1 << 20;

QByteArray Encode(const QStringList& arguments);

struct Decoded {
    enum class Status {
        Complete,   // `arguments` holds the list, `length` bytes of the input
        Incomplete, // the rest may still come, within kMaxBytes
        Invalid     // no message within kMaxBytes begins so
    } status = Status::Incomplete;
    QStringList arguments;
    qsizetype length = 0;
};
// Reads the message at the start of `bytes`.
Decoded Decode(QByteArrayView bytes);

} // namespace HandOverMessage
