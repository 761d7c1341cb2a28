// The real program with its desktop services: analytics lines in the data folder, ad profiles and
// the options that choose them.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "engine/interface/ui.h"
#include "game/screens/UIManager.h"
#include "run_command.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testutil::Outcome;
using testutil::RunGame;

// Gives each test its own temporary folder, which the test must pass to the program as --data-dir.
// The helpers then read back from dir_ what the finished process wrote there, so they are called
// after RunGame returns.
class ServicesCli : public ::testing::Test {
protected:
    // Every analytics line of the data folder, parsed.
    std::vector<nlohmann::json> AnalyticsLines() const {
        std::vector<nlohmann::json> out;
        std::error_code ec;
        // The error_code overload yields an end iterator when the folder is missing, so a run that
        // wrote no analytics gives an empty list instead of an exception. Files come in no set
        // order, but lines within one file keep theirs.
        for (const auto& e : fs::directory_iterator(dir_ / "analytics", ec)) {
            std::ifstream in(e.path());
            // With exceptions off, a broken line becomes a discarded value rather than being
            // dropped, so the caller's is_object() check catches it.
            for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l, nullptr, false));
        }
        return out;
    }
    std::string Log() const {
        // A log that doesn't exist reads as an empty string, so a check that some text is absent
        // would pass on it; pair such a check with one for text that must be there.
        std::ifstream in(dir_ / "barkwell.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    testutil::TempDir dir_;
};

TEST_F(ServicesCli, AHeadlessLevelLeavesItsStartAndEndInTheAnalyticsFolderAndLoadsAds) {
    Outcome r = RunGame("--headless --ads always --seconds 20 --level normal:1 --stroke hint --data-dir '" +
                        dir_.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::vector<nlohmann::json> lines = AnalyticsLines();
    ASSERT_GE(lines.size(), 2u);
    std::vector<std::string> kinds;
    int bannerImpressions = 0;
    nlohmann::json end;
    for (const auto& l : lines) {
        ASSERT_TRUE(l.is_object());
        EXPECT_EQ(l["session"], lines.front()["session"]);
        EXPECT_TRUE(l["user"].contains("level_max"));
        // The lines are const, and operator[] on a const json needs the key to exist. Testing the
        // event name first keeps ad_format from being looked up in events that may not carry it.
        if (l["event"] == "ad_impression" && l["params"]["ad_format"] == "app_banner") ++bannerImpressions;
        if (l["event"] != "level_tracking") continue;
        kinds.push_back(l["event"].get<std::string>() + ":" + l["params"]["tracking_type"].get<std::string>());
        end = l;
    }
    // The whole list is compared, so a repeated start, a missing end or a swapped order fails as
    // well.
    EXPECT_EQ(kinds, (std::vector<std::string>{"level_tracking:readyLoading", "level_tracking:end"}));
    EXPECT_EQ(end["params"]["tracking_reason"], "win_by_play");
    EXPECT_GE(bannerImpressions, 1) << "the win popup shows the medium rectangle";
    std::string log = Log();
    for (const char* line : {"Load full ads", "full ads loaded", "load ad reward", "reward ads loaded"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
}

TEST_F(ServicesCli, ANeverFillingNetworkRetriesAndOfflineNothingLoads) {
    Outcome never = RunGame("--headless --ads never --seconds 12 --data-dir '" + dir_.string() + "'");
    ASSERT_EQ(never.exitCode, 0) << never.out;
    std::string log = Log();
    EXPECT_NE(log.find("full ads load fail: No Fill"), std::string::npos);
    EXPECT_EQ(log.find("full ads loaded"), std::string::npos);
    // Without this, the failure lines of the first run would still be in the log, and the offline
    // check could not tell whose they were.
    fs::remove(dir_ / "barkwell.log");
    Outcome offline = RunGame("--headless --offline --seconds 4 --data-dir '" + dir_.string() + "'");
    ASSERT_EQ(offline.exitCode, 0) << offline.out;
    EXPECT_NE(Log().find("full ads load fail: No Network"), std::string::npos);
}

TEST_F(ServicesCli, ABadProfileIsABadCommandLine) {
    // A word that names no profile is reported with the file name looked for, sometimes.json,
    // along with the option at fault.
    Outcome missing = RunGame("--headless --ads sometimes --seconds 1 --data-dir '" + dir_.string() + "'");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.out.find("--ads"), std::string::npos) << missing.out;
    EXPECT_NE(missing.out.find("sometimes.json"), std::string::npos) << missing.out;
    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the program reads it.
    std::ofstream(dir_ / "broken.json") << R"({"fill_rate": 1.5})";
    Outcome broken = RunGame("--headless --ads '" + (dir_ / "broken.json").string() + "' --seconds 1 --data-dir '" +
                             dir_.string() + "'");
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_NE(broken.out.find("\"fill_rate\" must be between"), std::string::npos) << broken.out;
}

TEST(EndPanel, ClosingItAsksForAnInterstitialAndTracksTheAnswer) {
    app::HeadlessOptions o;
    o.launch.levelFile = std::string(BARKWELL_SOURCE_DIR) + "/data/levels/level01.tmj";
    o.launch.stroke = "hint";
    app::HeadlessGame g(o);
    // The hint stroke needs this time to win the level and bring up the end panel, whose button is
    // fetched next.
    g.StepSeconds(18.0);
    auto* button = game::UIManager::Instance->endPanelButton();
    ASSERT_TRUE(button);
    button->onClick();
    g.StepSeconds(3.0);
    std::vector<std::string> seen;
    // Parameters of every ad_tracking event go into one flat list, so a second event would make it
    // longer than the five expected entries and fail. A value that is not a string makes std::get
    // throw.
    for (const auto& e : g.analytics().events)
        if (e.name == "ad_tracking")
            for (const auto& p : e.params) seen.push_back(p.name + "=" + std::get<std::string>(p.value));
    EXPECT_EQ(seen, (std::vector<std::string>{"tracking_type=force_ads", "tracking_position=popup_win", "tracking_name=fo",
                                              "tracking_result=succeed", "tracking_internet=True"}));
}

}  // namespace
