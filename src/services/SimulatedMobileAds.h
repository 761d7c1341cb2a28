#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "services/AdPresenter.h"
#include "services/MainThreadQueue.h"
#include "services/MobileAds.h"
#include "services/SimulatedAdNetwork.h"

namespace eng {
class Network;
}

namespace svc {

// Banners and app-open ads played out on this machine on the same profile as the simulated mediation
// network: loads take time and may find nothing, every impression pays. The banners are drawn by a
// presenter; the app-open ad is a full-screen card on the ad presenter (without one it closes by itself).
class SimulatedMobileAds : public MobileAds {
public:
    SimulatedMobileAds(MainThreadQueue& queue, AdProfile profile, std::uint64_t seed, const eng::Network* network);

    void SetBannerPresenter(MobileAdsPresenter* p);
    void SetAdPresenter(AdPresenter* p) { adPresenter_ = p; }
    // Real seconds since the start; called once per frame before the queue is drained.
    void Advance(double now);
    // What is on screen, for tests and reports.
    bool visible(BannerSize size) const;

    void Start(std::function<void()> done) override;
    void SetTestDeviceIds(std::vector<std::string> ids) override { testDevices_ = std::move(ids); }
    int CreateBanner(const std::string& adUnitId, BannerSize size, BannerEvents events) override;
    void LoadBanner(int banner, const AdRequest& request) override;
    void ShowBanner(int banner) override;
    void HideBanner(int banner) override;
    void DestroyBanner(int banner) override;
    std::string BannerResponseInfo(int banner) const override;
    void LoadAppOpen(const std::string& adUnitId, const AdRequest& request,
                     std::function<void(int ad, const std::string& error)> done) override;
    void ShowAppOpen(int ad, AppOpenEvents events) override;

private:
    struct View {
        std::string unit;
        BannerSize size = BannerSize::Adaptive;
        BannerEvents events;
        bool loading = false, loaded = false, shown = false, impression = false;
        int generation = 0;  // a load answered after a newer one started is dropped
        std::string response;
    };
    void At(double delay, std::function<void()> fn);
    bool Chance(double p);
    double LoadDelay();
    void Impression(int banner);
    void Present();

    MainThreadQueue& queue_;
    AdProfile profile_;
    std::mt19937_64 rng_;
    const eng::Network* network_;
    MobileAdsPresenter* bannerPresenter_ = nullptr;
    AdPresenter* adPresenter_ = nullptr;
    std::vector<std::string> testDevices_;
    std::vector<std::pair<double, std::function<void()>>> pending_;
    std::map<int, View> views_;
    std::map<int, double> appOpenLoadedAt_;
    double now_ = 0.0;
    int next_ = 1;
};

}  // namespace svc
