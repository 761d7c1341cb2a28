// One frame's cost on the busiest shipped level while its swarm is out: the game update alone, and the update
// plus drawing the frame off-screen (the software renderer a headless run uses; a window's GPU is cheaper).
// The busiest level is the one whose frames measure the most (busiest_level.h).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/HeadlessGame.h"
#include "busiest_level.h"
#include "app/OffscreenCanvas.h"
#include "engine/scene/scene.h"
#include "game/boot/DataPath.h"
#include "game/level/StrokeDriver.h"

namespace {

constexpr int kDrawnFrames = 120;  // two seconds of the swarm, from three seconds after the line

void Run(benchmark::State& state, bool draw) {
    const std::string& level = bench::BusiestLevel();
    for (auto _ : state) {
        state.PauseTiming();
        auto g = bench::StartWithHint(level);
        app::OffscreenCanvas& canvas = g->canvas();
        if (draw) canvas.Draw(g->scene());  // pictures are loaded before timing
        state.ResumeTiming();
        for (int i = 0; i < kDrawnFrames; ++i) {
            g->Step();
            if (draw) canvas.Draw(g->scene());
        }
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.SetLabel(std::filesystem::path(level).filename().string());
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDrawnFrames, benchmark::Counter::kIsRate);
}

void BM_FrameUpdateOnly(benchmark::State& state) { Run(state, false); }
void BM_FrameUpdateAndDraw(benchmark::State& state) { Run(state, true); }

}  // namespace

BENCHMARK(BM_FrameUpdateOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameUpdateAndDraw)->Unit(benchmark::kMillisecond);
