#pragma once
#include "iface/ifsevent.h"
#include "iface/ifstarget.h"

#include <QByteArray>
#include <mutex>

// Request block of the handsets' AT-command ports (target type 4).
struct SerialRequest {
    int nOp = 0;        // SERIAL_OPEN, SERIAL_CLOSE, SERIAL_SEND; others do nothing
    int nDev = 0;       // serial channel: 0 master, 1 slave
    int nComPortNo = 0; // COM port number to open (low 16 bits used)
    char szText[260] = {};
    char szReply[260] = {};
    int nResult = 0;
};

enum SerialOp { SERIAL_OPEN = 1, SERIAL_CLOSE = 2, SERIAL_SEND = 4 };

// Receive record of one AT port; written by the library's thread.
struct DataRxBuffer {
    CIfsEvent* hEvent = nullptr;
    int nOk = 0;
    int nCapacity = 0;
    int nLength = 0;
    char* pData = nullptr;
    std::mutex lock; // between the receive thread and the waiting sender
};

extern DataRxBuffer g_DataRxBuffer[2];

// The handsets' AT-command ports over the library's serial channels, at
// 115200 baud; a send waits for a reply that contains "OK".
class CIFSDataPort : public IIfsTarget {
public:
    static constexpr int kBaud = 115200;
    static constexpr int kReplyWaitMs = 3000;

    explicit CIFSDataPort(CIFSVorrax* vorrax);
    ~CIFSDataPort() override;

    int ProcessRequest(sCmdType cmd) override;
    // Collects one received chunk of a channel.
    static void OnDataRx(int channel, unsigned char* bytes, int length);
    void SetReplyWait(int ms) { m_nReplyWaitMs = ms; }

private:
    int SendAndWait(SerialRequest& req);
    int WaitForRxEvent(int channel, int milliseconds);
    void NoteNoReply(int channel);

    CIFSVorrax* m_pVorrax;
    int m_nReplyWaitMs = kReplyWaitMs;
    bool m_created[2] = {false, false};
};

// The text with the arguments of AT+CPIN, AT+CLCK and AT+CPWD starred out.
QByteArray MaskPinCommands(QByteArray text);
