// "DeviceInfo.cfg", the re-pairing after a device list, and adb driver
// detection over a fake sysfs tree.
#include "ifstestsupport.h"

#include "common/inifile.h"
#include "common/mframeoption.h"
#include "iface/adbdriver.h"
#include "iface/devassign.h"
#include "iface/devicestate.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Packs a 32-bit value into four little-endian bytes, the layout every numeric field of the device
// file uses; for example, 120 becomes the bytes 78 00 00 00.
QByteArray Int32(int32_t value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<int32_t>(value, bytes.data());
    return bytes;
}

// Builds a fixed 260-byte serial field. The text is copied without its terminator, so it must stay
// under 260 bytes for a zero byte to follow it. The shown callers all pass short serials.
QByteArray Serial(const char* text)
{
    QByteArray bytes(260, '\0');
    memcpy(bytes.data(), text, strlen(text));
    return bytes;
}

// Lays out one device file as count, master serial, master sub port, master COM port, slave
// serial, slave sub port and slave COM port. That is 4 + 260 + 4 + 4 + 260 + 4 + 4 = 540 bytes,
// the size the tests assert.
QByteArray Record(int32_t count, const char* master, int32_t masterSub, int32_t masterCom, const char* slave,
                  int32_t slaveSub, int32_t slaveCom)
{
    return Int32(count) + Serial(master) + Int32(masterSub) + Int32(masterCom) + Serial(slave) + Int32(slaveSub)
           + Int32(slaveCom);
}

// One listed handset as it is put into g_DeviceState. The brace order is serial, COM, sub, which
// is the reverse of Record's sub-then-COM order for the two ports.
struct Listed {
    const char* serial;
    int com;
    int sub;
};

} // namespace

TEST(DeviceInfoFile, RoundTripIsByteExact)
{
    TempProgramFolder folder;
    const QByteArray bytes = Record(2, "R58M1234ABC", 3, 7, "emulator-5556", 0, 120);
    ASSERT_EQ(bytes.size(), 540);
    folder.write(QLatin1String(kDeviceInfoFileName), bytes);

    // Resetting the global makes every checked value come from the file, not from an earlier test.
    g_DeviceAssignment = DeviceAssignment();
    ASSERT_EQ(SetDevInfoFile(1), 1);
    EXPECT_EQ(g_DeviceAssignment.nCount, 2);
    EXPECT_STREQ(g_DeviceAssignment.szMasterSerial, "R58M1234ABC");
    EXPECT_EQ(g_DeviceAssignment.nMasterSubPort, 3);
    EXPECT_EQ(g_DeviceAssignment.nMasterComPort, 7);
    EXPECT_STREQ(g_DeviceAssignment.szSlaveSerial, "emulator-5556");
    EXPECT_EQ(g_DeviceAssignment.nSlaveComPort, 120);

    // Emptying the file first means the byte comparison below can only pass if saving rewrote all
    // 540 bytes from g_DeviceAssignment.
    folder.write(QLatin1String(kDeviceInfoFileName), QByteArray());
    ASSERT_EQ(SetDevInfoFile(0), 1);
    EXPECT_EQ(folder.read(QLatin1String(kDeviceInfoFileName)), bytes);
}

TEST(DeviceInfoFile, HostileContentIsTerminatedAndClamped)
{
    TempProgramFolder folder;
    // The content has a count of 99, two 260-byte serials with no zero byte, and ports -5, 5000, 1
    // and -1, followed by extra bytes. Loading still succeeds: the count reads as 2, each serial
    // is cut to 259 characters plus a terminator, the three out-of-range ports become 0, the slave
    // sub port of 1 is kept, and the trailing bytes are ignored.
    QByteArray bytes = Int32(99) + QByteArray(260, 'A') + Int32(-5) + Int32(5000) + QByteArray(260, 'B') + Int32(1)
                       + Int32(-1) + QByteArray("trailing bytes");
    folder.write(QLatin1String(kDeviceInfoFileName), bytes);
    ASSERT_EQ(SetDevInfoFile(1), 1);
    EXPECT_EQ(g_DeviceAssignment.nCount, 2);
    EXPECT_EQ(strlen(g_DeviceAssignment.szMasterSerial), 259u);
    EXPECT_EQ(strlen(g_DeviceAssignment.szSlaveSerial), 259u);
    EXPECT_EQ(g_DeviceAssignment.nMasterSubPort, 0);
    EXPECT_EQ(g_DeviceAssignment.nMasterComPort, 0);
    EXPECT_EQ(g_DeviceAssignment.nSlaveSubPort, 1);
    EXPECT_EQ(g_DeviceAssignment.nSlaveComPort, 0);
}

TEST(DeviceInfoFile, FailedSaveLeavesTheOldFileWhole)
{
    TempProgramFolder folder;
    const QByteArray before = Record(1, "OLD", 0, 3, "", 0, 0);
    folder.write(QLatin1String(kDeviceInfoFileName), before);
    g_DeviceAssignment = DeviceAssignment();
    // The text "NEW" is what a successful save would write over the file holding "OLD".
    strcpy(g_DeviceAssignment.szMasterSerial, "NEW");
    {
        const FileSizeLimit full(100); // the disk fills up after 100 of 540 bytes
        // The failed save must return 0 and leave the earlier file byte for byte.
        EXPECT_EQ(SetDevInfoFile(0), 0);
    }
    EXPECT_EQ(folder.read(QLatin1String(kDeviceInfoFileName)), before);
    ASSERT_EQ(SetDevInfoFile(0), 1);
    EXPECT_EQ(folder.read(QLatin1String(kDeviceInfoFileName)).size(), 540);
}

TEST(DeviceInfoFile, ShortOrMissingFileKeepsWhatItDoesNotCover)
{
    TempProgramFolder folder;
    g_DeviceAssignment = DeviceAssignment();
    strcpy(g_DeviceAssignment.szSlaveSerial, "KEEP");
    g_DeviceAssignment.nSlaveComPort = 9;
    // With no file, loading returns 0 and g_DeviceAssignment is untouched.
    EXPECT_EQ(SetDevInfoFile(1), 0); // no file yet
    EXPECT_STREQ(g_DeviceAssignment.szSlaveSerial, "KEEP");

    // A short file holds only the 4-byte count and 4 serial bytes. It is loaded as far as it
    // reaches, and every field past that keeps its earlier value.
    folder.write(QLatin1String(kDeviceInfoFileName), Int32(1) + QByteArray("ABCD"));
    ASSERT_EQ(SetDevInfoFile(1), 1);
    EXPECT_EQ(g_DeviceAssignment.nCount, 1);
    EXPECT_STREQ(g_DeviceAssignment.szMasterSerial, "ABCD");
    EXPECT_STREQ(g_DeviceAssignment.szSlaveSerial, "KEEP");
    EXPECT_EQ(g_DeviceAssignment.nSlaveComPort, 9);
}

TEST(DeviceAssignmentPairing, ListedHandsetsKeepTheirRoles)
{
    struct Case {
        const char* name;
        QByteArray saved; // empty: no file
        Listed master, slave;
        int count;
        Listed wantMaster, wantSlave;
        QByteArray wantFile; // empty: not written
    };
    // Because Record takes the sub port before the COM port, the saved master "A" here has sub 1
    // and COM 3 and is expected as {"A", 3, 1}; "B" has sub 2 and COM 4.
    const QByteArray ab = Record(2, "A", 1, 3, "B", 2, 4);
    const Case cases[] = {
        {"first run saves the list", {}, {"A", 0, 0}, {"", 0, 0}, 1, {"A", 0, 0}, {"", 0, 0},
         Record(1, "A", 0, 0, "", 0, 0)},
        {"saved master first", ab, {"A", 0, 0}, {"B", 0, 0}, 2, {"A", 3, 1}, {"B", 4, 2}, ab},
        {"saved master listed second", ab, {"C", 0, 0}, {"A", 0, 0}, 2, {"A", 3, 1}, {"C", 4, 2},
         Record(2, "A", 1, 3, "C", 2, 4)},
        {"saved slave listed second", ab, {"C", 0, 0}, {"B", 0, 0}, 2, {"B", 0, 0}, {"C", 0, 0},
         Record(2, "B", 0, 0, "C", 0, 0)},
        {"neither saved handset", ab, {"C", 0, 0}, {"D", 0, 0}, 2, {"C", 0, 0}, {"D", 0, 0}, {}},
        {"only the saved slave", ab, {"B", 0, 0}, {"", 0, 0}, 1, {"B", 4, 2}, {"", 0, 0},
         Record(1, "B", 2, 4, "", 0, 0)},
        {"a longer serial is another handset", Record(2, "ABC", 1, 3, "XYZ", 2, 4), {"ABC1", 0, 0}, {"ABC", 0, 0}, 2,
         {"ABC", 3, 1}, {"ABC1", 4, 2}, Record(2, "ABC", 1, 3, "ABC1", 2, 4)},
        {"an empty saved slave matches nothing", Record(1, "A", 1, 3, "", 0, 0), {"Q", 0, 0}, {"R", 0, 0}, 2,
         {"Q", 0, 0}, {"R", 0, 0}, {}},
        {"an empty list changes nothing", ab, {"", 0, 0}, {"", 0, 0}, 0, {"", 0, 0}, {"", 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        g_DeviceAssignment = DeviceAssignment();
        // The saved file is loaded into g_DeviceAssignment and then deleted. The read at the end
        // therefore sees only what SetDevAdbSetting wrote, and an empty wantFile expects nothing
        // to have been written.
        if (!c.saved.isEmpty()) {
            folder.write(QLatin1String(kDeviceInfoFileName), c.saved);
            ASSERT_EQ(SetDevInfoFile(1), 1);
            QFile::remove(folder.file(QLatin1String(kDeviceInfoFileName)));
        }
        const Listed listed[2] = {c.master, c.slave};
        for (int i = 0; i < 2; ++i) {
            // Each slot is cleared and marked present, so cases differ only in serials and ports.
            // The presence check below confirms that pairing moves nothing else.
            g_DeviceState[i].Clear();
            g_DeviceState[i].nPresent = 1;
            strcpy(g_DeviceState[i].szSerial, listed[i].serial);
            g_DeviceState[i].nComPort = listed[i].com;
            g_DeviceState[i].nSubPort = listed[i].sub;
        }
        // Trace of "saved master listed second": A is found in slot 1 and moved to slot 0 with its
        // saved COM 3 and sub 1. C takes slot 1 with the saved slave's COM 4 and sub 2, and the
        // file is rewritten with C as slave. "ABC1" is not matched as "ABC", so whole serials are
        // compared.
        SetDevAdbSetting(c.count);
        const Listed want[2] = {c.wantMaster, c.wantSlave};
        for (int i = 0; i < 2; ++i) {
            EXPECT_STREQ(g_DeviceState[i].szSerial, want[i].serial) << i;
            EXPECT_EQ(g_DeviceState[i].nComPort, want[i].com) << i;
            EXPECT_EQ(g_DeviceState[i].nSubPort, want[i].sub) << i;
            EXPECT_EQ(g_DeviceState[i].nPresent, 1) << "only serials and ports move";
        }
        EXPECT_EQ(folder.read(QLatin1String(kDeviceInfoFileName)), c.wantFile);
    }
}

TEST(AdbDriverDetection, CountsUsbDevicesWithAnAdbInterfaceOfAnyVendorUnlessOneIsChosen)
{
    QTemporaryDir sys;
    // Builds bus/usb/devices/<name> with idVendor and idProduct. Each "class/subclass/protocol"
    // triple adds an interface directory "<name>:1.<n>", for example "1-1:1.0" and "1-1:1.1".
    const auto device = [&](const QString& name, const char* vendor, const QList<QByteArray>& interfaceClasses) {
        const QString dir = sys.filePath(QStringLiteral("bus/usb/devices/") + name);
        QDir().mkpath(dir);
        auto put = [](const QString& path, const QByteArray& text) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(text + "\n");
        };
        put(dir + QStringLiteral("/idVendor"), vendor);
        put(dir + QStringLiteral("/idProduct"), "4ee7");
        int n = 0;
        for (const QByteArray& cls : interfaceClasses) {
            const QString intf = dir + QStringLiteral("/%1:1.%2").arg(name).arg(n++);
            QDir().mkpath(intf);
            // Each triple must have three parts, or parts[1] and parts[2] fall out of range.
            const QList<QByteArray> parts = cls.split('/');
            put(intf + QStringLiteral("/bInterfaceClass"), parts[0]);
            put(intf + QStringLiteral("/bInterfaceSubClass"), parts[1]);
            put(intf + QStringLiteral("/bInterfaceProtocol"), parts[2]);
        }
    };
    device(QStringLiteral("1-1"), "18d1", {"06/01/01", "ff/42/01"}); // MTP + adb
    device(QStringLiteral("1-2"), "18d1", {"ff/42/03"});             // fastboot-like, not adb
    device(QStringLiteral("1-3"), "2a45", {"ff/42/01"});             // another maker
    device(QStringLiteral("1-5"), "2a45", {"02/02/01"});             // a modem of that maker, no adb
    device(QStringLiteral("1-4"), "18d1", {});
    device(QStringLiteral("usb1"), "1d6b", {"09/00/00"});
    // A directory with no idVendor file must be skipped rather than counted or treated as an
    // error.
    QDir().mkpath(sys.filePath(QStringLiteral("bus/usb/devices/1-1:1.0"))); // an interface entry, no idVendor

    TempProgramFolder folder;
    SetSysfsRoot(sys.path());
    EXPECT_EQ(GetAdbDriverCount(), 2) << "no vendor filter: 1-1 and 1-3";
    EXPECT_FALSE(AdbVendorFilter().has_value());
    // Writing VID=2A45 under [ADB DRIVER] in the option file sets the vendor filter. The count
    // then drops to 1, because 1-5 shares that vendor but has no ff/42/01 interface.
    IniFile::Write(folder.file(QLatin1String(CMFrameOption::kFileName)), QStringLiteral("ADB DRIVER"),
                   QStringLiteral("VID"), QStringLiteral("2A45"));
    EXPECT_EQ(AdbVendorFilter(), 0x2A45u);
    EXPECT_EQ(GetAdbDriverCount(), 1);
    EXPECT_EQ(NoHandsetReason(), QStringLiteral("NO USB DEVICE OF VENDOR 2A45 WITH AN ADB INTERFACE ([ADB DRIVER] VID)"));
    EXPECT_EQ(IsMakerVid(QStringLiteral("USB\\VID_2A45&PID_0C02\\0123")), 1);
    EXPECT_EQ(IsMakerVid(QStringLiteral("USB\\VID_18D1&PID_4EE7")), 0);
    SetSysfsRoot(sys.filePath(QStringLiteral("missing")));
    EXPECT_EQ(GetAdbDriverCount(), 0) << "with a vendor chosen the adb server is not asked";
    // Restores the default sysfs root so that later tests do not read this temporary tree.
    SetSysfsRoot(QString());
}

TEST(AdbDriverDetection, MakerVidIsUpperCaseHex)
{
    TempProgramFolder folder;
    // With a fresh option file and no VID set, the upper-case "VID_" form with four hex digits is
    // accepted, while the lower-case form and a three-digit VID are not.
    EXPECT_EQ(IsMakerVid(QStringLiteral("USB\\VID_18D1&PID_4EE7\\R58M")), 1);
    EXPECT_EQ(IsMakerVid(QStringLiteral("usb\\vid_18d1&pid_4ee7")), 0);
    EXPECT_EQ(IsMakerVid(QStringLiteral("VID_18D")), 0);
}

TEST(AdbDriverDetection, DeviceInterfaceClasses)
{
    // Exactly these three interface classes are accepted, whether written in upper or lower case.
    // Changing one digit, or passing the null UUID, gives 0.
    EXPECT_EQ(IsDevInterfaceGuid(QUuid(QStringLiteral("{A5DCBF10-6530-11D2-901F-00C04FB951ED}"))), 1);
    EXPECT_EQ(IsDevInterfaceGuid(QUuid(QStringLiteral("{f72fe0d4-cbcb-407d-8814-9ed673d0dd6b}"))), 1);
    EXPECT_EQ(IsDevInterfaceGuid(QUuid(QStringLiteral("{2C7089AA-2E0E-11D1-B114-00C04FC2AAE4}"))), 1);
    EXPECT_EQ(IsDevInterfaceGuid(QUuid(QStringLiteral("{A5DCBF10-6530-11D2-901F-00C04FB951EE}"))), 0);
    EXPECT_EQ(IsDevInterfaceGuid(QUuid()), 0);
}
