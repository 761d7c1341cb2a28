/*
 * Fills the rows of the four level lists and handles what their buttons do. The lists inherit
 * paging from LevelListBase and pass their mode, and for nightmare the price, to the row
 * controllers. A nightmare item either plays its level or buys it, and both paths work on the id
 * and price given by the last Init. Buying takes coins from the player's record, which a rewarded
 * video started from the nightmare list can fill up.
 */
#include "game/screens/LevelLists.h"

#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/sound/AudioManager.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/PopupNoNMController.h"
#include "game/screens/SceneManagers.h"
#include "game/screens/UIManager.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

void PopupListLVController::AddOperations(eng::UIOperationTable& table) {
    // The base call keeps NextPage and PreviousPage in the table beside the operation added here.
    LevelListBase::AddOperations(table);
    table["BackToHome"] = [this] { BackToHome(); };
}

void PopupListLVController::OnUpdate() {
    if (BackPressed(*this)) BackToHome();
}

void PopupListLVController::BackToHome() {
    Managers(*this).ui.ShowUIHome();
    ClosePopup();
}

void PopupListLVController::InitRow(eng::GameObject& row, int id, int score) {
    // The component is the one AddRowController put on the row; a row without it is left as it is.
    if (auto* r = row.GetComponent<RowLVController>()) r->Init(id, score, ETypeLevel::NORMAL);
}

void PopupSelectLvBeeQueenController::OnUpdate() {
    if (BackPressed(*this)) Managers(*this).ui.ClosePopupSelectLVBeeQueen();
}

void PopupSelectLvBeeQueenController::InitRow(eng::GameObject& row, int id, int score) {
    if (auto* r = row.GetComponent<RowLVController>()) r->Init(id, score, ETypeLevel::BEEQUEEN);
}

void PopupSelectLvLionController::OnUpdate() {
    if (BackPressed(*this)) Managers(*this).ui.ClosePopupSelectLVLion();
}

void PopupSelectLvLionController::InitRow(eng::GameObject& row, int id, int score) {
    if (auto* r = row.GetComponent<RowLVController>()) r->Init(id, score, ETypeLevel::LION);
}

void ItemLvNMController::AddOperations(eng::UIOperationTable& table) {
    table["SetCurrentLV"] = [this] { SetCurrentLV(); };
    table["UnlockLV"] = [this] { UnlockLV(); };
}

void ItemLvNMController::DeclareWidgets(eng::UIWidgetTable& t) {
    look.Declare(t);
    t.Need("txtCoinUnlock", txtCoinUnlock);
}

// Called for new and reused rows alike, so each value of the previous level is overwritten.
void ItemLvNMController::Init(int idLv, int score, int coinUnlock) {
    id_ = idLv;
    score_ = score;
    coinUnlock_ = coinUnlock;
    if (txtCoinUnlock) txtCoinUnlock->text = std::to_string(coinUnlock);
    look.SetNumber(idLv);
    look.Show(score, false);  // the current nightmare level gets no look of its own
    look.SetStars(score);
}

// Does not test score_, so it is meant for an item whose level is already open. The choice is
// recorded before the level is spawned, and the list closes last.
void ItemLvNMController::SetCurrentLV() {
    const SceneManagers& m = Managers(*this);
    m.audio.PlayBtnSound();
    m.record.ChangeCurrentLv(id_, ETypeLevel::NIGHTMARE);
    m.play.SpawnLV(id_, ETypeLevel::NIGHTMARE);
    m.ui.ShowUIBattleNM();
    m.ui.ClosePopupSelectLVNM();
}

void ItemLvNMController::UnlockLV() {
    const SceneManagers& m = Managers(*this);
    m.audio.PlayBtnSound();
    int last = m.record.GetIndexLVNMMax();  // the highest open nightmare level
    // A score of 0 means open but not finished, and a negative one not open.
    int valueM = m.record.GetScoreLevel(last, ETypeLevel::NIGHTMARE);
    // Level 1 has no level before it, so it skips the order checks and needs only the coins.
    if (id_ != 1) {
        // If level 4 is the highest open one with score 0, item 5 is told to finish the current
        // level, while item 6 falls to the next check. Once level 4 has a score above 0, item 5
        // goes on to the price and item 6 is still refused.
        if (valueM == 0 && id_ == last + 1) {
            ShowModeNotice(ModeNotice::NightmareFinishCurrent);
            return;
        }
        if ((valueM < 0 && last < id_) || id_ > last + 1) {
            ShowModeNotice(ModeNotice::NightmareFinishPrevious);
            return;
        }
    }
    // Having exactly the price is enough: 100 coins buy a level that costs 100.
    if (m.record._playerData.coinCounts < coinUnlock_) {
        m.ui.ShowPopupAddCoin();
        return;
    }
    m.record.ChangeCoinPlayer(-coinUnlock_);
    // Writing score 0 opens the level, which then has to be finished before the next can be
    // bought.
    m.record.ChangeDataLV(id_, 0, ETypeLevel::NIGHTMARE);
    m.ui.ShowPopupSelectLVNM(false);
}

void PopupSelectLvNMController::Load(const eng::FieldReader& f) {
    LevelListBase::Load(f);
    coinToUnlockLv = f.Int("coinToUnlockLv", coinToUnlockLv);
    // A negative price would pass the coin check and add coins on unlocking; 0 is allowed and
    // makes levels free.
    if (coinToUnlockLv < 0) f.Fail("coinToUnlockLv", "a price must not be negative");
}

void PopupSelectLvNMController::AddOperations(eng::UIOperationTable& table) {
    LevelListBase::AddOperations(table);
    table["BackToHome"] = [this] { BackToHome(); };
    table["AddCoinByAds"] = [this] { AddCoinByAds(); };
}

void PopupSelectLvNMController::OnUpdate() {
    if (BackPressed(*this)) BackToHome();
}

void PopupSelectLvNMController::AddCoinByAds() {
    StartRoutine(Managers(*this).ads.ShowRewardedVideo(
        [] {
            TrackingClass::AdsTracking("ads_reward", "popup_lv_nightmare", "re_add_50_coin", "succeed");
            // The coins come only with the success callback. It reaches the record through
            // Instance and captures nothing, so it does not depend on this popup. The amount is
            // also written into the tracking label.
            if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeCoinPlayer(50);
        },
        [] { TrackingClass::AdsTracking("ads_reward", "popup_lv_nightmare", "re_add_50_coin", "fail"); }));
}

void PopupSelectLvNMController::BackToHome() {
    Managers(*this).ui.ShowUIHome();
    ClosePopup();
}

void PopupSelectLvNMController::InitRow(eng::GameObject& row, int id, int score) {
    if (auto* r = row.GetComponent<ItemLvNMController>()) r->Init(id, score, coinToUnlockLv);
}

}  // namespace game
