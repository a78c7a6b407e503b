/*
 * Cuts the module's serial bytes into reply lines. Each line goes to the shared reply record while
 * a wait still expects lines, and otherwise to a separate unclaimed store. Feed and FlushIdle
 * complete lines, Arm starts a wait and GiveUp ends one early. Every public method holds m_lock.
 */
#include "lora/lorareplyassembler.h"

#include "iface/devicestate.h"

#include <algorithm>
#include <cstring>

namespace {

// Longest partial line kept; a module that never ends its line is cut here.
constexpr size_t kMaxPending = sizeof(LoraPortReply::szText) - 1;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

bool HasContent(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return !IsLineEnd(c); });
}

// Strips only the outer runs of CR and LF: "\r\nOK\r\n" gives "OK".
std::string WithoutLineEnds(const std::string& text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsLineEnd(text[first]))
        ++first;
    while (last > first && IsLineEnd(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

LoraReplyAssembler::LoraReplyAssembler(LoraPortReply& record) : m_record(record) {}

std::vector<std::string> LoraReplyAssembler::Arm(int replies, std::string* drained)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> leftover;
    if (HasContent(m_pending)) {
        leftover.push_back(WithoutLineEnds(m_pending));
        // Appends only what fits under kMaxPending: if that is 1023 and 1000 bytes are unclaimed,
        // 23 bytes of the partial line are kept.
        m_unclaimed += m_pending.substr(0, kMaxPending - std::min(kMaxPending, m_unclaimed.size()));
    }
    if (drained)
        *drained = m_unclaimed;
    m_unclaimed.clear();
    // Dropping the partial line keeps it out of the new reply; owed lines of the earlier wait are
    // forgotten from here on.
    m_pending.clear();
    m_owed = 0;
    m_record.nWait = std::max(replies, 0);
    m_record.nLength = 0;
    std::memset(m_record.szText, 0, sizeof m_record.szText);
    if (m_record.hEvent)
        m_record.hEvent->Reset();
    return leftover;
}

int LoraReplyAssembler::GiveUp()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_owed = m_record.nWait;
    m_record.nWait = 0;
    return m_owed;
}

std::vector<std::string> LoraReplyAssembler::Feed(const char* bytes, int length, uint32_t now)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> lines;
    for (int i = 0; i < length; ++i) {
        m_pending += bytes[i];
        // A line feed on a blank line does not complete it: "\r\n" then "OK\r\n" make one reply,
        // "OK", whose text keeps all six bytes. A full buffer holding only line ends is discarded.
        if ((bytes[i] == '\n' && HasContent(m_pending)) || m_pending.size() >= kMaxPending) {
            if (HasContent(m_pending))
                Complete(lines);
            else
                m_pending.clear();
        }
    }
    if (length > 0) {
        m_lastByte = now;
        m_heard = true;
    }
    return lines;
}

std::vector<std::string> LoraReplyAssembler::FlushIdle(uint32_t now)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> lines;
    // Unsigned subtraction stays correct across clock wraparound: with the last byte at 100 and
    // now at 131, the gap is 31, enough to complete the line.
    if (HasContent(m_pending) && now - m_lastByte >= kIdleFlushMs)
        Complete(lines);
    return lines;
}

void LoraReplyAssembler::Complete(std::vector<std::string>& lines)
{
    lines.push_back(WithoutLineEnds(m_pending));
    if (m_record.nWait > 0) {
        --m_record.nWait;
        const int room = int(sizeof m_record.szText) - 1 - m_record.nLength;
        // Copies only what fits: with nLength 1020 in a 1024-byte text, room is 3 and the rest of
        // the line is dropped.
        const int n = std::min(int(m_pending.size()), std::max(room, 0));
        std::memcpy(m_record.szText + m_record.nLength, m_pending.data(), size_t(n));
        m_record.nLength += n;
        m_record.szText[m_record.nLength] = '\0';
        if (m_record.nWait == 0 && m_record.hEvent)
            m_record.hEvent->Set();
    } else {
        // An unawaited line pays off an owed one, yet it is kept as unclaimed either way.
        if (m_owed > 0)
            --m_owed;
        m_unclaimed += m_pending.substr(0, kMaxPending - std::min(kMaxPending, m_unclaimed.size()));
    }
    m_pending.clear();
}

uint32_t LoraReplyAssembler::QuietFor(uint32_t now)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_heard ? now - m_lastByte : UINT32_MAX;
}

int LoraReplyAssembler::Awaited()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_record.nWait;
}

int LoraReplyAssembler::Owed()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_owed;
}

std::string LoraReplyAssembler::Text()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return std::string(m_record.szText, size_t(std::clamp(m_record.nLength, 0, int(sizeof m_record.szText) - 1)));
}
