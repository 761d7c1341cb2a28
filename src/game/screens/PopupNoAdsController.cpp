#include "game/screens/PopupNoAdsController.h"

#include "engine/interface/layout.h"
#include "engine/platform/log.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/TimeManager.h"
#include "game/screens/SceneManagers.h"

namespace game {

namespace {
std::string Two(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
}  // namespace

void PopupNoAdsController::AddOperations(eng::UIOperationTable& table) {
    table["WatchAds"] = [this] { WatchAds(); };
}

void PopupNoAdsController::DeclareWidgets(eng::UIWidgetTable& t) {
    t.Need("noAdsPT", noAdsPT);
    t.Need("noAdsParttime", noAdsParttime);
    t.Need("btnAds", btnAds);
    t.Need("timeRemain", timeRemain);
    t.NeedEach({"imgProgress0", "imgProgress1", "imgProgress2"}, listImgProgress);
    t.Need("sliderProgress", sliderProgress);
}

void PopupNoAdsController::Init() {
    if (!sliderProgress) return;  // a stand-in without a layout
    const NoAdsPartTime& n = Managers(*this).record._playerData.noAdsPartTime;
    shownActive_ = n.isActive;
    shownCount_ = n.watchCounts;
    noAdsPT->SetActive(true);
    noAdsParttime->SetActive(true);
    if (n.isActive) {
        btnAds->SetActive(false);
        sliderProgress->value = 2.0f;
        for (auto* img : listImgProgress) img->image = listImgVideo[1];
        return;
    }
    btnAds->SetActive(true);
    sliderProgress->value = static_cast<float>(n.watchCounts - 1);
    if (n.watchCounts < 0 || n.watchCounts > 2) return;
    for (int i = 0; i < 3; ++i) listImgProgress[i]->image = listImgVideo[i < n.watchCounts ? 1 : 0];
}

void PopupNoAdsController::OnUpdate() {
    const SceneManagers& m = Managers(*this);
    time = m.time.timeRemainning;
    FormatTimeRemain();
    // A video counts once it has paid, after the popup's own callback; and the period may end while it is open.
    const NoAdsPartTime& n = m.record._playerData.noAdsPartTime;
    if (n.isActive != shownActive_ || n.watchCounts != shownCount_) Init();
}

std::string PopupNoAdsController::TimeText(int t) {
    if (t <= 0) return "00:00:00";
    // Past an hour only when the device clock was set back; the hours then get a field of their own.
    if (t >= 3600) return Two(t / 3600) + ":" + Two(t % 3600 / 60) + ":" + Two(t % 60);
    int minutes = t / 60, seconds = t % 60;
    return "00:" + Two(minutes) + ":" + Two(seconds);
}

void PopupNoAdsController::FormatTimeRemain() {
    if (timeRemain) timeRemain->text = TimeText(time);
}

void PopupNoAdsController::WatchAds() {
    // Only the videos watched here count toward the ad-free half hour, not those for hints, skips or coins.
    auto self = ref<PopupNoAdsController>();
    StartRoutine(Managers(*this).ads.ShowRewardedVideo(
        [self] {
            if (auto* pdm = PlayerDataManager::Instance.get()) pdm->ChangeNoAdsPartTime();
            TrackingClass::AdsTracking("ads_reward", "popup_no_ads", "re_noads", "succeed");
            if (auto* p = self.get()) p->Init();
        },
        [] { TrackingClass::AdsTracking("ads_reward", "popup_no_ads", "re_noads", "fail"); }));
}

}  // namespace game
