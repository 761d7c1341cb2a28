/*
 * Plays headless games up to the end of a level, taps the end panel's button and checks what the
 * reload leaves behind. ContinueRun launches a game on a level file and sends the tap through the
 * scene's input; the tests then compare the level, HUD and tracked events with what they were
 * before. The level object is replaced by that tap, so it is looked up through its Instance after
 * each reload instead of being kept. The last suite builds folders of copied maps to see which
 * file name follows a win.
 */
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HeadlessGame.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/interface/ui.h"
#include "game/online/TrackingClass.h"
#include "game/level/DrawLine.h"
#include "game/level/LevelController.h"
#include "game/maps/TiledLevelLoader.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIBattleController.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using game::ELevelState;

std::string Shipped(const char* name) { return std::string(BARKWELL_SOURCE_DIR) + "/data/levels/" + name; }

// A headless game started on a level file, with the end panel's button pressed like a finger would.
struct ContinueRun {
    explicit ContinueRun(const std::string& file)
        : game(Options(file)), launchEvents(game::TrackingClass::Events().size()) {
        game.Step(3);
    }
    // Static because it is called in the initialiser list, before the game it configures exists.
    static app::HeadlessOptions Options(const std::string& file) {
        app::HeadlessOptions o;
        o.seed = 5;
        o.launch.levelFile = file;
        return o;
    }
    // Can return null, so the tests assert on it after a reload; ui() and hud() dereference at
    // once and need their instances to exist.
    game::LevelController* level() { return game::LevelController::Instance.get(); }
    game::UIManager& ui() { return *game::UIManager::Instance; }
    game::UIBattleController& hud() { return *game::UIBattleController::Instance; }
    int currentLV() { return game::PlayerDataManager::Instance->_playerData.currentLV; }
    std::string levelName() { return game.Report()["level"].get<std::string>(); }

    // Asks done() before stepping, so a condition that already holds costs no frame, and once more
    // after the loop, so one met on the very last frame still counts.
    bool StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && !done(); ++i) game.Step();
        return done();
    }
    // The point is read once, before the tap, and the button is not touched again, so it may
    // vanish with its panel during these two frames. Press and release get a frame each.
    void Press(eng::UIButton& button) {
        eng::Vec2 at = button.ScreenCenter();
        game.scene().input().InjectPointerDown(at);
        game.Step();
        game.scene().input().InjectPointerUp(at);
        game.Step();
    }
    int StartsTrackedFor(int lv) {
        // Matches a whole key and value pair at any position in the event. Values are compared as
        // text, which is why the level number goes through to_string.
        auto has = [](const game::TrackingClass::Event& e, const char* key, const std::string& value) {
            return std::find(e.params.begin(), e.params.end(), std::make_pair(std::string(key), value)) !=
                   e.params.end();
        };
        // The launch's own start is left out; only the reloads count.
        const auto& events = game::TrackingClass::Events();
        int n = 0;
        for (std::size_t i = launchEvents; i < events.size(); ++i)
            if (const auto& e = events[i]; has(e, "tracking_type", "readyLoading") && has(e, "tracking_lv_current", std::to_string(lv))) ++n;
        return n;
    }
    // Must stay declared above launchEvents: members are initialised in declaration order, so the
    // game is constructed before the events are counted. The other way round, the launch's own
    // events would be counted among the reloads.
    app::HeadlessGame game;
    std::size_t launchEvents;
};

// Every live line the drawer still knows.
int LiveLines(eng::Scene& scene) {
    // Entries of destroyed lines stay in the list but test false, so the live ones are counted
    // instead of taking the size. A missing drawer gives -1, which keeps a check for 0 from
    // passing by accident.
    auto* drawer = scene.FindObjectOfType<game::DrawLine>(true);
    return drawer ? static_cast<int>(std::count_if(drawer->listLine.begin(), drawer->listLine.end(),
                                                   [](const auto& l) { return static_cast<bool>(l); }))
                  : -1;
}

TEST(LevelContinue, WinShowsABlockingPanelAndNextPlaysTheFollowingLevel) {
    ContinueRun run(Shipped("level01.tmj"));
    run.game.DrawStroke(game::TiledLevelLoader::Read(Shipped("level01.tmj")).HintPoints());
    ASSERT_EQ(run.level()->lvState, ELevelState::PLAYING);
    // The budget is 900 frames, or 15 s, against a countdown that starts at 10.
    ASSERT_TRUE(run.StepUntil([&] { return run.ui().endPanelShown(); }, 15 * 60));
    EXPECT_EQ(run.ui().popupWinCount, 1);
    eng::UIButton* next = run.ui().endPanelButton();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->label, "NEXT");
    // The drawer asks this before every stroke; the whole screen is covered, the HUD's corners too.
    for (eng::Vec2 at : {eng::Vec2{2, 2}, eng::Vec2{718, 1278}, eng::Vec2{96, 92}, eng::Vec2{360, 1100}})
        EXPECT_TRUE(run.ui().IsPointerOverUIElement(at)) << at.x << "," << at.y;
    EXPECT_EQ(run.hud().txtTimeToEndGame->text, "0");

    // A Ref turns false when its object is destroyed, which is what the check after the press
    // reads. A raw pointer would just dangle.
    eng::Ref<game::LevelController> old = game::LevelController::Instance;
    run.Press(*next);
    EXPECT_FALSE(old) << "the finished level is still in the scene";
    ASSERT_NE(run.level(), nullptr);
    EXPECT_EQ(run.level()->lvState, ELevelState::WAITTING);
    EXPECT_EQ(run.game.scene().FindObjectsOfType<game::LevelController>(true).size(), 1u);
    EXPECT_FALSE(run.ui().endPanelShown());
    EXPECT_FALSE(run.ui().IsPointerOverUIElement({360, 1100}));
    EXPECT_EQ(run.levelName(), "level02.tmj");
    EXPECT_EQ(run.currentLV(), 1) << "a map played from its file leaves the catalogue's current level alone";
    // The start is tracked under the catalogue's current level, still 1, although the map now
    // loaded is level02.
    EXPECT_EQ(run.StartsTrackedFor(1), 1) << "one start sent for the next map";
    EXPECT_EQ(run.hud().txtTimeToEndGame->text, "10");
    EXPECT_EQ(run.hud().sliderScore->value, game::UIBattleController::kGaugeMax);
    EXPECT_EQ(run.hud().nameLV->text, "LEVEL 2");
    for (auto* star : run.hud().listImgScore) EXPECT_TRUE(star->gameObject().activeSelf());
    EXPECT_EQ(LiveLines(run.game.scene()), 0);

    // The new level takes its line and plays to its own end panel.
    auto hint2 = game::TiledLevelLoader::Read(Shipped("level02.tmj")).HintPoints();
    run.game.DrawStroke(hint2);
    EXPECT_EQ(run.level()->lvState, ELevelState::PLAYING);
    EXPECT_EQ(run.game.Report()["points"], hint2.size());
    EXPECT_EQ(LiveLines(run.game.scene()), 1);
    ASSERT_TRUE(run.StepUntil([&] { return run.ui().endPanelShown(); }, 20 * 60));
    EXPECT_EQ(run.ui().popupWinCount, 1) << "each level counts its own end";
    EXPECT_EQ(run.ui().popupLoseCount, 0);
}

TEST(LevelContinue, LossShowsRetryWhichReloadsTheSameLevel) {
    ContinueRun run(Shipped("level01.tmj"));
    // Read before play starts, because the field itself counts down; the reloaded level has to
    // hold the full value again.
    float countdown = run.level()->timeToEndLv;
    // A short line far from the dog starts play and shields nothing.
    run.game.DrawStroke({{-8.0f, 5.0f}, {-7.0f, 5.0f}, {-6.0f, 5.0f}});
    ASSERT_EQ(run.level()->lvState, ELevelState::PLAYING);
    ASSERT_TRUE(run.StepUntil([&] { return run.ui().endPanelShown(); }, 20 * 60));
    EXPECT_EQ(run.ui().popupLoseCount, 1);
    EXPECT_EQ(run.ui().popupWinCount, 0);
    eng::UIButton* retry = run.ui().endPanelButton();
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->label, "RETRY");

    eng::Ref<game::LevelController> old = game::LevelController::Instance;
    run.Press(*retry);
    EXPECT_FALSE(old);
    ASSERT_NE(run.level(), nullptr);
    EXPECT_EQ(run.level()->lvState, ELevelState::WAITTING);
    EXPECT_EQ(run.level()->timeToEndLv, countdown);
    EXPECT_EQ(run.game.Report()["bees"], 0);
    EXPECT_EQ(run.levelName(), "level01.tmj");
    EXPECT_EQ(run.currentLV(), 1);
    EXPECT_EQ(run.StartsTrackedFor(1), 1) << "one start sent for the retry";
    EXPECT_TRUE(run.hud().rePlay);
    EXPECT_EQ(run.hud().txtTimeToEndGame->text, "10");

    run.game.DrawStroke(game::TiledLevelLoader::Read(Shipped("level01.tmj")).HintPoints());
    EXPECT_EQ(run.level()->lvState, ELevelState::PLAYING);
}

// Which map NEXT opens, by the files beside the one just won.
struct NextCase {
    const char* won;
    // Must list the won file too, since the test opens it from this folder.
    std::vector<const char*> folder;
    const char* expected;
};

class NextLevelFile : public ::testing::TestWithParam<NextCase> {
protected:
    void SetUp() override {
        // Each file gets the same valid map, readme.txt included, so just the names can decide
        // which one is opened.
        for (const char* name : GetParam().folder) fs::copy_file(Shipped("level01.tmj"), dir_ / name);
    }
    testutil::TempDir dir_;
};

TEST_P(NextLevelFile, WinningOpensTheNextNumberElseTheFolderFirst) {
    ContinueRun run((dir_ / GetParam().won).string());
    // Wins directly, so the case needs neither a line nor a countdown.
    run.level()->WinLV();
    ASSERT_TRUE(run.StepUntil([&] { return run.ui().endPanelShown(); }, 6 * 60));
    run.Press(*run.ui().endPanelButton());
    EXPECT_EQ(run.levelName(), GetParam().expected);
    EXPECT_EQ(run.level()->lvState, ELevelState::WAITTING);
}

// After level07 comes level08, although level03 sorts first. Level09 leads to level10, so the
// number is counted up across the digit change. After level08 there is no level09, and the gap is
// not jumped to level11: the folder's first map, level03, opens. A map alone in its folder opens
// again.
INSTANTIATE_TEST_SUITE_P(
    Folders, NextLevelFile,
    ::testing::Values(NextCase{"level07.tmj", {"level03.tmj", "level07.tmj", "level08.tmj"}, "level08.tmj"},
                      NextCase{"level09.tmj", {"level09.tmj", "level10.tmj"}, "level10.tmj"},
                      NextCase{"level08.tmj", {"level11.tmj", "level08.tmj", "level03.tmj", "readme.txt"},
                               "level03.tmj"},
                      NextCase{"level1.tmj", {"level1.tmj"}, "level1.tmj"}));

}  // namespace
