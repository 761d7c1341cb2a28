// The scripts that take the README's pictures play a player's way through the real game: each must still
// play to its end as the screens change (a popup or a banner over a button it taps stops it), and leave
// every picture it names.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_command.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct PictureScript {
    const char* name;
    const char* options;  // as the script's own header says to run it
    const char* label = nullptr;  // the test's name, when one script runs twice
};

const PictureScript kScripts[] = {
    {"new_player", ""},
    {"progress", "--level normal:1"},
    {"skin_grid", "--level normal:1"},
    {"ways_out", "--ads-on-screen"},
    {"ways_out", "--ads-on-screen --screen 720x1680", "ways_out_tall"},
};

std::vector<std::string> PicturesNamed(const fs::path& script) {
    std::vector<std::string> out;
    std::ifstream in(script);
    for (std::string line; std::getline(in, line);)
        if (auto at = line.find(" screenshot "); at != std::string::npos && line[0] != '#')
            out.push_back(line.substr(at + 12));
    return out;
}

class PictureScripts : public ::testing::TestWithParam<PictureScript> {};

TEST_P(PictureScripts, PlayToTheirEndAndLeaveEveryPicture) {
    const PictureScript& s = GetParam();
    const fs::path script = fs::path(BARKWELL_SOURCE_DIR) / "scripts" / (std::string(s.name) + ".script");
    testutil::TempDir work("barkwell-pictures");
    fs::create_directories(work / "docs");  // the pictures land here, not in the repository
    const testutil::Outcome run = testutil::RunCommand(
        "cd '" + work.string() + "' && '" BARKWELL_EXE "' --headless --data-path '" BARKWELL_SOURCE_DIR "/data' --data-dir '" +
        (work / "record").string() + "' " + s.options + " --script '" + script.string() + "' < /dev/null");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const std::vector<std::string> pictures = PicturesNamed(script);
    ASSERT_FALSE(pictures.empty());
    for (const std::string& p : pictures) EXPECT_GT(fs::file_size(work / p), 10000u) << p;
}

INSTANTIATE_TEST_SUITE_P(Readme, PictureScripts, ::testing::ValuesIn(kScripts),
                         [](const ::testing::TestParamInfo<PictureScript>& info) {
                             return std::string(info.param.label ? info.param.label : info.param.name);
                         });

}  // namespace
