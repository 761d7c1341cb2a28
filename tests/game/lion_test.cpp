#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/drawing/puppet.h"
#include "game/controller/LionAttacking.h"
#include "game/controller/LionController.h"
#include "game/controller/LionMovement.h"
#include "game/controller/ObjProtectedController.h"
#include "game/database/TiledLevelLoader.h"
#include "level_fixture.h"

using eng::Vec2;
using game::ELevelState;
using game::LionController;
using game::LionMovement;
using testing_game::LevelFixture;

namespace {

constexpr float kGround = -12.0f;  // top of the ground
constexpr int kBiteSlot = 11, kRoarSlot = 13;

// A flat field: a lion and the dogs on the ground, nothing else.
struct LionField : LevelFixture {
    // Plain pointers into the scene: they dangle once the lion's object is destroyed, so a test
    // that outlives the lion must keep a ref() instead.
    eng::GameObject* lionObj = nullptr;
    LionController* lion = nullptr;
    LionMovement* movement = nullptr;

    explicit LionField(float lionX, float lionY = kGround + 1.25f) {
        // The box is centred 3 below kGround and is 6 high, so its top lies at -15 + 3 = -12, and
        // it reaches from x = -10 to x = 10.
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
    eng::GameObject* far = f.Dog(7);
    eng::GameObject* near = f.Dog(-5);
    f.Step();
    Vec2 start = f.lionObj->position();
    EXPECT_EQ(f.lion->facing(), -1) << "it looks at the dog it will run at";

    f.Down({-9.5f, 8});
    f.Step(30);
    EXPECT_EQ(f.lionObj->position(), start) << "the lion moved while the player drew";
    EXPECT_EQ(f.Animation(), "idle");
    EXPECT_FALSE(f.Slot(kRoarSlot).isPlaying());
    f.Move({-9, 8});
    f.Step();
    f.Up({-9, 8});
    f.Step();
    ASSERT_EQ(f.level->lvState, ELevelState::PLAYING);

    f.Step();
    EXPECT_TRUE(f.Slot(kRoarSlot).isPlaying());
    EXPECT_EQ(f.Animation(), "run");
    EXPECT_EQ(f.movement->GetIndexObjToMove(), 1);
    EXPECT_EQ(f.movement->PosDobbo(), near->position());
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
    f.Stroke({{2.5f * side, g}, {0, g}, {-1.5f * side, g}, {-1.5f * side, g + 2}, {-1.5f * side, g + 4}});
    ASSERT_EQ(f.level->lvState, ELevelState::PLAYING);
    f.Step(static_cast<int>(f.level->timeToEndLv * 60) + 5);
    EXPECT_EQ(f.ui().popupWinCount, 1);
    EXPECT_TRUE(dog) << "the dog is alive";
    EXPECT_EQ(f.lion->facing(), -side) << "it faces the dog";
    EXPECT_FALSE(f.lionObj->GetComponentInChildren<game::LionAttacking>()->CheckAnimAttack())
        << "it bit at the line";
    // It pushed against the fence and never got past it.
    EXPECT_GT(f.lionObj->position().x * side, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(BothWays, LionHeldOff, ::testing::Values(-1.0f, 1.0f));
