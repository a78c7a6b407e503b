/*
 * Writes and reads the hand-over argument list. Encode writes the count, then each argument's size
 * field and its big-endian UTF-16 units. Decode walks the same layout and reports Complete with
 * the bytes consumed, Incomplete while more may still arrive, or Invalid once a field breaks the
 * bound.
 */
#include "mframe/shell/handovermessage.h"

#include <QtEndian>

namespace {

// The size-field value that marks a null text; it carries no units after it.
constexpr quint32 kNullText = 0xFFFFFFFF;
constexpr qsizetype kSizeBytes = 4;

void AppendSize(QByteArray& out, quint32 size)
{
    const quint32 big = qToBigEndian(size);
    out.append(reinterpret_cast<const char*>(&big), kSizeBytes);
}

quint32 SizeAt(QByteArrayView bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.data() + at);
}

} // namespace

namespace HandOverMessage {

QByteArray Encode(const QStringList& arguments)
{
    QByteArray out;
    AppendSize(out, quint32(arguments.size()));
    for (const QString& argument : arguments) {
        if (argument.isNull()) {
            AppendSize(out, kNullText);
            continue;
        }
        // The size field counts bytes, two per UTF-16 unit.
        AppendSize(out, quint32(argument.size() * 2));
        const qsizetype at = out.size();
        out.resize(at + argument.size() * 2);
        qToBigEndian<char16_t>(argument.utf16(), argument.size(), out.data() + at);
    }
    return out;
}

Decoded Decode(QByteArrayView bytes)
{
    using Status = Decoded::Status;
    Decoded decoded;
    // Fewer bytes than one size field: the default result, Incomplete with no arguments.
    if (bytes.size() < kSizeBytes)
        return decoded;
    // Every size is weighed against the bound before anything is made from
    // it: each argument still to come takes its size field at least.
    const quint32 count = SizeAt(bytes, 0);
    qsizetype at = kSizeBytes;
    // Each argument needs at least its size field, so with kMaxBytes at 1048576 the largest count
    // is (1048576 - 4) / 4 = 262143.
    if (count > quint32((kMaxBytes - at) / kSizeBytes))
        return {Status::Invalid, {}, 0};
    for (quint32 i = 0; i < count; ++i) {
        if (bytes.size() - at < kSizeBytes)
            return {Status::Incomplete, {}, 0};
        const quint32 size = SizeAt(bytes, at);
        at += kSizeBytes;
        if (size == kNullText) {
            decoded.arguments << QString();
            continue;
        }
        // Room kept for the size fields still to come; with a count of 3 and i at 0, 8 bytes are
        // reserved.
        const qsizetype after = qsizetype(count - i - 1) * kSizeBytes;
        // An odd size cannot hold whole UTF-16 units; any size other than the null marker that
        // would overrun the bound is rejected before memory is made.
        if (size % 2 != 0 || qsizetype(size) > kMaxBytes - at - after)
            return {Status::Invalid, {}, 0};
        // Checked only after the bound, so an Incomplete result never waits for more than
        // kMaxBytes.
        if (bytes.size() - at < qsizetype(size))
            return {Status::Incomplete, {}, 0};
        QString argument(qsizetype(size / 2), Qt::Uninitialized);
        qFromBigEndian<char16_t>(bytes.data() + at, argument.size(), argument.data());
        decoded.arguments << argument;
        at += size;
    }
    decoded.status = Status::Complete;
    // Bytes after the message are left unread; length tells the caller how many to drop.
    decoded.length = at;
    return decoded;
}

} // namespace HandOverMessage
