// Remote values fetched by the real game from a loopback server (good, slow, failing and malformed
// answers) or a local file, applied, cached, and read back by the next run before its first frame.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "app/HeadlessGame.h"
#include "engine/storage/settings.h"
#include "game/online/RemoteConfig.h"
#include "game/ads/AdvertisementManager.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using game::RemoteConfig;

// Each known value differs from the default in ExpectDefaults, so an applied value cannot be
// mistaken for an untouched one.
const char* kRemote = R"({"forceAdsCountdown": 12.5, "firstLVShowPopupRate": 4, "numberLevelToShowPopupRate": 6,
  "turnOnAds": false, "numberLvToPlayQueenBee": 8, "completeLVToPlayNightmare": 20, "unrelated": "kept aside"})";

// Listens on its own thread, one path for each kind of answer. Tests declare it before the game,
// so the game is destroyed first and the server outlives its fetches.
class Server {
public:
    Server() {
        server_.Get("/good", [](const httplib::Request&, httplib::Response& res) { res.set_content(kRemote, "application/json"); });
        server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Longer than the 0.3 s timeout that Game sets, so the client has to give up first.
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            res.set_content(kRemote, "application/json");
        });
        server_.Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        server_.Get("/malformed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"turnOnAds": fal)", "application/json");
        });
        // An answer that never ends, one byte at a time, each well within the read timeout.
        server_.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [this](std::size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // Returning false ends the stream, either because the destructor has set stopping_
                // or because the client is gone and the write failed.
                return !stopping_ && sink.write(" ", 1);
            });
        });
        server_.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // Well-formed JSON of just over 1 MiB: 1 << 20 letters plus the wrapping.
            res.set_content("{\"turnOnAds\": \"" + std::string(1 << 20, 'x') + "\"}", "application/json");
        });
        // Binding before the thread starts means the port is known when the constructor returns,
        // so At can be used at once. The system picks a free port, so parallel test runs do not
        // collide.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~Server() {
        // The flag goes first so that a running /drip answer can end, then stop makes the
        // listening call return, and only then can the thread be joined.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string At(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    // Atomic because the test thread writes it while a server thread reads it.
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::thread thread_;
};

class RemoteConfigTest : public ::testing::Test {
protected:

    // Games of one test share one settings file, which is how a later run sees what an earlier one
    // cached.
    std::unique_ptr<app::HeadlessGame> Game(const std::string& address, bool online = true) {
        app::HeadlessOptions o;
        o.settingsPath = (dir_ / "settings.sqlite3").string();
        o.remoteConfigAddress = address;
        o.remoteConfigTimeoutSeconds = 0.3;
        o.online = online;
        return std::make_unique<app::HeadlessGame>(o);
    }
    // Frames with a little real time between them, so background fetches can answer.
    static void Settle(app::HeadlessGame& g, double realSeconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (std::chrono::steady_clock::now() < end) {
            g.Step();
            // A failed fetch leaves the flag false, so tests that expect failure spend the whole
            // of realSeconds here.
            if (game::AdvertisementManager::Instance()->remoteConfigDone && g.queue().pending() == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The values are static and outlast a game, so this also shows that a new game does not
    // inherit them from an earlier one in the same process.
    static void ExpectDefaults() {
        EXPECT_EQ(RemoteConfig::firstLVShowPopupRate, 7);
        EXPECT_EQ(RemoteConfig::numberLevelToShowPopupRate, 10);
        EXPECT_EQ(RemoteConfig::forceAdsCountdown, 50.0f);
        EXPECT_TRUE(RemoteConfig::turnOnAds);
        EXPECT_EQ(RemoteConfig::completeLVToPlayNightmare, 10);
        EXPECT_EQ(RemoteConfig::numberLvToPlayQueenBee, 5);
    }
    testutil::TempDir dir_;
};

TEST_F(RemoteConfigTest, FetchedValuesAreAppliedCachedAndReadByTheNextRunBeforeItsFirstFrame) {
    Server server;
    {
        // The scope ends the first game before the next one opens the same settings file.
        auto g = Game(server.At("/good"));
        Settle(*g, 3.0);
        auto* ads = game::AdvertisementManager::Instance();
        ASSERT_TRUE(ads->remoteConfigDone);
        EXPECT_EQ(RemoteConfig::forceAdsCountdown, 12.5f);
        EXPECT_EQ(RemoteConfig::firstLVShowPopupRate, 4);
        EXPECT_EQ(RemoteConfig::numberLevelToShowPopupRate, 6);
        EXPECT_FALSE(RemoteConfig::turnOnAds);
        EXPECT_EQ(RemoteConfig::numberLvToPlayQueenBee, 8);
        EXPECT_EQ(RemoteConfig::completeLVToPlayNightmare, 20);
        EXPECT_EQ(ads->forceAdsCountdown, 12.5f);
        EXPECT_FALSE(ads->turnOnAdsRemote);
        EXPECT_TRUE(ads->IsNoAds());
        eng::Settings& prefs = g->settings();
        EXPECT_EQ(prefs.GetString("turnOnAds"), "False");
        // Nothing was stored before, so the countdown starts one above the fetched rate: 6 + 1 =
        // 7.
        EXPECT_EQ(prefs.GetInt("CountDownShowRate"), 7);
        EXPECT_EQ(prefs.GetInt("firstLVShowPopupRate"), 4);
        EXPECT_EQ(prefs.GetFloat("forceAdsCountdown"), 12.5f);
        EXPECT_EQ(prefs.GetInt("completeLVToPlayNightmare"), 20);
    }
    // Next start, offline: the cache is in the statics as soon as the scene exists.
    auto next = Game(server.At("/good"), false);
    // No frame has been stepped and the game is offline, so these values can only come from the
    // settings file.
    EXPECT_FALSE(RemoteConfig::turnOnAds);
    EXPECT_EQ(RemoteConfig::forceAdsCountdown, 12.5f);
    EXPECT_EQ(RemoteConfig::numberLevelToShowPopupRate, 7) << "the stored rating countdown, until a fetch succeeds";
    EXPECT_EQ(RemoteConfig::firstLVShowPopupRate, 4);
    EXPECT_EQ(RemoteConfig::completeLVToPlayNightmare, 20);
    // The first run left 8 in this static, so 5 shows that the new game put the default back.
    EXPECT_EQ(RemoteConfig::numberLvToPlayQueenBee, 5) << "not cached";
    Settle(*next, 0.2);
    EXPECT_FALSE(game::AdvertisementManager::Instance()->remoteConfigDone);
    EXPECT_TRUE(game::AdvertisementManager::Instance()->IsNoAds());
}

class BadFetch : public RemoteConfigTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BadFetch, LeavesTheDefaultsAndStoresNothing) {
    Server server;
    std::string path = GetParam();
    // The word unreachable is no server path: it selects a loopback port where no listener is
    // expected.
    auto g = Game(path == "unreachable" ? "http://127.0.0.1:9/config" : server.At(path));
    // Past the 0.3 s timeout but short of the 0.8 s that /slow takes, so the check runs before
    // that answer is even sent.
    Settle(*g, 0.7);
    EXPECT_FALSE(game::AdvertisementManager::Instance()->remoteConfigDone);
    ExpectDefaults();
    EXPECT_FALSE(g->settings().HasKey("turnOnAds"));
    EXPECT_FALSE(g->settings().HasKey("CountDownShowRate"));
}

INSTANTIATE_TEST_SUITE_P(Answers, BadFetch,
                         ::testing::Values("/slow", "/fail", "/malformed", "unreachable", "/drip", "/huge"));

TEST_F(RemoteConfigTest, AFailedFetchKeepsTheCacheOfAnEarlierRun) {
    {
        // Closed at the end of this scope, before the game opens the same file.
        auto prefs = eng::Settings::Open((dir_ / "settings.sqlite3").string());
        prefs->SetString("turnOnAds", "FALSE");
        prefs->SetFloat("forceAdsCountdown", 30.0f);
        prefs->SetInt("CountDownShowRate", 4);
    }
    Server server;
    auto g = Game(server.At("/fail"));
    Settle(*g, 0.5);
    EXPECT_FALSE(RemoteConfig::turnOnAds) << "the stored text is read case-insensitively";
    EXPECT_EQ(RemoteConfig::forceAdsCountdown, 30.0f);
    EXPECT_EQ(RemoteConfig::numberLevelToShowPopupRate, 4);
    // A successful fetch stores False in mixed case, so the unchanged capitals show that nothing
    // was rewritten.
    EXPECT_EQ(g->settings().GetString("turnOnAds"), "FALSE");
}

struct RateRow {
    int stored;  // -1: nothing stored
    int remoteRate;
    int expected;
};

class RatingCountdown : public RemoteConfigTest, public ::testing::WithParamInterface<RateRow> {};

TEST_P(RatingCountdown, IsKeptUnlessLongerThanTheNewRate) {
    // The temporary settings object is gone at the end of the statement, so the value is in place
    // before the game opens the file.
    if (GetParam().stored >= 0) eng::Settings::Open((dir_ / "settings.sqlite3").string())->SetInt("CountDownShowRate", GetParam().stored);
    fs::path file = dir_ / "tuning.json";
    // The temporary stream closes at the semicolon, so the file is complete when the game reads
    // it.
    std::ofstream(file) << R"({"numberLevelToShowPopupRate": )" << GetParam().remoteRate << "}";
    auto g = Game("file:" + file.string());
    Settle(*g, 2.0);
    ASSERT_TRUE(game::AdvertisementManager::Instance()->remoteConfigDone);
    EXPECT_EQ(g->settings().GetInt("CountDownShowRate"), GetParam().expected);
}

// The limit is the remote rate plus one. With rate 10 a stored 4 is kept, while 15 is cut to 11;
// with rate 0 the 4 is cut to 1; with nothing stored the countdown starts at the limit, 11.
INSTANTIATE_TEST_SUITE_P(Rows, RatingCountdown,
                         ::testing::Values(RateRow{4, 10, 4}, RateRow{15, 10, 11}, RateRow{4, 0, 1}, RateRow{-1, 10, 11}));

TEST_F(RemoteConfigTest, NoAddressMeansNoFetchAndAFileThatIsMissingIsOnlyLogged) {
    // An empty address, a missing file and an unknown scheme must all leave the game running on
    // its defaults.
    for (std::string address : {std::string(), "file:" + (dir_ / "missing.json").string(), std::string("gopher://x")}) {
        SCOPED_TRACE(address);
        auto g = Game(address);
        Settle(*g, 0.2);
        EXPECT_FALSE(game::AdvertisementManager::Instance()->remoteConfigDone);
        ExpectDefaults();
    }
}

}  // namespace
