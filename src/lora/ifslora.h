#pragma once
#include "common/baseframe.h"
#include "iface/ifstarget.h"
#include "lora/loradevicemgr.h"
#include "lora/loraqueue.h"
#include "lora/lorareplyassembler.h"
#include "lora/lorarequest.h"
#include "lora/loraserverconfig.h"
#include "lora/loratypes.h"

#include <QByteArray>

#include <functional>
#include <string>

class CBaseSocket;
class CIFSVorrax;

// The LoRa side of the device worker (target type 5): the gateway devices,
// the received-frame queue for scripts, the server parameters, the downlink
// switches, the LoRa module's AT port and the three LoRa log sinks. Requests
// arrive one at a time through ProcessRequest; gateway datagrams through the
// UDP callback registered with the LoRa server.
//
// Threads: script requests and datagrams on the UI thread, the 50 ms flush
// (code 6) on the worker thread, module replies on the device-link
// library's receive thread. The device list, send lists and queue lock
// themselves; the module's reply state sits behind LoraReplyAssembler.
class CIFSLora : public IIfsTarget {
public:
    static constexpr int kMaxDevices = 100;
    static constexpr int kAtWaitMs = 500;
    // Silence on the module's port after which the lines of the previous
    // command are taken to be all there.
    static constexpr uint32_t kModuleQuietMs = 100;
    static constexpr uint32_t kJoinAnswerDelayMs = 3000;
    static constexpr uint32_t kJoinTmstOffsetUs = 5000000;

    explicit CIFSLora(CIFSVorrax* vorrax);
    ~CIFSLora() override;
    CIFSLora(const CIFSLora&) = delete;
    CIFSLora& operator=(const CIFSLora&) = delete;

    // The worker's factory for target type 5: builds the front end and
    // gives it the server whose socket it starts and stops.
    static IfsTargetFactory TargetFactory(CBaseFrame* server);

    // Executes the LoraRequest in cmd.pData; its result (also left in the
    // block's result field). 0 for a missing or short block.
    int ProcessRequest(sCmdType cmd) override;

    int SetMacData(uint8_t cid, const uint8_t* data, int length);
    int SetPortData(uint8_t port, const uint8_t* data, int length);

    // The LoRa module's AT port (serial channel VORRAX_SERIAL_LORA).
    int SendATCommand(LoraRequest* request, int twoReplies);
    int WaitForDataRxEvent(LoraRequest* request, int timeoutMs);
    void SetDataRxReport(const unsigned char* bytes, int length);
    static void DataRxCallback(unsigned char* bytes, int length, void* context);
    static void DataStatusCallback(const char* text);

    // Gateway datagrams.
    // Held by the server's thread over one turn of datagrams: the check that
    // a front end is still alive takes its lock once a turn instead of once
    // a datagram, and a front end deleted meanwhile waits for the turn's
    // end. Turns may nest.
    class DatagramTurn {
    public:
        DatagramTurn();
        ~DatagramTurn();
        DatagramTurn(const DatagramTurn&) = delete;
        DatagramTurn& operator=(const DatagramTurn&) = delete;
    };
    static void UdpRxCallback(const unsigned char* data, int length, CBaseSocket* socket, const QString& address,
                              unsigned int port, void* context);
    void SetUdpRxReport(const unsigned char* data, int length, CBaseSocket* socket, const QString& address,
                        unsigned int port);
    void ProcessGatewayPacket(CLoRaDevice* device, int isPull);
    void SetRxAddQueue(CLoRaDevice* device);
    void PrintMacData(CLoRaDevice* device);
    void PrintUpLink(CLoRaDevice* device);
    void PrintDownLink(CLoRaDevice* device);

    // The log sinks kept in g_LoraPortReply; a missing sink drops the text.
    void SetServerLog(const std::string& text);
    // True when a server log sink is installed: texts are built only then.
    static bool ServerLogListens();
    void SetDeviceLog(const std::string& text);
    void SetColorLog(const std::string& text, const std::string& colour);

    // The millisecond clock of send delays and of the AT wait. Set it before
    // the first gateway datagram; tests use a clock they move by hand.
    void SetClock(const LoraClock& clock);

    CIFSVorrax* m_pVorrax = nullptr;
    CBaseFrame* m_pMainFrame = nullptr;
    CLoRaDeviceMgr m_DeviceMgr;
    LoraServerParam m_sParam;
    int32_t m_bTxEnable = 1;
    int32_t m_bConfirmed = 0;
    CLoRaQueue m_Queue;

private:
    int Execute(LoraRequest& request);
    int ServerOnOff(int on);
    int GetParam(LoraRequest& request);
    int SetParam(LoraRequest& request);
    // The device whose values a script reads (see CLoRaDeviceMgr::ParamTargets).
    CLoRaDevice* ParamDevice();
    int OpenModulePort(int comPort, int baud);
    int CloseModulePort();
    // Why the module's port takes no command: never opened, or gone.
    QByteArray ModulePortGone() const;
    // Starts collecting `awaited` lines; what came before is nobody's
    // answer and is traced as drained before `before` (as the surplus of
    // the command answered last, if one was).
    void DrainModule(const QByteArray& before, int awaited = 0);
    // Polls until done() holds or the time is up, keeping events flowing.
    bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
    void LogModuleLines(const std::vector<std::string>& lines);
    void SendDownlink(CLoRaDevice* device, int uplinkResult);

    const LoraClock* m_clock = &LoraSteadyClock::Instance();
    LoraReplyAssembler m_replies;
    LoraServerConfig m_config;
    bool m_serverStarted = false;
    bool m_moduleChannel = false; // a serial channel was created for the module
    int m_modulePort = 0;         // the COM port opened for the module, 0 none
    QByteArray m_answered;        // the last command sent, if its answer came whole
    std::string m_txLine; // the downlink text being sent, its storage reused
};

// The output tabs behind the three LoRa log sinks, for the LoRa server to
// hand to CIFSMain::Init: each splits the text into lines and adds them to
// "Lora Server", "Lora Device" or "SendToLog" (and their run-log files),
// then scrolls that tab to its end. Texts are cut at 6142 bytes.
void LoraServerLogToOutput(char* text, int length, void* context);
void LoraDeviceLogToOutput(char* text, int length, void* context);
void SendToLogToOutput(char* text, int length, void* context);
