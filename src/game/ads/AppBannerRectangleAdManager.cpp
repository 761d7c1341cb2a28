/*
 * Loads the medium rectangle and swaps it with the collapsible banner: showing one hides the
 * other, and hiding it brings the other back. A request that finds no rectangle view starts a load
 * instead.
 */
#include "game/ads/AppBannerRectangleAdManager.h"

#include "engine/platform/log.h"
#include "game/boot/GameServices.h"
#include "game/ads/AdvertisementManager.h"
#include "game/ads/AppBannerCollapseAdManager.h"

namespace game {

void AppBannerRectangleAdManager::OnCreate() {
    MonoSingleton::OnCreate();
    banner.AD_BANNER_ID = Services().build.bannerRectangleAdUnitId;
}

void AppBannerRectangleAdManager::OnStart() { LoadBannerRectangle(); }

void AppBannerRectangleAdManager::LoadBannerRectangle() {
    eng::log::Info("Load banner rectangle");
    svc::MobileAds* ads = Services().mobileAds;
    if (!ads) return;
    ads->Start([self = ref<AppBannerRectangleAdManager>()] {
        if (auto* m = self.get()) m->banner.LoadAndShowBanner();
    });
}

void AppBannerRectangleAdManager::ShowBannerRectangle() {
    if (auto* ads = AdvertisementManager::Instance()) ads->OpenAdInit();
    eng::log::Info("ShowBannerRectangle");
    if (bannerShowed) return;
    if (auto* collapse = AppBannerCollapseAdManager::Instance()) collapse->HideBannerCollapse();
    if (!banner.bannerView) {
        eng::log::Info("Banner Rectangle null");
        LoadBannerRectangle();
        return;
    }
    banner.Show();
    // Set only once an existing view was shown, so a call that found no view can be repeated and
    // is not stopped by the check above.
    bannerShowed = true;
}

void AppBannerRectangleAdManager::HideBannerRectangle() {
    if (auto* ads = AdvertisementManager::Instance()) ads->OpenAdInit();
    eng::log::Info("HideBannerRectangle");
    if (banner.bannerView) {
        bannerShowed = false;
        banner.Hide();
    } else {
        eng::log::Info("Banner Rectangle null");
        LoadBannerRectangle();
    }
    // Runs whether or not the rectangle had a view, because ShowBannerRectangle hides the
    // collapsible banner before it looks for one.
    if (auto* collapse = AppBannerCollapseAdManager::Instance()) collapse->ShowBannerCollapse();
}

}  // namespace game
