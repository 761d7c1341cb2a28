/*
 * Plays out banners and app-open ads with timers, a seeded generator and the main-thread queue.
 * Banner views live in a map by id; loading, showing, hiding and destroying one each end in
 * Present, which works out afresh what the presenter should draw. Delayed answers wait in a
 * pending list until Advance finds them due. Banners and app-open ads take ids from one counter
 * that starts at 1, which leaves 0 free to mean none.
 */
#include "services/SimulatedMobileAds.h"

#include <algorithm>

#include "engine/platform/platform.h"

namespace svc {

SimulatedMobileAds::SimulatedMobileAds(MainThreadQueue& queue, AdProfile profile, std::uint64_t seed,
                                       const eng::Network* network)
    : queue_(queue), profile_(std::move(profile)), rng_(seed ^ 0xba22e5), network_(network) {}

// The delay counts from the last Advance, so several calls within a frame share the same starting
// time.
void SimulatedMobileAds::At(double delay, std::function<void()> fn) { pending_.emplace_back(now_ + delay, std::move(fn)); }

bool SimulatedMobileAds::Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }

double SimulatedMobileAds::LoadDelay() {
    return std::uniform_real_distribution<double>(profile_.loadDelayMin, profile_.loadDelayMax)(rng_);
}

// Hands due work to the queue by due time, ties in scheduling order. Later work stays in pending_,
// so this must keep being called for any load to be answered.
void SimulatedMobileAds::Advance(double now) {
    now_ = now;
    std::vector<std::pair<double, std::function<void()>>> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [&](const auto& p) { return p.first > now_; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& p : due) queue_.Post(std::move(p.second));
}

void SimulatedMobileAds::SetBannerPresenter(MobileAdsPresenter* p) {
    bannerPresenter_ = p;
    // Draws at once, so a presenter attached late gets the banners already loaded and shown.
    Present();
}

// Judged from the views alone, so it works without a presenter.
bool SimulatedMobileAds::visible(BannerSize size) const {
    for (const auto& [id, v] : views_)
        if (v.size == size && v.loaded && v.shown) return true;
    return false;
}

// The presenter draws at most one banner of each size: the first loaded, shown view.
void SimulatedMobileAds::Present() {
    if (!bannerPresenter_) return;
    for (BannerSize size : {BannerSize::Adaptive, BannerSize::MediumRectangle}) {
        int shown = 0;
        // The map runs in id order, so of several candidates the banner created first wins.
        for (const auto& [id, v] : views_)
            if (v.size == size && v.loaded && v.shown) {
                shown = id;
                break;
            }
        std::function<void()> clicked;
        if (shown)
            clicked = [this, shown] {
                // The click carries the id and looks the view up when the queue runs it, since the
                // banner may have been destroyed in between.
                queue_.Post([this, shown] {
                    auto v = views_.find(shown);
                    if (v == views_.end()) return;
                    if (v->second.events.onClicked) v->second.events.onClicked();
                    if (v->second.events.onOpened) v->second.events.onOpened();
                    if (v->second.events.onClosed) v->second.events.onClosed();
                });
            };
        // Called for both sizes even when there is nothing to show, so that a hidden or destroyed
        // banner leaves the screen.
        bannerPresenter_->SetBanner(size, shown != 0, std::move(clicked));
    }
}

void SimulatedMobileAds::Start(std::function<void()> done) {
    At(0.3, [done = std::move(done)] { if (done) done(); });
}

// A new view is neither loaded nor shown; it is drawn only once a load has filled and ShowBanner
// has been called, in either order.
int SimulatedMobileAds::CreateBanner(const std::string& unit, BannerSize size, BannerEvents events) {
    int id = next_++;
    View v;
    v.unit = unit;
    v.size = size;
    v.events = std::move(events);
    views_[id] = std::move(v);
    return id;
}

void SimulatedMobileAds::LoadBanner(int banner, const AdRequest&) {
    auto it = views_.find(banner);
    if (it == views_.end()) return;
    View& v = it->second;
    v.loading = true;
    // The answer must carry the view's current number. If a second load starts before the first is
    // answered, the first finds 2 where it holds 1 and ends without any event, even if it arrives
    // last.
    int generation = ++v.generation;
    bool offline = network_ && !network_->IsReachable();
    // Fill is drawn before the delay, and not at all when offline; the order decides what a given
    // seed produces.
    bool fill = !offline && Chance(profile_.fillRate);
    At(LoadDelay(), [this, banner, generation, fill, offline] {
        auto w = views_.find(banner);
        if (w == views_.end() || w->second.generation != generation) return;
        View& view = w->second;
        view.loading = false;
        // A failed refresh leaves the loaded flag as it was, so a banner filled earlier stays on
        // screen.
        if (!fill) {
            if (view.events.onLoadFailed) view.events.onLoadFailed(offline ? "Network error" : "No fill");
            return;
        }
        view.loaded = true;
        // Each filled load may count one new impression. The second load of banner 3 is named
        // sim-banner-3-2.
        view.impression = false;
        view.response = "{ \"ResponseId\": \"sim-banner-" + std::to_string(banner) + "-" + std::to_string(generation) +
                        "\", \"Adapter\": \"SimulatedBannerNetwork\" }";
        if (view.events.onLoaded) view.events.onLoaded(view.response);
        Impression(banner);
        Present();
    });
}

// Counts at most one impression per filled load, and only for a view both loaded and shown. Load
// and show each call this, so whichever comes second triggers it; hiding and showing again pays
// nothing more.
void SimulatedMobileAds::Impression(int banner) {
    auto it = views_.find(banner);
    if (it == views_.end() || !it->second.loaded || !it->second.shown || it->second.impression) return;
    it->second.impression = true;
    // With the default revenue of 0.004 this is 0.0005.
    double paid = profile_.revenueUsd / 8.0;  // a banner pays a fraction of a full-screen ad
    queue_.Post([this, banner, paid] {
        auto v = views_.find(banner);
        if (v == views_.end()) return;
        if (v->second.events.onImpression) v->second.events.onImpression();
        if (v->second.events.onPaid) v->second.events.onPaid(paid, "USD");
    });
}

void SimulatedMobileAds::ShowBanner(int banner) {
    auto it = views_.find(banner);
    if (it == views_.end()) return;
    it->second.shown = true;
    Impression(banner);
    Present();
}

void SimulatedMobileAds::HideBanner(int banner) {
    auto it = views_.find(banner);
    if (it == views_.end()) return;
    it->second.shown = false;
    Present();
}

void SimulatedMobileAds::DestroyBanner(int banner) {
    // A load still under way finds no view under this id and is dropped.
    views_.erase(banner);
    Present();
}

std::string SimulatedMobileAds::BannerResponseInfo(int banner) const {
    auto it = views_.find(banner);
    // An unknown or unloaded banner gives the text "null", not an empty string.
    return it == views_.end() || !it->second.loaded ? "null" : it->second.response;
}

void SimulatedMobileAds::LoadAppOpen(const std::string&, const AdRequest&,
                                     std::function<void(int ad, const std::string& error)> done) {
    bool offline = network_ && !network_->IsReachable();
    bool fill = !offline && Chance(profile_.fillRate);
    // An id is taken only for a fill; done gets 0 and an error text otherwise.
    int id = fill ? next_++ : 0;
    At(LoadDelay(), [this, id, offline, done = std::move(done)] {
        if (id) appOpenLoadedAt_[id] = now_;
        if (done) done(id, id ? "" : offline ? "Network error." : "No fill.");
    });
}

void SimulatedMobileAds::ShowAppOpen(int ad, AppOpenEvents events) {
    auto loaded = appOpenLoadedAt_.find(ad);
    // An entry in the map is what makes an ad showable. A failed display draw leaves it there, so
    // the same id can be tried again.
    if (loaded == appOpenLoadedAt_.end() || Chance(profile_.displayFailureRate)) {
        queue_.Post([events] { if (events.onFailedToShow) events.onFailedToShow("The ad is not ready to show."); });
        return;
    }
    // Removed before showing, so each loaded ad is shown once.
    appOpenLoadedAt_.erase(loaded);
    double paid = profile_.revenueUsd / 2.0;
    queue_.Post([events, paid] {
        if (events.onOpened) events.onOpened();
        if (events.onImpression) events.onImpression();
        if (events.onPaid) events.onPaid(paid, "USD");
    });
    auto closed = [this, events] { queue_.Post([events] { if (events.onClosed) events.onClosed(); }); };
    if (adPresenter_) {
        AdPresenter::Session s;
        s.kind = AdKind::Interstitial;
        // The wait is capped at 2 seconds: the default of 3 becomes 2, while a profile's 1 stays
        // 1. The unattended close below uses the same cap.
        s.closeAfter = std::min(profile_.interstitialCloseAfter, 2.0);
        s.title = "WELCOME BACK";
        s.onClosed = closed;
        adPresenter_->Present(std::move(s));
        return;
    }
    At(std::min(profile_.interstitialCloseAfter, 2.0), closed);
}

}  // namespace svc
