/*
 * Checks the camera mapping, triangulation, drawing order and the shape, line and particle
 * renderers without opening a window. A recording backend takes the place of a real one: a test
 * builds a scene, draws it, then inspects the stored calls. Those calls are in screen pixels, so
 * tests either scale their expected values by the camera's pixels per unit or map points back to
 * the world. The last test builds renderers from JSON templates and expects a bad component to be
 * refused with an error that says where the trouble is.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/interface/ui.h"
#include "polygon.h"

namespace {

using eng::Color;
using eng::Vec2;

// Keeps every drawing call, in order.
struct RecordingBackend : eng::RenderBackend {
    // One record serves all kinds of call. Circles and text store a single point, size holds a
    // radius, line width or text height, and the two colours differ only where a polyline has a
    // gradient.
    struct Call {
        std::string kind;
        std::vector<Vec2> points;
        float size = 0.0f;
        Color from, to;
    };
    std::vector<Call> calls;
    void BeginFrame(Color c) override { calls.push_back({"begin", {}, 0.0f, c, c}); }
    void FillPolygon(const std::vector<Vec2>& p, Color c) override { calls.push_back({"polygon", p, 0.0f, c, c}); }
    void FillCircle(Vec2 center, float r, Color c) override { calls.push_back({"circle", {center}, r, c, c}); }
    void Polyline(const std::vector<Vec2>& p, float w, Color a, Color b) override {
        calls.push_back({"polyline", p, w, a, b});
    }
    // The string and the last argument are dropped, so tests can check where and how large text
    // is, but not what it says.
    void Text(const std::string&, Vec2 anchor, float h, Color c, int) override {
        calls.push_back({"text", {anchor}, h, c, c});
    }
    void EndFrame() override { calls.push_back({"end", {}, 0.0f, {}, {}}); }
    // Returns copies in drawing order, so the first and last elements are the earliest and latest
    // calls of that kind.
    std::vector<Call> Of(const std::string& kind) const {
        std::vector<Call> out;
        for (const auto& c : calls)
            if (c.kind == kind) out.push_back(c);
        return out;
    }
};

using testutil::SignedArea;

// Even-odd: whether a point is inside an outline of any shape.
bool InsideOutline(Vec2 p, const std::vector<Vec2>& poly) {
    // Casts a ray to the right of the point and flips the flag at each edge it crosses; an odd
    // number of crossings means inside. Winding does not matter.
    bool in = false;
    // j trails i by one and starts at the last vertex, which covers the closing edge. The first
    // condition holds only when the edge's ends lie on different sides of the point's height, so
    // the division below never meets a horizontal edge. For an empty outline the start value of j
    // wraps round, but the loop body does not run.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

void ExpectNear(Vec2 a, Vec2 b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

TEST(Camera, MapsThePortraitScreenToTheWorldAndBack) {
    eng::Camera cam;  // 720x1280 screen, 18 units from the middle to the top
    struct Case { Vec2 center, world, screen; };
    // 640 pixels cover 18 units, about 35.56 pixels per unit, so half the width is 10.125 units.
    const float halfWidth = 360.0f / cam.PixelsPerUnit();
    const Case cases[] = {
        {{0, 0}, {0, 0}, {360, 640}},
        {{0, 0}, {0, 18}, {360, 0}},               // world up is screen up
        {{0, 0}, {-halfWidth, -18}, {0, 1280}},    // bottom-left corner
        {{3, -2}, {3, -2}, {360, 640}},            // the centre follows the camera
        {{3, -2}, {4, -2}, {360 + cam.PixelsPerUnit(), 640}},
    };
    for (const auto& c : cases) {
        cam.center = c.center;
        ExpectNear(cam.WorldToScreen(c.world), c.screen);
        ExpectNear(cam.ScreenToWorld(c.screen), c.world);
    }
}

// A screen too narrow for the width asked for shows it all and grows upwards from the same bottom edge.
TEST(Camera, KeepsItsWidthOnNarrowScreensAndItsBottomEdgeInPlace) {
    struct Case { Vec2 screen; Vec2 bottomLeft, topRight; };  // world corners seen at the screen's corners
    // At 720x1680 the height rule would show only 18 * 720 / 1680 = 7.7 units to each side, less
    // than 10, so the width decides: 720 / 20 = 36 pixels per unit and 1680 / 36 = 46.667 units of
    // height, from -18 up to 28.667. At 540x1440 the same sum gives 27 pixels per unit and a top
    // of 35.333.
    const Case cases[] = {
        {{720, 1280}, {-10.125f, -18}, {10.125f, 18}},   // wide enough already: the height rules
        {{720, 960}, {-13.5f, -18}, {13.5f, 18}},        // wider still: more to the sides
        {{720, 1680}, {-10, -18}, {10, 28.6667f}},       // 9:21: the whole width, more sky on top
        {{540, 1440}, {-10, -18}, {10, 35.3333f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        eng::Camera cam;
        cam.halfHeight = 18;
        cam.minHalfWidth = 10;
        cam.screenSize = c.screen;
        // Screen y grows downwards, so the bottom-left corner is at the full screen height and the
        // top-right one at zero.
        ExpectNear(cam.ScreenToWorld({0, c.screen.y}), c.bottomLeft);
        ExpectNear(cam.ScreenToWorld({c.screen.x, 0}), c.topRight);
        // 28.6667 is off by about 0.00003 units, which at 36 pixels per unit comes to 0.0012
        // pixels, just over the default tolerance.
        ExpectNear(cam.WorldToScreen(c.topRight), {c.screen.x, 0}, 0.01f);  // the corners above are rounded
    }
}

TEST(Triangulate, FillsSimpleOutlinesOfEitherWindingExactly) {
    std::vector<Vec2> star;
    // Ten points 36 degrees apart, alternating between radius 3 and radius 1, which gives five
    // concave corners.
    for (int i = 0; i < 10; ++i) star.push_back(eng::Rotate({i % 2 ? 1.0f : 3.0f, 0.0f}, 36.0f * i));
    const std::vector<std::vector<Vec2>> outlines = {
        {{0, 0}, {2, 0}, {2, 2}, {0, 2}},                                   // square
        {{0, 0}, {0, 2}, {2, 2}, {2, 0}},                                   // square, clockwise
        {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}},                   // L
        {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},   // U
        {{0, 3}, {1, 3}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}, {0, 0}},   // U, clockwise
        star,
        {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}},   // points on straight runs
    };
    for (const auto& outline : outlines) {
        auto tris = eng::Triangulate(outline);
        float sum = 0.0f;
        for (const auto& t : tris) {
            ASSERT_EQ(t.size(), 3u);
            // Absolute areas are summed, so the triangles may come out in either winding.
            sum += std::fabs(SignedArea(t));
            // A concave outline must not be filled outside its edges.
            Vec2 centroid = (t[0] + t[1] + t[2]) / 3.0f;
            // A triangle of almost no area, as points on a straight run can produce, has its
            // centroid on an edge, where the inside test could go either way.
            if (std::fabs(SignedArea(t)) > 1e-6f) {
                EXPECT_TRUE(InsideOutline(centroid, outline));
            }
        }
        // Together with the centroid check this rules out gaps and overlaps: an overlap would push
        // the sum above the outline's area and a gap would leave it below.
        EXPECT_NEAR(sum, std::fabs(SignedArea(outline)), 1e-3f);
        // A simple outline of n points splits into n - 2 triangles; fewer are allowed because
        // points on straight runs may be skipped.
        EXPECT_LE(tris.size(), outline.size() - 2);
    }
    // Two points enclose no area, so the result is an empty list rather than an error.
    EXPECT_TRUE(eng::Triangulate({{0, 0}, {1, 1}}).empty());
}

TEST(DrawScene, SortsByLayerThenOrderThenCreationAndDrawsTheInterfaceLast) {
    eng::Scene scene;
    RecordingBackend out;
    struct Placed { const char* layer; int order; float id; };
    // Created in this order; each circle's radius tells which one it is.
    const Placed placed[] = {{"Effect", 0, 1}, {"Background", 0, 2}, {"Object", 2, 3}, {"Object", -1, 4},
                          {"Default", 0, 5}, {"Puddles", 0, 6},   {"Line", 0, 7},   {"Platform", 0, 8},
                          {"Object", 2, 9}};
    for (const auto& s : placed) {
        auto* r = scene.CreateObject("r")->AddComponent<eng::ShapeRenderer>();
        r->sortingLayer = s.layer;
        r->sortingOrder = s.order;
        // The radius is in world units, so dividing by the scale makes the recorded pixel radius
        // equal to the id.
        r->radius = s.id / scene.camera().PixelsPerUnit();
    }
    // If this object or the disabled one below were drawn, its circle would add an entry to the
    // list of ids and fail the comparison.
    scene.CreateObject("off")->AddComponent<eng::ShapeRenderer>()->gameObject().SetActive(false);
    scene.CreateObject("disabled")->AddComponent<eng::ShapeRenderer>()->SetEnabled(false);
    scene.CreateObject("panel")->AddComponent<eng::UIImage>();

    eng::DrawScene(scene, out, {0.1f, 0.2f, 0.3f, 1.0f});

    std::vector<int> ids;
    // Rounding removes the float error left by dividing by the scale and multiplying it back.
    for (const auto& c : out.Of("circle")) ids.push_back(static_cast<int>(std::lround(c.size)));
    // The layers come out as Background, Default, Puddles, Platform, Object, Line, Effect. Within
    // Object, 4 goes first with order -1, while 3 and 9 tie on order 2 and keep the order in which
    // they were created.
    EXPECT_EQ(ids, (std::vector<int>{2, 5, 6, 8, 4, 3, 9, 7, 1}));
    // Stops the test here if calls are lacking, since the index size() - 2 below would otherwise
    // wrap round.
    ASSERT_GE(out.calls.size(), 3u);
    EXPECT_EQ(out.calls.front().kind, "begin");
    EXPECT_FLOAT_EQ(out.calls.front().from.b, 0.3f);
    EXPECT_EQ(out.calls[out.calls.size() - 2].kind, "polygon");  // the panel, over the world
    EXPECT_EQ(out.calls.back().kind, "end");
}

TEST(ShapeRenderer, DrawsInTheObjectsPose) {
    eng::Scene scene;
    RecordingBackend out;
    eng::GameObject* o = scene.CreateObject("box");
    o->SetPosition({2, 3});
    o->SetRotation(90.0f);
    o->SetLocalScale({2, 2});
    auto* r = o->AddComponent<eng::ShapeRenderer>();
    r->shape = eng::ShapeRenderer::Shape::Box;
    r->size = {2, 1};  // local x from -1 to 1, y from -0.5 to 0.5; turned and doubled: x 1..3, y 1..5
    eng::DrawScene(scene, out, {});
    auto polys = out.Of("polygon");
    ASSERT_EQ(polys.size(), 1u);
    // Absolute distances from the centre accept the corners in any order. The local corner (1,
    // 0.5) doubles to (2, 1), turns to (-1, 2) and lands at (1, 5), which is 1 away in x and 2
    // away in y.
    for (Vec2 p : polys[0].points) {
        Vec2 w = scene.camera().ScreenToWorld(p);
        EXPECT_NEAR(std::fabs(w.x - 2.0f), 1.0f, 1e-3f);
        EXPECT_NEAR(std::fabs(w.y - 3.0f), 2.0f, 1e-3f);
    }
}

TEST(LineRenderer, WidthAndGradientAlongTheLine) {
    eng::Scene scene;
    eng::GameObject* o = scene.CreateObject("line");
    // The shift by one unit is what tells the two modes apart: the first point appears at x = 1
    // when points are local and at x = 0 when they are world positions.
    o->SetPosition({1, 0});
    auto* line = o->AddComponent<eng::LineRenderer>();
    line->points = {{0, 0}, {1, 0}, {3, 0}};
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    const float ppu = scene.camera().PixelsPerUnit();

    struct Case { bool useLocal; float startWidth, endWidth; };
    for (const Case& c : {Case{true, 0.2f, 0.2f}, Case{false, 0.2f, 0.2f}, Case{true, 0.1f, 0.4f}}) {
        line->useLocal = c.useLocal;
        line->startWidth = c.startWidth;
        line->endWidth = c.endWidth;
        // A new backend for each case, because the recorded calls pile up and are never cleared.
        RecordingBackend out;
        eng::DrawScene(scene, out, {});
        auto parts = out.Of("polyline");
        ASSERT_FALSE(parts.empty());
        Vec2 first = scene.camera().ScreenToWorld(parts.front().points.front());
        ExpectNear(first, c.useLocal ? Vec2{1, 0} : Vec2{0, 0});
        EXPECT_FLOAT_EQ(parts.front().from.r, 1.0f);
        EXPECT_FLOAT_EQ(parts.back().to.b, 1.0f);
        // With equal widths at both ends the whole line goes out as one polyline, gradient
        // included.
        if (c.startWidth == c.endWidth) {
            ASSERT_EQ(parts.size(), 1u);
            EXPECT_NEAR(parts[0].size, c.startWidth * ppu, 1e-3f);
            continue;
        }
        // A taper goes segment by segment, widening, with the colour continuous at the joins.
        ASSERT_EQ(parts.size(), 2u);
        // Each segment has a single width strictly between the two ends, so the first is already
        // wider than the start and the last is still narrower than the end.
        EXPECT_GT(parts[1].size, parts[0].size);
        EXPECT_GT(parts[0].size, c.startWidth * ppu);
        EXPECT_LT(parts[1].size, c.endWidth * ppu);
        EXPECT_FLOAT_EQ(parts[0].to.r, parts[1].from.r);
        // The gradient follows length, not point index: the join lies 1 unit along a line of 3, so
        // red has dropped from 1 to 2/3. Counting by index would give 1/2.
        EXPECT_NEAR(parts[0].to.r, 2.0f / 3.0f, 1e-4f);  // a third of the way along
    }
}

// A dashed line keeps its dashes and gaps their length across corners; a marker stroke lays its rim under
// the ink and an opaque sheen over it, so no join shows through.
TEST(LineRenderer, DashesKeepTheirLengthsAndAMarkerStrokeLaysRimInkAndSheen) {
    eng::Scene scene;
    auto* line = scene.CreateObject("line")->AddComponent<eng::LineRenderer>();
    line->points = {{0, 0}, {1.8f, 0}, {1.8f, 1.7f}};  // 3.5 units with a corner inside the second dash
    line->startColor = line->endColor = {1, 1, 1, 1};
    line->dash = 1.0f;
    line->gap = 0.5f;
    const float ppu = scene.camera().PixelsPerUnit();
    // Adds up the segments in pixels and converts the total to world units, so a dash that bends
    // is measured along its path.
    auto lengthOf = [&](const RecordingBackend::Call& c) {
        float len = 0.0f;
        for (std::size_t i = 1; i < c.points.size(); ++i) len += Vec2::Distance(c.points[i - 1], c.points[i]);
        return len / ppu;
    };
    RecordingBackend dashed;
    eng::DrawScene(scene, dashed, {});
    auto dashes = dashed.Of("polyline");
    ASSERT_EQ(dashes.size(), 3u);  // 1 dash, 0.5 gap, 1 dash round the corner, 0.5 gap, 0.5 left
    EXPECT_NEAR(lengthOf(dashes[0]), 1.0f, 1e-3f);
    EXPECT_NEAR(lengthOf(dashes[1]), 1.0f, 1e-3f);
    // The second dash runs from 1.5 to 2.5 units along the line and the corner sits at 1.8, so it
    // needs three points: its two ends and the corner.
    EXPECT_EQ(dashes[1].points.size(), 3u) << "the corner belongs to the dash";
    EXPECT_NEAR(lengthOf(dashes[2]), 0.5f, 1e-3f);
    ExpectNear(scene.camera().ScreenToWorld(dashes[1].points.front()), {1.5f, 0});

    // A dash length of zero turns dashing off even though the gap is still 0.5; the line is then
    // drawn whole, once per layer.
    line->dash = 0.0f;
    line->outlineWidth = 0.05f;
    line->outlineColor = {0, 0, 0, 1};
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    line->highlightColor = {1, 1, 1, 0.5f};
    RecordingBackend marker;
    eng::DrawScene(scene, marker, {});
    auto layers = marker.Of("polyline");
    ASSERT_EQ(layers.size(), 3u);
    // The rim sticks out by the outline width on both sides, so it adds 2 * 0.05 = 0.1 to the
    // line's width.
    EXPECT_NEAR(layers[0].size, (line->startWidth + 0.1f) * ppu, 1e-3f);
    EXPECT_FLOAT_EQ(layers[0].from.r, 0.0f);
    EXPECT_FLOAT_EQ(layers[1].from.r, 1.0f);
    EXPECT_FLOAT_EQ(layers[1].to.b, 1.0f);
    EXPECT_LT(layers[2].size, layers[1].size);
    // The highlight's alpha of 0.5 sets how far the ink is mixed towards white, and the mixed
    // colour is drawn opaque. Over red ink, green becomes 0 + 0.5 * (1 - 0) = 0.5.
    EXPECT_FLOAT_EQ(layers[2].from.a, 1.0f);
    EXPECT_NEAR(layers[2].from.g, 0.5f, 1e-4f);  // half way from the red ink to white
}

// Runs a burst in a new scene and returns the circles of all its frames in one list, so the count
// keeps growing for as long as particles are drawn.
std::vector<RecordingBackend::Call> BurstFrames(std::uint64_t seed, int frames) {
    eng::Scene scene;
    // Seeded before the effect exists, so that no random number is taken from another sequence.
    scene.random().Seed(seed);
    RecordingBackend out;
    // With a backend set, Frame both advances the scene and draws it, so no separate DrawScene
    // call is needed.
    scene.SetRenderBackend(&out);
    auto* fx = scene.CreateObject("fx")->AddComponent<eng::ParticleEffect>();
    fx->count = 8;
    fx->lifetime = 0.5f;
    for (int i = 0; i < frames; ++i) scene.Frame();
    return out.Of("circle");
}

TEST(ParticleEffect, BurstIsSeededSpreadsFadesAndEnds) {
    // Twenty frames are about a third of a second, within the lifetime of 0.5 s, so the last
    // circles recorded belong to particles that are still fading.
    auto a = BurstFrames(7, 20), b = BurstFrames(7, 20), c = BurstFrames(8, 20);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    bool differs = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ExpectNear(a[i].points[0], b[i].points[0], 1e-6f);
        // The size check comes first and guards the index, since another seed may yield fewer
        // circles; a shorter list also counts as a difference.
        differs = differs || i >= c.size() || Vec2::Distance(a[i].points[0], c[i].points[0]) > 1e-3f;
    }
    EXPECT_TRUE(differs);
    Vec2 origin = eng::Camera{}.WorldToScreen({0, 0});
    // The front is a circle from the first frame that drew any and the back is one from the last,
    // so this compares early with late, not one particle with itself.
    EXPECT_GT(Vec2::Distance(a.back().points[0], origin), Vec2::Distance(a.front().points[0], origin));
    EXPECT_LT(a.back().from.a, a.front().from.a);
    // 0.5 s at 60 frames per second: nothing is left to draw well before frame 40.
    EXPECT_EQ(BurstFrames(7, 40).size(), BurstFrames(7, 35).size());
}

TEST(Renderers, LoadTheirFieldsFromTemplatesAndRefuseBadOnes) {
    // In nlohmann's brace syntax a list made up of pairs that each start with a string becomes an
    // object, and other lists become arrays. That is why the points, pairs of numbers, stay nested
    // arrays.
    const nlohmann::json good = {
        {"name", "thing"},
        {"components",
         {{{"type", "ShapeRenderer"}, {"shape", "polygon"}, {"points", {{0, 0}, {1, 0}, {0, 1}}},
           {"sortingLayer", "Object"}, {"sortingOrder", 3}, {"color", {1, 0, 0}}},
          {{"type", "LineRenderer"}, {"startWidth", 0.5}, {"color", {0, 1, 0, 0.5}}}}}};
    eng::Scene scene;
    eng::GameObject* o = scene.Instantiate(eng::Template::FromJson(good, "thing.json"));
    auto* shape = o->GetComponent<eng::ShapeRenderer>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->shape, eng::ShapeRenderer::Shape::Polygon);
    EXPECT_EQ(shape->points.size(), 3u);
    EXPECT_EQ(shape->sortingLayer, "Object");
    EXPECT_EQ(shape->sortingOrder, 3);
    EXPECT_FLOAT_EQ(shape->color.g, 0.0f);
    auto* line = o->GetComponent<eng::LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_FLOAT_EQ(line->startWidth, 0.5f);
    EXPECT_FLOAT_EQ(line->endColor.a, 0.5f);  // both ends take the colour when no gradient is given

    struct Bad { nlohmann::json component; const char* field; };
    // Each component has one fault, paired with text the error must contain. A bad list element is
    // reported with its index, as in colors[1], and a missing picture by its file name rather than
    // by the field.
    const Bad bad[] = {
        {{{"type", "ShapeRenderer"}, {"radius", "big"}}, "radius"},
        {{{"type", "ShapeRenderer"}, {"shape", "polygon"}, {"points", {{0, 0}, {1, 0}}}}, "points"},
        {{{"type", "ShapeRenderer"}, {"shape", "hexagon"}}, "shape"},
        {{{"type", "ParticleEffect"}, {"lifetime", 0}}, "lifetime"},
        {{{"type", "ParticleEffect"}, {"colors", {{1, 0, 0}, "gold"}}}, "colors[1]"},
        {{{"type", "ParticleEffect"}, {"colors", 3}}, "colors"},
        {{{"type", "LineRenderer"}, {"gap", -1}}, "gap"},
        {{{"type", "SpriteRenderer"}, {"image", "no_such_picture.svg"}}, "no_such_picture.svg"},
    };
    for (const auto& b : bad) {
        // array() makes the one-element list explicit, because braces round a single json value
        // may copy that value instead of wrapping it.
        nlohmann::json j = {{"name", "bad"}, {"components", nlohmann::json::array({b.component})}};
        try {
            // The refusal has to come while the template is read, so no scene is needed here.
            eng::Template::FromJson(j, "bad.json");
            // Records the failure without leaving the loop, so the remaining cases still run. An
            // exception of another type is not caught below and fails the test.
            ADD_FAILURE() << "accepted " << b.component.dump();
        } catch (const eng::DataError& e) {
            EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(b.field), std::string::npos) << e.what();
        }
    }
}

}  // namespace
