/*
 * Draws the water from the zone outline as gradient quads, streaks and circles, and keeps no
 * animation state: motion is computed from the scene time, and variety comes from hashes of an
 * index, so a streak or bubble keeps its character from frame to frame. Draw paints the body
 * columns with their sheen first, then streaks if the shape is tall, then bubbles over them.
 * Surface gives the top edge to columns and bubbles alike, so both agree on where the water ends.
 */
#include "game/props/WaterLook.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace game {

namespace {

const eng::Color kDeep{0.06f, 0.24f, 0.55f, 0.92f};
const eng::Color kShallow{0.2f, 0.56f, 0.9f, 0.8f};
const eng::Color kSheen{0.85f, 0.96f, 1.0f, 0.85f};
const eng::Color kBubble{0.88f, 0.97f, 1.0f, 0.75f};
constexpr float kColumn = 0.2f;      // world units per drawn column
constexpr float kSheenDepth = 0.09f;

}  // namespace

void WaterLook::Load(const eng::FieldReader& f) {
    Renderer::Load(f);
    if (f.Has("points")) SetOutline(f.Points("points"));
    waveHeight = f.Float("waveHeight", waveHeight);
    bubbles = f.Int("bubbles", bubbles);
    if (waveHeight < 0) f.Fail("waveHeight", "must not be negative");
    if (bubbles < 0) f.Fail("bubbles", "must not be negative");
}

// Two waves running the same way at different speeds, so the surface never repeats at a glance.
float WaterLook::Surface(float x, float t) const {
    float still = outline_.Top(x);
    float depth = still - outline_.Bottom(x);
    // The swell is held to a quarter of the depth, so shallow ends stay calm: with waveHeight 0.1,
    // a depth of 0.2 gives 0.05.
    float swell = std::min(waveHeight, depth * 0.25f);
    // The weights sum to 1, so the wave term stays within plus or minus swell; as the level is
    // first lowered by swell, crests do not rise above the outline's top.
    return still - swell + swell * (0.65f * std::sin(x * 2.1f - t * 2.4f) + 0.35f * std::sin(x * 3.7f - t * 3.9f + 1.3f));
}

void WaterLook::Draw(eng::RenderBackend& out, const eng::Camera& cam) {
    if (outline_.empty()) return;
    const eng::GameObject& o = gameObject();
    auto screen = [&](eng::Vec2 p) { return cam.WorldToScreen(o.TransformPoint(p)); };
    float t = static_cast<float>(scene().time().time);
    float width = outline_.right() - outline_.left();
    // Rounding up and then sharing the width evenly ends the last column at the right edge: a
    // width of 0.5 gives 3 columns of about 0.167.
    int columns = std::max(1, static_cast<int>(std::ceil(width / kColumn)));
    float step = width / static_cast<float>(columns);
    float lowest = outline_.Bottom(outline_.left() + width / 2);
    float highest = outline_.Top(outline_.left() + width / 2);
    for (int i = 0; i < columns; ++i) {
        float x0 = outline_.left() + step * static_cast<float>(i), x1 = x0 + step;
        float b0 = outline_.Bottom(x0), b1 = outline_.Bottom(x1);
        float s0 = Surface(x0, t), s1 = Surface(x1, t);
        // The floor keeps the divisions below finite when the outline has no height at its middle.
        float span = std::max(0.01f, highest - lowest);
        eng::Color c0 = eng::Color::Lerp(kDeep, kShallow, std::clamp((b0 - lowest) / span, 0.0f, 1.0f));
        eng::Color c1 = eng::Color::Lerp(kDeep, kShallow, std::clamp((b1 - lowest) / span, 0.0f, 1.0f));
        out.FillGradient({screen({x0, b0}), screen({x1, b1}), screen({x1, s1}), screen({x0, s0})},
                         {c0, c1, kShallow, kShallow});
        // The sheen: a light rim on the surface whose brightness runs along with the waves.
        float k0 = 0.5f + 0.5f * std::sin(x0 * 1.3f - t * 1.8f), k1 = 0.5f + 0.5f * std::sin(x1 * 1.3f - t * 1.8f);
        eng::Color h0 = kSheen, h1 = kSheen;
        // The factor runs from 0.3 to 1, so the rim dims between the bright spots but does not
        // vanish.
        h0.a *= 0.3f + 0.7f * k0 * k0;
        h1.a *= 0.3f + 0.7f * k1 * k1;
        out.FillGradient({screen({x0, s0 - kSheenDepth}), screen({x1, s1 - kSheenDepth}), screen({x1, s1}), screen({x0, s0})},
                         {eng::Color::Lerp(kShallow, h0, 0.4f), eng::Color::Lerp(kShallow, h1, 0.4f), h1, h0});
    }

    // A column taller than it is wide is a fall: light streaks run down it.
    if (highest - lowest > 2.0f * width) {
        int lanes = std::max(2, static_cast<int>(width / 0.35f));
        for (int i = 0; i < lanes; ++i) {
            float x = outline_.left() + width * (static_cast<float>(i) + 0.5f) / static_cast<float>(lanes);
            float speed = 5.0f + 3.0f * Hash01(i, 71), length = 0.6f + 0.8f * Hash01(i, 73);
            float spacing = 2.2f + 1.5f * Hash01(i, 79);
            float bottom = outline_.Bottom(x), top = outline_.Top(x);
            // The shift wraps after one spacing, the distance between streaks, so at the wrap the
            // pattern falls on itself and the jump does not show.
            float shift = std::fmod(t * speed + spacing * 10.0f * Hash01(i, 83), spacing);
            for (float y = top - shift; y - length > bottom; y -= spacing)
                out.Polyline({screen({x, y}), screen({x, y - length})}, 0.06f * cam.PixelsPerUnit(), kSheen, kShallow);
        }
    }

    // Scaled to the width: 6 bubbles per 4 units make 3 on a width of 2.
    int count = std::max(1, static_cast<int>(std::round(static_cast<float>(bubbles) * width / 4.0f)));
    float ppu = cam.PixelsPerUnit();
    for (int i = 0; i < count; ++i) {
        float period = 1.6f + 1.4f * Hash01(i, 53);
        // The share of the rise already done, from 0 at the bottom to just under 1 at the top; the
        // hash staggers the bubbles so they do not rise together.
        float age = std::fmod(t / period + Hash01(i, 59), 1.0f);
        float x0 = outline_.left() + step + (width - 2 * step) * Hash01(i, 61);
        float bottom = outline_.Bottom(x0), top = Surface(x0, t) - 0.12f;
        // Too shallow here for a visible rise, so this bubble is left out.
        if (top - bottom < 0.3f) continue;
        float x = x0 + 0.08f * std::sin(age * 11.0f + static_cast<float>(i));
        float y = bottom + 0.15f + (top - bottom - 0.15f) * age;
        float r = (0.05f + 0.06f * Hash01(i, 67)) * (0.7f + 0.3f * age);
        eng::Vec2 at = screen({x, y});
        out.FillCircle(at, r * ppu, kBubble);
        eng::Color inner = kShallow;
        inner.a = 0.9f;
        out.FillCircle(at, r * ppu * 0.62f, inner);
        out.FillCircle(at + eng::Vec2{-r * ppu * 0.3f, -r * ppu * 0.3f}, r * ppu * 0.22f, kSheen);
    }
}

}  // namespace game
