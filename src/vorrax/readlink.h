#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vorrax {

// One open descriptor (a TCP socket or a serial device) with the thread that
// reads it. Chunks go to onChunk with one writable spare byte after them;
// onLost runs once when the peer closes or the descriptor fails, never after
// Stop. The reader closes the descriptor when it ends, so a callback may stop
// or drop its own link.
class ReadLink {
public:
    using OnChunk = std::function<void(unsigned char* bytes, int length)>;
    using OnLost = std::function<void()>;

    // Takes the descriptor (made non-blocking here). A null result when the
    // reader cannot be started; the descriptor is closed then.
    static std::unique_ptr<ReadLink> Start(int fd, bool isSocket, OnChunk onChunk, OnLost onLost);
    ~ReadLink();
    ReadLink(const ReadLink&) = delete;
    ReadLink& operator=(const ReadLink&) = delete;

    // Ends the reader without onLost and waits for it. Called from the
    // reader itself, it cannot wait: the thread is kept for
    // JoinStoppedReaders, since it still runs library code until its
    // callback has returned and it has closed its descriptors.
    void Stop();
    bool IsUp() const;
    // Writes every byte, waiting up to 5 s whenever the descriptor is full.
    bool Write(const unsigned char* bytes, int length);

    struct State;

private:
    explicit ReadLink(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

// Waits for every reader that stopped itself. The library's shutdown entry
// calls it so no thread runs library code once the library is unloaded.
void JoinStoppedReaders();

} // namespace vorrax
