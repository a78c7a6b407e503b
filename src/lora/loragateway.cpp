// What the front end does with each gateway datagram: PULL_DATA gets its
// PULL_ACK, every PUSH_DATA its PUSH_ACK at once, and each received frame
// goes through the device's uplink processing, into the queue, into the
// server log and, when a downlink was built, back out as a txpk.
#include "lora/ifslora.h"

#include "common/consoletrace.h"
#include "common/winutils.h"
#include "lora/loragatewayformat.h"
#include "lora/loraparams.h"
#include "lora/loratrace.h"

#include <cstdlib>
#include <cstring>
#include <utility>

using namespace LoraGatewayFormat;

namespace {

constexpr int kTextField = 1024; // the received "data" text and the downlink text

} // namespace

void CIFSLora::SetUdpRxReport(const unsigned char* data, int length, CBaseSocket* socket, const QString& address,
                              unsigned int port)
{
    if (!m_config.AllowsGateway(address))
        return;
    // Only a well-formed gateway header may take one of the device places.
    Header header;
    if (!ParseHeader(data, length, header))
        return;
    CLoRaDevice* device = m_DeviceMgr.FindOrCreate(address, socket);
    if (!device)
        return;

    const bool isPush = header.identifier == CJSonIFace::kPushData;
    if (isPush) {
        // The forwarder protocol wants every PUSH_DATA acknowledged at once.
        unsigned char ack[4];
        MakePushAck(header, ack);
        device->Send(ack, 4, nullptr, int(port), 0);
        LORA_TRACE("Up Ack done ~~~~~~~~~~~~~\n");
    }

    const GatewayParseResult* parsed = device->GetJSon().Parse(data, length);
    if (!parsed) {
        ConsoleTrace("CIFSLora::SetUdpRxReport() No JSon Message or Stat .....");
        SetServerLog("gateway stat packet received.....");
        return;
    }
    if (parsed->isPull)
        device->SetPullPort(int(port));
    else
        device->SetPushPort(int(port));
    ProcessGatewayPacket(device, parsed->isPull);
}

void CIFSLora::ProcessGatewayPacket(CLoRaDevice* device, int isPull)
{
    CJSonIFace& json = device->GetJSon();
    if (isPull) {
        int headerLength = 0;
        const unsigned char* ack = json.MakePullAck(headerLength);
        device->Send(ack, headerLength, nullptr, device->GetPullPort(), 0);
        SetServerLog("Gateway is alive");
        return;
    }

    if (device->GetPullPort() == 0) {
        LORA_TRACE("TX DATA PENDING .....\n");
        return;
    }
    const std::string* text = json.FindRxValue("data");
    if (!text || text->empty() || text->size() >= size_t(kTextField))
        return;
    unsigned char frame[kTextField];
    std::memcpy(frame, text->c_str(), text->size() + 1);
    const int n = CWinUtils().Base64Decode(frame, int(text->size()));
    if (ServerLogListens())
        SetServerLog(RxDataLine(frame, n));

    const int result = device->ProcessUpLink(frame, n);
    switch (result) {
    case CLoRaDevice::kJoinAccepted:
    case CLoRaDevice::kDataAccepted:
        break;
    case CLoRaDevice::kAddressError:
        SetServerLog("== MAC ADDRESS ERROR ===================");
        return;
    case CLoRaDevice::kMicError:
        SetServerLog("== MIC ERROR ===================");
        return;
    default:
        LORA_TRACE("===========  Unknown mac header ===============\n");
        return;
    }
    // Only a frame the server accepted moves the scripts' parameter session
    // to this gateway: a stray sender must not take it from the real device.
    m_DeviceMgr.NoteUplink(device);

    SetRxAddQueue(device);
    PrintMacData(device);
    PrintUpLink(device);
    PrintDownLink(device);
    if (!m_bTxEnable || device->m_session.tx.frameLen == 0)
        return;
    SendDownlink(device, result);
}

void CIFSLora::SendDownlink(CLoRaDevice* device, int uplinkResult)
{
    CJSonIFace& json = device->GetJSon();
    const LoraDownlink& tx = device->m_session.tx;
    const bool join = uplinkResult == CLoRaDevice::kJoinAccepted;
    const uint32_t addedUs = join ? kJoinTmstOffsetUs : uint32_t(int64_t(m_sParam.nTxDelay) * 1000);
    const int delayMs = join ? int(kJoinAnswerDelayMs) : 0;

    unsigned char base64[4 * ((LoraDownlink::kMaxFrame + 2) / 3) + 1];
    std::memcpy(base64, tx.frame, tx.frameLen);
    CWinUtils().Base64Encode(base64, tx.frameLen);

    json.SetTxRoot("txpk");
    if (const std::string* received = json.FindRxValue("tmst")) {
        const uint32_t tmst = uint32_t(std::strtoull(received->c_str(), nullptr, 10));
        const uint32_t answer = tmst + addedUs; // the gateway's counter wraps at 2^32
        json.SetTxUInt("tmst", answer);
        LORA_TRACE("==================== %s %u %u  \n", received->c_str(), addedUs, answer);
    }
    if (m_sParam.dRx2Chan > 0) {
        json.SetTxDouble("freq", m_sParam.dRx2Chan);
        json.SetTxString("datr", "SF12BW125");
    } else {
        // A missing member reads as an empty text.
        static const std::string kNone;
        const std::string* freq = json.FindRxValue("freq");
        json.SetTxDouble("freq", LoraParams::LeadingReal(freq ? *freq : kNone));
        const std::string* datr = json.FindRxValue("datr");
        json.SetTxString("datr", datr ? datr->c_str() : "");
    }
    json.SetTxInt("rfch", 0);
    json.SetTxInt("powe", 14);
    json.SetTxString("modu", "LORA");
    json.SetTxString("codr", "4/5");
    json.SetTxBool("ipol", true);
    json.SetTxInt("size", tx.frameLen);
    json.SetTxString("data", reinterpret_cast<const char*>(base64));

    if (!json.GetTxLine(m_txLine))
        return;
    m_txLine = CompactTxText(std::move(m_txLine));
    const std::string& compact = m_txLine;
    LORA_TRACE("TX JSON START ==== \r\n%s\r\nTX JSON END ==== \r\n", compact.c_str());

    int headerLength = 0;
    const unsigned char* header = json.MakePullResp(headerLength);
    LORA_TRACE(">>>>> %08X >>> TX DATA SAVE ======================== %d \n", m_clock->TickCount(), delayMs);
    device->Send(header, headerLength, compact.c_str(), device->GetPullPort(), delayMs);
    device->ClearTxJson();
}

void CIFSLora::SetRxAddQueue(CLoRaDevice* device)
{
    m_Queue.PushQueue(device->m_session.rx);
    if (device->m_session.rx.payloadLen != 0)
        ConsoleTrace("CIFSLora::SetRxAddQueue %d\n", device->m_session.rx.payloadLen);
}

void CIFSLora::PrintMacData(CLoRaDevice* device)
{
    if (ServerLogListens() && device->m_session.tx.fOptsLen > 0)
        SetServerLog(HexBlock(device->m_session.rx.fOpts, device->m_session.rx.fOptsLen));
}

void CIFSLora::PrintUpLink(CLoRaDevice* device)
{
    if (ServerLogListens())
        SetServerLog(UpLinkText(device->m_session.rx));
}

void CIFSLora::PrintDownLink(CLoRaDevice* device)
{
    if (!ServerLogListens() && !lcLora().isDebugEnabled())
        return;
    const std::string text = DownLinkText(device->m_session.tx);
    SetServerLog(text);
    LORA_TRACE("%s", text.c_str());
}
