// The GPIB command against a fake "libgpib.so.0" that plays an instrument,
// and the USB power switch against a fake FTDI driver (and once against
// libftdi1 with no chip attached).
#include "commandfixture.h"

#include "run/ft232switch.h"
#include "run/gpibdevice.h"

#include <dlfcn.h>

namespace {

// The fake library's own log, read through a second handle on it.
class FakeGpibLog {
public:
    // A second dlopen of the same path returns the library already loaded by the device, so this
    // handle reads the same log as the code under test. RTLD_NOW resolves all symbols at open
    // time.
    explicit FakeGpibLog(const char* path) : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        // Resetting when the handle is opened clears the log, the queued reply and the open flag
        // left by an earlier test in the same process.
        if (m_handle)
            reinterpret_cast<void (*)()>(dlsym(m_handle, "fakegpib_reset"))();
    }
    ~FakeGpibLog()
    {
        if (m_handle)
            dlclose(m_handle);
    }
    // Valid only when ok() is true; the symbol is looked up anew on each call.
    QString Text() const
    {
        return QString::fromLatin1(reinterpret_cast<const char* (*)()>(dlsym(m_handle, "fakegpib_log"))());
    }
    bool ok() const { return m_handle != nullptr; }

private:
    void* m_handle;
};

class GpibCommand : public CommandFixture {
protected:
    // Replaces the device with one bound to the given library path and hands its raw pointer to
    // the services. The unique_ptr in the fixture keeps the device alive for the test.
    void Use(const char* library)
    {
        gpib = std::make_unique<CGpibDevice>(QString::fromLocal8Bit(library));
        services.gpib = gpib.get();
    }
    // Clears the records first, so records[0] is always this command's record; the return value is
    // the text left in the reply element.
    QString Gpib(const QString& value)
    {
        output.records.clear();
        Run(QStringLiteral("GPIB"), value);
        return Value(QStringLiteral("retGPIB"));
    }
    std::unique_ptr<CGpibDevice> gpib;
};

TEST_F(GpibCommand, OpenWriteReadClose)
{
    // The log handle is opened before Use, so its reset happens before the device makes any
    // library call.
    FakeGpibLog log(FAKE_GPIB_PATH);
    ASSERT_TRUE(log.ok());
    Use(FAKE_GPIB_PATH);

    // The fake answers 7 for primary address 5 on board 0, and the reply carries that unit number
    // back.
    EXPECT_EQ(Gpib(QStringLiteral("DeviceOpen|5")), "7");
    ASSERT_EQ(output.records.size(), 1u);
    const ReportRecord& r = output.records[0];
    EXPECT_EQ(r.code, 232);
    EXPECT_EQ(r.level, 2);
    EXPECT_EQ(r.device, 0);
    EXPECT_EQ(r.params, "DeviceOpen | 5");
    EXPECT_EQ(r.result, "7");

    EXPECT_EQ(Gpib(QStringLiteral("SendGPIB|7|*IDN?")), "256");
    EXPECT_EQ(output.records[0].params, "SendGPIB | 7"); // the data is not recorded
    // The first non-empty line: leading line feeds skipped, the carriage return kept.
    EXPECT_EQ(Gpib(QStringLiteral("ReadGPIB_W|7")), "8448/QUIBEX,FAKE-DMM,42,1.0\r");
    // 8448 is 0x2100, the fake's end flag 0x2000 together with its completion flag 0x0100.
    // ReadGPIB_W puts this status before the slash, while ReadGPIB returns only the line.
    EXPECT_EQ(output.records[0].result, "8448");
    EXPECT_EQ(Gpib(QStringLiteral("SendGPIB|7|*IDN?")), "256");
    EXPECT_EQ(Gpib(QStringLiteral("ReadGPIB|7")), "QUIBEX,FAKE-DMM,42,1.0\r");
    EXPECT_EQ(output.records[0].result, "8448");
    // Nothing queued: the instrument times out; the status says so.
    EXPECT_EQ(Gpib(QStringLiteral("ReadGPIB_W|7")), QStringLiteral("%1/").arg(CGpibDevice::kErr | CGpibDevice::kTimo));
    EXPECT_EQ(Gpib(QStringLiteral("SendGPIB|7|")), "256");
    EXPECT_EQ(Gpib(QStringLiteral("ClearGPIB|7")), "256");
    EXPECT_EQ(Gpib(QStringLiteral("DeviceOff|7")), "256");
    // DeviceOff has taken the unit off line, so the fake answers 0x8000 alone.
    EXPECT_EQ(Gpib(QStringLiteral("ClearGPIB|7")), QString::number(CGpibDevice::kErr)); // off line now

    // Every read asks for 2048 bytes. The empty send still reaches the library with a count of 0,
    // and the second ClearGPIB still calls ibclr even though the unit is off line.
    EXPECT_EQ(log.Text(), "ibdev(0,5,0,13,1,0);ibwrt(7,*IDN?,5);ibrd(7,2048);ibwrt(7,*IDN?,5);ibrd(7,2048);"
                          "ibrd(7,2048);ibwrt(7,,0);ibclr(7);ibonl(7,0);ibclr(7);");
}

TEST_F(GpibCommand, UnknownOperationCallsNothing)
{
    FakeGpibLog log(FAKE_GPIB_PATH);
    Use(FAKE_GPIB_PATH);
    // The operation name is matched case-sensitively, and an empty name is refused as well. None
    // of the three appears in the library log.
    for (const char* value : {"deviceopen|5", "Reset|7", "|5"}) {
        EXPECT_EQ(Gpib(QLatin1String(value)), "-1") << value;
        EXPECT_EQ(output.records.at(0).result, "-1");
    }
    // The library refuses address 9 with -1, which is passed through unchanged; this is the only
    // call in the log.
    EXPECT_EQ(Gpib(QStringLiteral("DeviceOpen|9")), "-1"); // no instrument there
    EXPECT_EQ(log.Text(), "ibdev(0,9,0,13,1,0);");
}

TEST_F(GpibCommand, MissingLibraryOrFunctionIsAClearError)
{
    // The second path is the fake built without ibrd, so loading fails there because a function
    // cannot be found rather than because the file cannot.
    for (const char* library : {"/nonexistent/libgpib.so.0", FAKE_GPIB_NOREAD_PATH}) {
        Use(library);
        output.lines.clear();
        EXPECT_EQ(Gpib(QStringLiteral("DeviceOpen|5")), "-1") << library;
        EXPECT_EQ(Gpib(QStringLiteral("ReadGPIB_W|7")), QStringLiteral("%1/").arg(CGpibDevice::kErr)) << library;
        EXPECT_EQ(output.records.at(0).result, QString::number(CGpibDevice::kErr));
        // Each of the two commands writes one FAIL line naming the GPIB library.
        ASSERT_EQ(output.lines.size(), 2);
        EXPECT_TRUE(output.lines[0].startsWith(QLatin1String("0:FAIL :: GPIB : [MSG : GPIB library "))) << library;
        EXPECT_FALSE(gpib->LoadError().isEmpty());
    }
    // After the loop the device is the one built on the no-read fake, so its load error names the
    // function it could not find.
    EXPECT_TRUE(gpib->LoadError().contains(QLatin1String("ibrd")));
}

TEST(GpibDevice, FirstLineOfARead)
{
    const struct {
        QByteArray received;
        QByteArray line;
    } cases[] = {
        {"1.23\n", "1.23"},
        {"\n\n1.23\r\n4.56\n", "1.23\r"},
        {"no line end", "no line end"},
        {"\n\n\n", ""},
        {"", ""},
    };
    // Leading line feeds are skipped and the line ends at the next line feed, with a carriage
    // return kept. Input with no line feed is returned whole; input of only line feeds, or none at
    // all, gives an empty line.
    for (const auto& c : cases)
        EXPECT_EQ(CGpibDevice::FirstLine(c.received), c.line) << c.received.toStdString();
}

// ---- USB power switch ---------------------------------------------------------

class FakeFtdi : public IFtdiDriver {
public:
    QStringList* calls;
    // A name absent from the map answers 0, which the switch treats as success.
    QMap<QString, int> fail; // call name -> status

    explicit FakeFtdi(QStringList* log) : calls(log) {}
    int Open(int index) override { return Note(QStringLiteral("Open(%1)").arg(index), "Open"); }
    int SetTimeouts(int r, int w) override { return Note(QStringLiteral("SetTimeouts(%1,%2)").arg(r).arg(w), "SetTimeouts"); }
    int SetLatencyTimer(int ms) override { return Note(QStringLiteral("SetLatencyTimer(%1)").arg(ms), "SetLatencyTimer"); }
    int SetBaudRate(int baud) override { return Note(QStringLiteral("SetBaudRate(%1)").arg(baud), "SetBaudRate"); }
    int SetBitMode(unsigned char mask, unsigned char mode) override
    {
        return Note(QStringLiteral("SetBitMode(%1,%2)").arg(mask).arg(mode), "SetBitMode");
    }
    int Write(const unsigned char* bytes, int count) override
    {
        QStringList hex;
        for (int i = 0; i < count; ++i)
            hex << QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0'));
        return Note(QStringLiteral("Write(%1)").arg(hex.join(QLatin1Char(' '))), "Write");
    }
    int Close() override { return Note(QStringLiteral("Close()"), "Close"); }

private:
    // Records the call text in the shared list before answering, so failed calls also appear in
    // the trace.
    int Note(const QString& call, const char* name)
    {
        *calls << call;
        return fail.value(QLatin1String(name), 0);
    }
};

class PowerSwitch : public CommandFixture {
protected:
    QStringList driverCalls;
    FakeFtdi* driver = nullptr;
    std::unique_ptr<CFt232Switch> ft232;

    void SetUp() override
    {
        CommandFixture::SetUp();
        auto fake = std::make_unique<FakeFtdi>(&driverCalls);
        driver = fake.get();
        // The switch takes ownership of the fake driver; `driver` is kept as a raw pointer so
        // tests can set failures on it afterwards. Messages from the switch go into the fixture's
        // `messages` list.
        ft232 = std::make_unique<CFt232Switch>(std::move(fake), [this](const QString& text) { messages << text; });
        services.ft232 = ft232.get();
    }
};

TEST_F(PowerSwitch, ScriptSequenceDrivesPinD1)
{
    for (const char* id : {"FTInit", "FTConnect", "FTUSBOn", "FTUSBOff", "FTDisconnect"}) {
        Run(QLatin1String(id), QString());
        EXPECT_EQ(Value(QLatin1String(CommandTable::Find(QLatin1String(id))->reply)), "1") << id;
    }
    // Init opens nothing because no handle is open. Connect opens device 0 and configures it,
    // setting bit mode 0 and then 4 on mask 2. USBOn writes 02, driving the bit that mask 2
    // selects, and USBOff writes 00.
    EXPECT_EQ(driverCalls.join(QLatin1Char(';')),
              "Open(0);SetTimeouts(0,50);SetLatencyTimer(2);SetBaudRate(115200);SetBitMode(2,0);SetBitMode(2,4);"
              "Write(02);Write(00);Close()");
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(output.records.size(), 5u);
    // Record codes in command order: FTInit 52, FTConnect 53, FTUSBOn 56, FTUSBOff 55,
    // FTDisconnect 54.
    const int codes[] = {52, 53, 56, 55, 54};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(output.records[i].code, codes[i]);
        EXPECT_EQ(output.records[i].level, 2);
        EXPECT_EQ(output.records[i].device, 0);
        EXPECT_EQ(output.records[i].params, "");
        EXPECT_EQ(output.records[i].result, "TRUE");
    }
}

TEST_F(PowerSwitch, FailuresShowTheirMessageAndAnswerZero)
{
    // Not connected: nothing is written.
    Run(QStringLiteral("FTUSBOn"), QString());
    EXPECT_EQ(Value(QStringLiteral("retFTUSBOn")), "0");
    EXPECT_EQ(output.records.back().result, "FALSE");
    EXPECT_TRUE(driverCalls.isEmpty());

    // A nonzero status from Open leaves the switch disconnected. That status is later cleared, so
    // the next FTConnect opens again.
    driver->fail[QStringLiteral("Open")] = 2;
    Run(QStringLiteral("FTConnect"), QString());
    EXPECT_EQ(Value(QStringLiteral("retFTConnect")), "0");
    EXPECT_FALSE(ft232->IsConnected());

    // Bit mode refused: connected all the same, but the answer is 0.
    driver->fail.clear();
    // Only SetBitMode fails, so Open has succeeded and the switch reports itself connected while
    // answering 0.
    driver->fail[QStringLiteral("SetBitMode")] = 4;
    Run(QStringLiteral("FTConnect"), QString());
    EXPECT_EQ(Value(QStringLiteral("retFTConnect")), "0");
    EXPECT_TRUE(ft232->IsConnected());

    driver->fail.clear();
    driver->fail[QStringLiteral("Write")] = 4;
    Run(QStringLiteral("FTUSBOff"), QString());
    EXPECT_EQ(Value(QStringLiteral("retFTUSBOff")), "0");
    // Write still fails from the previous step. A failing Close leaves the switch connected, which
    // is what the final check expects.
    driver->fail[QStringLiteral("Close")] = 1;
    Run(QStringLiteral("FTDisconnect"), QString());
    EXPECT_EQ(Value(QStringLiteral("retFTDisconnect")), "0");
    EXPECT_TRUE(ft232->IsConnected());

    EXPECT_EQ(messages, (QStringList{"Please Connect to FT232", "Connection Fail !!!", "Sync Bit Mode setting Fail !!!",
                                     "USB OFF Fail !!!", "Disconnect Fail !!!"}));
}

TEST_F(PowerSwitch, InitClosesAnOpenHandle)
{
    // Connect is called directly, bypassing the command table; the calls it makes are cleared so
    // only Init's calls are compared.
    ASSERT_EQ(ft232->Connect(), 1);
    driverCalls.clear();
    EXPECT_EQ(ft232->Init(), 1);
    EXPECT_EQ(driverCalls, QStringList{"Close()"});
    EXPECT_FALSE(ft232->IsConnected());
    driverCalls.clear();
    EXPECT_EQ(ft232->Init(), 1); // nothing open: nothing to close
    EXPECT_TRUE(driverCalls.isEmpty());
}

TEST(PowerSwitchLibrary, NoChipAttached)
{
    QStringList messages;
    // The real libftdi driver is used with no chip attached. Connect fails with the same message
    // as a failing Open, and UsbOn is then refused before any write.
    CFt232Switch ft232(MakeLibFtdiDriver(), [&](const QString& text) { messages << text; });
    EXPECT_EQ(ft232.Connect(), 0);
    EXPECT_FALSE(ft232.IsConnected());
    EXPECT_EQ(messages, QStringList{"Connection Fail !!!"});
    EXPECT_EQ(ft232.UsbOn(), 0);
    EXPECT_EQ(messages.last(), "Please Connect to FT232");
}

} // namespace
