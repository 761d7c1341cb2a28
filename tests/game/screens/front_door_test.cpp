// The game as a player meets it, headless: the first screens of a run, home and its mode buttons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "game/online/RemoteConfig.h"
#include "game/level/LevelController.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/PopupNoNMController.h"
#include "game/online/TrackingClass.h"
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
// A new popup is its layout and its row in the screen table: the scene makes its object, a button of home opens
// it by the row's operation with its zoom and interstitial, its coin counter follows the record by itself, and
// its own button, or the back button, closes it.
TEST_F(FrontDoor, APopupAllInItsRowAndItsLayoutOpensFromAButtonAndCloses) {
    const std::filesystem::path data = OwnData();
    auto edit = [](const std::filesystem::path& file, const std::function<void(nlohmann::ordered_json&)>& change) {
        nlohmann::ordered_json j = nlohmann::ordered_json::parse(std::ifstream(file));
        change(j);
        std::ofstream(file) << j.dump(1);
    };
    std::ofstream(data / "ui/PopupTrial.json") << R"({"name": "PopupTrial", "kind": "group", "children": [
        {"name": "Backdrop", "kind": "panel", "color": "backdrop", "anchor": "fill", "order": 450},
        {"name": "Card", "kind": "panel", "image": "ui/panel.svg", "slice": 28, "size": [600, 400], "order": 451, "children": [
          {"name": "txtTrialCoins", "kind": "coins", "font": "coin", "text": "0", "anchor": "top", "offset": [0, 40],
           "size": [300, 60], "order": 452},
          {"name": "btnTrialClose", "kind": "button", "style": "green", "label": "OK", "anchor": "bottom",
           "offset": [0, -40], "size": [240, 96], "order": 452, "onTap": "ClosePopupTrial", "back": true}]}]})";
    edit(data / "scene.json", [](nlohmann::ordered_json& j) {
        for (auto& child : j["children"])
            if (child["name"] == "UIManager")
                child["components"][0]["screens"].push_back({{"screen", "PopupTrial"}, {"controller", "PopupBase"},
                    {"show", "ShowPopupTrial"}, {"close", "ClosePopupTrial"}, {"zoom", true}, {"stack", "popup"},
                    {"adOnShow", "popup_trial"}});
    });
    edit(data / "ui/HomeUI.json", [](nlohmann::ordered_json& j) {
        j["children"].push_back({{"name", "btnTrial"}, {"kind", "button"}, {"style", "green"}, {"label", "TRY"},
                                 {"anchor", "top-left"}, {"offset", {40, 200}}, {"size", {160, 80}}, {"order", 13}, {"onTap", "ShowPopupTrial"}});
    });

    auto& g = Home();
    const std::size_t events = game::TrackingClass::Events().size();
    Tap("btnTrial");
    EXPECT_EQ(Open(), (Screens{"HomeUI", "PopupBreakAds", "PopupTrial"})) << "the interstitial's break card comes with it";
    EXPECT_LT(ui().FindScreen("PopupTrial")->FindChild("Card")->local().localScale.x, 0.6f) << "it zooms in";
    g.StepSeconds(3.0);  // the interstitial comes after a second's break
    bool forced = false;
    for (std::size_t i = events; i < game::TrackingClass::Events().size(); ++i)
        for (const auto& [key, value] : game::TrackingClass::Events()[i].params) forced = forced || value == "popup_trial";
    EXPECT_TRUE(forced) << "its row's interstitial position is reported";
    g.StepSeconds(20.0);
    EXPECT_EQ(Open(), (Screens{"HomeUI", "PopupTrial"}));
    auto coins = [&] { return eng::FindWidget<eng::UIText>(*ui().FindScreen("PopupTrial"), "txtTrialCoins")->text; };
    EXPECT_EQ(coins(), std::to_string(record().coinCounts));
    game::PlayerDataManager::Instance->ChangeCoinPlayer(25);
    g.Step();
    EXPECT_EQ(coins(), std::to_string(record().coinCounts));
    Tap("btnTrialClose");
    EXPECT_EQ(Open(), (Screens{"HomeUI"}));
    Tap("btnTrial");
    Back();
    EXPECT_EQ(Open(), (Screens{"HomeUI"})) << "the back button closes it too";
}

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
