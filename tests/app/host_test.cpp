// Runs the real game program and looks at what it leaves behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class HostProgram : public ::testing::Test {
protected:
    void SetUp() override {
        auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = fs::temp_directory_path() / ("barkwell-host-" + std::to_string(stamp));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Runs the program with these arguments (and environment settings in front); returns its exit code.
    int Run(const std::string& args, const std::string& env = "") {
        std::string cmd = env + " \"" BARKWELL_EXE "\" " + args + " > \"" + (dir_ / "out").string() + "\" 2> \"" +
                          (dir_ / "err").string() + "\" < /dev/null";
        int status = std::system(cmd.c_str());
        out = Slurp(dir_ / "out");
        err = Slurp(dir_ / "err");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Data() const { return "--data-dir \"" + (dir_ / "data").string() + "\""; }

    fs::path dir_;
    std::string out, err;
};

TEST_F(HostProgram, HeadlessRunMakesItsDataFolderAndReportsOneJsonLine) {
    ASSERT_EQ(Run("--headless --seconds 1 --report " + Data()), 0) << err;
    EXPECT_TRUE(fs::exists(dir_ / "data" / "settings.sqlite3"));
    EXPECT_TRUE(fs::exists(dir_ / "data" / "barkwell.log"));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.find('\n'), out.size() - 1) << out;
    EXPECT_TRUE(nlohmann::json::parse(out).is_object()) << out;
}

TEST_F(HostProgram, BadCommandLinesExitWithTwoNamingTheOption) {
    for (const char* args : {"--seconds -1", "--bogus", "--seed", "--seconds soon"}) {
        EXPECT_EQ(Run(std::string(args) + " " + Data()), 2) << args;
        std::string option = std::string(args).substr(0, std::string(args).find(' '));
        EXPECT_NE(err.find(option), std::string::npos) << err;
        EXPECT_NE(err.find("usage:"), std::string::npos) << err;
        EXPECT_TRUE(out.empty()) << out;
    }
    EXPECT_EQ(Run("--help"), 0);
    EXPECT_NE(out.find("usage:"), std::string::npos);
}

TEST_F(HostProgram, UnreadableSettingsAreKeptAndThePlayerIsTold) {
    fs::create_directories(dir_ / "data");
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
    EXPECT_EQ(Run("--seconds 0.5 " + Data(), "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11"), 0) << err;
    EXPECT_NE(err.find("running headless"), std::string::npos) << err;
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
        if (!headless) {
            EXPECT_EQ(err.find("running headless"), std::string::npos) << err;
        }
        std::string png = Slurp(shot);
        ASSERT_GE(png.size(), 33u);
        EXPECT_EQ(png.substr(1, 3), "PNG");
        auto be32 = [&](std::size_t at) {
            return static_cast<std::int32_t>(static_cast<unsigned char>(png[at]) << 24 |
                                             static_cast<unsigned char>(png[at + 1]) << 16 |
                                             static_cast<unsigned char>(png[at + 2]) << 8 |
                                             static_cast<unsigned char>(png[at + 3]));
        };
        EXPECT_EQ(be32(16), 720);
        EXPECT_EQ(be32(20), 1280);
    }
}

}  // namespace
