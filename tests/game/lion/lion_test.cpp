/*
 * Puts a lion and dogs on flat ground and checks when the lion waits, runs, bites, is held off,
 * idles and dies; the later tests read lions from small map files. LionField extends the level
 * fixture, and a typical test adds its dogs, runs one frame and starts play with a stroke, either
 * out of the way or drawn as a fence. What the lion does is read from its animation name, its
 * sound slots and its body. The map tests write JSON to a temporary folder and give the loader its
 * path, then check the loaded values or the text of the error.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/drawing/puppet.h"
#include "game/level/DobboAnimController.h"
#include "game/lion/LionAttacking.h"
#include "game/lion/LionController.h"
#include "game/lion/LionMovement.h"
#include "game/level/ObjProtectedController.h"
#include "game/maps/TiledLevelLoader.h"
#include "game/level_fixture.h"
#include "game/level_map.h"
#include "temp_dir.h"

using eng::Vec2;
using game::ELevelState;
using game::LionController;
using game::LionMovement;
using testing_game::LevelFixture;

namespace {

constexpr float kGround = -12.0f;  // top of the ground
// Positions of the bite and roar sounds among the AudioManager's slots; they have to agree with
// the manager's own numbering.
constexpr int kBiteSlot = 11, kRoarSlot = 13;

// A flat field: a lion and the dogs on the ground, nothing else.
struct LionField : LevelFixture {
    eng::GameObject* lionObj = nullptr;
    LionController* lion = nullptr;
    LionMovement* movement = nullptr;

    explicit LionField(float lionX, float lionY = kGround + 1.25f) {
        // Centred 3 below kGround and 6 high, so its top lies exactly at kGround.
        AddObstacle({0, kGround - 3}, {20, 6});
        lionObj = scene.Instantiate(scene.templates().Get("Lion"), levelObj, {lionX, lionY}, 0);
        lion = lionObj->GetComponent<LionController>();
        movement = lionObj->GetComponent<LionMovement>();
    }
    eng::GameObject* Dog(float x, float y = kGround + 1.1f) { return AddDog({x, y}); }
    eng::AudioSource& Slot(int i) { return *game::AudioManager::Instance->Slot(i); }
    std::string Animation() { return lion->lionModel()->animation(); }
    // A short stroke high up at the side, out of everyone's way: it only starts play.
    void StartWithAStrokeAside() { Stroke(Straight({-9.5f, 8}, {-9, 8}, 2)); }
};

}  // namespace

TEST(Lion, HangsStillWhileThePlayerDrawsAndRunsAtTheNearerDogWithOneRoar) {
    LionField f(0);
    // The farther dog is added first and gets index 0. The lion has to choose index 1, 5 units
    // away against 7, so taking the first in the list would fail.
    eng::GameObject* far = f.Dog(7);
    eng::GameObject* near = f.Dog(-5);
    f.Step();
    Vec2 start = f.lionObj->position();
    EXPECT_EQ(f.lion->facing(), -1) << "it looks at the dog it will run at";
    for (auto* shape : f.lion->attacking->gameObject().GetComponents<eng::Collider>())
        EXPECT_EQ(shape->attachedBody(), f.movement->lionRigid) << "the jaws are part of the lion's body";

    f.Down({-9.5f, 8});
    // The pointer stays down for half a second, so the level is still waiting for its line.
    f.Step(30);
    EXPECT_EQ(f.lionObj->position(), start) << "the lion moved while the player drew";
    EXPECT_EQ(f.Animation(), "idle");
    EXPECT_FALSE(f.Slot(kRoarSlot).isPlaying());
    f.Move({-9, 8});
    f.Step();
    f.Up({-9, 8});
    f.Step();
    ASSERT_EQ(f.level->lvState, ELevelState::PLAYING);

    // Play began on the release frame; the lion gets one more frame to react.
    f.Step();
    EXPECT_TRUE(f.Slot(kRoarSlot).isPlaying());
    EXPECT_EQ(f.Animation(), "run");
    EXPECT_EQ(f.movement->GetIndexObjToMove(), 1);
    EXPECT_EQ(f.movement->PosDobbo(), near->position());
    // Long enough for one roar to end. A roar restarted on each frame would still be playing.
    f.Step(90);
    EXPECT_FALSE(f.Slot(kRoarSlot).isPlaying()) << "the roar is played once, not every frame";
    EXPECT_LT(f.lionObj->position().x, start.x - 1.0f) << "it runs at the nearer dog";
    EXPECT_TRUE(far);
}

// Which way the lion runs at the dog; the fence is drawn between them, its foot under the lion's path.
class LionHeldOff : public ::testing::TestWithParam<float> {};

TEST_P(LionHeldOff, ByAFenceOfLineAndTheLevelIsWon) {
    float side = GetParam();  // -1: the lion comes from the left
    LionField f(6.5f * side);
    eng::GameObject* dog = f.Dog(-6.5f * side);
    f.Step();
    float g = kGround + 0.2f;
    // With side 1 the lion starts at 6.5 and the dog at -6.5. The foot runs from 2.5 to -1.5 just
    // above the ground, and the post rises 4 units at -1.5. The lion therefore comes to the foot
    // before it can reach the post.
    f.Stroke({{2.5f * side, g}, {0, g}, {-1.5f * side, g}, {-1.5f * side, g + 2}, {-1.5f * side, g + 4}});
    ASSERT_EQ(f.level->lvState, ELevelState::PLAYING);
    // The whole countdown in frames, and five more for the win to show.
    f.Step(static_cast<int>(f.level->timeToEndLv * 60) + 5);
    EXPECT_EQ(f.ui().popupWinCount, 1);
    EXPECT_FALSE(f.level->listObjProtected[0].get() != dog || f.ui().popupLoseCount != 0) << "the dog was caught";
    EXPECT_EQ(f.lion->facing(), -side) << "it faces the dog";
    EXPECT_FALSE(f.lionObj->GetComponentInChildren<game::LionAttacking>()->CheckAnimAttack())
        << "it bit at the line";
    // It pushed against the fence and never got past it.
    EXPECT_GT(f.lionObj->position().x * side, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(BothWays, LionHeldOff, ::testing::Values(-1.0f, 1.0f));

TEST(Lion, KillsAnUnprotectedDogTheMomentItsJawsTouchIt) {
    LionField f(-6);
    eng::GameObject* dog = f.Dog(5);
    f.Step();
    f.StartWithAStrokeAside();
    // Looks for a collider whose object carries LionAttacking within 1.1 units of the dog, on any
    // layer. It has to run on the very frame the level finishes, while the dog object is still
    // there to give its position.
    auto jawsTouch = [&] {
        eng::PhysicsWorld& physics = f.scene.physics();
        for (auto* c : physics.OverlapCircle(dog->position(), 1.1f, ~0u))
            if (c->gameObject().GetComponent<game::LionAttacking>()) return true;
        return false;
    };
    int frames = f.StepUntil([&] { return f.level->lvState == ELevelState::FINISH; }, 600);
    ASSERT_GT(frames, 0) << "the lion never got the dog";
    EXPECT_TRUE(jawsTouch());
    // A dog killed by the lion is reported with the same reason as one destroyed through
    // DestroyDobbo.
    EXPECT_EQ(f.CountEvents("lose", "drop"), 1);
    EXPECT_FALSE(dog->GetComponentInChildren<game::DobboAnimController>() &&
                 dog->FindChild("dobboprite")->activeSelf()) << "the dog is gone from sight";
    // Covers both waits after a death: 42 frames until the dog object goes and 90 until the popup.
    f.Step(95);
    EXPECT_EQ(f.ui().popupLoseCount, 1);
    EXPECT_FALSE(f.level->listObjProtected[0]) << "the dog object is gone";
}

struct BiteCase {
    float dogX;        // the lion stands at x = 0 on the ground, the dog on a ledge above
    bool bitesAtOnce;
};

class LionBite : public ::testing::TestWithParam<BiteCase> {};

// Only the horizontal distance counts: a dog right above the lion is within reach.
TEST_P(LionBite, AtItsAttackDistanceOnce) {
    LionField f(0);
    // The ledge's top is at kGround + 5.5, which puts the dog 1.1 above it, the same clearance as
    // on the ground.
    f.AddObstacle({GetParam().dogX, kGround + 5}, {3, 1});
    f.Dog(GetParam().dogX, kGround + 6.6f);
    // The horizontal distances tested are 0 and 4, one within this reach and one well outside.
    // Measured in a straight line, the dog overhead would be out of reach as well.
    f.movement->distacneAttack = 0.5f;
    f.Step();
    f.StartWithAStrokeAside();
    f.Step(2);
    EXPECT_EQ(f.Animation(), GetParam().bitesAtOnce ? "hit" : "run");
    EXPECT_EQ(f.Slot(kBiteSlot).isPlaying(), GetParam().bitesAtOnce);
    // Answers true while the dog is still out of reach, and false once the bite has been made.
    EXPECT_EQ(f.movement->CheckAttack(), !GetParam().bitesAtOnce);
    if (!GetParam().bitesAtOnce) return;
    // A second is enough for the bite sound to end, so a repeated bite would be heard here.
    f.Step(60);
    EXPECT_FALSE(f.Slot(kBiteSlot).isPlaying()) << "the bite at reach comes once";
    EXPECT_EQ(f.Animation(), "hit") << "it keeps the bite's look until the level ends";
}

INSTANTIATE_TEST_SUITE_P(Reach, LionBite, ::testing::Values(BiteCase{0.0f, true}, BiteCase{4.0f, false}));

TEST(Lion, IdlesWithNoForceOnEveryFrameAfterTheEnd) {
    LionField f(-6);
    f.Dog(6);
    f.Step();
    f.StartWithAStrokeAside();
    f.Step(40);
    // Without real speed at the end, the slowing checked below would prove nothing.
    ASSERT_GT(f.lionObj->GetComponent<eng::RigidBody>()->velocity().x, 1.0f) << "it was running";
    f.level->WinByAds();
    // Starts huge so the first frame passes; from then on a frame may not be faster than the one
    // before, apart from a rounding margin of 1e-4.
    float speed = 1e9f;
    for (int frame = 0; frame < 40; ++frame) {
        // Whatever else asks for a bite in between, the end puts it back.
        f.lion->SetAnimation("hit");
        game::AudioManager::Instance->PlaySoundLionBite();
        f.Step();
        SCOPED_TRACE(frame);
        EXPECT_EQ(f.Animation(), "idle");
        EXPECT_FALSE(f.movement->move);
        EXPECT_FALSE(f.Slot(kBiteSlot).isPlaying());
        float v = std::fabs(f.lionObj->GetComponent<eng::RigidBody>()->velocity().x);
        EXPECT_LE(v, speed + 1e-4f) << "nothing pushes it on";
        speed = v;
    }
}

TEST(Lion, DiesHiddenWithItsBurstAndIsGoneASecondLater) {
    LionField f(-6);
    // Near enough that a lion still running after its death would reach the dog within the frames
    // below.
    eng::GameObject* dog = f.Dog(-1.5f);
    f.Step();
    f.StartWithAStrokeAside();
    f.Step(5);
    f.lion->DestroyLion();
    // The second call must change nothing.
    f.lion->DestroyLion();
    EXPECT_FALSE(f.lion->asset->activeSelf());
    EXPECT_TRUE(f.lion->fxDeath->activeSelf());
    EXPECT_TRUE(f.lion->fxDeath->GetComponent<eng::ParticleEffect>()->isPlaying());
    auto lion = f.lionObj->ref();
    // Still there after 50 frames and gone after 65, which puts the removal at about 60 frames, or
    // one second.
    f.Step(50);
    EXPECT_TRUE(lion);
    EXPECT_EQ(f.level->lvState, ELevelState::PLAYING) << "a dying lion neither runs on nor bites";
    EXPECT_TRUE(dog->GetComponent<game::ObjProtectedController>());
    f.Step(15);
    EXPECT_FALSE(lion);
}

namespace {

nlohmann::json LionMap(nlohmann::json lionProps, bool point = true) {
    using nlohmann::json;
    auto obj = [](int id, const char* type, double x, double y) {
        return json{{"id", id}, {"name", ""}, {"type", type}, {"x", x}, {"y", y}, {"width", 0}, {"height", 0},
                    {"rotation", 0}, {"point", true}};
    };
    // The lion has id 2, the number the error messages must name. Its x of 100 pixels is 100 / 32
    // - 10 = -6.875 in world units.
    json lion = obj(2, "Lion", 100, 900);
    lion["properties"] = testutil::AsList(std::move(lionProps));
    if (!point) {
        // Without the point mark and with a size of 64 x 64 the lion becomes a box, which the
        // loader has to refuse as a shape.
        lion.erase("point");
        lion["width"] = lion["height"] = 64;
    }
    // The top edge at 960 pixels is 18 - 960 / 32 = -12 in world units, and 640 pixels span the
    // full 20 tiles.
    json ground = {{"id", 3}, {"name", ""}, {"type", ""}, {"x", 0}, {"y", 960}, {"width", 640}, {"height", 192},
                   {"rotation", 0}};
    return testing_game::TiledMap({obj(1, "Dobbo", 500, 925), lion}, {ground});
}

using testing_game::Prop;

struct MapFile {
    // Declared before path, which is built from it.
    testutil::TempDir dir;
    std::filesystem::path path = dir / "lion.tmj";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before a loader opens it.
    explicit MapFile(const nlohmann::json& map) { std::ofstream(path) << map.dump(); }
};

}  // namespace

TEST(LionMap, ALionWithoutHivesLoadsWithItsValues) {
    LevelFixture f;
    // One value is marked float and the other int; both have to arrive in float fields.
    MapFile file(LionMap({Prop("moveSpeed", "float", 14), Prop("distacneAttack", "int", 2)}));
    eng::GameObject* level = game::TiledLevelLoader::Load(f.scene, file.path.string(), f.levelObj);
    auto* movement = level->GetComponentInChildren<LionMovement>();
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->moveSpeed, 14.0f);
    EXPECT_EQ(movement->distacneAttack, 2.0f);
    EXPECT_EQ(movement->gameObject().tag, "Lion");
    EXPECT_NEAR(movement->gameObject().position().x, 100.0f / 32 - 10, 1e-4);

    // No properties at all, so the push must come from the template.
    MapFile plain(LionMap(nlohmann::json::array()));
    level = game::TiledLevelLoader::Load(f.scene, plain.path.string(), f.levelObj);
    EXPECT_EQ(level->GetComponentInChildren<LionMovement>()->moveSpeed, 10.0f) << "the template's own push";
}

TEST(LionMap, RefusesBadValuesNamingFileObjectAndField) {
    struct Case {
        nlohmann::json props;
        bool point;
        const char* mustName;
    };
    // In order: below the range, wrong type, above the range, unknown name, wrong shape. The
    // message must name the offending field in each case.
    const Case cases[] = {
        {{Prop("moveSpeed", "float", -3)}, true, "object 2 (Lion): field 'moveSpeed'"},
        {{Prop("moveSpeed", "string", "fast")}, true, "object 2 (Lion): field 'moveSpeed'"},
        {{Prop("distacneAttack", "float", 1e6)}, true, "object 2 (Lion): field 'distacneAttack'"},
        {{Prop("speed", "float", 3)}, true, "object 2 (Lion): field 'speed'"},
        {nlohmann::json::array(), false, "object 2 (Lion): field 'shape'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mustName);
        MapFile file(LionMap(c.props, c.point));
        try {
            // Read needs no scene, so bad values are refused before anything is created.
            game::TiledLevelLoader::Read(file.path.string());
            // Reached only when Read returns without throwing.
            ADD_FAILURE() << "loaded";
        } catch (const eng::DataError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find(file.path.string()), std::string::npos) << msg;
            EXPECT_NE(msg.find(c.mustName), std::string::npos) << msg;
        }
    }
}
