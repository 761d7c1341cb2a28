/*
 * Steps bees through a LevelFixture scene at 60 frames a second and checks when they leave the
 * hive, how they fly in, whom they chase, how a drawn line holds them off and what stops them.
 * Tests place dogs, obstacles and a hive, run one Step so the new objects settle, then call
 * StartLV, which releases the first bee at once. From there they count frames and read bee state
 * through BeeOf. Many step counts are chosen to fall just before or after a change, so altering a
 * duration in the game means recomputing them here.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/bees/BeeController.h"
#include "game/level_fixture.h"

using eng::Vec2;
using game::BeeController;
using game::EBeeState;
using game::ELevelState;
using testing_game::LevelFixture;

namespace {

// Gives null for an empty reference as well as for an object without the component, so callers
// check the list or its size before using the result.
BeeController* BeeOf(const eng::Ref<eng::GameObject>& o) { return o ? o->GetComponent<BeeController>() : nullptr; }

// A dog resting on the ground, a hive above it.
struct HiveLevel : LevelFixture {
    eng::GameObject* dog;
    game::SpawnBeeController* hive;
    // Ends with the one Step that must come before StartLV; the tests then start play themselves,
    // so they can still change the record first. The 0.5 is the release interval in seconds, 30
    // frames.
    HiveLevel(int bees, Vec2 gather = {0, 7}, game::TYPEMOVE move = game::TYPEMOVE::NEAR) {
        AddObstacle({0, -10}, {20, 1});
        dog = AddDog({0, -8.6f});
        hive = AddHive({0, 11}, gather, bees, 0.5f, move);
        Step();
    }
};

}  // namespace

struct ReleaseCase {
    game::ETypeLevel mode;
    // Frame 0 stands for a bee already out when StartLV returns, before any step.
    std::vector<int> frames;  // frames after play starts at which a bee leaves
    game::ETypeBee first;
};

class HiveReleaseTest : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(HiveReleaseTest, ReleasesAtEveryIntervalFromTheStartOfPlay) {
    HiveLevel f(5);
    f.record().typeLevelCurrent = GetParam().mode;
    f.level->StartLV();
    std::vector<int> frames;
    if (!f.hive->beeList.empty()) frames.push_back(0);
    // 200 frames run well past the last expected release at 150, so a surplus bee would show up as
    // an extra entry.
    for (int frame = 1; frame <= 200; ++frame) {
        std::size_t before = f.hive->beeList.size();
        f.Step();
        if (f.hive->beeList.size() > before) frames.push_back(frame);
    }
    EXPECT_EQ(frames, GetParam().frames);
    ASSERT_FALSE(f.hive->beeList.empty());
    EXPECT_EQ(BeeOf(f.hive->beeList[0])->typeBee, GetParam().first);
    for (std::size_t i = 1; i < f.hive->beeList.size(); ++i)
        EXPECT_EQ(BeeOf(f.hive->beeList[i])->typeBee, game::ETypeBee::Bee);
}

// Five bees at 30 frames apart leave at 0, 30, 60, 90 and 120. In BEEQUEEN the boss goes first and
// does not count against the five, so a sixth release follows at 150.
INSTANTIATE_TEST_SUITE_P(Modes, HiveReleaseTest,
                         ::testing::Values(ReleaseCase{game::ETypeLevel::NORMAL, {0, 30, 60, 90, 120}, game::ETypeBee::Bee},
                                           ReleaseCase{game::ETypeLevel::BEEQUEEN, {0, 30, 60, 90, 120, 150},
                                                       game::ETypeBee::BeeBoss}));

TEST(Hive, ReleasesNothingOnceTheLevelHasEnded) {
    for (bool won : {true, false}) {
        HiveLevel f(8);
        f.level->StartLV();
        // Releases fall on frames 0 and 30, so two bees are out at 45. Six of the eight remain,
        // and four of them would leave at 60, 90, 120 and 150, inside the 120 steps run after the
        // end.
        f.Step(45);
        ASSERT_EQ(f.hive->beeList.size(), 2u);
        BeeController* chaser = BeeOf(f.hive->beeList[0]);
        // LoseLV is a routine and has to be started on the level to run, while WinByAds takes
        // effect in the call itself.
        if (won) f.level->WinByAds();
        else f.level->StartRoutine(f.level->LoseLV());
        Vec2 frozenAt = chaser->gameObject().position();
        f.Step(120);
        EXPECT_EQ(f.hive->beeList.size(), 2u) << (won ? "after a win" : "after a loss");
        if (!won) continue;
        // The first bee was chasing: it freezes in the air, silent. The second was still on its entry
        // flight, which ends after the win without starting the chase.
        EXPECT_EQ(chaser->gameObject().GetComponent<eng::RigidBody>()->bodyType(), eng::BodyType::Static);
        EXPECT_EQ(chaser->gameObject().position(), frozenAt);
        EXPECT_FALSE(chaser->beeSound->isPlaying());
        EXPECT_EQ(BeeOf(f.hive->beeList[1])->state, EBeeState::HOLDING);
    }
}

// The vector backOff is the offset from the gathering point at which the bee ends its entry, just
// before it chases.
struct FlightCase {
    Vec2 gather, dog, backOff;
};

class EntryFlightTest : public ::testing::TestWithParam<FlightCase> {};

TEST_P(EntryFlightTest, DartsToTheGatheringPointBacksOffAndThenChases) {
    LevelFixture f;
    f.AddDog(GetParam().dog);
    f.AddHive({0, 11}, GetParam().gather, 1);
    f.Step();
    f.level->StartLV();
    BeeController* bee = BeeOf(f.level->listTargetSpawbBee[0]->GetComponent<game::SpawnBeeController>()->beeList[0]);
    auto* body = bee->gameObject().GetComponent<eng::RigidBody>();
    // Ten frames are inside the 18 frame dart (0.3 s), when the bee is HOLDING and its body is
    // Static. At 20 frames it has arrived but has not yet backed off noticeably.
    f.Step(10);
    EXPECT_EQ(bee->state, EBeeState::HOLDING);
    EXPECT_EQ(body->bodyType(), eng::BodyType::Static);
    f.Step(10);
    EXPECT_LT(Vec2::Distance(bee->gameObject().position(), GetParam().gather), 1e-3) << "arrived after 0.3 s";
    // Frame 45 is a narrow choice: the chase has just been switched on, yet the bee still sits
    // within 0.001 of the end of its back-off. Many more steps would let the chase carry it away
    // and break the position checks.
    f.Step(25);
    EXPECT_EQ(bee->state, EBeeState::MOVING);
    EXPECT_EQ(body->bodyType(), eng::BodyType::Dynamic);
    EXPECT_EQ(bee->moveSpeedCurrent, bee->moveSpeed);
    Vec2 at = bee->gameObject().position();
    EXPECT_NEAR(at.x, GetParam().gather.x + GetParam().backOff.x, 1e-3);
    EXPECT_NEAR(at.y, GetParam().gather.y + GetParam().backOff.y, 1e-3);
}

// With d as gathering point minus dog, the first case has d = (3, 4) and length 5, so d / 10 =
// (0.3, 0.4) and each axis is clamped to 0.1. The third has d = (4, 11), so d / 100 = (0.04, 0.11)
// and only y is clamped. The last has d = (-60, 106), about 122 long, and keeps just the signs,
// times 0.1.
INSTANTIATE_TEST_SUITE_P(Distances, EntryFlightTest,
                         ::testing::Values(FlightCase{{3, 4}, {0, 0}, {0.1f, 0.1f}},           // 5 away: d / 10, clamped
                                           FlightCase{{0.5f, 4}, {0, 0}, {0.05f, 0.1f}},       // under the clamp
                                           FlightCase{{4, 6}, {0, -5}, {0.04f, 0.1f}},         // 11.7 away: d / 100
                                           FlightCase{{0, 6}, {60, -100}, {-0.1f, 0.1f}}));    // 100 or more: signs

struct NearCase {
    float beeX;
    int gone;  // index of a dog removed first, -1 for none
    int index;
};

class NearTargetTest : public ::testing::TestWithParam<NearCase> {};

TEST_P(NearTargetTest, LastPresentPairDecides) {
    LevelFixture f;
    std::vector<eng::GameObject*> dogs = {f.AddDog({-6, 0}), f.AddDog({0, 0}), f.AddDog({6, 0})};
    // The Step below completes the removal before the bee looks for targets. The remaining dogs
    // keep their original indices.
    if (GetParam().gone >= 0) dogs[GetParam().gone]->Destroy();
    f.Step();
    eng::GameObject* bee = f.scene.Instantiate(f.scene.templates().Get("Bee"), f.levelObj, {GetParam().beeX, 5}, 0);
    EXPECT_EQ(bee->GetComponent<BeeController>()->GetIndexObjToMove(), GetParam().index);
}

// Only neighbours in the list form a pair, and the last pair with both dogs present gives the
// answer. At x = -5 the pair (1, 2) picks dog 1, although dog 0 is nearer. With dog 2 gone, (0, 1)
// is the last pair and picks dog 0. With dog 1 gone no pair is left, so the index stays 0 even at
// x = 5, beside dog 2.
INSTANTIATE_TEST_SUITE_P(ThreeDogs, NearTargetTest,
                         ::testing::Values(NearCase{-5, -1, 1},  // nearest is dog 0, but the pair (1, 2) decides
                                           NearCase{0, -1, 1}, NearCase{5, -1, 2}, NearCase{-5, 2, 0},
                                           NearCase{5, 2, 1}, NearCase{5, 1, 0}, NearCase{-5, 0, 1}));

TEST(Bee, RandomBeeDrawsANewTargetOnlyEveryThreeSeconds) {
    LevelFixture f(11);
    f.AddObstacle({0, -10}, {20, 1});
    for (float x : {-6.0f, 0.0f, 6.0f}) f.AddDog({x, -8.6f});
    auto* hive = f.AddHive({0, 11}, {0, 7}, 1, 0.5f, game::TYPEMOVE::RANDOM);
    f.Step();
    f.level->StartLV();
    BeeController* bee = BeeOf(hive->beeList[0]);
    std::vector<int> changes;
    int last = bee->Index();
    for (int frame = 1; frame <= 20 * 60; ++frame) {
        f.Step();
        // A draw that picks the same dog again leaves no trace, so the gap between two recorded
        // changes may span several periods.
        if (bee->Index() != last) changes.push_back(frame);
        last = bee->Index();
    }
    ASSERT_GE(changes.size(), 2u) << "with this seed the bee should switch targets";
    for (std::size_t i = 1; i < changes.size(); ++i) {
        int gap = changes[i] - changes[i - 1];
        // The timer runs down by the frame time and draws on the frame after it reaches zero:
        // a period is 3 s and one or two frames.
        int periods = gap / 180;
        // For example, a gap of 364 frames gives 364 / 180 = 2 periods and is allowed up to 2 *
        // 182 = 364. A gap under 180 gives 0 periods and fails as a draw made too early.
        EXPECT_GE(periods, 1);
        EXPECT_LE(gap, periods * 182) << "changes at frames " << changes[i - 1] << ", " << changes[i];
    }
}

TEST(Bee, BumpIntoTheLinePausesThePushAndKeepsThePushingSpeed) {
    LevelFixture f;
    f.AddObstacle({0, -10}, {20, 1});
    f.AddDog({0, -8.6f});
    f.AddObstacle({0, 2}, {12, 0.5f}, "Line");  // stands in for a drawn line
    auto* hive = f.AddHive({0, 11}, {0, 7}, 1);
    f.Step();
    f.level->StartLV();
    BeeController* bee = BeeOf(hive->beeList[0]);
    // Two different speeds make it visible which one is in force. They are set during the entry
    // flight, before the chase takes its speed from moveSpeed.
    bee->moveSpeed = 5;
    bee->moveSpeedPushing = 2;
    // Waits at most four seconds for the first contact with the line; a result of zero or less
    // counts as never having touched it.
    int bumped = f.StepUntil([&] { return bee->state == EBeeState::PUSHING; }, 4 * 60);
    ASSERT_GT(bumped, 0) << "the bee never reached the line";
    EXPECT_EQ(bee->moveSpeedCurrent, 2.0f);
    EXPECT_EQ(bee->TimeAttack(), 0.0f);
    // The pause of 0.2 s is 12 steps. Checking after 11 and again after 13 brackets its end
    // without depending on the exact step.
    f.Step(11);
    EXPECT_LT(bee->TimeAttack(), bee->timePushing) << "still pausing 11 steps after the bump";
    f.Step(2);
    EXPECT_GE(bee->TimeAttack(), bee->timePushing) << "pushing again after 0.2 s";
    f.Step(4 * 60);
    EXPECT_EQ(bee->moveSpeedCurrent, 2.0f) << "a bumped bee never returns to its chasing speed";
    EXPECT_EQ(f.level->lvState, ELevelState::PLAYING) << "the wall holds the bee off";
}

TEST(Bee, SoundSwitchDecidesTheBuzzFromCreation) {
    for (bool on : {true, false}) {
        LevelFixture f;
        // The switch has to be set before the bee is made: the buzz is checked right after
        // Instantiate, with no step between.
        f.record().soundOn = on;
        f.Step();
        eng::GameObject* bee = f.scene.Instantiate(f.scene.templates().Get("Bee"), f.levelObj, {0, 5}, 0);
        EXPECT_EQ(bee->GetComponent<BeeController>()->beeSound->isPlaying(), on);
    }
}

TEST(Bee, DestroyedBeeStopsAtOnceAndIsGone0_7sLater) {
    LevelFixture f;
    f.Step();
    eng::GameObject* obj = f.scene.Instantiate(f.scene.templates().Get("Bee"), f.levelObj, {0, 5}, 0);
    BeeController* bee = obj->GetComponent<BeeController>();
    // Puts the bee in the chase first, so that HOLDING after DestroyBee is a real change and not
    // the state it was created in.
    bee->SetStateBee(EBeeState::MOVING);
    f.Step();
    bee->DestroyBee();
    EXPECT_EQ(bee->state, EBeeState::HOLDING);
    EXPECT_FALSE(obj->GetComponent<eng::CircleCollider>()->enabled());
    EXPECT_FALSE(bee->beeSprite->activeSelf());
    EXPECT_TRUE(bee->fxDeath->activeSelf());
    EXPECT_TRUE(game::AudioManager::Instance->listAudioSource[5]->isPlaying()) << "the death sound";
    // The object goes away during the steps below, after which obj and bee dangle; the reference
    // turns false instead. At 60 frames a second 0.7 s is 42 steps, so it still holds after 41 and
    // is empty after one more.
    eng::Ref<eng::GameObject> ref = obj->ref();
    f.Step(41);
    EXPECT_TRUE(ref);
    f.Step();
    EXPECT_FALSE(ref);
}

namespace {

// The points in a bee's life at which the contact arrives.
enum class BeeMoment { Entering, Chasing, FrozenByWin, Dying };

struct BumpCase {
    const char* name;
    BeeMoment moment;
    bool pushed;
};

class BumpTest : public ::testing::TestWithParam<BumpCase> {};

}  // namespace

TEST_P(BumpTest, OnlyALiveChasingBeeIsPushedAbout) {
    HiveLevel f(1);
    f.level->StartLV();
    BeeController* bee = BeeOf(f.hive->beeList[0]);
    // Five steps leave the bee inside its entry flight, while 60 take it past frame 45, where the
    // chase begins. FrozenByWin and Dying thus stop a bee that was really chasing.
    f.Step(GetParam().moment == BeeMoment::Entering ? 5 : 60);
    if (GetParam().moment == BeeMoment::FrozenByWin) f.level->WinLV();
    if (GetParam().moment == BeeMoment::Dying) bee->DestroyBee();
    eng::GameObject* line = f.AddObstacle({3, 3}, {1, 0.3f}, "Line");
    // The contact is handed to OnContact directly, so the outcome depends on the bee's state alone
    // and not on whether it could reach the line.
    eng::Collision touch;
    touch.other = line;
    bee->OnContact(touch);
    EXPECT_EQ(bee->state, GetParam().pushed ? EBeeState::PUSHING : EBeeState::HOLDING);
}

INSTANTIATE_TEST_SUITE_P(Moments, BumpTest,
                         ::testing::Values(BumpCase{"Entering", BeeMoment::Entering, false},
                                           BumpCase{"Chasing", BeeMoment::Chasing, true},
                                           BumpCase{"FrozenByWin", BeeMoment::FrozenByWin, false},
                                           BumpCase{"Dying", BeeMoment::Dying, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bee, ABeeStillEnteringWhenTheLevelIsWonStaysFrozen) {
    HiveLevel f(1);
    f.level->StartLV();
    BeeController* bee = BeeOf(f.hive->beeList[0]);
    f.Step(5);
    ASSERT_EQ(bee->state, EBeeState::HOLDING) << "still on its entry flight";
    f.level->WinLV();
    // The flight would have ended and started the chase by frame 45, so these steps pass the
    // moment at which a bee that ignored the win would turn Dynamic.
    f.Step(60);
    EXPECT_EQ(bee->state, EBeeState::HOLDING);
    EXPECT_EQ(bee->gameObject().GetComponent<eng::RigidBody>()->bodyType(), eng::BodyType::Static);
}

// The bees of a level are walked by their swarm: one bee switched off, and one destroyed, are left alone from
// then on, as the scene's passes would leave them, while the rest keep chasing and turning.
TEST(Bee, ASwarmWalksOnlyItsLiveBees) {
    HiveLevel f(4, {0, 7});
    f.level->StartLV();
    // The fourth bee leaves at frame 90 and needs up to 45 frames to start chasing, so by 150 all
    // of them do.
    f.Step(150);  // all four out and chasing
    std::vector<BeeController*> bees;
    for (const auto& b : f.hive->beeList) bees.push_back(BeeOf(b));
    ASSERT_EQ(bees.size(), 4u);
    for (BeeController* b : bees) ASSERT_NE(b->state, EBeeState::HOLDING);
    bees[1]->gameObject().SetActive(false);
    const Vec2 off = bees[1]->gameObject().position();
    const float offClock = bees[1]->TimeAttack();  // runs every fixed step of a chasing bee
    // From here bees[2] must not be used, since the object behind it goes away. Its slot in
    // beeList stays, holding an empty reference, and the other indices do not shift.
    bees[2]->gameObject().Destroy();
    const Vec2 before = bees[3]->gameObject().position();
    f.Step(30);
    EXPECT_EQ(bees[1]->gameObject().position(), off);
    EXPECT_EQ(bees[1]->TimeAttack(), offClock);
    EXPECT_FALSE(f.hive->beeList[2]);
    EXPECT_GT(Vec2::Distance(bees[3]->gameObject().position(), before), 0.05f);
    // Being switched off does not drop a bee from the swarm: once active again its clock runs on.
    bees[1]->gameObject().SetActive(true);
    f.Step(30);
    EXPECT_GT(bees[1]->TimeAttack(), offClock);
}
