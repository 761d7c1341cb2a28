/*
 * Plays the maps in the levels folder twice each: with the map's own hint as the line, which must
 * win three stars, and with no line, which must lose while time is still left. The file list is
 * read from disk when the suite is set up, so a map added to the folder is tested without a change
 * here. A separate test keeps the numbering of the files whole.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HeadlessGame.h"
#include "game/controller/LevelController.h"
#include "game/database/TiledLevelLoader.h"
#include "game/manager/UIManager.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ShippedLevels() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(BARKWELL_SOURCE_DIR) / "data" / "levels"))
        if (e.path().extension() == ".tmj") out.push_back(e.path().string());
    // A directory is listed in no particular order, and the numbering test compares position with
    // name.
    std::sort(out.begin(), out.end());
    return out;
}

// GoogleTest accepts letters, digits and underscores in these names, so the bare stem is used,
// without folder or dot.
std::string LevelName(const ::testing::TestParamInfo<std::string>& info) {
    return fs::path(info.param).stem().string();
}

// The level up in a headless game, waiting for its line.
struct LevelRun {
    explicit LevelRun(const std::string& file) : game(Options(file)) { game.Step(3); }
    static app::HeadlessOptions Options(const std::string& file) {
        app::HeadlessOptions o;
        o.seed = 7;
        o.launch.levelFile = file;
        return o;
    }
    game::LevelController& level() { return *game::LevelController::Instance; }
    game::UIManager& ui() { return *game::UIManager::Instance; }
    app::HeadlessGame game;
};

class ShippedLevel : public ::testing::TestWithParam<std::string> {};

TEST(ShippedLevels, AreNumberedFromOneWithoutGaps) {
    auto levels = ShippedLevels();
    // With an empty list the loop below would check nothing and pass.
    ASSERT_FALSE(levels.empty());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "level%02zu.tmj", i + 1);
        EXPECT_EQ(fs::path(levels[i]).filename().string(), expected);
    }
}

TEST_P(ShippedLevel, ItsHintIsDrawableAndWinsWithThreeStars) {
    auto hint = game::TiledLevelLoader::Read(GetParam()).HintPoints();
    ASSERT_GE(hint.size(), 2u) << "the level has no hint";
    LevelRun run(GetParam());
    ASSERT_EQ(run.level().lvState, game::ELevelState::WAITTING);

    run.game.DrawStroke(hint);
    auto report = run.game.Report();
    EXPECT_EQ(run.level().lvState, game::ELevelState::PLAYING);
    EXPECT_EQ(report["points"], hint.size()) << "some hint points lie inside obstacles";

    // One second more than the countdown, so the last tick is surely past.
    run.game.StepSeconds(run.level().timeToEndLv + 1.0);
    report = run.game.Report();
    EXPECT_EQ(report["result"], "win") << report.dump();
    EXPECT_EQ(report["stars"], 3) << report.dump();
    EXPECT_GT(report["bees"].get<int>(), 0);
}

TEST_P(ShippedLevel, WithoutALineTheBeesWinBeforeTheCountdownEnds) {
    LevelRun run(GetParam());
    run.level().StartLV();
    // Computed once, before the loop, because timeToEndLv falls during play. A countdown of 10
    // gives 660 frames, one second to spare.
    int frames = static_cast<int>(run.level().timeToEndLv * 60) + 60;
    while (frames-- > 0 && run.level().lvState == game::ELevelState::PLAYING) run.game.Step();
    EXPECT_EQ(run.level().lvState, game::ELevelState::FINISH);
    EXPECT_GT(run.level().timeToEndLv, 0.0f) << "the countdown ran out first";
    // Just over the 1.5 s between a loss and its popup.
    run.game.StepSeconds(1.6);
    EXPECT_EQ(run.ui().popupLoseCount, 1);
    EXPECT_EQ(run.ui().popupWinCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevel, ::testing::ValuesIn(ShippedLevels()), LevelName);

}  // namespace
