/*
 * Owns the devices, one entry per gateway address with the coarse tick it was last heard. The list
 * and the clock pointer are guarded by m_lock. FindOrCreate looks devices up and, when the table
 * is full, evicts silent gateways through RemoveSilent before adding one. ParamTargets picks the
 * devices a script applies to. m_lastUplink is atomic and is cleared whenever its device is
 * removed.
 */
#include "lora/loradevicemgr.h"

#include <algorithm>

CLoRaDeviceMgr::~CLoRaDeviceMgr()
{
    DeleteAll();
}

void CLoRaDeviceMgr::SetMaxCount(int count)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_maxCount = count;
}

void CLoRaDeviceMgr::SetClock(const LoraClock& clock)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    m_clock = &clock;
}

CLoRaDevice* CLoRaDeviceMgr::FindOrCreate(const QString& address, CBaseSocket* socket)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    const uint32_t now = m_clock->CoarseTickCount();
    for (Entry& entry : m_devices)
        if (entry.device->IsGateway(address)) {
            entry.lastHeard = now;
            return entry.device.get();
        }
    // Eviction is tried only when full. If still full after it, the caller gets null.
    if (int(m_devices.size()) >= m_maxCount)
        RemoveSilent(now);
    if (int(m_devices.size()) >= m_maxCount)
        return nullptr;
    // A device keeps the clock current at its creation; a later SetClock affects only newer
    // devices.
    auto device = std::make_unique<CLoRaDevice>(*m_clock);
    device->SetGateway(address, socket);
    m_devices.push_back({std::move(device), now});
    return m_devices.back().device.get();
}

void CLoRaDeviceMgr::RemoveSilent(uint32_t now)
{
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        // Unsigned difference: lastHeard 0xFFFFF000 and now 0x0000E000 give 0xF000 = 61440 ms, at
        // least 60000, so the entry is removed.
        if (now - it->lastHeard < kSilentGatewayMs) { // wraps with the tick count
            ++it;
            continue;
        }
        // Cleared before the device is destroyed, so ParamTargets no longer hands it out.
        if (m_lastUplink == it->device.get())
            m_lastUplink = nullptr;
        // Release empties the send list; erasing the entry then destroys the device.
        it->device->Release();
        it = m_devices.erase(it);
    }
}

CLoRaDevice* CLoRaDeviceMgr::GetFirst()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_devices.empty() ? nullptr : m_devices.front().device.get();
}

int CLoRaDeviceMgr::GetCount()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return int(m_devices.size());
}

void CLoRaDeviceMgr::NoteUplink(CLoRaDevice* device)
{
    // Relaxed, without m_lock; ParamTargets reads it under the lock.
    m_lastUplink.store(device, std::memory_order_relaxed);
}

std::vector<CLoRaDevice*> CLoRaDeviceMgr::ParamTargets(uint32_t devAddr)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    std::vector<CLoRaDevice*> all, named;
    for (const Entry& entry : m_devices) {
        all.push_back(entry.device.get());
        if (entry.device->m_session.devAddr == devAddr)
            named.push_back(entry.device.get());
    }
    // Exactly one match wins. With none, or with two devices sharing the DevAddr, the choice falls
    // to the last uplink device, then to all devices.
    if (named.size() == 1)
        return named;
    if (CLoRaDevice* last = m_lastUplink.load(std::memory_order_relaxed))
        return {last};
    return all;
}

void CLoRaDeviceMgr::SetDownlinkAll(const PendingDownlink& pending)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    for (const Entry& entry : m_devices)
        entry.device->SetDownlink(pending);
}

void CLoRaDeviceMgr::FlushAll()
{
    const std::lock_guard<std::mutex> lock(m_lock);
    for (const Entry& entry : m_devices)
        entry.device->FlushTx();
}

void CLoRaDeviceMgr::DeleteAll()
{
    // Under the lock, unlike the original: the send tick may be walking the
    // list on the worker thread at the same moment.
    const std::lock_guard<std::mutex> lock(m_lock);
    m_lastUplink = nullptr;
    while (!m_devices.empty()) {
        // Each device's send list is emptied before its entry is erased, front first.
        m_devices.front().device->Release();
        m_devices.erase(m_devices.begin());
    }
}
