/*
 * Builds named analytics events from the player record and the caller's strings. The level, ad and
 * shop methods hand theirs to Send and then refresh the user properties, while LogEvent stops
 * after Send. Send writes the log line first, then tries the analytics sink, then stores a text
 * copy in the current scene's list. A missing sink, record or scene skips only the step that needs
 * it.
 */
#include "game/online/TrackingClass.h"

#include <exception>
#include <sstream>

#include "engine/platform/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "game/boot/GameServices.h"
#include "game/progress/PlayerDataManager.h"

namespace game {

namespace {

// Without a record the level is reported as 1 and, in ModeParam, the mode as NORMAL, so an event
// keeps the same parameters either way.
svc::AnalyticsParam LevelParam() {
    const PlayerData* d = CurrentRecord();
    return {"tracking_lv_current", std::to_string(d ? d->currentLV : 1)};
}

svc::AnalyticsParam ModeParam() {
    const PlayerData* d = CurrentRecord();
    return {"tracking_mode", ToString(d ? d->typeLevelCurrent : ETypeLevel::NORMAL)};
}

// Without a player manager or a network object the answer is true: only a network that reports
// itself unreachable gives "False" in the ad events.
bool InternetReachable() {
    auto* pdm = PlayerDataManager::Instance.get();
    const eng::Network* net = pdm ? pdm->scene().network() : nullptr;
    return !net || net->IsReachable();
}

// Numbers get the stream's default six significant digits, so 1234567 becomes 1.23457e+06 in the
// log and the kept list. The sink is given the untouched parameters.
std::string TextOf(const svc::AnalyticsParam& p) {
    if (const auto* s = std::get_if<std::string>(&p.value)) return *s;
    std::ostringstream out;
    out << std::get<double>(p.value);
    return out.str();
}

}  // namespace

void TrackingClass::LevelStartTracking() {
    Send("level_tracking", {{"tracking_type", "readyLoading"}, LevelParam(), ModeParam()});
    UpdateAndPushUserProperties();
}

void TrackingClass::LevelEndTracking(const std::string& status, const std::string& reason) {
    Send("level_tracking",
         {{"tracking_type", "end"}, {"tracking_status", status}, {"tracking_reason", reason}, LevelParam(), ModeParam()});
    UpdateAndPushUserProperties();
}

void TrackingClass::AdsTracking(const std::string& type, const std::string& position, const std::string& name,
                                const std::string& result) {
    Send("ad_tracking", {{"tracking_type", type},
                         {"tracking_position", position},
                         {"tracking_name", name},
                         {"tracking_result", result},
                         {"tracking_internet", InternetReachable() ? "True" : "False"}});
    UpdateAndPushUserProperties();
}

void TrackingClass::ItemShopTracking(const std::string& type, const std::string& name) {
    Send("shop", {{"tracking_type", type}, {"tracking_name", name}, {"tracking_status", "buy_done"}});
    UpdateAndPushUserProperties();
}

void TrackingClass::UpdateAndPushUserProperties() {
    svc::AnalyticsSink* sink = Services().analytics;
    const PlayerData* d = CurrentRecord();
    // With no record nothing is pushed, so no made-up zeros replace the values set earlier.
    if (!sink || !d) return;
    try {
        sink->SetUserProperty("level_max", std::to_string(d->lvCompleteCounts));
        sink->SetUserProperty("total_session", std::to_string(d->sessionCount));
    } catch (const std::exception& e) {
        eng::log::Error(std::string("analytics: ") + e.what());
    }
}

void TrackingClass::LogEvent(const std::string& name, const std::vector<svc::AnalyticsParam>& params) {
    Send(name, params);
}

// The reference points into the scene's own list, so a later Send or ClearEvents changes what the
// caller sees. Outside a scene it is a shared empty list.
const std::vector<TrackingClass::Event>& TrackingClass::Events() {
    static const std::vector<Event> kNone;
    eng::Scene* scene = eng::Scene::Current();
    return scene ? scene->Local<SceneLog>().events : kNone;
}

void TrackingClass::ClearEvents() {
    if (eng::Scene* scene = eng::Scene::Current()) scene->Local<SceneLog>().events.clear();
}

void TrackingClass::Send(const std::string& name, const std::vector<svc::AnalyticsParam>& params) {
    Event e{name, {}};
    std::string line = name;
    for (const auto& p : params) {
        e.params.emplace_back(p.name, TextOf(p));
        line += " " + p.name + "=" + e.params.back().second;
    }
    eng::log::Info(line);
    // The analytics service failing is its own business; the game goes on.
    if (svc::AnalyticsSink* sink = Services().analytics) {
        try {
            // Only exceptions derived from std::exception are caught; after one the event is still
            // stored below.
            sink->LogEvent(name, params);
        } catch (const std::exception& ex) {
            eng::log::Error(std::string("analytics: ") + ex.what());
        }
    }
    eng::Scene* scene = eng::Scene::Current();
    if (!scene) return;
    auto& events = scene->Local<SceneLog>().events;
    // Bees keep touching a dog after a loss; keep only the recent past.
    if (events.size() >= kKeptEvents) events.erase(events.begin());
    events.push_back(std::move(e));
}

}  // namespace game
