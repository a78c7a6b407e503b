#pragma once
#include "common/baselock.h"
#include "lora/loradevice.h"

#include <memory>
#include <vector>

// The devices, one per gateway address, up to a maximum count. Lock order:
// the manager, then a device.
class CLoRaDeviceMgr : public CBaseLock {
public:
    CLoRaDeviceMgr() = default;
    ~CLoRaDeviceMgr() override;

    void SetMaxCount(int count);
    // The clock new devices measure their send delays with.
    void SetClock(const LoraClock& clock);
    // The device of that gateway address, created when there is room; null
    // when the maximum is reached.
    CLoRaDevice* FindOrCreate(const QString& address, CBaseSocket* socket);
    CLoRaDevice* GetFirst();
    int GetCount();
    void SetDownlinkAll(const PendingDownlink& pending);
    // Sends the due datagrams of every device (the periodic send tick).
    void FlushAll();
    void DeleteAll();

private:
    std::vector<std::unique_ptr<CLoRaDevice>> m_devices;
    int m_maxCount = 0;
    const LoraClock* m_clock = &LoraSteadyClock::Instance();
};
