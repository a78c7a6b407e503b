// One gateway uplink end to end (parse, Base64, MIC check, decrypt, queue,
// downlink build and its txpk text): goal under 20 µs, that is 50,000 a
// second on one core. One AES-128 block: goal under 150 ns.
#include "common/base64.h"
#include "lora/aes128.h"
#include "lora/json/jsoniface.h"
#include "lora/loradevice.h"
#include "lora/loragatewayformat.h"
#include "lora/loraqueue.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

const uint8_t kNwkSKey[16] = {0x44, 0x02, 0x42, 0x41, 0xED, 0x4C, 0xE9, 0xA6,
                              0x8C, 0x6A, 0x8B, 0xC0, 0x55, 0x23, 0x3F, 0xD3};
const uint8_t kAppSKey[16] = {0xEC, 0x92, 0x58, 0x02, 0xAE, 0x43, 0x0C, 0xA7,
                              0x7F, 0xD3, 0xDD, 0x73, 0xCB, 0x2C, 0xC5, 0x88};

std::vector<unsigned char> PushData()
{
    // A confirmed copy of the public frame would need a new MIC; the
    // unconfirmed one with a pending MAC command builds a downlink too.
    const std::string json = R"({"rxpk":[{"tmst":3512348611,"chan":2,"rfch":0,"freq":866.349812,"stat":1,)"
                             R"("modu":"LORA","datr":"SF7BW125","codr":"4/6","rssi":-35,"lsnr":5.1,"size":17,)"
                             R"("data":"QPF9vkkAAgABlUN4disR/w0="}]})";
    std::vector<unsigned char> d = {2, 0x12, 0x34, 0, 0xAA, 0x55, 0x5A, 0xFF, 0xFE, 0, 1, 2};
    d.insert(d.end(), json.begin(), json.end());
    return d;
}

void BM_GatewayUplinkToDownlink(benchmark::State& state)
{
    const std::vector<unsigned char> datagram = PushData();
    CLoRaDevice device;
    device.m_session.devAddr = 0x49BE7DF1;
    std::memcpy(device.m_session.nwkSKey, kNwkSKey, 16);
    std::memcpy(device.m_session.appSKey, kAppSKey, 16);
    CLoRaQueue queue;
    PendingDownlink pending;
    pending.macValid = 1;
    pending.macCid = 0x02;
    std::string line;
    unsigned char frame[1024];
    for (auto _ : state) {
        device.SetDownlink(pending);
        CJSonIFace& json = device.GetJSon();
        std::string_view data;
        if (!json.Parse(datagram.data(), int(datagram.size())) || !json.FindRxValue("data", data))
            state.SkipWithError("refused");
        const int n = int(CBase64::DecodeInto(reinterpret_cast<const unsigned char*>(data.data()),
                                              uint32_t(data.size()), frame));
        if (device.ProcessUpLink(frame, n) != 0 || device.m_session.tx.frameLen == 0)
            state.SkipWithError("not accepted");
        queue.PushQueue(device.m_session.rx);
        LoraGatewayFormat::Txpk txpk;
        txpk.hasTmst = true;
        txpk.tmst = 3513348611u;
        txpk.freq = 866.349812;
        txpk.datr = "SF7BW125";
        txpk.frame = device.m_session.tx.frame;
        txpk.frameLength = device.m_session.tx.frameLen;
        line.clear();
        LoraGatewayFormat::AppendTxpkLine(line, txpk);
        benchmark::DoNotOptimize(line.data());
    }
}
BENCHMARK(BM_GatewayUplinkToDownlink);

void BM_Aes128Block(benchmark::State& state)
{
    AesKeyContext ctx;
    AesSetKey(kNwkSKey, 16, &ctx);
    uint8_t block[16] = {};
    for (auto _ : state) {
        AesEncrypt(block, block, &ctx);
        benchmark::DoNotOptimize(block);
    }
}
BENCHMARK(BM_Aes128Block);

} // namespace

BENCHMARK_MAIN();
