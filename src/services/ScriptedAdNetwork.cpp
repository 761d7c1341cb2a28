/*
 * Plays an ad network from scripted answers, kept per ad kind. Load and Show each take the front
 * answer of their list and turn it into listener calls posted to the main thread queue, so the
 * listener is not called from inside the request. A filled load marks its kind ready when the
 * posted function runs; Show needs that mark and clears it once the ad displays. Posted functions
 * hold this object's address, so it must still exist when the queue is drained.
 */
#include "services/ScriptedAdNetwork.h"

#include <sstream>

namespace svc {

namespace {
const char* FormatOf(AdKind kind) { return kind == AdKind::Interstitial ? "INTER" : "REWARDED"; }
}  // namespace

// Words add to answers still left from earlier calls, and those before an unknown word stay in:
// "fill watch oops" queues a fill and a watch, then returns the error for 'oops'.
std::string ScriptedAdNetwork::Script(AdKind kind, const std::string& words) {
    std::istringstream in(words);
    for (std::string w; in >> w;) {
        if (w == "fill") loads_[kind].push_back(LoadAnswer::Fill);
        else if (w == "nofill") loads_[kind].push_back(LoadAnswer::NoFill);
        else if (w == "watch") shows_[kind].push_back(ShowAnswer::Watch);
        else if (w == "close-early") shows_[kind].push_back(ShowAnswer::CloseEarly);
        else if (w == "fail-display") shows_[kind].push_back(ShowAnswer::FailToDisplay);
        else if (w == "hold") shows_[kind].push_back(ShowAnswer::Hold);
        else return "unknown ad script word '" + w + "'";
    }
    return "";
}

int ScriptedAdNetwork::loadRequests(AdKind kind) const {
    auto it = loadCount_.find(kind);
    return it == loadCount_.end() ? 0 : it->second;
}

int ScriptedAdNetwork::showRequests(AdKind kind) const {
    auto it = showCount_.find(kind);
    return it == showCount_.end() ? 0 : it->second;
}

void ScriptedAdNetwork::Initialize() {
    initialized_ = true;
    queue_.Post([this] { if (listener_.onInitialized) listener_.onInitialized(countryCode); });
}

void ScriptedAdNetwork::StartMobileAds() {
    queue_.Post([this] { if (listener_.onMobileAdsStarted) listener_.onMobileAdsStarted(); });
}

void ScriptedAdNetwork::Load(AdKind kind, const std::string& unit) {
    ++loadCount_[kind];
    units_[kind] = unit;
    LoadAnswer answer = LoadAnswer::Fill;
    if (!loads_[kind].empty()) {
        answer = loads_[kind].front();
        loads_[kind].pop_front();
    }
    // The answer was picked above, at the request, but ready_ changes only when the queue runs, so
    // a Show right after a first Load still fails. A NoFill leaves an ad that was already ready in
    // place.
    queue_.Post([this, kind, unit, answer] {
        if (answer == LoadAnswer::Fill) {
            ready_[kind] = true;
            if (listener_.onLoaded) listener_.onLoaded(kind, unit);
        } else if (listener_.onLoadFailed) {
            listener_.onLoadFailed(kind, unit, "No Fill");
        }
    });
}

// Readiness is kept per kind and the unit is not looked at.
bool ScriptedAdNetwork::IsReady(AdKind kind, const std::string&) const {
    auto it = ready_.find(kind);
    return it != ready_.end() && it->second;
}

void ScriptedAdNetwork::Paid(AdKind kind, const std::string& unit) {
    std::optional<AdInfo> info;
    // Read at the time of the show, not when the event runs. When off, onRevenuePaid still comes,
    // with an empty info.
    if (sendRevenueInfo) {
        info = AdInfo{unit, FormatOf(kind), "ScriptedNetwork", "", "scripted-placement", "exact",
                      "creative-1", "", "scripted-waterfall", revenuePerImpression};
    }
    queue_.Post([this, kind, unit, info] {
        if (listener_.onDisplayed) listener_.onDisplayed(kind, unit);
        if (listener_.onRevenuePaid) listener_.onRevenuePaid(kind, unit, info);
    });
}

void ScriptedAdNetwork::Close(AdKind kind, const std::string& unit, bool watchedToEnd) {
    queue_.Post([this, kind, unit, watchedToEnd] {
        // The reward comes before onHidden, and only for rewarded ads: an interstitial watched to
        // the end just closes.
        if (watchedToEnd && kind == AdKind::Rewarded && listener_.onRewardReceived) listener_.onRewardReceived(unit);
        if (listener_.onHidden) listener_.onHidden(kind, unit);
    });
}

void ScriptedAdNetwork::Show(AdKind kind, const std::string& unit) {
    ++showCount_[kind];
    auto failed = [this, kind, unit] {
        queue_.Post([this, kind, unit] { if (listener_.onDisplayFailed) listener_.onDisplayFailed(kind, unit); });
    };
    // Nothing loaded: the show fails without using up an answer of the script.
    if (!IsReady(kind, unit)) return failed();
    ShowAnswer answer = ShowAnswer::Watch;
    if (!shows_[kind].empty()) {
        answer = shows_[kind].front();
        shows_[kind].pop_front();
    }
    // Returns before ready_ is cleared, so the ad stays loaded: after one fill, "fail-display
    // watch" fails the first Show and displays on the second without a new Load.
    if (answer == ShowAnswer::FailToDisplay) return failed();
    ready_[kind] = false;  // an ad is shown once
    Paid(kind, unit);
    if (answer == ShowAnswer::Hold) return;
    // Posted after Paid, so displayed and paid reach the listener before the reward and the
    // closing.
    Close(kind, unit, answer == ShowAnswer::Watch);
}

// Names the unit of the latest Load of this kind, and does not check that an ad is held up: call
// it once for each held show.
void ScriptedAdNetwork::Finish(AdKind kind, bool watchedToEnd) { Close(kind, units_[kind], watchedToEnd); }

void ScriptedAdNetwork::Click(AdKind kind) {
    queue_.Post([this, kind] { if (listener_.onClicked) listener_.onClicked(kind, units_[kind]); });
}

void ScriptedAdNetwork::AppStateChanged(bool foreground) {
    queue_.Post([this, foreground] { if (listener_.onAppStateChanged) listener_.onAppStateChanged(foreground); });
}

}  // namespace svc
