#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "run_command.h"
#include <nlohmann/json.hpp>
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testutil::Outcome;
Outcome Shell(const std::string& cmd) { return testutil::RunCommand(cmd); }

std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

// The game finds its data wherever it is put: installed under a prefix, beside the program, or named
// with --data-path; without any, it says so and stops.
TEST(DataFolder, InstalledGamePlaysOutsideTheSourceTreeAndAMissingFolderIsOneMessage) {
    testutil::TempDir root;
    fs::create_directories(root / "elsewhere");
    fs::path buildDir = fs::path(BARKWELL_EXE).parent_path();
    fs::path prefix = root / "prefix";
    Outcome install = Shell("cmake --install " + Q(buildDir) + " --prefix " + Q(prefix));
    ASSERT_EQ(install.exitCode, 0) << install.out;
    ASSERT_TRUE(fs::is_regular_file(prefix / "share/games/barkwell/data/levels.json"));
    // What a desktop needs to list and show the game, beside the programs Debian keeps in games/.
    for (const char* installed : {"games/barkwell-window", "games/barkwell-levels", "share/applications/org.barkwell.barkwell.desktop",
                                  "share/metainfo/org.barkwell.barkwell.metainfo.xml",
                                  "share/icons/hicolor/scalable/apps/org.barkwell.barkwell.svg",
                                  "share/icons/hicolor/48x48/apps/org.barkwell.barkwell.png",
                                  "share/icons/hicolor/512x512/apps/org.barkwell.barkwell.png",
                                  "share/man/man6/barkwell.6", "share/man/man6/barkwell-levels.6"})
        EXPECT_TRUE(fs::is_regular_file(prefix / installed)) << installed;

    std::string play = " --headless --level normal:2 --seconds 1 --report --data-dir " + Q(root / "save");
    Outcome installed = Shell("cd " + Q(root / "elsewhere") + " && " + Q(prefix / "games/barkwell") + play);
    ASSERT_EQ(installed.exitCode, 0) << installed.out;
    EXPECT_NE(installed.out.find("\"level\":2"), std::string::npos) << installed.out;

    // A lone copy of the program has no data beside it and none installed next to it.
    fs::copy_file(prefix / "games/barkwell", root / "elsewhere/barkwell");
    Outcome lone = Shell("cd " + Q(root / "elsewhere") + " && ./barkwell" + play);
    EXPECT_EQ(lone.exitCode, 1) << lone.out;
    EXPECT_NE(lone.out.find("cannot find the game's data folder"), std::string::npos) << lone.out;
    EXPECT_NE(lone.out.find("--data-path"), std::string::npos) << lone.out;
    EXPECT_EQ(lone.out.find("Sanitizer"), std::string::npos) << lone.out;

    Outcome named = Shell("cd " + Q(root / "elsewhere") + " && ./barkwell --data-path " +
                          Q(prefix / "share/games/barkwell/data") + play);
    EXPECT_EQ(named.exitCode, 0) << named.out;

    // Data beside the program wins without being named.
    fs::create_directory_symlink(prefix / "share/games/barkwell/data", root / "elsewhere/data");
    Outcome beside = Shell("cd / && " + Q(root / "elsewhere/barkwell") + play);
    EXPECT_EQ(beside.exitCode, 0) << beside.out;

    Outcome wrong = Shell(Q(root / "elsewhere/barkwell") + " --data-path " + Q(root / "nothere") + play);
    EXPECT_EQ(wrong.exitCode, 1) << wrong.out;
    EXPECT_NE(wrong.out.find("--data-path " + (root / "nothere").string() + ": no such folder"), std::string::npos)
        << wrong.out;
}

}  // namespace
