// What a level may ask of a frame is bounded: a map past the limits on objects, hives, bees in all or outline
// points in all is refused by the real game naming the file and the limit; one at the limits plays, and the
// level tool reports its frame cost against the frame budget.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/level_map.h"
#include "run_command.h"
#include "temp_dir.h"

namespace level_cost {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_game::Prop;
using testing_game::TiledMap;

json Ground() { return json::array({{{"id", 1}, {"x", 0}, {"y", 960}, {"width", 640}, {"height", 192}}}); }

json Dog() { return {{"id", 2}, {"type", "Dobbo"}, {"point", true}, {"x", 320}, {"y", 931.2}, {"width", 0}, {"height", 0}}; }

json Gather() { return {{"id", 3}, {"type", "GatherPoint"}, {"point", true}, {"x", 320}, {"y", 480}, {"width", 0}, {"height", 0}}; }

json Hive(int id, int bees) {
    return {{"id", id}, {"type", "Hive"}, {"point", true}, {"x", 40 + (id * 37) % 560}, {"y", 200 + (id * 53) % 300},
            {"width", 0}, {"height", 0},
            {"properties", {Prop("beeCounts", "int", bees), Prop("eTypeMove", "string", "NEAR"),
                            Prop("eachTimeSpwan", "float", 0.05), Prop("targetMoveFirst", "object", 3)}}};
}

// A star-shaped rock of n points over the dog's head.
json Rock(int id, int n) {
    json points = json::array();
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307 * i / n, r = i % 2 ? 40 : 60;
        points.push_back({{"x", r * std::cos(a)}, {"y", r * std::sin(a)}});
    }
    return {{"id", id}, {"x", 320}, {"y", 640}, {"width", 0}, {"height", 0}, {"polygon", points}};
}

// A level of `hives` hives holding `bees` bees between them, and rocks of `points` points in all.
json Level(int hives, int bees, int points, int extraGatherPoints = 0) {
    json objects = {Dog(), Gather()};
    for (int h = 0; h < hives; ++h) objects.push_back(Hive(10 + h, bees / hives + (h < bees % hives ? 1 : 0)));
    for (int g = 0; g < extraGatherPoints; ++g) {
        json extra = Gather();
        extra["id"] = 1000 + g;
        objects.push_back(extra);
    }
    json obstacles = Ground();
    for (int id = 100; points > 0; ++id) {
        const int n = points > 503 ? 500 : points;  // no piece of fewer than 3
        obstacles.push_back(Rock(id, n));
        points -= n;
    }
    return TiledMap(objects, obstacles);
}

class LevelCost : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const json& map) {
        const fs::path p = dir_ / name;
        std::ofstream(p) << map.dump();
        return p.string();
    }
    testutil::TempDir dir_{"barkwell-cost"};
};

TEST_F(LevelCost, AMapPastALimitIsRefusedNamingTheLimit) {
    const struct {
        const char* name;
        json map;
        const char* says;
    } rows[] = {
        {"hives51", Level(51, 51 * 19, 0), "the level has 51 hives; at most 30"},
        {"hives5001", Level(5001, 0, 0), "the level has 5004 objects; at most 500"},
        {"bees", Level(6, 6 * 200, 0), "the level's hives hold 1200 bees in all; at most 1000"},
        {"points", Level(1, 5, 2001), "the level's polygons and polylines have 2001 points in all; at most 2000"},
        {"objects", Level(1, 5, 0, 500), "the level has 504 objects; at most 500"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = Write(std::string(row.name) + ".tmj", row.map);
        const auto r = testutil::RunGame("--headless --seconds 1 --data-dir '" + (dir_ / "home").string() + "' --level '" +
                                         file + "'");
        EXPECT_EQ(r.exitCode, 1) << r.out;
        EXPECT_NE(r.out.find(file), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(row.says), std::string::npos) << r.out;
    }
}

// At every limit at once the level plays, and the level tool says what one of its frames costs.
TEST_F(LevelCost, AMapAtTheLimitsPlaysAndTheToolReportsItsFrameCost) {
    const std::string file = Write("limits.tmj", Level(30, 1000, 2000, 500 - 2 - 30 - 1 - 4));
    const auto play = testutil::RunGame("--headless --seconds 3 --report --data-dir '" + (dir_ / "home").string() +
                                        "' --level '" + file + "'");
    EXPECT_EQ(play.exitCode, 0) << play.out;
    const auto check = testutil::RunCommand("'" BARKWELL_LEVELS_EXE "' --map '" + file +
                                            "' --solver 0 --prop-strokes 0 --hint-seeds 1 --json '" +
                                            (dir_ / "out.json").string() + "'");
    EXPECT_NE(check.out.find(" ms "), std::string::npos) << check.out;
    std::ifstream in(dir_ / "out.json");
    const json report = json::parse(in);
    ASSERT_EQ(report["levels"].size(), 1u);
    EXPECT_GT(report["levels"][0]["frameMs"].get<double>(), 0.0);
    EXPECT_NEAR(report["levels"][0]["frameBudgetMs"].get<double>(), 16.7, 0.1);
}

}  // namespace level_cost
