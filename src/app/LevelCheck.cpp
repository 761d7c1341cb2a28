/*
 * Judges the puzzle's levels by looking at their maps and playing them headless. CheckLevel is the
 * centre: it reads a map, tests where its pieces lie, plays it without a line, then lays out one
 * flat list of strokes to play, runs that list through ParallelFor and reads the outcomes back by
 * the same offsets. Strokes come from fixed shapes or from generators seeded by the map's name, so
 * a repeated check plays the same strokes and two checks can be compared. ReadLevelCatalogue
 * supplies the levels, while Ramps and FindNearCopies compare levels with each other once their
 * verdicts or maps are at hand.
 */
#include "app/LevelCheck.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "app/OffscreenCanvas.h"
#include "engine/scene/template.h"
#include "game/boot/DataPath.h"
#include "game/level/LevelController.h"
#include "game/catalogue/LevelDatabaseController.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using eng::Vec2;

// The order here is the order in which ReadLevelCatalogue lists the levels and Ramps returns its
// results, one per mode.
constexpr game::ETypeLevel kModes[] = {game::ETypeLevel::NORMAL, game::ETypeLevel::NIGHTMARE,
                                       game::ETypeLevel::BEEQUEEN, game::ETypeLevel::LION};
constexpr int kWaitFrames = 120;   // how long a level must sit still with no line
constexpr int kSettleFrames = 3;   // the level is up and waiting for its line after these
constexpr int kPopupFrames = 120;  // the win popup follows the end of the countdown within this
constexpr std::uint64_t kPlaySeed = 7;  // the seed of every play but the hint's other seeds
constexpr float kDogRadius = 1.05f;     // the dog's body (the Dobbo template's circle)
constexpr float kStrokeStep = 0.4f;     // world units between the points of a made stroke
constexpr float kMapHalfWidth = 10.0f, kMapHalfHeight = 18.0f;

// The pieces that are props or hazards: each must change how the level plays.
const char* const kPropKinds[] = {"ObjMoveRangeController", "ObjectRotationController", "GlassController",
                                  "DropObjController",      "BreakGlass",               "ObjDestroyAnimalController",
                                  "Spider",                 "ToNhen"};
// The pieces a line cannot be drawn through (the physics layer CantDrawOver).
const char* const kUndrawableKinds[] = {"CantDrawOver", "GlassController", "DropObjController"};
// The pieces something can stand on.
const char* const kSolidKinds[] = {"CantDrawOver", "GlassController", "DropObjController", "BreakGlass",
                                   "ObjMoveRangeController", "ObjectRotationController"};

// The array is taken by reference so that its length is deduced and the lists above can grow
// freely; kind is a std::string, so == compares the text and not the pointers.
template <std::size_t N>
bool OneOf(const std::string& kind, const char* const (&kinds)[N]) {
    return std::any_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return kind == k; });
}

// The caller's state moves on with each call, so adding, dropping or reordering a draw in a stroke
// maker changes what all later draws from that state give.
std::uint64_t Next(std::uint64_t& s) {  // splitmix64: the same strokes on every machine and library
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
// The top 53 bits, scaled by 2^-53, give a double below 1, but rounding it to float can reach 1,
// so hi itself is a possible result.
float Uniform(std::uint64_t& s, float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(Next(s) >> 11) * 0x1.0p-53);
}

// Folds the text in byte by byte, so the seed hangs on the exact spelling: renaming a map file
// gives it other random and solver strokes, and its figures can no longer be compared with earlier
// ones.
std::uint64_t SeedOf(const std::string& text) {  // FNV-1a: a level keeps its strokes wherever it is listed
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Made strokes keep inside the map and below the HUD's buttons (a press there would tap a button, not draw).
constexpr float kTopOfDrawing = 12.0f;
// Keeps 0.2 units inside the sides and the bottom of the map. A point at (11, 15) becomes (9.8,
// 12).
Vec2 ClampIn(Vec2 q) { return {std::clamp(q.x, -9.8f, 9.8f), std::clamp(q.y, -17.8f, kTopOfDrawing)}; }

// ---- Geometry of the map's pieces ----

// A piece's outline in world units; none for points and polylines.
std::optional<std::vector<Vec2>> Outline(const game::LevelPiece& p) {
    using Shape = game::LevelPiece::Shape;
    // Inside, Through and TopBelow join the last point to the first, so an outline is returned
    // without repeating its start.
    std::vector<Vec2> out;
    if (p.shape == Shape::Rectangle || p.shape == Shape::Ellipse) {
        const int n = p.shape == Shape::Rectangle ? 4 : 20;
        for (int i = 0; i < n; ++i) {
            Vec2 local;
            if (p.shape == Shape::Rectangle) {
                // Walks the corners in order round the rectangle: a 4 by 2 piece gives (-2,-1),
                // (2,-1), (2,1), (-2,1). Another order, such as row by row, would make the outline
                // cross itself and spoil the inside test.
                local = {(i == 1 || i == 2 ? 0.5f : -0.5f) * p.size.x, (i >= 2 ? 0.5f : -0.5f) * p.size.y};
            } else {
                // Twenty points on the ellipse joined by straight edges, so the outline runs
                // slightly inside the true curve between them.
                float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
                local = {0.5f * p.size.x * std::cos(a), 0.5f * p.size.y * std::sin(a)};
            }
            out.push_back(p.position + eng::Rotate(local, p.rotation));
        }
        return out;
    }
    if (p.shape == Shape::Polygon) return p.WorldPoints();
    return std::nullopt;
}

// Counts how many edges a ray from q to the right crosses: an odd number means inside. For a
// square from (0,0) to (2,2) and q at (1,1), the right side is crossed and the left is not, so q
// is inside. An empty outline holds nothing.
bool Inside(const std::vector<Vec2>& poly, Vec2 q) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 &a = poly[i], &b = poly[j];
        // The first test passes for edges with one end above q and the other not, which also keeps
        // the division from meeting a level edge with b.y equal to a.y.
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Each segment's ends must lie on different sides of the other's line. A zero counts with the
// negative side, so two segments on the same line do not cross here, even where they overlap.
bool SegmentsCross(Vec2 p, Vec2 q, Vec2 a, Vec2 b) {
    auto cross = [](Vec2 o, Vec2 u, Vec2 v) { return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x); };
    float d1 = cross(a, b, p), d2 = cross(a, b, q), d3 = cross(p, q, a), d4 = cross(p, q, b);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Whether the segment runs through the outline (crosses an edge, or lies within it).
bool Through(const std::vector<Vec2>& poly, Vec2 p, Vec2 q) {
    // A segment wholly inside the outline crosses no edge, so its ends are tested first.
    if (Inside(poly, p) || Inside(poly, q)) return true;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if (SegmentsCross(p, q, poly[j], poly[i])) return true;
    return false;
}

// The highest point of the outline straight below q (at q's x), if any lies below q.
std::optional<float> TopBelow(const std::vector<Vec2>& poly, Vec2 q) {
    std::optional<float> best;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 &a = poly[j], &b = poly[i];
        // An edge counts when its ends lie on different sides of q's x; vertical edges drop out
        // here, which keeps the division below from having a zero divisor.
        if ((a.x > q.x) == (b.x > q.x)) continue;
        float y = a.y + (b.y - a.y) * (q.x - a.x) / (b.x - a.x);
        // The 0.01 lets a surface level with q still count despite rounding. With crossings at -3
        // and -1 below q at 0 the result is -1, the upper face.
        if (y <= q.y + 0.01f && (!best || y > *best)) best = y;
    }
    return best;
}

// A point exactly on the border is still on the map.
bool OffMap(Vec2 q) { return std::abs(q.x) > kMapHalfWidth || std::abs(q.y) > kMapHalfHeight; }

std::string PieceName(const game::LevelPiece& p) { return p.kind + " " + std::to_string(p.id); }

// Findings a look at the map makes, before any play: each named by its cause.
void CheckPlacement(const game::TiledLevel& map, LevelVerdict& v) {
    // The pointers lead into map.pieces, which must stay unchanged while these lists are used. A
    // piece can be in both lists, as glass is: a dog may stand on it and a line may not pass
    // through it.
    std::vector<std::pair<const game::LevelPiece*, std::vector<Vec2>>> solid, undrawable;
    for (const auto& p : map.pieces) {
        auto outline = Outline(p);
        if (!outline || outline->size() < 3) continue;
        if (OneOf(p.kind, kSolidKinds)) solid.emplace_back(&p, *outline);
        if (OneOf(p.kind, kUndrawableKinds)) undrawable.emplace_back(&p, *outline);
    }
    for (const auto* hive : map.OfKind("Hive")) {
        if (OffMap(hive->position)) v.failures.push_back("hive " + std::to_string(hive->id) + " off the map");
        for (const auto& [piece, outline] : solid)
            if (Inside(outline, hive->position))
                v.failures.push_back("hive " + std::to_string(hive->id) + " inside " + PieceName(*piece));
    }
    for (const auto* dog : map.OfKind("Dobbo")) {
        std::string name = "dog " + std::to_string(dog->id);
        if (OffMap(dog->position)) {
            v.failures.push_back(name + " off the map");
            // Off the map, the tests against the pieces would only repeat the same fault under
            // other names.
            continue;
        }
        for (const auto& [piece, outline] : solid)
            if (Inside(outline, dog->position)) v.failures.push_back(name + " inside " + PieceName(*piece));
        // Something must lie under the dog's body: the middle or either side of it.
        bool under = false;
        // The probes stand at the middle and 0.84 units (0.8 of 1.05) to either side, so a dog
        // with its middle over a gap still passes when one side has a piece below. How far down
        // the piece lies does not matter.
        for (float dx : {0.0f, -0.8f * kDogRadius, 0.8f * kDogRadius})
            for (const auto& [piece, outline] : solid)
                under = under || TopBelow(outline, dog->position + Vec2{dx, 0}).has_value();
        if (!under) v.failures.push_back(name + " standing on nothing");
    }
    auto hint = map.HintPoints();
    for (std::size_t i = 1; i < hint.size(); ++i)
        for (const auto& [piece, outline] : undrawable)
            if (Through(outline, hint[i - 1], hint[i])) {
                std::string f = "hint through " + PieceName(*piece);
                // Several segments of the hint can run through the same piece; it is named once.
                if (std::find(v.failures.begin(), v.failures.end(), f) == v.failures.end()) v.failures.push_back(f);
            }
}

// ---- Plays ----

game::LevelController& Level() { return *game::LevelController::Instance; }

// Steps until the level ends or `frames` pass; true when it ended. A loss ends the level at once, so a play
// stops as soon as something reaches a dog.
bool PlayOut(HeadlessGame& game, int frames) {
    while (frames-- > 0 && Level().lvState != game::ELevelState::FINISH) game.Step();
    // The state is asked again because the level may end on the very last frame allowed, when the
    // count has already run out.
    return Level().lvState == game::ELevelState::FINISH;
}

// After the end: a win once the win popup is up; a level that ends with time left was lost.
bool Won(HeadlessGame& game) {
    // Must come after the play has run: before that the countdown still has time left, and any
    // level would look lost.
    if (Level().timeToEndLv > 0.0f) return false;
    for (int i = 0; i < kPopupFrames; ++i) {
        if (game.Report()["result"] == "win") return true;
        game.Step();
    }
    return game.Report()["result"] == "win";
}

// The time left in frames at 60 a second, plus one second to spare: 10 seconds give 660 frames.
// Call it before playing on, since it reads the countdown as it stands.
int PlayFrames() { return static_cast<int>(std::ceil(Level().timeToEndLv * 60.0f)) + 60; }

struct PlayOutcome {
    bool started = false;  // the stroke started play (some point lay outside the obstacles)
    bool won = false;
    int stars = 0;
    float ink = 0;
    std::size_t points = 0;  // the stroke's points the line kept
};

// One stroke on the map file, played by the rules of the level's mode.
PlayOutcome PlayStroke(const CatalogueLevel& level, const LevelCheckOptions& options, const std::string& file,
                       const std::vector<Vec2>& stroke, std::uint64_t seed) {
    // Each play builds its own game, so nothing carries over from one stroke to the next and the
    // outcome hangs on the map, the mode, the stroke and the seed.
    HeadlessOptions o;
    o.seed = seed;
    o.launch.dataDir = options.dataDir;
    o.launch.levelFile = file;
    o.launch.levelFileMode = level.type;
    HeadlessGame game(o);
    game.Step(kSettleFrames);
    game.DrawStroke(stroke);
    PlayOutcome out;
    if (!game::LevelController::Instance) return out;  // the stroke left the level (it tapped a button)
    // Filled in before the state is tested, so the kept points and the ink are known even for a
    // stroke that did not start play. The hint's check compares this count with the hint's own to
    // find points lost in obstacles.
    out.points = game.Report()["points"].get<std::size_t>();
    out.ink = Level().lineLenghtCurrent;
    if (Level().lvState != game::ELevelState::PLAYING) return out;
    out.started = true;
    PlayOut(game, PlayFrames());
    out.won = Won(game);
    // Stars are read from the report on a win alone; a lost play counts as 0.
    out.stars = out.won ? game.Report()["stars"].get<int>() : 0;
    return out;
}

HeadlessOptions CatalogueGame(const CatalogueLevel& level, const LevelCheckOptions& options) {
    HeadlessOptions o;
    o.seed = kPlaySeed;
    o.launch.dataDir = options.dataDir;
    if (level.listed) {  // as the player meets it, its number on the HUD
        o.launch.levelMode = level.type;
        o.launch.levelNumber = level.number;
    } else {
        // A map outside the catalogue has no number to be found by, so it is loaded by its path
        // and told which mode's rules to follow.
        o.launch.levelFile = level.path;
        o.launch.levelFileMode = level.type;
    }
    return o;
}

// Uses one game for three things in a fixed order: the picture of the untouched level, the wait
// without a line, then play started with no line. Starting play earlier would spoil the first two.
void CheckWithoutLine(const CatalogueLevel& level, const LevelCheckOptions& options, LevelVerdict& v) {
    HeadlessGame game(CatalogueGame(level, options));
    game.Step(kSettleFrames);
    if (!options.thumbnailPath.empty()) {
        auto& canvas = game.canvas();
        canvas.Draw(game.scene());
        if (!canvas.SaveScaled(options.thumbnailPath, canvas.width() / 6, canvas.height() / 6))
            v.failures.push_back("thumbnail " + options.thumbnailPath + " not written: " + canvas.lastError());
    }
    float countdown = Level().timeToEndLv;
    game.Step(kWaitFrames);
    auto report = game.Report();
    // The countdown is compared exactly: a single tick during the wait means the level has begun
    // by itself. Bees already out or a result already given fail it too.
    v.waits = Level().lvState == game::ELevelState::WAITTING && Level().timeToEndLv == countdown &&
              report["bees"] == 0 && report["result"] == "playing";
    if (!v.waits) v.failures.push_back("the level does not wait for its line");
    // Starts play as a line would, but with nothing drawn. A sound level is lost then, which shows
    // as an end with time left; running the countdown to zero means the dogs needed no help.
    Level().StartLV();
    bool ended = PlayOut(game, PlayFrames());
    v.forcedLoses = ended && Level().timeToEndLv > 0.0f;
    // A countdown of 10 that stops at 7.5 gives 2.5 seconds.
    v.forcedLossAfter = countdown - Level().timeToEndLv;
    if (!v.forcedLoses) v.failures.push_back("free: nothing reaches a dog without a line");
}

// The level in play with its hint drawn (bees against the line), a few frames updated and drawn, timed.
// Reported against the budget, never judged: a time depends on the machine and what runs beside the tool, and
// the level limits are what bound a level's cost.
void MeasureFrameCost(const CatalogueLevel& level, const LevelCheckOptions& options, const std::vector<Vec2>& hint,
                      LevelVerdict& v) {
    constexpr int kTimedFrames = 9;
    HeadlessGame game(CatalogueGame(level, options));
    game.Step(kSettleFrames);
    // A map without a usable hint is still timed, with play started without a line, so that the
    // figure covers a level in motion and not one at rest.
    if (hint.size() >= 2) game.DrawStroke(hint);
    else if (game::LevelController::Instance) Level().StartLV();
    game.StepSeconds(2.0);
    auto& canvas = game.canvas();
    std::vector<double> ms;
    for (int i = 0; i < kTimedFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        game.Step(1);
        canvas.Draw(game.scene());
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    // Takes the median, the fifth of the nine times in order, so that one slow frame does not set
    // the figure as it would in a mean.
    std::nth_element(ms.begin(), ms.begin() + kTimedFrames / 2, ms.end());
    v.frameMs = ms[kTimedFrames / 2];
}

// The map with one object taken out, as JSON text; empty when the object is not found.
std::string Without(const nlohmann::json& map, int id) {
    // Works on a copy, because the same parsed map is used again for the next prop.
    nlohmann::json copy = map;
    for (auto& layer : copy["layers"]) {
        if (!layer.contains("objects")) continue;
        auto& objects = layer["objects"];
        for (auto it = objects.begin(); it != objects.end(); ++it)
            if (it->value("id", -1) == id) {
                // Erasing makes the loop's iterators invalid, so the function returns at once; the
                // first object with the id is the one removed.
                objects.erase(it);
                return copy.dump();
            }
    }
    return "";
}

// A folder of this check's own for the maps it writes, gone when the check ends.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& under) {
        fs::path base = under.empty() ? fs::temp_directory_path() : fs::path(under);
        std::string pattern = (base / "barkwell-levels-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place and makes the folder. When it fails
        // path_ stays empty, and CheckLevel then leaves out the prop plays.
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        // The error_code form reports a failed removal instead of throwing, as an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    // A second owner of the same path would delete the folder while the first still used it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// A finding of the level's own puzzle: held back as a warning while the level waits for its redesign.
void Puzzle(LevelVerdict& v, const LevelCheckOptions& options, std::string what) {
    (options.pending ? v.warnings : v.failures).push_back(std::move(what));
}

// Whether two counts of wins over the same strokes differ by more than chance: the strokes that won only one
// way (b with the piece, c without) are a fair coin when the piece changes nothing.
bool ClearlyDifferent(int b, int c) { return ClearlyMoreWins(b, c) || ClearlyMoreWins(c, b); }

std::string List(const std::vector<int>& xs) {
    std::string s;
    for (int x : xs) s += (s.empty() ? "" : ", ") + std::to_string(x);
    return s;
}

// Corners are clamped first and the legs split after, so the points between stay inside the bounds
// as well. A leg of 1 unit needs ceil(1 / 0.4) = 3 steps of a third each. Two equal corners leave
// the point in twice.
std::vector<Vec2> Densify(const std::vector<Vec2>& corners) {
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        Vec2 to = ClampIn(corners[i]);
        if (out.empty()) {
            out.push_back(to);
            continue;
        }
        Vec2 from = out.back();
        float length = (to - from).Length();
        int steps = std::max(1, static_cast<int>(std::ceil(length / kStrokeStep)));
        for (int k = 1; k <= steps; ++k) out.push_back(from + (to - from) * (static_cast<float>(k) / static_cast<float>(steps)));
    }
    return out;
}

// An elliptic arc about c from angle a0 to a1 (radians, counter-clockwise when a1 > a0).
std::vector<Vec2> Arc(Vec2 c, float rx, float ry, float a0, float a1) {
    // The larger radius bounds the arc's length from above, so no chord is longer than the step. A
    // full circle of radius 1 gives 6.28 / 0.4, rounded up to 16 steps and 17 corners.
    float span = std::abs(a1 - a0) * std::max(rx, ry);
    int steps = std::max(2, static_cast<int>(std::ceil(span / kStrokeStep)));
    std::vector<Vec2> corners;
    for (int k = 0; k <= steps; ++k) {
        float a = a0 + (a1 - a0) * static_cast<float>(k) / static_cast<float>(steps);
        corners.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
    }
    return Densify(corners);
}

std::string Size(float x) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(x));
    return buf;
}

std::string Size2(float x) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(x));
    return buf;
}

}  // namespace

// If each decisive play were a fair coin, the gap between n of them would have a standard
// deviation of sqrt(n), so this asks for more than two of those. 9 against 2 passes, 7 being above
// 6.63; 8 against 2 does not, 6 being below 6.32; nor does 4 against 0, as the gap must exceed 4.
bool ClearlyMoreWins(int more, int fewer) {
    return more - fewer > std::max(2.0, 2.0 * std::sqrt(static_cast<double>(more + fewer)));
}

// Three units of ink for each world unit, with the first segment free: four points one unit apart
// cost 6. Strokes of fewer than three points cost nothing.
float InkOf(const std::vector<Vec2>& stroke) {
    float ink = 0;
    for (std::size_t i = 2; i < stroke.size(); ++i) ink += 3.0f * (stroke[i] - stroke[i - 1]).Length();
    return ink;
}

// Each whole point means ten times fewer strokes win: a share of 0.1 gives 1. No wins at all
// counts as half a win, which keeps the logarithm finite: 200 candidates without a win give a
// share of 0.0025 and a figure of about 2.6.
double SolverFigures::Difficulty() const {
    if (candidates == 0) return 0;
    double share = std::max(Share(), 0.5 / candidates);
    return std::max(0.0, -std::log10(share));
}

// Makes simple shapes from the box round all the dogs and from each hive, without looking at the
// obstacles. The names go into the verdict, and the number of strokes varies by level, since those
// over the ink budget are left out.
std::vector<GenericStroke> GenericStrokes(const game::TiledLevel& level) {
    std::vector<GenericStroke> out;
    auto dogs = level.OfKind("Dobbo");
    if (dogs.empty()) return out;
    float minX = 1e9f, maxX = -1e9f, bottom = 1e9f, top = -1e9f;
    for (const auto* d : dogs) {
        minX = std::min(minX, d->position.x - kDogRadius);
        maxX = std::max(maxX, d->position.x + kDogRadius);
        bottom = std::min(bottom, d->position.y - kDogRadius);
        top = std::max(top, d->position.y + kDogRadius);
    }
    const float cx = (minX + maxX) / 2, halfW = (maxX - minX) / 2, height = top - bottom;
    auto add = [&](std::string name, std::vector<Vec2> points) {
        if (points.size() >= 2 && InkOf(points) <= level.maxLenghtLine) out.push_back({std::move(name), std::move(points)});
    };
    auto dome = [&](float m) { return Arc({cx, bottom}, halfW + m, height + m, 3.14159265f, 0.0f); };
    auto hood = [&](float m) {
        return Densify({{minX - m, bottom}, {minX - m, top + m}, {maxX + m, top + m}, {maxX + m, bottom}});
    };
    // The largest of a family that still fits the budget, past its listed sizes.
    auto largest = [&](const std::function<std::vector<Vec2>(float)>& shape, float from) {
        // Halves the range 20 times with lo as a size known to fit. The result must beat the
        // listed size by more than half a unit: a dome counts from above 4.0 when 3.5 was the last
        // one listed. Otherwise -1 tells the caller to add nothing.
        float lo = from, hi = 12.0f;
        if (InkOf(shape(lo)) > level.maxLenghtLine) return -1.0f;
        for (int i = 0; i < 20; ++i) {
            float mid = (lo + hi) / 2;
            (InkOf(shape(mid)) <= level.maxLenghtLine ? lo : hi) = mid;
        }
        return lo > from + 0.5f ? lo : -1.0f;
    };
    for (float m : {0.3f, 1.0f, 2.0f, 3.5f}) add("dome " + Size(m), dome(m));
    if (float m = largest(dome, 3.5f); m > 0) add("dome " + Size(m), dome(m));
    for (float m : {0.3f, 1.0f, 2.0f}) add("box " + Size(m), hood(m));
    if (float m = largest(hood, 2.0f); m > 0) add("box " + Size(m), hood(m));
    for (float m : {0.3f, 1.0f}) {
        auto closed = hood(m);
        // Goes from the hood's lower right end under the dogs and back to its start. The first
        // point of this part is the hood's last one, so it is skipped when the two are joined.
        auto back = Densify({closed.back(), {maxX + m, bottom - m}, {minX - m, bottom - m}, {minX - m, bottom}});
        closed.insert(closed.end(), back.begin() + 1, back.end());
        add("closed box " + Size(m), closed);
    }
    for (float h : {0.4f, 1.5f, 3.0f})
        for (float e : {0.5f, 2.0f, 4.0f})
            add("lid " + Size(h) + "/" + Size(e), Densify({{minX - e, top + h}, {maxX + e, top + h}}));
    // For one dog at (0,0) the box is 1.05 to each side, so the wall left 0.2/1.0 stands at x =
    // -1.25 from y = 2.05 down to -1.35. The 0.3 below the box closes the way along its bottom
    // edge.
    for (float d : {0.2f, 1.0f, 2.5f})
        for (float h : {1.0f, 4.0f}) {
            add("wall left " + Size(d) + "/" + Size(h), Densify({{minX - d, top + h}, {minX - d, bottom - 0.3f}}));
            add("wall right " + Size(d) + "/" + Size(h), Densify({{maxX + d, top + h}, {maxX + d, bottom - 0.3f}}));
        }
    for (const auto* hive : level.OfKind("Hive")) {
        Vec2 c = hive->position;
        std::string id = std::to_string(hive->id);
        // From -90 to 270 degrees: one full turn that starts and ends right below the hive.
        for (float r : {1.0f, 1.8f, 3.0f}) add("ring round hive " + id + " " + Size(r), Arc(c, r, r, -1.5707963f, 4.712389f));
        for (float g : {0.8f, 1.8f})
            for (float w : {1.0f, 2.5f})
                add("plug under hive " + id + " " + Size(g) + "/" + Size(w), Densify({{c.x - w, c.y - g}, {c.x + w, c.y - g}}));
    }
    return out;
}

std::vector<Vec2> SolverStroke(const game::TiledLevel& level, const std::string& mapName, int i) {
    // Where strokes go: round every piece that is not ground, a hint or a marker, 3 units beyond.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& p : level.pieces) {
        // Ground and markers would widen the area to much of the map, and few strokes would then
        // land near what matters in play.
        if (p.kind == "CantDrawOver" || p.kind == "Hint" || p.kind == "GatherPoint" || p.kind == "WayPoint") continue;
        minX = std::min(minX, p.position.x);
        maxX = std::max(maxX, p.position.x);
        minY = std::min(minY, p.position.y);
        maxY = std::max(maxY, p.position.y);
    }
    // Nothing but ground and markers: the whole map is used. The commas keep all four assignments
    // under the if.
    if (minX > maxX) minX = -9, maxX = 9, minY = -17, maxY = 17;
    minX = std::max(minX - 3, -9.8f), maxX = std::min(maxX + 3, 9.8f);
    minY = std::max(minY - 3, -17.8f), maxY = std::min(maxY + 3, kTopOfDrawing);
    // The state is made from the map's name and i alone, so stroke i is the same however many are
    // asked for and on whichever thread it is made. The + 1 keeps stroke 0 from multiplying to
    // zero and using the bare name's seed.
    std::uint64_t state = SeedOf("solver/" + mapName) ^ (0xD1B54A32D192ED03ull * static_cast<std::uint64_t>(i + 1));
    Next(state);
    // Braces make the two draws happen left to right; as arguments in parentheses their order
    // would be left to the compiler, and the strokes could differ between builds.
    Vec2 c{Uniform(state, minX, maxX), Uniform(state, minY, maxY)};
    // The budget is in ink, three to the world unit, so 30 allows 10 units. The floor of 2 keeps
    // the range from 1.5 upwards from turning round on a small budget.
    const float maxLength = std::max(2.0f, level.maxLenghtLine / 3.0f);
    float length = Uniform(state, 1.5f, maxLength);
    float angle = Uniform(state, 0.0f, 6.2831853f);
    switch (i % 3) {
        case 0: {  // a straight segment through c
            Vec2 d{std::cos(angle) * length / 2, std::sin(angle) * length / 2};
            return Densify({c - d, c + d});
        }
        case 1: {  // an arc about c
            float r = Uniform(state, 0.8f, 6.0f);
            // A long stroke on a small radius would wind round more than once, as 10 units on a
            // radius of 0.8 make 12.5 radians; the cap stops it at one full turn.
            float span = std::min(length / r, 6.2831853f);
            return Arc(c, r, r, angle, angle + (Next(state) & 1 ? span : -span));
        }
        default: {  // a bent line: two legs meeting at c
            float t = Uniform(state, 0.2f, 0.8f);
            float bend = Uniform(state, -2.6f, 2.6f);
            // The legs get length * t and length * (1 - t), so together they keep the drawn length
            // wherever the bend falls.
            Vec2 a = c - Vec2{std::cos(angle), std::sin(angle)} * (length * t);
            Vec2 b = c + Vec2{std::cos(angle + bend), std::sin(angle + bend)} * (length * (1 - t));
            return Densify({a, c, b});
        }
    }
}

// Calls fn for each index from 0 to n - 1, in no fixed order when several threads run, so fn must
// write to places of its own. Returns after all threads have ended.
void ParallelFor(int n, int threads, const std::function<void(int)>& fn) {
    // hardware_concurrency may answer 0 when it cannot tell; at least one thread is used then.
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, n);
    if (threads <= 1) {
        for (int i = 0; i < n; ++i) fn(i);
        return;
    }
    std::atomic<int> next{0};
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(threads));
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            try {
                for (int i; (i = next++) < n;) fn(i);
            } catch (...) {
                // Each worker has its own slot, read after the joins, so no lock is needed.
                // Setting next to n stops the others from taking new work, while calls already
                // begun still finish.
                errors[static_cast<std::size_t>(t)] = std::current_exception();
                next = n;
            }
        });
    // All threads are joined before anything is thrown: destroying one that can still be joined
    // would end the program. When several failed, the lowest worker's error is the one passed on.
    for (auto& th : pool) th.join();
    for (auto& e : errors)
        if (e) std::rethrow_exception(e);
}

std::vector<CatalogueLevel> ReadLevelCatalogue(const std::string& dataDir, std::vector<std::string>& problems) {
    std::string dir = game::FindDataPath(dataDir).found;
    const game::LevelDatabaseController db = [&] {
        game::LevelDatabaseController d;
        auto found = d.Load((fs::path(dir) / game::LevelDatabaseController::kFileName).string(), dir);
        problems.insert(problems.end(), found.begin(), found.end());
        return d;
    }();
    std::vector<CatalogueLevel> out;
    for (game::ETypeLevel mode : kModes) {
        // Numbers start again at 1 in each mode.
        int n = 0;
        for (const auto& entry : *db.ListOf(mode)) {
            fs::path p(entry.levelPrefab);
            std::string map = p.lexically_relative(dir).generic_string();
            out.push_back({game::LevelDatabaseController::KeyOf(mode), mode, ++n, map.empty() ? p.string() : map,
                           p.string(), true});
        }
    }
    return out;
}

LevelVerdict CheckLevel(const CatalogueLevel& level, const LevelCheckOptions& options) {
    LevelVerdict v;
    v.level = level;
    game::TiledLevel map;
    nlohmann::json mapJson;
    try {
        map = game::TiledLevelLoader::Read(level.path);
        mapJson = *eng::ReadJsonShared(level.path);
    } catch (const eng::DataError& e) {
        // A map that cannot be read ends the check here, with this one failure and no plays.
        v.fieldsError = e.what();
        v.failures.push_back(v.fieldsError);
        return v;
    }
    v.idea = map.idea;
    const std::string mapName = fs::path(level.map).filename().string();
    CheckPlacement(map, v);
    try {
        CheckWithoutLine(level, options, v);
        MeasureFrameCost(level, options, map.HintPoints(), v);

        // Every play the level needs, made at once on the worker threads; each writes only its own outcome.
        struct Job {
            std::string file;
            std::vector<Vec2> stroke;
            std::uint64_t seed = kPlaySeed;
            PlayOutcome outcome;
        };
        // The list is built in blocks, and the ...At marks are where each begins. With 8 hint
        // seeds, 40 generic, 200 solver and 100 random strokes the blocks start at 0, 8, 48 and
        // 248, and the props at 348. The outcomes are read through these marks, so a new kind of
        // play needs a mark of its own.
        std::vector<Job> jobs;
        auto hint = map.HintPoints();
        const std::size_t hintAt = jobs.size();
        const int hintSeeds = hint.size() >= 2 ? std::max(1, options.hintSeeds) : 0;
        for (int s = 1; s <= hintSeeds; ++s) jobs.push_back({level.path, hint, static_cast<std::uint64_t>(s), {}});
        const std::size_t genericAt = jobs.size();
        std::vector<GenericStroke> generic = options.generic ? GenericStrokes(map) : std::vector<GenericStroke>{};
        for (const auto& g : generic) jobs.push_back({level.path, g.points, kPlaySeed, {}});
        const std::size_t solverAt = jobs.size();
        for (int i = 0; i < options.solverStrokes; ++i) jobs.push_back({level.path, SolverStroke(map, mapName, i), kPlaySeed, {}});
        const std::size_t randomAt = jobs.size();
        // One state runs through all the random strokes, so each follows from those before it;
        // asking for more adds to the end and leaves the earlier ones as they were.
        std::uint64_t state = SeedOf(mapName);
        for (int i = 0; i < options.strokes; ++i) jobs.push_back({level.path, RandomStroke(map, state), kPlaySeed, {}});
        const std::size_t propsAt = jobs.size();

        ScratchFolder scratch(options.scratchDir);
        // The props replay the first solver strokes, so there cannot be more replays than solver
        // strokes.
        const int replayed = std::min(options.propStrokes, options.solverStrokes);
        std::vector<const game::LevelPiece*> props;
        if (options.props && !scratch.path().empty())
            for (const auto& p : map.pieces)
                if (OneOf(p.kind, kPropKinds)) props.push_back(&p);
        std::vector<std::string> propProblems(props.size());
        for (std::size_t k = 0; k < props.size(); ++k) {
            std::string file = (scratch.path() / (fs::path(mapName).stem().string() + "-without-" +
                                                  std::to_string(props[k]->id) + ".tmj")).string();
            // The stream is a temporary that closes at the end of this statement, so the whole
            // text is in the file before the loader reads it below.
            std::ofstream(file) << Without(mapJson, props[k]->id);
            try {
                game::TiledLevelLoader::Read(file);
            } catch (const eng::DataError& e) {
                propProblems[k] = e.what();
            }
            // Each prop gets one hint play and the replays, even when its map was refused. The
            // blocks then stay equal in size and the prop at k is found by multiplication; with 60
            // replays the second begins 61 after the first.
            jobs.push_back({file, hint, kPlaySeed, {}});
            for (int i = 0; i < replayed; ++i) jobs.push_back({file, jobs[solverAt + static_cast<std::size_t>(i)].stroke, kPlaySeed, {}});
        }
        // Filled before the threads start and only read by them.
        std::vector<char> skip(jobs.size(), 0);
        for (std::size_t k = 0; k < props.size(); ++k)
            if (!propProblems[k].empty())
                std::fill_n(skip.begin() + static_cast<std::ptrdiff_t>(propsAt + k * static_cast<std::size_t>(1 + replayed)),
                            1 + replayed, 1);
        ParallelFor(static_cast<int>(jobs.size()), options.threads, [&](int i) {
            auto& job = jobs[static_cast<std::size_t>(i)];
            // A play left out keeps its default outcome, which counts as not won.
            if (skip[static_cast<std::size_t>(i)] || job.stroke.size() < 2) return;
            job.outcome = PlayStroke(level, options, job.file, job.stroke, job.seed);
        });

        // The hint, on every seed: on the usual one it must win three stars; a loss on another seed is a puzzle
        // that hangs on chance.
        if (hintSeeds == 0) v.failures.push_back("no hint");
        std::vector<int> lost, fewer;
        for (int s = 1; s <= hintSeeds; ++s) {
            const auto& o = jobs[hintAt + static_cast<std::size_t>(s - 1)].outcome;
            ++v.hintSeedsTried;
            if (o.won && o.stars >= 3) v.hintSeedsWon.push_back(s);
            else if (s != static_cast<int>(kPlaySeed)) (o.won ? fewer : lost).push_back(s);
            // The play seed gives the verdict when it is among those tried, else the last seed
            // does: with 10 seeds it is seed 7, with 3 it is seed 3. Failures here stand even for
            // a pending level, unlike those sent through Puzzle.
            if (s == static_cast<int>(kPlaySeed) || (s == hintSeeds && hintSeeds < static_cast<int>(kPlaySeed))) {
                v.hintDrawable = o.points == hint.size();
                v.hintWins = o.won;
                v.hintStars = o.stars;
                if (!v.hintDrawable) v.failures.push_back("hint points inside obstacles");
                if (!o.started) v.failures.push_back("the hint does not start play");
                else if (!o.won) v.failures.push_back("the hint loses");
                else if (o.stars < 3) v.failures.push_back("the hint wins only " + std::to_string(o.stars) + " stars");
            }
        }
        if (!lost.empty()) Puzzle(v, options, "the hint loses on seed" + std::string(lost.size() > 1 ? "s " : " ") + List(lost));
        if (!fewer.empty())
            Puzzle(v, options, "the hint wins fewer than 3 stars on seed" + std::string(fewer.size() > 1 ? "s " : " ") + List(fewer));

        // The generic strokes: past the teaching levels none may win.
        v.genericTried = static_cast<int>(generic.size());
        for (std::size_t g = 0; g < generic.size(); ++g)
            if (jobs[genericAt + g].outcome.won) {
                v.genericWins.push_back(generic[g].name);
                std::string points;
                for (Vec2 p : generic[g].points) points += (points.empty() ? "" : " ") + Size2(p.x) + "," + Size2(p.y);
                v.genericWinPoints.push_back(points);
            }
        // A win on a teaching level is still recorded above; it just does not count against the
        // level.
        const bool teaching = level.type == game::ETypeLevel::NORMAL && level.number >= 1 && level.number <= kLastTeachingLevel;
        if (!v.genericWins.empty() && !teaching)
            Puzzle(v, options, "a generic stroke wins (" + v.genericWins.front() +
                                   (v.genericWins.size() > 1 ? " and " + std::to_string(v.genericWins.size() - 1) + " more" : "") + ")");

        // The solver.
        v.solver.candidates = options.solverStrokes;
        for (int i = 0; i < options.solverStrokes; ++i) {
            const auto& o = jobs[solverAt + static_cast<std::size_t>(i)].outcome;
            if (!o.won) continue;
            ++v.solver.wins;
            // A value below 0 means that no win has been seen yet.
            if (v.solver.leastInk < 0 || o.ink < v.solver.leastInk) v.solver.leastInk = o.ink;
        }
        for (int i = 0; i < options.strokes; ++i) {
            ++v.strokes;
            if (jobs[randomAt + static_cast<std::size_t>(i)].outcome.won) ++v.strokeWins;
        }

        // Each prop taken out in turn.
        for (std::size_t k = 0; k < props.size(); ++k) {
            PropFinding f;
            f.id = props[k]->id;
            f.kind = props[k]->kind;
            if (!propProblems[k].empty()) {
                f.finding = "not tried: the map without it is refused";
                v.props.push_back(f);
                continue;
            }
            const std::size_t at = propsAt + k * static_cast<std::size_t>(1 + replayed);
            f.hintWins = jobs[at].outcome.won;
            f.hintStars = jobs[at].outcome.stars;
            // Pairs each stroke's play with the prop against the same stroke's play without it.
            // Strokes that end alike both ways say nothing about the prop, so the two counts of
            // changed results are what is compared.
            int onlyWith = 0, onlyWithout = 0;
            for (int i = 0; i < replayed; ++i) {
                bool with = jobs[solverAt + static_cast<std::size_t>(i)].outcome.won;
                bool without = jobs[at + 1 + static_cast<std::size_t>(i)].outcome.won;
                f.wins += without ? 1 : 0;
                onlyWith += with && !without;
                onlyWithout += without && !with;
            }
            f.strokes = replayed;
            // Gives the wins with the prop in place. If 15 strokes win without it, 9 of them only
            // without, and 2 others only with it, then 15 - 9 + 2 = 8 win with it; 9 against 2 is
            // a clear difference, so the prop is found to make the level harder.
            const int before = f.wins - onlyWithout + onlyWith;
            // A change in the hint's result decides first; the strokes are weighed when the hint
            // shows none, or when there is no winning hint to compare with.
            if (hintSeeds > 0 && v.hintWins && !f.hintWins) f.finding = "the hint loses without it";
            else if (hintSeeds > 0 && v.hintWins && f.hintStars != v.hintStars)
                f.finding = "the hint wins " + std::to_string(f.hintStars) + " stars without it";
            else if (ClearlyDifferent(onlyWithout, onlyWith))
                f.finding = std::string(onlyWithout > onlyWith ? "easier" : "harder") + " without it (" + std::to_string(f.wins) +
                            " of " + std::to_string(replayed) + " strokes win, " + std::to_string(before) + " with it)";
            else f.finding = "does nothing";
            if (f.DoesNothing()) Puzzle(v, options, PieceName(*props[k]) + " does nothing");
            v.props.push_back(f);
        }
    } catch (const std::exception& e) {
        // An exception from a worker arrives here too, through ParallelFor. Findings made before
        // it stay in the verdict, and figures not yet read keep their defaults.
        v.failures.push_back(std::string("the game stopped: ") + e.what());
    }
    return v;
}

std::vector<Vec2> RandomStroke(const game::TiledLevel& level, std::uint64_t& state) {
    auto dogs = level.OfKind("Dobbo");
    // Without dogs the stroke starts near the map's middle, and no draw is spent on choosing one.
    Vec2 near = dogs.empty() ? Vec2{0, 0} : dogs[Next(state) % dogs.size()]->position;
    Vec2 p{near.x + Uniform(state, -5.0f, 5.0f), near.y + Uniform(state, -1.5f, 4.0f)};
    float length = Uniform(state, 6.0f, 22.0f);
    float heading = Uniform(state, -3.14159f, 3.14159f);
    float bend = Uniform(state, -0.35f, 0.35f);  // radians per unit: from nearly straight to a tight arc
    // Reaches higher than ClampIn, so a stroke can touch the HUD's buttons and leave the level;
    // PlayStroke treats that as a stroke that did not start play.
    auto clampIn = [](Vec2 q) {  // as the designers' tries always were
        return Vec2{std::clamp(q.x, -9.8f, 9.8f), std::clamp(q.y, -17.8f, 17.8f)};
    };
    std::vector<Vec2> points{clampIn(p)};
    // One unit a step, with a steady bend and a small wobble: a length of 6.5 takes 7 steps and
    // gives 8 points.
    for (float drawn = 0; drawn < length; drawn += 1.0f) {
        heading += bend + Uniform(state, -0.25f, 0.25f);
        p = {p.x + std::cos(heading), p.y + std::sin(heading)};
        // Only the kept point is clamped, not p, so a walk that leaves the map goes on outside and
        // its points slide along the border until it comes back.
        points.push_back(clampIn(p));
    }
    return points;
}

std::vector<NearCopy> FindNearCopies(const std::vector<game::TiledLevel>& maps) {
    auto pieces = [](const game::TiledLevel& m) {
        std::vector<const game::LevelPiece*> out;
        for (const auto& p : m.pieces)
            if (p.kind != "Hint") out.push_back(&p);
        return out;
    };
    auto same = [](const game::LevelPiece& a, const game::LevelPiece& b) {
        constexpr float kNear = 0.5f;  // world units
        if (a.kind != b.kind || a.shape != b.shape || a.properties.size() != b.properties.size()) return false;
        if ((a.position - b.position).Length() > kNear || (a.size - b.size).Length() > kNear) return false;
        if (std::abs(a.rotation - b.rotation) > 5.0f || a.points.size() != b.points.size()) return false;
        for (std::size_t i = 0; i < a.points.size(); ++i)
            if ((a.points[i] - b.points[i]).Length() > kNear) return false;
        for (const auto& [key, value] : a.properties) {
            auto it = b.properties.find(key);
            if (it == b.properties.end()) return false;
            // References are ids, which differ between maps for the same design.
            if (value.type != game::TiledProperty::Type::Object && !(value == it->second)) return false;
        }
        return true;
    };
    std::vector<NearCopy> out;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        auto a = pieces(maps[i]);
        for (std::size_t j = i + 1; j < maps.size(); ++j) {
            auto b = pieces(maps[j]);
            // Maps with different numbers of pieces are not near copies, even when one has just a
            // single piece more.
            if (a.size() != b.size()) continue;
            // Marks the pieces of b already paired, so that two like pieces in a need two in b.
            std::vector<bool> used(b.size(), false);
            int unmatched = 0;
            std::string odd;
            for (const auto* p : a) {
                // q must be taken by reference: its address within b gives its index into used,
                // which a copy would not.
                auto it = std::find_if(b.begin(), b.end(), [&](const game::LevelPiece* const& q) {
                    return !used[static_cast<std::size_t>(&q - &b[0])] && same(*p, *q);
                });
                if (it == b.end()) {
                    ++unmatched;
                    odd = p->kind + " " + std::to_string(p->id);
                } else {
                    used[static_cast<std::size_t>(it - b.begin())] = true;
                }
                // Two pieces without a partner already rule the pair out.
                if (unmatched > 1) break;
            }
            // With 11 of 12 pieces paired the maps count as near copies, and the odd piece is
            // named as it stands in the first map.
            if (unmatched <= 1)
                out.push_back({i, j, unmatched ? "only " + odd + " differs" : "the same pieces"});
        }
    }
    return out;
}

namespace {
// Ranks from 1, ties sharing their mean rank.
std::vector<double> Ranks(const std::vector<double>& xs) {
    std::vector<std::size_t> order(xs.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return xs[a] < xs[b]; });
    std::vector<double> r(xs.size());
    for (std::size_t i = 0; i < order.size();) {
        std::size_t j = i;
        while (j + 1 < order.size() && xs[order[j + 1]] == xs[order[i]]) ++j;
        // The places i to j share the mean of their ranks: for {3, 1, 3} the 1 gets rank 1 and
        // both 3s get 2.5.
        for (std::size_t k = i; k <= j; ++k) r[order[k]] = (static_cast<double>(i + j) / 2.0) + 1.0;
        i = j + 1;
    }
    return r;
}

double Pearson(const std::vector<double>& a, const std::vector<double>& b) {
    double n = static_cast<double>(a.size()), ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) ma += a[i] / n, mb += b[i] / n;
    double sab = 0, saa = 0, sbb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // A list of equal values has no spread, so 0 stands for no link instead of a division by zero.
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0.0;
}
}  // namespace

bool ModeRamp::Rises() const {
    // Too few levels to judge a trend, so the mode passes.
    if (levels < 4 || windows.size() < 2) return true;
    for (std::size_t i = 1; i < windows.size(); ++i)
        if (windows[i] < windows[i - 1] - 0.1) return false;
    // The early levels are already about as hard as the solver can measure, so there is no room
    // left to ask for a rise.
    if (windows.front() >= ceiling - 0.2) return true;
    return rho >= 0.3 && windows.back() >= windows.front() + 0.2;
}

std::vector<ModeRamp> Ramps(const std::vector<LevelVerdict>& verdicts) {
    std::vector<ModeRamp> out;
    for (game::ETypeLevel mode : kModes) {
        std::vector<double> figures, places;
        double ceiling = 0;
        for (const auto& v : verdicts)
            if (v.level.type == mode && v.solver.candidates > 0) {
                figures.push_back(v.Difficulty());
                // The place is the order among the verdicts passed in, so they must come in
                // playing order for the ramp to mean anything.
                places.push_back(static_cast<double>(places.size()));
                // The figure of a level with no wins is the highest its number of candidates
                // allows; the largest of these is the mode's ceiling.
                SolverFigures none{v.solver.candidates, 0, -1};
                ceiling = std::max(ceiling, none.Difficulty());
            }
        ModeRamp r{game::LevelDatabaseController::KeyOf(mode), static_cast<int>(figures.size()), 0, {}, ceiling};
        if (figures.size() >= 4) {
            // Pearson on ranks is Spearman's correlation: it asks whether difficulty grows with
            // place, not whether it does so evenly.
            r.rho = Pearson(Ranks(places), Ranks(figures));
            constexpr std::size_t kWindows = 4;
            for (std::size_t w = 0; w < kWindows; ++w) {
                // Whole-number division splits the levels without gaps or overlaps: ten of them
                // fall into 0-1, 2-4, 5-6 and 7-9. With at least four levels no window is empty.
                std::size_t lo = figures.size() * w / kWindows, hi = figures.size() * (w + 1) / kWindows;
                double sum = 0;
                for (std::size_t k = lo; k < hi; ++k) sum += figures[k];
                r.windows.push_back(hi > lo ? sum / static_cast<double>(hi - lo) : 0.0);
            }
        }
        out.push_back(r);
    }
    return out;
}

}  // namespace app
