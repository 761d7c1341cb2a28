/*
 * Shows one shop item and carries out its buttons. Init dresses the item from the catalogue entry
 * and the player's record, and stores the id, kind and condition count that the button handlers
 * act on later, so it must run before them. Selecting, buying and watching an ad change the record
 * and then go through ReloadPopupSelectSkins, which shows the shop again on the item's tab instead
 * of editing the buttons in place. The login button just moves the player to another popup.
 */
#include "game/screens/SceneManagers.h"
#include "game/screens/ItemSkinsController.h"

#include <string>

#include "engine/platform/log.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/level/DobboAnimController.h"
#include "game/level/LevelController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/sound/AudioManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/PopupSkinsController.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

void ItemSkinsController::AddOperations(eng::UIOperationTable& table) {
    table["SetCurrentSkin"] = [this] { SetCurrentSkin(); };
    table["TakeSkinByCoin"] = [this] { TakeSkinByCoin(); };
    table["TakeSkinByAds"] = [this] { TakeSkinByAds(); };
    table["TakeSkinByLoggin"] = [this] { TakeSkinByLoggin(); };
}

void ItemSkinsController::DeclareWidgets(eng::UIWidgetTable& t) {
    // The order fixes the slot numbers used in Init: 0 use, 1 in use, 2 coin, 3 ads, 4 login.
    t.NeedEach({"btnUse", "btnInUse", "btnCoin", "btnAds", "btnLoggin"}, listButton);
    t.Need("iconLock", iconLock);
    t.Need("skinNull", skinNull);
    listTextCondition.assign(2, nullptr);  // by position: the price, the ads watched
    t.Need("txtPrice", listTextCondition[0]);
    t.Need("txtAds", listTextCondition[1]);
    t.Need("iconLine", iconLine);
    t.Need("dobboAnimController", dogStand_);
}

void ItemSkinsController::WidgetsBound() {
    if (dogStand_) {
        dobboAnimController = dogStand_->GetComponent<DobboAnimController>();
        if (!dobboAnimController) dobboAnimController = dogStand_->AddComponent<DobboAnimController>();
    }
}

void ItemSkinsController::Init(int id, ETypeSkin eTypeSkin) {
    idSkin = id;
    eTypeSkin_ = eTypeSkin;
    // Switched on first because an item that last showed a line had this object turned off further
    // down.
    if (dobboAnimController && dobboAnimController->objAnim) dobboAnimController->objAnim->SetActive(true);
    SetShown(skinNull, false);
    const SceneManagers& m = Managers(*this);
    const SkinDB* entry = m.skins.GetSkinsByID(id, eTypeSkin);
    const DataSkin* data = m.record.GetDataSkinByID(id, eTypeSkin);
    if (!entry || !data) return;
    conditionvalue_ = entry->conditionCounts;
    auto slot = [&](int i, bool on) {
        if (i < static_cast<int>(listButton.size())) SetShown(listButton[i], on);
    };
    if (data->isUnlock) {
        SetShown(iconLock, false);
        for (int i : {2, 3, 4}) slot(i, false);
        const PlayerData& d = m.record._playerData;
        // Characters and lines each have their own current id, so the same number can be in use in
        // one kind and not in the other.
        bool current = (eTypeSkin == ETypeSkin::CHARACTER ? d.currentSkin : d.currentSkinLine) == id;
        slot(0, !current);
        slot(1, current);
    } else {
        SetShown(iconLock, true);
        slot(0, false);
        slot(1, false);
        // Each case sets all three locked slots, so no button stays from an earlier condition;
        // slots 0 and 1 are already off.
        switch (entry->conditionUnlock) {
            case EConditionUnlock::COIN:
                if (listTextCondition[0]) listTextCondition[0]->text = std::to_string(conditionvalue_);
                slot(2, true), slot(3, false), slot(4, false);
                break;
            case EConditionUnlock::ADS:
                // Progress over goal: 1 ad watched of 3 reads 1 / 3.
                if (listTextCondition[1])
                    listTextCondition[1]->text = std::to_string(data->currentProgress) + " / " + std::to_string(conditionvalue_);
                slot(3, true), slot(2, false), slot(4, false);
                break;
            case EConditionUnlock::LOGGINREWARD:
                slot(4, true), slot(2, false), slot(3, false);
                break;
        }
    }
    // A line is shown by its picture and a character by the animated dog, so each branch hides the
    // other's view.
    if (eTypeSkin == ETypeSkin::LINE) {
        if (dobboAnimController && dobboAnimController->objAnim) dobboAnimController->objAnim->SetActive(false);
        if (iconLine) {
            iconLine->gameObject().SetActive(true);
            iconLine->image = entry->iconSkin;
        }
    } else {
        if (dobboAnimController) {
            dobboAnimController->SetSkinDobboByID(id, true);
            dobboAnimController->SetInitialSkin(EStateSkinDobbo::WIN, true);
        }
        if (iconLine) iconLine->gameObject().SetActive(false);
    }
}

void ItemSkinsController::SetCurrentSkin() {
    ClickSound();
    Managers(*this).record.ChangeCurrentSkin(idSkin, eTypeSkin_);
    // A level already present is told of the new character at once; a new line is not passed on
    // here.
    if (eTypeSkin_ == ETypeSkin::CHARACTER)
        if (auto* level = LevelController::Instance.get()) level->ChangeSkinDobbo();
    ReloadPopupSelectSkins();
}

void ItemSkinsController::TakeSkinByCoin() {
    ClickSound();
    const SceneManagers& m = Managers(*this);
    // Having exactly the price is enough: at 500, a player with 500 coins buys and one with 499
    // gets the add-coin popup.
    if (m.record._playerData.coinCounts < conditionvalue_) {
        m.ui.ShowPopupAddCoin();
        return;
    }
    m.record.ChangeCoinPlayer(-conditionvalue_);
    // Passes the whole condition count as the amount, where the ad path passes 1 for each ad.
    m.record.ChangeDataSkin(idSkin, conditionvalue_, eTypeSkin_);
    m.audio.PlayCoinSound();
    ReloadPopupSelectSkins();
}

void ItemSkinsController::TakeSkinByAds() {
    ClickSound();
    // The shop outlives the ad; the item is rebuilt only when the catalogue changes size.
    eng::GameObject* shop = gameObject().parent();
    while (shop && !shop->GetComponent<PopupSkinsController>()) shop = shop->parent();
    if (!shop) return;
    // Copied out because the item may be gone when the ad ends: the record is then still credited
    // through the copies, and just the reload is skipped.
    int id = idSkin;
    ETypeSkin kind = eTypeSkin_;
    eng::Ref<ItemSkinsController> self = ref<ItemSkinsController>();
    shop->GetComponent<PopupSkinsController>()->StartRoutine(Managers(*this).ads.ShowRewardedVideo(
        [self, id, kind] {
            if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeDataSkin(id, 1, kind);
            if (auto* item = self.get()) item->ReloadPopupSelectSkins();
            TrackingClass::AdsTracking("ads_reward", "popup_skin", "re_skin", "succeed");
        },
        [] { TrackingClass::AdsTracking("ads_reward", "popup_skin", "re_skin", "fail"); }));
}

void ItemSkinsController::TakeSkinByLoggin() {
    ClickSound();
    UIManager& ui = Managers(*this).ui;
    ui.ShowPopupLogginReward();
    // Closing comes last, through a local reference, so nothing of this item is used after its own
    // popup closes.
    ui.ClosePopupSkins();
}

void ItemSkinsController::ReloadPopupSelectSkins() {
    UIManager& ui = Managers(*this).ui;
    ui.ShowPopupSkins(false);
    // Looked up after the show call, so a shop that was not open has had its chance to appear; if
    // there is still none, no tab is changed.
    eng::GameObject* shop = ui.FindScreen("PopupSkins");
    auto* c = shop ? shop->GetComponent<PopupSkinsController>() : nullptr;
    if (!c) return;
    // The item's own kind picks the tab, which brings the player back to the list the tap came
    // from.
    if (eTypeSkin_ == ETypeSkin::LINE) c->ChangeTabLine();
    else c->ChangeTabCharacter();
}

}  // namespace game
