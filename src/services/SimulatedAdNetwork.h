#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "services/AdNetwork.h"
#include "services/AdPresenter.h"
#include "services/MainThreadQueue.h"

namespace eng {
class Network;
}

namespace svc {

// How the simulated mediation network behaves; read from a profile file in data/ads/.
struct AdProfile {
    std::string name;
    double fillRate = 1.0;              // chance that a load finds an ad
    double loadDelayMin = 0.5;          // seconds a load takes, drawn between min and max
    double loadDelayMax = 2.0;
    double expireSeconds = 3600.0;      // a loaded ad is gone this long after it loaded
    double displayFailureRate = 0.0;    // chance that showing a loaded ad fails
    double revenueUsd = 0.004;          // paid per impression
    double interstitialCloseAfter = 3.0;  // seconds before the interstitial's close button appears
    double rewardedSeconds = 15.0;      // length of a rewarded video
    std::string countryCode = "US";

    // Reads a profile file; throws eng::DataError naming the file and the field.
    static AdProfile Load(const std::string& path);
};

// A mediation network played out on this machine: loads take time and may find no ad, a loaded ad
// expires, a display may fail, every impression pays. Repeatable from the run's seed.
class SimulatedAdNetwork : public AdNetwork {
public:
    SimulatedAdNetwork(MainThreadQueue& queue, AdProfile profile, std::uint64_t seed, const eng::Network* network);

    void SetPresenter(AdPresenter* p) { presenter_ = p; }
    // Real seconds since the start; called once per frame before the queue is drained.
    void Advance(double now);
    const AdProfile& profile() const { return profile_; }

    void SetListener(AdNetworkListener l) override { listener_ = std::move(l); }
    void SetSdkKey(const std::string& key) override { sdkKey_ = key; }
    void Initialize() override;
    void StartMobileAds() override;
    void Load(AdKind kind, const std::string& adUnitId) override;
    bool IsReady(AdKind kind, const std::string& adUnitId) const override;
    void Show(AdKind kind, const std::string& adUnitId) override;
    void AppStateChanged(bool foreground) override;

private:
    struct Pending {
        double at;
        std::function<void()> fn;
    };
    struct Slot {
        bool loading = false;
        bool loaded = false;
        double loadedAt = 0.0;
    };
    void At(double delay, std::function<void()> fn);
    bool Chance(double p);
    void Watch(AdKind kind, const std::string& unit);
    AdInfo InfoFor(AdKind kind, const std::string& unit);

    MainThreadQueue& queue_;
    AdProfile profile_;
    std::mt19937_64 rng_;
    const eng::Network* network_;
    AdPresenter* presenter_ = nullptr;
    AdNetworkListener listener_;
    std::string sdkKey_;
    double now_ = 0.0;
    std::vector<Pending> pending_;
    std::map<std::pair<AdKind, std::string>, Slot> slots_;
    int impressions_ = 0;
};

}  // namespace svc
