/*
 * Shows one notice or offer at a time about locked modes and nightmare levels, and carries out the
 * unlocks they sell. Init hides all the panels and turns the content type into the one to show; it
 * also records whether the offer is an invite, which later decides the level UnlockLV opens.
 * Nightmare levels and the lion mode can each be had for a video or for coins. Coins are checked
 * and taken before the unlock, while a video unlocks only from its success callback.
 */
#include "game/screens/PopupNoNMController.h"

#include <string>

#include "engine/scene/scene.h"
#include "game/online/RemoteConfig.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/SceneManagers.h"
#include "game/screens/UIManager.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

void PopupNoNMController::AddOperations(eng::UIOperationTable& table) {
    // The argument is the way of paying: 1 for a video, 0 for coins. UnlockLevelNM ignores other
    // values, apart from closing the battle screen for an invite.
    table["UnlockLevelNMByAds"] = [this] { UnlockLevelNM(1); };
    table["UnlockLevelNMByCoin"] = [this] { UnlockLevelNM(0); };
    table["BackToPopupSelectLVNM"] = [this] { BackToPopupSelectLVNM(); };
    table["ShowListLvQueenBee"] = [this] { ShowListLvQueenBee(); };
    table["ShowListLvLione"] = [this] { ShowListLvLione(); };
    table["UnlockMode"] = [this] { UnlockMode(); };
    table["UnlockBuyMode"] = [this] { UnlockBuyMode(); };
}

void PopupNoNMController::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("txt", txt);
    t.Need("txtCantPlayMode", txtCantPlayMode);
    t.Need("contenUnlock", contenUnlock);
    t.Need("contenNoti", contenNoti);
    t.Need("unlockType1", unlockType1);
    t.Need("unlockType2", unlockType2);
    t.Need("infoModeNM", infoModeNM);
    t.NeedEach({"contentQueenBee0", "contentQueenBee1", "contentQueenBee2"}, listContentQueenBee);
    t.NeedEach({"contentLion0", "contentLion1", "contentLion2"}, listContentLion);
}

// Clears the panels of the previous notice, since the same popup object serves all content types
// and Init only ever switches panels on.
void PopupNoNMController::CloseAllObj() {
    for (const auto& o : listContentQueenBee) SetShown(o, false);
    for (const auto& o : listContentLion) SetShown(o, false);
    for (const auto* o : {&contenUnlock, &contenNoti, &unlockType1, &unlockType2, &infoModeNM}) SetShown(*o, false);
}

void PopupNoNMController::Init(int contentType, bool fromNightmareLevel) {
    CloseAllObj();
    type = contentType;
    fromLVNM = fromNightmareLevel;
    auto notice = [&](const std::string& text) {
        SetShown(contenNoti, true);
        if (txt) txt->text = text;
    };
    // An index past the end of the list shows nothing, so a list with fewer panels than expected
    // does no harm.
    auto panel = [](const std::vector<eng::Ref<eng::GameObject>>& list, int i) {
        if (i < static_cast<int>(list.size())) SetShown(list[i], true);
    };
    // Checked before the cast, as the number comes from the caller. Out of range, the panels stay
    // hidden, though type and fromLVNM already hold the new values.
    if (contentType < static_cast<int>(ModeNotice::NightmareLocked) || contentType > static_cast<int>(ModeNotice::LionOpened))
        return;
    switch (static_cast<ModeNotice>(contentType)) {
        case ModeNotice::NightmareLocked:
            notice("Overcoming " + std::to_string(RemoteConfig::completeLVToPlayNightmare) + " levels to open this Mode");
            break;
        case ModeNotice::NightmareFinishCurrent:
            notice("Plase conplete current level to unlock new level.\nCurrent level: " +
                   std::to_string(Managers(*this).record.GetIndexLVNMMax()));
            break;
        case ModeNotice::NightmareFinishPrevious: notice("Complete previous levels to unlock this level"); break;
        // Both offers share one panel and differ only in closeUIBattle: the invite sets it and the
        // next-level offer clears it. UnlockLevelNM and UnlockLV read it later, so it has to be
        // set here on each showing.
        case ModeNotice::NightmareNextOffer:
        case ModeNotice::NightmareInvite:
            SetShown(contenUnlock, true);
            ChangeContentUnlockLVNM();
            closeUIBattle = contentType == static_cast<int>(ModeNotice::NightmareInvite);
            break;
        case ModeNotice::NightmareInfo: SetShown(infoModeNM, true); break;
        case ModeNotice::QueenLocked:
            panel(listContentQueenBee, 0);
            if (txtCantPlayMode)
                txtCantPlayMode->text = "Complete Level " + std::to_string(RemoteConfig::numberLvToPlayQueenBee) +
                                        " in mode normal to play this mode";
            break;
        case ModeNotice::QueenInfo: panel(listContentQueenBee, 1); break;
        case ModeNotice::QueenInvite: panel(listContentQueenBee, 2); break;
        case ModeNotice::LionLocked: panel(listContentLion, 0); break;
        case ModeNotice::LionInfo: panel(listContentLion, 1); break;
        case ModeNotice::LionOpened: panel(listContentLion, 2); break;
    }
}

// Counts the showings down and picks the form of the offer. From a stored 3, turn is 2 and then 1,
// both showing the first form; the next showing gives 0, which shows the second form and puts 3
// back to start the cycle again.
void PopupNoNMController::ChangeContentUnlockLVNM() {
    PlayerDataManager& pdm = Managers(*this).record;
    // The second form every third showing, the first form first.
    const int turn = pdm._playerData.coutdownUnlockLvNmByAds - 1;
    pdm.ChangeUnlockOfferTurn(turn > 0 ? turn : kOfferFormsCycle);
    SetShown(unlockType1, turn > 0);
    SetShown(unlockType2, turn <= 0);
}

void PopupNoNMController::UnlockLevelNM(int how) {
    const SceneManagers& m = Managers(*this);
    // An invite leads from the battle screen into a nightmare level, so that screen is closed
    // first.
    if (closeUIBattle) m.ui.CloseUIBattle();
    if (how == 1) {
        StartRoutine(m.ads.ShowRewardedVideo(
            [self = ref<PopupNoNMController>()] {
                if (auto* p = self.get()) p->UnlockLV();
                TrackingClass::AdsTracking("ads_reward", "popup_unlock_level_nightmare", "re_unlock_level", "succeed");
                if (auto* p = self.get()) p->ClosePopup();
            },
            [] { TrackingClass::AdsTracking("ads_reward", "popup_unlock_level_nightmare", "re_unlock_level", "fail"); }));
        return;
    }
    if (how != 0) return;
    // Exactly 100 coins is enough; with 99 the add-coin popup opens and this offer stays up,
    // nothing having been taken.
    if (m.record._playerData.coinCounts < kLevelPrice) {
        m.ui.ShowPopupAddCoin();
        return;
    }
    m.record.ChangeCoinPlayer(-kLevelPrice);
    UnlockLV();
    ClosePopup();
}

// Opens one nightmare level and starts it. An invite goes to the level GetIndexLVNMMax gives,
// while the next-level offer goes one past the current: with currentLVNM at 4, level 5 is written
// and made current.
void PopupNoNMController::UnlockLV() {
    const SceneManagers& m = Managers(*this);
    PlayerDataManager& pdm = m.record;
    if (closeUIBattle) {
        pdm.ChangeDataLV(pdm.GetIndexLVNMMax(), 0, ETypeLevel::NIGHTMARE);
        pdm.ChangeCurrentLv(pdm.GetIndexLVNMMax(), ETypeLevel::NIGHTMARE);
    } else {
        int next = pdm._playerData.currentLVNM + 1;
        pdm.ChangeDataLV(next, 0, ETypeLevel::NIGHTMARE);
        pdm.ChangeCurrentLv(next, ETypeLevel::NIGHTMARE);
    }
    // The level is read from the record again, so ChangeCurrentLv has to come before this.
    m.play.SpawnLV(pdm._playerData.currentLVNM, ETypeLevel::NIGHTMARE);
}

void PopupNoNMController::BackToPopupSelectLVNM() {
    // Only a popup opened from within a nightmare level has a level to leave; otherwise closing it
    // is enough.
    if (fromLVNM) Managers(*this).play.LeaveLevelForList(ETypeLevel::NIGHTMARE);
    ClosePopup();
}

void PopupNoNMController::ShowListLvQueenBee() { LeaveForList(ETypeLevel::BEEQUEEN); }

void PopupNoNMController::ShowListLvLione() { LeaveForList(ETypeLevel::LION); }

// Shared by the bee-queen and lion buttons: the level is left for that mode's list, and then the
// popup closes.
void PopupNoNMController::LeaveForList(ETypeLevel mode) {
    Managers(*this).play.LeaveLevelForList(mode);
    ClosePopup();
}

void PopupNoNMController::UnlockMode() {
    StartRoutine(Managers(*this).ads.ShowRewardedVideo(
        [self = ref<PopupNoNMController>()] {
            // The unlock goes through the global instance, so it is recorded even if the popup has
            // gone while the video played; only the follow-up notice needs the popup.
            if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeUnlockModeLion(true);
            TrackingClass::AdsTracking("ads_reward", "popup_unlock_mode_lion", "re_unlock_mode", "succeed");
            if (auto* p = self.get()) p->LionOpened();
        },
        [] { TrackingClass::AdsTracking("ads_reward", "popup_unlock_mode_lion", "re_unlock_mode", "fail"); }));
}

void PopupNoNMController::UnlockBuyMode() {
    const SceneManagers& m = Managers(*this);
    // The price is checked first, so a short balance leaves both the coins and the lion mode
    // unchanged.
    if (m.record._playerData.coinCounts < kLionPrice) {
        m.ui.ShowPopupAddCoin();
        return;
    }
    m.record.ChangeCoinPlayer(-kLionPrice);
    m.record.ChangeUnlockModeLion(true);
    LionOpened();
}

// The offer closes, and the popup says the mode is open with the way to its levels.
void PopupNoNMController::LionOpened() {
    // Closed before the new notice is shown; in the other order, this close would hide the same
    // popup just after it reopened.
    ClosePopup();
    ShowModeNotice(ModeNotice::LionOpened);
}

void PopupNoNMController::ClosePopup() { gameObject().SetActive(false); }

// Does nothing when there is no UI manager.
void ShowModeNotice(ModeNotice notice, bool fromNightmareLevel) {
    if (auto* ui = UIManager::Instance.get()) ui->ShowPopupNoNightmare(static_cast<int>(notice), fromNightmareLevel);
}

}  // namespace game
