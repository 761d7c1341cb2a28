#pragma once
#include <string>
#include <vector>

namespace svc {

// Settings fixed when the game is built (data/build_settings.json): ad network ids and service addresses.
// Nothing here is secret; the ids only name ad units to the network.
struct BuildSettings {
    std::string adSdkKey;              // 86 letters, digits and hyphens
    std::string interstitialAdUnitId;  // 16 lowercase hexadecimal digits
    std::string rewardedAdUnitId;      // 16 lowercase hexadecimal digits
    std::string adPlatform = "SimulatedMediation";  // the platform name sent with ad revenue
    std::string remoteConfigAddress;   // http://…, https://… or file:…; empty: no remote values
    double remoteConfigTimeoutSeconds = 5.0;  // the whole fetch, connecting and reading the answer
    static constexpr double kMaxRemoteConfigTimeoutSeconds = 60.0;
    std::string analyticsCollector;    // http://… to post analytics lines to; empty: off
    std::string storeUrl;              // the game's page in the app store, opened by the rating popup
    std::string privacyPolicyUrl;      // the privacy-policy page, opened from the first-run popup
    std::string moreGames[2];          // store pages of the two other games the lose popup offers

    // Reads the file. Problems go into errors, each naming the file and the field; what is good is kept.
    static BuildSettings Load(const std::string& path, std::vector<std::string>& errors);
    // Form checks of the ad ids; an empty text when the value is fine.
    static std::string CheckSdkKey(const std::string& key);
    static std::string CheckAdUnitId(const std::string& id);
    bool adsUsable() const;
};

}  // namespace svc
