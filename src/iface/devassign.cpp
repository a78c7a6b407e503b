/*
 * Holds the master and slave handset assignment in g_DeviceAssignment: a serial, a COM port and a
 * sub port for each handset, plus a count. ToBytes and FromBytes map it to little-endian fields at
 * fixed offsets. SetDevInfoFile loads it from, or atomically saves it to, the device info file in
 * the program's folder. SetDevAdbSetting matches the serials now in g_DeviceState against the
 * saved ones, gives the records their saved ports, swaps records 0 and 1 where the saved master is
 * now listed second, then saves the current assignment afresh.
 */
#include "iface/devassign.h"

#include "common/apputils.h"
#include "common/consoletrace.h"
#include "common/savefile.h"
#include "iface/devicestate.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <utility>

DeviceAssignment g_DeviceAssignment;

namespace {

constexpr int kSerialBytes = 260;

void PutInt(QByteArray& out, int offset, int32_t value)
{
    qToLittleEndian<int32_t>(value, out.data() + offset);
}

int32_t GetInt(const QByteArray& in, int offset)
{
    if (in.size() < offset + 4) {
        // A short file fills only the bytes it has.
        char bytes[4] = {};
        if (in.size() > offset)
            memcpy(bytes, in.constData() + offset, size_t(in.size() - offset));
        return qFromLittleEndian<int32_t>(bytes);
    }
    return qFromLittleEndian<int32_t>(in.constData() + offset);
}

void PutSerial(QByteArray& out, int offset, const char* serial)
{
    // At most 259 bytes are copied and the zeroed rest of the field ends the text, so a longer
    // serial is cut to 259.
    const size_t n = strnlen(serial, kSerialBytes - 1);
    memcpy(out.data() + offset, serial, n); // the rest stays zero
}

void GetSerial(const QByteArray& in, int offset, char* serial)
{
    // Clearing first and copying at most 259 bytes leaves a terminating NUL even when the file's
    // field has none.
    memset(serial, 0, kSerialBytes);
    if (in.size() > offset)
        memcpy(serial, in.constData() + offset, size_t(std::min<qsizetype>(kSerialBytes - 1, in.size() - offset)));
}

// Saved ports out of range read as 0: a COM port that is negative or above kMaxComPort, or a sub
// port that is negative.
int32_t ClampCom(int32_t port) { return port >= 0 && port <= DeviceAssignment::kMaxComPort ? port : 0; }
int32_t ClampSub(int32_t port) { return port >= 0 ? port : 0; }

QString DeviceInfoPath() { return CAppUtils::GetModuleFolder() + QLatin1Char('/') + QLatin1String(kDeviceInfoFileName); }

// Exact match of a listed serial against a saved one; an empty saved serial
// matches nothing.
bool SameSerial(const char* listed, const char* saved)
{
    // Comparing up to 260 bytes compares whole NUL-terminated serials.
    return saved[0] != '\0' && strncmp(listed, saved, kSerialBytes) == 0;
}

void TakePorts(DeviceState& record, int32_t com, int32_t sub)
{
    record.nComPort = com;
    record.nSubPort = sub;
}

void ExchangeRecords()
{
    ConsoleTrace("SetDevAdbSetting -- Change Device ADB Setting\n");
    DeviceState& m = g_DeviceState[0];
    DeviceState& s = g_DeviceState[1];
    // Only the serials and ports of records 0 and 1 are exchanged; their other fields stay in
    // place.
    std::swap_ranges(m.szSerial, m.szSerial + kSerialBytes, s.szSerial);
    std::swap(m.nComPort, s.nComPort);
    std::swap(m.nSubPort, s.nSubPort);
}

} // namespace

QByteArray DeviceAssignment::ToBytes() const
{
    // Layout: count at 0, master serial at 4 (260 bytes), master sub port at 264, master COM port
    // at 268, slave serial at 272, slave sub port at 532, slave COM port at 536.
    QByteArray out(kFileBytes, '\0');
    PutInt(out, 0, nCount);
    PutSerial(out, 4, szMasterSerial);
    PutInt(out, 264, nMasterSubPort);
    PutInt(out, 268, nMasterComPort);
    PutSerial(out, 272, szSlaveSerial);
    PutInt(out, 532, nSlaveSubPort);
    PutInt(out, 536, nSlaveComPort);
    return out;
}

void DeviceAssignment::FromBytes(const QByteArray& bytes)
{
    const QByteArray in = bytes.left(kFileBytes);
    // An empty read leaves the assignment as it was. A short read sets only the fields it reaches,
    // and a field that is cut off is padded with zeros.
    if (in.isEmpty())
        return;
    // The saved count is clamped to 0..2.
    nCount = std::clamp<int32_t>(GetInt(in, 0), 0, 2);
    if (in.size() > 4)
        GetSerial(in, 4, szMasterSerial);
    if (in.size() > 264)
        nMasterSubPort = ClampSub(GetInt(in, 264));
    if (in.size() > 268)
        nMasterComPort = ClampCom(GetInt(in, 268));
    if (in.size() > 272)
        GetSerial(in, 272, szSlaveSerial);
    if (in.size() > 532)
        nSlaveSubPort = ClampSub(GetInt(in, 532));
    if (in.size() > 536)
        nSlaveComPort = ClampCom(GetInt(in, 536));
}

int SetDevInfoFile(int load)
{
    QFile file(DeviceInfoPath());
    if (load) {
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        // A file that opens loads even when it is short or empty, and 1 is returned.
        g_DeviceAssignment.FromBytes(file.read(DeviceAssignment::kFileBytes));
        return 1;
    }
    return SaveFileAtomically(file.fileName(), g_DeviceAssignment.ToBytes()) ? 1 : 0;
}

void SetDevAdbSetting(int count)
{
    // A count of 0 changes neither the records nor the saved file.
    if (count == 0) {
        ConsoleTrace("SetDevAdbSetting -- Exit\n");
        return;
    }
    DeviceState& master = g_DeviceState[0];
    DeviceState& slave = g_DeviceState[1];
    const DeviceAssignment& saved = g_DeviceAssignment;
    // Example: saved master A and slave B, now listed master B and slave A with count 2. The first
    // two tests fail, and the slave matches the saved master, so it takes the master's ports and
    // the master takes the slave's. The swap then puts A back in record 0.
    if (saved.nCount != 0) {
        if (SameSerial(master.szSerial, saved.szMasterSerial)) {
            TakePorts(master, saved.nMasterComPort, saved.nMasterSubPort);
            if (slave.szSerial[0] != '\0')
                TakePorts(slave, saved.nSlaveComPort, saved.nSlaveSubPort);
        } else if (count == 1) {
            if (SameSerial(master.szSerial, saved.szSlaveSerial))
                TakePorts(master, saved.nSlaveComPort, saved.nSlaveSubPort);
            else
                TakePorts(master, saved.nMasterComPort, saved.nMasterSubPort);
        } else if (SameSerial(slave.szSerial, saved.szMasterSerial)) {
            TakePorts(slave, saved.nMasterComPort, saved.nMasterSubPort);
            TakePorts(master, saved.nSlaveComPort, saved.nSlaveSubPort);
            ExchangeRecords();
        } else if (SameSerial(slave.szSerial, saved.szSlaveSerial)) {
            // The listed slave is the saved slave while the master is not the saved master: no
            // ports are taken, and the two records are swapped.
            ExchangeRecords();
        } else {
            // Neither listed serial matches as above, so the saved assignment and the file are
            // kept unchanged.
            return;
        }
    }

    ConsoleTrace("SetDevAdbSetting -- Create Device ADB Setting\n");
    // The assignment is rebuilt from what g_DeviceState holds now, counting only records with a
    // serial, and written to the file.
    DeviceAssignment fresh;
    if (master.szSerial[0] != '\0') {
        CopyTextField(fresh.szMasterSerial, kSerialBytes, master.szSerial);
        fresh.nMasterComPort = master.nComPort;
        fresh.nMasterSubPort = master.nSubPort;
        ++fresh.nCount;
    }
    if (slave.szSerial[0] != '\0') {
        CopyTextField(fresh.szSlaveSerial, kSerialBytes, slave.szSerial);
        fresh.nSlaveComPort = slave.nComPort;
        fresh.nSlaveSubPort = slave.nSubPort;
        ++fresh.nCount;
    }
    g_DeviceAssignment = fresh;
    SetDevInfoFile(0);
}
