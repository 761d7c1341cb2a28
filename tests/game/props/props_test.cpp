// Moving platforms, their stop on contact and spinners, in small maps played by the headless game.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/level/LevelController.h"
#include "game/props/ObjMoveRangeController.h"
#include "game/props/ObjectRotationController.h"
#include "game/maps/TiledLevelLoader.h"
#include "game/level_map.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using testing_game::Prop;

using testing_game::MapPixelX;
using testing_game::MapPixelY;

// Takes world coordinates and stores map pixels; the id is what other objects' properties, such as
// farEnd, refer to.
json Point(int id, const std::string& cls, double x, double y) {
    return {{"id", id}, {"name", ""}, {"type", cls}, {"x", MapPixelX(x)}, {"y", MapPixelY(y)}, {"width", 0},
            {"height", 0}, {"rotation", 0}, {"point", true}};
}

// A rectangle by its world centre and size.
json Rect(int id, const std::string& cls, double x, double y, double w, double h, json props = json::array()) {
    // The map wants the top left corner, and world y points up, hence minus half the width but
    // plus half the height. At 32 pixels a unit, a 4 x 0.5 platform centred on (-4, 0) has its
    // corner at world (-6, 0.25) and measures 128 x 16 pixels.
    return {{"id", id}, {"name", ""}, {"type", cls}, {"x", MapPixelX(x - w / 2)}, {"y", MapPixelY(y + h / 2)},
            {"width", w * 32}, {"height", h * 32}, {"rotation", 0}, {"properties", testutil::AsList(std::move(props))}};
}

// A 4 x 0.5 platform at (-4, 0) whose far end is (4, 0), over a ground at y -2 with a dog at its right edge; no
// hives. The platform is object 2; extra objects are added to the level.
json MoverMap(json moverProps, std::vector<json> extra = {}) {
    // Ids 1 to 4 are taken here and by the ground below, so extra objects start at 5. The dog at x
    // 8.5 stays clear of the platform, whose right edge gets no further than x 6.
    json objects = {Point(1, "Dobbo", 8.5, -0.9), Rect(2, "ObjMoveRangeController", -4, 0, 4, 0.5, moverProps),
                    Point(3, "WayPoint", 4, 0)};
    for (auto& o : extra) objects.push_back(o);
    json ground = Rect(4, "", 0, -3, 20, 2);
    // A countdown of 30 s outlasts the longest run in these tests, 450 frames or 7.5 s, so the
    // level does not end under a moving platform.
    return testing_game::TiledMap(objects, {ground}, {Prop("timeToEndLv", "float", 30)});
}

// The seconds are for one leg, from the start to way point 3. With moveInStart the platform sets
// off on its first frame, without it when play starts.
json Timed(double seconds, bool loop, bool moveInStart) {
    return {Prop("farEnd", "object", 3), Prop("speedOrTimeValue", "float", seconds), Prop("loop", "bool", loop),
            Prop("moveInStart", "bool", moveInStart)};
}

class Props : public ::testing::Test {
protected:
    // The game goes before the temporary directory that holds its level file.
    void TearDown() override {
        game_.reset();
    }
    // Each call overwrites the same file. The temporary stream is closed at the end of its
    // statement, so the text is on disk before the path is returned.
    std::string Write(const json& map) {
        std::string path = (dir_ / "level.tmj").string();
        std::ofstream(path) << map.dump();
        return path;
    }
    // The map up in the headless game, waiting for its line.
    app::HeadlessGame& Play(const json& map) {
        app::HeadlessOptions o;
        o.launch.levelFile = Write(map);
        // LevelController::Instance is shared, so the old game has to be gone before a new one is
        // built; assigning over it would build the new one first.
        game_.reset();  // one game at a time
        game_ = std::make_unique<app::HeadlessGame>(o);
        // These two frames count as running time for whatever moves from the start; tests that
        // work out positions must add them.
        game_->Step(2);
        return *game_;
    }
    // Looks below the level's own object, where loaded objects are named by class and id, as in
    // ObjMoveRangeController_2. The throw fails the test with the name instead of going on with a
    // null pointer.
    eng::GameObject& Object(const std::string& name) {
        eng::GameObject* o = game::LevelController::Instance->gameObject().FindChild(name);
        if (!o) throw std::runtime_error("no object " + name);
        return *o;
    }
    eng::GameObject& Platform() { return Object("ObjMoveRangeController_2"); }
    // A short stroke up in the sky: play starts, nothing in the way.
    void StartPlay() { game_->DrawStroke({{-8, 14}, {-7, 14.3}, {-6, 14}}); }
    game::ELevelState State() { return game::LevelController::Instance->lvState; }

    testutil::TempDir dir_;
    std::unique_ptr<app::HeadlessGame> game_;
};

TEST_F(Props, LoopingTimedPlatformWaitsForPlayCarriesWhatRestsOnItAndRestartsAtEntryZero) {
    json props = Timed(3, true, false);
    props.push_back(Prop("moveCurve", "string", "inOutSine"));
    auto& g = Play(MoverMap(props));
    eng::GameObject& platform = Platform();
    eng::GameObject* crate = g.scene().CreateObject("crate", &game::LevelController::Instance->gameObject());
    // The platform's top is at y 0.25 and the crate is 0.6 high, so its underside starts 0.01
    // above it and it settles without a drop.
    crate->SetPosition({-4, 0.56f});
    crate->AddComponent<eng::RigidBody>();
    crate->AddComponent<eng::BoxCollider>()->size = {0.6f, 0.6f};
    crate->GetComponent<eng::BoxCollider>()->friction = 0.6f;
    crate->GetComponent<eng::BoxCollider>()->Refresh();
    // The stroke is made by hand here, not with StartPlay(), so that frames can pass while it is
    // still being drawn.
    g.PointerDown({-8, 14});
    g.Step(30);
    EXPECT_EQ(platform.position().x, -4.0f) << "moved while the player draws";
    g.PointerMove({-6, 14});
    g.Step();
    g.PointerUp({-6, 14});
    int frames = 0;
    // An exact comparison works because a platform that has not set off still has the x it was
    // placed at. The limit of 5 ends the loop if it never does.
    while (platform.position().x == -4.0f && frames < 5) {
        g.Step();
        ++frames;
    }
    ASSERT_EQ(State(), game::ELevelState::PLAYING);
    EXPECT_LE(frames, 2) << "the platform did not set off when the stroke ended";

    // Legs of 3 s: half-way out after 90 frames, the far end at 180, back at entry 0 at 360, then out again.
    struct { int frame; float x; } expected[] = {{90, 0}, {180, 4}, {270, 0}, {360, -4}, {450, 0}};
    // The frames spent waiting for the first move are part of the first leg, so the table counts
    // from the end of the stroke and each step covers only the difference.
    int at = frames;
    for (auto e : expected) {
        g.Step(e.frame - at);
        at = e.frame;
        // The eased middle of a leg is its fastest part, about 0.07 units a frame, so 0.15 allows
        // for some two frames of offset.
        EXPECT_NEAR(platform.position().x, e.x, 0.15f) << "frame " << e.frame;
        EXPECT_NEAR(crate->position().x - platform.position().x, 0.0f, 0.3f) << "the crate slid at frame " << e.frame;
        // A resting crate has its centre near 0.55, the platform's top plus half its height.
        EXPECT_GT(crate->position().y, 0.4f) << "the crate fell at frame " << e.frame;
    }
}

TEST_F(Props, APlatformAlreadyMovingWhenPlayStartsKeepsItsCycle) {
    auto& g = Play(MoverMap(Timed(2, true, true)));
    eng::GameObject& platform = Platform();
    g.Step(28);  // a quarter of the way out, two frames went to loading
    EXPECT_NEAR(platform.position().x, -2.0f, 0.15f);
    StartPlay();  // four frames
    // Two loading frames, 28 and 4 make 34; 86 more complete the 120 frames of a 2 s leg. A cycle
    // begun again from entry 0 by the stroke would be no further than about x 2 by now.
    g.Step(120 - 30 - 4);
    EXPECT_NEAR(platform.position().x, 4.0f, 0.15f) << "play started its cycle over";
}

TEST_F(Props, AStopTagTouchedDuringALegStopsItAtOnce) {
    json props = Timed(3, true, false);
    // The spaces around the comma are deliberate: the drawn line must still match the tag "Line".
    props.push_back(Prop("tags", "string", "Bee , Line"));
    auto& g = Play(MoverMap(props));
    eng::GameObject& platform = Platform();
    // A post standing on the ground in the platform's way.
    g.DrawStroke({{1, -1.9f}, {1, -1.2f}, {1, 0.6f}, {1.6f, 0.6f}});
    ASSERT_EQ(State(), game::ELevelState::PLAYING);
    auto* mover = platform.GetComponent<game::ObjMoveRangeController>();
    int frames = 0;
    // A leg takes 180 frames and this platform loops, so without the limit of 200 one that is not
    // stopped would keep the test running for ever.
    while (mover->isMoving() && frames < 200) {
        g.Step();
        ++frames;
    }
    ASSERT_FALSE(mover->isMoving()) << "the post did not stop the platform";
    float stoppedAt = platform.position().x;
    // The platform's right edge is 2 units ahead of its centre and meets the post near x 1, so the
    // centre should stop near -1.
    EXPECT_LT(stoppedAt, 0.0f) << "it went through the post";
    g.Step(60);
    EXPECT_EQ(platform.position().x, stoppedAt);
    // Being stopped must not turn it into a falling body; only drop does that.
    EXPECT_EQ(platform.GetComponent<eng::RigidBody>()->bodyType(), eng::BodyType::Kinematic);
}

TEST_F(Props, ATimedPlatformWithDropFallsAtTheFarEndOnlyDuringPlay) {
    // In the second case no stroke is drawn, so the platform reaches the far end while the level
    // still waits, and drop must then leave it hanging.
    struct Case { bool startAtPlay; bool falls; } cases[] = {{true, true}, {false, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.startAtPlay ? "set off by play" : "set off on its first frame, arrives before play");
        json props = Timed(1, false, !c.startAtPlay);
        props.push_back(Prop("drop", "bool", true));
        auto& g = Play(MoverMap(props));
        eng::GameObject& platform = Platform();
        if (c.startAtPlay) StartPlay();
        // The 1 s leg takes 60 frames; six more cover the start. The next 20 give a dropped
        // platform time to fall below -0.3.
        g.Step(66);
        EXPECT_NEAR(platform.position().x, 4.0f, 0.05f);
        g.Step(20);
        bool fell = platform.position().y < -0.3f;
        EXPECT_EQ(fell, c.falls) << "y " << platform.position().y;
        EXPECT_EQ(platform.GetComponent<eng::RigidBody>()->bodyType() == eng::BodyType::Dynamic, c.falls);
    }
}

TEST_F(Props, ASpinnerTurnsItsSpeedEachFrameFromPlayOrFromItsFirstFrame) {
    struct Case { bool awake; bool right; } cases[] = {{false, false}, {true, false}, {false, true}};
    for (auto c : cases) {
        SCOPED_TRACE(std::string(c.awake ? "roateInAwake" : "from play") + (c.right ? ", right" : ""));
        json spinner = Rect(5, "ObjectRotationController", 5, 8, 3, 0.4,
                            {Prop("speed", "float", 3), Prop("roateInAwake", "bool", c.awake), Prop("right", "bool", c.right)});
        auto& g = Play(MoverMap(Timed(2, false, false), {spinner}));
        eng::GameObject& s = Object("ObjectRotationController_5");
        // A positive rotation is to the left, so right turns the sign. The speed is in degrees per
        // frame: 3 over 10 frames make 30.
        float sign = c.right ? -1.0f : 1.0f;
        float before = s.rotation();
        g.Step(10);
        EXPECT_NEAR(s.rotation() - before, c.awake ? sign * 30.0f : 0.0f, 1e-3f) << "while the player draws";
        StartPlay();
        // Read again because the frames of StartPlay() may have turned the spinner already.
        before = s.rotation();
        g.Step(10);
        EXPECT_NEAR(s.rotation() - before, sign * 30.0f, 1e-3f) << "during play";
    }
}

TEST_F(Props, BadPropertiesAreRefusedNamingTheFileTheObjectAndTheField) {
    const char* mover = "object 2 (ObjMoveRangeController)";
    const char* spinner = "object 5 (ObjectRotationController)";
    auto far = Prop("farEnd", "object", 3);
    auto oneSecond = Prop("speedOrTimeValue", "float", 1);
    // Each case spoils one field and keeps the rest valid, so the message can only be about that
    // field. Way point 99 does not exist and object 1 is the dog, which is no way point. A null
    // extra means that no object is added.
    struct Case { const char* what; json props; json extra; const char* object; const char* field; } cases[] = {
        {"a negative duration", {far, Prop("speedOrTimeValue", "float", -1)}, nullptr, mover, "speedOrTimeValue"},
        {"an unknown ease", {far, oneSecond, Prop("moveCurve", "string", "wobble")}, nullptr, mover, "moveCurve"},
        {"a missing way point", {Prop("farEnd", "object", 99), oneSecond}, nullptr, mover, "farEnd"},
        {"a way point of the wrong class", {Prop("farEnd", "object", 1), oneSecond}, nullptr, mover, "farEnd"},
        {"no far end", {oneSecond}, nullptr, mover, "farEnd"},
        {"an empty stop tag", {far, oneSecond, Prop("tags", "string", "Line,,Bee")}, nullptr, mover, "tags"},
        {"a spinner too fast to push", {far, oneSecond},
         Rect(5, "ObjectRotationController", 5, 8, 3, 0.4, {Prop("speed", "float", 500)}), spinner, "speed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<json> extra;
        if (!c.extra.is_null()) extra.push_back(c.extra);
        std::string path = Write(MoverMap(c.props, extra));
        try {
            // Reading alone must refuse the map; no game is started. Only eng::DataError is
            // caught, so another kind of exception fails the test.
            game::TiledLevelLoader::Read(path);
            ADD_FAILURE() << "accepted";
        } catch (const eng::DataError& e) {
            std::string m = e.what();
            // The whole prefix is compared, for example "<path>: object 2
            // (ObjMoveRangeController): field 'tags'", so a right field named on the wrong object
            // does not pass.
            EXPECT_NE(m.find(path + ": " + c.object + ": field '" + c.field + "'"), std::string::npos) << m;
        }
    }
}

}  // namespace
