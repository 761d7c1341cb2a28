// What a player sees: frames drawn off-screen from a level played headless, looked at pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "app/OffscreenCanvas.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/level/LevelController.h"
#include "game/level/ObjProtectedController.h"
#include "game/catalogue/SkinDatabaseController.h"

namespace {

// Pixels are stored row by row, top row first, without a width, so a reader that needs columns has
// to work the width out from the count.
struct Region {
    std::vector<eng::Color> px;
};

// Fraction of the pixels of two same-sized regions that differ visibly.
float Difference(const Region& a, const Region& b) {
    // Walks by the size of a, so b must hold at least as many pixels. Two empty regions give 0/0,
    // which is NaN and fails any EXPECT_GT.
    int differ = 0;
    for (std::size_t i = 0; i < a.px.size(); ++i) {
        const eng::Color &p = a.px[i], &q = b.px[i];
        // The three channel differences are summed and alpha is left out: 0.06 on each channel
        // makes 0.18 and counts, 0.04 on each makes 0.12 and does not.
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.15f) ++differ;
    }
    return static_cast<float>(differ) / static_cast<float>(a.px.size());
}

struct Level {
    app::HeadlessGame game;
    // Options is static because it runs before the game member exists. Half a second is played
    // before any test draws.
    explicit Level(const char* file) : game(Options(file)) { game.StepSeconds(0.5); }
    static app::HeadlessOptions Options(const char* file) {
        app::HeadlessOptions o;
        o.launch.levelFile = std::string(BARKWELL_SOURCE_DIR "/data/levels/") + file;
        return o;
    }
    app::OffscreenCanvas& canvas() { return game.canvas(); }
    eng::GameObject& dog() { return *game::LevelController::Instance->listObjProtected.at(0); }
    game::ObjProtectedController& character() { return *dog().GetComponent<game::ObjProtectedController>(); }
    // A square of the frame just drawn, `half` world units either side of a world point.
    Region Around(eng::Vec2 world, float half) {
        const eng::Camera& cam = game.scene().camera();
        // World y points up and screen y down, so the corner at (-half, +half) is the top left on
        // screen. Both corners are cut to whole pixels, and the right and bottom edges are left
        // out.
        eng::Vec2 lo = cam.WorldToScreen(world + eng::Vec2{-half, half}), hi = cam.WorldToScreen(world + eng::Vec2{half, -half});
        Region r;
        for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
            for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) r.px.push_back(canvas().Pixel(x, y));
        return r;
    }
    Region DrawDog() {
        // The draw has to come first, since Around only reads what is already on the canvas.
        canvas().Draw(game.scene());
        return Around(dog().position(), 1.6f);
    }
};

// On a phone the dog must read at a glance: it spans at least a tenth of the screen's width.
TEST(Art, DogIsDrawnLargeEnoughToReadOnAPhone) {
    Level level("level01.tmj");
    ASSERT_TRUE(level.canvas().ok());
    Region with = level.DrawDog();
    level.dog().SetActive(false);
    Region without = level.DrawDog();
    // The region is square, so its side is the root of the pixel count, and i % side is a pixel's
    // column: with a side of 100, pixel 250 lies in column 50.
    int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(with.px.size()))));
    // If no pixel differs, these starting values make right - left negative, so an undrawn dog
    // fails the width check.
    int left = side, right = -1;
    for (std::size_t i = 0; i < with.px.size(); ++i)
        if (Difference(Region{{with.px[i]}}, Region{{without.px[i]}}) > 0.0f) {
            left = std::min(left, static_cast<int>(i) % side);
            right = std::max(right, static_cast<int>(i) % side);
        }
    EXPECT_GE(right - left, level.canvas().width() / 10) << "the dog is " << right - left << " pixels wide";
}

TEST(Art, EveryPoseOfTheDogLooksDifferent) {
    Level level("level01.tmj");
    using game::EStateSkinDobbo;
    const EStateSkinDobbo poses[] = {EStateSkinDobbo::IDLE, EStateSkinDobbo::WIN, EStateSkinDobbo::LOSE,
                                     EStateSkinDobbo::PLAYING};
    std::vector<Region> looks;
    for (auto pose : poses) {
        level.character().SetStateAnim(pose);
        looks.push_back(level.DrawDog());
    }
    // Each pair is compared once. In a region of 10000 pixels, more than 200 must differ.
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_GT(Difference(looks[i], looks[j]), 0.02f) << "poses " << i << " and " << j << " look alike";
}

TEST(Art, EveryCharacterSkinAndEveryLineSkinOfTheCatalogueLooksDifferent) {
    Level level("level01.tmj");
    const auto& db = *game::SkinDatabaseController::Instance;
    std::vector<Region> dogs;
    // The pictures keep the catalogue's order, so the same index names the skin in the failure
    // message.
    for (const auto& skin : db.listSkin) {
        level.character().ChangeSkin(skin.id);
        dogs.push_back(level.DrawDog());
    }
    for (std::size_t i = 0; i < dogs.size(); ++i)
        for (std::size_t j = i + 1; j < dogs.size(); ++j)
            EXPECT_GT(Difference(dogs[i], dogs[j]), 0.1f) << "character skins " << db.listSkin[i].id << " and "
                                                          << db.listSkin[j].id << " look alike";

    eng::Scene& scene = level.game.scene();
    std::vector<Region> lines;
    for (const auto& skin : db.listSkinLine) {
        eng::GameObject* line = scene.Instantiate(scene.templates().Get(skin.skinPrefabs), nullptr, {0.0f, 4.0f}, 0.0f);
        auto* r = line->GetComponent<eng::LineRenderer>();
        ASSERT_NE(r, nullptr) << skin.skinPrefabs;
        r->points = {{-3.0f, 0.0f}, {-1.0f, 0.6f}, {1.0f, -0.6f}, {3.0f, 0.0f}};
        level.canvas().Draw(scene);
        lines.push_back(level.Around({0.0f, 4.0f}, 3.0f));
        // The old line is switched off before the next one is drawn, so each picture shows a
        // single line skin.
        line->SetActive(false);
        line->Destroy();
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j)
            EXPECT_GT(Difference(lines[i], lines[j]), 0.02f) << "line skins " << db.listSkinLine[i].id << " and "
                                                             << db.listSkinLine[j].id << " look alike";
}

}  // namespace
