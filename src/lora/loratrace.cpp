/*
 * Formats and emits the network server's traces in the quibex.lora category, whose debug messages
 * are off by default.
 */
#include "lora/loratrace.h"

#include <QByteArray>

#include <cstdarg>
#include <cstdio>

Q_LOGGING_CATEGORY(lcLora, "quibex.lora", QtWarningMsg)

void LoraTraceText(const char* file, int line, const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Texts longer than 1023 characters are cut; an encoding error emits an empty trace.
    const int n = vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0)
        buffer[0] = '\0';
    QMessageLogger(file, line, nullptr, lcLora().categoryName()).debug("%s", buffer);
}

void LoraTraceBytes(const char* file, int line, const unsigned char* bytes, int length)
{
    if (!lcLora().isDebugEnabled())
        return;
    QByteArray text;
    text.reserve(length * 3 + length / 32 + 2);
    char hex[4];
    for (int i = 0; i < length; ++i) {
        snprintf(hex, sizeof hex, "%02X ", bytes[i]);
        text.append(hex);
        // Line feeds follow indices 32, 64 and so on, so the first line holds 33 bytes.
        if (i > 0 && i % 32 == 0)
            text.append('\n');
    }
    text.append('\n');
    QMessageLogger(file, line, nullptr, lcLora().categoryName()).debug("%s", text.constData());
}
