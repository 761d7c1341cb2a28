/*
 * Puts a small Tiled map holding a spider and a catch hoop through the level loader and checks
 * both what gets built and what is refused. HookMap makes a good map, Write saves it to a
 * temporary file, and Load reads that file into the scene of a LevelFixture. One test then looks
 * the objects up by name, tag and component. The other damages one thing in a fresh map per case
 * and expects a DataError whose text holds the path and the field at fault.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/physics/physics.h"
#include "engine/scene/template.h"
#include "game/maps/TiledLevelLoader.h"
#include "game/level_map.h"
#include "game/props/LuoiCauScript.h"
#include "game/props/SpiderScript.h"
#include "../level_fixture.h"
#include "temp_dir.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using testing_game::Prop;

// A dog, a spider 5 units above the map's centre with a 4-unit rope, and a catch hoop of radius 0.75.
json HookMap() {
    json dog = {{"id", 1}, {"type", "Dobbo"}, {"point", true}, {"x", 320}, {"y", 960}};
    // Map y runs down in pixels, world y runs up from the map's centre at 32 pixels a unit: (576 -
    // 416) / 32 = 5. The broken cases replace these properties by index, so keep their order.
    json spider = {{"id", 2}, {"type", "Spider"}, {"point", true}, {"x", 320}, {"y", 416},
                   {"properties", {Prop("ropeLength", "float", 4), Prop("speedBegin", "float", 2.5), Prop("speed", "float", 0)}}};
    // An ellipse is placed by the top-left corner of its box, so the centre is (296 + 24, 776 +
    // 24) = (320, 800), which is (0, -7) in the world.
    json hoop = {{"id", 3}, {"type", "ToNhen"}, {"ellipse", true}, {"x", 296}, {"y", 776}, {"width", 48}, {"height", 48}};
    return testing_game::TiledMap({dog, spider, hoop});
}

class TiledHook : public ::testing::Test {
protected:
    std::string Write(const json& map) {
        auto path = (dir_ / "hook.tmj").string();
        std::ofstream(path) << map.dump();
        return path;
    }
    testutil::TempDir dir_;
};

}  // namespace

TEST_F(TiledHook, SpiderAndCatchPointBecomeTheObjectsTheScriptsFind) {
    testing_game::LevelFixture f;
    game::TiledLevelLoader::Load(f.scene, Write(HookMap()), f.levelObj);
    f.Step();
    eng::GameObject* hook = f.scene.Find("luoiCau");
    ASSERT_TRUE(hook);
    auto* spider = hook->parent()->GetComponent<game::SpiderScript>();
    ASSERT_TRUE(spider);
    EXPECT_NEAR(spider->gameObject().position().y, 5.0f, 1e-4f);
    // One rope length below the spider: 5 - 4 = 1.
    EXPECT_NEAR(hook->position().y, 1.0f, 1e-4f);
    EXPECT_EQ(hook->GetComponent<game::LuoiCauScript>()->speedBegin, 2.5f);
    EXPECT_EQ(spider->speed, 0.0f);
    EXPECT_EQ(spider->angleMax, 70.0f) << "defaults stand for what the map leaves out";
    EXPECT_TRUE(spider->luoiCau) << "the spider found its hook";

    eng::GameObject* hoop = f.scene.FindWithTag("ToNhen");
    ASSERT_TRUE(hoop);
    auto& physics = f.scene.physics();
    // The probe has radius 0.02: at x 0.7 it lies within the 0.75 rim, while at x 0.8 its nearest
    // point is 0.78, already past it.
    EXPECT_FALSE(physics.OverlapCircle({0.7f, -7.0f}, 0.02f, ~0u).empty()) << "inside the hoop's edge";
    EXPECT_TRUE(physics.OverlapCircle({0.8f, -7.0f}, 0.02f, ~0u).empty()) << "just outside it";
}

struct BrokenHook {
    const char* what;
    std::function<void(json&)> breakIt;
    const char* mustName;
};

TEST_F(TiledHook, RefusesBadValuesNamingFileObjectAndField) {
    // The json& return type matters: without it the lambda would hand back a copy and the edits
    // would miss the map.
    auto objects = [](json& m) -> json& { return m["layers"][0]["objects"]; };
    // The two-spider row leaves out the object number, so a message naming either spider passes.
    const BrokenHook cases[] = {
        {"rope too short", [&](json& m) { objects(m)[1]["properties"][0] = Prop("ropeLength", "float", 0.1); },
         "object 2 (Spider): field 'ropeLength'"},
        {"drop too fast", [&](json& m) { objects(m)[1]["properties"][1] = Prop("speedBegin", "float", 1e4); },
         "object 2 (Spider): field 'speedBegin'"},
        {"swing past the horizontal", [&](json& m) { objects(m)[1]["properties"].push_back(Prop("angleMax", "float", 120)); },
         "object 2 (Spider): field 'angleMax'"},
        {"speed as text", [&](json& m) { objects(m)[1]["properties"][2] = Prop("speed", "string", "fast"); },
         "object 2 (Spider): field 'speed'"},
        {"spider as a box", [&](json& m) { objects(m)[1].erase("point"); objects(m)[1]["width"] = 32; objects(m)[1]["height"] = 32; },
         "object 2 (Spider): field 'shape'"},
        {"oval catch point", [&](json& m) { objects(m)[2]["height"] = 64; }, "object 3 (ToNhen): field 'height'"},
        {"two spiders", [&](json& m) { json s = objects(m)[1]; s["id"] = 4; objects(m).push_back(s); },
         "(Spider): field 'type'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json map = HookMap();
        c.breakIt(map);
        std::string path = Write(map);
        // A new fixture per case keeps whatever a refused load left in the scene away from the
        // next one.
        testing_game::LevelFixture f;
        try {
            game::TiledLevelLoader::Load(f.scene, path, f.levelObj);
            ADD_FAILURE() << "loaded";
        } catch (const eng::DataError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(path), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.mustName), std::string::npos) << msg;
        }
    }
}
