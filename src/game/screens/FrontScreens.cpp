/*
 * Drives the loading and home screens. Loading fills a slider by frame time and, when it is full,
 * starts a routine that shows the app-open ad, opens a level or home, and closes the popup after a
 * short delay; three flags carry that progress between updates, and Init resets them. Home rereads
 * the player record each frame for its locks, icon and level text, and its mode buttons meet in
 * PlayMode, which starts a level or shows a notice.
 */
#include "game/screens/FrontScreens.h"

#include <string>

#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/online/RemoteConfig.h"
#include "game/ads/AdvertisementManager.h"
#include "game/ads/AppBannerCollapseAdManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/level/GamePlayManager.h"
#include "game/progress/Modes.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/PopupNoNMController.h"
#include "game/screens/SceneManagers.h"
#include "game/screens/UIManager.h"
#include "game/screens/ScreenWidgets.h"

namespace game {

// Loading.

void PopupLoadingController::DeclareWidgets(eng::UIWidgetTable& t) { t.Need("sliderLoading", sliderLoading); }

void PopupLoadingController::Init() {
    readyLoading = false;
    if (sliderLoading) {
        sliderLoading->minValue = 0.0f;
        sliderLoading->value = 0.0f;
        // The bar's value is elapsed seconds, so after 1.25 of the 5 it stands at a quarter.
        sliderLoading->maxValue = kLoadingSeconds;
    }
    checkLoading = true;
    loadingDone = false;
    AdvertisementManager& ads = Managers(*this).ads;
    // Set before the ad call and held until ShowUiHome clears it, so it covers the whole fill.
    ads.isLoading = true;
    ads.ShowOpenAdsAtStartGame();
}

void PopupLoadingController::CheckLoadding() {
    // Once the routine has begun, loadingDone ends the filling; otherwise the full bar would start
    // another routine on each frame of the closing delay.
    if (loadingDone || !sliderLoading) return;
    auto dt = static_cast<float>(scene().time().deltaTime);
    auto fill = [&] { sliderLoading->value = std::min(sliderLoading->maxValue, sliderLoading->value + dt); };
    // The first update after Init fills once and swaps the two flags without testing for the end,
    // so even a very long first frame leaves ShowUiHome to a later update.
    if (!readyLoading && checkLoading) {
        fill();
        readyLoading = true;
        checkLoading = false;
        return;
    }
    fill();
    if (sliderLoading->value >= sliderLoading->maxValue) ShowUiHome();
}

void PopupLoadingController::ShowUiHome() {
    readyLoading = false;
    Managers(*this).ads.isLoading = false;
    StartRoutine(CRWaitToShowHomeUI());
}

eng::Routine PopupLoadingController::CRWaitToShowHomeUI() {
    loadingDone = true;
    ShowAppOpenAd();
    const SceneManagers& m = Managers(*this);
    if (m.record._playerData.firstTimeLoggin) m.play.SpawnCurrentLV();
    else m.ui.ShowUIHome();
    // The next screen is asked for before this wait, so the popup is still there while it opens.
    co_await eng::WaitSeconds(kCloseDelay);
    ClosePopup();
}

void PopupLoadingController::ShowAppOpenAd() { AppOpenAdManager::Instance().ShowAdIfAvailable(); }

void PopupLoadingController::ClosePopup() {
    // The banner is asked for at closing time, before the base class closes the popup.
    if (auto* banner = AppBannerCollapseAdManager::Instance()) banner->ShowBannerCollapse();
    PopupBase::ClosePopup();
}

// Home.

void UIHomeController::Load(const eng::FieldReader& f) { speed = f.Float("speed", speed); }

void UIHomeController::AddOperations(eng::UIOperationTable& table) {
    table["StartGame"] = [this] { StartGame(); };
    table["PlayModeNightmare"] = [this] { PlayModeNightmare(); };
    table["PlayModQueenBee"] = [this] { PlayModQueenBee(); };
    table["PlayModeLion"] = [this] { PlayModeLion(); };
}

void UIHomeController::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("bgSprite", bgSprite);
    t.Need("buttonNoAds", buttonNoAds);
    t.Need("buttonShowLVQueen", buttonShowLVQueen);
    t.Need("iconAds", iconAds);
    t.Need("lockNightmare", lockNightmare);
    t.Need("lockQueenBee", lockQueenBee);
    t.Need("txtLevel", txtLevel);
}

void UIHomeController::Init() {
    PopupBase::Init();
    SetShown(buttonNoAds, true);
    SetShown(buttonShowLVQueen, true);
}

void UIHomeController::OnUpdate() {
    const SceneManagers& m = Managers(*this);
    m.ui.BackOnBaseScreen();
    auto dt = static_cast<float>(scene().time().deltaTime);
    // Both offsets fall at the same rate, so the background slides diagonally, by 0.2 a second on
    // each axis at the default speed.
    ofsetX_ -= dt * speed;
    ofsetY_ -= dt * speed;
    if (bgSprite) bgSprite->textureOffset = {ofsetX_, ofsetY_};
    SetShown(buttonNoAds, true);
    const PlayerData& d = m.record._playerData;
    // This icon is tied to the lion unlock and goes once that is set.
    SetShown(iconAds, !d.unlockModeLion);
    // The locks say what a tap would do: the thresholds are read again each frame, as each tap reads them.
    SetShown(lockNightmare, !m.record.IsModeOpen(ETypeLevel::NIGHTMARE));
    SetShown(lockQueenBee, !m.record.IsModeOpen(ETypeLevel::BEEQUEEN));
    if (txtLevel) txtLevel->text = "LEVEL " + std::to_string(d.currentLV);
}

void UIHomeController::StartGame() { Managers(*this).play.SpawnCurrentLV(); }

void UIHomeController::PlayModeNightmare() { PlayMode(ETypeLevel::NIGHTMARE); }

void UIHomeController::PlayModQueenBee() { PlayMode(ETypeLevel::BEEQUEEN); }

void UIHomeController::PlayModeLion() { PlayMode(ETypeLevel::LION); }

// A mode open to the player starts at its current level; a locked one says what opens it.
void UIHomeController::PlayMode(ETypeLevel mode) {
    const SceneManagers& m = Managers(*this);
    const ModeRow* row = ModeOf(mode);
    if (!row) return;
    if (!m.record.IsModeOpen(mode)) {
        // A row without a notice makes a tap on a locked mode do nothing.
        if (row->lockedNotice) ShowModeNotice(*row->lockedNotice);
    } else {
        // The row's current is a pointer to a PlayerData member, so it picks the level counter of
        // its mode and no branch per mode is needed.
        m.play.SpawnLV(m.record._playerData.*row->current, mode);
    }
}

}  // namespace game
