/*
 * Turns bytes into hex text and back, splits paths on whichever separator they use, and runs
 * programs (adb chiefly) through RunProgram with a timeout. The path helpers all trim trailing
 * separators through LastOf before searching. IsHandsetFileExist chains GetPathFileName,
 * GetParentPath, QuoteForShell and RunAdbCapture into one handset listing. The only shared state
 * is RandomInRange's generator, guarded by its mutex.
 */
#include "common/winutils.h"
#include "common/apputils.h"
#include "common/processlauncher.h"
#include "common/storedpath.h"

#include <QFile>
#include <QMutex>
#include <QRegularExpression>

#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace {

// Only uppercase hex digits are recognised; anything else, lowercase included, gives 0, so callers
// fold case first, as HexStringToBytes does.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Last `sep` of the path, a trailing one dropped first (repeatedly).
qsizetype LastOf(QString& path, QChar sep)
{
    // The size > 1 guard keeps a lone separator, so "/" stays "/" and answers 0, while "a/b//"
    // becomes "a/b" and answers 1.
    while (path.size() > 1 && path.endsWith(sep))
        path.chop(1);
    return path.lastIndexOf(sep);
}

// The separator a path uses: "\" when it has one, else "/".
QChar SeparatorOf(const QString& path)
{
    return path.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
}

} // namespace

// Closing the quote, escaping a quote and reopening it is how a single quote survives POSIX single
// quoting: it's becomes 'it'\''s'.
QString QuoteForShell(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString CWinUtils::BytesToHexString(const unsigned char* bytes, int length, int lineLength, int reverse)
{
    QString out;
    if (!bytes || length <= 0)
        return out;
    // Room for two digits and a blank per byte plus a break per line; it only sizes the buffer, so
    // an inexact estimate changes nothing.
    out.reserve(length * 3 + length / std::max(lineLength, 1) * 2);
    static constexpr char kDigits[] = "0123456789ABCDEF"; // "%02X" without a format call a byte
    auto put = [&](int i, bool more) {
        out += QLatin1Char(kDigits[bytes[i] >> 4]);
        out += QLatin1Char(kDigits[bytes[i] & 0x0F]);
        // The break follows the byte whose index is a positive multiple of lineLength and replaces
        // its blank. With lineLength 4 and 10 bytes forward, breaks follow indexes 4 and 8, so the
        // first line holds five bytes.
        if (lineLength > 0 && i > 0 && i % lineLength == 0)
            out += QLatin1String("\r\n");
        else if (more)
            out += QLatin1Char(' ');
    };
    // Walking backwards, index 0 is printed last, so only it gets no trailing blank.
    if (reverse == 1) {
        for (int i = length - 1; i >= 0; --i)
            put(i, i != 0);
    } else {
        for (int i = 0; i < length; ++i)
            put(i, i < length - 1);
    }
    return out;
}

QString CWinUtils::ByteToHex(unsigned char byte)
{
    return QString::asprintf("%02X", byte);
}

uint32_t CWinUtils::ReadUInt32(const unsigned char* bytes)
{
    // Little-endian: bytes 01 02 03 04 give 0x04030201.
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

int CWinUtils::HexStringToBytes(const char* text, unsigned char* output, int size, int reverse)
{
    if (!output || size <= 0)
        return 0;
    // Zeroed first, so a null or short text leaves zeros after whatever was read.
    memset(output, 0, size_t(size));
    if (!text)
        return 0;
    // Digits gather in a scratch buffer so that reverse can reorder only the complete bytes once
    // they are counted.
    std::vector<unsigned char> work(size_t(size), 0);
    size_t digits = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ' || *p == '\t')
            continue;
        // Digit n shifts into byte n/2 from the low end, so "A1B" gives A1 then 0B.
        const size_t at = digits / 2;
        if (at >= size_t(size))
            break; // the digit that would start byte `size`: not written
        const char c = (*p >= 'a' && *p <= 'z') ? char(*p - 'a' + 'A') : *p;
        work[at] = uint8_t(work[at] << 4 | HexValue(c));
        ++digits;
    }
    // An odd last digit makes no whole byte: "A1B" answers 1.
    const int count = int(digits / 2);
    if (reverse) {
        for (int i = 0; i < count; ++i)
            output[i] = work[size_t(count - 1 - i)];
    } else {
        // Forward copies the whole buffer, so the half byte 0B from "A1B" lands in output[1].
        memcpy(output, work.data(), size_t(size));
    }
    return count;
}

int CWinUtils::HexStringToBytes(const QString& text, unsigned char* output, int size, int reverse)
{
    return HexStringToBytes(text.toUtf8().constData(), output, size, reverse);
}

void CWinUtils::BytesToHexText(const unsigned char* bytes, char* text, int length)
{
    if (!bytes || !text || length <= 0)
        return;
    // Writing starts at the NUL of the text already present.
    char* end = text + strlen(text);
    for (int i = 0; i < length; ++i) {
        // A size of 4 fits "XX " and its NUL; snprintf returns 3 or 2, leaving end on the new NUL.
        const int written = snprintf(end, 4, i + 1 < length ? "%02X " : "%02X", bytes[i]);
        end += written;
    }
}

int CWinUtils::IsWow64()
{
    return 0; // a native build: never a 32-bit process on a 64-bit system
}

QString CWinUtils::GetModuleFolder() { return CAppUtils::GetModuleFolder(); }
QString CWinUtils::GetAdbArchFolder()
{
    return GetModuleFolder() + (IsWow64() ? QStringLiteral("/Adb/64") : QStringLiteral("/Adb/32"));
}
QString CWinUtils::GetImagesFolder() { return GetModuleFolder() + QStringLiteral("/Images"); }
QString CWinUtils::GetBackupFolder() { return GetModuleFolder() + QStringLiteral("/Backup"); }
QString CWinUtils::GetAppsFolder() { return GetModuleFolder() + QStringLiteral("/Apps"); }
QString CWinUtils::GetRxPktLogFolder() { return GetModuleFolder() + QStringLiteral("/RxPktLog"); }

QString CWinUtils::GetParentPath(const QString& path)
{
    QString p = path;
    // The separator is chosen from the original path: any "\" makes "\" the separator.
    const qsizetype at = LastOf(p, SeparatorOf(path));
    return at < 0 ? QString() : p.left(at);
}

QString CWinUtils::GetPathFileName(const QString& path)
{
    QString p = path;
    const qsizetype at = LastOf(p, SeparatorOf(path));
    // Without a separator, the whole path comes back with its trailing separators dropped.
    return at < 0 ? p : p.mid(at + 1);
}

QString CWinUtils::GetFileExtension(const QString& path)
{
    QString p = path;
    // Trailing dots are dropped first; with no dot the whole path comes back, so "README" gives
    // "README".
    const qsizetype at = LastOf(p, QLatin1Char('.'));
    return at < 0 ? p : p.mid(at + 1);
}

int CWinUtils::HasPeriod(const QString& text)
{
    return text.contains(QLatin1Char('.')) ? 1 : 0;
}

int CWinUtils::SplitPath(const QString& path, QStringList& parts)
{
    parts += StoredPath::ToNative(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return 1;
}

int CWinUtils::GetParentPaths(const QString& path, QStringList& parents)
{
    parents.clear();
    QString running;
    // "/a/b/c" builds "/a", "/a/b", "/a/b/c"; the last, the path itself, is removed below, leaving
    // only its ancestors.
    for (const QString& part : StoredPath::ToNative(path).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        running += QLatin1Char('/') + part;
        parents.append(running);
    }
    if (!parents.isEmpty())
        parents.removeLast();
    return 1;
}

int CWinUtils::CompareFileNames(const QString& a, const QString& b)
{
    // Only the final names are compared, case ignored, with the result folded to -1, 0 or 1.
    const int c = GetPathFileName(a).compare(GetPathFileName(b), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString CWinUtils::GetFileVersion(const QString& path)
{
    // An empty path means this program, its version stripped of blanks.
    if (path.isEmpty())
        return CAppUtils::GetExeVersion().remove(QLatin1Char(' '));
    return QStringLiteral("1.0.0.0");
}

int CWinUtils::RunHidden(const QString& program, const QStringList& args, int timeoutMs)
{
    ProcessOptions options;
    // A negative timeout becomes 0.
    options.timeoutMs = std::max(0, timeoutMs);
    const ProcessResult r = RunProgram(StoredPath::Resolve(program), args, options);
    if (!r.started)
        return kWaitFailed;
    return r.finished ? 0 : kWaitTimeout;
}

int CWinUtils::RunShown(const QString& program)
{
    return RunHidden(program, {}, 1000);
}

QString CWinUtils::RunAdbCapture(const QStringList& args)
{
    ProcessOptions options;
    options.timeoutMs = 30000;
    options.captureOutput = true;
    const ProcessResult r = RunProgram(CAppUtils::AdbProgram(), args, options);
    if (!r.started)
        return QString();
    QString text = QString::fromUtf8(r.output);
    // Empty output counts as success, but "not found" anywhere in the text turns the answer empty.
    if (text.isEmpty())
        text = QStringLiteral("Success");
    if (text.contains(QLatin1String("not found")))
        return QString();
    return text;
}

int CWinUtils::RunAdbPullFile(const QString& remotePath, const QString& localPath)
{
    // The wait's outcome is not passed on: 1 is answered whether the pull finished, timed out or
    // never started.
    RunHidden(CAppUtils::AdbProgram(), {QStringLiteral("pull"), FileOperand(remotePath), FileOperand(localPath)}, 4000);
    return 1;
}

int CWinUtils::RunAdbRemove(const QString& path)
{
    RunHidden(CAppUtils::AdbProgram(), {QStringLiteral("rm"), FileOperand(path)}, 4000);
    return 1;
}

int CWinUtils::IsHandsetFileExist(const QString& handsetPath)
{
    const QString name = GetPathFileName(handsetPath);
    QString listing = RunAdbCapture({QStringLiteral("shell"), QStringLiteral("ls ") + QuoteForShell(GetParentPath(handsetPath))});
    // After "\r\r\n" becomes "\r\n", splitting on either character with empties skipped leaves one
    // entry per listed name.
    listing.replace(QLatin1String("\r\r\n"), QLatin1String("\r\n"));
    const QStringList lines = listing.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        // Only a whole line equal to the name counts, case ignored.
        if (line.compare(name, Qt::CaseInsensitive) == 0)
            return 1;
    }
    return 0;
}

int CWinUtils::RandomInRange(int low, int high)
{
    if (high <= low)
        return low;
    // One generator serves every caller and is seeded with the time at first use; the mutex
    // serialises its state changes.
    static QMutex lock;
    static std::mt19937 generator(unsigned(time(nullptr)));
    QMutexLocker guard(&lock);
    // The result lies in [low, high): low 5 and high 8 give 5, 6 or 7.
    return low + int(generator() % unsigned(high - low));
}

QByteArray CWinUtils::ReadWholeFile(const QString& path, bool* ok)
{
    QFile file(StoredPath::Resolve(path));
    const bool opened = file.open(QIODevice::ReadOnly);
    // ok is set whether or not the open succeeds.
    if (ok)
        *ok = opened;
    return opened ? file.readAll() : QByteArray();
}
