// The level tool's cost: one level checked in full (the hint on its seeds, the generic strokes, each prop taken
// out, the solver's candidates), on one thread and on four. The plays a second say how long the full solver run
// over the catalogue takes on a machine.
#include <benchmark/benchmark.h>

#include <string>

#include "app/LevelCheck.h"
#include "engine/platform/log.h"
#include "game/boot/DataPath.h"

namespace {

// A level with a prop to take out: the plays of every kind of check.
void BM_CheckOneLevel(benchmark::State& state) {
    std::string data = game::FindDataPath("").found;
    app::CatalogueLevel level{"normal", game::ETypeLevel::NORMAL, 0, "levels/spinner01.tmj", data + "/levels/spinner01.tmj"};
    app::LevelCheckOptions options;
    options.dataDir = data;
    options.solverStrokes = 96;
    options.propStrokes = 32;
    options.threads = static_cast<int>(state.range(0));
    int plays = 0;
    eng::log::Init("", false);  // the games' log would drown the figures
    for (auto _ : state) {
        app::LevelVerdict v = app::CheckLevel(level, options);
        plays = v.hintSeedsTried + v.genericTried + v.solver.candidates +
                static_cast<int>(v.props.size()) * (1 + options.propStrokes) + 2;
        benchmark::DoNotOptimize(v);
    }
    state.counters["plays/s"] = benchmark::Counter(static_cast<double>(plays) * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    eng::log::Init("", true);
}
BENCHMARK(BM_CheckOneLevel)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
