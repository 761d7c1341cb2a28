/*
 * Runs the level-failed popup: retry, skip for a rewarded video, and a button that opens outside
 * pages. Init picks the starting buttons from the current level's mode, and in a skippable mode a
 * routine brings the retry in later. Replaying and a paid skip both end in ClosePopup, which also
 * asks for an interstitial. A paid skip first settles the running level, then reports it as won.
 */
#include "game/screens/SceneManagers.h"
#include "game/screens/PopupLoseController.h"

#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "game/boot/GameServices.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/level/LevelController.h"
#include "game/level/ObjProtectedController.h"
#include "game/bees/SpawnBeeController.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/Modes.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/ScreenWidgets.h"
#include "game/screens/UIBattleController.h"

namespace game {

void PopupLoseController::AddOperations(eng::UIOperationTable& table) {
    table["RePlay"] = [this] { ClickSound(); RePlay(); };
    table["SkipLV"] = [this] { ClickSound(); SkipLV(); };
    table["MoreGame"] = [this] { ClickSound(); MoreGame(); };
}

void PopupLoseController::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("btnSkip", btnSkip);
    t.Need("btnRetry", btnRetry);
    t.Need("imgMoreGame", imgMoreGame);
}

// A level type without a mode row leaves the buttons as they were.
void PopupLoseController::Init() {
    const ModeRow* mode = ModeOf(Managers(*this).record._playerData.typeLevelCurrent);
    if (!mode) return;
    if (mode->skippable) {
        if (btnSkip) btnSkip->SetActive(true);
        StartRoutine(CRShowRetry());
    } else {
        // No skip for such a level: the retry is there at once.
        if (btnSkip) btnSkip->SetActive(false);
        if (btnRetry) btnRetry->SetActive(true);
    }
}

eng::Routine PopupLoseController::CRShowRetry() {
    co_await eng::WaitSeconds(kRetryWait);
    if (btnRetry) btnRetry->SetActive(true);
}

// Nothing is replayed without a battle HUD, but the popup still closes.
void PopupLoseController::RePlay() {
    if (auto* hud = UIBattleController::Instance.get()) hud->RePlay();
    ClosePopup();
}

void PopupLoseController::SkipLV() {
    StartRoutine(Managers(*this).ads.ShowRewardedVideo(
        [this] {
            auto* level = LevelController::Instance.get();
            if (level) {
                // The level is marked finished and its dogs, hives and movement are settled before
                // LevelWon, so the win is reported on a level already at rest.
                level->lvState = ELevelState::FINISH;
                for (auto& dog : level->listObjProtected)
                    if (auto* c = dog ? dog->GetComponent<ObjProtectedController>() : nullptr) c->SetStateAnim(EStateSkinDobbo::WIN);
                for (auto& hive : level->listTargetSpawbBee)
                    if (auto* s = hive ? hive->GetComponent<SpawnBeeController>() : nullptr) s->StopBeeMoveAndSound();
                level->StopDobboMove();
            }
            GamePlayManager::LevelWon(3, true);
            ClosePopup();
            TrackingClass::AdsTracking("ads_reward", "popup_lose", "re_skip", "succeed");
        },
        [] { TrackingClass::AdsTracking("ads_reward", "popup_lose", "re_skip", "fail"); }));
}

// The first press opens pages[0] and moves the state to 2, and later presses open pages[1], so the
// list must hold at least two entries.
void PopupLoseController::MoreGame() {
    const auto& pages = Services().build.moreGames;
    if (stateMoregame == 1) {
        stateMoregame = 2;
        OpenWebAddress(pages[0]);
    } else {
        OpenWebAddress(pages[1]);
    }
}

void PopupLoseController::ClosePopup() {
    // Hidden again so that the next Init of a skippable level starts its wait without the retry
    // showing.
    if (btnRetry) btnRetry->SetActive(false);
    PopupBase::ClosePopup();
    const SceneManagers& m = Managers(*this);
    // Started on the UI manager, not on this popup, which has just been closed.
    m.ui.StartRoutine(m.ads.ShowInterstitial(
        nullptr, [] { TrackingClass::AdsTracking("force_ads", "popup_lose", "fo", "succeed"); },
        [] { TrackingClass::AdsTracking("force_ads", "popup_lose", "fo", "fail"); }));
}

}  // namespace game
