#pragma once
#include "game/core/MonoSingleton.h"
#include "game/ads/BannerViewHolder.h"

namespace game {

// The medium-rectangle banner at the bottom, shown while a popup carrying ShowBannerRectangle is open,
// in place of the collapsible banner.
class AppBannerRectangleAdManager : public MonoSingleton<AppBannerRectangleAdManager> {
public:
    BannerViewHolder banner{svc::BannerSize::MediumRectangle, {"This is a Rectangle banner.", "This is NOT a Rectangle banner."}};
    bool bannerShowed = false;

    void OnCreate() override;
    void OnStart() override;

    void LoadBannerRectangle();
    void ShowBannerRectangle();
    void HideBannerRectangle();
};

}  // namespace game
