#pragma once
#include "game/core/MonoSingleton.h"
#include "game/ads/BannerViewHolder.h"

namespace game {

// The collapsible banner along the bottom edge, shown from the end of the loading screen on and
// hidden while the medium rectangle stands in its place.
class AppBannerCollapseAdManager : public MonoSingleton<AppBannerCollapseAdManager> {
public:
    BannerViewHolder banner{svc::BannerSize::Adaptive, {"This is a collapsible banner.", "This is NOT a collapsible banner."}};
    bool bannerShowed = false;

    void OnCreate() override;
    void OnStart() override;

    void LoadBannerCollapse();
    void ShowBannerCollapse();
    void HideBannerCollapse();
};

}  // namespace game
