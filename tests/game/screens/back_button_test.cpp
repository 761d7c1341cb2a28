// The back button (Escape, the phone's or the browser's back) as a player uses it: on every popup reachable
// from home or a level it does what the popup's close or back button does, and the screen below takes taps
// again; with nothing open it asks whether to quit, and on that question it answers "stay".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Script.h"
#include "engine/interface/layout.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "front_door.h"
#include "game/ads/AdOverlay.h"
#include "game/level/GamePlayManager.h"
#include "game/screens/UIManager.h"

namespace {

using testing_front::FrontDoor;

class BackButton : public FrontDoor {
protected:
    // Whether a finger on that button of that screen would tap it (nothing drawn over it takes the tap).
    bool Tappable(const char* screen, const char* button) {
        eng::GameObject* s = ui().FindScreen(screen);
        auto* b = s ? eng::FindWidget<eng::UIButton>(*s, button) : nullptr;
        if (!b || !b->isActiveAndEnabled()) return false;
        return app::TakesTap(game_->scene(), *b, nullptr);
    }
    bool Open(const char* screen) {
        eng::GameObject* s = ui().FindScreen(screen);
        return s && s->activeSelf();
    }
    void Rich() {
        Home([](game::PlayerData& r) {
            r.coinCounts = 5000;
            for (int id = 1; id <= 12; ++id) r.dataLVs->Set(id, 3);
        });
    }
};

struct Case {
    const char* name;
    const char* screen;  // the popup that opens
    std::function<void(game::UIManager&)> open;
};

// Every popup a player meets over home: the back button closes it and home answers taps again.
TEST_F(BackButton, ClosesEveryPopupOverHomeAndHomeTakesTapsAgain) {
    const std::vector<Case> cases = {
        {"settings", "PopupSetting", [](auto& ui) { ui.ShowPopupSetting(); }},
        {"levels", "PopupSelectLV", [](auto& ui) { ui.ShowPopupSelectLV(); }},
        {"nightmare levels", "PopupSelectLV-NightMare", [](auto& ui) { ui.ShowPopupSelectLVNM(true); }},
        {"queen bee levels", "PopupSelectLVBeeQueen", [](auto& ui) { ui.ShowPopupSelectLVBeeQueen(true); }},
        {"lion levels", "PopupSelectLVLion", [](auto& ui) { ui.ShowPopupSelectLVLion(true); }},
        {"skin shop", "PopupSkins", [](auto& ui) { ui.ShowPopupSkins(true); }},
        {"daily reward", "PopupLogginReward", [](auto& ui) { ui.ShowPopupLogginReward(); }},
        {"no-ads offer", "PopupNoAds", [](auto& ui) { ui.ShowPopupNoAds(); }},
        {"not enough coins", "PopupNoEnoughCoin", [](auto& ui) { ui.ShowPopupAddCoin(); }},
        {"rating", "PopupRatting", [](auto& ui) { ui.ShowPopupRatting(); }},
        {"no video", "PopupNoInternet", [](auto& ui) { ui.ShowPopupNoInternet(false); }},
        {"no internet", "PopupNoInternet", [](auto& ui) { ui.ShowPopupNoInternet(true); }},
        {"new skin", "PopupNewSkin", [](auto& ui) { ui.ShowPopupNewSkin(); }},
        {"quit", "PopupQuitGame", [](auto& ui) { ui.ShowPopupQuit(); }},
    };
    Rich();
    std::vector<Case> all = cases;
    for (int type = 0; type <= 11; ++type)
        all.push_back({"mode popup", "PopupNoNightmare", [type](auto& ui) { ui.ShowPopupNoNightmare(type, false); }});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        c.open(ui());
        game_->StepSeconds(2.5);  // zooms done, a close button that waits has appeared
        ASSERT_TRUE(Open(c.screen));
        EXPECT_FALSE(Tappable("HomeUI", "btnPlay")) << "the popup covers home";
        Back();
        EXPECT_FALSE(Open(c.screen));
        EXPECT_FALSE(Open("PopupQuitGame")) << "the back press was the popup's, not home's";
        EXPECT_TRUE(Tappable("HomeUI", "btnPlay"));
        game_->StepSeconds(4);  // an interstitial its close asked for has come and gone
    }
}

// In a level: the popups a player meets over the HUD close the same way, and the HUD takes taps again.
TEST_F(BackButton, ClosesThePopupsOverALevelAndTheHudTakesTapsAgain) {
    Rich();
    game::GamePlayManager::Instance->SpawnCurrentLV();
    game_->Step(5);
    ASSERT_TRUE(Tappable("UIBattle", "btnRetry"));
    const std::vector<Case> cases = {
        {"skin shop", "PopupSkins", [](auto& ui) { ui.ShowPopupSkins(true); }},
        {"settings", "PopupSetting", [](auto& ui) { ui.ShowPopupSetting(); }},
        {"rating", "PopupRatting", [](auto& ui) { ui.ShowPopupRatting(); }},
        {"nightmare offer", "PopupNoNightmare", [](auto& ui) { ui.ShowPopupNoNightmare(4, false); }},
        {"queen bee invitation", "PopupNoNightmare", [](auto& ui) { ui.ShowPopupNoNightmare(8, false); }},
        {"new skin", "PopupNewSkin", [](auto& ui) { ui.ShowPopupNewSkin(); }},
        {"quit", "PopupQuitGame", [](auto& ui) { ui.ShowPopupQuit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open(ui());
        game_->StepSeconds(2.5);
        ASSERT_TRUE(Open(c.screen));
        EXPECT_FALSE(Tappable("UIBattle", "btnRetry"));
        Back();
        EXPECT_FALSE(Open(c.screen));
        EXPECT_FALSE(Open("PopupQuitGame"));
        if (!Open("UIBattle")) ui().ShowUIBattle();  // the offer's close leaves for home in the nightmare mode
        EXPECT_TRUE(Tappable("UIBattle", "btnRetry"));
        game_->StepSeconds(4);
    }
}

// With nothing open the back button asks whether to quit, and on that question it stays.
TEST_F(BackButton, AsksToQuitOnHomeAndInALevelAndStaysWhenAskedAgain) {
    Rich();
    for (const char* base : {"HomeUI", "UIBattle"}) {
        SCOPED_TRACE(base);
        if (std::string(base) == "UIBattle") {
            game::GamePlayManager::Instance->SpawnCurrentLV();
            game_->Step(5);
        }
        Back();
        ASSERT_TRUE(Open("PopupQuitGame"));
        game_->StepSeconds(1);
        Back();
        EXPECT_FALSE(Open("PopupQuitGame"));
        EXPECT_FALSE(game_->scene().quitRequested());
        EXPECT_TRUE(Open(base));
    }
}

// One popup on top at a time: a popup that opens over another takes its place, and gives it back as it closes;
// the back button answers the one on top.
TEST_F(BackButton, APopupOverAnotherTakesItsPlaceAndGivesItBack) {
    Rich();
    ui().ShowPopupSkins(true);
    game_->StepSeconds(1);
    ui().ShowPopupAddCoin();
    game_->StepSeconds(1);
    EXPECT_TRUE(Open("PopupSkins")) << "the shop waits open, its state kept";
    EXPECT_FALSE(Tappable("PopupSkins", "btnClose")) << "the shop is put aside, not drawn under the card";
    EXPECT_TRUE(Tappable("PopupNoEnoughCoin", "btnAddCoin"));
    Back();
    EXPECT_FALSE(Open("PopupNoEnoughCoin"));
    EXPECT_TRUE(Tappable("PopupSkins", "btnClose")) << "the shop is given back";
    Back();
    EXPECT_FALSE(Open("PopupSkins"));
    EXPECT_TRUE(Tappable("HomeUI", "btnPlay"));
}

// The ad break's toast never covers a card the player must read: it waits under it.
TEST_F(BackButton, TheAdBreakToastIsNotDrawnOverACard) {
    Rich();
    ui().ShowPopupRatting();
    ui().ShowPopupBreakAds();
    game_->StepSeconds(1);
    EXPECT_TRUE(Tappable("PopupRatting", "btnRate"));
    auto* toast = eng::FindWidget<eng::UIText>(*ui().FindScreen("PopupBreakAds"), "txtContent");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->Opacity(), 0.0f) << "the toast is not seen over the rating card";
    Back();
    EXPECT_FALSE(Open("PopupRatting"));
    EXPECT_GT(toast->Opacity(), 0.0f) << "with the card gone the toast shows";
}

}  // namespace
