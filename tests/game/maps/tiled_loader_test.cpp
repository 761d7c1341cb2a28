/*
 * Checks the Tiled level loader at two depths: Read, which turns a map file into level data, and
 * Load, which builds a playable scene from one. ValidMap is the common base: the good-path tests
 * compare its pixel values with world units worked out by hand, and the refusal test damages a
 * fresh copy in one way per case. Each map goes through a real file written by the fixture, since
 * the loader takes a path and its error messages must repeat that path. The build test also starts
 * the level and probes the physics world, so it covers the controllers' wiring as well as the
 * numbers.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/level/LevelController.h"
#include "game/bees/SpawnBeeController.h"
#include "game/maps/TiledLevelLoader.h"
#include "game/level_map.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
using game::LevelPiece;
using game::TiledLevelLoader;
using testing_game::Prop;

// Makes a point object with no size. Callers that want another shape must erase "point" first, as
// the hint does.
json Obj(int id, const std::string& type, double x, double y) {
    return {{"id", id}, {"name", ""}, {"type", type}, {"x", x}, {"y", y}, {"width", 0}, {"height", 0},
            {"rotation", 0}, {"visible", true}, {"point", true}};
}

// A small level that loads: a dog, a hive with its gathering point, a hint, and one of each obstacle shape.
json ValidMap() {
    // The refusal cases and the enum test reach these properties by index: 0 beeCounts, 1
    // eachTimeSpwan, 2 eTypeMove, 3 targetMoveFirst. The last one holds the id of the GatherPoint,
    // 3, so that id and this value must change together.
    json hive = Obj(2, "Hive", 320, 96);
    hive["properties"] = {Prop("beeCounts", "int", 4), Prop("eachTimeSpwan", "float", 0.5),
                          Prop("eTypeMove", "string", "RANDOM"), Prop("targetMoveFirst", "object", 3)};
    // Polyline points are offsets from the object's own x and y, not map positions.
    json hint = Obj(4, "Hint", 256, 640);
    hint.erase("point");
    hint["polyline"] = {{{"x", 0}, {"y", 0}}, {{"x", 64}, {"y", -64}}, {{"x", 128}, {"y", 0}}};
    // The obstacles leave their type empty on purpose: on the CantDrawOver layer the loader takes
    // the kind from the layer's name.
    json box = {{"id", 5}, {"name", "ground"}, {"type", ""}, {"x", 0}, {"y", 1088}, {"width", 640},
                {"height", 64}, {"rotation", 0}};
    json tilted = {{"id", 6}, {"name", ""}, {"type", ""}, {"x", 320}, {"y", 576}, {"width", 64},
                   {"height", 32}, {"rotation", 90}};
    json round = {{"id", 7}, {"name", ""}, {"type", ""}, {"x", 64}, {"y", 800}, {"width", 64},
                  {"height", 64}, {"rotation", 0}, {"ellipse", true}};
    json poly = {{"id", 8}, {"name", ""}, {"type", ""}, {"x", 480}, {"y", 800}, {"width", 0}, {"height", 0},
                 {"rotation", 0}, {"polygon", {{{"x", 0}, {"y", 0}}, {{"x", 64}, {"y", 0}}, {{"x", 32}, {"y", -32}}}}};
    // 20 by 36 tiles of 32 pixels make 640 by 1152, so pixel (320, 576) is the world's origin and
    // a tile is one unit. Layer order counts too: the tests find the objects at layer 0 and the
    // obstacles at layer 1. The empty tilesets need json::array(), because bare braces would give
    // null.
    return {{"type", "map"}, {"version", "1.8"}, {"orientation", "orthogonal"}, {"infinite", false},
            {"width", 20}, {"height", 36}, {"tilewidth", 32}, {"tileheight", 32}, {"tilesets", json::array()},
            {"properties", {Prop("timeToEndLv", "float", 12.5), Prop("coinTakePerScore", "int", 20),
                            Prop("idea", "string", "glass floor under the dog")}},
            {"layers",
             {{{"type", "objectgroup"}, {"name", "Objects"},
               {"objects", {Obj(1, "Dobbo", 320, 960), hive, Obj(3, "GatherPoint", 320, 320), hint}}},
              {{"type", "objectgroup"}, {"name", "CantDrawOver"}, {"objects", {box, tilted, round, poly}}}}}};
}

class TiledLoader : public ::testing::Test {
protected:

    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // path is returned. Writing the same name again replaces the file.
    std::string Write(const std::string& name, const std::string& text) {
        auto path = (dir_ / name).string();
        std::ofstream(path) << text;
        return path;
    }
    testutil::TempDir dir_;
};

TEST_F(TiledLoader, ReadsClassesPropertiesAndGeometryInWorldUnits) {
    auto level = TiledLevelLoader::Read(Write("good.tmj", ValidMap().dump()));
    EXPECT_FLOAT_EQ(level.timeToEndLv, 12.5f);
    EXPECT_FLOAT_EQ(level.maxLenghtLine, 300.0f);  // absent: the default
    EXPECT_EQ(level.coinTakePerScore, 20);
    EXPECT_FALSE(level.showHintAtStart);
    EXPECT_EQ(level.idea, "glass floor under the dog");

    const LevelPiece* dog = level.Find(1);
    ASSERT_TRUE(dog);
    EXPECT_EQ(dog->kind, "Dobbo");
    // x is (320 - 320) / 32 = 0 and y is (576 - 960) / 32 = -12; y changes sign because Tiled
    // counts it downwards.
    EXPECT_EQ(dog->position, (eng::Vec2{0, -12}));

    const LevelPiece* hive = level.Find(2);
    EXPECT_EQ(hive->Property("beeCounts")->intValue, 4);
    EXPECT_FLOAT_EQ(hive->Property("eachTimeSpwan")->floatValue, 0.5f);
    EXPECT_EQ(hive->Property("eTypeMove")->intValue, 1);  // RANDOM
    // A reference is kept as the id of the object it points to, here the GatherPoint.
    EXPECT_EQ(hive->Property("targetMoveFirst")->intValue, 3);

    auto hint = level.HintPoints();
    ASSERT_EQ(hint.size(), 3u);
    // The hint starts at pixel (256, 640), which is (-2, -2). Its second point adds (64, -64) and
    // lands on the centre of the map.
    EXPECT_EQ(hint[0], (eng::Vec2{-2, -2}));
    EXPECT_EQ(hint[1], (eng::Vec2{0, 0}));

    const LevelPiece* ground = level.Find(5);
    EXPECT_EQ(ground->kind, "CantDrawOver");
    EXPECT_EQ(ground->shape, LevelPiece::Shape::Rectangle);
    // Tiled gives the top-left corner, the level piece its centre: (0 + 320, 1088 + 32) is pixel
    // (320, 1120), so y is (576 - 1120) / 32 = -17.
    EXPECT_EQ(ground->position, (eng::Vec2{0, -17}));
    EXPECT_EQ(ground->size, (eng::Vec2{20, 2}));

    // Tiled turns 90 degrees clockwise about the top-left corner: the box hangs down-left of (320, 576).
    const LevelPiece* tilted = level.Find(6);
    // The sign flips because world angles grow anticlockwise. Unturned, the centre lies (32, 16)
    // pixels from the corner; a clockwise quarter turn makes that (-16, 32), so the centre is
    // pixel (304, 608), or (-0.5, -1) in the world.
    EXPECT_FLOAT_EQ(tilted->rotation, -90.0f);
    EXPECT_NEAR(tilted->position.x, -0.5f, 1e-5f);
    EXPECT_NEAR(tilted->position.y, -1.0f, 1e-5f);

    EXPECT_EQ(level.Find(7)->shape, LevelPiece::Shape::Ellipse);
    EXPECT_EQ(level.Find(7)->position, (eng::Vec2{-7, -8}));
    auto poly = level.Find(8)->WorldPoints();
    ASSERT_EQ(poly.size(), 3u);
    // The third corner is pixel (480 + 32, 800 - 32) = (512, 768), which gives (6, -6).
    EXPECT_EQ(poly[2], (eng::Vec2{6, -6}));
}

TEST_F(TiledLoader, ReadsTheClassFieldOfLaterTiledAndEnumsAsNumbers) {
    json map = ValidMap();
    auto& objects = map["layers"][0]["objects"];
    // The old field has to go, or the test would pass without "class" being read at all.
    objects[0].erase("type");
    objects[0]["class"] = "Dobbo";
    objects[1]["properties"][2] = Prop("eTypeMove", "int", 0);
    auto level = TiledLevelLoader::Read(Write("class.tmj", map.dump()));
    EXPECT_EQ(level.Find(1)->kind, "Dobbo");
    EXPECT_EQ(level.Find(2)->Property("eTypeMove")->intValue, 0);
}

TEST_F(TiledLoader, BuildsTheLevelTreeTheControllersExpect) {
    app::HeadlessGame game;
    eng::Scene& scene = game.scene();
    eng::GameObject* root = TiledLevelLoader::Load(scene, Write("build.tmj", ValidMap().dump()));
    // One step runs before the checks, so they see the objects as they are once the scene is
    // running.
    game.Step();
    auto* level = root->GetComponent<game::LevelController>();
    ASSERT_TRUE(level);
    // Instance is shared by the whole program, so this makes sure it points at the controller of
    // the level just loaded.
    EXPECT_EQ(game::LevelController::Instance.get(), level);
    EXPECT_FLOAT_EQ(level->timeToEndLv, 12.5f);
    EXPECT_EQ(level->coinTakePerScore, 20);
    ASSERT_EQ(level->listObjProtected.size(), 1u);
    EXPECT_EQ(level->listObjProtected[0]->tag, "Dobbo");
    EXPECT_EQ(level->listObjProtected[0]->position(), (eng::Vec2{0, -12}));
    ASSERT_TRUE(level->hint);
    EXPECT_FALSE(level->hint->activeSelf());  // hidden until bought

    ASSERT_EQ(level->listTargetSpawbBee.size(), 1u);
    auto* hive = level->listTargetSpawbBee[0]->GetComponent<game::SpawnBeeController>();
    ASSERT_TRUE(hive);
    EXPECT_EQ(hive->beeCounts, 4);
    EXPECT_FLOAT_EQ(hive->eachTimeSpwan, 0.5f);
    EXPECT_EQ(hive->eTypeMove, game::TYPEMOVE::RANDOM);
    EXPECT_EQ(hive->gameObject().position(), (eng::Vec2{0, 15}));
    level->StartLV();
    // 0.35 seconds is shorter than the hive's interval of 0.5, so the first bee must not wait a
    // full interval. By then it has to be within 0.3 of the gathering point at pixel (320, 320),
    // world (0, 8), which is 7 units below the hive.
    game.StepSeconds(0.35);
    ASSERT_FALSE(hive->beeList.empty());
    EXPECT_LT(eng::Vec2::Distance(hive->beeList[0]->position(), {0, 8}), 0.3f) << "the bee missed its gathering point";

    // The obstacles block on their own layer, turned as the map turns them.
    eng::PhysicsWorld& physics = scene.physics();
    // The mask limits the probes to obstacles, so a dog or a bee in the way cannot satisfy them.
    eng::LayerMask obstacles = physics.layers().Mask({"CantDrawOver"});
    // Turned, the box covers x from -1 to 0 and y from -2 to 0. Had only its centre been moved, it
    // would end at y -1.5, miss this probe and touch the next one.
    EXPECT_FALSE(physics.OverlapCircle({-0.5f, -1.9f}, 0.05f, obstacles).empty());  // inside the turned box
    EXPECT_TRUE(physics.OverlapCircle({0.5f, -0.6f}, 0.05f, obstacles).empty());    // where it lay unturned
    EXPECT_FALSE(physics.OverlapCircle({-7.0f, -8.0f}, 0.9f, obstacles).empty());   // the round one
    // At y -6.6 the triangle reaches from x 5.4 to 6.6, so the probe fits inside its slanted
    // sides.
    EXPECT_FALSE(physics.OverlapCircle({5.9f, -6.6f}, 0.05f, obstacles).empty());   // inside the triangle
    EXPECT_FALSE(physics.OverlapCircle({3.0f, -16.5f}, 0.05f, obstacles).empty());  // the ground
}

// One row of the refusal table. breakIt edits a good map in place and should bring in a single
// fault, so that the message can be about nothing else.
struct BrokenCase {
    const char* what;
    std::function<void(json&)> breakIt;
    std::string mustName;  // besides the file: the object and the field
};

TEST_F(TiledLoader, RefusesBrokenMapsNamingFileObjectAndField) {
    // Indices here are 0 the dog, 1 the hive, 2 the gathering point and 3 the hint. The json&
    // return type is needed for the edits to reach the map.
    auto objects = [](json& m) -> json& { return m["layers"][0]["objects"]; };
    // Indices here are 0 the ground, 1 the tilted box, 2 the round one and 3 the triangle.
    auto obstacles = [](json& m) -> json& { return m["layers"][1]["objects"]; };
    // Some values are picked with care. The id 4294967297 is 2^32 + 1, which cut to 32 bits would
    // become 1, the dog's proper id, and slip through. The unknown names beeCount and
    // maxLengthLine are near misses of accepted ones, the latter being spelled maxLenghtLine, so a
    // typing slip is reported instead of leaving a default in force. Reference 99 matches no
    // object, while 1 exists but is a dog.
    const BrokenCase cases[] = {
        {"not a map", [](json& m) { m["type"] = "tileset"; }, "field 'type'"},
        {"wrong size", [](json& m) { m["width"] = 30; }, "field 'width'"},
        {"tile layer", [](json& m) { m["layers"].push_back({{"type", "tilelayer"}, {"name", "ground"}}); }, "ground"},
        {"unknown class", [&](json& m) { objects(m)[0]["type"] = "Cat"; }, "object 1 (Cat): field 'type'"},
        {"no class off the obstacle layer", [&](json& m) { objects(m)[2]["type"] = ""; }, "object 3: field 'type'"},
        {"missing property", [&](json& m) { objects(m)[1]["properties"].erase(0); },
         "object 2 (Hive): field 'beeCounts'"},
        {"mistyped property", [&](json& m) { objects(m)[1]["properties"][0] = Prop("beeCounts", "string", "4"); },
         "object 2 (Hive): field 'beeCounts'"},
        {"float given as text", [&](json& m) { objects(m)[1]["properties"][1] = Prop("eachTimeSpwan", "string", "x"); },
         "object 2 (Hive): field 'eachTimeSpwan'"},
        {"bad enum", [&](json& m) { objects(m)[1]["properties"][2] = Prop("eTypeMove", "string", "FAR"); },
         "object 2 (Hive): field 'eTypeMove'"},
        {"enum number out of range", [&](json& m) { objects(m)[1]["properties"][2] = Prop("eTypeMove", "int", 2); },
         "object 2 (Hive): field 'eTypeMove'"},
        {"unknown property", [&](json& m) { objects(m)[1]["properties"].push_back(Prop("beeCount", "int", 1)); },
         "object 2 (Hive): field 'beeCount'"},
        {"unset reference", [&](json& m) { objects(m)[1]["properties"][3] = Prop("targetMoveFirst", "object", 0); },
         "object 2 (Hive): field 'targetMoveFirst'"},
        {"reference to no object", [&](json& m) { objects(m)[1]["properties"][3] = Prop("targetMoveFirst", "object", 99); },
         "object 2 (Hive): field 'targetMoveFirst'"},
        {"reference to the wrong class", [&](json& m) { objects(m)[1]["properties"][3] = Prop("targetMoveFirst", "object", 1); },
         "object 2 (Hive): field 'targetMoveFirst'"},
        {"mistyped map property", [](json& m) { m["properties"][0] = Prop("timeToEndLv", "bool", true); },
         "map: field 'timeToEndLv'"},
        {"unknown map property", [](json& m) { m["properties"].push_back(Prop("maxLengthLine", "float", 9)); },
         "map: field 'maxLengthLine'"},
        {"polygon of two points", [&](json& m) { obstacles(m)[3]["polygon"].erase(2); },
         "object 8 (CantDrawOver): field 'polygon'"},
        {"polyline of one point", [&](json& m) { objects(m)[3]["polyline"] = {{{"x", 0}, {"y", 0}}}; },
         "object 4 (Hint): field 'polyline'"},
        {"empty rectangle", [&](json& m) { obstacles(m)[0]["height"] = 0; }, "object 5 (CantDrawOver): field 'height'"},
        {"wrong shape", [&](json& m) { objects(m)[1].erase("point"); objects(m)[1]["width"] = 32; objects(m)[1]["height"] = 32; },
         "object 2 (Hive): field 'shape'"},
        {"position not a number", [&](json& m) { objects(m)[0]["x"] = "320"; }, "object 1 (Dobbo): field 'x'"},
        {"duplicate id", [&](json& m) { obstacles(m)[0]["id"] = 1; }, "object 1"},
        {"second hint", [&](json& m) { json h = objects(m)[3]; h["id"] = 9; objects(m).push_back(h); },
         "object 9 (Hint): field 'type'"},
        {"no dog", [&](json& m) { objects(m).erase(0); }, "Dobbo"},
        // Values of the right kind but outside what a level can play.
        {"ellipse flag not a flag", [&](json& m) { obstacles(m)[2]["ellipse"] = "yes"; }, "object 7 (CantDrawOver): field 'ellipse'"},
        {"id beyond an int", [&](json& m) { objects(m)[0]["id"] = 4294967297.0; }, "field 'id'"},
        {"position far off the map", [&](json& m) { objects(m)[0]["y"] = 1e6; }, "object 1 (Dobbo): field 'y'"},
        {"wild rotation", [&](json& m) { obstacles(m)[1]["rotation"] = 1e30; }, "object 6 (CantDrawOver): field 'rotation'"},
        {"polygon point far out", [&](json& m) { obstacles(m)[3]["polygon"][1]["x"] = 1e9; },
         "object 8 (CantDrawOver): field 'polygon'"},
        {"number beyond a float", [&](json& m) { obstacles(m)[0]["width"] = 1e300; }, "object 5 (CantDrawOver): field 'width'"},
        {"huge countdown", [](json& m) { m["properties"][0] = Prop("timeToEndLv", "float", 1e7); }, "map: field 'timeToEndLv'"},
        {"no ink budget", [](json& m) { m["properties"].push_back(Prop("maxLenghtLine", "float", 0)); },
         "map: field 'maxLenghtLine'"},
        {"negative coins", [](json& m) { m["properties"][1] = Prop("coinTakePerScore", "int", -5); },
         "map: field 'coinTakePerScore'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so one row's damage does not carry over into the next.
        json map = ValidMap();
        c.breakIt(map);
        std::string path = Write("broken.tmj", map.dump());
        try {
            TiledLevelLoader::Read(path);
            // Reached only when Read accepted the broken map. It records a failure and lets the
            // other cases run.
            ADD_FAILURE() << "loaded";
        } catch (const eng::DataError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(path), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.mustName), std::string::npos) << msg;
        }
    }
}

TEST_F(TiledLoader, RefusesFilesThatAreNotJsonOrMissing) {
    // The first file stops in the middle of an object; the second path is never written. Both must
    // end in a DataError: a parse exception of the JSON library's own type would not be caught
    // below and would fail the test.
    for (std::string path : {Write("bad.tmj", "{ \"type\": \"map\", "), (dir_ / "absent.tmj").string()}) {
        SCOPED_TRACE(path);
        try {
            TiledLevelLoader::Read(path);
            ADD_FAILURE() << "loaded";
        } catch (const eng::DataError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

}  // namespace
