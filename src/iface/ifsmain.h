#pragma once
#include "iface/handsetrequest.h"
#include "iface/ifsdefs.h"
#include "iface/ifstarget.h"
#include "iface/ifsvorrax.h"
#include "iface/scrdevicelink.h"
#include "iface/targetlock.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class CDeviceLink;
class IDeviceLinkProcedures;

// The device worker: one thread with a first-in first-out mailbox and the
// handlers of the target types. Commands are posted (queued, optionally
// waited for) or called (run at once on the caller's thread). Each target's
// handler runs one call at a time: a recursive, first-come lock per target,
// so the worker's own procedures may call CallCmd from inside a posted
// message and a loop of calls from the UI thread cannot starve the worker.
// The script commands call it directly. The thread runs the body Init is
// given; the run-state machine above is such a body, and takes the
// run-state commands posted to the mailbox on this thread (NextRunCommand).
class CIFSMain : public IScrDeviceLink {
public:
    static constexpr int kPostWaitMs = 30000;

    CIFSMain();
    ~CIFSMain() override;
    CIFSMain(const CIFSMain&) = delete;
    CIFSMain& operator=(const CIFSMain&) = delete;

    // Sets up the shared records, keeps the callbacks, starts the worker
    // thread on `body` (ServeTargets when none) and returns once its
    // handlers exist (or the library failed to load). 1 when the thread
    // exists.
    int Init(IfsLogCallback pfnMasterLog, IfsLogCallback pfnSlaveLog, IfsLogCallback pfnLoraServerLog,
             IfsLogCallback pfnLoraDeviceLog, IfsLogCallback pfnSendToLog, CBaseFrame* frame,
             std::function<void()> body = nullptr);
    // The worker thread's steps, for its body. OpenWorker loads the
    // device-link library and creates the handlers, then lets Init return;
    // false without the library. NextRunCommand handles the targets'
    // messages as they come and answers the next run-state command (a
    // poster waiting for it is released at the following call), false once
    // the worker stops. CloseWorker deletes the handlers.
    bool OpenWorker();
    bool NextRunCommand(int& cmd);
    void CloseWorker();
    // The body without a run-state machine: run-state commands are dropped.
    void ServeTargets();
    // Stops the worker (window messages keep being dispatched meanwhile),
    // releases what Init created; always 1.
    int Exit();

    // Queues a message. nWait 1 waits up to 30 s for it to be handled and
    // answers 0 when the wait timed out (the message is still handled later).
    int PostCmd(int nType, void* pData, int nSize, int nWait);
    // Runs the handler on the caller's thread; its result, 0 without one or
    // when the caller is a script whose run was stopped.
    int CallCmd(int nType, void* pData, int nSize) override;

    // Connect and disconnect procedures (run-state commands 1 and 2).
    int Connect();
    int Disconnect();
    // The script commands' link and unlink of the handsets, on the caller's
    // thread; SlaveDisconnect is UsbConnect's first step.
    int UsbConnect() override;
    int UsbDisconnect() override;
    int SlaveDisconnect();
    // Screen size from the master's agent into the device records.
    void SetScreenSize();
    // The built-in connect and disconnect procedures (the run-state
    // machine's unless SetLinkProcedures replaced them).
    CDeviceLink& DeviceLink() { return *m_pDeviceLink; }

    // Reports a pending device exception and presses its pop-up's OK.
    void SetExceptPopupClose();
    // At a script's end: asks each linked handset for its focused window, so
    // a crash or not-responding dialog that the script did not look at is
    // found (see NoteFocusedWindow).
    void CheckDeviceExceptions();
    // 1 no framework reset, 0 a reset occurred, 2 the check failed.
    int SetFrameworkResetCheck();

    // Seams filled by the handset-link issue and by tests.
    void SetTargetFactory(int nType, IfsTargetFactory factory);
    void SetLinkProcedures(IDeviceLinkProcedures* procs) { m_pLinkProcs = procs; }
    // Clock and message-pumping wait of the worker's timed loops.
    void SetClock(std::function<uint64_t()> tick, std::function<void(int ms)> wait);
    void SetPostWaitTimeout(int ms) { m_nPostWaitMs = ms; }

    CIFSVorrax& Vorrax() { return m_cVorrax; }

    CBaseFrame* m_pFrame = nullptr;
    HandsetRequest m_sAdbReq;
    IfsUsbRequest m_sUsbReq;
    QString m_strApiLevel;
    int m_nSlaveLinked = 0;

private:
    struct Completion;
    struct Message {
        sCmdType cmd;
        std::shared_ptr<Completion> done;
    };
    struct Target {
        CTargetLock lock;
        IfsTargetFactory factory;
        std::unique_ptr<IIfsTarget> handler;
        // The worker ended while the thread that called Exit was inside the
        // handler (a nested wait): that call deletes it when it returns.
        std::atomic<bool> orphan{false};
    };

    bool TakeMessage(Message& msg);
    void FinishHanded();
    int DispatchCmd(sCmdType cmd);
    Target* TargetOf(int nType);
    void CreateHandlers();
    void DeleteHandlers();
    void ReleaseOrphan(Target& t);
    bool AcquireTarget(Target& t);
    static void ReleaseSharedRecords();

    std::thread m_hThread;
    std::atomic<int> m_nRunning{0};
    std::atomic<int> m_nStop{0};
    bool m_bLoaded = false;         // the worker thread loaded the library
    uint64_t m_nTrimNoted = 0;      // the worker's last memory trim
    std::shared_ptr<Completion> m_handed; // the run-state message handed out last

    std::mutex m_hMutex; // the mailbox
    std::condition_variable m_wake;
    std::deque<Message> m_dqCmd;
    bool m_bStarted = false; // the thread finished starting up

    Target m_targets[6];
    CIFSVorrax m_cVorrax;
    std::unique_ptr<CDeviceLink> m_pDeviceLink;
    IDeviceLinkProcedures* m_pLinkProcs = nullptr;
    std::function<uint64_t()> m_tick;
    std::function<void(int)> m_wait;
    int m_nPostWaitMs = kPostWaitMs;
    std::atomic<std::thread::id> m_exitThread{};
    std::atomic<std::thread::id> m_workerThread{};
    std::atomic<int> m_nOrphans{0};
    bool m_bReleaseDeferred = false; // Exit left the shared records to the last orphan
};

// Set by the command-line handling when a script or plan was named on the
// command line; the run-state machine starts that run and clears the flags.
struct CommandLineRun {
    std::atomic<int> bAutoRun{0};
    std::atomic<int> bPlan{0};
    std::atomic<int> bScript{0};
    QString szPath; // written before the window starts, read on the UI thread
};
extern CommandLineRun g_CommandLineRun;
