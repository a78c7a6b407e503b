/*
 * Runs the gateway UDP server on the thread that built it and connects it to the worker's LoRa
 * front end and tick. StartUdpServer and StopUdpServer hand themselves to that thread when called
 * from elsewhere. They then open or close the socket and the tick together. Datagrams reach the
 * front end's callback through OnUdpReceive.
 */
#include "lora/loraserver.h"

#include "common/consoletrace.h"
#include "iface/ifsmain.h"
#include "lora/ifslora.h"
#include "lora/loraserverconfig.h"
#include "lora/loraticker.h"
#include "output/outputwnd.h"

#include <QThread>
#include <sys/socket.h>

CLoraServer::CLoraServer() = default;

CLoraServer::~CLoraServer() { Detach(); }

void CLoraServer::Attach(CIFSMain& worker)
{
    // A second Attach stops the server and joins the old tick first, so only one ticker posts to
    // the worker.
    Detach();
    m_ticker = std::make_unique<CLoraTicker>(worker);
    worker.SetTargetFactory(IFS_LORA, CIFSLora::TargetFactory(this));
}

void CLoraServer::Detach()
{
    StopUdpServer();
    m_ticker.reset(); // joins the stopped ticks
}

CLoraServer::LogSinks CLoraServer::Sinks()
{
    return {&LoraServerLogToOutput, &LoraDeviceLogToOutput, &SendToLogToOutput};
}

bool CLoraServer::OnOwnThread() const { return QThread::currentThread() == m_home.thread(); }

int CLoraServer::StartUdpServer(UdpRxCallback callback, void* context)
{
    if (!OnOwnThread()) {
        int result = 0;
        // A blocking queued call from the server's own thread would wait on itself, hence the
        // check. The caller waits until the call has run, so capturing result by reference holds.
        QMetaObject::invokeMethod(
            &m_home, [&] { result = StartUdpServer(callback, context); }, Qt::BlockingQueuedConnection);
        return result;
    }
    // A restart picks up a changed configuration, because it is read afresh here.
    StopUdpServer();
    m_callback = callback;
    m_context = context;
    const LoraServerConfig config = LoraServerConfig::Load();
    if (!m_socket.Create(this, config.port, SOCK_DGRAM, config.bindAddress)) {
        COutputWnd::AddLogLine(TAB_LORA_SERVER,
                               QStringLiteral("[[RED]]UDP port %1 could not be opened (in use by another program?)")
                                   .arg(config.port));
        return 0;
    }
    // Port() is the bound port, which differs from config.port when 0 let the system choose. A
    // short buffer only warns; the server still starts.
    if (const int given = m_socket.ReceiveBufferBytes(); given < CBaseSocket::kReceiveBufferBytes)
        COutputWnd::AddLogLine(TAB_LORA_SERVER,
                               QStringLiteral("UDP port %1: the system gives a receive buffer of %2 KiB of the %3 KiB "
                                              "asked for (its limit is net.core.rmem_max); a flood of gateway "
                                              "datagrams may overflow it")
                                   .arg(Port())
                                   .arg(given / 1024)
                                   .arg(CBaseSocket::kReceiveBufferBytes / 1024));
    // The tick starts only once the socket is open.
    if (m_ticker)
        m_ticker->Start();
    return 1;
}

int CLoraServer::StopUdpServer()
{
    if (!OnOwnThread()) {
        QMetaObject::invokeMethod(&m_home, [this] { StopUdpServer(); }, Qt::BlockingQueuedConnection);
        return 1;
    }
    if (m_ticker)
        m_ticker->Stop();
    m_socket.Close();
    return 1;
}

void CLoraServer::OnUdpReceive()
{
    if (!m_callback)
        return;
    const ConsoleTraceBurst burst; // the turn's traces look for the console once,
    const COutputWnd::Batch lines; // its lines reach the pane and the run log once
    const CIFSLora::DatagramTurn turn; // and it checks once that the front end lives
    m_socket.DeliverPending(m_callback, m_context, CBaseSocket::kDatagramsPerTurn);
}
