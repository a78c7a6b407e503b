/*
 * Maps line-end mode numbers to their bytes and status-bar names, and finds a file's mode from its
 * first LF or CR. A mode number indexes kLineEndStyles, so IsCRLFMode bounds every lookup.
 */
#include "lineendsplitter.h"
#include <iterator>

namespace {
struct LineEndStyle {
    const char* bytes;
    const char* name;
};
// By mode number.
constexpr LineEndStyle kLineEndStyles[] = {{"\r\n", "DOS"}, {"\n\r", "LF CR"}, {"\n", "UNIX"}, {"\r", "MAC"}};
} // namespace

bool IsCRLFMode(int mode)
{
    return mode >= 0 && mode < int(std::size(kLineEndStyles));
}

QByteArray LineEndOfMode(int mode)
{
    // An out-of-range mode gives CR LF, so callers always get a usable line end.
    return QByteArray(kLineEndStyles[IsCRLFMode(mode) ? mode : CRLF_MODE_CRLF].bytes);
}

QString LineEndNameOfMode(int mode)
{
    return IsCRLFMode(mode) ? QString::fromLatin1(kLineEndStyles[mode].name) : QString();
}

int DetectCRLFMode(const char* data, qsizetype size)
{
    if (const void* hit = std::memchr(data, '\n', size_t(size))) {
        const qsizetype i = static_cast<const char*>(hit) - data;
        if (i > 0 && data[i - 1] == '\r')
            return CRLF_MODE_CRLF;
        // Example: "a\n\rb" has its LF at 1 and a CR at 2, so it is LF CR.
        if (i + 1 < size && data[i + 1] == '\r')
            return CRLF_MODE_LFCR;
        return CRLF_MODE_LF;
    }
    // No LF at all: a CR is never followed by one.
    return std::memchr(data, '\r', size_t(size)) ? CRLF_MODE_CR : CRLF_MODE_CRLF;
}
