/*
 * Builds levels in code and follows them frame by frame from waiting through PLAYING to FINISH, by
 * countdown, bee hit, destroyed dog or paid skip. A typical test sets the level's values, adds
 * dogs and hives, runs one frame, starts play with a stroke or StartLV, and then counts frames, 60
 * to the second. Results are read from the popup counters, the HUD, the dogs' poses and the
 * tracked end events. Many checks sit one frame before and one frame after a deadline, so changing
 * a step count moves what they prove.
 */
#include <gtest/gtest.h>

#include "engine/drawing/puppet.h"
#include "game/bees/BeeController.h"
#include "game/level/DobboAnimController.h"
#include "game/level/ObjProtectedController.h"
#include "game/screens/UIBattleController.h"
#include "game/level_fixture.h"

using eng::Vec2;
using game::ELevelState;
using testing_game::LevelFixture;

namespace {

// Reads the text on the HUD, not the level's field, so the number format is tested along with the
// value.
std::string HudTime() { return game::UIBattleController::Instance->txtTimeToEndGame->text; }

const std::string& PoseOf(eng::GameObject* dog) {
    // The pose is the name of the skin on the puppet below the "dobboprite" child. The dog must
    // still exist, with its sprite, when this is called.
    auto* anim = dog->FindChild("dobboprite")->GetComponent<game::DobboAnimController>();
    return anim->levelModel()->skin();
}

// A short stroke well away from everything, so play starts and nothing else happens.
void StartByStroke(LevelFixture& f) { f.Stroke(LevelFixture::Straight({-8, 14}, {-6, 14}, 4)); }

}  // namespace

struct CountdownCase {
    float timeToEndLv;
    std::vector<std::string> shown;  // the HUD text after each tick
};

class CountdownTest : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(CountdownTest, TicksEverySecondAndWinsOnTheTickThatShowsZero) {
    LevelFixture f;
    f.level->timeToEndLv = GetParam().timeToEndLv;
    f.Step();
    // The release frame ends the stroke and starts play, so the frames counted below begin right
    // after it.
    StartByStroke(f);
    ASSERT_EQ(f.level->lvState, ELevelState::PLAYING);
    const auto& shown = GetParam().shown;
    for (std::size_t tick = 0; tick < shown.size(); ++tick) {
        // After 59 frames the win must not have come; the 60th brings the tick. Checking on both
        // sides pins the tick to a full second.
        f.Step(59);
        EXPECT_EQ(f.ui().popupWinCount, 0) << "won early, before tick " << tick;
        f.Step();
        EXPECT_EQ(HudTime(), shown[tick]) << "tick " << tick;
    }
    EXPECT_EQ(f.level->lvState, ELevelState::FINISH);
    EXPECT_EQ(f.ui().popupWinCount, 1);
    EXPECT_FALSE(f.ui().lastWinUseAds);
    EXPECT_TRUE(f.ui().lastWinCompleteNewLevel);
    EXPECT_EQ(f.CountEvents("win", "win_by_play"), 1);
    // Four more seconds show that a finished level stops ticking and does not ask for its popup
    // again.
    f.Step(240);
    EXPECT_EQ(f.ui().popupWinCount, 1);
}

// The win needs a value of zero or less after a tick. From 10 that is the tenth tick; from 3.5 the
// third tick leaves 0.5, which is still above zero, so a fourth one runs and shows -0.5.
INSTANTIATE_TEST_SUITE_P(Levels, CountdownTest,
                         ::testing::Values(CountdownCase{10, {"9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}},
                                           CountdownCase{3.5f, {"2.5", "1.5", "0.5", "-0.5"}}));

TEST(LevelFlow, CountdownOf12AndAHalfKeepsTickingPastTheHalf) {
    LevelFixture f;
    f.level->timeToEndLv = 12.5f;
    f.Step();
    StartByStroke(f);
    // Twelve ticks take 12.5 down to 0.5, which does not win yet; the thirteenth goes below zero
    // and does.
    f.Step(60 * 12);
    EXPECT_EQ(HudTime(), "0.5");
    EXPECT_EQ(f.ui().popupWinCount, 0);
    f.Step(60);
    EXPECT_EQ(HudTime(), "-0.5");
    EXPECT_EQ(f.ui().popupWinCount, 1);
}

struct BandCase {
    // The stars depend on budget minus ink, the length still left to draw.
    float budget, ink;
    int stars;
    bool thirdShown, secondShown;
};

class StarBandTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(StarBandTest, InkLeftSetsTheStars) {
    LevelFixture f;
    f.Step();
    const BandCase& c = GetParam();
    // Setting both lengths by hand and calling CheckScoreLV hits the band edges exactly, which a
    // drawn stroke could hardly do.
    f.level->maxLenghtLine = c.budget;
    f.level->lineLenghtCurrent = c.ink;
    f.level->CheckScoreLV();
    auto& stars = game::UIBattleController::Instance->listImgScore;
    EXPECT_EQ(f.level->score, c.stars);
    EXPECT_TRUE(stars[0]->gameObject().activeSelf());
    EXPECT_EQ(stars[1]->gameObject().activeSelf(), c.secondShown);
    EXPECT_EQ(stars[2]->gameObject().activeSelf(), c.thirdShown);
}

// The edges lie at 240 and 160 left, and each belongs to the better band: 300 - 60 = 240 gives
// three stars, 300 - 60.5 = 239.5 gives two. The amount left counts, not its share of the budget:
// 300 left of 400 is 75 percent, less than the 80 percent that 240 of 300 makes, yet it earns
// three stars. Overdrawing leaves a negative amount and still one star.
INSTANTIATE_TEST_SUITE_P(Bands, StarBandTest,
                         ::testing::Values(BandCase{300, 0.5f, 3, true, true},     // 299.5 left
                                           BandCase{300, 60, 3, true, true},       // exactly 240 left
                                           BandCase{300, 60.5f, 2, false, true},   // just under 240
                                           BandCase{300, 140, 2, false, true},     // exactly 160
                                           BandCase{300, 140.5f, 1, false, false}, // just under 160
                                           BandCase{400, 100, 3, true, true},      // exactly 300 left
                                           BandCase{500, 0.5f, 3, true, true},     // far more than 300 left
                                           BandCase{500, 260.5f, 2, false, true},  // just under 240 left of a big budget
                                           BandCase{300, 500, 1, false, false}));  // over budget

TEST(LevelFlow, StarsFallThroughTheBandsAsALongStrokeIsDrawn) {
    LevelFixture f;
    f.Step();
    // Three rows of 16 units: about 100 world units, well over the 47 that leave one star.
    std::vector<Vec2> pts;
    // Odd rows run backwards, so the end of one row lies 2 units above the start of the next and
    // the stroke has no long jumps. That makes 3 x 16 + 2 x 2 = 52 units in 99 points.
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i <= 32; ++i) pts.push_back({row % 2 == 0 ? -8.0f + i * 0.5f : 8.0f - i * 0.5f, 12.0f - row * 2.0f});
    f.Stroke(pts);
    auto& stars = game::UIBattleController::Instance->listImgScore;
    EXPECT_EQ(f.level->score, 1);
    EXPECT_FALSE(stars[2]->gameObject().activeSelf());
    EXPECT_FALSE(stars[1]->gameObject().activeSelf());
    EXPECT_EQ(f.level->lvState, ELevelState::PLAYING);
    // The test leaves the budget at its default, so the gauge has to show 300 less the ink used.
    EXPECT_NEAR(game::UIBattleController::Instance->sliderScore->value, 300 - f.level->lineLenghtCurrent, 1e-3);
}

TEST(LevelFlow, AfterAWinTheDogsStayFrozenWhateverTheBeesDo) {
    LevelFixture f;
    f.level->timeToEndLv = 1;
    // The box is 1 high and centred on -10, so the dog stands on a surface at -9.5.
    f.AddObstacle({0, -10}, {20, 1});
    eng::GameObject* dog = f.AddDog({0, -8});
    // A steady stream, so bees are still arriving (and some on their entry flight) when the level is won.
    f.AddHive({0, 4}, {0, 1}, 40, 0.1f);
    f.Step();
    StartByStroke(f);
    f.Step(60);
    ASSERT_EQ(f.ui().popupWinCount, 1);
    Vec2 at = dog->position();
    // Three seconds under the arriving bees; any push from them would show as a change of
    // position.
    f.Step(180);
    EXPECT_EQ(dog->position(), at);
    EXPECT_EQ(dog->GetComponent<eng::RigidBody>()->bodyType(), eng::BodyType::Static);
    EXPECT_EQ(f.ui().popupLoseCount, 0);
    EXPECT_EQ(f.level->lvState, ELevelState::FINISH);
    // Bees that were still arriving stay frozen too: the won dog keeps its pose and no loss is reported.
    EXPECT_EQ(PoseOf(dog), "happy");
    EXPECT_EQ(f.CountEvents("lose", "bee_hit"), 0);
    EXPECT_EQ(f.CountEvents("win", "win_by_play"), 1);
    for (auto& bee : f.level->listTargetSpawbBee[0]->GetComponent<game::SpawnBeeController>()->beeList)
        EXPECT_EQ(bee->GetComponent<game::BeeController>()->state, game::EBeeState::HOLDING);
    // Nor can anything kill a dog of a won level.
    dog->GetComponent<game::ObjProtectedController>()->DestroyDobbo();
    f.Step(60);
    EXPECT_TRUE(dog->FindChild("dobboprite")->activeSelf());
    EXPECT_EQ(f.CountEvents("lose", "drop"), 0);
    EXPECT_EQ(f.ui().popupLoseCount, 0);
}

TEST(LevelFlow, WinStoresTheStarsAndFreezesTheDogs) {
    LevelFixture f;
    f.level->timeToEndLv = 2;
    // A level other than the default 1, so the stars are found under 4 only if they were stored
    // for the current level.
    f.record().currentLV = 4;
    f.AddObstacle({0, -10}, {20, 1});
    eng::GameObject* dog = f.AddDog({0, -5});
    f.Step();
    EXPECT_EQ(PoseOf(dog), "defaut");
    auto* body = dog->GetComponent<eng::RigidBody>();
    // The body is Kinematic while the level waits, so the dog hangs in the air at -5, then Dynamic
    // in play, then Static once the level is won.
    EXPECT_EQ(body->bodyType(), eng::BodyType::Kinematic);
    StartByStroke(f);
    EXPECT_EQ(body->bodyType(), eng::BodyType::Dynamic);
    EXPECT_EQ(PoseOf(dog), "scary");
    f.Step(120);
    ASSERT_EQ(f.ui().popupWinCount, 1);
    EXPECT_EQ(PoseOf(dog), "happy");
    EXPECT_EQ(body->bodyType(), eng::BodyType::Static);
    EXPECT_EQ(game::PlayerDataManager::Instance->GetScoreLevel(4, game::ETypeLevel::NORMAL), 3);
    Vec2 at = dog->position();
    f.Step(60);
    EXPECT_EQ(dog->position(), at);
}

TEST(LevelFlow, ALevelWonBeforeIsNoNewCompletion) {
    LevelFixture f;
    f.level->timeToEndLv = 1;
    // Records two stars for level 1 before it is played, so the win below is a repeat.
    game::PlayerDataManager::Instance->ChangeDataLV(1, 2, game::ETypeLevel::NORMAL);
    f.Step();
    StartByStroke(f);
    f.Step(60);
    ASSERT_EQ(f.ui().popupWinCount, 1);
    EXPECT_FALSE(f.ui().lastWinCompleteNewLevel);
}

namespace {

// A dog resting on the ground under a hive, nothing between them.
struct Undefended : LevelFixture {
    eng::GameObject* dog;
    // The first frame runs here, so a test can call StartLV right away. No stroke is drawn, which
    // leaves the bees' way to the dog open.
    Undefended() {
        AddObstacle({0, -10}, {20, 1});
        dog = AddDog({0, -8.6f});
        AddHive({0, 11}, {0, 7}, 5);
        Step();
    }
    // Gives the frames taken since the call, or -1 if no bee hits within 6 s, hence the callers'
    // check for more than 0.
    int FramesToFirstHit() {
        return StepUntil([&] { return CountEvents("lose", "bee_hit") > 0; }, 6 * 60);
    }
};

}  // namespace

TEST(LevelFlow, BeeHitLosesAtOnceAndAsksForTheLosePopupOnce1_5sLater) {
    Undefended f;
    f.level->StartLV();
    int hitFrame = f.FramesToFirstHit();
    ASSERT_GT(hitFrame, 0) << "no bee reached the dog";
    EXPECT_LT(hitFrame, 3 * 60 + 30) << "an undefended dog should be reached within about 3 s";
    EXPECT_EQ(f.level->lvState, ELevelState::FINISH);
    EXPECT_EQ(PoseOf(f.dog), "lose");
    // The hit frame is where the count starts: 89 frames later there is no popup, and the 90th, at
    // 1.5 s, brings it.
    f.Step(89);
    EXPECT_EQ(f.ui().popupLoseCount, 0);
    f.Step();
    EXPECT_EQ(f.ui().popupLoseCount, 1);
    f.Step(5 * 60);
    EXPECT_EQ(f.CountEvents("lose", "bee_hit"), 1) << "bees touching the dog after the loss report nothing";
    EXPECT_EQ(PoseOf(f.dog), "lose");
    EXPECT_EQ(f.ui().popupLoseCount, 1);
    EXPECT_EQ(f.ui().popupWinCount, 0) << "the countdown must not win a lost level";
}

TEST(LevelFlow, ASkipPaidForBeforeTheLosePopupTurnsTheLossIntoAWin) {
    Undefended f;
    f.level->StartLV();
    ASSERT_GT(f.FramesToFirstHit(), 0);
    // Half a second into the 1.5 s wait, so the loss is decided but its popup is still to come.
    f.Step(30);
    f.level->WinByAds();
    EXPECT_EQ(f.ui().popupWinCount, 1);
    EXPECT_TRUE(f.ui().lastWinUseAds);
    EXPECT_EQ(game::PlayerDataManager::Instance->GetScoreLevel(1, game::ETypeLevel::NORMAL), 3);
    EXPECT_EQ(f.CountEvents("win", "win_by_ads"), 1);
    // Runs well past the 60 frames that were left of the wait, so a popup still pending would have
    // shown.
    f.Step(3 * 60);
    EXPECT_EQ(f.ui().popupLoseCount, 0) << "the loss waiting for its popup gave way to the win";
    EXPECT_EQ(f.ui().popupWinCount, 1);
    f.level->WinByAds();
    EXPECT_EQ(f.ui().popupWinCount, 1) << "a won level stays won once";
}

TEST(LevelFlow, DestroyedDogIsGoneAfter0_7sAndTheLosePopupComes1_5sAfterTheCall) {
    Undefended f;
    f.level->StartLV();
    f.Step(10);
    auto* dog = f.dog->GetComponent<game::ObjProtectedController>();
    dog->DestroyDobbo();
    dog->DestroyDobbo();  // a second cause of death changes nothing more
    EXPECT_EQ(f.level->lvState, ELevelState::FINISH);
    EXPECT_FALSE(f.dog->FindChild("dobboprite")->activeSelf());
    EXPECT_TRUE(f.dog->FindChild("FxDeath")->activeSelf());
    EXPECT_EQ(dog->dobboRigidbody->bodyType(), eng::BodyType::Static);
    EXPECT_EQ(f.CountEvents("lose", "drop"), 1) << "once dead is once";
    // Watches the dog without keeping it alive. The plain pointer f.dog must not be used once this
    // turns false.
    eng::Ref<eng::GameObject> ref = f.dog->ref();
    // Counted from the first DestroyDobbo call: 41 + 1 = 42 frames make 0.7 s, when the dog goes,
    // and 42 + 47 + 1 = 90 frames make 1.5 s, when the popup comes.
    f.Step(41);
    EXPECT_TRUE(ref);
    f.Step();
    EXPECT_FALSE(ref);
    // The list keeps its slot; the Ref in it is what becomes empty.
    EXPECT_FALSE(f.level->listObjProtected[0]);
    f.Step(47);
    EXPECT_EQ(f.ui().popupLoseCount, 0);
    f.Step();
    EXPECT_EQ(f.ui().popupLoseCount, 1);
}

TEST(LevelFlow, HintIsHiddenUntilBoughtAndGoneOncePlayStarts) {
    // Either way ShowHint has to leave the hint visible, and the stroke that starts play has to
    // hide it.
    for (bool atStart : {false, true}) {
        LevelFixture f;
        eng::GameObject* hint = f.scene.CreateObject("Hint", f.levelObj);
        f.level->hint = hint->ref();
        f.level->showHintAtStart = atStart;
        f.Step();
        EXPECT_EQ(hint->activeSelf(), atStart);
        f.level->ShowHint();
        EXPECT_TRUE(hint->activeSelf());
        StartByStroke(f);
        EXPECT_FALSE(hint->activeSelf());
    }
}

TEST(LevelFlow, TrialCharacterSkinDressesEveryDogATrialLineSkinDoesNot) {
    struct Case { bool active; game::ETypeSkin type; const char* expected; };
    for (Case c : {Case{false, game::ETypeSkin::CHARACTER, "DobboSkin1"}, Case{true, game::ETypeSkin::CHARACTER, "DobboSkin2"},
                   Case{true, game::ETypeSkin::LINE, "DobboSkin1"}}) {
        LevelFixture f;
        // The trial is set before the dogs are made and the first frame runs. Skin number 2 leads
        // to DobboSkin2 for an active character trial; for a line trial the same number must leave
        // the dogs in DobboSkin1.
        f.record().tryNewSkin = {c.active, c.type, 2};
        eng::GameObject* a = f.AddDog({-3, 0});
        eng::GameObject* b = f.AddDog({3, 0});
        f.Step();
        for (eng::GameObject* dog : {a, b}) {
            auto* anim = dog->FindChild("dobboprite")->GetComponent<game::DobboAnimController>();
            ASSERT_TRUE(anim->objAnim);
            EXPECT_EQ(anim->objAnim->name, c.expected);
        }
    }
}
