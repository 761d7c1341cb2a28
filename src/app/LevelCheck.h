#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/math.h"
#include "game/GameTypes.h"
#include "game/database/TiledLevelLoader.h"

namespace app {

// One level of the catalogue, as the level tool checks it.
struct CatalogueLevel {
    std::string mode;  // "normal", "nightmare", "beequeen", "lion"
    game::ETypeLevel type = game::ETypeLevel::NORMAL;
    int number = 0;    // its place in the mode's list, from 1
    std::string map;   // as the catalogue names it, relative to the data folder
    std::string path;  // the map file
};

// The catalogue of the data folder in level order; problems name the file and the entry refused.
std::vector<CatalogueLevel> ReadLevelCatalogue(const std::string& dataDir, std::vector<std::string>& problems);

struct LevelCheckOptions {
    std::string dataDir;        // empty: the data folder beside the program
    int strokes = 24;           // random strokes behind the difficulty figure
    std::string thumbnailPath;  // a small PNG of the level before the stroke; empty: none
};

// What the tool found playing one level headless.
struct LevelVerdict {
    CatalogueLevel level;
    std::string fieldsError;  // empty when the map loads and every field is valid
    bool hintWins = false;
    int hintStars = 0;
    bool hintDrawable = false;  // every hint point lies outside the obstacles
    bool waits = false;         // with no line nothing happens: no countdown, no bee, no loss
    bool forcedLoses = false;   // once play is forced to start with no line, something reaches a dog in time
    float forcedLossAfter = 0;  // seconds of play before that loss
    int strokes = 0, strokeWins = 0;
    std::vector<std::string> failures;

    double Difficulty() const { return strokes ? static_cast<double>(strokeWins) / strokes : 0.0; }
    bool Passed() const { return failures.empty(); }
};

LevelVerdict CheckLevel(const CatalogueLevel& level, const LevelCheckOptions& options);

// A stroke a player might draw near one of the level's dogs: a few bends, 6 to 22 world units long.
std::vector<eng::Vec2> RandomStroke(const game::TiledLevel& level, std::uint64_t& state);

// Pairs of catalogue levels whose maps are the same but for at most one piece (placed, sized or set
// differently); the hint is not counted.
struct NearCopy {
    std::size_t a, b;  // indices into the list given
    std::string what;
};
std::vector<NearCopy> FindNearCopies(const std::vector<game::TiledLevel>& maps);

// A mode's difficulty shape: the mean share of winning random strokes over the first and last third of its list.
struct ModeRamp {
    std::string mode;
    int levels = 0;
    double firstThird = 0, lastThird = 0;
    // Random strokes win clearly less often at the end: by 5 points of share at least.
    bool Falls() const { return levels < 3 || firstThird >= lastThird + 0.05; }
};
std::vector<ModeRamp> Ramps(const std::vector<LevelVerdict>& verdicts);

}  // namespace app
