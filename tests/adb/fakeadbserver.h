#pragma once
// An in-process stand-in for the adb server on 127.0.0.1: each connection
// runs the test's script on a thread of its own, which reads framed
// requests (recorded byte for byte) and answers with chunks, a close, or
// silence until the client goes.
#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace adbtest {

class FakeAdbSession {
public:
    explicit FakeAdbSession(int fd, class FakeAdbServer* server) : m_fd(fd), m_server(server) {}
    // The next framed request ("0012host:track-devices"), recorded; empty
    // when the client closed or nothing came within 5 s.
    QByteArray ReadRequest();
    // One write; the chunks of a test reach the client in order.
    void Send(const QByteArray& bytes);
    // Stays silent until the client closes the connection (at most 10 s).
    void WaitForClientClose();

private:
    bool ReadExactly(char* into, int count);
    int m_fd;
    FakeAdbServer* m_server;
};

class FakeAdbServer {
public:
    using Script = std::function<void(FakeAdbSession&)>;

    // Listens on a free port; every connection runs `script`, then closes.
    explicit FakeAdbServer(Script script);
    ~FakeAdbServer();
    FakeAdbServer(const FakeAdbServer&) = delete;
    FakeAdbServer& operator=(const FakeAdbServer&) = delete;

    int Port() const { return m_port; }
    QList<QByteArray> Requests() const;
    int Connections() const { return m_connections.load(); }
    // The connections accepted once every connect made before this call has
    // been accepted: a marker connection goes through the listen queue
    // behind them and is not counted; -1 when it is not seen within 5 s.
    int SettledConnections();
    void Record(const QByteArray& request);

private:
    void AcceptLoop();
    Script m_script;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_markerPort{0}; // local port of the marker connection
    std::atomic<int> m_settled{-1};   // m_connections when the marker arrived
    std::thread m_acceptor;
    mutable std::mutex m_lock;
    QList<QByteArray> m_requests;
    std::vector<std::thread> m_sessions;
    std::vector<int> m_fds; // open session sockets, shut down when the server goes
};

} // namespace adbtest
