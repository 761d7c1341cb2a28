#pragma once
#include <functional>
#include <string>

#include "services/MobileAds.h"

namespace game {

// The banner view of one banner manager and the steps both managers share: make the view at the bottom,
// listen to it, build the request, load it hidden. The words differ ("collapse", "Rectangle").
class BannerViewHolder {
public:
    struct Words {
        const char* isBanner;     // logged when the request already asks for a collapsible banner
        const char* isNotBanner;  // logged otherwise
    };
    BannerViewHolder(svc::BannerSize size, Words words) : adSize(size), words_(words) {}

    std::string AD_BANNER_ID;
    int bannerView = 0;  // 0: none yet
    svc::BannerSize adSize;

    void CreateBannerView();
    void LoadAndShowBanner();
    static svc::BannerEvents ListenToAdEvents();
    static svc::AdRequest AdRequestBuild() { return {}; }
    void DestroyBannerView();
    static bool IsCollapsibleBanner(const svc::AdRequest& adRequest);

    void Show();
    void Hide();

private:
    Words words_;
};

}  // namespace game
