// One frame's cost on the busiest shipped level while its swarm is out: the game update alone, and the update
// plus drawing the frame off-screen (the software renderer a headless run uses; a window's GPU is cheaper).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/HeadlessGame.h"
#include "app/OffscreenCanvas.h"
#include "engine/scene/scene.h"
#include "game/DataPath.h"
#include "game/StrokeDriver.h"

namespace {

constexpr int kDrawnFrames = 120;  // two seconds of the swarm, from three seconds after the line

std::unique_ptr<app::HeadlessGame> Start(const std::string& file) {
    app::HeadlessOptions o;
    o.launch.levelFile = file;
    auto g = std::make_unique<app::HeadlessGame>(o);
    g->Step(5);
    g->DrawStroke(game::StrokeDriver::HintPoints());
    g->StepSeconds(3.0);
    return g;
}

// The level with the most objects once its swarm is out, or the one BARKWELL_BENCH_LEVEL names (a quicker
// start under a profiler).
const std::string& BusiestLevel() {
    static const std::string busiest = [] {
        if (const char* chosen = std::getenv("BARKWELL_BENCH_LEVEL"); chosen && *chosen) return std::string(chosen);
        std::string best;
        std::size_t most = 0;
        for (const auto& entry : std::filesystem::directory_iterator(game::FindDataPath().found + "/levels")) {
            if (entry.path().extension() != ".tmj") continue;
            auto g = Start(entry.path().string());
            if (g->scene().objects().size() > most) {
                most = g->scene().objects().size();
                best = entry.path().string();
            }
        }
        return best;
    }();
    return busiest;
}

void Run(benchmark::State& state, bool draw) {
    const std::string& level = BusiestLevel();
    for (auto _ : state) {
        state.PauseTiming();
        auto g = Start(level);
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
