#pragma once
#include <QString>
#include <cstdint>

class CBaseSocket;

// Receives one gateway datagram: the bytes, their count, the socket it came
// in on, the sender's address and port, and the context given to
// StartUdpServer.
using UdpRxCallback = void (*)(const unsigned char* data, int length, CBaseSocket* socket,
                               const QString& address, unsigned int port, void* context);

// The owner the worker and the UDP socket report to. The main window is the
// worker's; the LoRa server owns the socket and implements the UDP hooks.
// A frame without a socket answers 0 to a start.
class CBaseFrame {
public:
    virtual ~CBaseFrame() = default;

    // Stops a running server, keeps the callback and context, starts the send
    // timer and opens the UDP socket; answers non-zero on success.
    virtual int StartUdpServer(UdpRxCallback, void*) { return 0; }
    // Closes the socket, stops the send timer; answers 1.
    virtual int StopUdpServer() { return 1; }
    virtual void OnUdpAccept() {}
    virtual void OnUdpClose() {}
    virtual void OnUdpConnect() {}
    // Reads the waiting datagrams and hands them to the kept callback.
    virtual void OnUdpReceive() {}
    virtual void OnUdpSend() {}
};
