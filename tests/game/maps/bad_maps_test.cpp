// Broken level maps, among them what the map fuzzer found: each is refused by the real program with a message
// naming the file and the field, and exit status 1; none crashes or hangs it.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "run_command.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBadMaps = fs::path(BARKWELL_SOURCE_DIR) / "tests/game/maps/data/bad_maps";

using testutil::Outcome;

Outcome RunLevel(const fs::path& level, const fs::path& dataDir) {
    return testutil::RunCommand("'" BARKWELL_EXE "' --headless --level '" + level.string() +
                                "' --seconds 2 --report --data-dir '" + dataDir.string() + "'");
}

struct BadMap {
    const char* file;
    const char* names;  // what the message must say besides the file, usually "field 'x'"
};

const BadMap kCases[] = {
    {"map_type_number.tmj", "field 'type'"},
    {"orientation_array.tmj", "field 'orientation'"},
    {"infinite_number.tmj", "field 'infinite'"},
    {"point_number.tmj", "field 'point'"},
    {"obstacle_1e38_wide.tmj", "field 'width'"},
    {"obstacle_far_away.tmj", "field 'x'"},
    {"hive_interval_zero.tmj", "field 'eachTimeSpwan'"},
    {"hive_interval_negative.tmj", "field 'eachTimeSpwan'"},
    {"bee_counts_negative.tmj", "field 'beeCounts'"},
    {"bee_counts_absurd.tmj", "field 'beeCounts'"},
    {"bee_counts_beyond_int.tmj", "field 'beeCounts'"},
    {"countdown_zero.tmj", "field 'timeToEndLv'"},
    {"countdown_negative.tmj", "field 'timeToEndLv'"},
    // Found by the map fuzzer, made small.
    {"fuzz_map_type_2.tmj", "field 'type'"},
    {"point_null.tmj", "field 'shape'"},  // a null flag reads as absent, which leaves a rectangle
};

class BadMaps : public ::testing::Test {
protected:
    testutil::TempDir dir_;
};

TEST_F(BadMaps, EachIsRefusedNamingTheFileAndTheField) {
    for (const BadMap& c : kCases) {
        fs::path level = kBadMaps / c.file;
        Outcome r = RunLevel(level, dir_ / "data");
        EXPECT_EQ(r.exitCode, 1) << c.file << "\n" << r.out;
        EXPECT_NE(r.out.find(level.string()), std::string::npos) << c.file << "\n" << r.out;
        EXPECT_NE(r.out.find(c.names), std::string::npos) << c.file << "\n" << r.out;
    }
}

TEST_F(BadMaps, EveryFixtureIsListed) {
    std::set<std::string> listed;
    for (const BadMap& c : kCases) listed.insert(c.file);
    for (const auto& e : fs::directory_iterator(kBadMaps))
        EXPECT_TRUE(listed.count(e.path().filename().string())) << e.path().filename() << " has no expectation";
}

TEST_F(BadMaps, AValueNestedFiftyThousandDeepIsRefusedNotOverflowed) {
    // Too big to keep as a fixture: the count of a hive, fifty thousand arrays down.
    const int depth = 50000;
    std::string value = std::string(depth, '[') + std::string(depth, ']');
    std::string text;
    {
        std::ifstream in(kBadMaps / "bee_counts_negative.tmj");
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string count = "\"value\":-4";
    ASSERT_NE(text.find(count), std::string::npos);
    text.replace(text.find(count), count.size(), "\"value\":" + value);
    fs::path level = dir_ / "deep.tmj";
    std::ofstream(level) << text;
    Outcome r = RunLevel(level, dir_ / "data");
    EXPECT_EQ(r.exitCode, 1) << r.out.substr(0, 2000);
    EXPECT_NE(r.out.find(level.string() + ": nested more than"), std::string::npos) << r.out.substr(0, 2000);
}

}  // namespace
