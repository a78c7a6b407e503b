// The front end as the device worker runs it, and the settings that place
// the UDP server.
#include "lorafront_support.h"

#include "common/inifile.h"
#include "common/mframeoption.h"
#include "iface/ifsmain.h"
#include "support/tempprogramfolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Copies the library built alongside the tests into the temporary program folder as libvorrax.so.
// ASSERT_TRUE in a void helper returns from this helper only, so a failed open does not stop the
// calling test by itself.
void InstallLibrary(const TempProgramFolder& folder)
{
    QFile library(QStringLiteral(VORRAX_LIBRARY_FILE));
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    folder.write(QStringLiteral("libvorrax.so"), library.readAll());
}

TEST(LoraWiring, TheWorkerBuildsTheFrontEndWithItsFrame)
{
    TempProgramFolder folder;
    InstallLibrary(folder);
    // Port 0 in the environment overrides the option file, as the settings test shows. Binding to
    // port 0 lets the system choose a free UDP port, which the tests then learn from frame.Port().
    qputenv("QUIBEX_LORA_PORT", "0");

    TestFrame frame;
    CIFSMain worker;
    // The factory is handed the test frame, so the front end that the worker builds in Init
    // reaches this frame. The test can then count starts and check the socket's open state on it.
    worker.SetTargetFactory(IFS_LORA, CIFSLora::TargetFactory(&frame));
    // Only the frame argument is given and the other five are null; Init must return 1, or nothing
    // below has a front end to call.
    ASSERT_EQ(worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, &frame), 1);

    LoraRequest read;
    read.code = LORA_SERVER_GET_PARAM_CMD;
    std::strcpy(read.name, "TXDELAY");
    EXPECT_EQ(worker.CallCmd(IFS_LORA, &read, sizeof read), 1);
    // The value comes back as text in the request's own reply buffer. The same request is sent
    // again after Exit, where it shows that the front end is gone.
    EXPECT_STREQ(read.reply, "1000");

    LoraRequest on;
    on.code = LORA_SERVER_ONOFF_CMD;
    on.flag = 1;
    EXPECT_EQ(worker.CallCmd(IFS_LORA, &on, sizeof on), 1); // through the frame it was given
    // Exactly one start of the UDP server is counted, so the on command did not start the server
    // twice.
    EXPECT_EQ(frame.StartCount(), 1);
    EXPECT_TRUE(frame.IsOpen());

    LoraRequest flush;
    flush.code = LORA_SERVER_FLUSH_CMD;
    EXPECT_EQ(worker.PostCmd(IFS_LORA, &flush, sizeof flush, 1), 1); // on the worker thread

    // The program stops the server before the worker ends.
    on.flag = 0;
    // Switching the server off before Exit closes the frame's socket while the front end still
    // exists. The next test covers the order where Exit comes first.
    EXPECT_EQ(worker.CallCmd(IFS_LORA, &on, sizeof on), 1);
    EXPECT_FALSE(frame.IsOpen());
    worker.Exit();
    // Once Exit has deleted the front end, CallCmd for IFS_LORA returns 0 instead of 1.
    EXPECT_EQ(worker.CallCmd(IFS_LORA, &read, sizeof read), 0); // no front end any more
    // Clearing the variable keeps port 0 from leaking into later tests that read the option file.
    qunsetenv("QUIBEX_LORA_PORT");
}

// Here Exit comes while the server runs. The frame's socket stays open after Exit, yet a datagram
// sent to it gets no answer within 300 ms, and the test closes the server itself at the end.
TEST(LoraWiring, DatagramsAfterTheWorkerEndedAreDropped)
{
    // The worker deletes the front end on its own thread, where it cannot
    // close the frame's socket; what still arrives must not reach it.
    TempProgramFolder folder;
    InstallLibrary(folder);
    qputenv("QUIBEX_LORA_PORT", "0");
    TestFrame frame;
    CIFSMain worker;
    worker.SetTargetFactory(IFS_LORA, CIFSLora::TargetFactory(&frame));
    ASSERT_EQ(worker.Init(nullptr, nullptr, nullptr, nullptr, nullptr, &frame), 1);
    LoraRequest on;
    on.code = LORA_SERVER_ONOFF_CMD;
    on.flag = 1;
    ASSERT_EQ(worker.CallCmd(IFS_LORA, &on, sizeof on), 1);
    GatewaySim gateway(frame.Port());
    // A 4-byte answer to the gateway's pull shows the server was answering before Exit, so the
    // silence after Exit is not a dead socket.
    ASSERT_EQ(gateway.Pull().size(), 4u);
    worker.Exit();
    EXPECT_TRUE(frame.IsOpen());
    gateway.down.SendTo(frame.Port(), PullDataDatagram(3));
    EXPECT_TRUE(gateway.down.Receive(300).empty());
    // Closed by the test because the deleted front end could not close it from the worker thread.
    frame.StopUdpServer();
    qunsetenv("QUIBEX_LORA_PORT");
}

// Three layers are checked in turn: built-in defaults, then the LORA SERVER section of the option
// file, then environment variables that override it.
TEST(LoraServerSettings, EnvironmentWinsOverTheOptionFile)
{
    TempProgramFolder folder;
    // All three variables are cleared first, so the defaults come from neither the shell nor an
    // earlier test.
    for (const char* v : {"QUIBEX_LORA_PORT", "QUIBEX_LORA_BIND", "QUIBEX_LORA_GATEWAYS"})
        qunsetenv(v);

    LoraServerConfig config = LoraServerConfig::Load();
    // Defaults: port 1680, no bind address, and no gateway list, so any gateway address is
    // allowed.
    EXPECT_EQ(config.port, 1680u);
    EXPECT_TRUE(config.bindAddress.isEmpty());
    EXPECT_TRUE(config.AllowsGateway(QStringLiteral("10.1.2.3")));

    const QString file = folder.file(QLatin1String(CMFrameOption::kFileName));
    IniFile::Write(file, QStringLiteral("LORA SERVER"), QStringLiteral("UdpPort"), QStringLiteral("1700"));
    IniFile::Write(file, QStringLiteral("LORA SERVER"), QStringLiteral("BindAddress"), QStringLiteral("127.0.0.1"));
    IniFile::Write(file, QStringLiteral("LORA SERVER"), QStringLiteral("Gateways"),
                   QStringLiteral("10.0.0.5, 10.0.0.6"));
    config = LoraServerConfig::Load();
    EXPECT_EQ(config.port, 1700u);
    EXPECT_EQ(config.bindAddress, QStringLiteral("127.0.0.1"));
    EXPECT_TRUE(config.AllowsGateway(QStringLiteral("10.0.0.6")));
    EXPECT_FALSE(config.AllowsGateway(QStringLiteral("10.0.0.7")));

    qputenv("QUIBEX_LORA_PORT", "0");
    qputenv("QUIBEX_LORA_GATEWAYS", "");
    config = LoraServerConfig::Load();
    EXPECT_EQ(config.port, 0u);
    EXPECT_TRUE(config.AllowsGateway(QStringLiteral("10.0.0.7")));

    // An out-of-range value (70000), a non-number and a negative value each give the built-in
    // 1680, not the file's 1700. A bad environment value therefore does not fall back to the
    // option file.
    for (const char* bad : {"70000", "port", "-1"}) {
        qputenv("QUIBEX_LORA_PORT", bad);
        EXPECT_EQ(LoraServerConfig::Load().port, 1680u) << bad;
    }
    qunsetenv("QUIBEX_LORA_PORT");
    qunsetenv("QUIBEX_LORA_GATEWAYS");
}

} // namespace
