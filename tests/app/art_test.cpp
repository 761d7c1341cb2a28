// What a player sees: frames drawn off-screen from a level played headless, looked at pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/HeadlessGame.h"
#include "app/OffscreenCanvas.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/controller/LevelController.h"
#include "game/controller/ObjProtectedController.h"
#include "game/database/SkinDatabaseController.h"

namespace {

struct Region {
    std::vector<eng::Color> px;
};

// Fraction of the pixels of two same-sized regions that differ visibly.
float Difference(const Region& a, const Region& b) {
    int differ = 0;
    for (std::size_t i = 0; i < a.px.size(); ++i) {
        const eng::Color &p = a.px[i], &q = b.px[i];
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.15f) ++differ;
    }
    return static_cast<float>(differ) / static_cast<float>(a.px.size());
}

struct Level {
    app::HeadlessGame game;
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
        eng::Vec2 lo = cam.WorldToScreen(world + eng::Vec2{-half, half}), hi = cam.WorldToScreen(world + eng::Vec2{half, -half});
        Region r;
        for (int y = static_cast<int>(lo.y); y < static_cast<int>(hi.y); ++y)
            for (int x = static_cast<int>(lo.x); x < static_cast<int>(hi.x); ++x) r.px.push_back(canvas().Pixel(x, y));
        return r;
    }
    Region DrawDog() {
        canvas().Draw(game.scene());
        return Around(dog().position(), 1.6f);
    }
};

TEST(Art, HeadlessFrameIsAFullPictureWithTheDogWhereItStands) {
    Level level("level01.tmj");
    ASSERT_TRUE(level.canvas().ok());
    level.canvas().Draw(level.game.scene());
    std::set<int> colours;
    for (int y = 0; y < level.canvas().height(); y += 8)
        for (int x = 0; x < level.canvas().width(); x += 8) {
            eng::Color c = level.canvas().Pixel(x, y);
            colours.insert(static_cast<int>(c.r * 15) * 256 + static_cast<int>(c.g * 15) * 16 + static_cast<int>(c.b * 15));
        }
    EXPECT_GT(colours.size(), 40u) << "the frame is nearly flat";
    // The dog's fur fills a good part of the square where it stands, and it is about an eighth of the width.
    const eng::Color fur{0.86f, 0.62f, 0.36f, 1.0f};
    Region here = level.Around(level.dog().position(), 1.6f);
    int furPixels = 0;
    for (const auto& p : here.px)
        if (std::abs(p.r - fur.r) + std::abs(p.g - fur.g) + std::abs(p.b - fur.b) < 0.12f) ++furPixels;
    EXPECT_GT(furPixels, static_cast<int>(here.px.size() / 6));
    Region away = level.Around(level.dog().position() + eng::Vec2{6.0f, 0.0f}, 1.6f);
    EXPECT_GT(Difference(here, away), 0.3f);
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
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j)
            EXPECT_GT(Difference(looks[i], looks[j]), 0.02f) << "poses " << i << " and " << j << " look alike";
}

TEST(Art, EveryCharacterSkinAndEveryLineSkinOfTheCatalogueLooksDifferent) {
    Level level("level01.tmj");
    const auto& db = *game::SkinDatabaseController::Instance;
    std::vector<Region> dogs;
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
        line->SetActive(false);
        line->Destroy();
    }
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size(); ++j)
            EXPECT_GT(Difference(lines[i], lines[j]), 0.02f) << "line skins " << db.listSkinLine[i].id << " and "
                                                             << db.listSkinLine[j].id << " look alike";
}

}  // namespace
