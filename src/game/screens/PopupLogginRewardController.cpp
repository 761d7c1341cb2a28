/*
 * Runs the daily login reward: Load reads what each day gives, BuildDays makes the day views once,
 * and Init shows the state kept in the player's calendar. Init also stores the day on offer in
 * dayTakeReward_, which both claim methods pay out through Grant, so it has to run before a claim.
 * After paying, each claim calls Init again to redraw the days and swap the buttons for the
 * waiting text.
 */
#include "game/screens/SceneManagers.h"
#include "game/screens/PopupLogginRewardController.h"

#include <algorithm>

#include "engine/drawing/render.h"
#include "engine/interface/layout.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/boot/GameScene.h"
#include "game/online/TrackingClass.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/ads/AdvertisementManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/ItemLogginRewardController.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/SpawnCoinMove.h"

namespace game {

void PopupLogginRewardController::Load(const eng::FieldReader& f) {
    itemLoggin = f.String("itemLoggin", itemLoggin);
    // Without the field the rewards already in place are kept.
    if (!f.Has("rewardLoggins")) return;
    const auto& list = f.raw()["rewardLoggins"];
    if (!list.is_array() || list.size() != kLoginDays) f.Fail("rewardLoggins", "must list the seven days' rewards");
    rewardLoggins.clear();
    for (const auto& entry : list) {
        // Carries the place in the data along, so a failure in one day's entry names the list it
        // came from.
        eng::FieldReader day(entry, f.where() + ": rewardLoggins");
        RewardLoggin r;
        std::string kind = day.Enum("eType", {"COIN", "SKIN", "ALL"}, "COIN");
        r.eType = kind == "SKIN" ? ETypeReward::SKIN : kind == "ALL" ? ETypeReward::ALL : ETypeReward::COIN;
        r.valueCoin = day.Int("valueCoin", 0);
        r.idSkin = day.Int("idSkin", 0);
        if (r.valueCoin < 0) day.Fail("valueCoin", "must not be negative");
        // Applies to SKIN and ALL days; a COIN day may leave idSkin at 0.
        if (r.eType != ETypeReward::COIN && r.idSkin < 1) day.Fail("idSkin", "names a character skin from 1 up");
        // A skin the catalogue lacks would be granted as nothing: the day gives its coins alone, and says so.
        if (auto* db = SkinDatabaseController::Instance.get(); db && r.eType != ETypeReward::COIN) {
            // The check needs a catalogue that already exists; without one the id is taken as
            // written.
            const std::vector<int> ids = db->SkinIds(ETypeSkin::CHARACTER);
            if (std::find(ids.begin(), ids.end(), r.idSkin) == ids.end()) {
                // The day is not stored yet, hence the 1 added: with two days in the list, the
                // message speaks of day 3.
                const std::string line = f.where() + ": rewardLoggins day " + std::to_string(rewardLoggins.size() + 1) +
                                         ": idSkin " + std::to_string(r.idSkin) + " is no character skin of the catalogue (it has " +
                                         std::to_string(ids.size()) + "); the day gives its coins only";
                eng::log::Error(line);
                DataProblemsOf(db->scene()).lines.push_back(line);
                // valueCoin stays as read, so a former SKIN day that names no coins is left with
                // 0.
                r.eType = ETypeReward::COIN;
            }
        }
        rewardLoggins.push_back(r);
    }
}

void PopupLogginRewardController::AddOperations(eng::UIOperationTable& table) {
    table["ClaimReward"] = [this] { ClickSound(); ClaimReward(); };
    table["ClaimX2Reward"] = [this] { ClickSound(); ClaimX2Reward(); };
}

void PopupLogginRewardController::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("btnClaim", btnClaim);
    t.Need("btnClaimX2", btnClaimX2);
    t.Need("transformDays", transformDays_);
    t.Maybe("txtTomorrow", txtTomorrow_);
}

void PopupLogginRewardController::DeclareTemplates(std::vector<eng::UITemplateUse>& uses) const {
    uses.push_back({"itemLoggin", itemLoggin, [](eng::GameObject& day) { day.AddComponent<ItemLogginRewardController>(); }});
}

void PopupLogginRewardController::WidgetsBound() { spawnCoinMove_ = gameObject().GetComponent<SpawnCoinMove>(); }

void PopupLogginRewardController::BuildDays() {
    // Set before the container is checked, so a missing container is not tried again; the days
    // then have no views and Init passes over them.
    daysBuilt_ = true;
    eng::GameObject& s = gameObject();
    eng::GameObject* days = transformDays_.get();
    if (!days) return;
    // The days' views are built once from the day template, in day order.
    std::vector<eng::UITemplateUse> uses;
    DeclareTemplates(uses);
    for (std::size_t k = 0; k < rewardLoggins.size(); ++k) {
        auto* item = eng::BuildTemplateItem(*days, uses.front())->GetComponent<ItemLogginRewardController>();
        // Days count from 1 while the list counts from 0.
        item->SetDay(static_cast<int>(k) + 1);
        rewardLoggins[k].itemLogginRewardController = item;
    }
    eng::FitLayout(s, scene().camera().screenSize);
}

// Called on showing and after each claim. Without a calendar it stops early, leaving the buttons
// and dayTakeReward_ as they were.
void PopupLogginRewardController::Init() {
    if (!daysBuilt_) BuildDays();
    const PlayerData& d = Managers(*this).record._playerData;
    if (!d.dataLoginReward) return;
    const IdMap& calendar = *d.dataLoginReward;
    // Only a stored 0 can be claimed. Grant writes 1, and a day absent from the calendar reads as
    // -1, so both hide the claim buttons.
    bool claimable = calendar.Get(d.indexRewardToday).value_or(-1) == 0;
    if (btnClaim) btnClaim->SetActive(claimable);
    if (btnClaimX2) btnClaimX2->SetActive(claimable);
    if (txtTomorrow_) txtTomorrow_->SetActive(!claimable);
    for (int k = 1; k <= static_cast<int>(rewardLoggins.size()); ++k) {
        const RewardLoggin& r = rewardLoggins[k - 1];
        ItemLogginRewardController* view = r.itemLogginRewardController;
        if (!view) continue;
        int state = calendar.Get(k).value_or(-1);
        switch (r.eType) {
            case ETypeReward::COIN: view->InitItemCoin(state, r.valueCoin, r.eType); break;
            case ETypeReward::SKIN: view->InitItemSkin(state, r.idSkin, r.eType); break;
            case ETypeReward::ALL: view->InitAllReward(state, r.idSkin, r.valueCoin, r.eType); break;
        }
    }
    // A claim pays the day that was on screen, even if the record moves on to another day while an
    // ad plays.
    dayTakeReward_ = d.indexRewardToday;
    // A day that gives both a coin and a dog shows them side by side: its row is measured again.
    eng::FitLayout(gameObject(), scene().camera().screenSize);
}

// Takes the number of flying coins, not their value. The day must be in range, which Grant has
// checked.
void PopupLogginRewardController::FlyCoins(int day, int coins) {
    if (!spawnCoinMove_ || coins <= 0) return;
    const RewardLoggin& r = rewardLoggins[day - 1];
    // The coins gather over the day they come from.
    if (r.itemLogginRewardController) spawnCoinMove_->listTargetSpawnCoin = r.itemLogginRewardController->coinArea;
    // The target is set and the coins are spawned before the routine that moves them starts.
    spawnCoinMove_->SpawnCoinObj(coins, &gameObject());
    spawnCoinMove_->StartRoutine(spawnCoinMove_->CRWaitToCoinMove(kFlightWait, kCoinsPerFlyingCoin));
}

// Pays one day and marks it as taken. It does not look at the calendar state; the hidden buttons
// keep a taken day from being claimed again.
void PopupLogginRewardController::Grant(int day, bool doubled) {
    // Also covers a claim before Init has stored a valid day.
    if (day < 1 || day > static_cast<int>(rewardLoggins.size())) return;
    PlayerDataManager& pdm = Managers(*this).record;
    const RewardLoggin& e = rewardLoggins[day - 1];
    // Doubling comes before the division, which drops any remainder: if a flying coin stood for
    // 10, a day of 25 would give 2 of them, or 5 when doubled rather than 4.
    int coins = (doubled ? 2 * e.valueCoin : e.valueCoin) / kCoinsPerFlyingCoin;
    // The coin amount is handed to the flight alone; no coin change is written to the record here.
    if (e.eType == ETypeReward::COIN || e.eType == ETypeReward::ALL) FlyCoins(day, coins);
    if (e.eType == ETypeReward::SKIN || e.eType == ETypeReward::ALL) pdm.ChangeDataSkin(e.idSkin, 1, ETypeSkin::CHARACTER);
    // Written for every reward type, so a day whose coins come to 0 still counts as taken.
    pdm.ChangeDataLogginReward(day, 1);
}

void PopupLogginRewardController::ClaimReward() {
    // The reward is granted and shown before the ad is requested, so it does not depend on how the
    // ad ends.
    Grant(dayTakeReward_, false);
    Init();
    const SceneManagers& m = Managers(*this);
    // Started on the ui manager, so the ad routine does not belong to this popup.
    m.ui.StartRoutine(m.ads.ShowInterstitial(
        nullptr, [] { TrackingClass::AdsTracking("force_ads", "btn_claim_daily_reward", "fo", "succeed"); },
        [] { TrackingClass::AdsTracking("force_ads", "btn_claim_daily_reward", "fo", "fail"); }));
}

// Unlike the plain claim, nothing is granted until the video succeeds. A failed video is only
// tracked, so the day stays open and can still be claimed either way.
void PopupLogginRewardController::ClaimX2Reward() {
    StartRoutine(Managers(*this).ads.ShowRewardedVideo(
        [this] {
            Grant(dayTakeReward_, true);
            TrackingClass::AdsTracking("ads_reward", "login_reward", "re_x2", "succeed");
            Init();
        },
        [] { TrackingClass::AdsTracking("ads_reward", "login_reward", "re_x2", "fail"); }));
}

}  // namespace game
