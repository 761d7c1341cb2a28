/*
 * Sends each shipped level through the Tiled editor and back and checks that the game still reads
 * the same level. A map is exported from .tmj to .tmx and then to .tmj again, and both ends are
 * read with the game's own loader, so differences in layout that the loader does not see do not
 * count. The test is skipped where the editor is not installed.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "game/database/TiledLevelLoader.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

bool TiledInstalled() { return std::system("command -v tiled > /dev/null 2>&1") == 0; }

// The editor itself converting a map: it runs without a display and keeps its runtime files in dir.
bool Export(const fs::path& from, const fs::path& to, const fs::path& dir) {
    std::string cmd = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + dir.string() + "' tiled --export-map '" +
                      from.string() + "' '" + to.string() + "' > '" + (dir / "tiled.log").string() + "' 2>&1";
    // Both are asked for: a clean exit and the file itself.
    return std::system(cmd.c_str()) == 0 && fs::exists(to);
}

void ExpectSameLevel(const game::TiledLevel& a, const game::TiledLevel& b) {
    EXPECT_EQ(a.timeToEndLv, b.timeToEndLv);
    EXPECT_EQ(a.maxLenghtLine, b.maxLenghtLine);
    EXPECT_EQ(a.coinTakePerScore, b.coinTakePerScore);
    EXPECT_EQ(a.showHintAtStart, b.showHintAtStart);
    ASSERT_EQ(a.pieces.size(), b.pieces.size());
    for (std::size_t i = 0; i < a.pieces.size(); ++i) {
        const auto& p = a.pieces[i];
        // Pieces are matched by id, so the editor may write them in another order.
        const auto* q = b.Find(p.id);
        ASSERT_TRUE(q) << "object " << p.id << " was lost";
        EXPECT_TRUE(p == *q) << "object " << p.id << " (" << p.kind << ") changed";
    }
}

TEST(TiledRoundTrip, EveryShippedLevelSurvivesTheEditorUnchanged) {
    if (!TiledInstalled()) GTEST_SKIP() << "the Tiled editor is not installed";
    testutil::TempDir dir;
    // Qt expects its runtime directory to be open to the owner only.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace);
    for (const auto& e : fs::directory_iterator(fs::path(BARKWELL_SOURCE_DIR) / "data" / "levels")) {
        if (e.path().extension() != ".tmj") continue;
        SCOPED_TRACE(e.path().filename().string());
        fs::path tmx = dir / "out.tmx", back = dir / "back.tmj";
        // Files left from the previous level would satisfy the existence check in Export.
        fs::remove(tmx);
        fs::remove(back);
        ASSERT_TRUE(Export(e.path(), tmx, dir)) << "tiled could not write " << tmx;
        ASSERT_TRUE(Export(tmx, back, dir)) << "tiled could not write " << back;
        ExpectSameLevel(game::TiledLevelLoader::Read(e.path().string()), game::TiledLevelLoader::Read(back.string()));
    }
}

}  // namespace
