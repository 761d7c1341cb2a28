/*
 * Runs the whole game headless and checks how levels are spawned, replaced and left. Each test
 * starts a SpawnRun, which may begin in a named level, edits the player record where needed, asks
 * the GamePlayManager for a level and steps the game. Results are read from the scene's level
 * objects, the active screens and the record. Two tests win a level first, by drawing the hint
 * stored in its map, to reach the state that follows an ending.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HeadlessGame.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/interface/ui.h"
#include "game/online/TrackingClass.h"
#include "game/level/DrawLine.h"
#include "game/level/LevelController.h"
#include "game/maps/TiledLevelLoader.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/UIBattleController.h"

namespace {

using game::ETypeLevel;
using game::LevelController;

// The name a catalogue level's object gets: its map's file name without the extension.
std::string MapOf(const char* mode, int number) {
    // Level numbers start at 1, while the JSON array starts at 0.
    std::string map = eng::ReadJsonFile(std::string(BARKWELL_DATA_DIR) + "/levels.json")[mode][number - 1]["map"];
    // For "levels/level01.tmj" the slash is at 6 and the dot at 14, so 7 characters from position
    // 7 give "level01". A name without a slash also works, because npos + 1 wraps round to 0.
    return map.substr(map.rfind('/') + 1, map.rfind('.') - map.rfind('/') - 1);
}

// Takes a level written as "normal:1". An empty string leaves the launch settings at their
// defaults, and the tests then start with no level in the scene. The parser's result and error
// text are not looked at, so callers must pass a valid name.
app::HeadlessOptions Options(const std::string& level = "") {
    app::HeadlessOptions o;
    o.launch.dataDir = BARKWELL_DATA_DIR;
    if (!level.empty()) {
        std::string error;
        game::ParseCatalogueLevel(level, o.launch.levelMode, o.launch.levelNumber, error);
        o.launch.namedLevelIsCurrent = true;
    }
    return o;
}

// Owns one running game. The accessors fetch the current instance on each call, so they are
// meaningful only while this object lives, and Edit gives a record that tests may write to.
struct SpawnRun {
    explicit SpawnRun(const std::string& level = "") : game(Options(level)) { game.Step(); }
    game::GamePlayManager& gpm() { return *game::GamePlayManager::Instance; }
    game::PlayerData& record() { return game::PlayerDataManager::Instance->Edit(); }
    game::UIManager& ui() { return *game::UIManager::Instance; }
    // The level objects still in the scene once this frame's destruction is done.
    std::vector<std::string> Levels() {
        std::vector<std::string> names;
        // An object marked for destruction can still be found until the frame ends. Without the
        // filter, a check made right after a spawn would list the old level next to the new one.
        for (auto* l : game.scene().FindObjectsOfType<LevelController>(true))
            if (!l->gameObject().isDestroying()) names.push_back(l->gameObject().name);
        return names;
    }
    bool Active(const char* screen) { return ui().FindScreen(screen)->activeSelf(); }
    app::HeadlessGame game;
};

TEST(GamePlayManager, EachSpawnReplacesTheLevelAndOpensTheModesHud) {
    SpawnRun run;
    ASSERT_TRUE(run.Levels().empty());
    run.gpm().SpawnLV(2, ETypeLevel::NORMAL);
    run.game.Step();
    EXPECT_EQ(run.Levels(), std::vector<std::string>{MapOf("normal", 2)});
    EXPECT_TRUE(run.Active("UIBattle"));
    EXPECT_FALSE(run.Active("UIBattleNightmare"));

    run.gpm().SpawnLV(3, ETypeLevel::NIGHTMARE);
    // Checked before any step, so it covers the very frame of the spawn; the same check after the
    // step shows that the result lasts.
    EXPECT_EQ(run.Levels(), std::vector<std::string>{MapOf("nightmare", 3)}) << "the old level goes before the new one exists";
    run.game.Step();
    EXPECT_EQ(run.Levels(), std::vector<std::string>{MapOf("nightmare", 3)});
    EXPECT_EQ(run.record().typeLevelCurrent, ETypeLevel::NIGHTMARE);
    EXPECT_TRUE(run.Active("UIBattleNightmare"));
    // The shared instance must move to the HUD that was just opened, since other code reaches the
    // HUD through it.
    EXPECT_EQ(game::UIBattleController::Instance.get(),
              run.ui().FindScreen("UIBattleNightmare")->GetComponent<game::UIBattleController>());

    // An id the mode does not have destroys the old level and builds nothing.
    run.gpm().SpawnLV(99, ETypeLevel::LION);
    run.game.Step();
    EXPECT_TRUE(run.Levels().empty());
}

TEST(GamePlayManager, SpawnCurrentLevelTakesTheNumberOfTheCurrentMode) {
    struct Case {
        ETypeLevel mode;
        std::string expected;
    };
    // Every case writes all four counters and changes only the mode, so a spawn that read another
    // mode's counter or list would produce a different map name. The nightmare HUD must be open in
    // that mode alone.
    for (const Case& c : {Case{ETypeLevel::NORMAL, MapOf("normal", 4)}, Case{ETypeLevel::NIGHTMARE, MapOf("nightmare", 2)},
                          Case{ETypeLevel::BEEQUEEN, MapOf("beequeen", 3)}, Case{ETypeLevel::LION, MapOf("lion", 2)}}) {
        SpawnRun run;
        game::PlayerData& d = run.record();
        d.currentLV = 4;
        d.currentLVNM = 2;
        d.currentLVQueen = 3;
        d.currentLVLion = 2;
        d.typeLevelCurrent = c.mode;
        run.gpm().SpawnCurrentLV();
        run.game.Step();
        EXPECT_EQ(run.Levels(), std::vector<std::string>{c.expected}) << game::ToString(c.mode);
        EXPECT_EQ(run.Active("UIBattleNightmare"), c.mode == ETypeLevel::NIGHTMARE) << game::ToString(c.mode);
    }
}

TEST(GamePlayManager, DamagedLevelNumbersAreRepairedBeforeTheSpawn) {
    SpawnRun run;
    run.record().currentLV = 0;
    run.record().currentLVNM = -3;
    // Starts in a mode whose own number is not damaged, so the switch to nightmare checked below
    // can only come from the repair.
    run.record().typeLevelCurrent = ETypeLevel::LION;
    run.gpm().SpawnCurrentLV();
    run.game.Step();
    EXPECT_EQ(run.record().currentLV, 1);
    EXPECT_EQ(run.record().currentLVNM, 1);
    // The nightmare repair runs last and leaves the nightmare mode current.
    EXPECT_EQ(run.record().typeLevelCurrent, ETypeLevel::NIGHTMARE);
    EXPECT_EQ(run.Levels(), std::vector<std::string>{MapOf("nightmare", 1)});
}

TEST(GamePlayManager, SpawnAfterAWinResetsTheEndCountersTheLinesAndTheHud) {
    SpawnRun run("normal:1");
    auto hint = game::TiledLevelLoader::Read(std::string(BARKWELL_DATA_DIR) + "/levels/level01.tmj").HintPoints();
    run.game.DrawStroke(hint);
    // Gives the level at most 1500 steps to end. If it does not, the loop simply stops and the
    // assertions after it report the failure.
    for (int i = 0; i < 25 * 60 && !run.ui().endPanelShown(); ++i) run.game.Step();
    ASSERT_EQ(run.ui().popupWinCount, 1);
    ASSERT_TRUE(run.ui().endPanelShown());
    auto* drawer = run.game.scene().FindObjectOfType<game::DrawLine>(true);
    // A precondition: the list must hold the winning line now, or finding it empty after the spawn
    // would prove nothing.
    ASSERT_FALSE(drawer->listLine.empty());

    // Counts matching entries in the event log. The log already holds events from the first start,
    // so the test compares the count before and after the spawn.
    auto levelEvents = [] {
        std::size_t n = 0;
        for (const auto& e : game::TrackingClass::Events()) n += e.name == "level_tracking";
        return n;
    };
    std::size_t eventsBefore = levelEvents();
    run.gpm().SpawnLV(1, ETypeLevel::NORMAL);
    run.game.Step();
    EXPECT_EQ(run.ui().popupWinCount, 0);
    EXPECT_EQ(run.ui().popupLoseCount, 0);
    EXPECT_TRUE(drawer->listLine.empty());
    EXPECT_EQ(LevelController::Instance->lvState, game::ELevelState::WAITTING);
    auto& hud = *game::UIBattleController::Instance;
    EXPECT_EQ(hud.txtTimeToEndGame->text, "10");
    EXPECT_EQ(hud.sliderScore->value, game::UIBattleController::kGaugeMax);
    EXPECT_EQ(levelEvents(), eventsBefore + 1) << "one level start";
    EXPECT_EQ(run.Levels().size(), 1u);
}

// After the last normal level, NEXT draws one of the catalogue's levels at random (never the last one) and
// the player counts as having passed them all.
TEST(GamePlayManager, NextAfterTheLastNormalLevelDrawsAnotherOne) {
    std::string data = BARKWELL_DATA_DIR;
    const auto normal = eng::ReadJsonFile(data + "/levels.json")["normal"];
    const int count = static_cast<int>(normal.size());
    // The count is also the number of the last level, as numbering starts at 1.
    SpawnRun run("normal:" + std::to_string(count));
    auto hint = game::TiledLevelLoader::Read(data + "/" + normal.back()["map"].get<std::string>()).HintPoints();
    run.game.DrawStroke(hint);
    for (int i = 0; i < 25 * 60 && !run.ui().endPanelShown(); ++i) run.game.Step();
    ASSERT_EQ(run.ui().popupWinCount, 1);
    eng::UIButton* next = run.ui().endPanelButton();
    ASSERT_NE(next, nullptr);
    eng::Vec2 at = next->ScreenCenter();
    // Press and release go into separate frames at the same spot, as a real click would.
    run.game.scene().input().InjectPointerDown(at);
    run.game.Step();
    run.game.scene().input().InjectPointerUp(at);
    run.game.Step(2);
    EXPECT_FALSE(run.ui().endPanelShown());
    EXPECT_TRUE(run.record().completeAllLV);
    // The draw is random, so only its range can be checked: from 1 up to, but not including, the
    // last level. The report must then agree with whatever number was recorded.
    EXPECT_GE(run.record().currentLV, 1);
    EXPECT_LT(run.record().currentLV, count);
    EXPECT_EQ(run.game.Report()["level"], run.record().currentLV);
}

TEST(GamePlayManager, BlackWipeSlidesAcrossAndHidesItselfAtTheEnd) {
    SpawnRun run;
    eng::GameObject* panel = run.gpm().blackPanel.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->activeSelf());
    run.gpm().TurnOnBlackPanel();
    EXPECT_TRUE(panel->activeSelf());
    run.game.StepSeconds(1.25);
    float half = panel->local().localPosition.x;
    eng::Vec2 screen = run.game.scene().camera().screenSize;
    // The panel travels the screen's width plus twice its height, and 1.25 seconds is half of the
    // wipe. A screen of 720 by 1280 would give (720 + 2560) / 2 = 1640. The tolerance absorbs the
    // size of a frame's movement.
    EXPECT_NEAR(half, (screen.x + 2 * screen.y) / 2, 30.0f) << "linear by default";
    run.gpm().TurnOnBlackPanel();  // a new wipe starts over from the left
    EXPECT_EQ(panel->local().localPosition.x, 0.0f);
    // Slightly more than the full 2.5 seconds, counted from the restart.
    run.game.StepSeconds(2.6);
    EXPECT_FALSE(panel->activeSelf());
}

}  // namespace
