/*
 * Plays banners and app-open ads from scripted answers, with their events posted to the main
 * thread queue. A banner is an entry in views_; loading and showing set flags on it in either
 * order, and Impression posts the impression and its payment once both are set. Posted banner work
 * finds its view again by id, so destroying a view drops its pending events. An app-open ad on
 * screen is held in showing_ and showingEvents_ until FinishAppOpen posts its closing.
 */
#include "services/ScriptedMobileAds.h"

namespace svc {

namespace {
template <class A>
A Next(std::deque<A>& answers, A fallback) {
    if (answers.empty()) return fallback;
    A a = answers.front();
    answers.pop_front();
    return a;
}
}  // namespace

bool ScriptedMobileAds::visible(BannerSize size) const {
    for (const auto& [id, v] : views_)
        if (v.size == size && v.loaded && v.shown) return true;
    return false;
}

int ScriptedMobileAds::bannerViews(BannerSize size) const {
    auto it = made_.find(size);
    return it == made_.end() ? 0 : it->second;
}

void ScriptedMobileAds::Start(std::function<void()> done) {
    queue_.Post([done = std::move(done)] { if (done) done(); });
}

int ScriptedMobileAds::CreateBanner(const std::string&, BannerSize size, BannerEvents events) {
    int id = next_++;
    views_[id] = View{size, std::move(events), {}, false, false, false};
    ++made_[size];
    return id;
}

void ScriptedMobileAds::LoadBanner(int banner, const AdRequest& request) {
    auto it = views_.find(banner);
    if (it == views_.end()) return;
    it->second.request = request;
    Answer a = Next(bannerLoads, Answer::Fill);
    queue_.Post([this, banner, a] {
        auto v = views_.find(banner);
        if (v == views_.end()) return;
        // A failed load leaves the loaded flag alone, so a banner filled earlier stays visible.
        if (a == Answer::NoFill) {
            if (v->second.events.onLoadFailed) v->second.events.onLoadFailed("No fill");
            return;
        }
        v->second.loaded = true;
        // Each fill may count again: a banner that stays shown through two fills gets two
        // impressions.
        v->second.impression = false;
        if (v->second.events.onLoaded) v->second.events.onLoaded(BannerResponseInfo(banner));
        // Covers a banner shown before its load was answered; ShowBanner covers the other order.
        Impression(banner);
    });
}

// A loaded banner on screen counts one impression per load.
void ScriptedMobileAds::Impression(int banner) {
    auto v = views_.find(banner);
    if (v == views_.end() || !v->second.loaded || !v->second.shown || v->second.impression) return;
    // Set before posting, so hiding and showing the banner again before the queue runs does not
    // count the same load twice.
    v->second.impression = true;
    queue_.Post([this, banner] {
        auto w = views_.find(banner);
        if (w == views_.end()) return;
        if (w->second.events.onImpression) w->second.events.onImpression();
        if (w->second.events.onPaid) w->second.events.onPaid(0.0005, "USD");
    });
}

void ScriptedMobileAds::ShowBanner(int banner) {
    auto it = views_.find(banner);
    if (it == views_.end()) return;
    it->second.shown = true;
    Impression(banner);
}

void ScriptedMobileAds::HideBanner(int banner) {
    if (auto it = views_.find(banner); it != views_.end()) it->second.shown = false;
}

void ScriptedMobileAds::DestroyBanner(int banner) { views_.erase(banner); }

std::string ScriptedMobileAds::BannerResponseInfo(int banner) const {
    auto it = views_.find(banner);
    if (it == views_.end() || !it->second.loaded) return "null";
    return "{ \"ResponseId\": \"scripted-" + std::to_string(banner) + "\" }";
}

void ScriptedMobileAds::LoadAppOpen(const std::string&, const AdRequest&,
                                    std::function<void(int ad, const std::string& error)> done) {
    ++appOpenLoadCount_;
    Answer a = Next(appOpenLoads, Answer::Fill);
    // Banners and app-open ads share one counter that starts at 1, so an id is never reused
    // between them and 0 stays free to mean no ad.
    int id = a == Answer::Fill ? next_++ : 0;
    queue_.Post([id, done = std::move(done)] {
        if (done) done(id, id ? "" : "No fill.");
    });
}

void ScriptedMobileAds::ShowAppOpen(int ad, AppOpenEvents events) {
    ++appOpenShowCount_;
    // Taken before the ad is checked, so a show with ad 0 fails and still uses up an answer.
    ShowAnswer a = Next(appOpenShows, ShowAnswer::Watch);
    if (a == ShowAnswer::FailToShow || ad == 0) {
        queue_.Post([events] { if (events.onFailedToShow) events.onFailedToShow("The ad failed to show."); });
        return;
    }
    showing_ = ad;
    showingEvents_ = events;
    queue_.Post([events] {
        if (events.onOpened) events.onOpened();
        if (events.onImpression) events.onImpression();
        if (events.onPaid) events.onPaid(0.002, "USD");
    });
    // The closing is posted behind the opening events, so onClosed comes last, yet
    // appOpenShowing() is already false when this call returns. Hold skips this and leaves the ad
    // up.
    if (a == ShowAnswer::Watch) FinishAppOpen();
}

void ScriptedMobileAds::FinishAppOpen() {
    if (!showing_) return;
    // Cleared at once, so a second call before the queue runs posts no second onClosed.
    showing_ = 0;
    AppOpenEvents events = std::move(showingEvents_);
    showingEvents_ = {};
    queue_.Post([events] { if (events.onClosed) events.onClosed(); });
}

}  // namespace svc
