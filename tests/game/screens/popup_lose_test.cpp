// The lose popup through the real game: retry reloads the same level, a watched video skips it as a
// three-star win, nightmare levels cannot be skipped, and more games opens the two store pages in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/boot/GameServices.h"
#include "game/level/LevelController.h"
#include "game/screens/PopupWinController.h"
#include "popup_run.h"

namespace {

using game::ELevelState;
using svc::AdKind;
using Show = svc::ScriptedAdNetwork::ShowAnswer;
using testing_popups::PopupRun;

// A short line far from the dog starts play and shields nothing; the bees then win.
bool Lose(PopupRun& run) {
    run.game->DrawStroke({{-8.0f, 5.0f}, {-7.0f, 5.0f}, {-6.0f, 5.0f}});
    return run.StepUntil([&] { return run.Open("PopupLose"); }, 20.0);
}

TEST(PopupLose, RetryComesAfterTwoSecondsAndReloadsTheSameLevel) {
    PopupRun run("normal:1");
    ASSERT_TRUE(Lose(run));
    EXPECT_TRUE(run.Shown("PopupLose", "btnSkip"));
    EXPECT_FALSE(run.Shown("PopupLose", "btnRetry"));
    run.game->StepSeconds(2.1);
    eng::Ref<game::LevelController> lost = game::LevelController::Instance;
    ASSERT_TRUE(run.Tap("PopupLose", "btnRetry"));
    EXPECT_FALSE(lost) << "the lost level is gone";
    EXPECT_FALSE(run.Open("PopupLose"));
    EXPECT_EQ(run.level()->lvState, ELevelState::WAITTING);
    EXPECT_EQ(run.record().currentLV, 1);
    EXPECT_EQ(run.record().dataLVs->Get(1).value_or(-9), 0);
    // Opened again, the retry waits its two seconds again.
    ASSERT_TRUE(Lose(run));
    EXPECT_FALSE(run.Shown("PopupLose", "btnRetry"));
}

TEST(PopupLose, AWatchedVideoSkipsTheLevelAsAThreeStarWinAndAClosedOneChangesNothing) {
    PopupRun run("normal:2", [](svc::ScriptedAdNetwork& n) { n.showAnswers(AdKind::Rewarded) = {Show::CloseEarly, Show::Watch}; });
    ASSERT_TRUE(Lose(run));
    const int before = run.record().dataLVs->Get(2).value_or(-9);
    ASSERT_LT(before, 1);
    ASSERT_TRUE(run.Tap("PopupLose", "btnSkip"));
    run.game->StepSeconds(3.0);
    EXPECT_TRUE(run.Open("PopupLose")) << "a video closed early skips nothing";
    EXPECT_EQ(run.record().dataLVs->Get(2).value_or(-9), before);
    ASSERT_TRUE(run.Tap("PopupLose", "btnSkip"));
    ASSERT_TRUE(run.StepUntil([&] { return run.Open("PopupWin"); }, 3.0));
    EXPECT_FALSE(run.Open("PopupLose"));
    EXPECT_EQ(run.record().dataLVs->Get(2).value_or(-9), 3);
    EXPECT_EQ(run.record().dataLVs->Get(3).value_or(-9), 0) << "the next level opens";
    EXPECT_TRUE(run.ui().lastWinUseAds);
    EXPECT_TRUE(run.ui().lastWinCompleteNewLevel);
    EXPECT_EQ(run.game->Report()["result"], "win");
    // The win pays as a three-star one whatever the line did.
    ASSERT_TRUE(run.StepUntil([&] { return run.record().coinCounts == 30; }, 6.0));
}

TEST(PopupLose, ANightmareLevelOffersNoSkipAndRetriesAtOnce) {
    PopupRun run("nightmare:1");
    ASSERT_TRUE(Lose(run));
    EXPECT_FALSE(run.Shown("PopupLose", "btnSkip"));
    EXPECT_TRUE(run.Shown("PopupLose", "btnRetry"));
}

TEST(PopupLose, MoreGamesOpensTheFirstGameThenTheSecondFromTheBuildSettings) {
    PopupRun run("normal:1");
    ASSERT_TRUE(Lose(run));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(run.Tap("PopupLose", "btnMoreGame"));
    const auto& pages = game::Services().build.moreGames;
    ASSERT_FALSE(pages[0].empty());
    EXPECT_EQ(run.game->web().opened, (std::vector<std::string>{pages[0], pages[1], pages[1]}));
}

}  // namespace
