/*
 * Runs the game in-process on a fixed clock, with scripted services in place of most real ones.
 * The constructor builds settings and services, hands pointers to them to the launch, and starts
 * the game in a new scene. After that the caller injects input and steps frames. Service answers
 * go through queue_, which is drained at the start of each frame, so time has to be stepped for
 * them to arrive. The scene is torn down before what it points to.
 */
#include "app/HeadlessGame.h"

#include <cmath>
#include <mutex>

#include "app/DesktopServices.h"
#include "app/OffscreenCanvas.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "engine/scene/template.h"
#include "game/boot/DataPath.h"
#include "services/BuildSettings.h"
#include "services/FileAnalyticsSink.h"
#include "services/HttpRemoteConfig.h"

namespace app {

namespace {
void RegisterComponentsOnce() {
    static std::once_flag once;
    // The registry is shared by the whole process, while tests or a fuzzer may build many games,
    // even on several threads.
    std::call_once(once, [] { game::RegisterGameComponents(eng::ComponentRegistry::Global()); });
}
}  // namespace

HeadlessGame::HeadlessGame(HeadlessOptions options)
    : clock_(options.clockUnixSeconds, options.utcOffsetMinutes), network_(options.online) {
    RegisterComponentsOnce();
    settings_ = options.settingsPath.empty() ? eng::Settings::InMemory() : eng::Settings::Open(options.settingsPath);
    // Delays are counted in frames, not real time, so a run repeats exactly.
    queue_.TakeAnswersAfterFrames(DesktopServices::kHeadlessAnswerFrames);
    ads_ = std::make_unique<svc::ScriptedAdNetwork>(queue_);
    // The script hooks run before the launch, so their answers are in place for requests made
    // while the game starts.
    if (options.scriptAds) options.scriptAds(*ads_);
    mobileAds_ = std::make_unique<svc::ScriptedMobileAds>(queue_);
    if (options.scriptMobileAds) options.scriptMobileAds(*mobileAds_);
    consent_ = std::make_unique<svc::ScriptedConsent>(queue_);
    if (options.scriptConsent) options.scriptConsent(*consent_);
    if (options.scriptNotifications) options.scriptNotifications(notifications_);
    if (!options.analyticsDir.empty())
        fileSink_ = std::make_unique<svc::FileAnalyticsSink>(options.analyticsDir, clock_, "test-session");
    remote_ = std::make_unique<svc::HttpRemoteConfig>(queue_, options.remoteConfigAddress, clock_, &network_,
                                                      options.remoteConfigTimeoutSeconds);
    scene_ = std::make_unique<eng::Scene>();
    scene_->random().Seed(options.seed);
    scene_->SetClock(&clock_);
    scene_->SetNetwork(&network_);
    scene_->camera().screenSize = options.screenSize;
    scene_->AddFrameStartHook([this] { queue_.Drain(); });
    game::LaunchOptions launch = options.launch;
    std::vector<std::string> errors;
    launch.services.build = svc::BuildSettings::Load(game::FindDataPath(launch.dataDir).found + "/build_settings.json", errors);
    launch.services.adNetwork = ads_.get();
    // With an analytics folder the file sink replaces the memory one, so analytics() then receives
    // nothing from the game.
    launch.services.analytics = fileSink_ ? fileSink_.get() : static_cast<svc::AnalyticsSink*>(&memorySink_);
    launch.services.remoteConfig = remote_.get();
    launch.services.mobileAds = mobileAds_.get();
    launch.services.consent = consent_.get();
    launch.services.notifications = &notifications_;
    launch.services.settings = settings_.get();
    launch.services.web = &web_;
    try {
        game::Launch(*scene_, *settings_, launch);
    } catch (...) {
        // Members go in reverse order; the half-built scene must go while the settings it saves to exist.
        scene_.reset();
        // A constructor that throws never reaches its own destructor, so the teardown order has to
        // be kept here as well.
        throw;
    }
}

HeadlessGame::~HeadlessGame() {
    // The scene's objects may still talk to the settings and services while they are torn down.
    scene_.reset();
    remote_.reset();  // waits for fetches in flight
    canvas_.reset();
    // Declared after scene_, the settings would by default be destroyed before it; the explicit
    // resets reverse that.
    settings_.reset();
}

void HeadlessGame::Step(int frames) {
    for (int i = 0; i < frames; ++i) scene_->Frame(eng::Time::kFixedDelta);
}

// Rounds to the nearest frame: 0.5 s gives 30 frames, while 0.004 s (0.24 of a frame) gives none.
void HeadlessGame::StepSeconds(double seconds) { Step(static_cast<int>(std::lround(seconds * 60.0))); }

eng::Vec2 HeadlessGame::ToScreen(eng::Vec2 world) { return scene_->camera().WorldToScreen(world); }

void HeadlessGame::PointerDown(eng::Vec2 world) { scene_->input().InjectPointerDown(ToScreen(world)); }
void HeadlessGame::PointerMove(eng::Vec2 world) { scene_->input().InjectPointerMove(ToScreen(world)); }
void HeadlessGame::PointerUp(eng::Vec2 world) { scene_->input().InjectPointerUp(ToScreen(world)); }

// Each event gets its own frame, so n points take n + 1 frames: three points take four, and a
// single point is a two-frame tap.
void HeadlessGame::DrawStroke(const std::vector<eng::Vec2>& points) {
    if (points.empty()) return;
    PointerDown(points.front());
    Step();
    for (std::size_t i = 1; i < points.size(); ++i) {
        PointerMove(points[i]);
        Step();
    }
    PointerUp(points.back());
    Step();
}

void HeadlessGame::Back() { scene_->input().InjectBack(); }

nlohmann::json HeadlessGame::Report() { return game::Report(*scene_); }

}  // namespace app

namespace app {

// The size is taken from the camera on first use, with fractions cut off; a later change of
// screenSize does not resize the canvas.
OffscreenCanvas& HeadlessGame::canvas() {
    if (!canvas_) {
        eng::Vec2 size = scene_->camera().screenSize;
        canvas_ = std::make_unique<OffscreenCanvas>(static_cast<int>(size.x), static_cast<int>(size.y));
    }
    return *canvas_;
}

bool HeadlessGame::Screenshot(const std::string& path) { return canvas().Save(*scene_, path); }

}  // namespace app
