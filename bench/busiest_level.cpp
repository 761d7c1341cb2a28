/*
 * Starts every level file the same way for the search and for callers' own timing, so both begin
 * at the same moment of play. The search runs on the first call, and its path is kept for the rest
 * of the process.
 */
#include "busiest_level.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/HeadlessGame.h"
#include "app/OffscreenCanvas.h"
#include "engine/scene/scene.h"
#include "game/boot/DataPath.h"
#include "game/level/StrokeDriver.h"

namespace bench {

std::unique_ptr<app::HeadlessGame> StartWithHint(const std::string& levelFile) {
    app::HeadlessOptions o;
    o.launch.levelFile = levelFile;
    auto g = std::make_unique<app::HeadlessGame>(o);
    g->Step(5);
    g->DrawStroke(game::StrokeDriver::HintPoints());
    g->StepSeconds(3.0);
    return g;
}

const std::string& BusiestLevel() {
    static const std::string busiest = [] {
        // An empty value counts as unset; any other is returned as given, unchecked.
        if (const char* chosen = std::getenv("BARKWELL_BENCH_LEVEL"); chosen && *chosen) return std::string(chosen);
        std::string best;
        // Below any elapsed time, so the first level measured is taken; with no .tmj file the
        // result is an empty path.
        double most = -1.0;
        for (const auto& entry : std::filesystem::directory_iterator(game::FindDataPath().found + "/levels")) {
            if (entry.path().extension() != ".tmj") continue;
            auto g = StartWithHint(entry.path().string());
            g->canvas().Draw(g->scene());  // pictures are made before timing
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < 30; ++i) {
                g->Step();
                g->canvas().Draw(g->scene());
            }
            const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            // On a tie the earlier entry stays, and directory order is unspecified.
            if (spent > most) {
                most = spent;
                best = entry.path().string();
            }
        }
        return best;
    }();
    return busiest;
}

}  // namespace bench
