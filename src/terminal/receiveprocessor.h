#pragma once
#include "terminal/linestore.h"
#include <QString>
#include <array>
#include <functional>

// Turns received bytes into the lines of the main page: ESC "[" digits "m"
// records colour pairs, CR is ignored, BS removes the last character, LF
// ends the line unless it contains an ignore string, runs of decimal digits
// are marked for highlighting, and every line is numbered and stamped with
// the arrival time of its first printable character. Text is UTF-8; a
// column counts characters, a display column cells (wide characters take
// two). The clock (injected so the stamps can be tested) stamps a fresh
// page; received bytes bring their own arrival time.
class ReceiveProcessor
{
public:
    using Clock = std::function<int()>; // milliseconds since local midnight

    struct Options
    {
        std::array<QString, 3> ignore;
        int tabSize = 4;
    };

    ReceiveProcessor(LineStore& page, Clock clock);

    void SetOptions(const Options& options);

    // Empties the page and starts its first open line "1" with a fresh time,
    // to be renewed by the first printable character. The escape state, the
    // colour number and the digit-run flag carry on.
    void StartPage();
    // Bytes that arrived at `arrivalMs`; true when the widest line grew.
    bool Process(const char* data, qsizetype size, int arrivalMs);
    // Bytes arriving now: the clock is read once for all of them.
    bool Process(const char* data, qsizetype size) { return Process(data, size, m_clock()); }
    bool Process(const QByteArray& bytes) { return Process(bytes.constData(), bytes.size()); }

    int EscapeState() const { return m_escape; }
    int ColourNumber() const { return m_colour; }
    int Column() const { return m_column; }
    int DisplayColumn() const { return m_displayColumn; }

private:
    struct Pass; // one call's view of the page, under its lock
    void HandleByte(Pass& pass, unsigned char byte);
    void HandlePrintableByte(Pass& pass, unsigned char byte);
    void FlushBrokenSequence(Pass& pass);
    void PutCharacter(Pass& pass, QChar c);
    void AppendPlainRun(Pass& pass, const char* run, qsizetype length);
    void Backspace(Pass& pass);
    void LineEnd(Pass& pass);

    LineStore& m_page;
    Clock m_clock;
    Options m_options;
    int m_escape = 0;
    int m_colour = 0;
    int m_column = 0;
    int m_displayColumn = 0;
    bool m_digitRun = false;
    bool m_restamp = false;
    int m_utf8Need = 0;
    char32_t m_utf8Code = 0;
};
