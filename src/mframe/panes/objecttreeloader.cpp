/*
 * Runs "Get Object" on a thread of its own. Start clears the cancel flag, marks the loader running
 * and starts Run. Run asks the agent for the screen size, stores it in every device state, posts
 * the focused-window dump request and builds the tree on that thread. A lambda queued to the
 * loader's thread then gives the tree to the pane, clears m_running and emits finished; progress
 * steps are queued the same way. m_running is only touched on the loader's own thread, while
 * m_cancel is atomic because both threads read it.
 */
#include "mframe/panes/objecttreeloader.h"

#include "common/mframeoption.h"
#include "iface/devicestate.h"
#include "iface/handsetrequest.h"
#include "iface/ifsdefs.h"
#include "iface/ifsmain.h"
#include "mframe/panes/newobjecttreewnd.h"
#include "output/outputwnd.h"
#include "mframe/panes/objecttreebuilder.h"

#include <memory>
#include <mutex>
#include <vector>

namespace {

QByteArray ReplyOf(const HandsetRequest& req)
{
    // No reply gives an empty array; a positive length copies that many bytes, and otherwise the
    // reply is read up to its terminating zero.
    if (!req.pszReply)
        return QByteArray();
    return req.nReplyLen > 0 ? QByteArray(req.pszReply, req.nReplyLen) : QByteArray(req.pszReply);
}

// A request block whose posted wait timed out is still written by the worker
// when it gets to it, so it must outlive the load: it is kept here.
void KeepAbandoned(std::unique_ptr<HandsetRequest> req)
{
    // The list and its lock are shared by every loader, and the blocks kept here are never freed.
    static std::mutex lock;
    static std::vector<std::unique_ptr<HandsetRequest>> abandoned;
    std::lock_guard<std::mutex> guard(lock);
    abandoned.push_back(std::move(req));
}

} // namespace

CObjectTreeLoader::CObjectTreeLoader(CIFSMain* worker, CNewObjectTreeWnd* pane, QObject* parent)
    : QObject(parent), m_worker(worker), m_pane(pane)
{
}

CObjectTreeLoader::~CObjectTreeLoader()
{
    // Cancelling first means a load still running has its queued result dropped rather than
    // applied.
    Cancel();
    Wait();
}

bool CObjectTreeLoader::Start()
{
    if (m_running || !m_worker)
        return false;
    Wait(); // the previous load's thread has ended but may not be joined
    m_cancel = false;
    m_running = true;
    emit runningChanged(true);
    // Run uses `this` from the new thread; the destructor's join keeps the loader alive until Run
    // returns.
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CObjectTreeLoader::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void CObjectTreeLoader::Progress(const QString& text, int position)
{
    // Signals are emitted on the loader's own thread, never from the load thread.
    QMetaObject::invokeMethod(this, [this, text, position] { emit progress(text, position); }, Qt::QueuedConnection);
}

void CObjectTreeLoader::Run()
{
    Progress(QStringLiteral("Object Loding"), 0);
    Progress(QString(), 1);
    Progress(QString(), 2);

    int width = 0;
    int height = 0;
    HandsetRequest sizeReq;
    sizeReq.nSocId = SOC_AGENT_MASTER_I;
    sizeReq.nCmd = AGENT_DISPLAY_INFO_CMD;
    // When the call fails, width and height stay 0, and those zeros are still written to every
    // device state.
    if (m_worker->CallCmd(IFS_ADB, &sizeReq, int(sizeof sizeReq)) == 1 && sizeReq.bSuccess)
        ObjectTreeBuilder::ScreenSizeFrom(ReplyOf(sizeReq), width, height);
    for (DeviceState& d : g_DeviceState) {
        d.nScreenW = width;
        d.nScreenH = height;
    }
    Progress(QString(), 3);

    auto dumpReq = std::make_unique<HandsetRequest>();
    dumpReq->nSocId = SOC_VSR_MASTER_I;
    dumpReq->nCmd = VSR_FOCUS_DUMP_CMD;
    const int posted = m_worker->PostCmd(IFS_ADB, dumpReq.get(), int(sizeof(HandsetRequest)), 1);
    Progress(QStringLiteral("Setting Tree"), 4);

    std::shared_ptr<ObjectTree> tree;
    // The tree is built only for a posted, successful request while no cancel is pending;
    // otherwise `tree` stays null and finished(false) follows.
    if (posted && dumpReq->bSuccess && !m_cancel) {
        const QString window = QString::fromUtf8(dumpReq->pszFocusName ? dumpReq->pszFocusName : "");
        tree = std::make_shared<ObjectTree>(ObjectTreeBuilder::Build(
            window, ReplyOf(*dumpReq), QString(), g_MFrameOption.Get(OPT_MODEL_NAME), width, height));
        // In "Log Report", where Connect and Get Object say how they went.
        if (tree->cut)
            COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("FAIL :: MASTER : [MSG : VIEW DUMP TOO LARGE. %1]")
                                                       .arg(ObjectTreeBuilder::CutNotice(*tree)));
    }
    // A posted request is freed when dumpReq goes out of scope; an unposted one is handed to
    // KeepAbandoned.
    if (!posted)
        KeepAbandoned(std::move(dumpReq));
    Progress(QString(), 5);

    QMetaObject::invokeMethod(
        this,
        [this, tree] {
            // The cancel flag is checked again here, and m_pane is null if the pane was destroyed
            // during the load.
            const bool apply = tree && !m_cancel && m_pane;
            if (apply)
                m_pane->ApplyObjectTree(std::move(*tree));
            m_running = false;
            emit runningChanged(false);
            emit finished(apply);
        },
        Qt::QueuedConnection);
}
