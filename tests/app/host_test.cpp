// Runs the real game program and looks at what it leaves behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Reads a whole file in binary mode, so the bytes come back unchanged. A file that cannot be
// opened gives an empty string and no error.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Google Test builds a new fixture for each test, so no test sees another's data folder. Within
// one test, runs given the same Data() share settings and log.
class HostProgram : public ::testing::Test {
protected:
    // Runs the program with these arguments (and environment settings in front); returns its exit code.
    int Run(const std::string& args, const std::string& env = "") {
        // The settings go in front of the program and the arguments after it, both unquoted, so
        // the shell splits them into words. Callers must therefore quote paths themselves.
        std::string cmd = env + " \"" BARKWELL_EXE "\" " + args + " > \"" + (dir_ / "out").string() + "\" 2> \"" +
                          (dir_ / "err").string() + "\" < /dev/null";
        // std::system waits for the shell to end, so both output files are complete before they
        // are read.
        int status = std::system(cmd.c_str());
        out = Slurp(dir_ / "out");
        err = Slurp(dir_ / "err");
        // A shell ended by a signal has no exit status; -1 then matches none of the statuses 0, 1
        // and 2 the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Data() const { return "--data-dir \"" + (dir_ / "data").string() + "\""; }

    testutil::TempDir dir_;
    // What the latest Run printed; the next one replaces it. The checks call Run first and stream
    // err afterwards, so a failure shows the output of the run that failed.
    std::string out, err;
};

// The log goes to its file; the terminal gets it only when asked with --verbose.
TEST_F(HostProgram, TheLogStaysInItsFileUnlessVerboseEchoesIt) {
    ASSERT_EQ(Run("--headless --seconds 7 " + Data()), 0) << err;
    EXPECT_EQ(err.find("[info]"), std::string::npos) << err;
    EXPECT_EQ(err.find("[error]"), std::string::npos) << err;
    std::string log = Slurp(dir_ / "data" / "barkwell.log");
    // Shows that the quiet terminal above was not simply a run that logged nothing.
    EXPECT_NE(log.find("[info]"), std::string::npos);
    ASSERT_EQ(Run("--headless --seconds 1 --verbose " + Data()), 0) << err;
    EXPECT_NE(err.find("[info]"), std::string::npos) << err;
}

// A new player's routine session (a level won with its hint, the next one, a video for the multiplied reward,
// the banners and interstitials on the way) logs at info: warnings and errors are kept for faults, and every
// line is filled in.
TEST_F(HostProgram, ARoutineSessionLogsNoWarningNorErrorAndNoUnfilledLine) {
    std::ofstream(dir_ / "session.script") << "at 0.5 stroke hint\n"
                                              "at 14 tap btnUpperCoin\n"
                                              "at 34 tap btnContinue\n"
                                              "at 42 back\n";
    ASSERT_EQ(Run("--headless --verbose --level normal:1 --script \"" + (dir_ / "session.script").string() + "\" " + Data()),
              0)
        << err;
    std::istringstream lines(err);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
        EXPECT_EQ(line.find("[warning]"), std::string::npos) << line;
        EXPECT_EQ(line.find("{0}"), std::string::npos) << line;
        EXPECT_EQ(line.find("{1}"), std::string::npos) << line;
    }
    EXPECT_GT(count, 50) << "the session was logged";
    EXPECT_NE(err.find("Banner view paid "), std::string::npos);
}

// After NEXT a new player meets the full-screen ad; with the ads on the screen a player closes it with the close
// button where it is drawn (a script's tap fails on a widget off the screen or under another), on several levels
// and both phone shapes.
TEST_F(HostProgram, TheAdAfterNextIsClosedByItsCloseButtonOnSeveralLevelsAndSizes) {
    std::ofstream(dir_ / "next.script") << "at 0.5 stroke hint\n"
                                           "at 17 tap btnContinue\n"
                                           "at 23 tap btnClose\n";
    for (const char* level : {"normal:1", "normal:2", "normal:7"})
        for (const char* screen : {"720x1280", "720x1680"}) {
            SCOPED_TRACE(std::string(level) + " " + screen);
            fs::remove_all(dir_ / "data");
            ASSERT_EQ(Run(std::string("--headless --verbose --ads-on-screen --screen ") + screen + " --level " + level +
                          " --script \"" + (dir_ / "next.script").string() + "\" " + Data()),
                      0)
                << err.substr(err.size() > 2000 ? err.size() - 2000 : 0);
            EXPECT_NE(err.find("show full ad"), std::string::npos);
            EXPECT_NE(err.find("Close Full ads"), std::string::npos) << "the player closed the ad";
        }
}

TEST_F(HostProgram, HeadlessRunMakesItsDataFolderAndReportsOneJsonLine) {
    ASSERT_EQ(Run("--headless --seconds 1 --report " + Data()), 0) << err;
    EXPECT_TRUE(fs::exists(dir_ / "data" / "settings.sqlite3"));
    EXPECT_TRUE(fs::exists(dir_ / "data" / "barkwell.log"));
    ASSERT_FALSE(out.empty());
    // The first newline must also be the last character, which means exactly one finished line.
    // The emptiness check has to come first: with no output, size() - 1 wraps round to npos, the
    // same value find gives, and the comparison would pass.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_TRUE(nlohmann::json::parse(out).is_object()) << out;
}

// Every usage error exits with 2 and the usage; a level that cannot be used exits with 1. Either way the
// person is told once, naming the option or the file, and the log file keeps the line.
TEST_F(HostProgram, BadCommandLinesAreToldOnceWithTheirStatus) {
    nlohmann::json level = nlohmann::json::parse(Slurp(BARKWELL_SOURCE_DIR "/data/levels/level01.tmj"));
    for (auto& layer : level["layers"]) {
        auto& objects = layer["objects"];
        // Takes out the hint objects and leaves the rest of the level as it was, so that asking
        // for the hint stroke is the only thing wrong with this map.
        objects.erase(std::remove_if(objects.begin(), objects.end(), [](const auto& o) { return o["type"] == "Hint"; }),
                      objects.end());
    }
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program opens it.
    std::ofstream(dir_ / "nohint.tmj") << level.dump();
    const std::string levels = BARKWELL_SOURCE_DIR "/data/levels";
    const std::string level01 = " --level '" + levels + "/level01.tmj'";
    struct Case { std::string args; int status; std::vector<std::string> mustSay; };
    const Case cases[] = {
        {"--seconds -1", 2, {"--seconds", "negative"}},
        {"--bogus", 2, {"--bogus"}},
        {"--seed", 2, {"--seed", "needs a value"}},
        {"--seconds soon", 2, {"--seconds", "soon"}},
        {"--stroke 'nan,nan 1,1'" + level01, 2, {"--stroke", "\"nan,nan\" is not a finite point"}},
        {"--stroke '1e30,1e30 -1e30,-1e30'" + level01, 2, {"--stroke", "\"1e30,1e30\" lies far outside the level"}},
        {"--stroke '1,2 3;4'" + level01, 2, {"--stroke", "\"3;4\" is not a point"}},
        {"--stroke hint --level '" + (dir_ / "nohint.tmj").string() + "'", 2, {"--stroke", "nohint.tmj has no Hint"}},
        {"--level '" + levels + "'", 1, {"data/levels: is a folder, not a level file"}},
        {"--level '" + (dir_ / "missing.tmj").string() + "'", 1, {"missing.tmj: cannot be read"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // With the folder gone, the log read below holds only this case's lines.
        fs::remove_all(dir_ / "data");
        // Data() comes straight after the case's words, so in the --seed case the next word is
        // --data-dir, which must not be taken as the missing value.
        EXPECT_EQ(Run("--headless --seconds 1 " + c.args + " " + Data()), c.status) << err;
        // Only the text before the usage counts, because option names listed there would look like
        // a second telling. Without a usage, find gives npos and all of err is kept.
        std::string told = err.substr(0, err.find("usage:"));
        for (const auto& words : c.mustSay) {
            std::size_t at = told.find(words);
            EXPECT_NE(at, std::string::npos) << err;
            // If the words were not found at all, at + 1 wraps to 0 and this search finds nothing
            // either, so only the check above fails.
            EXPECT_EQ(told.find(words, at + 1), std::string::npos) << "said twice:\n" << err;
        }
        EXPECT_EQ(err.find("usage:") != std::string::npos, c.status == 2) << err;
        EXPECT_TRUE(out.empty()) << out;
        if (c.status == 1) {
            EXPECT_NE(Slurp(dir_ / "data" / "barkwell.log").find(c.mustSay[0]), std::string::npos);
        }
    }
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_NE(out.find("usage:"), std::string::npos);
}

TEST_F(HostProgram, UnreadableSettingsAreKeptAndThePlayerIsTold) {
    fs::create_directories(dir_ / "data");
    // Plain letters have no SQLite header, so the file cannot be opened as a database. The game
    // must still run, and the last check wants the file unchanged byte by byte.
    const std::string junk(4096, 'x');
    std::ofstream(dir_ / "data" / "settings.sqlite3", std::ios::binary) << junk;
    EXPECT_EQ(Run("--headless --seconds 0.5 " + Data()), 0) << err;
    EXPECT_NE(err.find("saved progress cannot be read"), std::string::npos) << err;
    EXPECT_EQ(Slurp(dir_ / "data" / "settings.sqlite3"), junk);
}

TEST_F(HostProgram, ABadLevelFileExitsWithOneNamingIt) {
    std::ofstream(dir_ / "broken.tmj") << "{ not a map";
    EXPECT_EQ(Run("--headless --seconds 1 --level \"" + (dir_ / "broken.tmj").string() + "\" " + Data()), 1);
    EXPECT_NE(err.find("broken.tmj"), std::string::npos) << err;
}

TEST_F(HostProgram, WithoutADisplayItRunsHeadless) {
    // No --headless is given here: with both display variables removed and SDL held to x11, no
    // window can open and the program has to fall back by itself.
    EXPECT_EQ(Run("--seconds 0.5 " + Data(), "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11"), 0) << err;
    EXPECT_NE(err.find("running headless"), std::string::npos) << err;
}

// A headless run that shows no picture plays in the program itself, without SDL's libraries; one that saves
// a picture (by option or by a script's line) is played by barkwell-window beside it, to the same end.
TEST_F(HostProgram, OnlyARunWithPicturesLoadsSdl) {
    std::ofstream(dir_ / "shot.script") << "at 0.2 screenshot " << (dir_ / "line.png").string() << "\n";
    std::ofstream(dir_ / "tap.script") << "at 0.2 back\n";
    const struct {
        std::string args;
        bool sdl;
    } cases[] = {
        {"--headless --seconds 0.3 --report", false},
        {"--headless --script \"" + (dir_ / "tap.script").string() + "\" --report", false},
        {"--headless --seconds 0.3 --report --screenshot \"" + (dir_ / "option.png").string() + "\"", true},
        {"--headless --script \"" + (dir_ / "shot.script").string() + "\" --report", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ASSERT_EQ(Run(c.args + " " + Data(), "LD_DEBUG=files"), 0) << err;
        EXPECT_EQ(err.find("libSDL2") != std::string::npos, c.sdl);
        EXPECT_NE(out.find("\"frames\":"), std::string::npos) << out;
    }
    EXPECT_TRUE(fs::is_regular_file(dir_ / "option.png"));
    EXPECT_TRUE(fs::is_regular_file(dir_ / "line.png"));
}

// A picture is written beside its path and put in its place whole (someone may be watching for it): over an
// old file it leaves no part behind; through a link it writes the link's file and keeps the link.
TEST_F(HostProgram, APictureTakesItsPlaceWhole) {
    std::ofstream(dir_ / "old.png") << "not a picture";
    std::ofstream(dir_ / "target.png") << "not a picture";
    fs::create_symlink(dir_ / "target.png", dir_ / "link.png");
    for (const char* name : {"old.png", "link.png", "new.png"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(Run("--headless --seconds 0.2 --screenshot \"" + (dir_ / name).string() + "\" " + Data()), 0) << err;
        EXPECT_EQ(Slurp(dir_ / name).substr(1, 3), "PNG");
        EXPECT_FALSE(fs::exists(dir_ / (std::string(name) + ".part")));
    }
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.png"));
    EXPECT_EQ(Slurp(dir_ / "target.png").substr(1, 3), "PNG");
}

// A window run and a headless one both leave a PNG of the logical screen, whatever the window's size.
TEST_F(HostProgram, ScreenshotIsAPngAtTheLogicalSizeWindowedAndHeadless) {
    for (const char* mode : {"window", "headless"}) {
        SCOPED_TRACE(mode);
        const fs::path shot = dir_ / (std::string(mode) + ".png");
        bool headless = std::string(mode) == "headless";
        ASSERT_EQ(Run(std::string(headless ? "--headless " : "") + "--seconds 0.5 --screenshot \"" + shot.string() +
                          "\" " + Data(),
                      headless ? "env -u DISPLAY -u WAYLAND_DISPLAY" : "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"),
                  0)
            << err;
        // The dummy driver lets a window run work without a display; this makes sure it did not
        // fall back to headless, which would test the same mode twice.
        if (!headless) {
            EXPECT_EQ(err.find("running headless"), std::string::npos) << err;
        }
        std::string png = Slurp(shot);
        // A PNG starts with 8 signature bytes and a 25-byte IHDR chunk, 33 in all, so the reads
        // below stay inside the string.
        ASSERT_GE(png.size(), 33u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // Joins four bytes, highest first. The casts keep bytes above 127 from turning negative:
        // 720 is stored as 0, 0, 2, 208, and 2 * 256 + 208 = 720.
        auto be32 = [&](std::size_t at) {
            return static_cast<std::int32_t>(static_cast<unsigned char>(png[at]) << 24 |
                                             static_cast<unsigned char>(png[at + 1]) << 16 |
                                             static_cast<unsigned char>(png[at + 2]) << 8 |
                                             static_cast<unsigned char>(png[at + 3]));
        };
        // The width follows the signature (8), the chunk length (4) and its type (4), at 16; the
        // height comes next, at 20.
        EXPECT_EQ(be32(16), 720);
        EXPECT_EQ(be32(20), 1280);
    }
}

// A script drives the game like a player: a retry tap, the hint stroke, pictures on the way. A line that
// cannot be read, or a tap on nothing visible at its time, fails the run naming the line.
TEST_F(HostProgram, ScriptPlaysItsLinesAndABadLineFailsNamingIt) {
    const fs::path script = dir_ / "play.txt";
    std::ofstream(script) << "# a full level\n"
                             "at 0.5 tap btnRetry\n"
                             "at 1 stroke hint\n"
                             "at 2 screenshot " << (dir_ / "mid.png").string() << "\n"
                             "at 12 back\n";
    ASSERT_EQ(Run("--headless --report --level normal:1 --script \"" + script.string() + "\" " + Data()), 0) << err;
    auto report = nlohmann::json::parse(out);
    EXPECT_EQ(report["result"], "win") << out;
    EXPECT_GT(report["points"].get<int>(), 2) << out;
    EXPECT_EQ(Slurp(dir_ / "mid.png").substr(1, 3), "PNG");

    struct Bad { const char* text; int line; int code; const char* says; };
    const Bad bad[] = {
        {"at 1 back\nat 2 jump\n", 2, 2, "unknown action"},
        {"at soon tap btnRetry\n", 1, 2, "not a time"},
        {"\nat 2 back\nat 1 back\n", 3, 2, "go back"},
        {"at 1 stroke 1,2\n", 1, 2, "two world points"},
        {"at 1 tilt 2\n", 1, 2, "tilt needs one number"},
        {"at 1 tap btnRetry\nat 1.5 tap btnNowhere\n", 2, 1, "no visible widget named \"btnNowhere\""},
        {"at 0.5 tap hand\n", 1, 1, "no visible widget"},  // exists, but hidden on a first try
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.text);
        // Opening the stream empties the file first, so nothing of the previous script is left.
        std::ofstream(script) << b.text;
        EXPECT_EQ(Run("--headless --level normal:1 --script \"" + script.string() + "\" " + Data()), b.code) << err;
        EXPECT_NE(err.find("line " + std::to_string(b.line)), std::string::npos) << err;
        EXPECT_NE(err.find(b.says), std::string::npos) << err;
    }
}

}  // namespace
