#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/math.h"
#include "engine/platform/platform.h"
#include "game/boot/Launch.h"
#include "services/AnalyticsSink.h"
#include "services/MainThreadQueue.h"
#include "services/RemoteConfigService.h"
#include "services/ScriptedAdNetwork.h"
#include "services/ScriptedConsent.h"
#include "services/ScriptedMobileAds.h"
#include "services/ScriptedNotifications.h"
#include "services/WebOpener.h"

namespace eng {
class Scene;
class Settings;
}  // namespace eng

namespace app {

class OffscreenCanvas;

struct HeadlessOptions {
    std::uint64_t seed = 1;
    std::string settingsPath;          // empty: settings in memory
    game::LaunchOptions launch;        // which level to start in, which stroke to draw
    std::int64_t clockUnixSeconds = 1798243200;  // 2026-12-26 00:00 UTC
    eng::Vec2 screenSize{720.0f, 1280.0f};       // the phone's screen in pixels (720 x 1680 is a 9:21 one)
    int utcOffsetMinutes = 0;
    bool online = true;                // network reachability at the start
    std::string analyticsDir;          // analytics lines go to files here; empty: kept in memory (analytics())
    std::string remoteConfigAddress;   // http://… or file:…; empty: no remote values
    double remoteConfigTimeoutSeconds = 5.0;
    std::function<void(svc::ScriptedAdNetwork&)> scriptAds;  // answers set before the scene is built
    std::function<void(svc::ScriptedMobileAds&)> scriptMobileAds;
    std::function<void(svc::ScriptedConsent&)> scriptConsent;
    std::function<void(svc::ScriptedNotifications&)> scriptNotifications;
};

// The whole game in-process with no window, no sound and no GPU: what tests and the headless host drive.
// Every frame is exactly 1/60 s of game and real time.
class HeadlessGame {
public:
    explicit HeadlessGame(HeadlessOptions options = {});
    ~HeadlessGame();

    eng::Scene& scene() { return *scene_; }
    eng::Settings& settings() { return *settings_; }
    eng::FixedClock& clock() { return clock_; }
    eng::FixedNetwork& network() { return network_; }
    // The services a test drives: the scripted ad network and, without an analytics folder, the sink.
    svc::ScriptedAdNetwork& ads() { return *ads_; }
    svc::ScriptedMobileAds& mobileAds() { return *mobileAds_; }
    svc::ScriptedConsent& consent() { return *consent_; }
    svc::ScriptedNotifications& notifications() { return notifications_; }
    svc::ScriptedAnalyticsSink& analytics() { return memorySink_; }
    svc::MainThreadQueue& queue() { return queue_; }
    svc::RemoteConfigService& remoteConfig() { return *remote_; }
    svc::ScriptedWebOpener& web() { return web_; }

    void Step(int frames = 1);
    void StepSeconds(double seconds);  // rounded to whole frames

    // The primary pointer at world positions (converted to the screen through the camera).
    void PointerDown(eng::Vec2 world);
    void PointerMove(eng::Vec2 world);
    void PointerUp(eng::Vec2 world);
    // Down on the first point, one point per frame, up on the last; steps the frames it takes.
    void DrawStroke(const std::vector<eng::Vec2>& worldPoints);
    void Back();

    nlohmann::json Report();

    // The same drawing as the window's, into a picture in memory (made on first use, screen-sized).
    OffscreenCanvas& canvas();
    // Draws the current frame off-screen and saves it as PNG; false when it cannot.
    bool Screenshot(const std::string& pngPath);

private:
    eng::Vec2 ToScreen(eng::Vec2 world);
    std::unique_ptr<eng::Scene> scene_;
    std::unique_ptr<eng::Settings> settings_;
    std::unique_ptr<OffscreenCanvas> canvas_;
    eng::FixedClock clock_;
    eng::FixedNetwork network_;
    svc::MainThreadQueue queue_;  // before the services that post to it
    std::unique_ptr<svc::ScriptedAdNetwork> ads_;
    std::unique_ptr<svc::ScriptedMobileAds> mobileAds_;
    std::unique_ptr<svc::ScriptedConsent> consent_;
    svc::ScriptedNotifications notifications_;
    svc::ScriptedAnalyticsSink memorySink_;
    std::unique_ptr<svc::AnalyticsSink> fileSink_;
    std::unique_ptr<svc::RemoteConfigService> remote_;
    svc::ScriptedWebOpener web_;
};

}  // namespace app
