// The record as the real program leaves it: a fresh data folder, a second run, a level won from the command
// line, the clock options, and a run ended by a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/storage/settings.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

class RecordHost : public ::testing::Test {
protected:

    // Runs the program from the source folder with this data folder; returns its exit code.
    int Run(const std::string& args) {
        const std::string cmd = "cd '" BARKWELL_SOURCE_DIR "' && '" BARKWELL_EXE "' --data-dir '" + Data() + "' " +
                                args + " > '" + (dir_ / "out").string() + "' 2>&1 < /dev/null";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Data() const { return (dir_ / "data").string(); }
    std::string SettingsFile() const { return (dir_ / "data" / "settings.sqlite3").string(); }
    nlohmann::ordered_json Stored() const {
        auto s = eng::Settings::Open(SettingsFile());
        return nlohmann::ordered_json::parse(s->GetString("PlayerData", "null"));
    }
    // A record from an earlier run, claimed on 4 May 2026 at 23:30 UTC.
    void SeedRecord() {
        fs::create_directories(Data());
        auto s = eng::Settings::Open(SettingsFile());
        s->SetString("PlayerData", R"({"currentSkin":1,"currentSkinLine":1,"currentLV":1,"dayLoggin":2,"sessionCount":4,"lastTimeLogin":"2026-05-04T23:30:00+00:00","dataLVs":{"1":3,"2":3,"3":0}})");
    }

    testutil::TempDir dir_;
};

TEST_F(RecordHost, AFreshFolderGetsANewRecordAndTheNextRunCountsASession) {
    ASSERT_EQ(Run("--headless --seconds 1"), 0);
    nlohmann::ordered_json r = Stored();
    ASSERT_TRUE(r.is_object());
    const char* members[] = {"coinCounts", "currentSkin", "currentSkinLine", "typeLevelCurrent", "currentLV",
                             "currentLVNM", "currentLVQueen", "currentLVLion", "coutdownUnlockLvNmByAds",
                             "coutdownShowSelectLVNM", "rated", "soundOn", "musicOn", "unlockModeBeeQueen",
                             "unlockModeLion", "firstTimeLoggin", "lvCompleteCounts", "indexRewardToday", "dataLVs",
                             "dataLVNightmare", "dataLVQueen", "dataLVLion", "dataSkins", "dataSkinLine", "dayLoggin",
                             "sessionCount", "dataLoginReward", "noAdsPartTime", "lastTimeLogin",
                             "acceptPrivacyPolicy", "completeAllLV", "tryNewSkin", "nextSkinReward"};
    std::size_t i = 0;
    for (const auto& [name, value] : r.items()) {
        ASSERT_LT(i, std::size(members));
        EXPECT_EQ(name, members[i++]);
    }
    EXPECT_EQ(i, std::size(members));
    EXPECT_EQ(r["firstTimeLoggin"], true);
    EXPECT_EQ(r["sessionCount"], 1);
    EXPECT_EQ(r["dayLoggin"], 2) << "the first frame finds a new day for a new player";
    ASSERT_FALSE(r["dataLVs"].empty());
    int key = 1;
    for (const auto& [k, v] : r["dataLVs"].items()) {
        EXPECT_EQ(k, std::to_string(key));
        EXPECT_EQ(v, key == 1 ? 0 : -1);
        ++key;
    }
    ASSERT_FALSE(r["dataSkins"].empty());
    for (std::size_t s = 0; s < r["dataSkins"].size(); ++s) {
        EXPECT_EQ(r["dataSkins"][s]["id"], s + 1);
        EXPECT_EQ(r["dataSkins"][s]["isUnlock"], s == 0);
    }
    EXPECT_EQ(r["lastTimeLogin"], "0001-01-01T00:00:00");

    ASSERT_EQ(Run("--headless --seconds 1"), 0);
    r = Stored();
    EXPECT_EQ(r["firstTimeLoggin"], false);
    EXPECT_EQ(r["sessionCount"], 2);
}

// A level the player has opened becomes the current one and its win is stored; one not yet open plays as a
// trial that stores nothing the player has not earned (the coins its win pays are earned).
TEST_F(RecordHost, AWonLevelStoresItsStarsAndOpensTheNext) {
    const struct {
        const char* level;
        int coins, currentLV;
        std::vector<int> stars;  // levels 1 to 4 afterwards
    } runs[] = {
        {"normal:3", 30, 1, {0, -1, -1, -1}},  // locked: a trial
        {"normal:1", 60, 1, {3, 0, -1, -1}},
        {"normal:2", 90, 2, {3, 3, 0, -1}},
        {"normal:4", 120, 2, {3, 3, 0, -1}},   // locked still
        {"nightmare:1", 150, 2, {3, 3, 0, -1}},  // its mode asks for ten wins first
    };
    nlohmann::ordered_json r;
    for (const auto& run : runs) {
        SCOPED_TRACE(run.level);
        ASSERT_EQ(Run(std::string("--headless --level ") + run.level + " --stroke hint --seconds 25 --report"), 0);
        r = Stored();
        EXPECT_EQ(r["coinCounts"], run.coins);
        EXPECT_EQ(r["currentLV"], run.currentLV);
        for (int level = 1; level <= 4; ++level) EXPECT_EQ(r["dataLVs"][std::to_string(level)], run.stars[level - 1]) << level;
        EXPECT_EQ(r["dataLVNightmare"]["1"], 0);
        EXPECT_EQ(r["lvCompleteCounts"], run.stars[0] > 0 ? (run.stars[1] > 0 ? 2 : 1) : 0);
    }
    // A map played from its file is no catalogue level: winning it leaves the stored levels as they were.
    const auto levels = r["dataLVs"];
    ASSERT_EQ(Run("--headless --level data/levels/level05.tmj --stroke hint --seconds 15 --report"), 0);
    r = Stored();
    EXPECT_EQ(r["dataLVs"], levels);
    EXPECT_EQ(r["currentLV"], 2);
}

TEST_F(RecordHost, NowAndTzSetTheClockOfARun) {
    SeedRecord();
    // In Paris (summer time) the claim was at 01:30 on 5 May; now is 08:00 the same day: no new day.
    ASSERT_EQ(Run("--headless --seconds 0.2 --tz Europe/Paris --now 2026-05-05T08:00:00"), 0);
    nlohmann::ordered_json r = Stored();
    EXPECT_EQ(r["lastTimeLogin"], "2026-05-05T01:30:00+02:00");
    EXPECT_EQ(r["dayLoggin"], 2);
    // Half an hour west of UTC the claim was on the 4th, so 6 May is a new day.
    ASSERT_EQ(Run("--headless --seconds 0.2 --tz -00:30 --now 2026-05-06T12:00:00Z"), 0);
    r = Stored();
    EXPECT_EQ(r["lastTimeLogin"], "2026-05-04T23:00:00-00:30");
    EXPECT_EQ(r["dayLoggin"], 3);
}

TEST_F(RecordHost, BadClockOptionsExitWithTwoNamingTheOption) {
    const char* cases[] = {"--now yesterday", "--now 2026-02-30T00:00:00", "--tz Nowhere/Special",
                           "--tz ../../etc/passwd", "--tz +25:00", "--tz /etc/localtime"};
    for (const char* args : cases) {
        EXPECT_EQ(Run(std::string("--headless --seconds 0 ") + args), 2) << args;
        std::ifstream in(dir_ / "out");
        const std::string out((std::istreambuf_iterator<char>(in)), {});
        const std::string option = std::string(args).substr(0, std::string(args).find(' '));
        EXPECT_NE(out.find("option " + option), std::string::npos) << out;
    }
}

// A run stopped by a signal still ends like a closed window: the record is written at quit. The level's
// number is set when it starts and saved by nothing else in this run, so only the quit save stores it.
TEST_F(RecordHost, ASignalEndsTheRunAndTheRecordIsSaved) {
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        SeedRecord();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (chdir(BARKWELL_SOURCE_DIR) != 0) _exit(9);
            const std::string data = Data();
            execl(BARKWELL_EXE, BARKWELL_EXE, "--headless", "--seconds", "100000", "--level", "normal:3",
                  "--now", "2026-05-04T23:40:00Z", "--tz", "UTC", "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            _exit(9);
        }
        // The run has loaded the record once it has counted its session.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline && Stored().value("sessionCount", 0) != 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        kill(child, signal);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of ending the run";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(Stored()["currentLV"], 3);
    }
}

}  // namespace
