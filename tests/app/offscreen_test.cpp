// The off-screen drawing headless runs and tests take pictures with.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "app/OffscreenCanvas.h"
#include "app/SdlRenderBackend.h"
#include "engine/drawing/puppet.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Spot { int x, y; };

bool Near(eng::Color a, eng::Color b) {
    return std::abs(a.r - b.r) < 0.08f && std::abs(a.g - b.g) < 0.08f && std::abs(a.b - b.b) < 0.08f;
}

// An orange square with a blue disc: a sprite drawn from it shows both where the object stands, mirrored and
// scaled with it, and an unreadable file draws nothing instead of stopping the frame.
TEST(OffscreenCanvas, DrawsSvgSpritesWhereTheirObjectsStand) {
    testutil::TempDir dir;
    std::ofstream(dir / "card.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">
      <rect width="16" height="32" fill="#ff8000"/><rect x="16" width="16" height="32" fill="#0040ff"/></svg>)";
    std::ofstream(dir / "broken.svg") << "not a picture";

    eng::Scene scene;
    scene.background = {0, 0, 0, 1};
    eng::Camera& cam = scene.camera();  // 720 x 1280 pixels over 36 world units: 35.5 pixels a unit
    auto sprite = [&](const char* name, eng::Vec2 at, eng::Vec2 scale) {
        eng::GameObject* o = scene.CreateObject(name);
        o->SetPosition(at);
        o->SetLocalScale(scale);
        auto* r = o->AddComponent<eng::SpriteRenderer>();
        r->image = (dir / name).string();
        r->size = {4, 4};
        return r;
    };
    sprite("card.svg", {-5, 0}, {1, 1});
    sprite("card.svg", {5, 0}, {-1, 1});  // mirrored: blue on the left
    sprite("broken.svg", {0, 8}, {1, 1});

    app::OffscreenCanvas canvas(720, 1280);
    ASSERT_TRUE(canvas.ok());
    canvas.Draw(scene);
    const eng::Color orange{1, 0.5f, 0, 1}, blue{0, 0.25f, 1, 1}, black{0, 0, 0, 1};
    auto at = [&](float wx, float wy) {
        eng::Vec2 p = cam.WorldToScreen({wx, wy});
        return canvas.Pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(Near(at(-6, 0), orange));
    EXPECT_TRUE(Near(at(-4, 1.5f), blue));
    EXPECT_TRUE(Near(at(4, 0), blue));
    EXPECT_TRUE(Near(at(6, -1.5f), orange));
    EXPECT_TRUE(Near(at(0, 0), black));
    EXPECT_TRUE(Near(at(-7.5f, 0), black));  // just outside the 4-unit square
    EXPECT_TRUE(Near(at(0, 8), black));
}

// A headless frame of a real level is a picture, not a blank: many colours, the HUD at the top, and the dog
// drawn where its object stands (hiding the dog changes exactly those pixels).
TEST(HeadlessFrame, IsNotBlankAndShowsTheDogWhereItStands) {
    app::HeadlessOptions o;
    o.launch.levelFile = std::string(BARKWELL_DATA_DIR) + "/levels/level03.tmj";
    app::HeadlessGame g(o);
    g.Step(10);
    app::OffscreenCanvas& canvas = g.canvas();
    ASSERT_TRUE(canvas.ok());
    canvas.Draw(g.scene());
    std::set<std::tuple<int, int, int>> colours;
    for (int y = 0; y < canvas.height(); y += 16)
        for (int x = 0; x < canvas.width(); x += 16) {
            eng::Color c = canvas.Pixel(x, y);
            colours.insert({static_cast<int>(c.r * 255), static_cast<int>(c.g * 255), static_cast<int>(c.b * 255)});
        }
    EXPECT_GT(colours.size(), 40u);

    eng::GameObject* dog = g.scene().FindWithTag("Dobbo");
    ASSERT_NE(dog, nullptr);
    eng::Vec2 at = g.scene().camera().WorldToScreen(dog->position());
    std::vector<eng::Color> withDog;
    for (int dy = -12; dy <= 12; dy += 4)
        for (int dx = -12; dx <= 12; dx += 4) withDog.push_back(canvas.Pixel(int(at.x) + dx, int(at.y) + dy));
    const Spot far{at.x > 360 ? 60 : 660, static_cast<int>(at.y)};
    eng::Color farAway = canvas.Pixel(far.x, far.y);
    dog->SetActive(false);
    canvas.Draw(g.scene());
    int changed = 0, k = 0;
    for (int dy = -12; dy <= 12; dy += 4)
        for (int dx = -12; dx <= 12; dx += 4) changed += Near(withDog[k++], canvas.Pixel(int(at.x) + dx, int(at.y) + dy)) ? 0 : 1;
    EXPECT_GT(changed, 40) << "of 49 pixels around the dog";
    EXPECT_TRUE(Near(farAway, canvas.Pixel(far.x, far.y)));  // and nothing far from it
}


// The still parts of puppets are copied from kept pictures; those must land where the shapes themselves
// would be filled, at any turn, mirror and position between pixels, and follow a change of look at once.
struct FilledShapes : app::SdlRenderBackend {
    using app::SdlRenderBackend::SdlRenderBackend;
    bool KeepsPictures() const override { return false; }
};

TEST(OffscreenCanvas, KeptPuppetPicturesLookAsTheirShapesFilled) {
    const nlohmann::json model = nlohmann::json::parse(R"({
      "parts": [
        {"name": "wing", "shape": "ellipse", "size": [0.5, 0.7], "offset": [-0.1, 0.45], "color": [0.8, 0.9, 1, 0.75]},
        {"name": "body", "shape": "ellipse", "size": [1.1, 0.8], "color": [1, 0.8, 0.1]},
        {"name": "stripe", "shape": "ellipse", "size": [0.16, 0.72], "offset": [-0.17, 0], "color": [0.2, 0.1, 0.1]},
        {"name": "eye", "shape": "ellipse", "size": [0.25, 0.3], "offset": [0.32, 0.1], "color": [1, 1, 1]},
        {"name": "mouth", "shape": "polygon", "points": [[0.29, -0.13], [0.38, -0.17], [0.46, -0.12], [0.38, -0.15]],
         "color": [0.2, 0.1, 0.1]}
      ],
      "skins": {"red": {"body": {"color": [0.9, 0.1, 0.1]}}},
      "animations": {"fly": {"duration": 0.1, "tracks": [{"part": "wing", "scale": [0.05, -0.6], "rotate": 10}]}}
    })");
    eng::Scene scene;
    scene.background = {0.3f, 0.6f, 0.9f, 1};
    std::vector<eng::PuppetRenderer*> puppets;
    for (int i = 0; i < 12; ++i) {
        eng::GameObject* o = scene.CreateObject("bee");
        o->SetPosition({-9.0f + 1.63f * static_cast<float>(i), 0.37f * static_cast<float>(i % 5)});
        o->SetRotation(31.7f * static_cast<float>(i));
        o->SetLocalScale({1.4f, i % 3 == 0 ? -1.4f : 1.4f});
        auto* p = o->AddComponent<eng::PuppetRenderer>();
        p->model.Build(std::make_shared<eng::PuppetData>(eng::PuppetData::FromJson(model, "test bee")));
        p->model.SetAnimation("fly");
        puppets.push_back(p);
    }
    scene.Frame();

    app::OffscreenCanvas kept(720, 1280);
    ASSERT_TRUE(kept.ok());
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(renderer);
    auto compare = [&](const char* what) {
        SCOPED_TRACE(what);
        kept.Draw(scene);
        {
            FilledShapes shapes(renderer, 720, 1280);
            eng::DrawScene(scene, shapes, scene.background);
            SDL_RenderFlush(renderer);
        }
        const eng::Color sky = scene.background;
        long drawn = 0, off = 0;
        for (int y = 0; y < 1280; ++y)
            for (int x = 0; x < 720; ++x) {
                Uint32 v = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch)[x];
                Uint8 r, g, b;
                SDL_GetRGB(v, surface->format, &r, &g, &b);
                const eng::Color want{r / 255.0f, g / 255.0f, b / 255.0f, 1}, got = kept.Pixel(x, y);
                if (Near(want, sky) && Near(got, sky)) continue;
                ++drawn;
                off += !Near(want, got);
            }
        EXPECT_GT(drawn, 12 * 600);
        // Only edge pixels may fall the other way: the kept picture lands within a quarter pixel.
        EXPECT_LT(static_cast<double>(off) / static_cast<double>(drawn), 0.06) << off << " of " << drawn;
    };
    compare("as made");
    for (auto* p : puppets) p->gameObject().SetPosition(p->gameObject().position() + eng::Vec2{0.013f, -0.021f});
    scene.Frame();
    compare("moved a little");
    puppets[4]->model.SetSkin("red");
    puppets[7]->model.SetSkin("red");
    scene.Frame();
    compare("a new skin");
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// Each frame starts from the background, also when the first thing drawn is a picture that does not cover
// the whole screen: nothing of the frame before shows through.
TEST(OffscreenCanvas, EveryFrameStartsFromTheBackground) {
    testutil::TempDir dir;
    std::ofstream(dir / "wall.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">
      <rect width="32" height="32" fill="#ff8000"/></svg>)";
    eng::Scene scene;
    scene.background = {0, 0, 0, 1};
    eng::GameObject* disc = scene.CreateObject("disc");
    auto* shape = disc->AddComponent<eng::ShapeRenderer>();
    shape->radius = 3.0f;
    shape->color = {0, 0.25f, 1, 1};
    app::OffscreenCanvas canvas(720, 1280);
    ASSERT_TRUE(canvas.ok());
    canvas.Draw(scene);
    EXPECT_TRUE(Near(canvas.Pixel(360, 640), {0, 0.25f, 1, 1}));

    disc->SetActive(false);
    eng::GameObject* wall = scene.CreateObject("wall");
    wall->SetPosition({-5, 0});
    auto* sprite = wall->AddComponent<eng::SpriteRenderer>();
    sprite->image = (dir / "wall.svg").string();
    sprite->size = {10, 80};  // the left half of the screen and more, top to bottom
    canvas.Draw(scene);
    EXPECT_TRUE(Near(canvas.Pixel(100, 640), {1, 0.5f, 0, 1}));
    EXPECT_TRUE(Near(canvas.Pixel(400, 640), {0, 0, 0, 1}));
}

}  // namespace
