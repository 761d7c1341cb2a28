/*
 * Turns game happenings into named events with ordered parameters. Each public tracking call
 * builds one event and hands it to Send, which logs it and then appends it to a list kept by the
 * running scene. Level events read the level number and mode from the player data when they are
 * sent, so that data must be set first.
 */
#include "game/TrackingClass.h"

#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "game/manager/PlayerDataManager.h"

namespace game {

namespace {

std::pair<std::string, std::string> LevelParam() {
    auto* pdm = PlayerDataManager::Instance.get();
    return {"tracking_lv_current", pdm ? std::to_string(pdm->_playerData.currentLV) : "1"};
}

std::pair<std::string, std::string> ModeParam() {
    auto* pdm = PlayerDataManager::Instance.get();
    return {"tracking_mode", ToString(pdm ? pdm->_playerData.typeLevelCurrent : ETypeLevel::NORMAL)};
}

}  // namespace

void TrackingClass::LevelStartTracking() {
    Send({"level_tracking", {{"tracking_type", "readyLoading"}, LevelParam(), ModeParam()}});
}

void TrackingClass::LevelEndTracking(const std::string& status, const std::string& reason) {
    Send({"level_tracking",
          {{"tracking_type", "end"}, {"tracking_status", status}, {"tracking_reason", reason}, LevelParam(),
           ModeParam()}});
}

void TrackingClass::ItemShopTracking(const std::string& type, const std::string& name) {
    Send({"shop", {{"tracking_type", type}, {"tracking_name", name}, {"tracking_status", "buy_done"}}});
}

void TrackingClass::AdsTracking(const std::string& type, const std::string& position, const std::string& name,
                                const std::string& result) {
    Send({"ad_tracking",
          {{"tracking_type", type}, {"tracking_position", position}, {"tracking_name", name}, {"tracking_result", result}}});
}

// Returns the live list, not a copy: a later Send may move its elements, so don't hold iterators
// or element references across one.
const std::vector<TrackingClass::Event>& TrackingClass::Events() {
    // Static so that the returned reference stays valid when no scene is running.
    static const std::vector<Event> kNone;
    eng::Scene* scene = eng::Scene::Current();
    return scene ? scene->Local<SceneLog>().events : kNone;
}

// The log line is built before the event is moved into the list. It reads like "shop
// tracking_type=a tracking_name=b tracking_status=buy_done".
void TrackingClass::Send(Event e) {
    std::string line = e.name;
    for (const auto& [k, v] : e.params) line += " " + k + "=" + v;
    eng::log::Info(line);
    eng::Scene* scene = eng::Scene::Current();
    if (!scene) return;
    auto& events = scene->Local<SceneLog>().events;
    // Bees keep touching a dog after a loss; keep only the recent past.
    if (events.size() >= kKeptEvents) events.erase(events.begin());
    events.push_back(std::move(e));
}

}  // namespace game
