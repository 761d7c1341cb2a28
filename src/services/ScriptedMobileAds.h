#pragma once
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "services/MainThreadQueue.h"
#include "services/MobileAds.h"

namespace svc {

// Banners and app-open ads answered from a script, for tests. Loads take the next answer of their kind
// (fill when none is left); an app-open show takes the next show answer (watch when none is left).
// Answers arrive through the queue, at the start of the next frame.
class ScriptedMobileAds : public MobileAds {
public:
    enum class Answer { Fill, NoFill };
    enum class ShowAnswer { Watch, FailToShow, Hold };

    explicit ScriptedMobileAds(MainThreadQueue& queue) : queue_(queue) {}

    std::deque<Answer> bannerLoads;
    std::deque<Answer> appOpenLoads;
    std::deque<ShowAnswer> appOpenShows;

    // Whether a banner view of that size exists, is loaded and is shown.
    bool visible(BannerSize size) const;
    int bannerViews(BannerSize size) const;  // views made of that size, destroyed ones included
    int appOpenLoadRequests() const { return appOpenLoadCount_; }
    int appOpenShowRequests() const { return appOpenShowCount_; }
    bool appOpenShowing() const { return showing_ != 0; }
    const std::vector<std::string>& testDeviceIds() const { return testDevices_; }
    // Ends an app-open ad kept up by Hold.
    void FinishAppOpen();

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
        BannerSize size = BannerSize::Adaptive;
        BannerEvents events;
        AdRequest request;
        bool loaded = false, shown = false, impression = false;
    };
    void Impression(int banner);
    MainThreadQueue& queue_;
    std::map<int, View> views_;
    std::map<BannerSize, int> made_;
    std::vector<std::string> testDevices_;
    AppOpenEvents showingEvents_;
    int next_ = 1;
    int showing_ = 0;
    int appOpenLoadCount_ = 0, appOpenShowCount_ = 0;
};

}  // namespace svc
