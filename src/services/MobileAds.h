#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace svc {

// The banner sizes the game asks for: the anchored adaptive strip at the full screen width, and the
// 300x250 medium rectangle. Both sit at the bottom of the screen.
enum class BannerSize { Adaptive, MediumRectangle };

// What goes with a load: text extras such as "collapsible" = "bottom".
struct AdRequest {
    std::map<std::string, std::string> extras;
};

// Events of one banner view, delivered on the main thread.
struct BannerEvents {
    std::function<void(const std::string& responseInfo)> onLoaded;
    std::function<void(const std::string& error)> onLoadFailed;
    std::function<void(double value, const std::string& currency)> onPaid;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void()> onOpened;
    std::function<void()> onClosed;
};

// Events of one shown app-open ad, delivered on the main thread.
struct AppOpenEvents {
    std::function<void()> onClosed;
    std::function<void(const std::string& error)> onFailedToShow;
    std::function<void()> onOpened;
    std::function<void()> onImpression;
    std::function<void(double value, const std::string& currency)> onPaid;
};

// The mobile ads layer the banners and the app-open ad run on. Views and ads are numbered handles;
// 0 is none. Every answer arrives on the main thread, at the start of a later frame.
class MobileAds {
public:
    virtual ~MobileAds() = default;
    // Starts the layer (again: a second start only answers once more).
    virtual void Start(std::function<void()> done) = 0;
    virtual void SetTestDeviceIds(std::vector<std::string> ids) = 0;

    virtual int CreateBanner(const std::string& adUnitId, BannerSize size, BannerEvents events) = 0;
    virtual void LoadBanner(int banner, const AdRequest& request) = 0;
    virtual void ShowBanner(int banner) = 0;
    virtual void HideBanner(int banner) = 0;
    virtual void DestroyBanner(int banner) = 0;
    virtual std::string BannerResponseInfo(int banner) const = 0;

    // Loads an app-open ad in portrait: done gets the ad, or 0 and the error's message.
    virtual void LoadAppOpen(const std::string& adUnitId, const AdRequest& request,
                             std::function<void(int ad, const std::string& error)> done) = 0;
    virtual void ShowAppOpen(int ad, AppOpenEvents events) = 0;
};

// Puts the mobile ads in front of the player; the desktop game draws them.
class MobileAdsPresenter {
public:
    virtual ~MobileAdsPresenter() = default;
    // The banner of that size is on screen (visible) or not; a tap on it runs onClicked.
    virtual void SetBanner(BannerSize size, bool visible, std::function<void()> onClicked) = 0;
};

}  // namespace svc
