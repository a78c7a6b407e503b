#pragma once
#include <QByteArray>

#include <cstdint>

// Which handset last had which role, with its port numbers; stored whole as
// "DeviceInfo.cfg" in the program folder (540 bytes, little-endian).
struct DeviceAssignment {
    int32_t nCount = 0; // filled entries, 0 to 2
    char szMasterSerial[260] = {};
    int32_t nMasterSubPort = 0;
    int32_t nMasterComPort = 0; // 1 to 120, 0 none
    char szSlaveSerial[260] = {};
    int32_t nSlaveSubPort = 0;
    int32_t nSlaveComPort = 0;

    static constexpr int kFileBytes = 540;
    static constexpr int kMaxComPort = 120;

    // The file's bytes.
    QByteArray ToBytes() const;
    // Fills the record from the start of a file (a short file fills only its
    // first fields). Serials are always terminated, the count and the COM
    // ports held to their ranges.
    void FromBytes(const QByteArray& bytes);
};

extern DeviceAssignment g_DeviceAssignment;

inline constexpr const char* kDeviceInfoFileName = "DeviceInfo.cfg";

// load 1: reads the file into g_DeviceAssignment; 0: writes it. 1 when the
// file opened (and, when writing, took the whole record).
int SetDevInfoFile(int load);
// After a device list of `count` handsets: gives each listed handset its
// saved ports, swaps the records when the saved roles came listed the other
// way round, and saves the new assignment.
void SetDevAdbSetting(int count);
