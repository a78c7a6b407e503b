#include "iface/ifsusb.h"

#include "common/apputils.h"
#include "common/mframeoption.h"
#include "iface/devicestate.h"
#include "iface/ifsvorrax.h"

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
    if (on)
        return CAppUtils::RunAdb({QStringLiteral("devices")});
    return 1;
}
