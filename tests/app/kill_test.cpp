// The real game killed at random moments while it plays: every start after a kill opens the record, and the
// record holds every save the game had finished before it died. Two plays: a script that wins levels, buys a
// dog and switches dogs after every win, and the self-playing monkey over every screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/settings.h"
#include "game/progress/PlayerDataManager.h"
#include "run_command.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Play {
    const char* name;
    std::vector<std::string> options;
};

const Play kPlays[] = {
    {"script",
     {"--ads", "never", "--now", "2026-06-01T10:00:00", "--script", BARKWELL_SOURCE_DIR "/tests/app/kill_play.script",
      "--seconds", "228"}},
    {"monkey", {"--ads", "flaky", "--monkey", "240", "--seed", "4"}},
};

// The fingerprints of the saves a run's log says were finished, in order.
std::vector<std::string> SavedInLog(const fs::path& data) {
    std::vector<std::string> out;
    std::ifstream in(data / "barkwell.log");
    const std::string tag = "player record saved (";
    for (std::string line; std::getline(in, line);)
        if (auto at = line.find(tag); at != std::string::npos) out.push_back(line.substr(at + tag.size(), 16));
    return out;
}

std::string StoredRecord(const fs::path& data) {
    return eng::Settings::Open((data / "settings.sqlite3").string())->GetString("PlayerData");
}

// Starts the game on a data folder; its pid.
pid_t Start(const Play& play, const fs::path& data) {
    std::vector<const char*> argv = {BARKWELL_EXE, "--headless", "--data-dir", data.c_str()};
    for (const std::string& o : play.options) argv.push_back(o.c_str());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        if (chdir(BARKWELL_SOURCE_DIR) != 0) _exit(126);
        execv(BARKWELL_EXE, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    return child;
}

class KilledGame : public ::testing::TestWithParam<Play> {};

TEST_P(KilledGame, EveryStartAfterAKillOpensARecordHoldingEverySaveFinishedBeforeIt) {
    const Play& play = GetParam();
    const testutil::TempDir dir(std::string("barkwell-kill-") + play.name);

    // The whole run once, untouched: the saves it makes, in order (headless runs repeat exactly).
    const fs::path whole = dir / "whole";
    const auto started = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(Start(play, whole), &status, 0);
    const auto wall = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    const std::vector<std::string> saves = SavedInLog(whole);
    ASSERT_GE(saves.size(), 5u) << "the run saves as it plays";
    EXPECT_EQ(game::RecordFingerprint(StoredRecord(whole)), saves.back());
    if (std::string(play.name) == "script") {
        // What the script does: ten levels won with three stars at 30 coins each, 60 of them spent on dog 3,
        // which it owns, and dogs switched after every win (each switch a save of its own).
        const nlohmann::json record = nlohmann::json::parse(StoredRecord(whole));
        EXPECT_EQ(record["lvCompleteCounts"], 10);
        for (int level = 1; level <= 10; ++level) EXPECT_EQ(record["dataLVs"][std::to_string(level)], 3) << level;
        EXPECT_EQ(record["coinCounts"], 10 * 30 - 60);
        EXPECT_EQ(record["dataSkins"][2]["isUnlock"], true);
        EXPECT_GE(saves.size(), 30u);
    }

    std::mt19937 random(20261225);
    std::uniform_int_distribution<long long> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(wall).count());
    constexpr int kKills = 12;  // for each play
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const fs::path data = dir / ("kill" + std::to_string(kill));
        const pid_t child = Start(play, data);
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(child, SIGKILL);
        waitpid(child, &status, 0);

        const std::vector<std::string> finished = SavedInLog(data);
        ASSERT_LE(finished.size(), saves.size());
        ASSERT_TRUE(std::equal(finished.begin(), finished.end(), saves.begin())) << "the killed run played as the whole one";
        if (!fs::exists(data / "settings.sqlite3")) {
            EXPECT_TRUE(finished.empty()) << "a save was finished, yet there is no file";
            continue;
        }
        // The stored record is the last finished save, or one the game finished a moment later. Before the
        // first finished save (the start's writes go out together at the end of the first frame) any record
        // may be there: nothing had been promised yet.
        const std::string stored = game::RecordFingerprint(StoredRecord(data));
        bool found = finished.empty();
        for (std::size_t i = finished.empty() ? 0 : finished.size() - 1; i < saves.size() && !found; ++i)
            found = saves[i] == stored;
        EXPECT_TRUE(found) << "the stored record is none of the saves from the last finished one on (" << finished.size()
                           << " finished)";

        // The next start opens it as it is: nothing put aside as unreadable.
        testutil::Outcome next = testutil::RunGame("--headless --seconds 1 --data-dir '" + data.string() + "' < /dev/null");
        EXPECT_EQ(next.exitCode, 0) << next.out;
        EXPECT_TRUE(eng::Settings::Open((data / "settings.sqlite3").string())->HasKey("PlayerData"));
        for (const auto& e : fs::directory_iterator(data))
            EXPECT_EQ(e.path().filename().string().find("unreadable"), std::string::npos) << e.path().filename();
        std::ifstream log(data / "barkwell.log");
        const std::string logged(std::istreambuf_iterator<char>(log), {});
        EXPECT_EQ(logged.find("its text is kept under the key"), std::string::npos) << "the record was put aside";
    }
}

INSTANTIATE_TEST_SUITE_P(Plays, KilledGame, ::testing::ValuesIn(kPlays),
                         [](const ::testing::TestParamInfo<Play>& info) { return std::string(info.param.name); });

}  // namespace
