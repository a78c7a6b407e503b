/*
 * Runs one descriptor with a dedicated reader thread and lets other threads write to it. A State
 * shared through shared_ptr holds the descriptor, an eventfd, the stop and up flags, and the
 * callbacks, so the reader keeps it alive after the ReadLink is gone. Stop sets the flag and
 * signals the eventfd to end the reader's poll. The reader then closes both descriptors under the
 * io mutex, which Write also holds. A reader that stops itself from its own callback is parked
 * globally until JoinStoppedReaders joins it.
 */
#include "vorrax/readlink.h"
#include "common/comports.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace vorrax {

struct ReadLink::State {
    int fd = -1;
    int wake = -1; // eventfd that ends the reader's poll
    bool isSocket = false;
    std::atomic<bool> stop{false};
    // Cleared when the reader leaves its loop; IsUp and Write read it.
    std::atomic<bool> up{true};
    std::mutex io; // guards fd and wake against the reader closing them
    OnChunk onChunk;
    OnLost onLost;
};

namespace {

constexpr int kChunk = 65536;

std::mutex g_stoppedLock;
std::vector<std::thread> g_stoppedReaders; // readers that stopped themselves, not yet joined

void ReaderLoop(const std::shared_ptr<ReadLink::State>& st)
{
    // One spare byte past kChunk lets a zero follow even a full read.
    std::vector<unsigned char> buffer(kChunk + 1);
    bool lost = false;
    while (!st->stop.load()) {
        pollfd fds[2] = {{st->fd, POLLIN, 0}, {st->wake, POLLIN, 0}};
        // No timeout: only data, hangup, an error or a signal on wake ends the wait.
        const int r = poll(fds, 2, -1);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            lost = true;
            break;
        }
        // Leaving through wake does not set lost, so a Stop never triggers onLost.
        if (fds[1].revents)
            break;
        if (fds[0].revents & POLLIN) {
            // A read of 0 means the peer closed and falls through to lost.
            const ssize_t n = read(st->fd, buffer.data(), kChunk);
            if (n > 0) {
                buffer[size_t(n)] = 0;
                st->onChunk(buffer.data(), int(n));
                continue;
            }
            // The descriptor is non-blocking, so readiness that has vanished gives EAGAIN and the
            // loop polls again.
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            lost = true;
            break;
        }
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            lost = true;
            break;
        }
    }
    // Cleared before onLost runs, so a callback already sees the link as down and Write refuses.
    st->up.store(false);
    // stop is checked again so that a Stop racing with the failure still suppresses onLost.
    if (lost && !st->stop.load() && st->onLost)
        st->onLost();
    // fd and wake are closed and set to -1 under io, so Stop and Write never use a descriptor as
    // it closes.
    std::lock_guard<std::mutex> lock(st->io);
    if (st->isSocket)
        close(st->fd);
    else
        CloseSerialExclusive(st->fd);
    close(st->wake);
    st->fd = -1;
    st->wake = -1;
}

} // namespace

std::unique_ptr<ReadLink> ReadLink::Start(int fd, bool isSocket, OnChunk onChunk, OnLost onLost)
{
    // If this fails, the descriptor that was handed over is closed, so the caller never owns it
    // after the call.
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        if (isSocket)
            close(fd);
        else
            CloseSerialExclusive(fd);
        return nullptr;
    }
    // Non-blocking, so a read after stale readiness cannot block past a Stop, and Write waits
    // through poll instead.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    auto st = std::make_shared<State>();
    st->fd = fd;
    st->wake = wake;
    st->isSocket = isSocket;
    st->onChunk = std::move(onChunk);
    st->onLost = std::move(onLost);
    std::unique_ptr<ReadLink> link(new ReadLink(st));
    link->m_thread = std::thread([st] { ReaderLoop(st); });
    return link;
}

ReadLink::~ReadLink() { Stop(); }

void ReadLink::Stop()
{
    m_state->stop.store(true);
    {
        std::lock_guard<std::mutex> lock(m_state->io);
        // wake is -1 once the reader has closed it; the signal is then skipped.
        if (m_state->wake >= 0) {
            const uint64_t one = 1;
            (void)!write(m_state->wake, &one, sizeof one);
        }
    }
    if (!m_thread.joinable())
        return;
    // A thread cannot join itself, so a Stop from inside a callback hands the thread over instead.
    if (m_thread.get_id() == std::this_thread::get_id()) {
        std::lock_guard<std::mutex> lock(g_stoppedLock);
        g_stoppedReaders.push_back(std::move(m_thread)); // it ends once its callback returns
    } else {
        m_thread.join();
    }
}

// The list is swapped out under the lock, so the joins run without holding g_stoppedLock, which a
// reader stopping itself needs.
void JoinStoppedReaders()
{
    std::vector<std::thread> readers;
    {
        std::lock_guard<std::mutex> lock(g_stoppedLock);
        readers.swap(g_stoppedReaders);
    }
    for (std::thread& reader : readers) {
        if (reader.get_id() == std::this_thread::get_id()) {
            std::lock_guard<std::mutex> lock(g_stoppedLock);
            g_stoppedReaders.push_back(std::move(reader)); // a reader cannot wait for itself
        } else {
            reader.join();
        }
    }
}

bool ReadLink::IsUp() const { return m_state->up.load(); }

bool ReadLink::Write(const unsigned char* bytes, int length)
{
    if (!bytes || length < 0)
        return false;
    // io is held for the whole write, so concurrent writes do not interleave and the reader cannot
    // close fd partway. On a timeout or error, part of the data may already be sent when false is
    // returned; a length of 0 returns true.
    std::lock_guard<std::mutex> lock(m_state->io);
    if (m_state->fd < 0 || !m_state->up.load())
        return false;
    int done = 0;
    while (done < length) {
        const ssize_t n = m_state->isSocket
                              ? send(m_state->fd, bytes + done, size_t(length - done), MSG_NOSIGNAL)
                              : write(m_state->fd, bytes + done, size_t(length - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{m_state->fd, POLLOUT, 0};
            if (poll(&p, 1, 5000) > 0 && (p.revents & POLLOUT))
                continue;
        }
        return false;
    }
    return true;
}

} // namespace vorrax
