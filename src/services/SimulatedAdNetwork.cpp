/*
 * Plays out ad loading, showing and paying with timers and draws from a seeded generator. Load
 * answers, start-up answers and unattended endings go through At into a pending list; Advance
 * moves the due ones to the main-thread queue, and the listener's callbacks run from there. Show
 * posts its events to that queue directly. Load, IsReady and Show share one slot per ad kind and
 * unit. The clock moves only in Advance, so no load finishes unless it is called.
 */
#include "services/SimulatedAdNetwork.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/platform/platform.h"
#include "engine/scene/template.h"

namespace svc {

namespace {

// An absent key gives the default unchecked. A present one must be a number from lo to hi, both
// ends included: a fill_rate of 1.0 passes, 1.2 throws.
double Field(const nlohmann::json& j, const std::string& file, const char* key, double def, double lo, double hi) {
    if (!j.contains(key)) return def;
    const auto& v = j[key];
    if (!v.is_number()) throw eng::DataError(file + ": \"" + key + "\" must be a number");
    double d = v.get<double>();
    if (d < lo || d > hi)
        throw eng::DataError(file + ": \"" + key + "\" must be between " + std::to_string(lo) + " and " +
                             std::to_string(hi) + ", got " + v.dump());
    return d;
}

}  // namespace

AdProfile AdProfile::Load(const std::string& path) {
    nlohmann::json j = eng::ParseJsonText(eng::ReadDataFile(path), path);
    if (!j.is_object()) throw eng::DataError(path + ": not a JSON object");
    // Reading starts from the struct's defaults, so a profile needs to name only the fields it
    // changes.
    AdProfile p;
    if (j.contains("name")) {
        if (!j["name"].is_string()) throw eng::DataError(path + ": \"name\" must be a text");
        p.name = j["name"].get<std::string>();
    }
    p.fillRate = Field(j, path, "fill_rate", p.fillRate, 0.0, 1.0);
    p.loadDelayMin = Field(j, path, "load_delay_min", p.loadDelayMin, 0.0, 600.0);
    p.loadDelayMax = Field(j, path, "load_delay_max", p.loadDelayMax, 0.0, 600.0);
    // Checked after both fields are settled, so a file that sets only load_delay_min to 3 fails
    // against the default maximum of 2. The uniform draw in Load needs the minimum not to exceed
    // the maximum.
    if (p.loadDelayMax < p.loadDelayMin) throw eng::DataError(path + ": \"load_delay_max\" is below \"load_delay_min\"");
    p.expireSeconds = Field(j, path, "expire_seconds", p.expireSeconds, 0.0, 1e7);
    p.displayFailureRate = Field(j, path, "display_failure_rate", p.displayFailureRate, 0.0, 1.0);
    p.revenueUsd = Field(j, path, "revenue_usd", p.revenueUsd, 0.0, 100.0);
    p.interstitialCloseAfter = Field(j, path, "interstitial_close_after", p.interstitialCloseAfter, 0.0, 120.0);
    p.rewardedSeconds = Field(j, path, "rewarded_seconds", p.rewardedSeconds, 0.0, 600.0);
    if (j.contains("country")) {
        if (!j["country"].is_string()) throw eng::DataError(path + ": \"country\" must be a text");
        p.countryCode = j["country"].get<std::string>();
    }
    return p;
}

// The constant mixed into the seed differs from the one in SimulatedMobileAds, so the two draw
// different sequences from the same seed. A null network counts as reachable.
SimulatedAdNetwork::SimulatedAdNetwork(MainThreadQueue& queue, AdProfile profile, std::uint64_t seed,
                                       const eng::Network* network)
    : queue_(queue), profile_(std::move(profile)), rng_(seed ^ 0xad5eed), network_(network) {}

// The delay counts from the time of the last Advance, not from the moment of the call.
void SimulatedAdNetwork::At(double delay, std::function<void()> fn) { pending_.push_back({now_ + delay, std::move(fn)}); }

// The draw lies in [0, 1), so 0 never succeeds and 1 always does. Each call uses up a draw, so
// adding or skipping one shifts the later results of the same seed.
bool SimulatedAdNetwork::Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < p; }

void SimulatedAdNetwork::Advance(double now) {
    now_ = now;
    // Due work in the order it was scheduled; work it schedules waits for a later frame.
    std::vector<Pending> due;
    // Work not yet due stays in front in its order. At time 5, entries due at 4, 6 and 5 leave 6
    // in pending_ and move 4 and 5 to due.
    auto split = std::stable_partition(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.at > now_; });
    std::move(split, pending_.end(), std::back_inserter(due));
    pending_.erase(split, pending_.end());
    // Equal times keep their scheduling order, which Watch relies on to deliver a reward before
    // the close.
    std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.at < b.at; });
    for (auto& p : due) queue_.Post(std::move(p.fn));
}

void SimulatedAdNetwork::Initialize() {
    // The listener is looked up when the work runs, so one set after this call still gets the
    // answer.
    At(0.3, [this] { if (listener_.onInitialized) listener_.onInitialized(profile_.countryCode); });
}

void SimulatedAdNetwork::StartMobileAds() {
    At(0.3, [this] { if (listener_.onMobileAdsStarted) listener_.onMobileAdsStarted(); });
}

void SimulatedAdNetwork::Load(AdKind kind, const std::string& unit) {
    Slot& slot = slots_[{kind, unit}];
    if (slot.loading) return;  // one load at a time per ad unit, as real networks do
    slot.loading = true;
    double delay = std::uniform_real_distribution<double>(profile_.loadDelayMin, profile_.loadDelayMax)(rng_);
    // The outcome is settled at the request: a connection lost during the delay doesn't change it.
    // Offline, no fill draw is made.
    bool offline = network_ && !network_->IsReachable();
    bool fill = !offline && Chance(profile_.fillRate);
    At(delay, [this, kind, unit, fill, offline] {
        Slot& s = slots_[{kind, unit}];
        s.loading = false;
        if (fill) {
            // A fill replaces an ad already held and restarts its expiry; a failed load leaves the
            // held ad alone.
            s.loaded = true;
            s.loadedAt = now_;
            if (listener_.onLoaded) listener_.onLoaded(kind, unit);
        } else if (listener_.onLoadFailed) {
            listener_.onLoadFailed(kind, unit, offline ? "No Network" : "No Fill");
        }
    });
}

bool SimulatedAdNetwork::IsReady(AdKind kind, const std::string& unit) const {
    auto it = slots_.find({kind, unit});
    // An ad loaded at 10 with a 3600-second expiry is ready until just before 3610. Looking up
    // with find creates no slot for an unknown unit.
    return it != slots_.end() && it->second.loaded && now_ - it->second.loadedAt < profile_.expireSeconds;
}

AdInfo SimulatedAdNetwork::InfoFor(AdKind kind, const std::string& unit) {
    // Counts impressions for the creative's name, so this must run once per ad shown.
    ++impressions_;
    return AdInfo{unit,
                  kind == AdKind::Interstitial ? "INTER" : "REWARDED",
                  "SimulatedNetwork",
                  "",
                  "sim-" + std::string(kind == AdKind::Interstitial ? "inter" : "rewarded"),
                  "estimated",
                  "creative-" + std::to_string(impressions_),
                  "",
                  "Default Waterfall",
                  profile_.revenueUsd};
}

void SimulatedAdNetwork::Show(AdKind kind, const std::string& unit) {
    // The failure draw is made only for a ready ad. Either way out empties the slot, so another
    // Load is needed before the next Show.
    if (!IsReady(kind, unit) || Chance(profile_.displayFailureRate)) {
        slots_[{kind, unit}].loaded = false;
        queue_.Post([this, kind, unit] { if (listener_.onDisplayFailed) listener_.onDisplayFailed(kind, unit); });
        return;
    }
    slots_[{kind, unit}].loaded = false;
    AdInfo info = InfoFor(kind, unit);
    queue_.Post([this, kind, unit, info] {
        if (listener_.onDisplayed) listener_.onDisplayed(kind, unit);
        if (listener_.onRevenuePaid) listener_.onRevenuePaid(kind, unit, info);
    });
    // Runs after the display event is queued, so a presenter that closes at once still can't get
    // onHidden in ahead of onDisplayed.
    Watch(kind, unit);
}

void SimulatedAdNetwork::Watch(AdKind kind, const std::string& unit) {
    // The presenter's callbacks post to the queue instead of calling the listener from inside the
    // presenter's own code.
    auto clicked = [this, kind, unit] { queue_.Post([=, this] { if (listener_.onClicked) listener_.onClicked(kind, unit); }); };
    auto rewarded = [this, unit] { queue_.Post([=, this] { if (listener_.onRewardReceived) listener_.onRewardReceived(unit); }); };
    auto closed = [this, kind, unit] { queue_.Post([=, this] { if (listener_.onHidden) listener_.onHidden(kind, unit); }); };
    if (presenter_) {
        presenter_->Present({kind, profile_.interstitialCloseAfter, profile_.rewardedSeconds, clicked, rewarded, closed});
        return;
    }
    // Nobody at the screen: the ad runs its length and closes.
    if (kind == AdKind::Rewarded) {
        At(profile_.rewardedSeconds, [this, unit] { if (listener_.onRewardReceived) listener_.onRewardReceived(unit); });
        At(profile_.rewardedSeconds, [this, kind, unit] { if (listener_.onHidden) listener_.onHidden(kind, unit); });
    } else {
        At(profile_.interstitialCloseAfter, [this, kind, unit] { if (listener_.onHidden) listener_.onHidden(kind, unit); });
    }
}

void SimulatedAdNetwork::AppStateChanged(bool foreground) {
    queue_.Post([this, foreground] { if (listener_.onAppStateChanged) listener_.onAppStateChanged(foreground); });
}

}  // namespace svc
