#pragma once
// The busiest shipped level, found by measuring every one: the level whose frames cost the most, updated and
// drawn off-screen, from three seconds after its hint is drawn. BARKWELL_BENCH_LEVEL names one instead (a
// quicker start under a profiler).
#include <memory>
#include <string>

namespace app {
class HeadlessGame;
}

namespace bench {

// The level from the catalogue's data folder, its hint drawn, three seconds into play.
std::unique_ptr<app::HeadlessGame> StartWithHint(const std::string& levelFile);
const std::string& BusiestLevel();

}  // namespace bench
