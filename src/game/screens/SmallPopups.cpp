#include "game/screens/SceneManagers.h"
#include "game/screens/SmallPopups.h"

#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "game/boot/GameServices.h"
#include "game/online/TrackingClass.h"
#include "game/boot/Version.h"
#include "game/ads/AdvertisementManager.h"
#include "game/sound/AudioManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "game/screens/ScreenWidgets.h"
#include "services/WebOpener.h"

namespace game {

namespace {

void OpenPage(const std::string& address, const char* what) {
    svc::WebOpener* web = Services().web;
    if (address.empty()) {
        eng::log::Warning(std::string("no ") + what + " address in the build settings");
        return;
    }
    if (!web || !web->Open(address)) eng::log::Warning(std::string("cannot open the ") + what + " page " + address);
    else eng::log::Info(std::string("opened the ") + what + " page " + address);
}

}  // namespace

// Settings.

void PopupSettingController::AddOperations(eng::UIOperationTable& table) {
    table["ChangeMusic"] = [this] { ChangeMusic(); };
    table["ChangeSound"] = [this] { ChangeSound(); };
}

void PopupSettingController::OnUpdate() {
    if (BackPressed(*this)) ClosePopup();
}

void PopupSettingController::DeclareWidgets(eng::UIWidgetTable& t) {
    t.NeedEach({"musicOn", "soundOn"}, btnActive);
    t.NeedEach({"musicOff", "soundOff"}, btnInActive);
    t.Need("txtVersion", txtVersion);
}

void PopupSettingController::WidgetsBound() {
    if (txtVersion) txtVersion->text = std::string("v") + Version();
}

void PopupSettingController::Init() {
    PopupBase::Init();
    const PlayerData& d = Managers(*this).record._playerData;
    music = d.musicOn;
    sound = d.soundOn;
    SetActiveButton();
}

void PopupSettingController::SetActiveButton() {
    if (btnActive.size() < 2 || btnInActive.size() < 2) return;
    SetShown(btnActive[0], music);
    SetShown(btnActive[1], sound);
    SetShown(btnInActive[0], !music);
    SetShown(btnInActive[1], !sound);
}

void PopupSettingController::ChangeMusic() {
    const SceneManagers& m = Managers(*this);
    m.record.ChangeMusic();
    music = m.record._playerData.musicOn;
    if (music) m.audio.PlayBgMusic();
    else m.audio.StopBGMusic();
    Init();
}

void PopupSettingController::ChangeSound() {
    Managers(*this).record.ChangeSound();
    Init();
}

// Rating.

void PopupRattingController::AddOperations(eng::UIOperationTable& table) {
    for (int i = 1; i <= 5; ++i) table["SetScore" + std::to_string(i)] = [this, i] { SetScore(i); };
    table["Ratting"] = [this] { Ratting(); };
}

void PopupRattingController::OnUpdate() {
    if (BackPressed(*this)) ClosePopup();
}

void PopupRattingController::DeclareWidgets(eng::UIWidgetTable& t) {
    t.NeedEach({"btnStar0", "btnStar1", "btnStar2", "btnStar3", "btnStar4"}, listBtnStar);
}

void PopupRattingController::Init() {
    SetScore(0);
}

void PopupRattingController::SetScore(int score) {
    score_ = score;
    if (score < 0 || score > 5) return;
    for (int i = 0; i < static_cast<int>(listBtnStar.size()); ++i) listBtnStar[i]->icon = i < score ? imgStar : imgStarNull;
    if (score == 5) {
        Managers(*this).record.ChangeRated(true);
        OpenStorePage();
        ClosePopup();
    }
}

void PopupRattingController::Ratting() {
    Managers(*this).record.ChangeRated(true);
    OpenStorePage();
    ClosePopup();
}

void PopupRattingController::OpenStorePage() { OpenPage(Services().build.storeUrl, "store"); }

// Quit.

void PopupQuitController::AddOperations(eng::UIOperationTable& table) { table["QuitGame"] = [this] { QuitGame(); }; }

void PopupQuitController::QuitGame() {
    Managers(*this).record.SaveData();
    scene().RequestQuit();
}

// Privacy.

void PopupReallyToPlayController::AddOperations(eng::UIOperationTable& table) {
    table["ShowPrivacyPolicy"] = [this] { ShowPrivacyPolicy(); };
    table["AcceptPrivacy"] = [this] { ClosePopup(); };
}

void PopupReallyToPlayController::ShowPrivacyPolicy() { OpenPage(Services().build.privacyPolicyUrl, "privacy-policy"); }

void PopupReallyToPlayController::ClosePopup() {
    const SceneManagers& m = Managers(*this);
    m.record.ChangeAcceptPrivacyPolicy(true);
    m.ui.ShowPopupLoading();
    PopupBase::ClosePopup();
}

// No connection.

void PopupNoConnectControl::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("noInternetContent", noInternetContent);
    t.Need("nullAdsContent", nullAdsContent);
}

void PopupNoConnectControl::Init(bool nullAds) {
    isNullAds = nullAds;
    if (isNullAds) {
        eng::log::Info("nullads");
        SetShown(noInternetContent, false);
        SetShown(nullAdsContent, true);
        Managers(*this).ads.LoadRewardedAd();
    } else {
        eng::log::Info("nullinternet");
        SetShown(noInternetContent, true);
        SetShown(nullAdsContent, false);
    }
}

void popupNoConnectInternet::AddOperations(eng::UIOperationTable& table) {
    table["OpenPopup"] = [this] { OpenPopup(); };
    table["ClosePopup"] = [this] { ClosePopup(); };
}
void popupNoConnectInternet::OpenPopup() { SetShown(noConnectInternet, true); }
void popupNoConnectInternet::ClosePopup() { SetShown(noConnectInternet, false); }

// Not enough coins.

void PopupAddCoinController::AddOperations(eng::UIOperationTable& table) { table["AddCoin"] = [this] { AddCoin(); }; }

void PopupAddCoinController::OnUpdate() {
    if (BackPressed(*this)) ClosePopup();
}

void PopupAddCoinController::AddCoin() {
    StartRoutine(Managers(*this).ads.ShowRewardedVideo(
        [] {
            if (auto* audio = AudioManager::Instance.get()) audio->PlayCoinSound();
            if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeCoinPlayer(kCoinsByAd);
            TrackingClass::AdsTracking("ads_reward", "popup_add_coin", "take_coin", "succeed");
        },
        [] { TrackingClass::AdsTracking("ads_reward", "popup_add_coin", "take_coin", "fail"); }));
}

}  // namespace game
