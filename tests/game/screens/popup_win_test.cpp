// The win popup through the real game: the coins it pays and when, the multiplied reward, the reward-skin bar
// and its trial skin, and where NEXT leads with the invitations and the rating request on the way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/template.h"
#include "engine/storage/settings.h"
#include "game/boot/GameServices.h"
#include "game/online/RemoteConfig.h"
#include "game/level/GamePlayManager.h"
#include "game/level/DobboAnimController.h"
#include "game/screens/PopupWinController.h"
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

// The multiplier is drawn by its weights; with the weights set so the draw must give step 2 the label offers x3 and
// a watched video pays twice the base on top of it.
TEST(PopupWin, TheMultipliedRewardPaysOnlyForAWatchedVideo) {
    PopupRun run("normal:1", [](svc::ScriptedAdNetwork& n) {
        n.showAnswers(AdKind::Rewarded) = {Show::CloseEarly, Show::Watch};
    });
    run.Controller<PopupWinController>("PopupWin").weitghRandom = {0, 7, 0};
    ASSERT_TRUE(run.WinAndWait(3));
    run.game->StepSeconds(2.0);
    ASSERT_EQ(run.record().coinCounts, 30);
    EXPECT_EQ(run.Widget<eng::UIText>("PopupWin", "txtUpper")->text, "CLAIM x3");
    ASSERT_TRUE(run.Tap("PopupWin", "btnUpperCoin"));
    run.game->StepSeconds(4.0);
    EXPECT_EQ(run.record().coinCounts, 30) << "a video closed early pays nothing";
    EXPECT_TRUE(run.Shown("PopupWin", "btnUpperCoin"));
    EXPECT_EQ(run.Widget<eng::UIText>("PopupWin", "txtCoin")->text, "x30");
    ASSERT_TRUE(run.Tap("PopupWin", "btnUpperCoin"));
    run.game->StepSeconds(4.0);
    EXPECT_EQ(run.record().coinCounts, 90) << "15 coins worth 4 more";
    EXPECT_EQ(run.Widget<eng::UIText>("PopupWin", "txtCoin")->text, "x90");
    EXPECT_FALSE(run.Shown("PopupWin", "btnUpperCoin"));
}

// The weighted draw of the multiplier's step: the default weights give x2, x3 and x4 half, three tenths and a
// fifth of the time; a single weight always wins, and all weights 0 give step 1.
TEST(PopupWin, TheMultiplierIsDrawnByItsWeights) {
    PopupRun run("normal:1");
    auto& popup = run.Controller<PopupWinController>("PopupWin");
    int counts[4] = {0, 0, 0, 0};
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        int step = popup.UpperCoinRandom();
        ASSERT_GE(step, 1);
        ASSERT_LE(step, 3);
        ++counts[step];
    }
    EXPECT_NEAR(counts[1] / double(draws), 0.5, 0.02);
    EXPECT_NEAR(counts[2] / double(draws), 0.3, 0.02);
    EXPECT_NEAR(counts[3] / double(draws), 0.2, 0.02);
    struct Case { std::vector<int> weights; int step; };
    for (const Case& c : {Case{{0, 0, 5}, 3}, Case{{0, 9, 0}, 2}, Case{{4, 0, 0}, 1}, Case{{0, 0, 0}, 1}}) {
        popup.weitghRandom = c.weights;
        for (int i = 0; i < 50; ++i) ASSERT_EQ(popup.UpperCoinRandom(), c.step) << testing::PrintToString(c.weights);
    }
}

// A win paid by a video (the HUD's skip) is a three-star win whatever the line: three stars, three times the
// level's coins, and the level stored with three stars.
TEST(PopupWin, AWinByAVideoIsAThreeStarWin) {
    PopupRun run("normal:3");
    ASSERT_TRUE(run.Tap("UIBattle", "btnSkip"));
    ASSERT_TRUE(run.StepUntil([&] { return run.Shown("PopupWin", "mainContent"); }, 20.0));
    EXPECT_TRUE(run.ui().lastWinUseAds);
    EXPECT_EQ(run.record().dataLVs->Get(3).value_or(-9), 3);
    EXPECT_EQ(run.Widget<eng::UIText>("PopupWin", "txtCoin")->text, "x" + std::to_string(3 * run.level()->coinTakePerScore));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(run.Widget<eng::UIImage>("PopupWin", "imgScore" + std::to_string(i))->image, "ui/star.svg") << i;
}

// The shop's marker on the win popup shows when the popup first starts with 500 coins or more.
TEST(PopupWin, TheBuyMarkerShowsFromFiveHundredCoins) {
    for (int coins : {499, 500}) {
        SCOPED_TRACE(coins);
        PopupRun run("normal:1");
        run.record().coinCounts = coins;
        ASSERT_TRUE(run.WinAndWait(1));
        EXPECT_EQ(run.Shown("PopupWin", "iconBuy"), coins >= 500);
    }
}

// The bar's closing messages: every skin owned, or every level of every mode won.
TEST(PopupWin, TheSkinBarSaysWhenEverySkinIsOwnedOrEveryLevelIsWon) {
    for (bool allSkins : {true, false}) {
        SCOPED_TRACE(allSkins ? "every skin" : "every level");
        PopupRun run("normal:1");
        if (allSkins) {
            for (auto* list : {&run.record().dataSkins, &run.record().dataSkinLine})
                for (auto& skin : **list) skin.isUnlock = true;
        } else {
            for (ETypeLevel mode : {ETypeLevel::NORMAL, ETypeLevel::NIGHTMARE, ETypeLevel::BEEQUEEN, ETypeLevel::LION}) {
                game::IdMap& map = **run.record().MapOf(mode);
                for (const auto& [id, value] : std::vector<game::IdMap::Entry>(map.entries())) map.Set(id, 3);
            }
        }
        ASSERT_TRUE(run.WinAndWait(3));
        run.game->StepSeconds(3.5);
        EXPECT_EQ(run.Widget<eng::UIText>("PopupWin", "txtProrgessNewSkin")->text,
                  allSkins ? "All skin is unlocked!" : "You are complete all level!");
        EXPECT_EQ(run.Controller<PopupWinController>("PopupWin").sliderNewSkin->value, 100.0f);
    }
}

// Past the last normal level NEXT plays random levels from 20 on: never the same twice running, never the last.
TEST(PopupWin, PastTheLastLevelNextDrawsRandomLevelsNeverTheSameTwiceNorTheLast) {
    PopupRun run("normal:1");
    auto& popup = run.Controller<PopupWinController>("PopupWin");
    const int n = run.record().dataLVs->Count();
    ASSERT_GE(n, 22);
    std::vector<int> seen(n + 1, 0);
    int last = -1;
    for (int i = 0; i < 2000; ++i) {
        int id = popup.GetRandomLV();
        ASSERT_GE(id, 20);
        ASSERT_LE(id, n - 1) << "the last level is never drawn again";
        ASSERT_NE(id, last) << "never the same twice running";
        ++seen[id];
        last = id;
    }
    for (int id = 20; id < n; ++id) EXPECT_GT(seen[id], 0) << id << " is never drawn";
    // Through NEXT on the last level itself.
    run.record().currentLV = n;
    ASSERT_TRUE(run.WinAndWait(3));
    ASSERT_TRUE(run.Tap("PopupWin", "btnContinue"));
    EXPECT_TRUE(run.record().completeAllLV);
    EXPECT_GE(run.record().currentLV, 20);
    EXPECT_LT(run.record().currentLV, n);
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
