// Reading a stored record grows with its length only: a record of N level entries per mode, in order and
// shuffled, read as the game reads it at start. Ten times the entries should cost about ten times the time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "game/progress/PlayerData.h"

namespace {

std::string RecordText(int entries, bool shuffled) {
    std::vector<int> keys(static_cast<std::size_t>(entries));
    for (int i = 0; i < entries; ++i) keys[static_cast<std::size_t>(i)] = i + 1;
    if (shuffled) std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    std::string map = "{";
    for (int k : keys) map += (map.size() > 1 ? ",\"" : "\"") + std::to_string(k) + "\":" + std::to_string(k % 4);
    map += "}";
    return R"({"coinCounts":10,"dataLVs":)" + map + R"(,"dataLVNightmare":)" + map + R"(,"dataLVQueen":)" + map +
           R"(,"dataLVLion":)" + map + "}";
}

void BM_ReadRecord(benchmark::State& state) {
    const std::string text = RecordText(static_cast<int>(state.range(0)), state.range(1) != 0);
    const eng::FixedClock zone(1798243200, 60);
    for (auto _ : state) benchmark::DoNotOptimize(game::PlayerData::FromJson(text, zone));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadRecord)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"entries", "shuffled"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
