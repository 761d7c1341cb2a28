// What the runtime costs on top of Box2D: the same pile of circles and boxes falling onto a ground,
// stepped through Scene::Frame and through a bare b2World. main() prints the runtime/raw ratio.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/physics/physics.h"
#include "engine/scene/scene.h"

namespace {

// Both builders take each body's place and shape from SlotOf, so the two worlds start from the
// same layout and any change to the pile has to be made in both. Each benchmark builds a fresh
// world per iteration with the clock paused, then times 120 frames of it. RatioReporter collects
// the times while the benchmarks run, and main() looks them up by name once both are done.
constexpr int kPileFrames = 120;  // two seconds: the pile falls, lands and mostly settles
constexpr float kDt = 1.0f / 60.0f;

// Body i of the pile: alternating circles and boxes on a grid, 20 to a row.
struct Slot {
    float x, y;
    bool circle;
};

// Body 21 gets column 1, row 1: x = -8.5, y = 3, and a box because 21 is odd. Rows hold an even
// 20, so a column keeps one shape all the way up. Centres are 1 apart and bodies 0.6 across, so
// none overlap at the start.
Slot SlotOf(int i) { return {-9.5f + (i % 20) * 1.0f, 2.0f + (i / 20) * 1.0f, i % 2 == 0}; }

template <class T>
T* Attach(eng::GameObject* o, std::shared_ptr<T> c) {
    // Read before the move, which leaves c empty.
    T* raw = c.get();
    o->Attach(std::move(c));
    return raw;
}

std::unique_ptr<eng::Scene> BuildScene(int bodies) {
    auto scene = std::make_unique<eng::Scene>();
    eng::GameObject* ground = scene->CreateObject("ground");
    auto box = std::make_shared<eng::BoxCollider>();
    box->size = {24.0f, 0.5f};
    Attach(ground, box);
    for (int i = 0; i < bodies; ++i) {
        Slot s = SlotOf(i);
        eng::GameObject* o = scene->CreateObject("body");
        o->SetPosition({s.x, s.y});
        Attach(o, std::make_shared<eng::RigidBody>());
        if (s.circle) {
            auto c = std::make_shared<eng::CircleCollider>();
            c->radius = 0.3f;
            Attach(o, c);
        } else {
            auto b = std::make_shared<eng::BoxCollider>();
            b->size = {0.6f, 0.6f};
            Attach(o, b);
        }
    }
    return scene;
}

std::unique_ptr<b2World> BuildRaw(int bodies) {
    auto world = std::make_unique<b2World>(b2Vec2(0.0f, -9.81f));
    b2BodyDef groundDef;
    b2PolygonShape groundShape;
    // SetAsBox takes half extents: 12 by 0.25 here is the 24 by 0.5 ground of BuildScene.
    groundShape.SetAsBox(12.0f, 0.25f);
    world->CreateBody(&groundDef)->CreateFixture(&groundShape, 0.0f);
    for (int i = 0; i < bodies; ++i) {
        Slot s = SlotOf(i);
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(s.x, s.y);
        // Damping, density and friction are spelled out here, while BuildScene leaves them to the
        // engine's defaults. The two must agree, or the ratio compares different motion.
        def.angularDamping = 0.05f;
        b2Body* body = world->CreateBody(&def);
        b2FixtureDef fd;
        b2CircleShape circle;
        circle.m_radius = 0.3f;
        b2PolygonShape square;
        square.SetAsBox(0.3f, 0.3f);
        fd.shape = s.circle ? static_cast<b2Shape*>(&circle) : static_cast<b2Shape*>(&square);
        fd.density = 1.0f;
        fd.friction = 0.4f;
        // Box2D clones the shape, so the locals may go out of scope.
        body->CreateFixture(&fd);
    }
    return world;
}

void BM_RuntimeFrames(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = BuildScene(bodies);
        state.ResumeTiming();
        for (int f = 0; f < kPileFrames; ++f) scene->Frame();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["frames/s"] = benchmark::Counter(double(kPileFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_RawWorldSteps(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto world = BuildRaw(bodies);
        state.ResumeTiming();
        // 8 velocity and 3 position iterations per step; solver work grows with both, so they
        // weigh directly on the ratio.
        for (int f = 0; f < kPileFrames; ++f) world->Step(kDt, 8, 3);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.counters["frames/s"] = benchmark::Counter(double(kPileFrames) * state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_RuntimeFrames)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawWorldSteps)->Arg(300)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each run's time per iteration, to compare the two afterwards.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The key is the function name plus its Arg. Changing either, or filtering one benchmark out,
    // makes the lookup miss and no ratio is printed.
    auto runtime = reporter.times.find("BM_RuntimeFrames/300");
    auto raw = reporter.times.find("BM_RawWorldSteps/300");
    if (runtime != reporter.times.end() && raw != reporter.times.end() && raw->second > 0)
        std::printf("runtime/raw ratio, 300 bodies: %.2f\n", runtime->second / raw->second);
    benchmark::Shutdown();
    return 0;
}
