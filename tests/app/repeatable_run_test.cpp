// Two headless runs with the same seed, clock and answers leave the same report, record and analytics
// lines, byte for byte, even when a background answer (remote values) is slow to come.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/storage/settings.h"
#include "run_command.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Remote values that take a while, as a far server's would.
class SlowServer {
public:
    SlowServer() {
        server_.Get("/config", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            res.set_content(R"({"forceAdsCountdown": 33, "completeLVToPlayNightmare": 4})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~SlowServer() {
        server_.stop();
        thread_.join();
    }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/config"; }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

class RepeatableRun : public ::testing::Test {
protected:

    struct Run {
        int exitCode = -1;
        std::string out, report, record, analytics;
        float forceAdsCountdown = 0;
    };
    Run Play(const std::string& name, const std::string& args) {
        const fs::path data = dir_ / name;
        testutil::Outcome o = testutil::RunGame("--headless --report --seed 7 --now 2026-03-14T09:26:53Z"
                                                " --remote-config '" + server_.Address() +
                                                "' --data-dir '" + data.string() + "' " + args + " < /dev/null");
        Run r;
        r.exitCode = o.exitCode;
        r.out = o.out;
        // The report is the run's last line; what comes before it is for the person at the terminal.
        std::size_t at = o.out.rfind('{');
        if (at != std::string::npos) r.report = o.out.substr(o.out.rfind('\n', at) + 1);
        auto s = eng::Settings::Open((data / "settings.sqlite3").string());
        r.record = s->GetString("PlayerData");
        r.forceAdsCountdown = s->GetFloat("forceAdsCountdown");
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(data / "analytics", ec)) {
            std::ifstream in(e.path());
            r.analytics += e.path().filename().string() + ":\n" + std::string(std::istreambuf_iterator<char>(in), {});
        }
        return r;
    }
    SlowServer server_;
    testutil::TempDir dir_;
};

TEST_F(RepeatableRun, SameSeedClockAndAnswersGiveTheSameReportRecordAndAnalytics) {
    const std::string args = "--level normal:1 --stroke hint --seconds 14";
    Run a = Play("a", args);
    Run b = Play("b", args);
    ASSERT_EQ(a.exitCode, 0) << a.out;
    ASSERT_EQ(b.exitCode, 0) << b.out;
    EXPECT_NE(a.report.find("\"result\":\"win\""), std::string::npos) << a.out;
    EXPECT_EQ(a.report, b.report);
    EXPECT_FALSE(a.record.empty());
    EXPECT_EQ(a.record, b.record);
    EXPECT_NE(a.analytics.find("level_tracking"), std::string::npos) << a.analytics;
    EXPECT_EQ(a.analytics, b.analytics);
}

TEST_F(RepeatableRun, AShortRunStillTakesTheRemoteAnswerOnItsFixedFrame) {
    // One second of game time passes in a few milliseconds headless, long before the answer comes; the
    // run waits for it on its frame instead of racing it.
    Run r = Play("short", "--seconds 1");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_FLOAT_EQ(r.forceAdsCountdown, 33.0f);
}

}  // namespace
