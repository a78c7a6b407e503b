/*
 * Provides a gtest fixture that copies the device-link library into a temporary program folder,
 * loads it, and builds a CIFSAdb over it. Each test gets fresh channel buffers and cleared device
 * records, with serials in slots 0 and 1. Teardown runs in reverse: it resets the overrides,
 * destroys each channel, drops the links, frees the buffers and unloads the library.
 */
#pragma once
// The handset links over the real device-link library, loaded from a
// temporary program folder, with both channel buffers and device records
// fresh for each test.
#include "iface/devicestate.h"
#include "iface/ifsadb.h"
#include "iface/ifsvorrax.h"
#include "support/tempprogramfolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace adbtest {

inline void InstallDeviceLinkLibrary(const TempProgramFolder& folder)
{
    QFile source(QStringLiteral(VORRAX_LIBRARY_FILE));
    // ASSERT_TRUE in a void function returns at once, so a missing library leaves the folder
    // without it.
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    folder.write(QStringLiteral("libvorrax.so"), source.readAll());
}

class LinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallDeviceLinkLibrary(m_folder);
        ASSERT_EQ(m_vorrax.Load(), 1);
        AllocateChannelBuffers();
        for (DeviceState& d : g_DeviceState)
            d.Clear();
        CopyTextField(g_DeviceState[0].szSerial, 260, "emulator-5554");
        CopyTextField(g_DeviceState[1].szSerial, 260, "emulator-5556");
        m_links = std::make_unique<CIFSAdb>(&m_vorrax);
    }
    void TearDown() override
    {
        // The wait cap and clock are set on the class, so they are reset here or the next test
        // inherits them.
        CIFSAdb::SetReplyWaitCap(0);
        CIFSAdb::SetClock(nullptr);
        // Every channel is destroyed while the library is still loaded and before the buffers are
        // freed.
        for (int soc = 0; soc < SOC_CHANNEL_COUNT; ++soc)
            m_vorrax.m_sVorraxF.ADBDestroy(soc);
        m_links.reset();
        FreeChannelBuffers();
        m_vorrax.Unload();
    }

    int Request(HandsetRequest& req) { return m_links->Process(req); }
    // Keeps the request in m_req so Reply() can read its pszReply afterwards; Create uses a local
    // request and leaves m_req alone.
    int Request(int soc, int code, const char* param = nullptr)
    {
        m_req = HandsetRequest();
        m_req.nSocId = soc;
        m_req.nCmd = code;
        m_req.pszParam = param;
        return Request(m_req);
    }
    // Creates a channel to a port on this computer.
    int Create(int soc, int port)
    {
        HandsetRequest req;
        req.nSocId = soc;
        req.nCmd = CHANNEL_CREATE_CMD;
        req.nPort = port;
        return Request(req);
    }
    // Empty when the last request left no reply pointer.
    QByteArray Reply() const { return m_req.pszReply ? QByteArray(m_req.pszReply) : QByteArray(); }

    TempProgramFolder m_folder;
    CIFSVorrax m_vorrax;
    std::unique_ptr<CIFSAdb> m_links;
    HandsetRequest m_req;
};

} // namespace adbtest
