#pragma once
#include "common/baseframe.h"
#include "common/basesocket.h"
#include "iface/ifsdefs.h"

#include <QObject>
#include <memory>

class CIFSMain;
class CLoraTicker;

// The LoRa network server as one object: the gateway UDP socket with its
// batch reading, the 50 ms downlink tick, the front end it hands to the
// worker (target type 5) and the log sinks whose lines reach the output
// pane. `main` builds it before the window; the window only shows its lines.
//
// A gateway datagram goes socket -> OnUdpReceive -> the front end's
// callback, all on the thread that built the server. Start and stop may be
// asked from any thread (the front end asks from the worker's); they run on
// the server's thread.
class CLoraServer : public CBaseFrame {
public:
    // The front end's three log sinks, as the worker keeps them.
    struct LogSinks {
        IfsLogCallback server;
        IfsLogCallback device;
        IfsLogCallback sendTo;
    };

    CLoraServer();
    ~CLoraServer() override;
    CLoraServer(const CLoraServer&) = delete;
    CLoraServer& operator=(const CLoraServer&) = delete;

    // Gives the worker its LoRa front end, bound to this server, and the
    // tick its worker; before the worker starts.
    void Attach(CIFSMain& worker);
    // Stops the server and joins the tick; after the worker has ended.
    void Detach();
    static LogSinks Sinks();

    // Opens the socket on the configured port and starts the tick; a
    // running server is stopped first. Answers non-zero on success.
    int StartUdpServer(UdpRxCallback callback, void* context) override;
    // Stops the tick and closes the socket; answers 1.
    int StopUdpServer() override;
    bool IsRunning() const { return m_socket.IsOpen(); }
    unsigned int Port() const { return m_socket.LocalPort(); }

    void OnUdpAccept() override {}
    void OnUdpClose() override {}
    void OnUdpConnect() override {}
    // A bounded batch per turn: the socket's notifier fires again on the
    // next turn while datagrams wait, so a flood never holds the thread.
    void OnUdpReceive() override;
    void OnUdpSend() override {}

private:
    bool OnOwnThread() const;

    QObject m_home; // lives on the server's thread
    CBaseSocket m_socket;
    UdpRxCallback m_callback = nullptr;
    void* m_context = nullptr;
    std::unique_ptr<CLoraTicker> m_ticker;
};
