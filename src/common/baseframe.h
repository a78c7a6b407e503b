#pragma once
#include <QString>
#include <cstdint>

class CBaseSocket;

// Receives one gateway datagram: the bytes, their count, the socket it came
// in on, the sender's address and port, and the context given to
// StartUdpServer.
using UdpRxCallback = void (*)(const unsigned char* data, int length, CBaseSocket* socket,
                               const QString& address, unsigned int port, void* context);

// What the LoRa server and the UDP socket need of the main frame. The main
// window implements it; tests implement it without widgets.
class CBaseFrame {
public:
    virtual ~CBaseFrame() = default;

    // Stops a running server, keeps the callback and context, starts the send
    // timer and opens the UDP socket; answers non-zero on success.
    virtual int StartUdpServer(UdpRxCallback callback, void* context) = 0;
    // Closes the socket, stops the send timer; answers 1.
    virtual int StopUdpServer() = 0;
    virtual void OnUdpAccept() = 0;
    virtual void OnUdpClose() = 0;
    virtual void OnUdpConnect() = 0;
    // Reads the waiting datagrams and hands them to the kept callback.
    virtual void OnUdpReceive() = 0;
    virtual void OnUdpSend() = 0;
};
