// Analytics lines as they land in the data folder, one per event, compared whole; the collector's
// retries and its bounded queue against a loopback server.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/HeadlessGame.h"
#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "game/online/TrackingClass.h"
#include "game/ads/AdvertisementManager.h"
#include "game/progress/PlayerDataManager.h"
#include "services/FileAnalyticsSink.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testutil::TempDir;

// Reads the log back one entry per line, without the newlines. A file that doesn't exist yet gives
// an empty list rather than an error, so callers can count lines before anything has been logged.
std::vector<std::string> LinesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The shared start of the expected lines, left open after "event": so that each case appends its
// event name, params and user block. The same second is expected even after StepSeconds(2.0), so
// these comparisons rely on the logged time standing still while the game steps.
const std::string kHead = R"({"time":"2026-12-26T01:00:00+01:00","session":"test-session","event":)";

// Runs the cases in order against one game and compares only the lines each one adds. The cases
// aren't independent: the first still sees the old user properties and the later ones the new, so
// reordering them breaks the expected text.
TEST(AnalyticsLines, EachOperationWritesOneWholeLineWithItsParametersInOrderAndTheUserProperties) {
    TempDir dir;
    app::HeadlessOptions o;
    o.analyticsDir = (dir.path() / "analytics").string();
    o.utcOffsetMinutes = 60;  // 2026-12-26 01:00 local
    o.scriptAds = [](svc::ScriptedAdNetwork& n) { n.countryCode = "DE"; };
    app::HeadlessGame g(o);
    g.Step(30);
    game::PlayerData& record = game::PlayerDataManager::Instance->Edit();
    record.currentLV = 4;
    record.typeLevelCurrent = game::ETypeLevel::BEEQUEEN;  // the level number stays the normal mode's
    record.lvCompleteCounts = 3;
    record.sessionCount = 2;
    // Just over one cent. The last case expects this amount to give a second line,
    // Daily_Ads_Revenue, whose longer digits are 0.011 after passing through a float.
    g.ads().revenuePerImpression = 0.011;

    struct Case {
        const char* operation;
        std::function<void()> run;
        // Holds every line the operation must add, in order; an extra line fails the case just as
        // a missing one does.
        std::vector<std::string> lines;
    };
    // The record already holds 3 and 2 when the first case runs, yet its line must still carry the
    // earlier 0 and 1. The edited values are expected from the second case on.
    const std::string user0 = R"("user":{"level_max":"0","total_session":"1"}})";  // this run is the first session
    const std::string user = R"("user":{"level_max":"3","total_session":"2"}})";
    std::vector<Case> cases = {
        {"LevelStartTracking", [] { game::TrackingClass::LevelStartTracking(); },
         {kHead + R"("level_tracking","params":{"tracking_type":"readyLoading","tracking_lv_current":"4","tracking_mode":"BEEQUEEN"},)" + user0}},
        {"LevelEndTracking", [] { game::TrackingClass::LevelEndTracking("lose", "retry"); },
         {kHead + R"("level_tracking","params":{"tracking_type":"end","tracking_status":"lose","tracking_reason":"retry","tracking_lv_current":"4","tracking_mode":"BEEQUEEN"},)" + user}},
        {"AdsTracking offline",
         [&] {
             // The network is off for this one call, which gives tracking_internet "False". It
             // must come back on, since the next case expects "True".
             g.network().Set(false);
             game::TrackingClass::AdsTracking("force_ads", "popup_popup_add_coin", "fo", "fail");
             g.network().Set(true);
         },
         {kHead + R"("ad_tracking","params":{"tracking_type":"force_ads","tracking_position":"popup_popup_add_coin","tracking_name":"fo","tracking_result":"fail","tracking_internet":"False"},)" + user}},
        {"AdsTracking online", [] { game::TrackingClass::AdsTracking("ads_reward", "ingame", "re_hint", "succeed"); },
         {kHead + R"("ad_tracking","params":{"tracking_type":"ads_reward","tracking_position":"ingame","tracking_name":"re_hint","tracking_result":"succeed","tracking_internet":"True"},)" + user}},
        {"ItemShopTracking", [] { game::TrackingClass::ItemShopTracking("skin_line", "line_5"); },
         {kHead + R"("shop","params":{"tracking_type":"skin_line","tracking_name":"line_5","tracking_status":"buy_done"},)" + user}},
        {"a paid rewarded impression over a cent",
         [&] {
             // The video is shown by a routine, so it needs a scene object to run on and stepped
             // frames to progress. The two seconds let both revenue lines be written before the
             // file is read.
             g.scene().CreateObject("Caller")->StartRoutine(game::AdvertisementManager::Instance()->ShowRewardedVideo(nullptr, nullptr));
             g.StepSeconds(2.0);
         },
         {kHead + R"("ad_impression","params":{"ad_platform":"SimulatedMediation","ad_format":"REWARDED","currency":"USD","value":0.011,"ad_unit_name":"8e1b6d2f9c0a4735","ad_unit_id":"8e1b6d2f9c0a4735","country":"DE","ad_source":"ScriptedNetwork","placement":"","network_placement":"scripted-placement","revenue_precision":"exact","creative_identifier":"creative-1","dsp_name":"","waterfall_info_name":"scripted-waterfall"},)" + user,
          kHead + R"("Daily_Ads_Revenue","params":{"revenue":0.010999999940395355,"currency":"USD"},)" + user}},
    };
    fs::path file = dir.path() / "analytics" / "2026-12-26.jsonl";
    // Skips whatever the first 30 frames logged, so startup events don't count against the first
    // case.
    std::size_t seen = LinesOf(file).size();
    for (const auto& c : cases) {
        c.run();
        std::vector<std::string> lines = LinesOf(file);
        // Guards the begin() + seen below, which would run past the end if the file had shrunk.
        ASSERT_GE(lines.size(), seen) << c.operation;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(seen), lines.end()), c.lines)
            << c.operation;
        // Moves on even after a mismatch, so one failing case doesn't shift the lines compared for
        // the next.
        seen = lines.size();
    }
}

// A regular file stands where a parent folder is needed, so creating the folder fails whatever the
// user's permissions. The level must still be won and its events still reach the in-memory list.
TEST(AnalyticsLines, AnUnwritableFolderIsLoggedAndTheGameGoesOn) {
    TempDir dir;
    std::ofstream(dir.path() / "blocker") << "a file where the folder should be";
    app::HeadlessOptions o;
    o.analyticsDir = (dir.path() / "blocker" / "analytics").string();
    o.launch.levelFile = std::string(BARKWELL_SOURCE_DIR) + "/data/levels/level01.tmj";
    o.launch.stroke = "hint";
    app::HeadlessGame g(o);
    // Drops the events of startup, so the check below sees only what is tracked while the level is
    // played.
    game::TrackingClass::ClearEvents();
    g.StepSeconds(14.0);
    EXPECT_EQ(g.Report()["result"], "win");
    bool levelEnd = false;
    for (const auto& e : game::TrackingClass::Events()) levelEnd = levelEnd || e.name == "level_tracking";
    EXPECT_TRUE(levelEnd);
}

TEST(AnalyticsLines, LinesGoToTheFileOfTheirLocalDay) {
    TempDir dir;
    // 1798243200 is midnight UTC at the start of 26 December. Minus 60 gives 23:59:00, and
    // Advance(120) then gives 00:01:00, so one sink has to change files between two events.
    eng::FixedClock clock(1798243200 - 60, 0);  // 2026-12-25 23:59 UTC
    svc::FileAnalyticsSink sink(dir.path().string(), clock, "s");
    sink.LogEvent("a", {});
    clock.Advance(120);
    sink.LogEvent("b", {{"n", 1.5}});
    EXPECT_EQ(LinesOf(dir.path() / "2026-12-25.jsonl"),
              std::vector<std::string>{R"({"time":"2026-12-25T23:59:00+00:00","session":"s","event":"a","params":{},"user":{}})"});
    EXPECT_EQ(LinesOf(dir.path() / "2026-12-26.jsonl"),
              std::vector<std::string>{R"({"time":"2026-12-26T00:01:00+00:00","session":"s","event":"b","params":{"n":1.5},"user":{}})"});
}

// A loopback collector that refuses the first posts it gets.
class Collector {
public:
    explicit Collector(int refuseFirst) : refuse_(refuseFirst) {
        server_.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
            // The handler runs on the server's side while the test thread reads through
            // Received(), so both take this lock.
            std::lock_guard lock(m_);
            if (refuse_ > 0) {
                --refuse_;
                res.status = 503;
                return;
            }
            bodies_.push_back(req.body);
        });
        // The system picks a free port, so parallel runs don't collide. Binding comes before the
        // thread starts, so Address() is valid once the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Collector() {
        // Stopping must come first: it makes listen_after_bind return, and without it join() would
        // wait forever.
        server_.stop();
        thread_.join();
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
    // Joins the accepted bodies in arrival order, so the result doesn't show how the lines were
    // split into posts. Refused bodies are not included.
    std::string Received() {
        std::lock_guard lock(m_);
        std::string all;
        for (const auto& b : bodies_) all += b;
        return all;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    int refuse_;
    // Guards refuse_ and bodies_.
    std::mutex m_;
    std::vector<std::string> bodies_;
    std::thread thread_;
};

// Polls for up to about 3 seconds (300 waits of 10 ms), counting newlines rather than posts. On a
// timeout it returns what has arrived, so the caller's comparison fails and shows the partial
// text.
std::string WaitFor(Collector& c, std::size_t lines) {
    for (int i = 0; i < 300; ++i) {
        std::string got = c.Received();
        if (static_cast<std::size_t>(std::count(got.begin(), got.end(), '\n')) >= lines) return got;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return c.Received();
}

// With batches of at most two, three lines need at least two accepted posts, after two refused
// ones. The short first retry keeps this within WaitFor's limit, and a refused batch must not
// count as dropped.
TEST(AnalyticsCollector, RetriesARefusedBatchUntilItIsTakenAndKeepsTheOrder) {
    Collector server(2);
    svc::AnalyticsCollector::Tuning t;
    t.firstRetrySeconds = 0.02;
    t.batchSize = 2;
    auto collector = svc::AnalyticsCollector::Start(server.Address(), t);
    ASSERT_TRUE(collector);
    for (const char* l : {"{\"n\":1}", "{\"n\":2}", "{\"n\":3}"}) collector->Enqueue(l);
    EXPECT_EQ(WaitFor(server, 3), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
    EXPECT_EQ(collector->dropped(), 0u);
}

TEST(AnalyticsCollector, ABoundedQueueDropsTheOldestLinesWhileTheCollectorIsDown) {
    svc::AnalyticsCollector::Tuning t;
    // Ten lines are queued below and three may stay, so 10 - 3 = 7 must be dropped.
    t.maxQueued = 3;
    t.firstRetrySeconds = 30.0;  // the first post fails at once; the retry waits longer than the test
    t.timeoutSeconds = 0.2;
    auto collector = svc::AnalyticsCollector::Start("http://127.0.0.1:9/events", t);  // nothing listens there
    ASSERT_TRUE(collector);
    for (int i = 0; i < 10; ++i) collector->Enqueue("{}");
    // A batch in flight goes back to the queue when its post fails; then only the newest three are kept.
    for (int i = 0; i < 200 && collector->dropped() < 7; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(collector->dropped(), 7u);
    EXPECT_EQ(collector->sent(), 0u);
    EXPECT_FALSE(svc::AnalyticsCollector::Start("ftp://example/events")) << "only http addresses";
}

}  // namespace
