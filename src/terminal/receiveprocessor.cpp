/*
 * Decodes received bytes into the lines of a LineStore with one state machine. Its state (escape
 * stage, colour number, UTF-8 bytes still owed, digit run, restamp flag, columns) lives in
 * members, so a sequence split across Process calls completes in the next one. Process works
 * inside LineStore::Edit and wraps the lines in a Pass. Runs of plain bytes go to AppendPlainRun
 * and every other byte to HandleByte. Every stored character passes through PutCharacter, which
 * keeps the line's pairs, its time stamp, the display column and the widest width in step. LineEnd
 * closes the open line and opens the next.
 */
#include "terminal/receiveprocessor.h"

namespace {
constexpr unsigned char Esc = 27;
constexpr QChar Replacement(0xFFFD);
// Room for a typical log line, so most lines grow without reallocating.
constexpr int TypicalLineLength = 64;
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
// Bytes that only add one cell each and never touch the attributes.
bool IsPlainRunByte(unsigned char b) { return b >= 0x20 && b < 0x7F && !(b >= '0' && b <= '9'); }
} // namespace

// widest refers to the store's own value; widened records any growth so Process can return it.
struct ReceiveProcessor::Pass
{
    LineStore::Lines& lines;
    int& widest;
    int arrivalMs;
    bool widened = false;
    TextLine& Open() { return lines.back(); }
};

ReceiveProcessor::ReceiveProcessor(LineStore& page, Clock clock) : m_page(page), m_clock(std::move(clock)) {}

void ReceiveProcessor::SetOptions(const Options& options)
{
    m_options = options;
    m_options.tabSize = std::max(1, m_options.tabSize);
}

void ReceiveProcessor::StartPage()
{
    m_page.Clear();
    TextLine first;
    first.number = 1;
    first.timeMs = m_clock();
    m_page.AddLine(std::move(first));
    m_restamp = true;
    m_column = 0;
    m_displayColumn = 0;
}

bool ReceiveProcessor::Process(const char* data, qsizetype size, int arrivalMs)
{
    return m_page.Edit([&](LineStore::Lines& lines, int& widest) {
        // A page never started gets its first line here, stamped with this chunk's arrival time.
        if (lines.empty())
            lines.push_back(TextLine{QString(), 1, arrivalMs, {}, {}});
        Pass pass{lines, widest, arrivalMs};
        for (qsizetype i = 0; i < size;) {
            // Plain text (no digits, controls, escapes or UTF-8) goes in as
            // one run; everything else byte by byte.
            if (m_escape == 0 && m_utf8Need == 0 && !m_restamp) {
                qsizetype end = i;
                while (end < size && IsPlainRunByte(static_cast<unsigned char>(data[end])))
                    ++end;
                // A run of one byte takes the byte path instead. For example "ab1" puts "ab" in as
                // a run and "1" alone.
                if (end - i > 1) {
                    AppendPlainRun(pass, data + i, end - i);
                    i = end;
                    continue;
                }
            }
            HandleByte(pass, static_cast<unsigned char>(data[i++]));
        }
        return pass.widened;
    });
}

void ReceiveProcessor::HandleByte(Pass& pass, unsigned char byte)
{
    if (byte == 0)
        byte = ' ';
    if (m_escape == 1) {
        // ESC followed by anything but '[' drops both bytes. The colour number is reset only when
        // '[' follows.
        m_escape = byte == '[' ? 2 : 0;
        m_colour = byte == '[' ? 0 : m_colour;
        return;
    }
    if (m_escape == 2) {
        if (byte >= '0' && byte <= '9') {
            // Only the low byte is kept, so "ESC[1031m" records code 7 (1031 = 4·256 + 7).
            m_colour = (m_colour * 10 + (byte - '0')) & 0xFFFFFF; // the low byte is what counts
            return;
        }
        m_escape = 0;
        if (byte == 'm') {
            TextLine& open = pass.Open();
            const AttrPair pair{m_column, static_cast<uint8_t>(m_colour & 0xFF)};
            // A pair at column 0 replaces every earlier pair of the line, including one carried
            // over from the previous line.
            if (m_column == 0)
                open.attrs.assign(1, pair);
            else
                open.attrs.push_back(pair);
        }
        return; // any other final or stray byte ends the sequence unseen
    }
    // TAB, NUL (already a space) and every control byte other than ESC, CR, BS and LF are stored
    // as characters.
    if (byte >= 0x80 || (byte != Esc && byte != '\r' && byte != '\b' && byte != '\n')) {
        HandlePrintableByte(pass, byte);
        return;
    }
    // A control byte cuts off an unfinished UTF-8 sequence, leaving one U+FFFD before the control
    // takes effect.
    FlushBrokenSequence(pass);
    switch (byte) {
    case Esc:
        m_escape = 1;
        break;
    case '\b':
        Backspace(pass);
        break;
    case '\n':
        LineEnd(pass);
        break;
    default: // CR
        break;
    }
}

void ReceiveProcessor::HandlePrintableByte(Pass& pass, unsigned char byte)
{
    if (byte < 0x80) {
        FlushBrokenSequence(pass);
        PutCharacter(pass, QChar(byte));
        return;
    }
    if ((byte & 0xC0) == 0x80) {
        if (m_utf8Need == 0) {
            PutCharacter(pass, Replacement);
            return;
        }
        m_utf8Code = (m_utf8Code << 6) | (byte & 0x3F);
        if (--m_utf8Need > 0)
            return;
        const char32_t code = m_utf8Code;
        // Values below 0x80, surrogate values and values above 0x10FFFF each become one
        // replacement character. For example C0 80 decodes to 0.
        if (code < 0x80 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            PutCharacter(pass, Replacement);
        } else if (code > 0xFFFF) {
            // A character above U+FFFF is stored as two units, so m_column counts UTF-16 units.
            PutCharacter(pass, QChar(QChar::highSurrogate(code)));
            PutCharacter(pass, QChar(QChar::lowSurrogate(code)));
        } else {
            PutCharacter(pass, QChar(static_cast<char16_t>(code)));
        }
        return;
    }
    // A new lead byte while a sequence is still open first flushes the old sequence as U+FFFD.
    FlushBrokenSequence(pass);
    if ((byte & 0xE0) == 0xC0) {
        m_utf8Need = 1;
        m_utf8Code = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
        m_utf8Need = 2;
        m_utf8Code = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
        m_utf8Need = 3;
        m_utf8Code = byte & 0x07;
    } else {
        PutCharacter(pass, Replacement);
    }
}

void ReceiveProcessor::FlushBrokenSequence(Pass& pass)
{
    if (m_utf8Need == 0)
        return;
    m_utf8Need = 0;
    PutCharacter(pass, Replacement);
}

void ReceiveProcessor::PutCharacter(Pass& pass, QChar c)
{
    TextLine& open = pass.Open();
    // A digit run is bracketed by pairs. For "x12y" at column 0 with colour 0, the line gets {1,
    // HighlightCode} and {3, 0}.
    if (IsDigit(c) && !m_digitRun) {
        open.attrs.push_back({m_column, AttrPair::HighlightCode});
        m_digitRun = true;
    } else if (!IsDigit(c) && m_digitRun) {
        open.attrs.push_back({m_column, static_cast<uint8_t>(m_colour & 0xFF)});
        m_digitRun = false;
    }
    open.text.append(c);
    if (m_restamp) {
        open.timeMs = pass.arrivalMs;
        m_restamp = false;
    }
    // NextCell is given the new last unit, so tabs and wide characters advance the display column
    // by their own width.
    m_displayColumn = NextCell(m_displayColumn, open.text, open.text.size() - 1, m_options.tabSize);
    if (m_displayColumn > pass.widest) {
        pass.widest = m_displayColumn;
        pass.widened = true;
    }
    ++m_column;
}

void ReceiveProcessor::AppendPlainRun(Pass& pass, const char* run, qsizetype length)
{
    // The remaining bytes are one cell each, so both columns advance by length - 1 with no
    // per-byte work.
    PutCharacter(pass, QLatin1Char(run[0])); // closes a digit run, stamps, widens
    TextLine& open = pass.Open();
    open.text.append(QLatin1StringView(run + 1, length - 1));
    m_column += static_cast<int>(length - 1);
    m_displayColumn += static_cast<int>(length - 1);
    if (m_displayColumn > pass.widest) {
        pass.widest = m_displayColumn;
        pass.widened = true;
    }
}

void ReceiveProcessor::Backspace(Pass& pass)
{
    TextLine& open = pass.Open();
    if (open.text.isEmpty())
        return;
    const int before = m_column;
    open.text.chop(1);
    // Cell marks past the new end are dropped so later walks never start from a stale position.
    open.cellMarks.TrimTo(open.text.size());
    m_column = std::max(0, m_column - 1);
    m_displayColumn = std::max(0, m_displayColumn - 1);
    // A pair at the column before the chop applied to the removed character; if a highlight pair
    // is now last, the digit run is open again.
    if (!open.attrs.empty() && open.attrs.back().column == before) {
        open.attrs.pop_back();
        if (!open.attrs.empty() && open.attrs.back().code == AttrPair::HighlightCode)
            m_digitRun = true;
    }
}

void ReceiveProcessor::LineEnd(Pass& pass)
{
    TextLine& open = pass.Open();
    // Ignore strings are checked in order, and empty ones never match.
    for (const QString& ignore : m_options.ignore) {
        if (!ignore.isEmpty() && open.text.contains(ignore)) {
            // The line is dropped; what follows lands in the same line,
            // which keeps its number and time.
            open.text.clear();
            open.cellMarks.TrimTo(0);
            open.attrs.clear();
            m_column = 0;
            m_displayColumn = 0;
            return;
        }
    }
    // A line that ends inside a digit run resets the colour to 0, so no colour pair carries over
    // to the next line.
    if (m_digitRun) {
        m_digitRun = false;
        m_colour = 0;
    }
    open.text.append(QLatin1String("\r\n"));
    TextLine next;
    next.text.reserve(TypicalLineLength);
    // The new line's number is the count of lines before it plus one.
    next.number = static_cast<int>(pass.lines.size()) + 1;
    next.timeMs = pass.arrivalMs;
    if (m_colour != 0)
        next.attrs.push_back({0, static_cast<uint8_t>(m_colour & 0xFF)});
    pass.lines.push_back(std::move(next));
    m_column = 0;
    m_displayColumn = 0;
    m_restamp = true;
}
