#include "lora/loradevicemgr.h"

#include <algorithm>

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
    const uint32_t now = m_clock->TickCount();
    for (Entry& entry : m_devices)
        if (entry.device->IsGateway(address)) {
            entry.lastHeard = now;
            return entry.device.get();
        }
    if (int(m_devices.size()) >= m_maxCount)
        RemoveSilent(now);
    if (int(m_devices.size()) >= m_maxCount)
        return nullptr;
    auto device = std::make_unique<CLoRaDevice>(*m_clock);
    device->SetGateway(address, socket);
    m_devices.push_back({std::move(device), now});
    return m_devices.back().device.get();
}

void CLoRaDeviceMgr::RemoveSilent(uint32_t now)
{
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        if (now - it->lastHeard < kSilentGatewayMs) { // wraps with the tick count
            ++it;
            continue;
        }
        if (m_lastUplink == it->device.get())
            m_lastUplink = nullptr;
        it->device->Release();
        it = m_devices.erase(it);
    }
}

CLoRaDevice* CLoRaDeviceMgr::GetFirst()
{
    Scoped lock(*this);
    return m_devices.empty() ? nullptr : m_devices.front().device.get();
}

int CLoRaDeviceMgr::GetCount()
{
    Scoped lock(*this);
    return int(m_devices.size());
}

void CLoRaDeviceMgr::NoteUplink(CLoRaDevice* device)
{
    Scoped lock(*this);
    m_lastUplink = device;
}

std::vector<CLoRaDevice*> CLoRaDeviceMgr::ParamTargets(uint32_t devAddr)
{
    Scoped lock(*this);
    std::vector<CLoRaDevice*> all, named;
    for (const Entry& entry : m_devices) {
        all.push_back(entry.device.get());
        if (entry.device->m_session.devAddr == devAddr)
            named.push_back(entry.device.get());
    }
    if (named.size() == 1)
        return named;
    if (m_lastUplink)
        return {m_lastUplink};
    return all;
}

void CLoRaDeviceMgr::SetDownlinkAll(const PendingDownlink& pending)
{
    Scoped lock(*this);
    for (const Entry& entry : m_devices)
        entry.device->SetDownlink(pending);
}

void CLoRaDeviceMgr::FlushAll()
{
    Scoped lock(*this);
    for (const Entry& entry : m_devices)
        entry.device->FlushTx();
}

void CLoRaDeviceMgr::DeleteAll()
{
    // Under the lock, unlike the original: the send tick may be walking the
    // list on the worker thread at the same moment.
    Scoped lock(*this);
    m_lastUplink = nullptr;
    while (!m_devices.empty()) {
        m_devices.front().device->Release();
        m_devices.erase(m_devices.begin());
    }
}
