#pragma once
#include <QLoggingCategory>

// Diagnostics of the network server: the logging category "quibex.lora",
// off unless enabled through QT_LOGGING_RULES ("quibex.lora.debug=true").
// Texts are formatted only when the category is on. Key bytes are never
// traced.
Q_DECLARE_LOGGING_CATEGORY(lcLora)

// The category's debug switch, read without a call: a datagram passes a
// dozen traces.
inline bool LoraTraceOn()
{
    static const QLoggingCategory& category = lcLora();
    return category.isDebugEnabled();
}

#define LORA_TRACE(...)                                                                                      \
    do {                                                                                                     \
        if (LoraTraceOn())                                                                                   \
            LoraTraceText(__FILE__, __LINE__, __VA_ARGS__);                                                  \
    } while (0)

void LoraTraceText(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
// One byte dump: "%02X " per byte, a line feed after each index that is a
// positive multiple of 32, and a final line feed.
void LoraTraceBytes(const char* file, int line, const unsigned char* bytes, int length);
