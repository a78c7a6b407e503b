#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <type_traits>

// Single-producer, single-consumer byte ring between the port's reader
// thread and the window's receive processing. One byte always stays free,
// so equal indexes mean empty and a full ring holds Size - 1 bytes. Each
// side writes only its own index; the release/acquire pair makes a chunk's
// bytes visible before the index that covers them. Every byte carries the
// time its chunk was taken from the port, so lines are stamped with their
// arrival, not with the moment the window gets to them.
class ReceiveRing
{
public:
    static constexpr int Size = 32768;

    void Reset()
    {
        m_write.store(0, std::memory_order_relaxed);
        m_read.store(0, std::memory_order_relaxed);
        m_producerWaiting.store(false);
        m_noticePending.store(false);
        m_bytes.fill(0);
        m_stamps.fill(0);
    }

    // Producer: the contiguous room at the write index.
    int ContiguousFree() const
    {
        const int write = m_write.load(std::memory_order_relaxed);
        const int read = m_read.load(std::memory_order_acquire);
        if (write < read)
            return read - write - 1;
        return read == 0 ? Size - 1 - write : Size - write;
    }

    // Producer: copies up to n bytes (never across the end), stamped with
    // their arrival time, and returns how many.
    int Push(const char* data, int n, int arrivalMs = 0)
    {
        const int count = std::min(n, ContiguousFree());
        if (count <= 0)
            return 0;
        const int write = m_write.load(std::memory_order_relaxed);
        std::copy(data, data + count, m_bytes.begin() + write);
        std::fill_n(m_stamps.begin() + write, count, arrivalMs);
        m_write.store((write + count) % Size, std::memory_order_release);
        return count;
    }

    // Consumer: hands every waiting byte to sink(const char*, int) or
    // sink(const char*, int, int arrivalMs), in contiguous pieces of one
    // arrival time, then frees them. Returns the byte count.
    template <typename Sink>
    int Drain(Sink&& sink)
    {
        const int write = m_write.load(std::memory_order_acquire);
        const int read = m_read.load(std::memory_order_relaxed);
        if (write == read)
            return 0;
        if (write > read) {
            Hand(sink, read, write);
        } else {
            Hand(sink, read, Size);
            Hand(sink, 0, write);
        }
        m_read.store(write, std::memory_order_release);
        return write > read ? write - read : Size - read + write;
    }

    int Available() const
    {
        const int write = m_write.load(std::memory_order_acquire);
        const int read = m_read.load(std::memory_order_relaxed);
        return (write - read + Size) % Size;
    }

    // The producer found the ring full and waits to be resumed; the
    // consumer takes the flag after emptying the ring.
    void MarkProducerWaiting() { m_producerWaiting.store(true); }
    bool TakeProducerWaiting() { return m_producerWaiting.exchange(false); }

    // One notice at a time: the producer tells the consumer only when no
    // notice of its is still unanswered, and the consumer answers it before
    // it drains, so bytes pushed after its drain began bring a new notice.
    bool TakeNoticeDue() { return !m_noticePending.exchange(true); }
    void AnswerNotice() { m_noticePending.exchange(false); }

private:
    template <typename Sink>
    void Hand(Sink& sink, int from, int to)
    {
        if constexpr (std::is_invocable_v<Sink&, const char*, int, int>) {
            while (from < to) {
                const int stamp = m_stamps[from];
                int end = from + 1;
                while (end < to && m_stamps[end] == stamp)
                    ++end;
                sink(m_bytes.data() + from, end - from, stamp);
                from = end;
            }
        } else if (from < to) {
            sink(m_bytes.data() + from, to - from);
        }
    }

    std::atomic<bool> m_producerWaiting{false};
    std::atomic<bool> m_noticePending{false};
    std::array<char, Size> m_bytes{};
    std::array<int, Size> m_stamps{};
    std::atomic<int> m_write{0};
    std::atomic<int> m_read{0};
};
