// The frame's side of the three LoRa log sinks: lines into the output tabs
// (and through them into the run's log files). They run on whatever thread
// calls them; COutputWnd queues without blocking.
#include "lora/ifslora.h"

#include "output/outputwnd.h"

#include <QString>

#include <algorithm>

namespace {

// The LoRa server and module logs keep at most this much of one text; the
// script's own log lines are kept whole.
constexpr int kMaxLogText = 6142;

// Each piece between line feeds becomes one line (COutputWnd::AddLogText);
// a colour tag at the start of a piece colours that line.
void ToOutput(int tab, const char* text, int length, int maxText = kMaxLogText)
{
    if (!text || length <= 0)
        return;
    int n = std::min(length, maxText);
    while (n < length && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n; // never cut a UTF-8 sequence
    COutputWnd::AddLogText(tab, QString::fromUtf8(text, n));
    COutputWnd::ScrollTabToEnd(tab);
}

} // namespace

void LoraServerLogToOutput(char* text, int length, void*) { ToOutput(TAB_LORA_SERVER, text, length); }
void LoraDeviceLogToOutput(char* text, int length, void*) { ToOutput(TAB_LORA_DEVICE, text, length); }
void SendToLogToOutput(char* text, int length, void*) { ToOutput(TAB_SEND_TO_LOG, text, length, length); }
