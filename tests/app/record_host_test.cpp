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

namespace {

// A second copy started on a data folder that a running copy holds says so, naming the folder, and ends
// without touching it; the running copy's progress is all there when it ends.
TEST_F(RecordHost, ASecondCopyOnAFolderInUseEndsWithoutTouchingIt) {
    fs::create_directories(Data());
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        if (chdir(BARKWELL_SOURCE_DIR) != 0) _exit(9);
        std::freopen("/dev/null", "w", stderr);
        const std::string data = Data();
        execl(BARKWELL_EXE, BARKWELL_EXE, "--headless", "--seconds", "600000", "--level", "normal:1", "--stroke", "hint",
              "--data-dir", data.c_str(), static_cast<char*>(nullptr));
        _exit(9);
    }
    // The first copy has won its level and been paid.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto coins = [&] {
        if (!fs::exists(SettingsFile())) return 0;
        const auto r = Stored();
        return r.is_object() ? r.value("coinCounts", 0) : 0;
    };
    while (std::chrono::steady_clock::now() < deadline && coins() < 30)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto log = fs::file_size(dir_ / "data" / "barkwell.log");
    const auto settings = fs::last_write_time(SettingsFile());
    EXPECT_EQ(Run("--headless --level normal:1 --stroke hint --seconds 15"), 1);
    std::ifstream out(dir_ / "out");
    const std::string said((std::istreambuf_iterator<char>(out)), {});
    EXPECT_NE(said.find("the data folder " + Data() + " is in use by another copy of the game"), std::string::npos) << said;
    EXPECT_EQ(fs::file_size(dir_ / "data" / "barkwell.log"), log) << "the second copy wrote to the log";
    EXPECT_EQ(fs::last_write_time(SettingsFile()), settings);
    kill(first, SIGTERM);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Stored()["coinCounts"], 30);
    // Once the folder is free, the next copy plays on it and adds its own win.
    EXPECT_EQ(Run("--headless --level normal:1 --stroke hint --seconds 15"), 0);
    EXPECT_EQ(Stored()["coinCounts"], 60);
}

}  // namespace

namespace {

// What a log line says about the record, and how many texts and file copies are kept aside.
struct Aside {
    std::size_t keys = 0, copies = 0;
};

class MendedRecord : public RecordHost {
protected:
    void Seed(const std::string& text) {
        fs::create_directories(Data());
        eng::Settings::Open(SettingsFile())->SetString("PlayerData", text);
    }
    std::string Log() const {
        std::ifstream in(dir_ / "data" / "barkwell.log");
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    Aside KeptAside() const {
        Aside a;
        a.keys = eng::Settings::Open(SettingsFile())->KeysStartingWith("PlayerData.unreadable.").size();
        for (const auto& e : fs::directory_iterator(dir_ / "data"))
            a.copies += e.path().filename().string().rfind("settings.sqlite3.unreadable-", 0) == 0;
        return a;
    }
};

// Stored values are held against the catalogues at start: a current level past the catalogue or not yet
// opened goes to the furthest level the player opened, a skin in use the player does not own to one owned,
// a lent skin the catalogue lacks is put out; each is logged and the text as it was is kept aside. PLAY then
// opens a real level with a dog and its hives.
TEST_F(MendedRecord, CurrentLevelsAndSkinsBeyondTheCataloguesAreMendedAndThePlayerCanPlay) {
    const struct {
        const char* name;
        std::string members;
        const char* field;
        int becomes;
    } rows[] = {
        {"PastTheCatalogue", R"("currentLV":121)", "currentLV", 3},
        {"AThousandMillion", R"("currentLV":1000000000)", "currentLV", 3},
        {"TheLargestInteger", R"("currentLV":2147483647)", "currentLV", 3},
        {"NotYetOpened", R"("currentLV":40)", "currentLV", 3},
        {"LionPastItsList", R"("currentLVLion":500)", "currentLVLion", 1},
        {"ASkinThatIsNone", R"("currentSkin":9999)", "currentSkin", 1},
        {"ALineNotOwned", R"("currentSkinLine":3)", "currentSkinLine", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(Data());
        const std::string text = R"({"coinCounts":5,)" + row.members +
                                 R"(,"acceptPrivacyPolicy":true,"dataLVs":{"1":3,"2":3,"3":0},"tryNewSkin":{"isActive":true,"typeSkin":0,"idSkin":99999}})";
        Seed(text);
        const std::string script = (dir_ / "play.txt").string();
        std::ofstream(script) << "at 6 tap btnPlay\n";
        ASSERT_EQ(Run("--headless --script '" + script + "' --seconds 8 --report"), 0);
        std::ifstream out(dir_ / "out");
        const std::string said((std::istreambuf_iterator<char>(out)), {});
        const nlohmann::json report = nlohmann::json::parse(said.substr(said.rfind("{\"bees\"")));
        EXPECT_EQ(report["result"], "playing") << said;
        EXPECT_EQ(report["level"], row.field == std::string("currentLV") ? row.becomes : 1);
        const auto r = Stored();
        EXPECT_EQ(r[row.field], row.becomes);
        EXPECT_EQ(r["tryNewSkin"]["isActive"], false);
        const std::string log = Log();
        EXPECT_NE(log.find(std::string(row.field) + " "), std::string::npos) << log;
        EXPECT_NE(log.find("names skin 99999, which the catalogue does not have"), std::string::npos) << log;
        EXPECT_EQ(KeptAside().keys, 1u);
        const auto keys = eng::Settings::Open(SettingsFile())->KeysStartingWith("PlayerData.unreadable.");
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(eng::Settings::Open(SettingsFile())->GetString(keys[0]), text);
    }
}

// Kept-aside texts are bounded: the last five stay, with their file copies, however often a record is mended.
TEST_F(MendedRecord, OnlyTheLastFewKeptAsideCopiesStay) {
    for (int run = 0; run < 8; ++run) {
        eng::Settings::Open((fs::create_directories(Data()), SettingsFile()))
            ->SetString("PlayerData", R"({"coinCounts":-)" + std::to_string(run + 1) + "}");
        ASSERT_EQ(Run("--headless --seconds 0.1 --now 2026-06-01T10:00:0" + std::to_string(run) + "Z"), 0);
    }
    const Aside a = KeptAside();
    EXPECT_EQ(a.keys, 5u);
    EXPECT_EQ(a.copies, 5u);
    // The newest are the ones kept.
    auto settings = eng::Settings::Open(SettingsFile());
    const auto keys = settings->KeysStartingWith("PlayerData.unreadable.");
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(settings->GetString(keys.back()), R"({"coinCounts":-8})");
    EXPECT_EQ(settings->GetString(keys.front()), R"({"coinCounts":-4})");
}

// A clock set back before the dates the record holds (runs started at the same moment after others moved the
// clock on) is the clock moving: a warning, the ad-free period goes on from now, nothing is kept aside.
TEST_F(MendedRecord, AClockSetBackIsTheClockMovingNotDamage) {
    Seed(R"({"coinCounts":5,"acceptPrivacyPolicy":true,"noAdsPartTime":{"isActive":true,"watchCounts":0,)"
         R"("timeStart":"2026-06-04T10:00:00Z","timeEnd":"2026-06-04T10:30:00Z","timeRemain":1200}})");
    ASSERT_EQ(Run("--headless --seconds 1 --now 2026-06-01T10:00:00Z --tz UTC"), 0);
    const std::string log = Log();
    EXPECT_NE(log.find("the clock is earlier than the player record's dates"), std::string::npos) << log;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
    EXPECT_EQ(KeptAside().keys, 0u);
    EXPECT_EQ(KeptAside().copies, 0u);
    const auto r = Stored();
    EXPECT_EQ(r["noAdsPartTime"]["isActive"], true);
    EXPECT_EQ(r["noAdsPartTime"]["timeEnd"].get<std::string>().substr(0, 16), "2026-06-01T10:20");
}

}  // namespace
