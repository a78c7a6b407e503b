#include "lineendsplitter.h"

QByteArray LineEndOfMode(int mode)
{
    static const char* const ends[] = {"\r\n", "\n\r", "\n"};
    return QByteArray(ends[mode >= 0 && mode <= 2 ? mode : 0]);
}

int DetectCRLFMode(const char* data, qsizetype size)
{
    const void* hit = std::memchr(data, '\n', size_t(size));
    if (!hit)
        return CRLF_MODE_DOS;
    const qsizetype i = static_cast<const char*>(hit) - data;
    if (i > 0 && data[i - 1] == '\r')
        return CRLF_MODE_DOS;
    if (i + 1 < size && data[i + 1] == '\r')
        return CRLF_MODE_UNIX;
    return CRLF_MODE_MAC;
}
