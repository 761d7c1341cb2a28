/*
 * Drives a single banner view through the ads service by an integer handle, with 0 standing for no
 * view. Loading makes a fresh view, wires its event callbacks, sends the request and leaves the
 * view hidden, so Show has to follow before the player sees it. Without the service no view is
 * made, and showing or hiding does nothing.
 */
#include "game/ads/BannerViewHolder.h"

#include <cstdio>

#include "engine/platform/log.h"
#include "game/boot/GameServices.h"
#include "game/online/TrackingClass.h"

namespace game {

namespace {
svc::MobileAds* Ads() { return Services().mobileAds; }
}  // namespace

void BannerViewHolder::CreateBannerView() {
    // The handle is the only link to the old view, so that view is released before the handle is
    // overwritten.
    if (bannerView) DestroyBannerView();
    if (svc::MobileAds* ads = Ads()) bannerView = ads->CreateBanner(AD_BANNER_ID, adSize, ListenToAdEvents());
}

void BannerViewHolder::DestroyBannerView() {
    eng::log::Info("Destroying banner view.");
    if (svc::MobileAds* ads = Ads()) ads->DestroyBanner(bannerView);
    bannerView = 0;
}

bool BannerViewHolder::IsCollapsibleBanner(const svc::AdRequest& adRequest) {
    return adRequest.extras.count("collapsible") > 0;
}

void BannerViewHolder::LoadAndShowBanner() {
    CreateBannerView();
    svc::AdRequest request = AdRequestBuild();
    eng::log::Info(IsCollapsibleBanner(request) ? words_.isBanner : words_.isNotBanner);
    request.extras["collapsible"] = "bottom";
    svc::MobileAds* ads = Ads();
    // The handle can still be 0 here, when no service was there to make a view.
    if (!ads || !bannerView) return;
    ads->LoadBanner(bannerView, request);
    // A freshly loaded banner waits hidden for a show call.
    ads->HideBanner(bannerView);
}

// The callbacks capture nothing from a holder, so they stay valid even if they fire after the
// holder that registered them is gone.
svc::BannerEvents BannerViewHolder::ListenToAdEvents() {
    svc::BannerEvents e;
    e.onLoaded = [](const std::string& response) { eng::log::Info("Banner view loaded an ad with response : " + response); };
    e.onLoadFailed = [](const std::string& error) {
        eng::log::Warning("Banner view failed to load an ad with error : " + error);
    };
    e.onPaid = [](double value, const std::string& currency) {
        char amount[32];
        // Six decimals keep very small payments readable: 0.00125 is logged as 0.001250.
        std::snprintf(amount, sizeof amount, "%.6f", value);
        eng::log::Info("Banner view paid " + std::string(amount) + " " + currency + ".");
    };
    e.onImpression = [] {
        eng::log::Info("Banner view recorded an impression.");
        TrackingClass::LogEvent("ad_impression", {{"ad_platform", Services().build.bannerPlatform},
                                                  {"ad_format", "app_banner"},
                                                  {"currency", "USD"}});
    };
    e.onClicked = [] { eng::log::Info("Banner view was clicked."); };
    e.onOpened = [] { eng::log::Info("Banner view full screen content opened."); };
    e.onClosed = [] { eng::log::Info("Banner view full screen content closed."); };
    return e;
}

void BannerViewHolder::Show() {
    if (svc::MobileAds* ads = Ads(); ads && bannerView) ads->ShowBanner(bannerView);
}

void BannerViewHolder::Hide() {
    if (svc::MobileAds* ads = Ads(); ads && bannerView) ads->HideBanner(bannerView);
}

}  // namespace game
