// A swarm drawn from one picture sheet: the same picture as its bees drawn shape by shape, whether the frames
// are copied onto the picture itself or go through the renderer's geometry, and one batch for the whole swarm.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "app/HeadlessGame.h"
#include "app/OffscreenCanvas.h"
#include "app/SdlRenderBackend.h"
#include "engine/drawing/puppet.h"
#include "engine/drawing/sheet.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/bees/BeeController.h"
#include "game/level/LevelController.h"
#include "game/level/StrokeDriver.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Level 5 behind its hint with a swarm let loose over it, some still on their way in, some on the line.
std::unique_ptr<app::HeadlessGame> Swarm(int bees) {
    app::HeadlessOptions o;
    o.launch.levelMode = game::ETypeLevel::NORMAL;
    o.launch.levelNumber = 5;
    auto g = std::make_unique<app::HeadlessGame>(o);
    g->Step(5);
    g->DrawStroke(game::StrokeDriver::HintPoints());
    eng::Scene& scene = g->scene();
    const eng::Template* bee = scene.templates().TryGet("Bee");
    EXPECT_TRUE(bee);
    for (int i = 0; bee && i < bees; ++i) {
        const eng::Vec2 at{-9.0f + 0.9f * static_cast<float>(i % 20), 2.0f + 1.1f * static_cast<float>(i / 20)};
        eng::GameObject* b = scene.Instantiate(*bee, &game::LevelController::Instance->gameObject(), at, 0);
        b->GetComponent<game::BeeController>()->MoveToObjProtected(at, game::TYPEMOVE::NEAR);
    }
    g->StepSeconds(1.2);
    return g;
}

std::vector<std::uint32_t> Pixels(SDL_Surface* s) {
    std::vector<std::uint32_t> out;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    for (int y = 0; argb && y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + y * argb->pitch);
        out.insert(out.end(), row, row + argb->w);
    }
    if (argb) SDL_FreeSurface(argb);
    return out;
}

// Pixels whose colour differs by more than a fifth of the range in a channel, and the mean difference.
std::pair<double, double> Differ(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    EXPECT_EQ(a.size(), b.size());
    long far = 0;
    double sum = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d = std::max(d, std::abs(static_cast<int>((a[i] >> shift) & 255) - static_cast<int>((b[i] >> shift) & 255)));
        sum += d;
        far += d > 48;
    }
    const double n = static_cast<double>(std::max<std::size_t>(a.size(), 1));
    return {static_cast<double>(far) / n, sum / n};
}

void SetSheets(eng::Scene& scene, bool on) {
    for (const auto& o : scene.objects())
        for (const auto& c : o->components())
            if (auto* p = dynamic_cast<eng::PuppetRenderer*>(c.get()); p && o->parent() && o->parent()->tag == "Bee") p->sheet = on;
}

TEST(PictureSheet, SwarmLooksAsItsBeesDrawnShapeByShape) {
    testutil::TempDir dir;
    auto g = Swarm(120);
    eng::Scene& scene = g->scene();
    app::OffscreenCanvas& canvas = g->canvas();
    auto& backend = *static_cast<app::SdlRenderBackend*>(canvas.backend());
    // The shapes themselves first, then the sheet twice over: copied onto the picture, and through geometry
    // (a frame saved through a render target cannot be copied onto).
    SetSheets(scene, false);
    ASSERT_TRUE(canvas.SaveScaled((dir / "warm.png").string()));  // nothing drawn yet: only a picture to save
    canvas.Draw(scene);
    ASSERT_TRUE(canvas.SaveScaled((dir / "shapes.png").string()));
    SetSheets(scene, true);
    canvas.Draw(scene);
    ASSERT_TRUE(canvas.SaveScaled((dir / "copied.png").string()));
    ASSERT_EQ(backend.SaveFrame((dir / "geometry.png").string(), [&] { eng::DrawScene(scene, backend, scene.background); }), "");

    auto read = [&](const char* name) {
        SDL_Surface* s = IMG_Load((dir / name).string().c_str());
        EXPECT_TRUE(s) << name;
        std::vector<std::uint32_t> px = s ? Pixels(s) : std::vector<std::uint32_t>{};
        if (s) SDL_FreeSurface(s);
        return px;
    };
    const auto shapes = read("shapes.png"), copied = read("copied.png"), geometry = read("geometry.png");
    // The bees cover thousands of pixels: a missing or misplaced bee, darkened wings or a wrong beat of
    // them would show in far more than the few edge pixels a quarter pixel of placement moves.
    for (const auto* got : {&copied, &geometry}) {
        auto [far, mean] = Differ(shapes, *got);
        EXPECT_LE(far, 0.002) << (got == &copied ? "copied" : "geometry");
        EXPECT_LE(mean, 0.4) << (got == &copied ? "copied" : "geometry");
    }
    SetSheets(scene, false);
    scene.camera().center.x += 40.0f;  // nothing of the swarm in view: the pictures are not all alike
    canvas.Draw(scene);
    ASSERT_TRUE(canvas.SaveScaled((dir / "away.png").string()));
    EXPECT_GT(Differ(shapes, read("away.png")).first, 0.005);
}

// What the drawing pass hands a back end that draws sheets.
struct CountingBackend : eng::RenderBackend {
    std::vector<std::size_t> batches;  // the copies of each DrawSheet call
    int shapes = 0;
    void BeginFrame(eng::Color) override {}
    void FillPolygon(const std::vector<eng::Vec2>&, eng::Color) override { ++shapes; }
    void FillCircle(eng::Vec2, float, eng::Color) override { ++shapes; }
    void FillMesh(const eng::Mesh&) override { ++shapes; }
    void Text(const std::string&, eng::Vec2, float, eng::Color, int) override {}
    void EndFrame() override {}
    bool DrawsSheets() const override { return true; }
    void DrawSheet(std::uint64_t, const std::vector<SheetItem>& items, const MakeFrame&) override { batches.push_back(items.size()); }
};

TEST(PictureSheet, OneBatchForEveryRunOfOneLookInTheDrawingOrder) {
    auto g = Swarm(200);
    eng::Scene& scene = g->scene();
    std::size_t bees = 0;  // the hives' own too
    for (const auto& o : scene.objects()) bees += o->tag == "Bee" && !o->isDestroying();
    ASSERT_GE(bees, 200u);
    CountingBackend out;
    eng::DrawScene(scene, out, scene.background);
    ASSERT_FALSE(out.batches.empty());
    EXPECT_EQ(out.batches.size(), 1u);
    EXPECT_EQ(out.batches.front(), bees);  // every bee, none drawn shape by shape
    // Something else drawn at the bees' place in the order parts them: the order stays as it was.
    eng::GameObject* between = scene.CreateObject("between");
    auto* r = between->AddComponent<eng::ShapeRenderer>();
    r->sortingLayer = "Object";
    r->sortingOrder = 5;
    eng::GameObject* late = scene.Instantiate(*scene.templates().TryGet("Bee"), &game::LevelController::Instance->gameObject(), {0, 4}, 0);
    (void)late;
    out.batches.clear();
    eng::DrawScene(scene, out, scene.background);
    EXPECT_EQ(out.batches, (std::vector<std::size_t>{bees, 1u}));
}

// See-through shapes over see-through shapes: a frame laid over the screen shows what drawing them there one
// after the other would (here a half red over a half blue over white).
TEST(PictureSheet, FramesOfSeeThroughShapesBlendAsIfDrawnOnTheScreen) {
    eng::PictureSheet sheet(64, 64 * 64);
    eng::Mesh m;
    auto square = [&](eng::Vec2 lo, eng::Vec2 hi, eng::Color c) {
        const int base = static_cast<int>(m.vertices.size());
        for (eng::Vec2 p : {lo, eng::Vec2{hi.x, lo.y}, hi, eng::Vec2{lo.x, hi.y}}) m.vertices.push_back({p, c});
        for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(base + i);
    };
    square({0, 0}, {8, 8}, {0, 0, 1, 0.5f});
    square({4, 0}, {12, 8}, {1, 0, 0, 0.5f});
    const int index = sheet.Add(1, m);
    ASSERT_GE(index, 0);
    const auto& f = sheet.frame(index);
    auto over = [](std::uint32_t px, int bg) {  // the frame's pixel laid over a grey background, per channel
        const double a = (px >> 24) / 255.0;
        std::array<int, 3> out{};
        for (int c = 0; c < 3; ++c) out[c] = static_cast<int>(std::lround(((px >> (16 - 8 * c)) & 255) * a + bg * (1 - a)));
        return out;
    };
    auto at = [&](int x, int y) { return sheet.Pixels(f)[(y - f.top) * sheet.pitchPixels() + (x - f.left)]; };
    struct Case { int x; std::array<int, 3> want; };
    for (const Case& c : {Case{2, {128, 128, 255}}, Case{6, {191, 64, 128}}, Case{10, {255, 128, 128}}}) {
        const auto got = over(at(c.x, 4), 255);
        for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(got[ch], c.want[ch], 2) << "x " << c.x << " channel " << ch;
    }
    EXPECT_EQ(at(14, 4) >> 24, 0u);  // outside both: clear
    EXPECT_EQ(sheet.Find(1), &f);
    // Too wide for the sheet, and the sheet full: not kept (the caller draws shapes or starts the sheet again).
    m.Clear();
    square({0, 0}, {100, 4}, {1, 1, 1, 1});
    EXPECT_EQ(sheet.Add(2, m), -1);
    m.Clear();
    square({0, 0}, {50, 50}, {1, 1, 1, 1});
    EXPECT_EQ(sheet.Add(3, m), -1);
}

}  // namespace
