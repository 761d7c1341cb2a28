/*
 * Builds the ad network, analytics, remote values and web opener of a run from its configuration
 * and the build settings, and lends them to the game as plain pointers. The ad network and the
 * remote configuration share one queue, which the hook set by Attach drains at each frame start,
 * so their results arrive on the frame loop. An ad network or analytics sink the run does without
 * stays null.
 */
#include "app/DesktopServices.h"

#include <iostream>
#include <random>
#include <sstream>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "services/FileAnalyticsSink.h"

namespace app {

namespace {

// Mixes the start second into the seed, so runs that share a seed but start at different seconds
// get different ids; the same pair gives the same id again.
std::string SessionId(std::uint64_t seed, std::int64_t unixSeconds) {
    std::mt19937_64 rng(seed ^ static_cast<std::uint64_t>(unixSeconds) * 0x9e3779b97f4a7c15ull);
    std::ostringstream out;
    out << std::hex << rng();
    return out.str();
}

}  // namespace

// With game data in data, the name always becomes data/ads/always.json, while my.json or ./my is
// taken as a path unchanged.
std::string DesktopServices::ProfilePath(const std::string& gameData, const std::string& profile) {
    bool isFile = profile.find('/') != std::string::npos || profile.ends_with(".json");
    return isFile ? profile : gameData + "/ads/" + profile + ".json";
}

DesktopServices::DesktopServices(const Config& c, const eng::Clock& clock, const eng::Network& network) {
    std::vector<std::string> errors;
    build_ = svc::BuildSettings::Load(c.gameData + "/build_settings.json", errors);
    for (const auto& e : errors) {
        eng::log::FileOnlyError(e);
        std::cerr << "barkwell: " << e << "\n";
    }
    // Loaded before the ad ids are looked at, so an unreadable profile throws even in a run
    // without ads.
    svc::AdProfile profile = svc::AdProfile::Load(ProfilePath(c.gameData, c.adsProfile));
    if (build_.adsUsable()) {
        ads_ = std::make_unique<svc::SimulatedAdNetwork>(queue_, profile, c.seed, &network);
    } else {
        std::cerr << "barkwell: the ad ids in the build settings are not usable; playing without ads\n";
    }
    if (!c.dataDir.empty()) {
        auto collector = build_.analyticsCollector.empty() ? nullptr : svc::AnalyticsCollector::Start(build_.analyticsCollector);
        analytics_ = std::make_unique<svc::FileAnalyticsSink>(c.dataDir + "/analytics", clock,
                                                              SessionId(c.seed, clock.Now().unixSeconds),
                                                              std::move(collector));
    }
    std::string address = c.remoteConfig.empty() ? build_.remoteConfigAddress : c.remoteConfig;
    remote_ = std::make_unique<svc::HttpRemoteConfig>(queue_, address, clock, &network, build_.remoteConfigTimeoutSeconds);
    if (c.openPages) web_ = std::make_unique<svc::DesktopWebOpener>();
    else web_ = std::make_unique<svc::ScriptedWebOpener>();
}

DesktopServices::~DesktopServices() = default;

void DesktopServices::Attach(eng::Scene& scene) {
    scene.AddFrameStartHook([this, &scene] {
        // The network advances first, so a result it queues now can be drained in this same frame.
        if (ads_) ads_->Advance(scene.time().realtime);
        queue_.Drain();
    });
}

game::GameServices DesktopServices::View(eng::Settings& settings) const {
    game::GameServices s;
    s.adNetwork = ads_.get();
    s.analytics = analytics_.get();
    s.remoteConfig = remote_.get();
    s.settings = &settings;
    s.web = web_.get();
    s.build = build_;
    return s;
}

}  // namespace app
