/*
 * Forwards command calls and USB connect and disconnect to the worker when one is set, and answers
 * 0 when m_pWorker is null.
 */
#include "agent/scrdevicelink.h"

#include "iface/ifsmain.h"

int CIFSMainDeviceLink::CallCmd(int nType, void* pData, int nSize)
{
    return m_pWorker ? m_pWorker->CallCmd(nType, pData, nSize) : 0;
}

int CIFSMainDeviceLink::UsbConnect()
{
    return m_pWorker ? m_pWorker->UsbConnect() : 0;
}

int CIFSMainDeviceLink::UsbDisconnect()
{
    return m_pWorker ? m_pWorker->UsbDisconnect() : 0;
}
