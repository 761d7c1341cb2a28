#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/LevelCheck.h"
#include "game/level_map.h"
#include "run_command.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_game::Prop;
using testing_game::TiledMap;

const fs::path kData = BARKWELL_DATA_DIR;

json Ground() { return json::array({{{"id", 1}, {"x", 0}, {"y", 960}, {"width", 640}, {"height", 192}}}); }

json Dog() { return {{"id", 2}, {"type", "Dobbo"}, {"point", true}, {"x", 320}, {"y", 931.2}, {"width", 0}, {"height", 0}}; }

json Hive(int bees) {
    return {{"id", 4}, {"type", "Hive"}, {"point", true}, {"x", 320}, {"y", 336}, {"width", 0}, {"height", 0},
            {"properties", {Prop("beeCounts", "int", bees), Prop("eTypeMove", "string", "NEAR"),
                            Prop("eachTimeSpwan", "float", 0.5), Prop("targetMoveFirst", "object", 3)}}};
}

json Gather() { return {{"id", 3}, {"type", "GatherPoint"}, {"point", true}, {"x", 320}, {"y", 480}, {"width", 0}, {"height", 0}}; }

json Hint(json points, double x, double y) {
    return {{"id", 5}, {"type", "Hint"}, {"x", x}, {"y", y}, {"width", 0}, {"height", 0}, {"polyline", std::move(points)}};
}

json Dome() { return Hint(json::parse(R"([{"x":0,"y":0},{"x":0,"y":-60},{"x":60,"y":-100},{"x":122,"y":-60},{"x":122,"y":0}])"), 259, 954); }

// A data folder of its own: the game's data with a catalogue of the maps given.
class LevelToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "data");
        for (const auto& e : fs::directory_iterator(kData))
            if (e.path().filename() != "levels.json") fs::create_directory_symlink(e.path(), dir_ / "data" / e.path().filename());
    }
    std::string Write(const std::string& name, const json& map) {
        fs::path p = dir_ / name;
        std::ofstream(p) << map.dump();
        return p.string();
    }
    void Catalogue(const std::vector<std::string>& normal) {
        json list = json::array();
        for (std::size_t i = 0; i < normal.size(); ++i) list.push_back({{"id", i + 1}, {"map", normal[i]}});
        std::ofstream(dir_ / "data" / "levels.json")
            << json{{"normal", list}, {"nightmare", json::array()}, {"beequeen", json::array()}, {"lion", json::array()}}.dump();
    }
    testutil::Outcome Run(const std::string& args) {
        return testutil::RunCommand("'" BARKWELL_LEVELS_EXE "' --data-path '" + (dir_ / "data").string() + "' " + args);
    }

    testutil::TempDir dir_{"barkwell-levels"};
};

std::string RowOf(const std::string& table, const std::string& map) {
    auto at = table.find(map);
    return at == std::string::npos ? "" : table.substr(at, table.find('\n', at) - at);
}

// Each fault a level can have shows in its own row of the table, and any one fails the run.
TEST_F(LevelToolTest, NamesEveryFaultInTheTableAndFails) {
    json noBees = TiledMap(json::array({Dog(), Gather(), Hive(0), Dome()}), Ground());
    json lostHint = TiledMap(json::array({Dog(), Gather(), Hive(6), Hint(json::parse(R"([{"x":0,"y":0},{"x":64,"y":0}])"), 32, 200)}), Ground());
    json badHive = Hive(6);
    badHive["properties"].erase(0);
    json missingField = TiledMap(json::array({Dog(), Gather(), badHive, Dome()}), Ground());
    Catalogue({(kData / "levels" / "level01.tmj").string(), Write("free01.tmj", noBees), Write("lost01.tmj", lostHint),
               Write("bad01.tmj", missingField)});

    auto r = Run("--strokes 2");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(RowOf(r.out, "level01.tmj").find("win ***"), std::string::npos) << r.out;
    EXPECT_NE(RowOf(r.out, "level01.tmj").find(" ok"), std::string::npos) << r.out;
    EXPECT_NE(RowOf(r.out, "free01.tmj").find("FREE"), std::string::npos) << r.out;
    EXPECT_NE(RowOf(r.out, "lost01.tmj").find("the hint loses"), std::string::npos) << r.out;
    EXPECT_NE(RowOf(r.out, "bad01.tmj").find("beeCounts"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("4 levels, 3 failed: FAIL"), std::string::npos) << r.out;
}

// A catalogue of sound levels passes, and the docs come with a plot, a contact sheet and a thumbnail a level.
TEST_F(LevelToolTest, PassesSoundLevelsAndWritesTheDocs) {
    Catalogue({(kData / "levels" / "level01.tmj").string(), (kData / "levels" / "level03.tmj").string()});
    auto r = Run("--strokes 3 --docs '" + (dir_ / "docs").string() + "' --thumbs '" + (dir_ / "thumbs").string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("2 levels, 0 failed: PASS"), std::string::npos) << r.out;
    for (const char* f : {"docs/levels.md", "docs/levels-difficulty.png", "docs/levels-normal.png", "thumbs/level01.png",
                          "thumbs/level03.png"})
        EXPECT_GT(fs::exists(dir_ / f) ? fs::file_size(dir_ / f) : 0u, 100u) << f;
    std::ifstream md(dir_ / "docs" / "levels.md");
    std::string text((std::istreambuf_iterator<char>(md)), {});
    EXPECT_NE(text.find("| 2 | `level03.tmj` | win *** | yes | lost at"), std::string::npos) << text;
}

// A document that cannot be written fails the run, naming the file and why.
TEST_F(LevelToolTest, ADocumentThatCannotBeWrittenFailsNamingTheFileAndTheReason) {
    Catalogue({(kData / "levels" / "level01.tmj").string()});
    const struct {
        std::string args, says;
    } rows[] = {
        {"--json /dev/full", "option --json: cannot write /dev/full: No space left on device"},
        {"--docs /dev/full --thumbs '" + (dir_ / "thumbs").string() + "'", "cannot write /dev/full/levels.md: Not a directory"},
    };
    for (const auto& row : rows) {
        auto r = Run("--strokes 1 " + row.args);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find(row.says), std::string::npos) << r.out;
    }
}

// The same map twice, or with one piece moved, is a near-copy; a different design is not.
TEST(LevelNearCopies, OnePieceMovedIsACopyTwoAreNot) {
    auto Level = [](double hiveX, double dogX) {
        json hive = Hive(5), dog = Dog();
        hive["x"] = hiveX;
        dog["x"] = dogX;
        return game::TiledLevelLoader::Parse(TiledMap(json::array({dog, Gather(), hive, Dome()}), Ground()), "t.tmj");
    };
    auto copies = app::FindNearCopies({Level(320, 320), Level(100, 320), Level(100, 160), Level(320, 320)});
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const auto& c : copies) pairs.emplace_back(c.a, c.b);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {0, 3}, {1, 2}, {1, 3}}));
}

}  // namespace
