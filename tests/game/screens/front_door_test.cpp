// The game as a player meets it, headless: the first screens of a run, home and its mode buttons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/HeadlessGame.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "game/online/RemoteConfig.h"
#include "game/level/LevelController.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/PopupNoNMController.h"
#include "game/screens/front_door.h"

namespace {

using testing_front::FrontDoor;
using testing_front::Screens;

TEST_F(FrontDoor, FirstRunGoesPrivacyThenLoadingThenLevelOneAndALaterRunLoadsIntoHome) {
    auto& g = Run();
    EXPECT_EQ(Open(), (Screens{"PopupReallyToPlay"}));
    Tap("btnAccept");
    EXPECT_EQ(Open(), (Screens{"PopupLoadding"}));
    g.StepSeconds(4.9);
    EXPECT_FALSE(game::LevelController::Instance.get());
    g.StepSeconds(0.2);
    ASSERT_TRUE(game::LevelController::Instance.get()) << "level 1 starts when the bar is full";
    EXPECT_EQ(record().currentLV, 1);
    g.StepSeconds(0.5);
    EXPECT_EQ(Open(), (Screens{"UIBattle"})) << "no home on the first run; the loading screen has gone";

    // The HUD's home button leaves the level for home.
    Tap("btnHome");
    EXPECT_EQ(Open(), (Screens{"HomeUI"}));
    EXPECT_FALSE(game::LevelController::Instance.get());

    // Quitting saves the acceptance; the next run starts at the loading screen and ends at home.
    Back();
    EXPECT_TRUE(Shown("PopupQuitGame"));
    Tap("btnQuit");
    EXPECT_TRUE(g.scene().quitRequested());
    Run();
    EXPECT_EQ(Open(), (Screens{"PopupLoadding"}));
    game_->StepSeconds(5.6);
    EXPECT_EQ(Open(), (Screens{"HomeUI"}));
    EXPECT_FALSE(game::LevelController::Instance.get());
}

// Each mode button at its threshold: locked below it (the notice of the unlock popup), its level at it.
TEST_F(FrontDoor, ModeButtonsOpenAtTheirThresholdsAndTheLionOnlyWhenUnlocked) {
    struct Case {
        const char* button;
        int won;           // normal levels won before the tap
        bool unlockLion;
        int popupType;     // -1: the mode's level starts
        game::ETypeLevel mode;
    };
    const int nm = game::RemoteConfig::completeLVToPlayNightmare, queen = game::RemoteConfig::numberLvToPlayQueenBee;
    const Case cases[] = {
        {"btnNightmare", nm - 1, false, 0, game::ETypeLevel::NIGHTMARE},
        {"btnNightmare", nm, false, -1, game::ETypeLevel::NIGHTMARE},
        {"buttonShowLVQueen", queen - 1, false, 6, game::ETypeLevel::BEEQUEEN},
        {"buttonShowLVQueen", queen, false, -1, game::ETypeLevel::BEEQUEEN},
        {"btnLion", nm, false, 9, game::ETypeLevel::LION},
        {"btnLion", 0, true, -1, game::ETypeLevel::LION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with " + std::to_string(c.won) + " won");
        Home([&](game::PlayerData& d) {
            for (int id = 1; id <= c.won; ++id) d.dataLVs->Set(id, 1);
            d.unlockModeLion = c.unlockLion;
        });
        EXPECT_EQ(Shown("lockNightmare"), c.won < nm);
        EXPECT_EQ(Shown("lockQueenBee"), c.won < queen);
        EXPECT_EQ(Shown("iconAds"), !c.unlockLion);
        Tap(c.button);
        if (c.popupType >= 0) {
            EXPECT_TRUE(Shown("PopupNoNightmare"));
            EXPECT_EQ(game::UIManager::Instance->FindScreen("PopupNoNightmare")->GetComponent<game::PopupNoNMController>()->type,
                      c.popupType);
            EXPECT_FALSE(game::LevelController::Instance.get());
        } else {
            ASSERT_TRUE(game::LevelController::Instance.get());
            EXPECT_EQ(record().typeLevelCurrent, c.mode);
            EXPECT_FALSE(Shown("HomeUI"));
        }
    }
}

}  // namespace
