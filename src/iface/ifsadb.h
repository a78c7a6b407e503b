#pragma once
#include "iface/handsetrequest.h"
#include "iface/ifstarget.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>

class CBaseFrame;
class CIFSVorrax;

// The handset links (worker target type 2): carries out one HandsetRequest
// over the eight device channels of the device-link library. Requests are
// routed by code and channel to the adb host client, the view-server and
// agent clients, the logcat channel or a composite of other requests. The
// worker's target lock keeps one request at a time in the whole program.
class CIFSAdb : public IIfsTarget {
public:
    explicit CIFSAdb(CIFSVorrax* vorrax);
    ~CIFSAdb() override = default;
    CIFSAdb(const CIFSAdb&) = delete;
    CIFSAdb& operator=(const CIFSAdb&) = delete;

    // The worker's factory for target type 2: builds the links and gives
    // them the main frame.
    static IfsTargetFactory TargetFactory();

    // Block: HandsetRequest. Answers its bSuccess.
    int ProcessRequest(sCmdType cmd) override;
    int Process(HandsetRequest& req);

    // The longest reply wait of any request, for tests of replies that never
    // come (0: the codes' own time-outs).
    static void SetReplyWaitCap(int ms);
    // The clock of the dump folder's name (empty: the local clock).
    static void SetClock(std::function<QDateTime()> clock);
    static QDateTime DumpClockNow();

    // Reply time-out of a request code, in ms (0 for codes without a wait).
    static int ReplyTimeout(int code);

    // ---- Receive side and send-and-wait ----
    // Sends the bytes on the channel (armed for `code`) and waits for the
    // reply: the reply's result, 0 when the wait ran out.
    int SendAndWait(int socId, int code, const QByteArray& bytes, int timeoutMs, bool endsOnOkay = false);
    static void NoteFailedReply(int socId, bool timedOut, int waitMs);
    int LogcatRequest(HandsetRequest& req);
    void SetLogcatLiveCheck();
    int SetAdbShellLogcatOn() { return 1; }

    // ---- Adb host client ----
    int AdbHostRequest(HandsetRequest& req);
    // The server's device list, once it shows the assigned handsets and
    // `readyBefore` ready (or its time is up).
    int TrackDevices(int socId, const QList<QByteArray>& readyBefore);
    int SetAdbTransport(int socId);
    int RunAdbPush(HandsetRequest& req);
    int RunAdbPull(HandsetRequest& req);
    int RunAdbInstall(HandsetRequest& req);
    int RunAdbUninstall(HandsetRequest& req);
    int QueryDeviceName(HandsetRequest& req);

    // ---- Screen and device log dump ----
    int SetAdbGetScreen(HandsetRequest& req);
    // The selected option's answer; 1 when none is set.
    int ApplyScreenOptions(HandsetRequest& req, const unsigned char* data, int length);
    int DumpDeviceLogs(HandsetRequest& req);

    // ---- View-server and agent channels ----
    // Each makes sure its channel is set up and its link open, then sends
    // the request of the code and waits for the reply.
    int VsrRequest(HandsetRequest& req);
    int AgentRequest(HandsetRequest& req);
    // Code 39's middle step: the status bar's window becomes the device's
    // focused window (found in the window list that code 25 left in the
    // reply fields).
    int SelectStatusBarWindow(HandsetRequest& req);
    // Code 43's last step: presses the centre of a dump line through the
    // device's agent channel; afterwards nSocId is that agent channel, nCmd
    // 41 and pszParam the press command that was sent.
    int PressDumpLine(HandsetRequest& req, const QByteArray& line);

    // Agent channel: forward and create it; code 41 (the request line);
    // code 40 ("display info"); the restart of an agent that did not answer.
    int PrepareAgentChannel(HandsetRequest& req);
    int SendAgentCommand(HandsetRequest& req);
    int SetAgentGetWidthHeight(HandsetRequest& req);
    int SetAgentReCommand(HandsetRequest& req);

    // View-server channel: forward, start when not running, create; then
    // one operation per request code.
    int PrepareVsrChannel(HandsetRequest& req);
    int SetVServerGetList(HandsetRequest& req);
    int SetVServerGetFocus(HandsetRequest& req);
    int SetVServerGetQorDump(HandsetRequest& req);
    int SetVServerGetQorObject(HandsetRequest& req);
    int SetVServerSetFocusView(HandsetRequest& req);
    int SetVServerSetEditText(HandsetRequest& req);
    int SetVServerQorScrollView(HandsetRequest& req);
    int SetVServerGetQorOneObject(HandsetRequest& req);

    CIFSVorrax* m_pVorrax = nullptr;
    CBaseFrame* m_pFrameWnd = nullptr;

private:
    // A channel's first request sets it up (`prepare` sends requests of its
    // own through req); req names the channel and code again afterwards.
    int SetUpOnFirstUse(HandsetRequest& req, int& up, int (CIFSAdb::*prepare)(HandsetRequest&));
    // A channel's answer: on success the reply is attached to req.
    static int AttachReplyOnSuccess(HandsetRequest& req, int socId, int result);
    int Dispatch(HandsetRequest& req);
    void CheckHandsetAfterFailure(int socId, int code);
    int Composite(HandsetRequest& req);
    int ChannelCreate(HandsetRequest& req);
    int ChannelClose(HandsetRequest& req);
    int HostTextRequest(HandsetRequest& req);
    int RunAdbTool(HandsetRequest& req, const char* verb, const QStringList& args);
    int CaptureOnce(int socId);
    int ReadPixel(HandsetRequest& req, const unsigned char* data, int length);
    int SaveRegionImage(HandsetRequest& req, const unsigned char* data, int length);
    int CompareRegionImage(HandsetRequest& req, const unsigned char* data, int length);
    int CropRegion(HandsetRequest& req, unsigned char* data, int length);
    int Reopen(int socId);
    void CloseLink(int socId);
    QByteArray Serial(int socId) const;

    struct VsrSend;
    int SendAgentLine(HandsetRequest& req, const QByteArray& line, const char* name);
    int SendVsr(HandsetRequest& req, const VsrSend& how, const QByteArray& text);

    // Private blocks of the agent restart and of the focus and dump
    // recoveries; they never travel through the mailbox.
    HandsetRequest m_sAgentReq;
    HandsetRequest m_sFocusReq;
    HandsetRequest m_sDumpReq;
    bool m_bAgentRestarting = false;
    int m_nDepth = 0; // Process calls under way (composite and restart steps re-enter it)
    QByteArray m_restartText;
    QByteArray m_pressText; // the last pop-up press, alive while pszParam points at it
};
