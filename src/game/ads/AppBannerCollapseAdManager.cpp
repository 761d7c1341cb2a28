/*
 * Loads the collapsible banner once the mobile ads layer has started, and shows or hides it on
 * request. A request that finds no banner view starts a load instead.
 */
#include "game/ads/AppBannerCollapseAdManager.h"

#include "engine/platform/log.h"
#include "game/boot/GameServices.h"
#include "game/ads/AdvertisementManager.h"

namespace game {

void AppBannerCollapseAdManager::OnCreate() {
    MonoSingleton::OnCreate();
    banner.AD_BANNER_ID = Services().build.bannerCollapseAdUnitId;
}

void AppBannerCollapseAdManager::OnStart() { LoadBannerCollapse(); }

void AppBannerCollapseAdManager::LoadBannerCollapse() {
    eng::log::Info("Load banner collapse");
    svc::MobileAds* ads = Services().mobileAds;
    if (!ads) return;
    // The start may be answered after this object is gone, so the callback holds a reference it
    // can test.
    ads->Start([self = ref<AppBannerCollapseAdManager>()] {
        if (auto* m = self.get()) m->banner.LoadAndShowBanner();
    });
}

void AppBannerCollapseAdManager::ShowBannerCollapse() {
    if (auto* ads = AdvertisementManager::Instance()) ads->OpenAdInit();
    if (bannerShowed) return;
    eng::log::Info("ShowBannerCollapse");
    // Set before the view is checked: the load below ends by showing the banner, and repeated
    // calls return above instead of loading again.
    bannerShowed = true;
    if (!banner.bannerView) {
        eng::log::Info("Banner Collapse null");
        LoadBannerCollapse();
        return;
    }
    banner.Show();
}

void AppBannerCollapseAdManager::HideBannerCollapse() {
    eng::log::Info("HideBannerCollapse");
    if (auto* ads = AdvertisementManager::Instance()) ads->OpenAdInit();
    bannerShowed = false;
    if (banner.bannerView) {
        banner.Hide();
        return;
    }
    eng::log::Info("Banner Collapse null");
    LoadBannerCollapse();
}

}  // namespace game
