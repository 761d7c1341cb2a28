/*
 * Runs level maps through the installed Tiled editor and checks that nothing of them is lost. One
 * test exports each shipped .tmj map to .tmx and back and compares what the loader reads from both
 * ends. The other exports six maps once and plays original and export headless with the same
 * strokes, expecting equal reports. Both skip when the editor is missing, and both hand it a
 * temporary directory as its runtime directory.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/HeadlessGame.h"
#include "game/maps/TiledLevelLoader.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The shell's exit status is 0 only when it finds the command.
bool TiledInstalled() { return std::system("command -v tiled > /dev/null 2>&1") == 0; }

// The editor itself converting a map: it runs without a display and keeps its runtime files in dir.
bool Export(const fs::path& from, const fs::path& to, const fs::path& dir) {
    // The quotes keep paths with spaces in one piece; each export overwrites the log of the one
    // before.
    std::string cmd = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + dir.string() + "' tiled --export-map '" +
                      from.string() + "' '" + to.string() + "' > '" + (dir / "tiled.log").string() + "' 2>&1";
    return std::system(cmd.c_str()) == 0 && fs::exists(to);
}

// Pieces are matched by id, not by position, so a mere reordering passes.
void ExpectSameLevel(const game::TiledLevel& a, const game::TiledLevel& b) {
    EXPECT_EQ(a.timeToEndLv, b.timeToEndLv);
    EXPECT_EQ(a.maxLenghtLine, b.maxLenghtLine);
    EXPECT_EQ(a.coinTakePerScore, b.coinTakePerScore);
    EXPECT_EQ(a.showHintAtStart, b.showHintAtStart);
    EXPECT_EQ(a.idea, b.idea);
    ASSERT_EQ(a.pieces.size(), b.pieces.size());
    for (std::size_t i = 0; i < a.pieces.size(); ++i) {
        const auto& p = a.pieces[i];
        const auto* q = b.Find(p.id);
        ASSERT_TRUE(q) << "object " << p.id << " was lost";
        EXPECT_TRUE(p == *q) << "object " << p.id << " (" << p.kind << ") changed";
    }
}

TEST(TiledRoundTrip, EveryShippedLevelSurvivesTheEditorUnchanged) {
    if (!TiledInstalled()) GTEST_SKIP() << "the Tiled editor is not installed";
    testutil::TempDir dir;
    // The XDG specification wants a runtime directory open to its owner alone.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    for (const auto& e : fs::directory_iterator(fs::path(BARKWELL_SOURCE_DIR) / "data" / "levels")) {
        if (e.path().extension() != ".tmj") continue;
        SCOPED_TRACE(e.path().filename().string());
        fs::path tmx = dir / "out.tmx", back = dir / "back.tmj";
        // Both names are reused for each map, and Export takes an existing target as a sign of
        // success, so a leftover would hide an export that wrote nothing.
        fs::remove(tmx);
        fs::remove(back);
        ASSERT_TRUE(Export(e.path(), tmx, dir)) << "tiled could not write " << tmx;
        ASSERT_TRUE(Export(tmx, back, dir)) << "tiled could not write " << back;
        ExpectSameLevel(game::TiledLevelLoader::Read(e.path().string()), game::TiledLevelLoader::Read(back.string()));
    }
}

// The map played headless with a stroke until the level is over: what the player would see happen.
nlohmann::json Play(const std::string& map, const std::vector<eng::Vec2>& stroke) {
    // Seed, frame counts and stroke are fixed, so two runs differ only in the map file.
    app::HeadlessOptions o;
    o.seed = 11;
    o.launch.levelFile = map;
    app::HeadlessGame game(o);
    game.Step(3);
    game.DrawStroke(stroke);
    game.StepSeconds(13);
    return game.Report();
}

TEST(TiledRoundTrip, ALevelSavedByTheEditorPlaysTheSame) {
    if (!TiledInstalled()) GTEST_SKIP() << "the Tiled editor is not installed";
    testutil::TempDir dir;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    // One map each of bees, props, glass, water, the lion and the hook; the hint wins, a short bar loses.
    for (const char* name : {"level05", "mover02", "glass02", "water01", "lion03", "hook01"}) {
        SCOPED_TRACE(name);
        fs::path original = fs::path(BARKWELL_SOURCE_DIR) / "data" / "levels" / (std::string(name) + ".tmj");
        fs::path saved = dir / (std::string(name) + ".tmj");
        ASSERT_TRUE(Export(original, saved, dir)) << "tiled could not write " << saved;
        auto hint = game::TiledLevelLoader::Read(original.string()).HintPoints();
        for (const auto& stroke : {hint, std::vector<eng::Vec2>{{-3, 2}, {0, 3}, {3, 2}}}) {
            auto before = Play(original.string(), stroke), after = Play(saved.string(), stroke);
            // The two runs load different files, so this entry is left out of the comparison.
            before.erase("level");
            after.erase("level");
            EXPECT_EQ(before, after);
        }
    }
}

}  // namespace
