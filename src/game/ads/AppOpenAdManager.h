#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace game {

// Holds the app-open ad: a full-screen ad shown when the loading screen ends and when the game comes
// back to the foreground. A plain object of the running scene, made on first use through Instance().
class AppOpenAdManager {
public:
    static constexpr double kMaxAgeHours = 4.0;

    static AppOpenAdManager& Instance();

    std::string AD_UNIT_ID;
    int ad = 0;                      // the loaded ad; 0: none
    bool isShowingAd = false;
    std::int64_t loadTime = 0;       // UTC Unix seconds of the load; the creation time until one loads
    bool isShowed = false;

    bool IsAdAvailable() const;
    void LoadAd(std::function<void()> onAdLoaded);
    void ShowAdIfAvailable();

    void HandleAdDidDismissFullScreenContent();
    void HandleAdFailedToPresentFullScreenContent(const std::string& adError);
    void HandleAdDidPresentFullScreenContent();
    void HandleAdDidRecordImpression();
    void HandlePaidEvent(double value, const std::string& currencyCode);

    AppOpenAdManager();

private:
    static std::int64_t UtcNow();
};

}  // namespace game
