#include "lora/loradevicemgr.h"

CLoRaDeviceMgr::~CLoRaDeviceMgr()
{
    DeleteAll();
}

void CLoRaDeviceMgr::SetMaxCount(int count)
{
    Scoped lock(*this);
    m_maxCount = count;
}

void CLoRaDeviceMgr::SetClock(const LoraClock& clock)
{
    Scoped lock(*this);
    m_clock = &clock;
}

CLoRaDevice* CLoRaDeviceMgr::FindOrCreate(const QString& address, CBaseSocket* socket)
{
    Scoped lock(*this);
    for (const auto& device : m_devices)
        if (device->IsGateway(address))
            return device.get();
    if (int(m_devices.size()) >= m_maxCount)
        return nullptr;
    auto device = std::make_unique<CLoRaDevice>(*m_clock);
    device->SetGateway(address, socket);
    m_devices.push_back(std::move(device));
    return m_devices.back().get();
}

CLoRaDevice* CLoRaDeviceMgr::GetFirst()
{
    Scoped lock(*this);
    return m_devices.empty() ? nullptr : m_devices.front().get();
}

int CLoRaDeviceMgr::GetCount()
{
    Scoped lock(*this);
    return int(m_devices.size());
}

void CLoRaDeviceMgr::SetDownlinkAll(const PendingDownlink& pending)
{
    Scoped lock(*this);
    for (const auto& device : m_devices)
        device->SetDownlink(pending);
}

void CLoRaDeviceMgr::FlushAll()
{
    Scoped lock(*this);
    for (const auto& device : m_devices)
        device->FlushTx();
}

void CLoRaDeviceMgr::DeleteAll()
{
    // Under the lock, unlike the original: the send tick may be walking the
    // list on the worker thread at the same moment.
    Scoped lock(*this);
    while (!m_devices.empty()) {
        m_devices.front()->Release();
        m_devices.erase(m_devices.begin());
    }
}
