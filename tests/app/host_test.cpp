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

// Every usage error exits with 2 and the usage; a level that cannot be used exits with 1. Either way the
// person is told once, naming the option or the file, and the log file keeps the line.
TEST_F(HostProgram, BadCommandLinesAreToldOnceWithTheirStatus) {
    nlohmann::json level = nlohmann::json::parse(Slurp(BARKWELL_SOURCE_DIR "/data/levels/level01.tmj"));
    for (auto& layer : level["layers"]) {
        auto& objects = layer["objects"];
        objects.erase(std::remove_if(objects.begin(), objects.end(), [](const auto& o) { return o["type"] == "Hint"; }),
                      objects.end());
    }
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
        fs::remove_all(dir_ / "data");
        EXPECT_EQ(Run("--headless --seconds 1 " + c.args + " " + Data()), c.status) << err;
        std::string told = err.substr(0, err.find("usage:"));
        for (const auto& words : c.mustSay) {
            std::size_t at = told.find(words);
            EXPECT_NE(at, std::string::npos) << err;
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

TEST_F(HostProgram, WindowRunSavesTheLastFrameAtTheLogicalSize) {
    const fs::path shot = dir_ / "shot.bmp";
    ASSERT_EQ(Run("--seconds 0.5 --screenshot \"" + shot.string() + "\" " + Data(),
                  "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy"),
              0)
        << err;
    EXPECT_EQ(err.find("running headless"), std::string::npos) << err;
    std::string bmp = Slurp(shot);
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    auto le32 = [&](std::size_t at) {
        return static_cast<std::int32_t>(static_cast<unsigned char>(bmp[at]) | static_cast<unsigned char>(bmp[at + 1]) << 8 |
                                         static_cast<unsigned char>(bmp[at + 2]) << 16 |
                                         static_cast<unsigned char>(bmp[at + 3]) << 24);
    };
    EXPECT_EQ(le32(18), 720);
    EXPECT_EQ(std::abs(le32(22)), 1280);
}

}  // namespace
