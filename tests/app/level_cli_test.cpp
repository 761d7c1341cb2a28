/*
 * Tests how a level is started, played and reported, in two ways. The LevelCli tests launch the
 * headless game as a separate process through RunGame, then read its exit code, its printed text
 * and the JSON report that ReportOf picks out of the output. The StrokeOption and Report tests
 * work inside the test process: they build an app::HeadlessGame, step it frame by frame and ask it
 * for the same kind of report, or call the stroke parser directly. Only the in-process way lets a
 * test look between frames, as the Report test does at the end of a level and again once the popup
 * is up.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "run_command.h"
#include "app/HeadlessGame.h"
#include "engine/scene/template.h"
#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "game/level/StrokeDriver.h"
#include "game/level/LevelController.h"
#include "game/screens/UIManager.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

using testutil::Outcome;
using testutil::RunGame;

// The report is the one output line that is a JSON object.
nlohmann::json ReportOf(const Outcome& r) {
    // Walks the output line by line and stops at the first line that opens with a brace.
    // Exceptions are off in the parse, so a damaged line gives a discarded value, which fails an
    // is_object() check instead of throwing.
    std::size_t start = 0;
    while (start < r.out.size()) {
        std::size_t end = r.out.find('\n', start);
        std::string line = r.out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.front() == '{') return nlohmann::json::parse(line, nullptr, false);
        // The last line may have no newline after it; without this break, start would wrap round
        // to 0 and the search would begin again.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Becomes a JSON null, so a run that printed no report also fails is_object().
    return nullptr;
}

// GoogleTest builds a new fixture for each test, so no record passes from one test to another.
// Runs inside one test that both use DataDir() do share a folder.
class LevelCli : public ::testing::Test {
protected:
    // The command goes through a shell; the single quotes keep a path with spaces as one argument.
    std::string DataDir() const { return "--data-dir '" + (dir_ / "data").string() + "'"; }
    testutil::TempDir dir_;
};

TEST_F(LevelCli, PlaysALevelWithItsHintTheSameWayEveryTime) {
    const std::string args = "--headless --level data/levels/level01.tmj --stroke hint --seconds 14 --seed 3 --report ";
    // Each run starts from a fresh record: the first one's coins would otherwise be in the second's report.
    Outcome first = RunGame(args + DataDir());
    Outcome second = RunGame(args + "--data-dir '" + (dir_ / "again").string() + "'");
    ASSERT_EQ(first.exitCode, 0) << first.out;
    nlohmann::json report = ReportOf(first);
    ASSERT_TRUE(report.is_object()) << first.out;
    EXPECT_EQ(report["level"], "level01.tmj");
    EXPECT_EQ(report["result"], "win");
    EXPECT_EQ(report["state"], "FINISH");
    EXPECT_EQ(report["stars"], 3);
    EXPECT_GT(report["points"].get<int>(), 1);
    EXPECT_GT(report["bees"].get<int>(), 0);
    EXPECT_EQ(report["time_left"], 0.0);
    // Compares the reports whole, so any field that varied between two runs of seed 3 would fail
    // here.
    EXPECT_EQ(ReportOf(second), report);
}

TEST_F(LevelCli, StartsACatalogueLevelByModeAndNumber) {
    Outcome r = RunGame("--headless --level normal:3 --stroke hint --seconds 15 --report " + DataDir());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    nlohmann::json report = ReportOf(r);
    ASSERT_TRUE(report.is_object()) << r.out;
    // A level started from the catalogue is reported by its number, while one started from a file
    // is reported by its file name.
    EXPECT_EQ(report["level"], 3);
    EXPECT_EQ(report["result"], "win");
    EXPECT_GE(report["stars"].get<int>(), 1);
    // Every mode can be started from the shipped catalogue.
    for (const char* level : {"nightmare:1", "beequeen:1", "lion:1"}) {
        Outcome m = RunGame(std::string("--headless --level ") + level + " --seconds 1 --report " + DataDir());
        ASSERT_EQ(m.exitCode, 0) << level << "\n" << m.out;
        // No stroke is given, so the level is still waiting for its line after the one second
        // played.
        EXPECT_EQ(ReportOf(m)["state"], "WAITTING") << level << "\n" << m.out;
    }
}

TEST_F(LevelCli, TheLionWaitsForTheLineAndTheHintHoldsItOff) {
    Outcome waiting = RunGame("--headless --level lion:1 --seconds 5 --report " + DataDir());
    ASSERT_EQ(waiting.exitCode, 0) << waiting.out;
    nlohmann::json lions = ReportOf(waiting)["lions"];
    // Stops the test before lions[0] is read from an empty list.
    ASSERT_EQ(lions.size(), 1u) << waiting.out;
    EXPECT_EQ(lions[0]["state"], "waiting");
    Outcome played = RunGame("--headless --level lion:1 --stroke hint --seconds 15 --report " + DataDir());
    nlohmann::json report = ReportOf(played);
    EXPECT_EQ(report["result"], "win") << played.out;
    EXPECT_EQ(report["lions"][0]["state"], "stopped");
    // The x from the run without a stroke is the baseline: a different x shows that this lion left
    // its place before it stopped.
    EXPECT_NE(report["lions"][0]["x"], lions[0]["x"]) << "it ran";
}

TEST_F(LevelCli, RefusesCatalogueLevelsItDoesNotHave) {
    struct Case {
        const char* level;
        int exitCode;
        const char* says;
    };
    // The count comes from the shipped catalogue, so the test still holds when levels are added.
    // With 10 nightmare levels it would ask for nightmare:11, the first number past the end.
    std::ifstream in(BARKWELL_DATA_DIR "/levels.json");
    std::size_t count = nlohmann::json::parse(in)["nightmare"].size();
    std::string past = "nightmare:" + std::to_string(count + 1);
    std::string says = "--level " + past + ": the catalogue has " + std::to_string(count) + " levels";
    // A level that cannot be read as a mode and a number from 1 up exits with 2; a well-formed
    // number past the list exits with 1. The last case borrows its text from past and says, which
    // must outlive the loop.
    for (Case c : {Case{"normal:0", 2, "--level 'normal:0'"}, Case{"lion:x", 2, "--level 'lion:x'"},
                   Case{past.c_str(), 1, says.c_str()}}) {
        Outcome r = RunGame(std::string("--headless --seconds 1 --level ") + c.level + " " + DataDir());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.level << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
}

TEST_F(LevelCli, RefusesABrokenLevelNamingTheFile) {
    fs::path level = dir_ / "level03.tmj";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // game opens it.
    std::ofstream(level) << R"({"type": "map", "orientation": "orthogonal", "width": 20, "height": 36,
        "tilewidth": 32, "tileheight": 32, "layers": [{"type": "objectgroup", "name": "Objects", "objects": [
        {"id": 4, "type": "Kitten", "x": 10, "y": 10, "point": true}]}]})";
    Outcome r = RunGame("--headless --level '" + level.string() + "' --seconds 1 --report " + DataDir());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find(level.string()), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("object 4"), std::string::npos) << r.out;
}

TEST_F(LevelCli, RefusesAStrokeItCannotRead) {
    // The second pair has a semicolon where the comma belongs. The inner quotes keep the shell
    // from splitting the argument there or at the space.
    Outcome r = RunGame("--headless --level data/levels/level01.tmj --stroke '1,2 3;4' --seconds 1 " + DataDir());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.out.find("--stroke"), std::string::npos) << r.out;
}

TEST(StrokeOption, DrawsTheGivenWorldPointsThroughThePointer) {
    app::HeadlessOptions o;
    o.launch.levelFile = BARKWELL_SOURCE_DIR "/data/levels/level01.tmj";
    // The three segments are √5, 2 and √5 units long. With the first one free, the ink is 3 × (2 +
    // 2.236), about 12.71.
    o.launch.stroke = "-3,-6 -1,-5 1,-5 3,-6";
    app::HeadlessGame game(o);
    game.StepSeconds(0.5);
    nlohmann::json report = game.Report();
    EXPECT_EQ(report["state"], "PLAYING");
    EXPECT_EQ(report["points"], 4);
    // The first segment is free; the next two cost 3 ink per unit, so the points landed where asked.
    EXPECT_NEAR(report["ink"].get<double>(), 3 * (2 + std::sqrt(5.0)), 1e-3);
}

TEST(StrokeOption, ReadsPointListsAndRefusesAnythingElseNamingTheOption) {
    // An empty list is the answer for the word hint, not a sign of failure; unreadable text throws
    // instead.
    EXPECT_TRUE(game::StrokeDriver::Parse("hint").empty());
    auto points = game::StrokeDriver::Parse(" 1,2   -3.5,4e-1 ");
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1], (eng::Vec2{-3.5f, 0.4f}));
    // Among the refused texts are a single point, a space after a comma, and the word hint with a
    // capital letter.
    for (const char* bad : {"", "1,2", "1;2 3,4", "a,b c,d", "1,2,3 4,5", "1, 2 3,4", "Hint"}) {
        SCOPED_TRACE(bad);
        try {
            game::StrokeDriver::Parse(bad);
            // Reached only when Parse returns normally. It records the failure and lets the
            // remaining texts be tried.
            ADD_FAILURE() << "accepted";
        } catch (const eng::DataError& e) {
            EXPECT_NE(std::string(e.what()).find("--stroke"), std::string::npos) << e.what();
        }
    }
}

}  // namespace

namespace {

// The report tells how the level that is up stands: a loss has no stars, also in the pause before its
// popup, and the level that follows either end plays afresh.
TEST(Report, TellsWinLossAndStillPlayingApart) {
    struct Case { const char* stroke; const char* result; int stars; };
    const Case cases[] = {{"hint", "win", 3}, {"-8,10 -6,10", "lose", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stroke);
        app::HeadlessOptions o;
        o.launch.levelFile = BARKWELL_SOURCE_DIR "/data/levels/level01.tmj";
        o.launch.stroke = c.stroke;
        app::HeadlessGame game(o);
        game.Step();
        EXPECT_EQ(game.Report()["result"], "playing");
        auto* ui = game::UIManager::Instance.get();
        // Looks the controller up on each call instead of holding a pointer to it.
        auto finished = [&] { return game::LevelController::Instance->lvState == game::ELevelState::FINISH; };
        // At 60 steps a second this allows 20 seconds, or 1200 steps, so a level that never ends
        // fails the checks below instead of hanging.
        for (int i = 0; i < 20 * 60 && !finished(); ++i) game.Step();
        nlohmann::json report = game.Report();
        EXPECT_EQ(report["result"], c.result) << report.dump();
        EXPECT_EQ(report["stars"], c.stars) << report.dump();
        // Allows up to 7 more seconds for the popup; the button is null until then, and the
        // assertion below guards its use.
        for (int i = 0; i < 7 * 60 && !ui->endPanelButton(); ++i) game.Step();
        ASSERT_NE(ui->endPanelButton(), nullptr);
        EXPECT_EQ(game.Report()["result"], c.result) << "with the popup up";
        EXPECT_EQ(game.Report()["stars"], c.stars) << "with the popup up";
        eng::Vec2 at = ui->endPanelButton()->ScreenCenter();
        game.scene().input().InjectPointerDown(at);
        game.scene().input().InjectPointerUp(at);
        // The tap is only queued input until the game steps. After these two frames the next level
        // must be up and waiting for its line.
        game.Step(2);
        report = game.Report();
        EXPECT_EQ(report["result"], "playing") << report.dump();
        EXPECT_EQ(report["state"], "WAITTING") << report.dump();
    }
}

}  // namespace
