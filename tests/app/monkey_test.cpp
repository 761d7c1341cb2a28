// The self-playing monkey: it goes through the screens and modes, repeats from its seed, and the rules it
// checks after every frame catch a broken record.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "engine/storage/settings.h"
#include "game/progress/GameInvariants.h"
#include "game/progress/PlayerDataManager.h"
#include "game/screens/UIManager.h"
#include "run_command.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What one run leaves behind. The exit code starts at -1, and the summary stays null if the game
// printed no monkey line.
struct MonkeyRun {
    int exitCode = -1;
    nlohmann::json summary;
    std::string record, out;
};

// Plays one run in its own process and gathers the results. The saved record is read from the
// settings database only after that process has ended, so it is the state the game left on disk.
MonkeyRun Monkey(const fs::path& data, int seed, double seconds) {
    testutil::Outcome o = testutil::RunGame("--headless --ads flaky --monkey " +
                                            std::to_string(seconds) + " --seed " + std::to_string(seed) +
                                            " --data-dir '" + data.string() + "' < /dev/null");
    MonkeyRun r;
    r.exitCode = o.exitCode;
    r.out = o.out;
    const std::string tag = "barkwell: monkey ";
    // The summary is the JSON between the tag and the end of its line; a parse failure gives a
    // discarded value, not an exception.
    if (auto at = o.out.find(tag); at != std::string::npos)
        r.summary = nlohmann::json::parse(o.out.substr(at + tag.size(), o.out.find('\n', at) - at - tag.size()), nullptr, false);
    r.record = eng::Settings::Open((data / "settings.sqlite3").string())->GetString("PlayerData");
    return r;
}

TEST(Monkey, PlaysAcrossScreensKeepsEveryRuleAndRepeatsFromItsSeed) {
    // The two runs get separate folders under this one, so the second does not start from the
    // record the first has saved.
    const testutil::TempDir dir("barkwell-monkey");
    MonkeyRun a = Monkey(dir / "a", 11, 240);
    MonkeyRun b = Monkey(dir / "b", 11, 240);
    ASSERT_EQ(a.exitCode, 0) << a.out;
    ASSERT_TRUE(a.summary.is_object()) << a.out;
    // 240 seconds at 60 frames each make 14400 frames.
    EXPECT_EQ(a.summary["frames"], 240 * 60);
    EXPECT_GE(a.summary["screens"].size(), 4u) << a.summary.dump();
    EXPECT_GT(a.summary["taps"].get<int>(), 50);
    EXPECT_GT(a.summary["strokes"].get<int>(), 10);
    for (const char* same : {"frames", "screens", "modes", "taps", "strokes", "backs", "backgrounds", "new_days", "quits"})
        EXPECT_EQ(a.summary[same], b.summary[same]) << same;
    // Equal counts could still hide different play; the saved records must match as well.
    EXPECT_EQ(a.record, b.record);
}

TEST(Monkey, TheRulesNameTheFirstBrokenOne) {
    struct Case {
        const char* what;
        std::function<void(game::PlayerData&)> breakIt;
        const char* told;
    };
    // Each case spoils one field of the live record and gives a word that the broken rule's
    // message must contain.
    const Case cases[] = {
        {"negative coins", [](game::PlayerData& d) { d.coinCounts = -5; }, "coins"},
        {"a current level past the list", [](game::PlayerData& d) { d.currentLVLion = 100000; }, "lion level"},
        {"four stars", [](game::PlayerData& d) { d.dataLVs->Set(1, 4); }, "stars"},
        {"a skin not in the catalogue", [](game::PlayerData& d) { d.currentSkinLine = 999; }, "line skin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::HeadlessGame g;
        g.Step(2);
        game::GameInvariants rules;
        // An empty string means that no rule is broken. Checking this first shows that the later
        // message comes from the edit alone.
        ASSERT_EQ(rules.FirstBroken(g.scene()), "");
        c.breakIt(game::PlayerDataManager::Instance->Edit());
        EXPECT_NE(rules.FirstBroken(g.scene()).find(c.told), std::string::npos) << rules.FirstBroken(g.scene());
    }
}

}  // namespace
