/*
 * Plays every shipped level in a headless game, once with its own hint drawn and once with no
 * line, to prove that it can be won with three stars and that doing nothing loses. ShippedLevels
 * turns the catalogue into test parameters, and LevelRun starts the game on one of them. Further
 * tests compare the map folder with the catalogue and let a crowd of 400 bees loose on one level.
 * New catalogue entries are picked up without a change here.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "game/core/GameTypes.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/bees/BeeController.h"
#include "game/level/LevelController.h"
#include "game/maps/TiledLevelLoader.h"
#include "game/screens/UIManager.h"

namespace {

namespace fs = std::filesystem;

// One catalogue entry: the mode it is played in, its number there and its map.
struct ShippedEntry {
    std::string mode;  // as the catalogue and --level name it
    game::ETypeLevel type;
    // Counted from 1 by position in the mode's list, not read from the entry's id.
    int number;
    std::string map;   // full path
};

nlohmann::json ShippedCatalogue() {
    std::ifstream in(fs::path(BARKWELL_SOURCE_DIR) / "data" / "levels.json");
    return nlohmann::json::parse(in);
}

// Called while gtest registers the parameterised tests, before any test runs. A mode missing from
// the catalogue adds no entries here; a test below reports it.
std::vector<ShippedEntry> ShippedLevels() {
    static const std::pair<const char*, game::ETypeLevel> kModes[] = {{"normal", game::ETypeLevel::NORMAL},
                                                                      {"nightmare", game::ETypeLevel::NIGHTMARE},
                                                                      {"beequeen", game::ETypeLevel::BEEQUEEN},
                                                                      {"lion", game::ETypeLevel::LION}};
    std::vector<ShippedEntry> out;
    nlohmann::json catalogue = ShippedCatalogue();
    for (auto [mode, type] : kModes) {
        int n = 0;
        for (const auto& e : catalogue.value(mode, nlohmann::json::array()))
            out.push_back({mode, type, ++n, (fs::path(BARKWELL_SOURCE_DIR) / "data" / e["map"].get<std::string>()).string()});
    }
    return out;
}

// Gives names such as normal_5, which stay unique because the number restarts only with a new
// mode.
std::string LevelName(const ::testing::TestParamInfo<ShippedEntry>& info) {
    return info.param.mode + "_" + std::to_string(info.param.number);
}

// The catalogue level up in a headless game, in its own mode, waiting for its line.
struct LevelRun {
    // The three steps bring the level up to WAITTING, where it accepts a line.
    explicit LevelRun(const ShippedEntry& e) : game(Options(e)) { game.Step(3); }
    static app::HeadlessOptions Options(const ShippedEntry& e) {
        app::HeadlessOptions o;
        o.seed = 7;
        o.launch.levelMode = e.type;
        o.launch.levelNumber = e.number;
        o.launch.namedLevelIsCurrent = true;
        return o;
    }
    // Valid only while this run's game is alive, since the singleton goes away with its scene.
    game::LevelController& level() { return *game::LevelController::Instance; }
    game::UIManager& ui() { return *game::UIManager::Instance; }
    app::HeadlessGame game;
};

class ShippedLevel : public ::testing::TestWithParam<ShippedEntry> {};

TEST(ShippedLevels, EveryMapIsInTheCatalogueAndEveryModeHasLevels) {
    std::set<std::string> listed;
    // Paths are compared as text, so both sides are normalised first.
    for (const auto& e : ShippedLevels()) listed.insert(fs::path(e.map).lexically_normal().string());
    // Maps a redesign took out of every list wait in retired.txt, one file name a line, until they are cleared.
    std::set<std::string> retired;
    // If the file is absent the loop reads nothing, and every map must then be listed.
    std::ifstream retiredList(fs::path(BARKWELL_SOURCE_DIR) / "data" / "levels" / "retired.txt");
    for (std::string line; std::getline(retiredList, line);)
        if (!line.empty() && line[0] != '#') retired.insert(line);
    for (const auto& f : fs::directory_iterator(fs::path(BARKWELL_SOURCE_DIR) / "data" / "levels")) {
        if (f.path().extension() != ".tmj") continue;
        if (retired.count(f.path().filename().string())) {
            EXPECT_FALSE(listed.count(f.path().lexically_normal().string())) << f.path().filename() << " is retired but listed";
            continue;
        }
        EXPECT_TRUE(listed.count(f.path().lexically_normal().string())) << f.path().filename() << " is in no mode";
    }
    nlohmann::json catalogue = ShippedCatalogue();
    for (const char* mode : {"normal", "nightmare", "beequeen", "lion"})
        EXPECT_FALSE(catalogue.value(mode, nlohmann::json::array()).empty()) << mode;
}

TEST_P(ShippedLevel, ItsHintIsDrawableAndWinsWithThreeStars) {
    auto hint = game::TiledLevelLoader::Read(GetParam().map).HintPoints();
    ASSERT_GE(hint.size(), 2u) << "the level has no hint";
    LevelRun run(GetParam());
    ASSERT_EQ(run.level().lvState, game::ELevelState::WAITTING);

    run.game.DrawStroke(hint);
    auto report = run.game.Report();
    EXPECT_EQ(run.level().lvState, game::ELevelState::PLAYING);
    // Points inside obstacles are not added to the line, so a smaller count means the hint cannot
    // be drawn as stored.
    EXPECT_EQ(report["points"], hint.size()) << "some hint points lie inside obstacles";

    // One second beyond the countdown leaves time for the result to be settled.
    run.game.StepSeconds(run.level().timeToEndLv + 1.0);
    report = run.game.Report();
    EXPECT_EQ(report["result"], "win") << report.dump();
    EXPECT_EQ(report["stars"], 3) << report.dump();
}

TEST_P(ShippedLevel, WithoutALineItIsLostBeforeTheCountdownEnds) {
    LevelRun run(GetParam());
    run.level().StartLV();
    // Limits the wait to one second past the countdown: 10 s, for instance, would give 600 + 60
    // frames.
    int frames = static_cast<int>(run.level().timeToEndLv * 60) + 60;
    while (frames-- > 0 && run.level().lvState == game::ELevelState::PLAYING) run.game.Step();
    EXPECT_EQ(run.level().lvState, game::ELevelState::FINISH);
    // Time left on the countdown shows that the loss came from play and not from the clock.
    EXPECT_GT(run.level().timeToEndLv, 0.0f) << "the countdown ran out first";
    // The lose popup comes some time after FINISH, so its count is read only now.
    run.game.StepSeconds(1.6);
    EXPECT_EQ(run.ui().popupLoseCount, 1);
    EXPECT_EQ(run.ui().popupWinCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevel, ::testing::ValuesIn(ShippedLevels()), LevelName);

// A swarm far bigger than any level's, let loose over a level behind its hint, is a crowd the world keeps
// apart itself: it piles onto the line without pushing it over or through it, and the level is still won.
TEST(ShippedLevels, AHugeSwarmIsStillHeldOffByTheHint) {
    const auto levels = ShippedLevels();
    auto five = std::find_if(levels.begin(), levels.end(), [](auto& e) { return e.mode == "normal" && e.number == 5; });
    ASSERT_NE(five, levels.end());
    LevelRun run(*five);
    // The line goes in before the bees, so it is already in place when they set off.
    run.game.DrawStroke(game::TiledLevelLoader::Read(five->map).HintPoints());
    eng::Scene& scene = run.game.scene();
    const eng::Template& bee = scene.templates().Get("Bee");
    for (int i = 0; i < 400; ++i) {
        // Lays the bees out in 10 rows of 40, 0.75 apart: x runs from -15 to 14.25 and y from 2 to
        // 8.75.
        eng::Vec2 at{-15.0f + 0.75f * static_cast<float>(i % 40), 2.0f + 0.75f * static_cast<float>(i / 40)};
        eng::GameObject* b = scene.Instantiate(bee, &run.level().gameObject(), at, 0);
        // No hive sends these bees, so each is started by hand with its own position as the
        // gathering point.
        b->GetComponent<game::BeeController>()->MoveToObjProtected(at, game::TYPEMOVE::NEAR);
    }
    run.game.StepSeconds(run.level().timeToEndLv + 1.0);
    auto report = run.game.Report();
    EXPECT_EQ(report["result"], "win") << report.dump();
    EXPECT_EQ(report["stars"], 3) << report.dump();
}

}  // namespace
