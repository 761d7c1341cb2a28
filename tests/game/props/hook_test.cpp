/*
 * Steps a small scene frame by frame, 60 frames to the second, to check a hook that drops from a
 * spider, a boat steered by tilt, a stage countdown and a fading group. The hook tests share one
 * level: a finished stroke starts play and lets the hook fall, a stroke across the catch point has
 * it reeled in, and progress is read from the static LuoiCauMorRong::state. The other tests start
 * from the bare LevelFixture and set up their objects before the first step. Expected positions
 * and times are worked out from speeds and frame counts, so they depend on that frame length.
 */
#include <gtest/gtest.h>

#include "engine/drawing/puppet.h"
#include "engine/interface/layout.h"
#include "engine/physics/physics.h"
#include "game/level/DobboAnimController.h"
#include "game/screens/DofadeTest.h"
#include "game/level/GamePlayScript.h"
#include "game/props/LuoiCauMorRong.h"
#include "game/props/LuoiCauScript.h"
#include "game/props/SpiderScript.h"
#include "game/props/ThuyenScript.h"
#include "../level_fixture.h"

using eng::Vec2;
using game::LuoiCauMorRong;
using game::State;
using testing_game::LevelFixture;

namespace {

// A still spider high up with its hook, a dog on the ground right under it and a catch point off to the side.
struct HookLevel : LevelFixture {
    // In units per second, downwards: 30 frames, half a second, lower the hook by 2 units.
    static constexpr float kSpeedBegin = 4.0f;
    eng::GameObject* spider = nullptr;
    eng::GameObject* hook = nullptr;
    eng::GameObject* dog = nullptr;

    HookLevel() {
        AddObstacle({0, -13}, {20, 2});
        dog = AddDog({0, -10.9f});
        spider = scene.Instantiate(scene.templates().Get("Spider"), levelObj, {0, 8});
        spider->GetComponent<game::SpiderScript>()->speed = 0;  // hangs straight down
        hook = spider->FindChild("luoiCau");
        // Replaces the script's own start speed before the first frame, so the tests can compare
        // against the constant.
        script().speedBegin = kSpeedBegin;
        scene.Instantiate(scene.templates().Get("ToNhen"), levelObj, {6, 0});
        Step();
    }
    game::LuoiCauScript& script() { return *hook->GetComponent<game::LuoiCauScript>(); }
    eng::RigidBody& body() { return *hook->GetComponent<eng::RigidBody>(); }
    // Runs at y 4 from x -8 to -5, clear of the catch point at (6, 0) and of the hook's way down
    // along x 0, so it does no more than start play.
    void StrokeAwayFromTheCatch() { Stroke(Straight({-8, 4}, {-5, 4}, 6)); }
    // Crosses the catch point at (6, 0), with one unit of line to either side.
    void StrokeThroughTheCatch() { Stroke(Straight({5, 0}, {7, 0}, 8)); }
    // Counts recorded events whose first parameter has the value "end", whatever the event or the
    // parameter is called. Events without parameters are skipped before the first one is read.
    int EndEvents() const {
        int n = 0;
        for (const auto& e : game::TrackingClass::Events())
            if (!e.params.empty() && e.params[0].second == "end") ++n;
        return n;
    }
};

}  // namespace

TEST(Hook, AFinishedStrokeDropsItAlongTheRopeAtItsStartSpeed) {
    HookLevel f;
    // The state is static and outlives a fixture, so this checks that a new level begins at None.
    EXPECT_EQ(LuoiCauMorRong::state, State::None);
    Vec2 rest = f.hook->position();
    f.StrokeAwayFromTheCatch();
    EXPECT_EQ(LuoiCauMorRong::state, State::MoveDown);
    f.Step(2);
    EXPECT_NEAR(f.body().velocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(f.body().velocity().y, -HookLevel::kSpeedBegin, 1e-4f);
    float y = f.hook->position().y;
    f.Step(30);
    // At 4 units per second, 30 frames make 2 units; the tolerance of 0.05 is less than one frame
    // of travel, about 0.067.
    EXPECT_NEAR(f.hook->position().y, y - HookLevel::kSpeedBegin * 0.5f, 0.05f);
    EXPECT_NEAR(f.hook->position().x, rest.x, 1e-3f);
}

TEST(Hook, ALineOnTheCatchPointReelsItBackUnderTheSpider) {
    HookLevel f;
    f.StrokeThroughTheCatch();
    // The state is None before the stroke too, so the test must first see MoveUp; otherwise the
    // wait for None could end before the hook had moved.
    ASSERT_GE(f.StepUntil([] { return LuoiCauMorRong::state == State::MoveUp; }, 10), 0);
    ASSERT_GE(f.StepUntil([] { return LuoiCauMorRong::state == State::None; }, 6 * 60), 0) << "never back up";
    float gap = f.spider->position().y - f.hook->position().y;
    EXPECT_GE(gap, 0.0f);
    EXPECT_LE(gap, game::LuoiCauScript::kBackUnderSpider + 0.05f);
    Vec2 back = f.hook->position();
    f.Step(120);
    EXPECT_NEAR(Vec2::Distance(f.hook->position(), back), 0.0f, 1e-3f) << "it stays where it was reeled in";
    // The fixture set this to 4, so a 0 shows that the script itself cleared it.
    EXPECT_EQ(f.script().speedBegin, 0.0f);
    EXPECT_EQ(f.level->lvState, game::ELevelState::PLAYING);
}

TEST(Hook, ReachingADogLosesTheLevelWithoutAnEvent) {
    HookLevel f;
    f.StrokeAwayFromTheCatch();
    // From the spider at y 8 to the dog at y -10.9 is 18.9 units, under 5 seconds at 4 units per
    // second, so 8 seconds leave room.
    ASSERT_GE(f.StepUntil([&] { return f.level->lvState == game::ELevelState::FINISH; }, 8 * 60), 0);
    auto* anim = f.dog->FindChild("dobboprite")->GetComponent<game::DobboAnimController>();
    EXPECT_EQ(anim->levelModel()->skin(), game::DobboAnimController::SkinNameOf(game::EStateSkinDobbo::LOSE));
    // Gives the lose popup time to open, and a second opening time to show up in the count.
    f.Step(100);
    EXPECT_EQ(f.ui().popupLoseCount, 1);
    EXPECT_EQ(f.ui().popupWinCount, 0);
    EXPECT_EQ(f.EndEvents(), 0) << "the hook sends no level-end event, \"drop\" or other";
    EXPECT_FALSE(f.dog->isDestroying()) << "the dog is hurt, not destroyed";
}

TEST(Hook, KeepsStillWhileTheCountdownIsAboveTen) {
    HookLevel f;
    // Set before the stroke. The countdown loses whole seconds: 100 frames bring it to 11 and 160
    // to 10. The hook then has up to 40 frames to fall, about 2.7 units, well past the 0.5 asked
    // for below.
    f.level->timeToEndLv = 12;
    f.StrokeAwayFromTheCatch();
    Vec2 held = f.hook->position();
    f.Step(100);  // 11 s left
    EXPECT_NEAR(Vec2::Distance(f.hook->position(), held), 0.0f, 1e-4f);
    f.Step(60);  // 10 s left: it drops
    EXPECT_LT(f.hook->position().y, held.y - 0.5f);
}

struct BoatCase {
    const char* what;
    float tilt;
    bool ableMove;
    int frames;
    float x;  // expected, starting from 0 with range -3..3 and 30 units per tilt-second
};

class BoatTilt : public ::testing::TestWithParam<BoatCase> {};

TEST_P(BoatTilt, FollowsTheTiltWithinItsRange) {
    LevelFixture f;
    auto* boat = f.scene.CreateObject("Thuyen", f.levelObj)->AddComponent<game::ThuyenScript>();
    boat->minX = -3;
    boat->maxX = 3;
    boat->ableMove = GetParam().ableMove;
    // The second component is not 0, so the check on y would notice a boat that followed it.
    f.scene.input().SetTilt({GetParam().tilt, 0.7f});
    f.Step(GetParam().frames);
    EXPECT_NEAR(boat->gameObject().position().x, GetParam().x, 1e-4f);
    EXPECT_EQ(boat->gameObject().position().y, 0.0f) << "only x follows the tilt";
}

// One frame is 1/60 s: full tilt for 4 frames gives 30 * 4 / 60 = 2, and half tilt to the left
// gives -1. Over 30 frames full tilt would reach 15, so the range holds the boat at 3 or -3.
INSTANTIATE_TEST_SUITE_P(Cases, BoatTilt,
                         ::testing::Values(BoatCase{"right", 1.0f, true, 4, 2.0f},
                                           BoatCase{"half left", -0.5f, true, 4, -1.0f},
                                           BoatCase{"clamped right", 1.0f, true, 30, 3.0f},
                                           BoatCase{"clamped left", -1.0f, true, 30, -3.0f},
                                           BoatCase{"level", 0.0f, true, 30, 0.0f},
                                           BoatCase{"moored", 1.0f, false, 30, 0.0f}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(StageTimer, CountsDownSixtySecondsAndEndsTheStageOnce) {
    LevelFixture f;
    eng::GameObject* screen = nullptr;
    for (const auto& o : f.scene.objects())
        if (o->name == "UIStageTimer") screen = o.get();
    ASSERT_TRUE(screen);
    auto* stage = screen->GetComponent<game::GamePlayScript>();
    eng::GameObject* stages[] = {f.scene.CreateObject("Stage0"), f.scene.CreateObject("Stage1")};
    // The stages are registered before the screen is activated, so its first frame can show stage
    // 0 and hide stage 1.
    for (auto* s : stages) stage->levelsVang.push_back(s->ref());
    screen->SetActive(true);
    f.Step();
    ASSERT_TRUE(stage->timeText && stage->scoreText && stage->menuEndGame);
    EXPECT_EQ(stage->time, 60);
    EXPECT_TRUE(stages[0]->activeSelf());
    EXPECT_FALSE(stages[1]->activeSelf());
    EXPECT_FALSE(stage->menuEndGame->activeSelf());

    f.Step(30 * 60);
    EXPECT_EQ(stage->time, 30);
    f.Step();  // the texts show it on the next frame
    EXPECT_EQ(stage->timeText->text, "30");
    EXPECT_EQ(stage->scoreText->text, "0");
    EXPECT_FALSE(stage->endgame);

    // Runs 5 seconds beyond zero: an end repeated on each further tick would push level past 1.
    f.Step(30 * 60 + 5 * 60);
    EXPECT_EQ(stage->time, 0);
    EXPECT_TRUE(stage->endgame);
    EXPECT_TRUE(stage->menuEndGame->activeSelf());
    EXPECT_EQ(stage->level, 1) << "ended once, however long it stays at 0";

    eng::FindWidget<eng::UIButton>(*screen, "btnReplay")->onClick();
    f.Step();
    EXPECT_EQ(stage->time, 60);
    EXPECT_FALSE(stage->endgame);
    EXPECT_FALSE(stage->menuEndGame->activeSelf());
    EXPECT_FALSE(stages[0]->activeSelf());
    EXPECT_TRUE(stages[1]->activeSelf()) << "the replay shows the next stage";
}

TEST(FadeTest, FadesItsGroupInAtStartAndOutAndInOnDemand) {
    LevelFixture f;
    eng::GameObject* panel = f.scene.CreateObject("Panel");
    auto* group = panel->AddComponent<eng::UIFadeGroup>();
    group->alpha = 0.0f;
    auto* fade = panel->AddComponent<game::DofadeTest>();
    // A fade of 1.5 s takes 90 frames, so 45 are half of it; the 50 that follow pass its end, and
    // alpha must stop at exactly 1.
    f.Step(45);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f) << "half way through 1.5 s";
    f.Step(50);
    EXPECT_EQ(group->alpha, 1.0f);
    fade->An();
    f.Step(95);
    EXPECT_EQ(group->alpha, 0.0f);
    fade->Hien();
    f.Step(10);
    fade->An();  // the later call takes over at once
    // Ten frames into the fade-in alpha would be far below 1, so this shows that An() starts from
    // full opacity and not from the alpha it finds.
    EXPECT_EQ(group->alpha, 1.0f);
    f.Step(95);
    EXPECT_EQ(group->alpha, 0.0f);
}
