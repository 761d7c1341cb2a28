/*
 * Keeps one app-open ad for the running scene, shows it if it is fresh and ads are allowed, and
 * replaces it once it is used. A load stores the ad's number and its time of arrival, and the show
 * reads both. Closing the ad or failing to present it clears the number and starts the next load.
 * Answers from the ads layer look the holder up again instead of keeping a pointer, since it
 * belongs to a scene that may have ended.
 */
#include "game/ads/AppOpenAdManager.h"

#include <cctype>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "game/boot/GameServices.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "services/MobileAds.h"

namespace game {

namespace {

// Every answer of the ads layer comes back at the start of a frame of the scene that asked, so it finds
// that scene's holder; with no scene running it is dropped.
template <class Fn>
void OnHolder(Fn fn) {
    if (eng::Scene::Current()) fn(AppOpenAdManager::Instance());
}

// The remote switch as the last successful fetch stored it ("True" or "False"); none before the first.
bool StoredAdsSwitchOn() {
    eng::Settings* prefs = Services().settings;
    // With no settings or no stored value the switch counts as off, so no app-open ad shows until
    // a value has been stored.
    if (!prefs || !prefs->HasKey("turnOnAds")) return false;
    std::string v = prefs->GetString("turnOnAds");
    std::string lower;
    // Spaces are dropped and case is ignored, so " True" counts as "true". The cast to unsigned
    // char is needed because tolower is undefined for negative char values.
    for (char c : v)
        if (c != ' ') lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "true";
}

}  // namespace

AppOpenAdManager& AppOpenAdManager::Instance() {
    // Callers get a reference even when no scene runs; what is stored in this fallback does not
    // pass to a scene's holder.
    static AppOpenAdManager none;
    eng::Scene* scene = eng::Scene::Current();
    return scene ? scene->Local<AppOpenAdManager>() : none;
}

// Made inside Scene::Local, so it reads no other scene state here; the ad unit comes with the first load.
AppOpenAdManager::AppOpenAdManager() : loadTime(UtcNow()) {}

std::int64_t AppOpenAdManager::UtcNow() {
    eng::Scene* scene = eng::Scene::Current();
    const eng::Clock* clock = scene ? scene->clock() : nullptr;
    return clock ? clock->Now().unixSeconds : eng::SystemClock().Now().unixSeconds;
}

bool AppOpenAdManager::IsAdAvailable() const {
    // The cast makes the division fractional. After 14399 seconds the age is just under 4 hours
    // and the ad still counts; at 14400 it is exactly 4.0 and does not.
    return ad != 0 && static_cast<double>(UtcNow() - loadTime) / 3600.0 < kMaxAgeHours;
}

void AppOpenAdManager::LoadAd(std::function<void()> onAdLoaded) {
    eng::log::Info("Load open ad");
    // A usable ad is kept, and onAdLoaded is not run for it. An ad past its age fails this check
    // and is replaced when the new one arrives.
    if (IsAdAvailable()) return;
    svc::MobileAds* ads = Services().mobileAds;
    if (!ads) return;
    if (AD_UNIT_ID.empty()) AD_UNIT_ID = Services().build.appOpenAdUnitId;
    svc::AdRequest request;
    const std::string& testDevice = Services().build.testDeviceId;
    ads->SetTestDeviceIds(testDevice.empty() ? std::vector<std::string>{} : std::vector<std::string>{testDevice});
    ads->LoadAppOpen(AD_UNIT_ID, request, [onAdLoaded = std::move(onAdLoaded)](int loaded, const std::string& error) {
        OnHolder([&](AppOpenAdManager& m) {
            if (!loaded) {
                eng::log::Info("Failed to load the ad. (reason: " + error + ")");
                return;
            }
            m.ad = loaded;
            eng::log::Info("App open ad loaded");
            m.loadTime = UtcNow();
            if (onAdLoaded) onAdLoaded();
        });
    });
}

void AppOpenAdManager::ShowAdIfAvailable() {
    auto* manager = AdvertisementManager::Existing();
    if (!IsAdAvailable() || isShowingAd || (manager && manager->IsNoAds()) || !StoredAdsSwitchOn()) return;
    svc::MobileAds* ads = Services().mobileAds;
    if (!ads) return;
    svc::AppOpenEvents e;
    e.onClosed = [] { OnHolder([](AppOpenAdManager& m) { m.HandleAdDidDismissFullScreenContent(); }); };
    e.onFailedToShow = [](const std::string& error) {
        OnHolder([&](AppOpenAdManager& m) { m.HandleAdFailedToPresentFullScreenContent(error); });
    };
    e.onOpened = [] { OnHolder([](AppOpenAdManager& m) { m.HandleAdDidPresentFullScreenContent(); }); };
    e.onImpression = [] { OnHolder([](AppOpenAdManager& m) { m.HandleAdDidRecordImpression(); }); };
    e.onPaid = [](double value, const std::string& currency) {
        OnHolder([&](AppOpenAdManager& m) { m.HandlePaidEvent(value, currency); });
    };
    ads->ShowAppOpen(ad, std::move(e));
    // Set when the show is requested, while isShowingAd waits for the opened event.
    isShowed = true;
    TrackingClass::LogEvent("Show_Openads", {{"status", "true"}});
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent() {
    eng::log::Info("Displayed app open ad");
    isShowingAd = true;
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent() {
    eng::log::Info("Closed app open ad");
    // Cleared before LoadAd, which would otherwise find the used ad still fresh and return without
    // asking for a new one.
    ad = 0;
    isShowingAd = false;
    LoadAd(nullptr);
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(const std::string& adError) {
    eng::log::Info("Failed to present the ad (reason: " + adError + ")");
    // Clearing the number first lets LoadAd go past its check here too.
    ad = 0;
    LoadAd(nullptr);
}

void AppOpenAdManager::HandleAdDidRecordImpression() { eng::log::Info("Recorded ad impression"); }

void AppOpenAdManager::HandlePaidEvent(double value, const std::string& currencyCode) {
    eng::log::Info("Received paid event. (currency: " + currencyCode + ", value: " + std::to_string(value));
}

}  // namespace game
