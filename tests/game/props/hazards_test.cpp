// Glass, drop objects and deadly zones in the real game, headless, each from a small map written for the test.
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/sound/audio.h"
#include "game/bees/BeeController.h"
#include "game/props/DropObjController.h"
#include "game/props/GlassController.h"
#include "game/level/LevelController.h"
#include "game/lion/LionController.h"
#include "game/maps/TiledLevelLoader.h"
#include "game/sound/AudioManager.h"
#include "game/screens/UIManager.h"
#include "game/level_map.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using eng::Vec2;

// ---- a small map: objects placed in world units, turned into Tiled pixels ----

using testing_game::MapPixelX;
using testing_game::MapPixelY;
using testing_game::Prop;

// Collects objects in the order they are added and gives them ids from 1. A test keeps the id an
// adding method returns, to name the object in another's property or to find it in the scene with
// Obj().
struct MapBuilder {
    json objects = json::array();
    int next = 1;

    int Add(json o) {
        o["id"] = next;
        // emplace leaves a value the caller has set; only missing fields get the default.
        o.emplace("name", "");
        o.emplace("rotation", 0);
        objects.push_back(std::move(o));
        return next++;
    }
    int Point(const std::string& type, Vec2 at, json props = json::array()) {
        return Add({{"type", type}, {"x", MapPixelX(at.x)}, {"y", MapPixelY(at.y)}, {"width", 0}, {"height", 0},
                    {"point", true}, {"properties", testutil::AsList(std::move(props))}});
    }
    // A rectangle by its centre and size.
    int Box(const std::string& type, Vec2 centre, Vec2 size, json props = json::array()) {
        // Tiled places a rectangle by its top left corner with y growing downwards, so half the
        // width is taken off x and half the height added to y before the change to pixels. The
        // ground below, centre (0, -14) and size 20 by 4, has its corner at (-10, -12) and
        // measures 640 by 128 pixels.
        return Add({{"type", type}, {"x", MapPixelX(centre.x - size.x / 2)}, {"y", MapPixelY(centre.y + size.y / 2)},
                    {"width", size.x * 32}, {"height", size.y * 32}, {"properties", testutil::AsList(std::move(props))}});
    }
    int Ball(const std::string& type, Vec2 centre, float diameter, json props = json::array()) {
        int id = Box(type, centre, {diameter, diameter}, std::move(props));
        // Box() has just appended the object, so back() is this one; the flag turns the rectangle
        // into an ellipse.
        objects.back()["ellipse"] = true;
        return id;
    }
    // Ground across the bottom, one dog, one hive releasing `bees`.
    void Basics(Vec2 dog, int bees) {
        // The ground's top is at y = -12, the height that the other positions in these tests are
        // chosen against.
        Box("CantDrawOver", {0, -14}, {20, 4});
        Point("Dobbo", dog);
        // Added before the hive, whose targetMoveFirst needs this id. Basics() uses ids 1 to 4, so
        // the first object a test adds after it gets 5.
        int gather = Point("GatherPoint", {0, 10});
        Point("Hive", {0, 12}, {Prop("beeCounts", "int", bees), Prop("eachTimeSpwan", "float", 0.5),
                                Prop("eTypeMove", "string", "NEAR"), Prop("targetMoveFirst", "object", gather)});
    }
    json Map() const { return testing_game::TiledMap(objects, json::array(), {Prop("timeToEndLv", "float", 10)}); }
};

class Hazards : public ::testing::Test {
protected:
    void TearDown() override {
        game_.reset();
    }

    // Takes the way a real level takes: the map is written as a file and the game is launched on
    // it. The fixed seed makes runs repeat, and after two frames the tests look up their objects.
    app::HeadlessGame& Play(const MapBuilder& map) {
        fs::path file = dir_ / "level.tmj";
        std::ofstream(file) << map.Map().dump();
        app::HeadlessOptions o;
        o.seed = 3;
        o.launch.levelFile = file.string();
        game_ = std::make_unique<app::HeadlessGame>(o);
        game_->Step(2);
        return *game_;
    }
    eng::GameObject* Obj(const std::string& kind, int id) {
        // Relies on the loader naming an object by its class and map id, such as
        // "GlassController_5".
        return game_->scene().Find(kind + "_" + std::to_string(id));
    }
    game::LevelController& level() { return *game::LevelController::Instance; }

    testutil::TempDir dir_;
    std::unique_ptr<app::HeadlessGame> game_;
};

// The crack shows as a child object that is switched on; a pane without that child counts as not
// cracked.
bool Cracked(eng::GameObject* glass) {
    eng::GameObject* c = glass->FindChild("GlassCracked");
    return c && c->activeSelf();
}

// ---- glass ----

struct GlassCase {
    const char* name;
    bool byLine;  // else a falling glass-breaking rock is the first to hit
};

class GlassBreak : public Hazards, public ::testing::WithParamInterface<GlassCase> {};

// Notes the frame of the first hit, of the crack and of the pane's removal, and compares the
// distances between them, so the test doesn't depend on how long the line or the rock takes to
// arrive.
TEST_P(GlassBreak, CracksAfterASecondAndGoesAfterTwoWhateverHitsItNext) {
    MapBuilder m;
    m.Basics({-7, -10.9f}, 0);
    // Spans x from -1 to 5, with its top at y = -3.8.
    int glass = m.Box("GlassController", {2, -4}, {6, 0.4f});
    // Lands on the pane while the player is still drawing: no harm done.
    m.Ball("BreakGlass", {0.5f, -3}, 0.8f);
    // Fall at play: the first hits a moment after the line would, the second later still.
    m.Ball("DropObjController", {-0.4f, 1}, 0.8f, {Prop("breakGlass", "bool", true)});
    m.Ball("DropObjController", {-1.4f, 6}, 0.8f, {Prop("breakGlass", "bool", true)});
    auto& g = Play(m);
    auto* pane = Obj("GlassController", glass)->GetComponent<game::GlassController>();
    // Long enough for the BreakGlass ball, which starts 0.4 above the pane, to land on it before
    // any stroke is drawn.
    g.StepSeconds(1.5);
    EXPECT_FALSE(pane->isBreaking()) << "hit before play";

    // The line is drawn 0.5 above the pane's top and drops onto it. The other stroke is far to the
    // left and only starts play, leaving the first hit to the rock.
    if (GetParam().byLine) g.DrawStroke({{2, -3.3f}, {3, -3.3f}, {4.5f, -3.3f}});
    else g.DrawStroke({{-8, 5}, {-7, 5}, {-6, 5}});
    ASSERT_EQ(level().lvState, game::ELevelState::PLAYING);
    int hit = -1, cracked = -1, gone = -1;
    // The pane is destroyed inside the loop. The reference turns false then, and it is tested
    // before each use of `pane`, which would point to a dead object.
    eng::Ref<eng::GameObject> ref = pane->gameObject().ref();
    for (int f = 0; f < 300 && gone < 0; ++f) {
        if (hit < 0 && ref && pane->isBreaking()) hit = f;
        if (cracked < 0 && ref && Cracked(ref.get())) cracked = f;
        if (!ref) gone = f;
        g.Step();
    }
    ASSERT_GE(hit, 0) << "never hit";
    if (GetParam().byLine) EXPECT_LT(hit, 20) << "the line lies just above the pane";
    else EXPECT_GT(hit, 30) << "the rock falls from high up";
    // 60 frames are one second; one frame of play is allowed for the order in which the hit and
    // the checks fall.
    EXPECT_NEAR(cracked - hit, 60, 1);
    EXPECT_NEAR(gone - hit, 120, 1) << "a later hit must not restart the break";
    // The component must be gone from the scene too, not just the referenced object.
    EXPECT_EQ(g.scene().FindObjectsOfType<game::GlassController>().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Breakers, GlassBreak,
                         ::testing::Values(GlassCase{"Line", true}, GlassCase{"BreakGlassPiece", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- drop objects ----

TEST_F(Hazards, DropObjectHangsWhileThePlayerDrawsAndFallsTheFrameTheStrokeEnds) {
    MapBuilder m;
    m.Basics({-7, -10.9f}, 0);
    int crate = m.Box("DropObjController", {3, 4}, {1.5f, 1.5f});
    auto& g = Play(m);
    eng::GameObject* drop = Obj("DropObjController", crate);
    auto* body = drop->GetComponent<eng::RigidBody>();
    Vec2 start = drop->position();
    g.StepSeconds(1.0);
    g.PointerDown({-6, 2});
    // Draws from x = -6 to -3 in steps of 0.1, one per frame, checking the body in every frame of
    // the stroke.
    for (int i = 1; i <= 30; ++i) {
        g.PointerMove({-6.0f + 0.1f * static_cast<float>(i), 2});
        g.Step();
        EXPECT_EQ(body->bodyType(), eng::BodyType::Kinematic);
    }
    // Exact equality is meant: after a second of waiting and 30 frames of drawing the crate has
    // not moved at all.
    EXPECT_EQ(drop->position(), start);
    g.PointerUp({-3, 2});
    // A single step after the pointer is lifted has to be enough for both the level's state and
    // the body to change.
    g.Step();
    EXPECT_EQ(level().lvState, game::ELevelState::PLAYING);
    EXPECT_EQ(body->bodyType(), eng::BodyType::Dynamic);
    g.StepSeconds(0.5);
    EXPECT_LT(drop->position().y, start.y - 0.5f);
}

// ---- deadly zones ----

struct ZoneCase {
    const char* kind;
    bool solid;
    int soundSlot;  // what a kill sounds like
};

class DeadlyZone : public Hazards, public ::testing::WithParamInterface<ZoneCase> {};

// A lion as the zones meet it: tagged, with a body and its controller.
game::LionController* AddLion(eng::Scene& scene, Vec2 at) {
    // Made under the level's object, like the bees below, and with body and collider in place
    // before the controller is added.
    eng::GameObject* lion = scene.CreateObject("Lion", &game::LevelController::Instance->gameObject());
    lion->tag = "Lion";
    lion->SetPosition(at);
    lion->AddComponent<eng::RigidBody>();
    lion->AddComponent<eng::CircleCollider>()->radius = 0.8f;
    return lion->AddComponent<game::LionController>();
}

// A bee on the chase, sent off downwards.
game::BeeController* AddBee(eng::Scene& scene, const char* kind, Vec2 at) {
    eng::GameObject* bee = scene.Instantiate(scene.templates().Get(kind), &game::LevelController::Instance->gameObject(), at);
    auto* c = bee->GetComponent<game::BeeController>();
    // The state is set by hand because no hive released this bee; the velocity then carries it
    // down into the zone.
    c->SetStateBee(game::EBeeState::MOVING);
    bee->GetComponent<eng::RigidBody>()->SetVelocity({0, -12});
    return c;
}

// The zone reaches from y = -12 up to -8. The bee starts 1 above it, the lion 2 and the dog 3, so
// bee and lion get there before the dog's death ends the level.
TEST_P(DeadlyZone, KillsTheDogTheBeeAndTheLionThatComeIn) {
    MapBuilder m;
    m.Basics({-5, -5}, 0);
    json props = json::array({Prop("typeDestroy", "string", GetParam().kind)});
    // Left out for a sensor zone, so those rows also test the default.
    if (GetParam().solid) props.push_back(Prop("solid", "bool", true));
    m.Box("ObjDestroyAnimalController", {0, -10}, {16, 4}, props);
    auto& g = Play(m);
    eng::Ref<eng::GameObject> dog = level().listObjProtected.at(0);
    // Starts play directly, without a stroke whose line could get in the way.
    level().StartLV();  // the dog drops
    eng::Ref<eng::GameObject> bee = AddBee(g.scene(), "Bee", {0, -7})->gameObject().ref();
    eng::Ref<game::LionController> lion = AddLion(g.scene(), {5, -6})->ref<game::LionController>();
    int frames = 0;
    while (level().lvState == game::ELevelState::PLAYING && ++frames < 90) g.Step();
    ASSERT_EQ(level().lvState, game::ELevelState::FINISH) << "the dog never died";
    // Checked in the frame the loop ends, while the sound of the dog's death is still playing.
    EXPECT_TRUE(game::AudioManager::Instance->Slot(GetParam().soundSlot)->isPlaying()) << "the zone's own sound";
    ASSERT_TRUE(lion);
    // Must come before the next second is stepped: a dead lion stays in the scene for a while, and
    // only then can dead() be asked.
    EXPECT_TRUE(lion->dead()) << "it fell in first";
    g.StepSeconds(1.0);
    EXPECT_FALSE(dog);
    EXPECT_FALSE(bee) << "the bee is gone 0.7 s after it dies";
    EXPECT_FALSE(lion) << "the lion is gone a second after it dies";
    g.StepSeconds(1.0);
    // One popup, though three animals died in the zone.
    EXPECT_EQ(game::UIManager::Instance->popupLoseCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DeadlyZone,
                         ::testing::Values(ZoneCase{"Other", false, 5}, ZoneCase{"Fire", false, 9},
                                           ZoneCase{"Water", false, 10}, ZoneCase{"Fire", true, 9}),
                         [](const auto& info) {
                             // The suffix keeps the two Fire rows apart, as gtest needs a
                             // different name for each row.
                             return std::string(info.param.kind) + (info.param.solid ? "Solid" : "Sensor");
                         });

// Queen and bee start at the same height with the same speed above the same fire, so the bee's
// death shows that the zone works and the queen's passage is no accident.
TEST_F(Hazards, TheQueenFliesThroughFireUnharmed) {
    MapBuilder m;
    m.Basics({-7, -10.9f}, 0);
    m.Box("ObjDestroyAnimalController", {2, 0}, {4, 2}, {Prop("typeDestroy", "string", "Fire")});
    auto& g = Play(m);
    level().StartLV();
    auto* queen = AddBee(g.scene(), "BeeQueen", {2, 3});
    auto* bee = AddBee(g.scene(), "Bee", {3, 3});
    eng::Ref<eng::GameObject> queenObj = queen->gameObject().ref(), beeObj = bee->gameObject().ref();
    g.StepSeconds(1.5);
    ASSERT_TRUE(queenObj);
    EXPECT_EQ(queen->typeBee, game::ETypeBee::BeeBoss);
    EXPECT_NE(queen->state, game::EBeeState::HOLDING);
    // The fire covers y from -1 to 1, so below -1 its centre has passed the lower edge.
    EXPECT_LT(queenObj->position().y, -1.0f) << "the queen went through";
    EXPECT_FALSE(beeObj) << "an ordinary bee dies there";
}

// The zone lies between y = -4 and -2, right under the dog. Below -9 the dog has left it well
// behind, and the level still being played shows that no death was counted.
TEST_F(Hazards, AZoneThatSparesDogsLetsTheDogThrough) {
    MapBuilder m;
    m.Basics({0, 2}, 0);
    m.Box("ObjDestroyAnimalController", {0, -3}, {6, 2}, {Prop("typeDestroy", "string", "Water"), Prop("destroyDobbo", "bool", false)});
    auto& g = Play(m);
    eng::Ref<eng::GameObject> dog = level().listObjProtected.at(0);
    level().StartLV();
    g.StepSeconds(2.0);
    ASSERT_TRUE(dog);
    EXPECT_LT(dog->position().y, -9.0f) << "it fell through onto the ground";
    EXPECT_EQ(level().lvState, game::ELevelState::PLAYING);
}

// The fire stands on the ground between the lion at x = -6 and the dog at x = 7, across the lion's
// way.
TEST_F(Hazards, ALionRunningIntoFireDiesAndTheLevelGoesOnToAWin) {
    MapBuilder m;
    m.Basics({7, -10.9f}, 0);
    m.Point("Lion", {-6, -10.75f});
    m.Box("ObjDestroyAnimalController", {0, -10.5f}, {1.5f, 3}, {Prop("typeDestroy", "string", "Fire")});
    auto& g = Play(m);
    eng::GameObject* lionObj = g.scene().FindWithTag("Lion");
    ASSERT_TRUE(lionObj);
    eng::Ref<game::LionController> lion = lionObj->GetComponent<game::LionController>()->ref<game::LionController>();
    g.DrawStroke({{-8, 6}, {-7, 6.2f}, {-6, 6}});  // far from everything: play starts
    // Ten seconds at most. The reference is tested first, since the lion may be removed while the
    // loop runs.
    int frames = 0;
    while (lion && !lion->dead() && ++frames < 600) g.Step();
    ASSERT_TRUE(lion && lion->dead()) << "the lion never reached the fire";
    EXPECT_EQ(level().lvState, game::ELevelState::PLAYING);
    // The level's whole time and one second more, counted from the lion's death, so both the win
    // and the lion's removal have happened.
    g.StepSeconds(level().timeToEndLv + 1.0);
    EXPECT_FALSE(lion) << "gone a second after it died";
    EXPECT_EQ(game::UIManager::Instance->popupWinCount, 1);
    EXPECT_EQ(game::UIManager::Instance->popupLoseCount, 0);
}

// ---- bad values in a map ----

struct BadHazard {
    const char* cls;
    // Adds the object as an ellipse instead of a rectangle.
    bool ball;
    json props;
    // The name the message must give; "shape" stands for the object's form and is not a property.
    const char* field;
    const char* says;
};

// Each row puts one bad object into a map that is otherwise complete, so the error can only come
// from that object.
TEST(HazardMaps, BadValuesAreRefusedNamingTheFileTheObjectAndTheField) {
    const BadHazard cases[] = {
        {"ObjDestroyAnimalController", false, {Prop("typeDestroy", "string", "Lava")}, "typeDestroy", "Other, Fire, Water"},
        {"ObjDestroyAnimalController", false, {Prop("destroyBee", "string", "yes")}, "destroyBee", "expected bool"},
        {"ObjDestroyAnimalController", false, {Prop("kills", "bool", true)}, "kills", "unknown property"},
        {"DropObjController", false, {Prop("density", "float", -2)}, "density", "between"},
        {"DropObjController", false, {Prop("breakGlass", "int", 1)}, "breakGlass", "expected bool"},
        {"BreakGlass", true, {Prop("density", "float", 500)}, "density", "between"},
        {"GlassController", true, json::array(), "shape", "cannot be an ellipse"},
    };
    for (const auto& c : cases) {
        MapBuilder m;
        m.Basics({0, 0}, 1);
        int id = c.ball ? m.Ball(c.cls, {0, 5}, 1) : m.Box(c.cls, {0, 5}, {2, 1}, c.props);
        // The ball was added without the row's properties, so they are set on the last object
        // here.
        if (c.ball) m.objects.back()["properties"] = testutil::AsList(c.props);
        // For the density row of a drop object: "object 5 (DropObjController): field 'density'".
        std::string expected = "object " + std::to_string(id) + " (" + c.cls + "): field '" + c.field + "'";
        try {
            game::TiledLevelLoader::Parse(m.Map(), "bad.tmj");
            // Reached only if Parse() accepted the map. It marks the test as failed but lets the
            // remaining rows run.
            ADD_FAILURE() << c.cls << " " << c.field << " was accepted";
        } catch (const eng::DataError& e) {
            std::string what = e.what();
            // rfind with position 0 finds the text only at the very start, so the message must
            // begin with the file name.
            EXPECT_EQ(what.rfind("bad.tmj: ", 0), 0u) << what;
            EXPECT_NE(what.find(expected), std::string::npos) << what;
            EXPECT_NE(what.find(c.says), std::string::npos) << what;
        }
    }
}

}  // namespace
