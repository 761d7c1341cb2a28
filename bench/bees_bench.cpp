// What a swarm costs per frame, by its size: a shipped level with its hint drawn and N bees let loose over
// it, chasing the dog into the line. The cost should grow in proportion to the bees.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/HeadlessGame.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/StrokeDriver.h"
#include "game/controller/BeeController.h"
#include "game/controller/LevelController.h"

namespace {

constexpr int kSwarmFrames = 60;

std::unique_ptr<app::HeadlessGame> Swarm(int bees) {
    app::HeadlessOptions o;
    o.launch.levelMode = game::ETypeLevel::NORMAL;
    o.launch.levelNumber = 5;  // three dogs under a dome of ink: the swarm piles onto the line
    auto g = std::make_unique<app::HeadlessGame>(o);
    g->Step(5);
    g->DrawStroke(game::StrokeDriver::HintPoints());
    eng::Scene& scene = g->scene();
    const eng::Template* bee = scene.templates().TryGet("Bee");
    eng::GameObject& level = game::LevelController::Instance->gameObject();
    // Spread over the sky above the dogs, 60 a row, so they start clear of each other.
    for (int i = 0; bee && i < bees; ++i) {
        eng::Vec2 at{-15.0f + 0.5f * static_cast<float>(i % 60), 2.0f + 0.6f * static_cast<float>(i / 60)};
        eng::GameObject* b = scene.Instantiate(*bee, &level, at, 0);
        if (auto* c = b->GetComponent<game::BeeController>()) c->MoveToObjProtected(at, game::TYPEMOVE::NEAR);
    }
    g->StepSeconds(1.0);  // they are all flying and the first have reached the line
    return g;
}

void BM_BeesPerFrame(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto g = Swarm(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        g->Step(kSwarmFrames);
        state.PauseTiming();
        g.reset();
        state.ResumeTiming();
    }
    state.counters["per frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kSwarmFrames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_BeesPerFrame)->Arg(10)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);
