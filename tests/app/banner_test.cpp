// The desktop banners over the real game: the strip opens tall once, after loading; once folded, it comes
// back folded from under a popup's rectangle, so the next level is drawn on, not the banner.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "run_command.h"
#include "temp_dir.h"

namespace {

// A new player's run of the script for that many game seconds: what it printed, the report at the end.
testutil::Outcome PlayFromTheFirstScreen(const std::string& script, int seconds) {
    testutil::TempDir dir("barkwell-banner");
    std::ofstream(dir / "play.script") << script;
    return testutil::RunGame("--headless --report --seconds " +
                             std::to_string(seconds) + " --data-dir '" + (dir / "data").string() + "' --script '" +
                             (dir / "play.script").string() + "' < /dev/null");
}

}  // namespace

TEST(Banner, ComesBackFoldedAfterTheWinPopupsRectangle) {
    const testutil::Outcome run = PlayFromTheFirstScreen("at 1.0 tap btnAccept\n"
                                                         "at 7.0 tap btnCollapse\n"
                                                         "at 7.5 stroke hint\n"
                                                         "at 26.5 tap btnContinue\n"
                                                         "at 28.5 tap btnClose\n"  // the rating question
                                                         "at 30.5 stroke hint\n",
                                                         46);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("\"levels_completed\":2"), std::string::npos) << run.out;
}

// The folded strip leaves the skin shop's bottom button to the finger: +50 coins for a video, from home.
TEST(Banner, LeavesTheShopsFreeCoinsButtonUncovered) {
    const testutil::Outcome run = PlayFromTheFirstScreen("at 1.0 tap btnAccept\n"
                                                         "at 7.0 tap btnCollapse\n"
                                                         "at 7.5 tap btnHome\n"
                                                         "at 9.0 tap btnSkins\n"
                                                         "at 10.0 tap btnFreeCoins\n",
                                                         32);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("\"coins\":50"), std::string::npos) << run.out;
}
