// The skin shop, the login calendar and the new-skin offer through the real game and the scripted ad network;
// the shop scrolls by the wheel to its last card, and the calendar's days show their rewards apart.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/OffscreenCanvas.h"
#include "engine/drawing/render.h"
#include "game/level/DobboAnimController.h"
#include "game/level/GamePlayManager.h"
#include "game/screens/ItemLogginRewardController.h"
#include "game/screens/PopupLogginRewardController.h"
#include "game/screens/PopupSkinsController.h"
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

namespace {

// The mouse wheel scrolls the shop, and at its end the last card stands wholly in the window, its button tappable;
// on both tabs and both phone shapes.
TEST(PopupSkins, TheWheelScrollsTheShopToItsLastCardWhichCanBeTapped) {
    for (eng::Vec2 screen : {eng::Vec2{720, 1280}, eng::Vec2{720, 1680}}) {
        PopupRun run("normal:1", {}, [&](app::HeadlessOptions& o) { o.screenSize = screen; });
        ASSERT_TRUE(run.Tap("UIBattle", "btnSkin"));
        run.game->StepSeconds(1);
        auto& shop = run.Controller<game::PopupSkinsController>("PopupSkins");
        for (const char* tab : {"tabCharacterContent", "tabLineContent"}) {
            SCOPED_TRACE(std::string(tab) + " at " + std::to_string(screen.y));
            if (std::string(tab) == "tabLineContent") ASSERT_TRUE(run.Tap("PopupSkins", "btnTabLine"));
            auto* view = run.Widget<eng::UIScrollView>("PopupSkins", tab);
            ASSERT_NE(view, nullptr);
            if (std::string(tab) == "tabCharacterContent" && screen.y == 1280.0f)
                ASSERT_GT(view->MaxScroll().y, 0.0f) << "the dogs are more than a window's worth";
            for (int i = 0; i < 40; ++i) {
                run.scene().input().InjectWheel(view->ScreenCenter(), 120.0f);
                run.game->Step();
            }
            EXPECT_EQ(view->scroll.y, view->MaxScroll().y) << "the wheel took the list to its end";
            const auto& items = std::string(tab) == "tabLineContent" ? shop.listItemSkinLine : shop.listItemSkinCharacter;
            eng::GameObject& last = *items.back().get();
            eng::GameObject* bg = last.FindChild("itemBg");
            auto* card = bg ? bg->GetComponent<eng::UIElement>() : nullptr;
            ASSERT_NE(card, nullptr);
            float bottom = card->ScreenCenter().y + card->ScreenSize().y * 0.5f;
            float windowBottom = view->ScreenCenter().y + view->ScreenSize().y * 0.5f;
            EXPECT_LE(bottom, windowBottom + 0.5f) << "the last card is cut off";
            bool tappable = false;
            for (const char* b : {"btnUse", "btnInUse", "btnCoin", "btnAds", "btnLoggin"}) {
                eng::GameObject* w = last.FindChild(b);
                auto* e = w && w->activeInHierarchy() ? w->GetComponent<eng::UIElement>() : nullptr;
                tappable = tappable || (e && app::TakesTap(run.scene(), *e, nullptr));
            }
            EXPECT_TRUE(tappable) << "the last card's button can be tapped";
            for (int i = 0; i < 40; ++i) {
                run.scene().input().InjectWheel(view->ScreenCenter(), -120.0f);
                run.game->Step();
            }
            EXPECT_EQ(view->scroll.y, 0.0f) << "and back to the top";
        }
    }
}

}  // namespace

namespace {

struct Box {
    eng::Vec2 tl, br;
    bool Overlaps(const Box& o) const { return tl.x < o.br.x && o.tl.x < br.x && tl.y < o.br.y && o.tl.y < br.y; }
};
Box BoxOf(const eng::UIElement& e, eng::Vec2 size) {
    return {e.ScreenCenter() - size * 0.5f, e.ScreenCenter() + size * 0.5f};
}

// The seven days as drawn: the coin, the dog and the amount of a day never cover each other, and each skin day
// shows a dog of its own.
TEST(PopupLogginReward, EachDaysCoinDogAndAmountStandApartAndEachSkinDayShowsItsOwnDog) {
    PopupRun run("normal:1");
    run.ui().ShowPopupLogginReward();
    run.game->StepSeconds(1);
    eng::RenderBackend& measure = *run.game->canvas().backend();
    auto& popup = run.Controller<game::PopupLogginRewardController>("PopupLogginReward");
    std::vector<const eng::PuppetModel*> dogs;
    for (std::size_t k = 0; k < popup.rewardLoggins.size(); ++k) {
        SCOPED_TRACE("day " + std::to_string(k + 1));
        const game::RewardLoggin& r = popup.rewardLoggins[k];
        game::ItemLogginRewardController& day = *r.itemLogginRewardController;
        int look = day.iconCoins[1]->activeInHierarchy() || day.iconSkins[1]->activeInHierarchy() ? 1 : 0;
        eng::GameObject* coin = day.iconCoins[look].get();
        eng::GameObject* dog = day.iconSkins[look].get();
        eng::UIText* amount = day.listTxtCoin[look];
        std::vector<Box> parts;
        if (coin->activeInHierarchy()) parts.push_back(BoxOf(*coin->GetComponent<eng::UIElement>(), coin->GetComponent<eng::UIElement>()->ScreenSize()));
        if (dog->activeInHierarchy()) parts.push_back(BoxOf(*dog->GetComponent<eng::UIElement>(), dog->GetComponent<eng::UIElement>()->ScreenSize()));
        if (!amount->text.empty())
            parts.push_back(BoxOf(*amount, measure.MeasureText(amount->text, amount->FittedHeight(measure))));
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j) EXPECT_FALSE(parts[i].Overlaps(parts[j])) << i << " covers " << j;
        EXPECT_EQ(coin->activeInHierarchy(), r.eType != game::ETypeReward::SKIN);
        EXPECT_EQ(dog->activeInHierarchy(), r.eType != game::ETypeReward::COIN);
        if (r.eType == game::ETypeReward::COIN) continue;
        const eng::PuppetModel* model = dog->GetComponent<game::DobboAnimController>()->uiModel();
        ASSERT_NE(model, nullptr);
        for (const eng::PuppetModel* other : dogs) EXPECT_NE(model, other) << "two skin days show the same dog";
        dogs.push_back(model);
    }
    EXPECT_EQ(dogs.size(), 3u);
}

}  // namespace

// The day that can be taken pulses, so its frame lands on fractions of pixels: drawn across the pulse, a row
// through it just under the day's title shows the fill from frame to frame, with no line of what lies under
// it where the frame's parts meet.
TEST(PopupLogginReward, TheDayToTakeIsDrawnWithoutSeamsAsItPulses) {
    PopupRun run("normal:1");
    run.ui().ShowPopupLogginReward();
    run.game->StepSeconds(1);
    auto& popup = run.Controller<game::PopupLogginRewardController>("PopupLogginReward");
    eng::GameObject* tile = nullptr;
    for (const game::RewardLoggin& r : popup.rewardLoggins)
        if (eng::GameObject* t = r.itemLogginRewardController->gameObject().FindChild("objCanTake"); t && t->activeInHierarchy())
            tile = t;
    ASSERT_NE(tile, nullptr) << "no day to take on a first visit";
    app::OffscreenCanvas& canvas = run.game->canvas();
    auto near = [](eng::Color a, eng::Color b) {
        return std::abs(a.r - b.r) < 0.06f && std::abs(a.g - b.g) < 0.06f && std::abs(a.b - b.b) < 0.06f;
    };
    int seams = 0;
    for (int frame = 0; frame < 40; ++frame) {
        run.game->Step(3);
        canvas.Draw(run.game->scene());
        const auto* e = tile->GetComponent<eng::UIElement>();
        const eng::Vec2 tl = e->ScreenCenter() - e->ScreenSize() * 0.5f, br = e->ScreenCenter() + e->ScreenSize() * 0.5f;
        const int y = static_cast<int>(tl.y + e->ScreenSize().y * 0.27f);
        const eng::Color fill = canvas.Pixel(static_cast<int>(e->ScreenCenter().x), y);
        for (int x = static_cast<int>(tl.x) + 8; x <= static_cast<int>(br.x) - 8; ++x)
            if (!near(canvas.Pixel(x, y), fill)) {
                ADD_FAILURE() << "frame " << frame << ": at " << x << "," << y << " the fill gives way";
                ++seams;
                break;
            }
        if (seams >= 3) break;
    }
}
