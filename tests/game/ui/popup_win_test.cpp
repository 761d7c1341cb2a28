// The win popup through the real game: the coins it pays and when, the multiplied reward, the reward-skin bar
// and its trial skin, and where NEXT leads with the invitations and the rating request on the way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/template.h"
#include "engine/storage/settings.h"
#include "game/GameServices.h"
#include "game/RemoteConfig.h"
#include "game/manager/GamePlayManager.h"
#include "game/controller/DobboAnimController.h"
#include "game/ui/PopupWinController.h"
#include "popup_run.h"

namespace {

using game::ETypeLevel;
using game::ETypeSkin;
using game::PopupWinController;
using svc::AdKind;
using Show = svc::ScriptedAdNetwork::ShowAnswer;
using testing_popups::PopupRun;

TEST(PopupWin, AWonLevelStoresItsStarsAndPaysItsCoinsAsTheyArrive) {
    PopupRun run("normal:2");
    run.level()->score = 2;
    run.level()->WinLV();
    EXPECT_EQ(run.record().dataLVs->Get(2).value_or(-9), 2) << "the stars are stored before the popup opens";
    EXPECT_EQ(run.record().dataLVs->Get(3).value_or(-9), 0);
    EXPECT_FALSE(run.Shown("PopupWin", "mainContent")) << "the body waits for the celebration";
    run.game->StepSeconds(1.6);
    ASSERT_TRUE(run.Shown("PopupWin", "mainContent"));
    auto* coinLabel = run.Widget<eng::UIText>("PopupWin", "txtCoin");
    EXPECT_EQ(coinLabel->text, "x20");
    std::vector<std::string> stars;
    for (int i = 0; i < 3; ++i) stars.push_back(run.Widget<eng::UIImage>("PopupWin", "imgScore" + std::to_string(i))->image);
    EXPECT_EQ(stars, (std::vector<std::string>{"ui/star.svg", "ui/star.svg", "ui/star_empty.svg"}));
    EXPECT_EQ(run.record().coinCounts, 0);
    // Ten coins worth two leave one by one after the reveal and pay only on arrival at the counter.
    ASSERT_TRUE(run.StepUntil([&] { return run.record().coinCounts > 0; }, 3.0));
    EXPECT_EQ(run.record().coinCounts, 2);
    ASSERT_TRUE(run.StepUntil([&] { return run.record().coinCounts == 20; }, 2.0));
    run.game->StepSeconds(1.0);
    EXPECT_EQ(run.record().coinCounts, 20);
    EXPECT_EQ(run.Widget<eng::UIText>("PopupWin", "playerCoin")->text, "20");
}

TEST(PopupWin, TheMultipliedRewardPaysOnlyForAWatchedVideo) {
    PopupRun run("normal:1", [](svc::ScriptedAdNetwork& n) {
        n.showAnswers(AdKind::Rewarded) = {Show::CloseEarly, Show::Watch};
    });
    ASSERT_TRUE(run.WinAndWait(3));
    run.game->StepSeconds(2.0);
    ASSERT_EQ(run.record().coinCounts, 30);
    auto& popup = run.Controller<PopupWinController>("PopupWin");
    ASSERT_TRUE(run.Tap("PopupWin", "btnUpperCoin"));
    run.game->StepSeconds(4.0);
    EXPECT_EQ(run.record().coinCounts, 30) << "a video closed early pays nothing";
    EXPECT_TRUE(run.Shown("PopupWin", "btnUpperCoin"));
    EXPECT_EQ(run.Widget<eng::UIText>("PopupWin", "txtCoin")->text, "x30");
    ASSERT_TRUE(run.Tap("PopupWin", "btnUpperCoin"));
    run.game->StepSeconds(4.0);
    EXPECT_EQ(run.record().coinCounts, 30 + 30 * popup.upper);
    EXPECT_EQ(run.Widget<eng::UIText>("PopupWin", "txtCoin")->text, "x" + std::to_string(30 * (popup.upper + 1)));
    EXPECT_FALSE(run.Shown("PopupWin", "btnUpperCoin"));
}

// Every fifth newly completed level lends the reward skin for the next level; replaying an old level does not
// move the bar, and the next win ends the trial.
TEST(PopupWin, TheFifthNewLevelLendsTheRewardSkinAndReplaysDoNotAdvanceTheBar) {
    PopupRun run("normal:5");
    for (int id = 1; id <= 4; ++id) run.record().dataLVs->Set(id, 3);
    ASSERT_TRUE(run.WinAndWait(3));
    EXPECT_EQ(run.record().lvCompleteCounts, 5);
    const game::TryNewSkin& trial = run.record().tryNewSkin;
    EXPECT_TRUE(trial.isActive);
    EXPECT_FALSE(run.record().nextSkinReward.isActive) << "the lent skin is retired as the reward";
    EXPECT_EQ(trial.idSkin, run.record().nextSkinReward.idSkin);
    auto* bar = run.Widget<eng::UISlider>("PopupWin", "sliderNewSkin");
    run.game->StepSeconds(3.5);
    EXPECT_FLOAT_EQ(bar->value, 100.0f);
    EXPECT_EQ(run.Widget<eng::UIText>("PopupWin", "txtProrgessNewSkin")->text, "100%");
    const game::TryNewSkin lent = trial;

    // The next level is played in the lent skin.
    ASSERT_TRUE(run.Tap("PopupWin", "btnReplay"));
    run.game->Step(2);
    ETypeSkin kind = lent.typeSkin;
    if (kind == ETypeSkin::CHARACTER) {
        auto* dog = run.level()->listObjProtected[0]->GetComponentInChildren<game::DobboAnimController>();
        ASSERT_NE(dog, nullptr);
        ASSERT_NE(dog->levelModel(), nullptr);
    }
    // Replaying level 5 is no new level: the bar stands still and the trial ends.
    ASSERT_TRUE(run.WinAndWait(3));
    EXPECT_FALSE(run.record().tryNewSkin.isActive);
    EXPECT_TRUE(run.record().nextSkinReward.isActive) << "a new reward skin is drawn";
    EXPECT_EQ(run.record().lvCompleteCounts, 5);
    EXPECT_FLOAT_EQ(bar->value, 0.0f);
    run.game->StepSeconds(3.5);
    EXPECT_FLOAT_EQ(bar->value, 0.0f);
}

// NEXT at the end of each mode's list, and the invitations to other modes on the way through the normal one.
TEST(PopupWin, NextAtTheEndOfAModeLeadsToItsListOrItsUnlockOffer) {
    struct Case { const char* mode; const char* opens; bool home; };
    // The last level of each mode, whatever the catalogue's length.
    nlohmann::json catalogue = nlohmann::json::parse(std::ifstream(std::string(BARKWELL_DATA_DIR) + "/levels.json"));
    // The nightmare list opens over the nightmare battle screen, which takes the home screen's place.
    for (Case c : {Case{"beequeen", "PopupSelectLVBeeQueen", true}, Case{"lion", "PopupSelectLVLion", true},
                   Case{"nightmare", "PopupSelectLV-NightMare", false}}) {
        std::string level = std::string(c.mode) + ":" + std::to_string(catalogue[c.mode].size());
        SCOPED_TRACE(level);
        PopupRun run(level.c_str());
        ASSERT_TRUE(run.WinAndWait(3));
        ASSERT_TRUE(run.Tap("PopupWin", "btnContinue"));
        EXPECT_FALSE(run.Open("PopupWin"));
        EXPECT_TRUE(run.Open(c.opens));
        EXPECT_EQ(run.Open("HomeUI"), c.home);
    }
    PopupRun run("nightmare:1");
    ASSERT_EQ(run.record().dataLVNightmare->Get(2).value_or(-9), -1);
    ASSERT_TRUE(run.WinAndWait(3));
    ASSERT_TRUE(run.Tap("PopupWin", "btnContinue"));
    EXPECT_TRUE(run.Open("PopupNoNightmare")) << "the next nightmare level is locked: its unlock offer";
    EXPECT_EQ(static_cast<int>(run.Controller<game::PopupNoNMController>("PopupNoNightmare").type), 3);
    EXPECT_TRUE(run.Controller<game::PopupNoNMController>("PopupNoNightmare").fromLVNM);
}

TEST(PopupWin, InvitationsComeAtTenSeventeenAndTwentyFourCompletedLevels) {
    PopupRun run("normal:1");
    game::RemoteConfig::numberLvToPlayQueenBee = 99;
    auto& popup = run.Controller<PopupWinController>("PopupWin");
    std::vector<std::pair<int, int>> shown;  // completed levels, invitation type
    for (int n = 8; n <= 32; ++n) {
        ASSERT_TRUE(run.WinAndWait(3));
        run.record().lvCompleteCounts = n;
        run.record().currentLV = 1;
        popup.NextLV();
        eng::GameObject* offer = run.ui().FindScreen("PopupNoNightmare");
        if (offer->activeSelf()) {
            shown.emplace_back(n, static_cast<int>(offer->GetComponent<game::PopupNoNMController>()->type));
            offer->SetActive(false);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{10, 4}, {17, 4}, {24, 8}, {31, 4}}));
    game::RemoteConfig::numberLvToPlayQueenBee = 5;
}

// The rating request: first one level before the threshold, then every N + 1 continues; never once rated.
TEST(PopupWin, TheRatingRequestCountsDownItsContinues) {
    PopupRun run("normal:1");
    eng::Settings& prefs = *game::Services().settings;
    prefs.SetInt("firstLVShowPopupRate", 3);
    prefs.SetInt("CountDownShowRate", 0);
    const int every = game::RemoteConfig::numberLevelToShowPopupRate;
    game::RemoteConfig::numberLevelToShowPopupRate = 2;
    auto& popup = run.Controller<PopupWinController>("PopupWin");
    std::vector<int> asked;
    for (int n = 0; n <= 9; ++n) {
        ASSERT_TRUE(run.WinAndWait(3));
        run.record().lvCompleteCounts = n;
        run.record().currentLV = 1;
        popup.NextLV();
        if (run.Open("PopupRatting")) asked.push_back(n);
        run.ui().FindScreen("PopupRatting")->SetActive(false);
    }
    EXPECT_EQ(asked, (std::vector<int>{2, 5, 8}));
    run.record().rated = true;
    for (int n = 10; n <= 14; ++n) {
        ASSERT_TRUE(run.WinAndWait(3));
        run.record().lvCompleteCounts = n;
        popup.NextLV();
        EXPECT_FALSE(run.Open("PopupRatting")) << n;
    }
    game::RemoteConfig::numberLevelToShowPopupRate = every;
}

}  // namespace
