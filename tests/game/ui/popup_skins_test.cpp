// The skin shop, the login calendar and the new-skin offer through the real game and the scripted ad network.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/manager/GamePlayManager.h"
#include "game/ui/PopupSkinsController.h"
#include "popup_run.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using game::ETypeSkin;
using svc::AdKind;
using Show = svc::ScriptedAdNetwork::ShowAnswer;
using testing_popups::PopupRun;

eng::GameObject& Item(PopupRun& run, int id) {
    return *run.Controller<game::PopupSkinsController>("PopupSkins").listItemSkinCharacter.at(id - 1).get();
}
bool ItemShows(PopupRun& run, int id, const char* widget) {
    eng::GameObject* w = Item(run, id).FindChild(widget);
    return w && w->activeInHierarchy();
}
const game::DataSkin& Dog(PopupRun& run, int id) { return run.record().dataSkins->at(id - 1); }

TEST(PopupSkins, EachWayOfGettingASkinAndSelectingOne) {
    PopupRun run("normal:1", [](svc::ScriptedAdNetwork& n) {
        n.showAnswers(AdKind::Rewarded) = {Show::CloseEarly, Show::Watch, Show::Watch, Show::Watch};
    });
    ASSERT_TRUE(run.Tap("UIBattle", "btnSkin"));
    ASSERT_TRUE(run.Open("PopupSkins"));
    EXPECT_TRUE(ItemShows(run, 1, "btnInUse"));
    EXPECT_TRUE(ItemShows(run, 3, "btnCoin"));
    EXPECT_EQ(eng::FindWidget<eng::UIText>(Item(run, 3), "txtPrice")->text, "60");
    EXPECT_EQ(eng::FindWidget<eng::UIText>(Item(run, 2), "txtAds")->text, "0 / 3");
    EXPECT_TRUE(ItemShows(run, 6, "btnLoggin"));

    // Coins: one short opens the not-enough-coins popup and spends nothing; the price buys, selects and is paid.
    run.record().coinCounts = 59;
    ASSERT_TRUE(run.TapIn(Item(run, 3), "btnCoin"));
    EXPECT_TRUE(run.Open("PopupNoEnoughCoin"));
    EXPECT_EQ(run.record().coinCounts, 59);
    EXPECT_FALSE(Dog(run, 3).isUnlock);
    run.ui().FindScreen("PopupNoEnoughCoin")->SetActive(false);
    run.game->Step();  // the shop it took the place of comes back
    run.record().coinCounts = 60;
    ASSERT_TRUE(run.TapIn(Item(run, 3), "btnCoin"));
    EXPECT_EQ(run.record().coinCounts, 0);
    EXPECT_TRUE(Dog(run, 3).isUnlock);
    EXPECT_EQ(run.record().currentSkin, 3);
    EXPECT_TRUE(ItemShows(run, 3, "btnInUse"));
    EXPECT_TRUE(ItemShows(run, 1, "btnUse"));

    // Ads: a video closed early counts nothing; each watched one counts, the third unlocks.
    ASSERT_TRUE(run.TapIn(Item(run, 2), "btnAds"));
    run.game->StepSeconds(2.0);
    EXPECT_EQ(Dog(run, 2).currentProgress, 0);
    for (const char* shown : {"1 / 3", "2 / 3"}) {
        ASSERT_TRUE(run.TapIn(Item(run, 2), "btnAds"));
        run.game->StepSeconds(2.0);
        EXPECT_EQ(eng::FindWidget<eng::UIText>(Item(run, 2), "txtAds")->text, shown);
    }
    ASSERT_TRUE(run.TapIn(Item(run, 2), "btnAds"));
    run.game->StepSeconds(2.0);
    EXPECT_TRUE(Dog(run, 2).isUnlock);
    EXPECT_EQ(run.record().currentSkin, 2);
    EXPECT_TRUE(ItemShows(run, 2, "btnInUse"));

    // Selecting an owned dog changes the one in the level at once.
    ASSERT_TRUE(run.TapIn(Item(run, 3), "btnUse"));
    EXPECT_EQ(run.record().currentSkin, 3);

    // A login-reward skin points to the calendar.
    ASSERT_TRUE(run.TapIn(Item(run, 6), "btnLoggin"));
    EXPECT_TRUE(run.Open("PopupLogginReward"));
    EXPECT_FALSE(run.Open("PopupSkins"));
}

// Three runs on three calendar days, one day skipped between the second and the third: a plain claim, a
// doubled one, and a skin day claimed after the missed day, which opens no further day.
TEST(PopupLogginReward, ThreeNewDaysWithAMissedOneAndADoubledClaim) {
    const testutil::TempDir dir("barkwell-login");
    const fs::path file = dir / "settings.sqlite3";
    const std::int64_t day = 24 * 3600, first = 1798243200 + 10 * 3600;
    auto run = [&](std::int64_t at) {
        // No interstitial shows, so the only coins are the calendar's.
        auto noInterstitials = [](svc::ScriptedAdNetwork& n) {
            n.showAnswers(AdKind::Interstitial).assign(8, Show::FailToDisplay);
        };
        return std::make_unique<PopupRun>("normal:1", noInterstitials, [&](app::HeadlessOptions& o) {
            o.settingsPath = file.string();
            o.clockUnixSeconds = at;
        });
    };
    auto coins = [](PopupRun& r) { return r.record().coinCounts; };
    {
        auto r = run(first);
        const int before = coins(*r);
        r->ui().ShowPopupLogginReward();
        ASSERT_TRUE(r->Shown("PopupLogginReward", "btnClaim"));
        ASSERT_TRUE(r->Tap("PopupLogginReward", "btnClaim"));
        EXPECT_FALSE(r->Shown("PopupLogginReward", "btnClaim"));
        EXPECT_EQ(r->record().dataLoginReward->Get(1), 1);
        EXPECT_EQ(coins(*r), before) << "the coins are paid as they arrive";
        r->game->StepSeconds(3.0);
        EXPECT_EQ(coins(*r), before + 100);
    }
    {
        auto r = run(first + day);
        EXPECT_EQ(r->record().dataLoginReward->Get(2), 0) << "a new day opens day 2";
        const int before = coins(*r);
        r->ui().ShowPopupLogginReward();
        ASSERT_TRUE(r->Tap("PopupLogginReward", "btnClaimX2"));
        r->game->StepSeconds(8.0);  // sixty coins worth five leave one every 0.05 s
        EXPECT_EQ(coins(*r), before + 300);
        EXPECT_EQ(r->record().dataLoginReward->Get(2), 1);
    }
    {
        auto r = run(first + 3 * day);
        EXPECT_EQ(r->record().indexRewardToday, 3);
        EXPECT_EQ(r->record().dataLoginReward->Get(4), -1) << "a missed day opens only the one that follows";
        ASSERT_FALSE(r->record().dataSkins->at(5).isUnlock);
        r->ui().ShowPopupLogginReward();
        ASSERT_TRUE(r->Tap("PopupLogginReward", "btnClaim"));
        EXPECT_TRUE(r->record().dataSkins->at(5).isUnlock) << "day 3's dog needs one login reward";
        EXPECT_EQ(r->record().currentSkin, 6);
        EXPECT_FALSE(r->Shown("PopupLogginReward", "btnClaimX2"));
    }
}

// A level played in a lent dog ends with the offer to keep it: one watched video keeps it, a plain close ends
// the trial, a video closed early leaves the offer up.
TEST(PopupNewSkin, TheLentSkinIsKeptForAVideoOrTheTrialEnds) {
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "kept" : "declined");
        PopupRun run("normal:1", [](svc::ScriptedAdNetwork& n) { n.showAnswers(AdKind::Rewarded) = {Show::CloseEarly, Show::Watch}; });
        auto* pdm = game::PlayerDataManager::Instance.get();
        pdm->ChangeDataTrySkin(true, ETypeSkin::CHARACTER, 7);
        game::GamePlayManager::Instance->SpawnCurrentLV();
        run.game->Step();
        run.level()->WinLV();
        run.game->Step();
        ASSERT_TRUE(run.Open("PopupNewSkin"));
        EXPECT_FALSE(run.Shown("PopupNewSkin", "btnClose")) << "no way out during the first two seconds";
        if (keep) {
            ASSERT_TRUE(run.Tap("PopupNewSkin", "btnClaim"));
            run.game->StepSeconds(2.0);
            EXPECT_TRUE(run.Open("PopupNewSkin")) << "a video closed early keeps nothing";
            EXPECT_FALSE(Dog(run, 7).isUnlock);
            ASSERT_TRUE(run.Tap("PopupNewSkin", "btnClaim"));
            run.game->StepSeconds(2.0);
            EXPECT_FALSE(run.Open("PopupNewSkin"));
            EXPECT_TRUE(Dog(run, 7).isUnlock);
            EXPECT_EQ(run.record().currentSkin, 7);
        } else {
            run.game->StepSeconds(2.1);
            ASSERT_TRUE(run.Tap("PopupNewSkin", "btnClose"));
            EXPECT_FALSE(run.Open("PopupNewSkin"));
            EXPECT_FALSE(Dog(run, 7).isUnlock);
            EXPECT_EQ(run.record().currentSkin, 1);
        }
        EXPECT_FALSE(run.record().tryNewSkin.isActive);
    }
}

}  // namespace
