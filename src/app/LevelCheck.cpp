#include "app/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "app/HeadlessGame.h"
#include "app/OffscreenCanvas.h"
#include "engine/scene/template.h"
#include "game/DataPath.h"
#include "game/controller/LevelController.h"
#include "game/database/LevelDatabaseController.h"

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr game::ETypeLevel kModes[] = {game::ETypeLevel::NORMAL, game::ETypeLevel::NIGHTMARE,
                                       game::ETypeLevel::BEEQUEEN, game::ETypeLevel::LION};
constexpr int kWaitFrames = 120;   // how long a level must sit still with no line
constexpr int kSettleFrames = 3;   // the level is up and waiting for its line after these
constexpr int kPopupFrames = 120;  // the win popup follows the end of the countdown within this

std::uint64_t Next(std::uint64_t& s) {  // splitmix64: the same strokes on every machine and library
    std::uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
float Uniform(std::uint64_t& s, float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(Next(s) >> 11) * 0x1.0p-53);
}

std::uint64_t SeedOf(const std::string& text) {  // FNV-1a: a level keeps its strokes wherever it is listed
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

HeadlessOptions GameFor(const CatalogueLevel& level, const LevelCheckOptions& options) {
    HeadlessOptions o;
    o.seed = 7;
    o.launch.dataDir = options.dataDir;
    o.launch.levelMode = level.type;
    o.launch.levelNumber = level.number;
    return o;
}

game::LevelController& Level() { return *game::LevelController::Instance; }

// Steps until the level ends or `frames` pass; true when it ended.
bool PlayOut(HeadlessGame& game, int frames) {
    while (frames-- > 0 && Level().lvState != game::ELevelState::FINISH) game.Step();
    return Level().lvState == game::ELevelState::FINISH;
}

// After the end: a win once the win popup is up; a level that ends with time left was lost.
bool Won(HeadlessGame& game) {
    if (Level().timeToEndLv > 0.0f) return false;
    for (int i = 0; i < kPopupFrames; ++i) {
        if (game.Report()["result"] == "win") return true;
        game.Step();
    }
    return game.Report()["result"] == "win";
}

int PlayFrames() { return static_cast<int>(std::ceil(Level().timeToEndLv * 60.0f)) + 60; }

void CheckHint(const game::TiledLevel& map, const CatalogueLevel& level, const LevelCheckOptions& options,
               LevelVerdict& v) {
    auto hint = map.HintPoints();
    if (hint.size() < 2) {
        v.failures.push_back("no hint");
        return;
    }
    HeadlessGame game(GameFor(level, options));
    game.Step(kSettleFrames);
    game.DrawStroke(hint);
    auto report = game.Report();
    v.hintDrawable = report["points"] == hint.size();
    if (!v.hintDrawable) v.failures.push_back("hint points inside obstacles");
    if (Level().lvState != game::ELevelState::PLAYING) {
        v.failures.push_back("the hint does not start play");
        return;
    }
    PlayOut(game, PlayFrames());
    v.hintWins = Won(game);
    v.hintStars = v.hintWins ? game.Report()["stars"].get<int>() : 0;
    if (!v.hintWins) v.failures.push_back("the hint loses");
    else if (v.hintStars < 3) v.failures.push_back("the hint wins only " + std::to_string(v.hintStars) + " stars");
}

void CheckWithoutLine(const CatalogueLevel& level, const LevelCheckOptions& options, LevelVerdict& v) {
    HeadlessGame game(GameFor(level, options));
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
    v.waits = Level().lvState == game::ELevelState::WAITTING && Level().timeToEndLv == countdown &&
              report["bees"] == 0 && report["result"] == "playing";
    if (!v.waits) v.failures.push_back("the level does not wait for its line");
    Level().StartLV();
    bool ended = PlayOut(game, PlayFrames());
    v.forcedLoses = ended && Level().timeToEndLv > 0.0f;
    v.forcedLossAfter = countdown - Level().timeToEndLv;
    if (!v.forcedLoses) v.failures.push_back("free: nothing reaches a dog without a line");
}

void CheckStrokes(const game::TiledLevel& map, const CatalogueLevel& level, const LevelCheckOptions& options,
                  LevelVerdict& v) {
    std::uint64_t state = SeedOf(fs::path(level.map).filename().string());
    for (int i = 0; i < options.strokes; ++i) {
        auto stroke = RandomStroke(map, state);
        HeadlessGame game(GameFor(level, options));
        game.Step(kSettleFrames);
        game.DrawStroke(stroke);
        ++v.strokes;
        if (Level().lvState != game::ELevelState::PLAYING) continue;  // every point fell in an obstacle
        PlayOut(game, PlayFrames());
        if (Won(game)) ++v.strokeWins;
    }
}

}  // namespace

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
        int n = 0;
        for (const auto& entry : *db.ListOf(mode)) {
            fs::path p(entry.levelPrefab);
            std::string map = p.lexically_relative(dir).generic_string();
            out.push_back({game::LevelDatabaseController::KeyOf(mode), mode, ++n, map.empty() ? p.string() : map,
                           p.string()});
        }
    }
    return out;
}

LevelVerdict CheckLevel(const CatalogueLevel& level, const LevelCheckOptions& options) {
    LevelVerdict v;
    v.level = level;
    game::TiledLevel map;
    try {
        map = game::TiledLevelLoader::Read(level.path);
    } catch (const eng::DataError& e) {
        v.fieldsError = e.what();
        v.failures.push_back(v.fieldsError);
        return v;
    }
    try {
        CheckWithoutLine(level, options, v);
        CheckHint(map, level, options, v);
        CheckStrokes(map, level, options, v);
    } catch (const std::exception& e) {
        v.failures.push_back(std::string("the game stopped: ") + e.what());
    }
    return v;
}

std::vector<eng::Vec2> RandomStroke(const game::TiledLevel& level, std::uint64_t& state) {
    auto dogs = level.OfKind("Dobbo");
    eng::Vec2 near = dogs.empty() ? eng::Vec2{0, 0} : dogs[Next(state) % dogs.size()]->position;
    eng::Vec2 p{near.x + Uniform(state, -5.0f, 5.0f), near.y + Uniform(state, -1.5f, 4.0f)};
    float length = Uniform(state, 6.0f, 22.0f);
    float heading = Uniform(state, -3.14159f, 3.14159f);
    float bend = Uniform(state, -0.35f, 0.35f);  // radians per unit: from nearly straight to a tight arc
    auto clampIn = [](eng::Vec2 q) {
        return eng::Vec2{std::clamp(q.x, -9.8f, 9.8f), std::clamp(q.y, -17.8f, 17.8f)};
    };
    std::vector<eng::Vec2> points{clampIn(p)};
    for (float drawn = 0; drawn < length; drawn += 1.0f) {
        heading += bend + Uniform(state, -0.25f, 0.25f);
        p = {p.x + std::cos(heading), p.y + std::sin(heading)};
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
            if (a.size() != b.size()) continue;
            std::vector<bool> used(b.size(), false);
            int unmatched = 0;
            std::string odd;
            for (const auto* p : a) {
                auto it = std::find_if(b.begin(), b.end(), [&](const game::LevelPiece* const& q) {
                    return !used[static_cast<std::size_t>(&q - &b[0])] && same(*p, *q);
                });
                if (it == b.end()) {
                    ++unmatched;
                    odd = p->kind + " " + std::to_string(p->id);
                } else {
                    used[static_cast<std::size_t>(it - b.begin())] = true;
                }
                if (unmatched > 1) break;
            }
            if (unmatched <= 1)
                out.push_back({i, j, unmatched ? "only " + odd + " differs" : "the same pieces"});
        }
    }
    return out;
}

std::vector<ModeRamp> Ramps(const std::vector<LevelVerdict>& verdicts) {
    std::vector<ModeRamp> out;
    for (game::ETypeLevel mode : kModes) {
        std::vector<double> shares;
        for (const auto& v : verdicts)
            if (v.level.type == mode) shares.push_back(v.Difficulty());
        ModeRamp r{game::LevelDatabaseController::KeyOf(mode), static_cast<int>(shares.size())};
        std::size_t third = shares.size() / 3;
        if (third > 0) {
            for (std::size_t i = 0; i < third; ++i) {
                r.firstThird += shares[i] / static_cast<double>(third);
                r.lastThird += shares[shares.size() - 1 - i] / static_cast<double>(third);
            }
        }
        out.push_back(r);
    }
    return out;
}

}  // namespace app
