#pragma once
#include <functional>
#include <optional>
#include <string>

namespace svc {

enum class AdKind { Interstitial, Rewarded };

// What the mediation network tells about one paid impression.
struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER" or "REWARDED"
    std::string networkName;
    std::string placement;
    std::string networkPlacement;
    std::string revenuePrecision;
    std::string creativeIdentifier;
    std::string dspName;
    std::string waterfallName;
    double revenue = 0.0;  // US dollars
};

// Events of the mediation network, per ad kind. The network delivers every one on the main thread.
struct AdNetworkListener {
    std::function<void(const std::string& countryCode)> onInitialized;
    std::function<void(AdKind, const std::string& adUnitId)> onLoaded;
    std::function<void(AdKind, const std::string& adUnitId, const std::string& error)> onLoadFailed;
    std::function<void(AdKind, const std::string& adUnitId)> onDisplayed;
    std::function<void(AdKind, const std::string& adUnitId)> onDisplayFailed;
    std::function<void(AdKind, const std::string& adUnitId)> onClicked;
    std::function<void(AdKind, const std::string& adUnitId)> onHidden;
    std::function<void(const std::string& adUnitId)> onRewardReceived;
    // Absent info stands for a network that reports a payment without its details.
    std::function<void(AdKind, const std::string& adUnitId, const std::optional<AdInfo>& info)> onRevenuePaid;
    // The mobile ads layer (app-open ads, banners): started, and the app going to the foreground or back.
    std::function<void()> onMobileAdsStarted;
    std::function<void(bool foreground)> onAppStateChanged;
};

// The ad mediation network as the game sees it: one interstitial and one rewarded ad held per ad unit.
class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void SetListener(AdNetworkListener listener) = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void Initialize() = 0;         // onInitialized follows
    virtual void StartMobileAds() = 0;     // onMobileAdsStarted follows
    virtual void Load(AdKind kind, const std::string& adUnitId) = 0;
    virtual bool IsReady(AdKind kind, const std::string& adUnitId) const = 0;
    virtual void Show(AdKind kind, const std::string& adUnitId) = 0;
    // The game went to the background (false) or came back (true); the network passes it on as a notice.
    virtual void AppStateChanged(bool foreground) = 0;
};

}  // namespace svc
