// What the front end does with each gateway datagram: PULL_DATA gets its
// PULL_ACK, every PUSH_DATA its PUSH_ACK at once, and each received frame
// goes through the device's uplink processing, into the queue, into the
// server log and, when a downlink was built, back out as a txpk.
#include "lora/ifslora.h"

#include "common/base64.h"
#include "common/consoletrace.h"
#include "lora/loragatewayformat.h"
#include "lora/loraparams.h"
#include "lora/loratrace.h"

#include <charconv>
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
        device->Send(ack, 4, int(port), 0);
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
        device->Send(ack, headerLength, device->GetPullPort(), 0);
        SetServerLog("Gateway is alive");
        return;
    }

    if (device->GetPullPort() == 0) {
        LORA_TRACE("TX DATA PENDING .....\n");
        return;
    }
    std::string_view text;
    if (!json.FindRxValue("data", text) || text.empty() || text.size() >= size_t(kTextField))
        return;
    unsigned char frame[kTextField];
    const int n = int(CBase64::DecodeInto(reinterpret_cast<const unsigned char*>(text.data()),
                                          uint32_t(text.size()), frame));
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

    Txpk txpk;
    txpk.frame = tx.frame;
    txpk.frameLength = tx.frameLen;
    std::string_view received;
    if (json.FindRxValue("tmst", received)) {
        // Plain digits, as forwarders send it, are read without the C library.
        uint64_t tmst = 0;
        const char* end = received.data() + received.size();
        const std::from_chars_result r = std::from_chars(received.data(), end, tmst);
        if (r.ec != std::errc() || r.ptr != end)
            tmst = std::strtoull(std::string(received).c_str(), nullptr, 10);
        txpk.hasTmst = true;
        txpk.tmst = uint32_t(tmst) + addedUs; // the gateway's counter wraps at 2^32
        LORA_TRACE("==================== %s %u %u  \n", std::string(received).c_str(), addedUs, txpk.tmst);
    }
    if (m_sParam.dRx2Chan > 0) {
        txpk.freq = m_sParam.dRx2Chan;
        txpk.datr = "SF12BW125";
    } else {
        // A missing member reads as an empty text.
        if (!json.FindRxReal("freq", txpk.freq)) {
            std::string_view freq;
            json.FindRxValue("freq", freq);
            txpk.freq = LoraParams::LeadingReal(freq);
        }
        std::string_view datr;
        json.FindRxValue("datr", datr);
        // The text up to a NUL, as a C string holds it.
        txpk.datr = datr.substr(0, datr.find('\0'));
    }

    // The PULL_RESP header and the txpk, written into the datagram as sent.
    int headerLength = 0;
    const unsigned char* header = json.MakePullResp(headerLength);
    m_txLine.assign(reinterpret_cast<const char*>(header), size_t(headerLength));
    AppendTxpkLine(m_txLine, txpk);
    LORA_TRACE("TX JSON START ==== \r\n%s\r\nTX JSON END ==== \r\n", m_txLine.c_str() + headerLength);
    LORA_TRACE(">>>>> %08X >>> TX DATA SAVE ======================== %d \n", m_clock->TickCount(), delayMs);
    device->Send(reinterpret_cast<const unsigned char*>(m_txLine.data()), int(m_txLine.size()), device->GetPullPort(),
                 delayMs);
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
    if (!ServerLogListens() && !LoraTraceOn())
        return;
    const std::string text = DownLinkText(device->m_session.tx);
    SetServerLog(text);
    LORA_TRACE("%s", text.c_str());
}
