#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/LevelCheck.h"
#include "app/LevelReport.h"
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

// Other code here relies on two details: beeCounts stays the first property, because a test
// removes it by index, and targetMoveFirst refers to id 3, the id Gather uses.
json Hive(int bees) {
    return {{"id", 4}, {"type", "Hive"}, {"point", true}, {"x", 320}, {"y", 336}, {"width", 0}, {"height", 0},
            {"properties", {Prop("beeCounts", "int", bees), Prop("eTypeMove", "string", "NEAR"),
                            Prop("eachTimeSpwan", "float", 0.5), Prop("targetMoveFirst", "object", 3)}}};
}

json Gather() { return {{"id", 3}, {"type", "GatherPoint"}, {"point", true}, {"x", 320}, {"y", 480}, {"width", 0}, {"height", 0}}; }

// Tiled stores polyline points relative to the object's x and y, so the same shape can be placed
// anywhere.
json Hint(json points, double x, double y) {
    return {{"id", 5}, {"type", "Hint"}, {"x", x}, {"y", y}, {"width", 0}, {"height", 0}, {"polyline", std::move(points)}};
}

// An arch over the dog: it runs from x 259 to 259 + 122 = 381, with the dog at 320 between, and
// rises from y 954 to 854. Its feet end 6 above the ground's top at 960.
json Dome() { return Hint(json::parse(R"([{"x":0,"y":0},{"x":0,"y":-60},{"x":60,"y":-100},{"x":122,"y":-60},{"x":122,"y":0}])"), 259, 954); }

// A data folder of its own: the game's data with a catalogue of the maps given.
class LevelToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "data");
        // Links everything but the catalogue, so a test can write its own without touching the
        // game's data.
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
        // The ids follow the order of the list from 1, whatever the maps are called.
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
    // Gives the row from the map's name to the end of its line. A name that is not in the table
    // gives an empty string, so the searches in it fail.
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

    auto r = Run("--solver 4 --prop-strokes 2 --hint-seeds 2");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(RowOf(r.out, "level01.tmj").find("win *** 2/2"), std::string::npos) << r.out;
    EXPECT_NE(RowOf(r.out, "level01.tmj").find(" ok"), std::string::npos) << r.out;
    EXPECT_NE(RowOf(r.out, "free01.tmj").find("FREE"), std::string::npos) << r.out;
    EXPECT_NE(RowOf(r.out, "lost01.tmj").find("the hint loses"), std::string::npos) << r.out;
    EXPECT_NE(RowOf(r.out, "bad01.tmj").find("beeCounts"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("4 levels, 3 failed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(": FAIL\n"), std::string::npos) << r.out;
}

// Two sound levels pass row by row, and the docs come with a plot, a contact sheet and a thumbnail a level; the
// whole catalogue still fails, for two levels cannot hold the fifty ideas a catalogue wants.
TEST_F(LevelToolTest, PassesSoundLevelsAndWritesTheDocs) {
    Catalogue({(kData / "levels" / "level01.tmj").string(), (kData / "levels" / "ink01.tmj").string()});
    auto r = Run("--solver 6 --hint-seeds 2 --docs '" + (dir_ / "docs").string() + "' --thumbs '" + (dir_ / "thumbs").string() + "'");
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("catalogue: 2 ideas in use; the catalogue wants 50\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2 levels, 0 failed: FAIL\n"), std::string::npos) << r.out;
    for (const char* f : {"docs/levels.md", "docs/levels-difficulty.png", "docs/levels-normal.png", "thumbs/level01.png",
                          "thumbs/ink01.png"})
        EXPECT_GT(fs::exists(dir_ / f) ? fs::file_size(dir_ / f) : 0u, 100u) << f;
    std::ifstream md(dir_ / "docs" / "levels.md");
    std::string text((std::istreambuf_iterator<char>(md)), {});
    std::string row = RowOf(text, "| 2 | `ink01.tmj` | ");
    EXPECT_NE(row.find(" | <img src=\"../thumbs/ink01.png\" width=\"36\"> | win *** 2/2 | yes | lost at"), std::string::npos)
        << text;
}

// A lid a little wider than the dog, a little above it: the random bees get round it on some seeds only.
json NarrowLid() { return Hint(json::parse(R"([{"x":0,"y":0},{"x":88,"y":0}])"), 276, 901.2); }

json RandomHive() {
    json hive = Hive(8);
    hive["properties"] = {Prop("beeCounts", "int", 8), Prop("eTypeMove", "string", "RANDOM"),
                          Prop("eachTimeSpwan", "float", 0.3), Prop("targetMoveFirst", "object", 3)};
    return hive;
}

// Small maps, each with one fault, checked on their own: the tool names each fault by its cause, in its row.
TEST_F(LevelToolTest, NamesEachPuzzleAndPlacementFaultByItsCause) {
    json spinner = {{"id", 6}, {"type", "ObjectRotationController"}, {"x", 16}, {"y", 640}, {"width", 64}, {"height", 12}};
    json wall = {{"id", 9}, {"x", 288}, {"y", 304}, {"width", 64}, {"height", 64}};
    json halfGround = json::array({{{"id", 1}, {"x", 0}, {"y", 960}, {"width", 160}, {"height", 192}}});
    json ground = Ground();
    ground.push_back(wall);
    json crossed = Ground();  // a thin bar across the dome's left leg, between two of its points
    crossed.push_back({{"id", 9}, {"x", 250}, {"y", 915}, {"width", 20}, {"height", 10}});
    struct Case {
        const char* file;
        json map;
        const char* finding;
    } cases[] = {
        {"generic01.tmj", TiledMap(json::array({Dog(), Gather(), Hive(6), Dome()}), Ground()), "a generic stroke wins (dome"},
        {"seeds01.tmj", TiledMap(json::array({Dog(), Gather(), RandomHive(), NarrowLid()}), Ground()),
         "the hint loses on seeds 1, 2, 8"},
        {"idle01.tmj", TiledMap(json::array({Dog(), Gather(), Hive(6), Dome(), spinner}), Ground()),
         "ObjectRotationController 6 does nothing"},
        {"walled01.tmj", TiledMap(json::array({Dog(), Gather(), Hive(6), Dome()}), ground), "hive 4 inside CantDrawOver 9"},
        {"floating01.tmj", TiledMap(json::array({Dog(), Gather(), Hive(6), Dome()}), halfGround), "dog 2 standing on nothing"},
        {"through01.tmj", TiledMap(json::array({Dog(), Gather(), Hive(6), Dome()}), crossed), "hint through CantDrawOver 9"},
    };
    std::string args = "--solver 12 --prop-strokes 12";
    for (const auto& c : cases) args += " --map '" + Write(c.file, c.map) + "'";
    Catalogue({});
    auto r = Run(args);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    for (const auto& c : cases) EXPECT_NE(RowOf(r.out, c.file).find(c.finding), std::string::npos) << c.file << "\n" << r.out;
    // A finding belongs to its own map only.
    for (const char* other : {"does nothing", "inside", "standing on nothing", "hint loses", "hint through"})
        EXPECT_EQ(RowOf(r.out, "generic01.tmj").find(other), std::string::npos) << other << "\n" << r.out;

    // The table's columns never run into each other: every cell starts under its heading, after a space.
    std::istringstream table(r.out);
    std::string head;
    std::getline(table, head);
    std::vector<std::size_t> starts;
    for (std::size_t i = 1; i < head.size(); ++i)
        if (head[i] != ' ' && head[i - 1] == ' ') starts.push_back(i);
    for (std::string row; std::getline(table, row) && row.find(".tmj") != std::string::npos;)
        for (std::size_t at : starts) {
            ASSERT_LT(at, row.size()) << row;
            EXPECT_TRUE(row[at - 1] == ' ' && row[at] != ' ') << "column at " << at << " in: " << row;
        }
}

// The findings as JSON: per level its mode, idea, the generic strokes that won, the seeds the hint won on, each
// prop's finding and the solver's figures.
TEST_F(LevelToolTest, WritesTheFindingsAsJson) {
    json map = TiledMap(json::array({Dog(), Gather(), Hive(6), Dome(),
                                     {{"id", 6}, {"type", "ObjectRotationController"}, {"x", 16}, {"y", 640}, {"width", 64}, {"height", 12}}}),
                        Ground(), json::array({Prop("idea", "string", "a dome over the dog")}));
    Catalogue({});
    auto r = Run("--solver 9 --prop-strokes 3 --hint-seeds 3 --map '" + Write("dome01.tmj", map) + "' --as beequeen --json '" +
                 (dir_ / "out.json").string() + "'");
    std::ifstream in(dir_ / "out.json");
    json out = json::parse(in);
    ASSERT_EQ(out["levels"].size(), 1u) << r.out;
    const json& level = out["levels"][0];
    EXPECT_EQ(level["mode"], "beequeen");
    EXPECT_EQ(level["idea"], "a dome over the dog");
    EXPECT_EQ(level["hintSeedsWon"], json::array({1, 2, 3}));
    EXPECT_FALSE(level["genericWins"].empty());
    ASSERT_EQ(level["props"].size(), 1u);
    EXPECT_EQ(level["props"][0]["finding"], "does nothing");
    EXPECT_EQ(level["solver"]["candidates"], 9);
    EXPECT_GT(level["solver"]["wins"].get<int>(), 0);
    EXPECT_GT(level["solver"]["leastInk"].get<double>(), 0.0);
    // The idea is not in the ideas file: that fails the level too.
    EXPECT_NE(RowOf(r.out, "dome01.tmj").find("idea 'a dome over the dog' is not in ideas.json"), std::string::npos) << r.out;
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
        auto r = Run("--solver 2 --hint-seeds 1 " + row.args);
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find(row.says), std::string::npos) << r.out;
    }
}

// The plays repeat exactly: the same findings whatever the number of threads they are spread over.
TEST_F(LevelToolTest, FindingsDoNotDependOnTheThreads) {
    json map = TiledMap(json::array({Dog(), Gather(), RandomHive(), NarrowLid(),
                                     {{"id", 6}, {"type", "ObjectRotationController"}, {"x", 16}, {"y", 640}, {"width", 64}, {"height", 12}}}),
                        Ground());
    std::string file = Write("repeat01.tmj", map);
    Catalogue({});
    auto json1 = (dir_ / "one.json").string(), json3 = (dir_ / "three.json").string();
    Run("--solver 24 --prop-strokes 8 --threads 1 --map '" + file + "' --json '" + json1 + "'");
    Run("--solver 24 --prop-strokes 8 --threads 3 --map '" + file + "' --json '" + json3 + "'");
    // Every finding but the frame's cost, which is a time on this machine.
    auto findings = [](const std::string& file) {
        std::ifstream in(file);
        json j = json::parse(in);
        for (auto& level : j["levels"]) level.erase("frameMs");
        return j.dump(1);
    };
    const std::string one = findings(json1), three = findings(json3);
    EXPECT_NE(one.find("\"levels\""), std::string::npos);
    EXPECT_EQ(one, three);
}

// A list's difficulty rises when place and figure rank alike and no quarter of the list falls back.
TEST(LevelRamps, RiseByRankAndByQuarter) {
    auto Ramp = [](const std::vector<int>& wins) {  // of 100 solver candidates, per level in list order
        std::vector<app::LevelVerdict> vs;
        for (std::size_t i = 0; i < wins.size(); ++i) {
            app::LevelVerdict v;
            v.level.mode = "normal";
            v.level.number = static_cast<int>(i + 1);
            v.solver.candidates = 100;
            v.solver.wins = wins[i];
            vs.push_back(v);
        }
        return app::Ramps(vs).front();
    };
    struct Case {
        const char* what;
        std::vector<int> wins;
        bool rises;
    } cases[] = {
        {"steadily harder", {60, 50, 40, 30, 20, 10, 5, 2}, true},
        {"harder with noise", {60, 40, 50, 20, 30, 5, 10, 1}, true},
        {"steadily easier", {1, 2, 5, 10, 20, 30, 40, 60}, false},
        {"flat", {20, 20, 20, 20, 20, 20, 20, 20}, false},
        {"a hard start then a rise", {1, 1, 50, 40, 30, 20, 10, 5}, false},
        {"too short to judge", {1, 50, 2}, true},
        {"as hard as the solver can tell throughout", {0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"from the ceiling, then easier", {0, 0, 0, 0, 0, 0, 30, 30}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(Ramp(c.wins).Rises(), c.rises) << c.what;
}

// The whole catalogue's checks: a nightmare level clearly easier than the hardest normal one, an idea in more
// than 4 normal levels and too few ideas each fail when strict, and are only warnings while levels await redesign.
TEST(LevelCatalogue, JudgesNightmareAgainstNormalAndTheIdeas) {
    auto Verdict = [](const char* mode, int number, int wins, const char* idea) {
        app::LevelVerdict v;
        v.level.mode = mode;
        v.level.number = number;
        v.solver.candidates = 96;
        v.solver.wins = wins;
        v.idea = idea;
        return v;
    };
    app::LevelReport r;
    r.ideas = {{"a", "A.", false}, {"b", "B.", false}};
    for (int i = 1; i <= 5; ++i) r.verdicts.push_back(Verdict("normal", i, i == 3 ? 4 : 40, "a"));  // normal 3 is hardest
    r.verdicts.push_back(Verdict("nightmare", 1, 7, "b"));   // within chance of normal 3's 4
    r.verdicts.push_back(Verdict("nightmare", 2, 20, "b"));  // clearly easier
    app::JudgeCatalogue(r, true);
    std::string all;
    for (const auto& f : r.catalogueFailures) all += f + "\n";
    EXPECT_NE(all.find("1 nightmare levels are easier than normal 3"), std::string::npos) << all;
    EXPECT_NE(all.find("): 2"), std::string::npos) << all;
    EXPECT_NE(all.find("idea 'a' is in 5 normal levels (1, 2, 3, 4, 5); at most 4"), std::string::npos) << all;
    EXPECT_NE(all.find("2 ideas in use; the catalogue wants 50"), std::string::npos) << all;

    app::LevelReport held = r;
    held.catalogueFailures.clear();
    app::JudgeCatalogue(held, false);
    EXPECT_TRUE(held.catalogueFailures.empty());
    EXPECT_EQ(held.catalogueWarnings.size(), r.catalogueFailures.size());
}

// The same map twice, or with one piece moved, is a near-copy; a different design is not.
TEST(LevelNearCopies, OnePieceMovedIsACopyTwoAreNot) {
    auto Level = [](double hiveX, double dogX) {
        json hive = Hive(5), dog = Dog();
        hive["x"] = hiveX;
        dog["x"] = dogX;
        return game::TiledLevelLoader::Parse(TiledMap(json::array({dog, Gather(), hive, Dome()}), Ground()), "t.tmj");
    };
    // Levels 0 and 3 are the same, level 1 has its hive moved, and level 2 both hive and dog. So
    // 0-1 and 1-3 differ by the hive, 1-2 by the dog and 0-3 by nothing, while 0-2 and 2-3 differ
    // by two pieces and are left out.
    auto copies = app::FindNearCopies({Level(320, 320), Level(100, 320), Level(100, 160), Level(320, 320)});
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (const auto& c : copies) pairs.emplace_back(c.a, c.b);
    EXPECT_EQ(pairs, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {0, 3}, {1, 2}, {1, 3}}));
}

}  // namespace
