#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/math.h"
#include "game/core/GameTypes.h"
#include "game/maps/TiledLevelLoader.h"

namespace app {

// One level of the catalogue, as the level tool checks it.
struct CatalogueLevel {
    std::string mode;  // "normal", "nightmare", "beequeen", "lion"
    game::ETypeLevel type = game::ETypeLevel::NORMAL;
    int number = 0;    // its place in the mode's list, from 1; 0 for a map checked on its own (--map)
    std::string map;   // as the catalogue names it, relative to the data folder
    std::string path;  // the map file
    bool listed = false;  // read from the catalogue: the level without a line starts as the catalogue's own
};

// The catalogue of the data folder in level order; problems name the file and the entry refused.
std::vector<CatalogueLevel> ReadLevelCatalogue(const std::string& dataDir, std::vector<std::string>& problems);

// Normal levels up to this one teach, one idea each: a generic stroke may win them.
constexpr int kLastTeachingLevel = 10;

struct LevelCheckOptions {
    std::string dataDir;        // empty: the data folder beside the program
    int strokes = 0;            // seeded random strokes near a dog (the designers' own tries); 0: none
    int solverStrokes = 96;     // the solver's candidates a level; 0: no solver
    int hintSeeds = 8;          // the hint is played with seeds 1 to this
    int propStrokes = 32;       // of the solver's candidates, how many are replayed with each prop removed
    bool generic = true;        // play the generic strokes
    bool props = true;          // play the level without each prop in turn
    int threads = 0;            // plays at once; 0: the machine's cores
    std::string thumbnailPath;  // a small PNG of the level before the stroke; empty: none
    std::string scratchDir;     // where maps with a prop removed are written; empty: the system's temporary folder
    // The level is listed as not yet redesigned: its puzzle findings (a generic stroke wins, a prop does nothing,
    // a hint that loses on some seeds, its idea) are warnings instead of failures.
    bool pending = false;
};

// A shape drawn from the dogs' and hives' positions alone, at one size.
struct GenericStroke {
    std::string name;  // "dome 2.0", "wall left 1.0/4.0", "ring round hive 4 1.5"
    std::vector<eng::Vec2> points;
};
// The tool's own set of generic strokes for a level: a dome, an open and a closed box and a lid over the dogs,
// a wall on either side of them, a ring round each hive and a plug under it, each at several sizes; only those
// whose ink fits the level's budget.
std::vector<GenericStroke> GenericStrokes(const game::TiledLevel& level);
// The ink a stroke costs as the game counts it: 3 a world unit, the first segment free.
float InkOf(const std::vector<eng::Vec2>& stroke);

// The solver's stroke families: segments, arcs and bent lines at positions over the level's pieces, at every
// angle and at lengths within the ink budget. Candidate i of a level is always the same stroke (its own seed
// space, apart from the random strokes' and the generic ones).
std::vector<eng::Vec2> SolverStroke(const game::TiledLevel& level, const std::string& mapName, int i);

// What the level looks like with one prop or hazard removed.
struct PropFinding {
    int id = 0;
    std::string kind;
    bool hintWins = false;
    int hintStars = 0;
    int wins = 0, strokes = 0;  // the solver's replayed candidates that win without it
    std::string finding;        // "does nothing", "the hint loses without it", "easier without it (...)"
    bool DoesNothing() const { return finding == "does nothing"; }
};

// The solver's figures: the share of its candidates that win and the least ink of a winning one.
struct SolverFigures {
    int candidates = 0, wins = 0;
    float leastInk = -1;  // -1: no candidate won
    double Share() const { return candidates ? static_cast<double>(wins) / candidates : 0.0; }
    // The difficulty figure: how rare a winning stroke is, in decades (0: every stroke wins; 1: one in ten;
    // the figure of a level no candidate wins is that of half a win).
    double Difficulty() const;
};

// Whether a count of winning strokes is more than chance above another over as many strokes: by more than 2,
// and more than twice the square root of their sum (the spread of the difference if both came from one level).
bool ClearlyMoreWins(int more, int fewer);

// What the tool found playing one level headless.
struct LevelVerdict {
    CatalogueLevel level;
    std::string idea;
    std::string fieldsError;  // empty when the map loads and every field is valid
    bool hintWins = false;
    int hintStars = 0;
    bool hintDrawable = false;   // every hint point lies outside the obstacles
    std::vector<int> hintSeedsWon;  // the seeds whose play the hint won with three stars
    int hintSeedsTried = 0;
    bool waits = false;          // with no line nothing happens: no countdown, no bee, no loss
    bool forcedLoses = false;    // once play is forced to start with no line, something reaches a dog in time
    float forcedLossAfter = 0;   // seconds of play before that loss
    int genericTried = 0;
    std::vector<std::string> genericWins;  // the generic strokes that won
    std::vector<std::string> genericWinPoints;  // and their points, as --stroke takes them ("x,y x,y ...")
    std::vector<PropFinding> props;
    SolverFigures solver;
    int strokes = 0, strokeWins = 0;  // random strokes
    // What a frame of the level costs at play, update and drawing into a 720 x 1280 picture as a headless run
    // draws its screenshots (milliseconds, the median of a few frames two seconds after the hint is drawn).
    double frameMs = -1;
    std::vector<std::string> failures;
    std::vector<std::string> warnings;  // findings held back while the level waits for its redesign

    double RandomShare() const { return strokes ? static_cast<double>(strokeWins) / strokes : 0.0; }
    double Difficulty() const { return solver.Difficulty(); }
    bool Passed() const { return failures.empty(); }
};

// A frame at 60 a second.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

LevelVerdict CheckLevel(const CatalogueLevel& level, const LevelCheckOptions& options);

// A stroke a player might draw near one of the level's dogs: a few bends, 6 to 22 world units long.
std::vector<eng::Vec2> RandomStroke(const game::TiledLevel& level, std::uint64_t& state);

// Runs fn(0) .. fn(n - 1) on up to `threads` threads (0: the machine's cores); each call's result is its own.
void ParallelFor(int n, int threads, const std::function<void(int)>& fn);

// Pairs of catalogue levels whose maps are the same but for at most one piece (placed, sized or set
// differently); the hint is not counted.
struct NearCopy {
    std::size_t a, b;  // indices into the list given
    std::string what;
};
std::vector<NearCopy> FindNearCopies(const std::vector<game::TiledLevel>& maps);

// A mode's difficulty shape by the solver's figure along its list: the rank correlation of figure and place
// (Spearman's rho), and the mean figure over each of four windows of the list, first to last.
struct ModeRamp {
    std::string mode;
    int levels = 0;
    double rho = 0;
    std::vector<double> windows;
    double ceiling = 0;  // the figure of a level none of the candidates wins: as hard as the solver can tell
    // Rises: rho at least 0.3, and each window's mean at least the one before it less 0.1 decade, the last
    // clearly above the first (by 0.2 decade). A list whose first window already sits within 0.2 of the ceiling
    // cannot show more: it rises when no window falls back. Lists of fewer than 4 levels are not judged.
    bool Rises() const;
};
std::vector<ModeRamp> Ramps(const std::vector<LevelVerdict>& verdicts);

}  // namespace app
