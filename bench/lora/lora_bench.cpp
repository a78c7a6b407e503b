// One AES-128 block, the cipher of every MIC and payload: with the
// processor's AES instructions (as the program uses them where it has
// them) beside the portable table cipher, the slower peer every processor
// has, in the same run (without the instructions both rows time the table). Goal: under 150 ns a block. The whole uplink is timed
// through the program's own socket by bench/lorafront.
#include "lora/aes128.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

const uint8_t kNwkSKey[16] = {0x44, 0x02, 0x42, 0x41, 0xED, 0x4C, 0xE9, 0xA6,
                              0x8C, 0x6A, 0x8B, 0xC0, 0x55, 0x23, 0x3F, 0xD3};

void BM_Aes128Block(benchmark::State& state)
{
    const bool tables = state.range(0) != 0;
    AesKeyContext ctx;
    AesSetKey(kNwkSKey, 16, &ctx);
    uint8_t block[16] = {};
    for (auto _ : state) {
        if (tables)
            AesEncryptTables(block, block, &ctx);
        else
            AesEncrypt(block, block, &ctx);
        benchmark::DoNotOptimize(block);
    }
    state.counters["goal_ns"] = 150;
}
BENCHMARK(BM_Aes128Block)->ArgName("tables")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
