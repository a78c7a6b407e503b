#include "agent/scrdevicelink.h"

#include "iface/ifsmain.h"

namespace {

// The script-driven link procedures arrive with the handset links; until the
// worker has them, the commands answer failure instead of not building.
template <class Worker> int CallUsbConnect(Worker* worker)
{
    if constexpr (requires { worker->UsbConnect(); })
        return worker->UsbConnect();
    else
        return 0;
}

template <class Worker> int CallUsbDisconnect(Worker* worker)
{
    if constexpr (requires { worker->UsbDisconnect(); })
        return worker->UsbDisconnect();
    else
        return 0;
}

} // namespace

int CIFSMainDeviceLink::CallCmd(int nType, void* pData, int nSize)
{
    return m_pWorker ? m_pWorker->CallCmd(nType, pData, nSize) : 0;
}

int CIFSMainDeviceLink::UsbConnect()
{
    return m_pWorker ? CallUsbConnect(m_pWorker) : 0;
}

int CIFSMainDeviceLink::UsbDisconnect()
{
    return m_pWorker ? CallUsbDisconnect(m_pWorker) : 0;
}
