// A test script reaching the LoRa server end to end: "UserFunction.js", the
// script host, the script command object and the LoRa front end, with a
// packet-forwarder gateway simulator on loopback UDP.
#include "lorafront_support.h"

#include "agent/scrusercmd.h"
#include "iface/ifsdefs.h"
#include "run/jsparserdlg.h"
#include "run/userfunctionlib.h"
#include "support/tempprogramfolder.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The worker's call of target type 5, straight into the front end.
class FrontEndLink : public IScrDeviceLink {
public:
    // Only IFS_LORA calls reach the front end, packed as DoRequest packs them; any other target
    // gets 0, which a script sees as failure.
    explicit FrontEndLink(CIFSLora& lora) : m_lora(lora) {}
    int CallCmd(int nType, void* pData, int nSize) override
    {
        if (nType != IFS_LORA)
            return 0;
        sCmdType c;
        c.nType = nType;
        c.pData = pData;
        c.nSize = nSize;
        return m_lora.ProcessRequest(c);
    }
    int UsbConnect() override { return 0; }
    int UsbDisconnect() override { return 0; }

private:
    CIFSLora& m_lora;
};

// Keeps each script's end code in order; the other frame hooks do nothing.
class EndRecorder : public IScriptFrame {
public:
    std::vector<int> ends;
    void OnScriptEnd(int code) override { ends.push_back(code); }
    void OnStop() override {}
    void SetStatus(int, const QString&) override {}
    int GetLoopCount() override { return 0; }
    ScriptStepInfo CurrentStep() override { return {}; }
};

class LoraScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the front end exists, so the server binds a port the system chooses, which
        // frame.Port() then reports.
        qputenv("QUIBEX_LORA_PORT", "0");
        lora = std::make_unique<CIFSLora>(nullptr);
        // The frame must be wired in before a script's SrvOn reaches StartUdpServer; SetFront
        // points the flush timer at this front end.
        lora->m_pMainFrame = &frame;
        frame.SetFront(lora.get());
        link = std::make_unique<FrontEndLink>(*lora);
        cmd.SetDeviceLink(link.get());
        CJSParserDlg::Parts parts;
        parts.cmd = &cmd;
        parts.frame = &ends;
        parts.messageBox = [](const QString&) {};
        dlg = std::make_unique<CJSParserDlg>(parts);
    }
    void TearDown() override
    {
        // The dialog goes first so no script can call through the link, then the gateway sockets,
        // then the front end.
        dlg.reset();
        gw.reset();
        lora.reset();
        qunsetenv("QUIBEX_LORA_PORT");
    }

    // Runs one script to its end through the run page.
    void RunScript(const QStringList& body)
    {
        // Every page starts with the shipped UserFunction library and two objects, M and S; the
        // body lines are wrapped in main().
        const QString prefix = UserFunctionLib::ShippedText() +
                               QStringLiteral("<script>\nvar M = new UserFunction(\"M\"); var S = new UserFunction(\"S\");\n");
        QStringList script{"function main() {"};
        script += body;
        script << "}";
        home.write("run.htm", ScriptPage::Compose(prefix, ScriptPage::BuildBody(script)).toUtf8());
        QSignalSpy finished(dlg.get(), &CJSParserDlg::pageFinished);
        dlg->OnRunPage(home.file("run.htm"));
        // Waits up to 300 steps of 100 ms for the page to finish.
        for (int i = 0; i < 300 && finished.isEmpty(); ++i) // up to 30 s on a loaded machine
            finished.wait(100);
        ASSERT_FALSE(finished.isEmpty());
        QCoreApplication::processEvents();
    }

    TempProgramFolder home;
    TestFrame frame;
    std::unique_ptr<CIFSLora> lora;
    std::unique_ptr<GatewaySim> gw;
    std::unique_ptr<FrontEndLink> link;
    CScrUserCmd cmd;
    EndRecorder ends;
    std::unique_ptr<CJSParserDlg> dlg;
};

TEST_F(LoraScriptTest, ScriptStartsTheServerAndReadsAnUplink)
{
    RunScript({"    SetVal(\"on\", SrvOn());"});
    EXPECT_EQ(cmd.GetVal("on"), "1");
    ASSERT_TRUE(frame.IsOpen());

    gw = std::make_unique<GatewaySim>(frame.Port());
    // The gateway must pull once before the device session exists and the parameters can be set.
    gw->Pull(); // the gateway announces itself: the device session exists now
    RunScript({"    SrvSetParam(\"DEVADDR\", \"26011BDA\");",
               "    SrvSetParam(\"NETSKEY\", \"44024241ED4CE9A68C6A8BC055233FD3\");",
               "    SetVal(\"set\", SrvSetParam(\"APPSKEY\", \"EC925802AE430CA77FD3DD73CB2CC588\"));"});
    EXPECT_EQ(cmd.GetVal("set"), "1");

    gw->Push(RxpkJson({{DataUplink(0x40, 7, 1, {0xCA, 0xFE})}}), 0x1111);
    // The PUSH_ACK echoes token 0x1111 with identifier 1.
    EXPECT_EQ(gw->up.Receive(), (Bytes{2, 0x11, 0x11, 1})); // PUSH_ACK at once
    QCoreApplication::processEvents();

    RunScript({"    LoraPopQueueMove();",
               "    SetVal(\"count\", LoraPopQueueCount());",
               "    SetVal(\"app\", LoraRxApp(0));",
               "    SetVal(\"none\", LoraRxApp(5));"});
    EXPECT_EQ(cmd.GetVal("count"), "1");
    // The single queued uplink reads back as port and decrypted payload; index 5 is past the queue
    // and gives "Error".
    EXPECT_EQ(cmd.GetVal("app"), "01:CA FE");
    EXPECT_EQ(cmd.GetVal("none"), "Error");
    // All three scripts ended with code 0.
    EXPECT_EQ(ends.ends, (std::vector<int>{0, 0, 0}));
}

} // namespace
