#include "iface/ifsusb.h"

#include "common/apputils.h"
#include "common/mframeoption.h"
#include "common/streamsocket.h"
#include "iface/adbhostproto.h"
#include "iface/devicestate.h"
#include "iface/ifsvorrax.h"

#include <chrono>
#include <thread>

namespace {

// How long the old server may hold its port after kill-server returned.
constexpr int kOldServerGoneMs = 5000;

// Until the server's port refuses connections, or the time is up: a server
// started while the old one still listens finds the port taken, and the
// adb run meant to start it only meets the dying one.
void AwaitOldServerGone()
{
    const int port = adbhost::ServerPort();
    const QDeadlineTimer deadline(kOldServerGoneMs);
    while (!deadline.hasExpired()) {
        CStreamSocket probe;
        if (!probe.ConnectLoopback(port, deadline))
            return;
        probe.Close();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace

int CIFSUsb::ProcessRequest(sCmdType cmd)
{
    auto* req = static_cast<IfsUsbRequest*>(cmd.pData);
    if (!req)
        return 0;
    req->result = 1;
    if (!m_pVorrax || !m_pVorrax->m_sVorraxF.ADBCreate) {
        req->result = 0;
        return 0;
    }
    SwitchAdbServer(req->on);
    if (req->on) {
        DeviceState& master = g_DeviceState[0];
        master.nComPort = 0;
        master.nSubPort = 0;
        CopyTextField(master.szModel, sizeof master.szModel,
                      g_MFrameOption.Get(OPT_MODEL_NAME).toUtf8().constData());
        CopyTextField(master.szVersion, sizeof master.szVersion, "1.0.0.1");
    }
    return req->result;
}

int CIFSUsb::SwitchAdbServer(int on)
{
    CAppUtils::RunAdb({QStringLiteral("kill-server")});
    CAppUtils::KillProcess(QStringLiteral("adb"));
    if (!on)
        return 1;
    AwaitOldServerGone();
    return CAppUtils::RunAdb({QStringLiteral("devices")});
}
