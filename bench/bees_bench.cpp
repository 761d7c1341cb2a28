// What a swarm costs per frame, by its size: a shipped level with its hint drawn and N bees let loose over
// it, chasing the dogs into the line. The cost should grow in proportion to the bees, whether they are still
// flying in or pressed into a pile on the line, and whether the frame is drawn or not.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/HeadlessGame.h"
#include "app/OffscreenCanvas.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/level/StrokeDriver.h"
#include "game/bees/BeeController.h"
#include "game/level/LevelController.h"

namespace {

constexpr int kSwarmFrames = 60;

std::unique_ptr<app::HeadlessGame> LevelWithHint() {
    app::HeadlessOptions o;
    o.launch.levelMode = game::ETypeLevel::NORMAL;
    o.launch.levelNumber = 5;  // three dogs under a dome of ink: the swarm piles onto the line
    auto g = std::make_unique<app::HeadlessGame>(o);
    g->Step(5);
    g->DrawStroke(game::StrokeDriver::HintPoints());
    return g;
}

void Release(app::HeadlessGame& g, eng::Vec2 at, eng::Vec2 gathering) {
    eng::Scene& scene = g.scene();
    const eng::Template* bee = scene.templates().TryGet("Bee");
    if (!bee) return;
    eng::GameObject* b = scene.Instantiate(*bee, &game::LevelController::Instance->gameObject(), at, 0);
    if (auto* c = b->GetComponent<game::BeeController>()) c->MoveToObjProtected(gathering, game::TYPEMOVE::NEAR);
}

// In flight: spread over the sky above the dogs, 60 a row, so they start clear of each other, and timed
// from a second on, when the first have reached the line. Piled: packed in a block just above the dome, 40
// a row and touching, and timed from two seconds on, when the block is pressed onto the line. Drawn, the
// half second before is drawn too, untimed: a swarm's pictures are made in its first moments (each turn
// and beat of its wings once), and the timed frames are those of a swarm that has been seen a while.
std::unique_ptr<app::HeadlessGame> Swarm(int bees, bool piled, bool drawn) {
    auto g = LevelWithHint();
    for (int i = 0; i < bees; ++i) {
        eng::Vec2 at = piled ? eng::Vec2{-10.8f + 0.54f * static_cast<float>(i % 40), 1.0f + 0.54f * static_cast<float>(i / 40)}
                             : eng::Vec2{-15.0f + 0.5f * static_cast<float>(i % 60), 2.0f + 0.6f * static_cast<float>(i / 60)};
        Release(*g, at, at);
    }
    g->StepSeconds(piled ? 1.5 : 0.5);
    for (int i = 0; i < 30; ++i) {
        g->Step();
        if (drawn) g->canvas().Draw(g->scene());
    }
    return g;
}

// Arguments: bees, piled (0 or 1), drawn (0 or 1).
void BM_Bees(benchmark::State& state) {
    const bool piled = state.range(1) != 0, drawn = state.range(2) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = Swarm(static_cast<int>(state.range(0)), piled, drawn);
        state.ResumeTiming();
        for (int i = 0; i < kSwarmFrames; ++i) {
            g->Step();
            if (drawn) g->canvas().Draw(g->scene());
        }
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["per frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSwarmFrames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A thousand bees let out at one point at once, all bound for one gathering point: every frame of their
// first four seconds timed on its own, the longest against the median.
void BM_BeesFromOnePoint(benchmark::State& state) {
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        auto g = LevelWithHint();
        for (int i = 0; i < state.range(0); ++i) Release(*g, {0.0f, 12.0f}, {0.0f, 6.0f});
        state.ResumeTiming();
        for (int i = 0; i < 240; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            g->Step();
            frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2], longest = sorted.back();
    state.counters["median frame"] = median;
    state.counters["longest frame"] = longest;
    state.counters["longest against median"] = longest / median;
}

void SwarmSizes(benchmark::internal::Benchmark* b) {
    for (int drawn : {0, 1})
        for (int piled : {0, 1})
            for (int bees : {100, 1000, 3000, 10000}) b->Args({bees, piled, drawn});
}

}  // namespace

BENCHMARK(BM_Bees)->Apply(SwarmSizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BeesFromOnePoint)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
