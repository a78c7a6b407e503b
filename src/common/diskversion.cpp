/*
 * Records what a file on disk was and checks a path against that record. BytesPrint hashes bytes
 * in fixed pieces, carrying a partial piece across Add calls, so the same bytes give the same
 * print however they are split. DiskVersion stores stat's identity, size and times plus whether
 * the last change is within kRacyNs of now. CheckDiskVersion trusts unchanged times unless the
 * version is racy, declares a new size changed at once, and otherwise reads and hashes the file,
 * taking the new reading as the version when the bytes match.
 */
#include "common/diskversion.h"
#include "common/diskpath.h"

#include <QFile>
#include <QHashFunctions>

#include <algorithm>
#include <array>
#include <cstring>

#include <cerrno>
#include <ctime>
#include <sys/stat.h>

namespace {

// A change within this long before a version was taken may be followed by
// another with the same times (file times follow a coarse clock).
constexpr qint64 kRacyNs = 50'000'000;

qint64 Ns(const timespec& t)
{
    // Example: 3 s and 5 ns give 3'000'000'005.
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

qint64 NowNs()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Ns(now);
}

quint64 Chain(quint64 chain, const char* data, qsizetype size)
{
    // The chain so far seeds each piece's hash, so every piece's value depends on all pieces
    // before it.
    return quint64(qHashBits(data, size_t(size), size_t(chain ^ 0x9e3779b97f4a7c15ull)));
}

} // namespace

void BytesPrint::Add(const char* data, qsizetype size)
{
    // The total size is folded into the result, so inputs whose chains happen to match but whose
    // lengths differ still differ.
    m_size += size;
    if (m_carried > 0) {
        // With 61440 bytes carried and 10240 added, take is 4096, the carry fills and is hashed,
        // and the last 6144 bytes become the new carry.
        const qsizetype take = std::min(size, kPiece - m_carried);
        std::memcpy(m_carry.data() + m_carried, data, size_t(take));
        m_carried += take;
        data += take;
        size -= take;
        // take was all of size here, so nothing is left to hash.
        if (m_carried < kPiece)
            return;
        m_chain = Chain(m_chain, m_carry.data(), kPiece);
        m_carried = 0;
    }
    for (; size >= kPiece; data += kPiece, size -= kPiece)
        m_chain = Chain(m_chain, data, kPiece);
    std::memcpy(m_carry.data(), data, size_t(size));
    m_carried = size;
}

quint64 BytesPrint::Result() const
{
    // The partial piece is hashed without being stored, so Result can be called before more Add
    // calls.
    return Chain(m_chain, m_carry.data(), m_carried) ^ quint64(m_size);
}

quint64 BytesPrint::Of(const QByteArray& bytes)
{
    BytesPrint print;
    print.Add(bytes);
    return print.Result();
}

DiskVersion DiskVersion::Of(const struct stat& info, quint64 print)
{
    DiskVersion v;
    v.known = true;
    v.device = quint64(info.st_dev);
    v.inode = quint64(info.st_ino);
    v.size = qint64(info.st_size);
    v.modifiedNs = Ns(info.st_mtim);
    v.changedNs = Ns(info.st_ctim);
    // A change 20 ms before now gives 20'000'000 < kRacyNs, so the version is racy.
    v.racy = NowNs() - std::max(v.modifiedNs, v.changedNs) < kRacyNs;
    v.print = print;
    return v;
}

bool DiskVersion::SameFileAs(const struct stat& info) const
{
    return device == quint64(info.st_dev) && inode == quint64(info.st_ino) && size == qint64(info.st_size)
        && modifiedNs == Ns(info.st_mtim) && changedNs == Ns(info.st_ctim);
}

DiskVersion DiskVersion::At(const QString& path)
{
    struct stat info {};
    if (::stat(DiskPath::Bytes(path).constData(), &info) != 0)
        return {};
    return Of(info, 0);
}

DiskVersion DiskVersion::Read(const QString& path, QByteArray* bytes)
{
    QFile file;
    // The times come from the descriptor before reading, so a write during the read leaves newer
    // times on disk and the next check looks again.
    struct stat before {};
    if (!DiskPath::Open(file, path, QIODevice::ReadOnly) || ::fstat(file.handle(), &before) != 0)
        return {};
    BytesPrint print;
    if (bytes) {
        *bytes = file.readAll();
        print.Add(*bytes);
    } else {
        // Through one small block: a large file needs no memory of its size.
        std::array<char, 1 << 16> block;
        for (qint64 got; (got = file.read(block.data(), qint64(block.size()))) > 0;)
            print.Add(block.data(), qsizetype(got));
    }
    // A read error makes the version unknown rather than printing part of the file.
    if (file.error() != QFileDevice::NoError)
        return {};
    return Of(before, print.Result());
}

bool DiskVersion::SameFileAs(const DiskVersion& other) const
{
    return known == other.known && device == other.device && inode == other.inode && size == other.size
        && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

DiskChange CheckDiskVersion(const QString& path, DiskVersion& version)
{
    if (!version.known)
        return DiskChange::None;
    struct stat info {};
    // A missing file or folder on the path is Gone; other failures such as EACCES count as
    // NotAFile.
    if (::stat(DiskPath::Bytes(path).constData(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? DiskChange::Gone : DiskChange::NotAFile;
    if (!S_ISREG(info.st_mode))
        return DiskChange::NotAFile;
    // A racy version is never trusted on its times alone, even when they all match.
    if (version.SameFileAs(info) && !version.racy)
        return DiskChange::None;
    if (qint64(info.st_size) != version.size)
        return DiskChange::Changed;
    // Same size, other times (or times too fresh to tell): the bytes say.
    const DiskVersion now = DiskVersion::Read(path);
    if (!now.known || now.size != version.size || now.print != version.print)
        return DiskChange::Changed;
    // The version takes the fresh identity, times and racy flag, so the next check compares
    // against them.
    version = now;
    return DiskChange::None;
}
