#include "iface/ifsmain.h"

#include "common/apputils.h"
#include "common/interruptiblewait.h"
#include "iface/devicelink.h"
#include "iface/devicestate.h"
#include "iface/ifsdataport.h"
#include "iface/ifsusb.h"
#include "iface/linkfault.h"
#include "output/outputwnd.h"

#include <chrono>
#include <malloc.h>

CommandLineRun g_CommandLineRun;

// A poster's wait for its own message: a wait that times out leaves, and a
// later completion releases nobody else.
struct CIFSMain::Completion {
    std::mutex lock;
    std::condition_variable cond;
    bool finished = false;
    bool handled = false;

    void Finish(bool wasHandled)
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            finished = true;
            handled = wasHandled;
        }
        cond.notify_all();
    }

    bool WaitFor(int milliseconds)
    {
        std::unique_lock<std::mutex> guard(lock);
        cond.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return finished; });
        return finished && handled;
    }
};

namespace {

uint64_t SteadyTick()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

constexpr int kWakeMs = 30000;
constexpr uint64_t kTrimMs = 60000;

} // namespace

CIFSMain::CIFSMain()
{
    for (DeviceState& d : g_DeviceState)
        d.Clear();
    // The handset links (IFS_ADB) and the LoRa front end (IFS_LORA) add their
    // factories beside these; a target without one answers 0.
    SetTargetFactory(IFS_USB, [](CIFSVorrax* v, CBaseFrame*) { return std::make_unique<CIFSUsb>(v); });
    SetTargetFactory(IFS_DATA, [](CIFSVorrax* v, CBaseFrame*) { return std::make_unique<CIFSDataPort>(v); });
    SetClock(nullptr, nullptr);
    m_pDeviceLink = std::make_unique<CDeviceLink>(*this);
    m_pLinkProcs = m_pDeviceLink.get();
}

CIFSMain::~CIFSMain()
{
    if (m_hThread.joinable())
        Exit();
    for (Target& t : m_targets)
        t.handler.reset();
    m_cVorrax.Unload();
    if (m_bReleaseDeferred)
        ReleaseSharedRecords();
}

void CIFSMain::ReleaseSharedRecords()
{
    FreeChannelBuffers();
    FreeLoraPortReply();
}

void CIFSMain::SetTargetFactory(int nType, IfsTargetFactory factory)
{
    if (Target* t = TargetOf(nType)) {
        t->lock.Lock();
        t->factory = std::move(factory);
        t->lock.Unlock();
    }
}

void CIFSMain::SetClock(std::function<uint64_t()> tick, std::function<void(int)> wait)
{
    m_tick = tick ? std::move(tick) : SteadyTick;
    m_wait = wait ? std::move(wait) : [](int ms) { CAppUtils::WaitWithMessagePump(unsigned(ms)); };
}

CIFSMain::Target* CIFSMain::TargetOf(int nType)
{
    switch (nType) {
    case IFS_USB:
    case IFS_ADB:
    case IFS_DATA:
    case IFS_LORA:
        return &m_targets[nType];
    default:
        return nullptr;
    }
}

int CIFSMain::Init(IfsLogCallback pfnMasterLog, IfsLogCallback pfnSlaveLog, IfsLogCallback pfnLoraServerLog,
                   IfsLogCallback pfnLoraDeviceLog, IfsLogCallback pfnSendToLog, CBaseFrame* frame,
                   std::function<void()> body)
{
    if (m_hThread.joinable())
        return 1;
    for (DeviceState& d : g_DeviceState)
        d.Clear();
    AllocateChannelBuffers();
    ResetLoraPortReply(pfnLoraServerLog, pfnLoraDeviceLog, pfnSendToLog);
    g_DeviceState[0].pfnLog = pfnMasterLog;
    g_DeviceState[1].pfnLog = pfnSlaveLog;
    g_DeviceState[0].pFrame = frame;
    g_DeviceState[1].pFrame = frame;
    // A run's step captures the slave's logcat while the slave is there.
    COutputWnd::SetSlavePresenceProbe([] { return g_DeviceState[1].nPresent == 1; });

    m_pFrame = frame;

    m_nStop = 0;
    {
        std::lock_guard<std::mutex> lock(m_hMutex);
        m_bStarted = false;
    }
    if (!body)
        body = [this] { ServeTargets(); };
    m_hThread = std::thread(std::move(body));
    // Handlers exist before anyone can call them.
    std::unique_lock<std::mutex> lock(m_hMutex);
    m_wake.wait(lock, [this] { return m_bStarted; });
    return m_hThread.joinable() ? 1 : 0;
}

bool CIFSMain::OpenWorker()
{
    m_workerThread = std::this_thread::get_id();
    m_nRunning = 1;
    m_bLoaded = m_cVorrax.Load() == 1;
    if (m_bLoaded)
        CreateHandlers();
    m_nTrimNoted = m_tick();
    {
        std::lock_guard<std::mutex> lock(m_hMutex);
        m_bStarted = true;
    }
    m_wake.notify_all();
    return m_bLoaded;
}

bool CIFSMain::NextRunCommand(int& cmd)
{
    for (;;) {
        FinishHanded();
        Message msg;
        while (TakeMessage(msg)) {
            if (msg.cmd.nType == IFS_MAIN) {
                m_handed = std::move(msg.done);
                cmd = msg.cmd.nRunCmd;
                return true;
            }
            DispatchCmd(msg.cmd);
            if (msg.done)
                msg.done->Finish(true);
        }
        if (m_nStop.load())
            return false;
        const uint64_t now = m_tick();
        if (now - m_nTrimNoted > kTrimMs) {
            m_nTrimNoted = now;
            malloc_trim(0); // hand freed memory back, as the working-set trim did
        }
        std::unique_lock<std::mutex> lock(m_hMutex);
        m_wake.wait_for(lock, std::chrono::milliseconds(kWakeMs), [this] { return !m_dqCmd.empty() || m_nStop.load(); });
    }
}

void CIFSMain::CloseWorker()
{
    FinishHanded();
    if (m_bLoaded)
        DeleteHandlers();
    if (m_nOrphans.load() == 0)
        m_cVorrax.Unload(); // else the last orphaned handler's call unloads it
    m_nRunning = 0;
}

void CIFSMain::ServeTargets()
{
    int cmd = UI_CMD_NONE;
    if (OpenWorker())
        while (NextRunCommand(cmd)) {
        }
    CloseWorker();
}

void CIFSMain::CreateHandlers()
{
    for (int type : {IFS_ADB, IFS_USB, IFS_DATA, IFS_LORA}) {
        Target& t = *TargetOf(type);
        t.lock.Lock();
        if (!t.handler && t.factory)
            t.handler = t.factory(&m_cVorrax, m_pFrame);
        t.lock.Unlock();
    }
}

void CIFSMain::DeleteHandlers()
{
    // Each under its target's lock: a CallCmd still running finishes first,
    // unless it runs on the thread waiting in Exit, which cannot finish it
    // before Exit returns.
    for (int type : {IFS_ADB, IFS_USB, IFS_DATA, IFS_LORA}) {
        Target& t = *TargetOf(type);
        if (AcquireTarget(t)) {
            t.handler.reset();
            t.lock.Unlock();
        } else {
            ++m_nOrphans;
            t.orphan = true;
        }
    }
}

// Any thread but the worker simply waits for the target. The worker gives up
// when the thread that called Exit holds it: that thread is waiting for the
// worker to end and cannot let go before.
bool CIFSMain::AcquireTarget(Target& t)
{
    if (std::this_thread::get_id() != m_workerThread.load()) {
        t.lock.Lock();
        return true;
    }
    return t.lock.LockUnless([this](std::thread::id owner) {
        const std::thread::id exiting = m_exitThread.load();
        return m_nStop.load() && exiting != std::thread::id() && owner == exiting;
    });
}

void CIFSMain::ReleaseOrphan(Target& t)
{
    t.handler.reset();
    t.orphan = false;
    if (--m_nOrphans == 0) {
        m_cVorrax.Unload();
        if (m_bReleaseDeferred) {
            m_bReleaseDeferred = false;
            ReleaseSharedRecords();
        }
    }
}

bool CIFSMain::TakeMessage(Message& msg)
{
    std::lock_guard<std::mutex> lock(m_hMutex);
    if (m_dqCmd.empty())
        return false;
    msg = std::move(m_dqCmd.front());
    m_dqCmd.pop_front();
    return true;
}

void CIFSMain::FinishHanded()
{
    if (m_handed)
        m_handed->Finish(true);
    m_handed.reset();
}

int CIFSMain::DispatchCmd(sCmdType cmd)
{
    Target* t = TargetOf(cmd.nType);
    if (!t)
        return 0;
    if (!AcquireTarget(*t)) {
        linkfault::Note("the program is closing, nothing was sent");
        return 0;
    }
    const int result = t->handler ? t->handler->ProcessRequest(cmd) : 0;
    if (t->orphan.load() && t->lock.Depth() == 1)
        ReleaseOrphan(*t);
    t->lock.Unlock();
    return result;
}

int CIFSMain::PostCmd(int nType, void* pData, int nSize, int nWait)
{
    Message msg;
    msg.cmd.nType = nType;
    msg.cmd.pData = pData;
    msg.cmd.nSize = nSize;
    msg.cmd.nWait = nWait ? 1 : 0;
    if (nType == IFS_MAIN && pData)
        msg.cmd.nRunCmd = *static_cast<const int*>(pData);
    if (nWait)
        msg.done = std::make_shared<Completion>();
    {
        std::lock_guard<std::mutex> lock(m_hMutex);
        m_dqCmd.push_back(msg);
    }
    m_wake.notify_all();
    if (!nWait)
        return 1;
    return msg.done->WaitFor(m_nPostWaitMs) ? 1 : 0;
}

int CIFSMain::CallCmd(int nType, void* pData, int nSize)
{
    // A stopped script sends nothing more, also from inside a command's own
    // steps (UsbConnect's); the request then failed, it did not get an
    // empty answer.
    if (const std::shared_ptr<CInterruptibleWait> wait = CInterruptibleWait::Current(); wait && wait->IsInterrupted()) {
        linkfault::Note("the run was stopped, nothing was sent");
        return 0;
    }
    sCmdType cmd;
    cmd.nType = nType;
    cmd.pData = pData;
    cmd.nSize = nSize;
    cmd.nWait = 0;
    return DispatchCmd(cmd);
}

int CIFSMain::Exit()
{
    m_exitThread = std::this_thread::get_id();
    m_nStop = 1;
    m_wake.notify_all();
    for (Target& t : m_targets)
        t.lock.Wake(); // a worker waiting for a target this thread holds gives up
    // Keep the calling thread's events flowing while the worker finishes.
    while (m_nRunning.load())
        CAppUtils::WaitWithMessagePump(5);
    if (m_hThread.joinable())
        m_hThread.join();

    std::deque<Message> dropped;
    {
        std::lock_guard<std::mutex> lock(m_hMutex);
        dropped.swap(m_dqCmd);
    }
    for (const Message& msg : dropped)
        if (msg.done)
            msg.done->Finish(false);
    // A handler still running below this call keeps the records it uses.
    if (m_nOrphans.load() == 0)
        ReleaseSharedRecords();
    else
        m_bReleaseDeferred = true;
    m_exitThread = std::thread::id();
    return 1;
}

int CIFSMain::Connect() { return m_pLinkProcs ? m_pLinkProcs->Connect() : 0; }
int CIFSMain::Disconnect() { return m_pLinkProcs ? m_pLinkProcs->Disconnect() : 1; }
int CIFSMain::UsbConnect() { return m_pDeviceLink->UsbConnect(); }
int CIFSMain::UsbDisconnect() { return m_pDeviceLink->UsbDisconnect(); }
int CIFSMain::SlaveDisconnect() { return m_pDeviceLink->SlaveDisconnect(); }
void CIFSMain::SetScreenSize() { m_pDeviceLink->SetScreenSize(); }

