#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/boot/GameServices.h"
#include "services/AnalyticsSink.h"
#include "services/HttpRemoteConfig.h"
#include "services/MainThreadQueue.h"
#include "services/DesktopConsent.h"
#include "services/DesktopNotifications.h"
#include "services/SimulatedAdNetwork.h"
#include "services/SimulatedMobileAds.h"
#include "services/WebOpener.h"

namespace eng {
class Clock;
class Network;
class Scene;
class Settings;
}  // namespace eng

namespace app {

// The services of a desktop or headless player run: the simulated ad network, analytics lines in
// the data folder, remote values over HTTP. Declared before the scene, so it outlives it.
class DesktopServices {
public:
    struct Config {
        std::string gameData;        // the game's data folder (build settings, ad profiles)
        std::string dataDir;         // the player's data folder; empty: nothing is kept on disk
        std::string adsProfile = "always";
        std::string remoteConfig;    // overrides the build setting when not empty
        std::string consentRegion;   // "eea" or "other"; overrides the build setting when not empty
        eng::Settings* settings = nullptr;  // where consent answers and the reminder schedule are kept
        std::uint64_t seed = 1;
        bool openPages = true;       // false: web addresses are only logged (a headless run has no browser)
    };
    // Throws eng::DataError naming the file when the ad profile cannot be read. Problems of the build
    // settings are logged and told on stderr; the game goes on without what they break.
    DesktopServices(const Config& config, const eng::Clock& clock, const eng::Network& network);
    ~DesktopServices();

    // Hands queued results over at the start of each frame.
    void Attach(eng::Scene& scene);
    // A headless run takes each background answer a fixed number of frames after asking, so it repeats.
    void AnswerOnGameClock() { queue_.TakeAnswersAfterFrames(kHeadlessAnswerFrames); }
    // A frame waiting for a late answer gives up on it once this says so.
    void StopWaitingWhen(std::function<bool()> stop) { queue_.StopWaitingWhen(std::move(stop)); }
    static constexpr int kHeadlessAnswerFrames = 30;
    game::GameServices View(eng::Settings& settings) const;
    svc::SimulatedAdNetwork* adNetwork() const { return ads_.get(); }
    svc::SimulatedMobileAds* mobileAds() const { return mobile_.get(); }
    svc::DesktopConsent& consent() { return *consent_; }
    svc::DesktopNotifications& notifications() { return *notifications_; }

    // The file of an ad profile: a name in the game's data/ads/, or a path to a .json file.
    static std::string ProfilePath(const std::string& gameData, const std::string& profile);

private:
    svc::MainThreadQueue queue_;
    svc::BuildSettings build_;
    std::unique_ptr<svc::SimulatedAdNetwork> ads_;
    std::unique_ptr<svc::SimulatedMobileAds> mobile_;
    std::unique_ptr<svc::DesktopConsent> consent_;
    std::unique_ptr<svc::DesktopNotifications> notifications_;
    const eng::Clock& clock_;
    double nextReminderCheck_ = 0.0;
    std::unique_ptr<svc::AnalyticsSink> analytics_;
    std::unique_ptr<svc::HttpRemoteConfig> remote_;
    std::unique_ptr<svc::WebOpener> web_;
};

}  // namespace app
