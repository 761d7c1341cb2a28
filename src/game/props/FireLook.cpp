/*
 * Draws a burning zone from its outline, the scene's time and Hash01 alone, so no flame or ember
 * is stored between frames. The outline comes from Load or SetOutline, and without one Draw does
 * nothing. Each frame is painted from back to front: the glow, the rows of flames from the bottom
 * up, then the embers. Shapes are worked out in the object's own frame and go through its
 * transform and the camera last.
 */
#include "game/props/FireLook.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace game {

namespace {

const eng::Color kGlow{1.0f, 0.45f, 0.1f, 0.28f};
const eng::Color kFlames[] = {{0.86f, 0.16f, 0.06f, 0.95f}, {1.0f, 0.52f, 0.08f, 0.95f}, {1.0f, 0.88f, 0.3f, 0.95f}};
// Shares its layer index with kFlames and kFlameWidth, from the large back flame to the small
// front one; a factor above 1 lets the tip pass its row.
const float kFlameHeight[] = {1.55f, 1.1f, 0.65f};  // of the zone's height at that column
const float kFlameWidth[] = {1.0f, 0.72f, 0.42f};   // of the tongue spacing
const eng::Color kEmbers[] = {{1.0f, 0.8f, 0.25f, 1.0f}, {1.0f, 0.5f, 0.12f, 1.0f}};
constexpr float kEmberRise = 2.2f;  // world units an ember climbs above the fire
constexpr float kRowHeight = 1.5f;  // world units between the rows of a tall fire

}  // namespace

void FireLook::Load(const eng::FieldReader& f) {
    Renderer::Load(f);
    if (f.Has("points")) SetOutline(f.Points("points"));
    tongueWidth = f.Float("tongueWidth", tongueWidth);
    embers = f.Int("embers", embers);
    // Draw divides by tongueWidth, so it must stay clear of zero; the negated test also turns down
    // a NaN.
    if (!(tongueWidth > 0.05f)) f.Fail("tongueWidth", "must be above 0.05");
    if (embers < 0) f.Fail("embers", "must not be negative");
}

void FireLook::Fill(eng::RenderBackend& out, const eng::Camera& cam, const std::vector<eng::Vec2>& local,
                    eng::Color c) {
    const eng::GameObject& o = gameObject();
    for (const auto& tri : eng::Triangulate(local)) {
        std::vector<eng::Vec2> screen;
        for (auto p : tri) screen.push_back(cam.WorldToScreen(o.TransformPoint(p)));
        out.FillPolygon(screen, c);
    }
}

void FireLook::Draw(eng::RenderBackend& out, const eng::Camera& cam) {
    if (outline_.empty()) return;
    float t = static_cast<float>(scene().time().time);
    float width = outline_.right() - outline_.left();
    // Rounded so that whole tongues fill the width: 4 units at 0.55 give 7.27, so 7 tongues 0.571
    // apart.
    int tongues = std::max(1, static_cast<int>(std::round(width / tongueWidth)));
    float step = width / static_cast<float>(tongues);

    // The glow over the whole fire breathes a little, out of step with the flames.
    eng::Color glow = kGlow;
    // The factor stays between 0.5 and 1, which keeps the alpha between 0.14 and 0.28.
    glow.a *= 0.75f + 0.25f * std::sin(t * 9.0f) * std::sin(t * 3.7f + 1.0f);
    Fill(out, cam, outline_.points(), glow);

    // A tall fire is a wall of rows, each row's flames licking into the one above.
    float height = outline_.Top(outline_.left() + width / 2) - outline_.Bottom(outline_.left() + width / 2);
    // Measured at the middle column: a height of 4 gives 2.67, so 3 rows.
    int rows = std::max(1, static_cast<int>(std::ceil(height / kRowHeight)));
    for (int row = 0; row < rows; ++row) {
        for (int layer = 0; layer < 3; ++layer) {
            for (int i = 0; i < tongues; ++i) {
                float x = outline_.left() + step * (static_cast<float>(i) + 0.5f);
                float bottom = outline_.Bottom(x), top = outline_.Top(x);
                float span = rows == 1 ? top - bottom : kRowHeight;
                float base = bottom + span * static_cast<float>(row);
                // A column lower than the middle one runs out of height first and skips the upper
                // rows.
                if (base >= top) continue;
                int seed = i + 97 * row;
                float speed = 5.0f + 4.0f * Hash01(seed, layer);
                float phase = 6.283f * Hash01(seed, 7 + layer);
                // Stays between 0.56 and 1, so a flame neither dies out nor outgrows its layer's
                // height.
                float flicker = 0.78f + 0.14f * std::sin(t * speed + phase) + 0.08f * std::sin(t * speed * 2.3f + phase);
                float h = std::max(0.2f, span * kFlameHeight[layer] * flicker);
                float half = step * kFlameWidth[layer] * 0.6f;
                float sway = 0.18f * step * std::sin(t * speed * 0.7f + phase);
                // The base stays put, the waist takes half the sway and the tip all of it, so the
                // flame bends.
                Fill(out, cam,
                     {{x - half, base}, {x + half, base}, {x + half * 0.7f + sway * 0.5f, base + h * 0.45f},
                      {x + sway, base + h}, {x - half * 0.7f + sway * 0.5f, base + h * 0.45f}},
                     kFlames[layer]);
            }
        }
    }

    // Embers: each climbs from the flames on its own period, drifting and fading.
    const eng::GameObject& o = gameObject();
    int count = std::max(1, static_cast<int>(std::round(static_cast<float>(embers) * width / 4.0f)));
    for (int i = 0; i < count; ++i) {
        float period = 1.1f + 0.9f * Hash01(i, 31);
        float age = std::fmod(t / period + Hash01(i, 37), 1.0f);
        float x0 = outline_.left() + width * Hash01(i, 41);
        float x = x0 + 0.25f * std::sin(age * 7.0f + static_cast<float>(i));
        // The height is read at x0, not at the drifting x, so a sloping top does not disturb the
        // climb. An ember starts 0.2 below the top and ends 2 above it.
        float y = outline_.Top(x0) - 0.2f + age * kEmberRise;
        eng::Color c = kEmbers[i % 2];
        c.a *= 1.0f - age * age;
        float r = (0.09f - 0.05f * age) * cam.PixelsPerUnit();
        out.FillCircle(cam.WorldToScreen(o.TransformPoint({x, y})), r, c);
    }
}

}  // namespace game
