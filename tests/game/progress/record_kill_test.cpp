// A game killed at any moment while it saves leaves a record that opens and reads: the old one or the new one.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/platform/platform.h"
#include "engine/scene/scene.h"
#include "engine/storage/settings.h"
#include "game/catalogue/LevelDatabaseController.h"
#include "game/catalogue/SkinDatabaseController.h"
#include "game/progress/PlayerDataManager.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The child: the real manager on the file, saving a changed record as fast as it can. It reports the coins
// of each save that returned.
[[noreturn]] void SaveUntilKilled(const std::string& path, int ackFd) {
    try {
        auto settings = eng::Settings::Open(path);
        eng::FixedClock clock(1798243200, 60);
        eng::Scene scene;
        scene.SetSettings(settings.get());
        scene.SetClock(&clock);
        scene.CreateObject("LevelDatabase")->AddComponent<game::LevelDatabaseController>();
        scene.CreateObject("SkinDatabase")->AddComponent<game::SkinDatabaseController>();
        auto* pdm = scene.CreateObject("PlayerDataManager")->AddComponent<game::PlayerDataManager>();
        for (;;) {
            // Coins rise by one each round, so the number tells which save it was. The level value
            // cycles through 1 to 3 (4 coins give 1 + 4 % 3 = 2), so more than the coins changes
            // in the record.
            pdm->ChangeCoinPlayer(1);
            pdm->ChangeDataLV(1, 1 + pdm->_playerData.coinCounts % 3, game::ETypeLevel::LION);
            pdm->SaveData();
            const int coins = pdm->_playerData.coinCounts;
            // Sent only after SaveData() returned, so a number in the pipe stands for a finished
            // save.
            if (write(ackFd, &coins, sizeof coins) != sizeof coins) _exit(3);
        }
    } catch (...) {
        // An exit code, not a signal: the parent's WIFSIGNALED check fails and shows the status.
        // _exit also keeps the forked copy from running the test program's own exit work.
        _exit(2);
    }
}

// Waits for the child's first acknowledged save; the last coins acknowledged, or -1.
int FirstAck(int fd) {
    // Ten seconds at most. A child that died early closes the pipe, read gives 0 bytes and the
    // result is -1, as on a timeout.
    pollfd p{fd, POLLIN, 0};
    int coins = -1;
    if (poll(&p, 1, 10000) > 0 && read(fd, &coins, sizeof coins) != sizeof coins) coins = -1;
    return coins;
}

// Reads on to the end of the pipe, which comes only when no process holds a write end; `last` is
// returned if nothing was left.
int LastAck(int fd, int last) {
    for (int c = 0; read(fd, &c, sizeof c) == sizeof c;) last = c;
    return last;
}

TEST(RecordKill, AKilledSaveLeavesARecordThatReads) {
    testutil::TempDir dir;
    const std::string path = (dir / "settings.sqlite3").string();
    std::mt19937 random(20261226);
    std::uniform_int_distribution<int> delayUs(0, 20000);
    constexpr int kKills = 25;
    int lastCoins = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            SaveUntilKilled(path, fds[1]);
        }
        // The parent's own copy of the write end must go, or LastAck() would wait forever after
        // the child's death.
        close(fds[1]);
        ASSERT_GE(FirstAck(fds[0]), 0) << "the child never saved";
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        // 0 when FirstAck() took the only number; lastCoins from the round before is then the
        // bound.
        const int acked = LastAck(fds[0], 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << status;

        auto settings = eng::Settings::Open(path);
        ASSERT_TRUE(settings->HasKey("PlayerData"));
        eng::FixedClock zone(0, 60);
        const game::PlayerDataRead read = game::PlayerData::FromJson(settings->GetString("PlayerData"), zone);
        ASSERT_TRUE(read.record) << settings->GetString("PlayerData");
        EXPECT_TRUE(read.problems.empty());
        // More is allowed: a kill between SaveData() and the write leaves 42 coins in the file
        // with 41 acknowledged.
        EXPECT_GE(read.record->coinCounts, std::max(lastCoins, acked)) << "an acknowledged save was lost";
        EXPECT_FALSE(settings->HasKey("PlayerData.unreadable.1798243200"));
        lastCoins = read.record->coinCounts;
    }
    // Every round acknowledged at least one save, and each child builds on the record the killed
    // one left.
    EXPECT_GT(lastCoins, kKills) << "the children saved and carried the record on";
}

}  // namespace
