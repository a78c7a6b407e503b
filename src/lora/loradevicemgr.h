#pragma once
#include "lora/loradevice.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// The devices, one per gateway address, up to a maximum count. Lock order:
// the manager, then a device; neither is taken twice by one thread.
class CLoRaDeviceMgr {
public:
    // A gateway heard from no more for this long gives its place up to a new
    // one when the table is full (a forwarder sends PULL_DATA every few
    // seconds while it runs).
    static constexpr uint32_t kSilentGatewayMs = 60000;

    CLoRaDeviceMgr() = default;
    ~CLoRaDeviceMgr();
    CLoRaDeviceMgr(const CLoRaDeviceMgr&) = delete;
    CLoRaDeviceMgr& operator=(const CLoRaDeviceMgr&) = delete;

    void SetMaxCount(int count);
    // The clock new devices measure their send delays with, and the table
    // its silences.
    void SetClock(const LoraClock& clock);
    // The device of that gateway address (noted as heard now), created when
    // there is room or a silent gateway gives its place up; null when the
    // table is full of live gateways.
    CLoRaDevice* FindOrCreate(const QString& address, CBaseSocket* socket);
    CLoRaDevice* GetFirst();
    int GetCount();
    // The device's gateway delivered an uplink frame. On the thread that
    // handles datagrams, which alone removes devices while the program runs.
    void NoteUplink(CLoRaDevice* device);
    // The devices a script's parameters apply to: the one device whose
    // DevAddr is `devAddr`; else the one whose gateway last delivered an
    // uplink; else every device (none heard an uplink yet).
    std::vector<CLoRaDevice*> ParamTargets(uint32_t devAddr);
    void SetDownlinkAll(const PendingDownlink& pending);
    // Sends the due datagrams of every device (the periodic send tick).
    void FlushAll();
    void DeleteAll();

private:
    struct Entry {
        std::unique_ptr<CLoRaDevice> device;
        uint32_t lastHeard = 0;
    };
    void RemoveSilent(uint32_t now);

    std::mutex m_lock;
    std::vector<Entry> m_devices;
    std::atomic<CLoRaDevice*> m_lastUplink{nullptr};
    int m_maxCount = 0;
    const LoraClock* m_clock = &LoraSteadyClock::Instance();
};
