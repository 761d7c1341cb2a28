// The record when the disk will not take it: a full disk, a settings file held by another copy of the game,
// a data folder the player may not write. The game says so once, plays on with the record in memory, and
// saves it all when the fault clears.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "engine/storage/settings.h"
#include "run_command.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

class DiskFault : public ::testing::Test {
protected:
    void TearDown() override {
        // A lazy unmount works even while a file on the disk is still open, and it has to happen
        // before dir_ is destroyed.
        if (mounted_) ::umount2(Disk().c_str(), MNT_DETACH);
        // Gives the owner back the rights that the read-only test takes away. The other tests have
        // no such folder, and passing ec_ keeps that from throwing.
        fs::permissions(dir_ / "data", fs::perms::owner_all, fs::perm_options::add, ec_);
    }
    std::string Disk() const { return (dir_ / "disk").string(); }

    // Level 1 with its hint, on this settings file.
    std::unique_ptr<app::HeadlessGame> Game(const std::string& settingsPath) {
        // The game runs inside the test's own process, and the pointer lets a test choose the
        // moment it closes.
        app::HeadlessOptions o;
        o.settingsPath = settingsPath;
        o.launch.levelNumber = 1;
        o.launch.stroke = "hint";
        return std::make_unique<app::HeadlessGame>(o);
    }
    static nlohmann::json Stored(const std::string& settingsPath) {
        auto s = eng::Settings::Open(settingsPath);
        // The fallback text "null" parses to a JSON null, so a file without a record gives an
        // empty value and not a parse error.
        return nlohmann::json::parse(s->GetString("PlayerData", "null"));
    }
    static int StoredStarsOfLevel1(const std::string& settingsPath) {
        nlohmann::json r = Stored(settingsPath);
        // Gives 0 for a missing record, a record without dataLVs and a level without an entry
        // alike, so 0 reads as "no win stored".
        return r.is_object() && r.contains("dataLVs") ? r["dataLVs"].value("1", 0) : 0;
    }

    testutil::TempDir dir_;
    bool mounted_ = false;
    std::error_code ec_;
};

TEST_F(DiskFault, AFullDiskKeepsTheWinInMemoryAndSavesItOnceThereIsRoomAgain) {
    fs::create_directories(Disk());
    if (::mount("tmpfs", Disk().c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "a small disk of our own needs the right to mount one: " << std::strerror(errno);
    // Set only once the mount has worked, so TearDown does not try to unmount a disk that is not
    // there after a skip.
    mounted_ = true;
    const std::string file = Disk() + "/settings.sqlite3";
    auto g = Game(file);
    // The first steps run while there is still room, and the check after them shows that the fault
    // seen later comes from filling the disk.
    g->Step(30);
    ASSERT_TRUE(g->settings().problem().empty()) << g->settings().problem();

    // Fill the disk to the last byte.
    {
        std::FILE* filler = std::fopen((Disk() + "/filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        std::vector<char> block(64 * 1024, 'x');
        // Writes 64 KiB at a time until a write comes up short. On a disk of 4 MiB that takes at
        // most 64 rounds.
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()) {}
        std::fclose(filler);
    }
    g->StepSeconds(14);  // the hint wins level 1; its stars are saved, or would be
    ASSERT_EQ(g->Report()["result"], "win");
    EXPECT_NE(g->settings().problem().find(file), std::string::npos) << "the fault names the file";
    EXPECT_EQ(g->Report()["levels_completed"], 1) << "the record in memory keeps the win";

    fs::remove(Disk() + "/filler");
    // Nothing is played to set off a save here; two seconds of game time have to be enough for the
    // game to notice the room and write what it held back.
    g->StepSeconds(2);
    EXPECT_TRUE(g->settings().problem().empty()) << g->settings().problem();
    // The game is closed before the file is read, so the stars come from the disk and not from the
    // running game.
    g.reset();
    EXPECT_EQ(StoredStarsOfLevel1(file), 3);
}

TEST_F(DiskFault, ASecondCopyReadsTheRecordPlaysAndSavesWhenTheFirstCloses) {
    const std::string file = (dir_ / "settings.sqlite3").string();
    // Opened and closed at once, which leaves a record for the check of HasKey below.
    Game(file).reset();  // a record of an earlier run
    // Has to come after the earlier run has let go of the file and before the next game is made,
    // so that this one is the holder.
    auto first = eng::Settings::Open(file);  // the copy of the game already running
    ASSERT_TRUE(first->problem().empty());

    auto g = Game(file);
    g->Step();
    EXPECT_NE(g->settings().problem().find("another copy"), std::string::npos) << g->settings().problem();
    EXPECT_TRUE(g->settings().HasKey("PlayerData")) << "the record on disk is read all the same";
    g->StepSeconds(14);
    ASSERT_EQ(g->Report()["result"], "win");
    EXPECT_EQ(StoredStarsOfLevel1(file), 0) << "nothing is written while the other copy holds the file";

    // The holder lets go while the second game is still running, and that game must save the win
    // without being restarted.
    first.reset();
    g->StepSeconds(2);
    EXPECT_TRUE(g->settings().problem().empty()) << g->settings().problem();
    EXPECT_EQ(StoredStarsOfLevel1(file), 3);
}

TEST_F(DiskFault, AReadOnlyDataFolderIsToldOnceAndTheStoredProgressIsPlayed) {
    const std::string data = (dir_ / "data").string();
    // The real program is run as a process of its own, because the read-only case needs a
    // different user and the test cannot give up its own rights for the rest of the run.
    auto run = [&](const std::string& args, bool unprivileged) {
        std::string as;
        // Root may write anywhere; the player who meets a read-only folder is not root.
        if (unprivileged && ::geteuid() == 0) as = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
        return testutil::RunCommand("cd '" BARKWELL_SOURCE_DIR "' && " + as + "'" BARKWELL_EXE
                                    "' --headless --report --data-dir '" + data + "' " + args + " < /dev/null");
    };
    // Makes the folder and stores a win on level 1 while writing is still allowed.
    testutil::Outcome first = run("--level normal:1 --stroke hint --seconds 14", false);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    // These rights replace the old ones, leaving read and enter for everyone. The owner loses
    // writing too, which matters when the test itself is not run by root.
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string before = Stored(data + "/settings.sqlite3").dump();

    testutil::Outcome r = run("--level normal:2 --stroke hint --seconds 14", true);
    // Tells a machine that cannot run this case from a real failure: either setpriv's own
    // complaint opens the output, or the shell reports 126 for a program it may not run or 127 for
    // one it cannot find.
    if (r.out.rfind("setpriv", 0) == 0 || r.exitCode == 126 || r.exitCode == 127)
        GTEST_SKIP() << "no unprivileged user can run the program here: " << r.out;
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const std::string told = "cannot be saved for now";
    std::size_t at = r.out.find(told);
    ASSERT_NE(at, std::string::npos) << r.out;
    // The second search starts one character past the first hit, so finding nothing means the
    // message came exactly once.
    EXPECT_EQ(r.out.find(told, at + 1), std::string::npos) << "told once:\n" << r.out;
    EXPECT_NE(r.out.find("settings.sqlite3"), std::string::npos) << "names the file:\n" << r.out;
    EXPECT_NE(r.out.find("\"result\":\"win\""), std::string::npos) << "the game went on:\n" << r.out;
    // One level from the stored record and one won in this run make 2; a game that had started
    // from an empty record would report 1.
    EXPECT_NE(r.out.find("\"levels_completed\":2"), std::string::npos)
        << "the stored record (level 1 won) was the one played on:\n" << r.out;
    // The win on level 2 was held in memory, so the stored record must read the same as before the
    // run.
    EXPECT_EQ(Stored(data + "/settings.sqlite3").dump(), before) << "the read-only folder was left as it was";
}

}  // namespace
