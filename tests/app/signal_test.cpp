// The real game ended by a signal while it sits on a won level's popup: every signal that ends a process saves
// and exits, SIGPIPE is ignored, and the coins of the win are stored the frame they are paid, so even SIGKILL
// loses none of them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/storage/settings.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWonCoins = 30;  // level 1 won with three stars

// Normal level 1 won with its hint, then the win popup for as long as it takes.
pid_t StartWinning(const fs::path& data) {
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        if (chdir(BARKWELL_SOURCE_DIR) != 0) _exit(126);
        execl(BARKWELL_EXE, BARKWELL_EXE, "--headless", "--data-dir", data.c_str(), "--level", "normal:1", "--stroke",
              "hint", "--seconds", "600000", static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// The stored record, or null while there is none.
nlohmann::json Stored(const fs::path& data) {
    if (!fs::exists(data / "settings.sqlite3")) return nullptr;
    try {
        auto settings = eng::Settings::Open((data / "settings.sqlite3").string());
        if (!settings->HasKey("PlayerData")) return nullptr;
        return nlohmann::json::parse(settings->GetString("PlayerData"));
    } catch (const std::exception&) {
        return nullptr;  // caught between two writes: asked again
    }
}

// Waits, bounded, until the stored record holds the won level's stars, or its coins as well.
bool WinStored(const fs::path& data, pid_t child, bool coins, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        const nlohmann::json r = Stored(data);
        if (r.is_object() && r["dataLVs"].value("1", 0) == 3 && (!coins || r.value("coinCounts", 0) >= kWonCoins))
            return true;
        if (waitpid(child, nullptr, WNOHANG) != 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The status of the child, waiting at most `limit`; -1 when it was still running (it is then killed).
int Wait(pid_t child, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    int status = 0;
    while (Clock::now() < until) {
        if (waitpid(child, &status, WNOHANG) == child) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return -1;
}

TEST(Signals, CoinsPaidAreStoredAtOnceSoEvenAKillKeepsThem) {
    const testutil::TempDir dir("barkwell-coins");
    const pid_t child = StartWinning(dir.path());
    EXPECT_TRUE(WinStored(dir.path(), child, true)) << "the coins flew in but were not stored while the popup stayed";
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_EQ(Stored(dir.path()).value("coinCounts", 0), kWonCoins);
}

TEST(Signals, EverySignalThatEndsAProcessSavesAndExitsAndSigpipeIsIgnored) {
    const struct {
        const char* name;
        int signal;
    } kSignals[] = {{"HUP", SIGHUP}, {"INT", SIGINT}, {"QUIT", SIGQUIT}, {"USR1", SIGUSR1}, {"USR2", SIGUSR2}, {"TERM", SIGTERM}};
    for (const auto& s : kSignals) {
        SCOPED_TRACE(s.name);
        const testutil::TempDir dir(std::string("barkwell-signal-") + s.name);
        const pid_t child = StartWinning(dir.path());
        // Asked once the game is up (its first record is stored) and playing the level, and again after the win.
        const auto up = Clock::now() + std::chrono::seconds(60);
        while (Clock::now() < up && !Stored(dir.path()).is_object() && waitpid(child, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(child, SIGPIPE);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "SIGPIPE ended the game";
        ASSERT_TRUE(WinStored(dir.path(), child, false));
        WinStored(dir.path(), child, true, std::chrono::seconds(10));  // the coins have flown in
        kill(child, SIGPIPE);
        const auto asked = Clock::now();
        kill(child, s.signal);
        const int status = Wait(child, std::chrono::seconds(20));
        const double took = std::chrono::duration<double>(Clock::now() - asked).count();
        ASSERT_TRUE(status != -1 && WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_LT(took, 5.0);
        const nlohmann::json r = Stored(dir.path());
        EXPECT_EQ(r.value("coinCounts", 0), kWonCoins);
        EXPECT_EQ(r["dataLVs"]["1"], 3);
    }
}

}  // namespace
