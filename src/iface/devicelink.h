#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class CIFSMain;

// The connect and disconnect procedures that the run-state machine runs for
// its commands 1 and 2.
class IDeviceLinkProcedures {
public:
    virtual ~IDeviceLinkProcedures() = default;
    virtual int Connect() = 0;
    virtual int Disconnect() = 0;
};

// The connect and disconnect procedures of the handsets: restart the adb
// server, open the adb host channels, read the device list, install (or
// restart) the on-device agent and check that it answers, and set or clear
// the link flags of the device records. Every step is one request through
// the worker's CallCmd on the caller's thread, with the worker's own request
// blocks; two procedures must not run at once.
class CDeviceLink : public IDeviceLinkProcedures {
public:
    explicit CDeviceLink(CIFSMain& worker) : m_worker(worker) {}

    // The run-state machine's commands 1 and 2 (worker thread).
    int Connect() override;
    int Disconnect() override;
    // The script commands' link and unlink (user-interface thread).
    int UsbConnect();
    int UsbDisconnect();
    int SlaveDisconnect();
    // A linked handset went away (the adb server no longer lists it, or its
    // USB device was removed): the links are no longer linked, and the
    // channels to the agents and view servers are set up again on their
    // next request, so the next connect links afresh.
    void HandsetLost();
    // Reads the screen size from the master's agent into both device
    // records and the main frame's copy.
    void SetScreenSize();
    // The status bar's height (bottom minus top) of the master's status-bar
    // dump; 0 when unknown.
    int GetStatusBarHeight();
    // First line of the master agent's display information; empty on failure.
    QByteArray GetAgentScreenText();

    // Where SetScreenSize hands the size to the main frame.
    void SetScreenSizeSink(std::function<void(int width, int height)> sink) { m_screenSink = std::move(sink); }

private:
    int LinkListedHandsets();
    // A connect procedure under way: what it knows of lost handsets.
    class ConnectScope {
    public:
        explicit ConnectScope(CDeviceLink& link);
        ~ConnectScope();
        ConnectScope(const ConnectScope&) = delete;
        ConnectScope& operator=(const ConnectScope&) = delete;

    private:
        CDeviceLink& m_link;
    };

    void NoteReadyHandsets();
    int RoleOfSerial(const QByteArray& serial) const;
    bool SayLostHandsets(bool askServer);
    void StepFailed(const char* trace, const QString& box, const char* line, bool askServer = true);
    void Progress(const char* text);
    void Pause(int ms);
    int RestartServerAndList();
    int OpenSlaveHost(bool withLines);
    int InstallAgent(int device);
    int RestartAgent(int device);
    void StartAgent(int device);
    int KillOldAgents(int device);
    void ReadAgentDetails(int device);
    int CaptureScreen(int device, bool withSuccessLine, bool withBox);
    void ExitAgent(int socId);
    void CloseChannels(int first, int last);
    void StopAdbServer();

    int Request(int socId, int code, const QByteArray& param = QByteArray(), int port = 0);
    int Shell(int device, const QByteArray& command);
    int Agent(int device, const QByteArray& command);
    QByteArray Reply() const;

    CIFSMain& m_worker;
    QByteArray m_param; // alive while m_sAdbReq.pszParam points at it
    bool m_connecting = false;  // Connect or UsbConnect runs
    bool m_lossSaid = false;    // the connect has said that a handset went
    uint64_t m_lossMark = 0;    // the loss record when the procedure began
    QList<QByteArray> m_readyAtStart; // handsets the adb server listed ready then
    std::function<void(int, int)> m_screenSink;
};
