#pragma once
#include "terminal/pagecolours.h"
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>

class CProfileFile;
class QSettings;

// Everything the terminal keeps from one day to the next, with its defaults.
// Profile: QSettings("folquette", "Sorbequint") in INI format, sections
// "Connection", "Color", "Misc" and "Window".
struct TerminalSettings
{
    // Connection
    QString port = QStringLiteral("COM1");
    int baudRate = 115200;
    int dataBits = 8;
    int parity = 0;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits = 0; // 0 one, 1 one and a half, 2 two
    int flowControl = 0; // kept for the setup dialog; the port runs without

    PageColours colours;

    // Misc
    bool copyLineNumber = false;
    bool showLineNumber = false;
    bool showTime = true;
    int tabSize = 4; // 1..16
    bool invertSelection = false;
    bool highlightNumbers = true;
    bool filterMatchCase = false;
    bool filterWholeWord = false;
    bool autohideFind = false;
    bool findMatchCase = false;
    bool wrapAround = true;
    bool wholeWordOnly = false;
    std::array<QString, 3> ignore;
    uint32_t filterFlag = 0xFFFFFFFFu; // bit 31 ticks the first filter row

    // Window
    QRect window{0, 0, 680, 480};
    int pageHeight = 240;
    bool showToolbar = true;
    QRect filterDialog{0, 0, 200, 280};
    bool filterDialogShowing = true;

    bool operator==(const TerminalSettings&) const = default;
};

// Reads every key with its default; numbers out of range fall back to the
// default or are clamped (tab size 1..16, colours 24-bit).
TerminalSettings LoadTerminalSettings(const QSettings& profile);
// Sets the keys whose values differ from `asRead`; every other key is only a
// default, written where the profile lacks it at the sync: a key that
// another window stored meanwhile keeps its value unless this one changed it.
void SaveChangedTerminalSettings(CProfileFile& profile, const TerminalSettings& settings,
                                 const TerminalSettings& asRead);

// Stored colour values keep red in the lowest byte.
QRgb RgbFromColorRef(uint32_t value);
uint32_t ColorRefFromRgb(QRgb rgb);

// The names of the fourteen colours in the profile, in the order of the
// PageColours members they fill.
const std::array<const char*, 14>& ColourKeys();
QRgb& ColourByIndex(PageColours& colours, int index);
