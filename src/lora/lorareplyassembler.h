#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

struct LoraPortReply;

// Turns what the LoRa module's serial port delivers into reply lines, so
// that counting replies does not depend on how the driver cuts the bytes:
// a reply is complete at a line feed once it holds something besides line
// ends (blank lines join the next reply), or when a partial line has been
// idle for kIdleFlushMs. Completed replies count down the record's awaited
// replies and are appended, bytes as received, to its text. Lines that come
// while nothing is awaited (the late rest of an answer whose wait gave up,
// or lines the module sends by itself) are nobody's answer: they are kept
// apart until the next command drains them. Called from the port's receive
// thread and the waiting thread alike.
class LoraReplyAssembler {
public:
    static constexpr uint32_t kIdleFlushMs = 30;

    explicit LoraReplyAssembler(LoraPortReply& record);

    // Awaits `replies` more lines and clears the collected text. Answers a
    // partial line left over from earlier (for the device log; not
    // counted). `drained` receives what came since the last wait ended,
    // nobody's answer: the lines and that partial line, bytes as received,
    // at most 1023.
    std::vector<std::string> Arm(int replies, std::string* drained = nullptr);
    // The wait ended without all its lines: the rest is owed by the module
    // and counts as late when it comes. Answers how many lines are owed;
    // the collected text stays readable.
    int GiveUp();
    // One received chunk at time `now` (ms). Answers the completed lines,
    // without their line ends, for the device log.
    std::vector<std::string> Feed(const char* bytes, int length, uint32_t now);
    // Completes a partial line that has been idle long enough.
    std::vector<std::string> FlushIdle(uint32_t now);

    // Milliseconds at `now` since the port last delivered a byte; the
    // largest count when it never did.
    uint32_t QuietFor(uint32_t now);

    int Awaited();
    // Lines of an earlier answer whose wait gave up, not come yet.
    int Owed();
    // The collected replies (at most 1023 bytes).
    std::string Text();

private:
    void Complete(std::vector<std::string>& lines);

    std::mutex m_lock;
    LoraPortReply& m_record;
    std::string m_pending;
    std::string m_unclaimed; // completed lines nobody awaited
    int m_owed = 0;
    uint32_t m_lastByte = 0;
    bool m_heard = false; // a byte came at m_lastByte
};
