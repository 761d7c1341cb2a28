// Frames of real headless play, drawn off-screen, against stored ones: drawing may get faster, but what a
// player sees stays the same within a small tolerance (edges of shapes may fall a pixel either way). The
// interface at the top is left out, so the screens' own changes do not count here. After a change to the art,
// BARKWELL_UPDATE_FRAMES=1 stores the frames again; look at them before committing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/HeadlessGame.h"
#include "app/OffscreenCanvas.h"
#include "engine/scene/scene.h"
#include "game/level/StrokeDriver.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFromRow = 260;  // below the level's heads-up display

struct Shot {
    const char* name;
    const char* map;
    bool hint;
    double seconds;
};

SDL_Surface* ReadArgb(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    return argb;
}

Uint32 At(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch)[x];
}

TEST(FrameCompare, PlayLooksAsStoredWithinASmallTolerance) {
    const Shot shots[] = {
        {"level05-before", "level05.tmj", false, 0.5},
        {"level05-swarm", "level05.tmj", true, 6.5},
        {"spinner01-play", "spinner01.tmj", true, 2.6},
    };
    const fs::path stored = fs::path(BARKWELL_SOURCE_DIR) / "tests" / "app" / "frames";
    const bool update = std::getenv("BARKWELL_UPDATE_FRAMES") != nullptr;
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        app::HeadlessOptions o;
        o.launch.levelFile = (fs::path(BARKWELL_DATA_DIR) / "levels" / shot.map).string();
        app::HeadlessGame game(o);
        game.Step(5);
        if (shot.hint) game.DrawStroke(game::StrokeDriver::HintPoints());
        game.StepSeconds(shot.seconds - game.scene().time().time);
        const fs::path want = stored / (std::string(shot.name) + ".png");
        const fs::path got = fs::temp_directory_path() / ("barkwell-frame-" + std::string(shot.name) + ".png");
        ASSERT_TRUE(game.Screenshot(update ? want.string() : got.string()));
        if (update) continue;
        SDL_Surface* a = ReadArgb(want.string());
        SDL_Surface* b = ReadArgb(got.string());
        ASSERT_TRUE(a && b) << "cannot read " << want;
        ASSERT_EQ(a->w, b->w);
        ASSERT_EQ(a->h, b->h);
        long far = 0, pixels = 0;
        double sum = 0;
        for (int y = kFromRow; y < a->h; ++y)
            for (int x = 0; x < a->w; ++x, ++pixels) {
                Uint32 p = At(a, x, y), q = At(b, x, y);
                int d = 0;
                for (int shift = 0; shift < 24; shift += 8)
                    d = std::max(d, std::abs(static_cast<int>((p >> shift) & 255) - static_cast<int>((q >> shift) & 255)));
                sum += d;
                far += d > 48;
            }
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        // A few hundred pixels may move at edges; a missing bee's wings (about a thousand) may not.
        EXPECT_LE(static_cast<double>(far) / pixels, 0.0005) << "pixels far off; the frame is " << got;
        EXPECT_LE(sum / pixels, 0.3) << "mean difference per pixel; the frame is " << got;
        fs::remove(got);
    }
}

}  // namespace
