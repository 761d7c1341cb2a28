/*
 * Simulates and draws a short burst of glass. Burst scatters the pieces over the outline, OnUpdate
 * moves them and ages the whole burst, and Draw paints the flash and the fading pieces from that
 * shared age. OnStart reads the sound flag once, so it has to be set before then.
 */
#include "game/props/GlassShards.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.h"
#include "game/level/ZoneOutline.h"
#include "game/sound/AudioManager.h"

namespace game {

namespace {

const eng::Color kShard{0.62f, 0.86f, 0.97f, 0.92f};
const eng::Color kShardRim{0.2f, 0.5f, 0.68f, 0.95f};
const eng::Color kShardEdge{1.0f, 1.0f, 1.0f, 0.95f};
const eng::Color kFlash{1.0f, 1.0f, 1.0f, 0.8f};
constexpr float kFlashSeconds = 0.18f;
constexpr float kPiecesPerUnit2 = 10.0f;  // pieces per square world unit of pane
constexpr int kMaxPieces = 90;

// Three small outlines a piece may take, around its centre, unit size.
const std::vector<eng::Vec2> kShapes[] = {
    {{-0.5f, -0.4f}, {0.55f, -0.3f}, {-0.1f, 0.6f}},
    {{-0.4f, -0.5f}, {0.5f, -0.2f}, {0.3f, 0.5f}, {-0.5f, 0.3f}},
    {{-0.2f, -0.6f}, {0.3f, -0.4f}, {0.1f, 0.7f}},
};

}  // namespace

void GlassShards::Burst(const std::vector<eng::Vec2>& outline) {
    outline_ = outline;
    ZoneOutline o(outline);
    float lo = 1e9f, hi = -1e9f;
    for (auto p : outline) {
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
    }
    eng::Vec2 centre{(o.left() + o.right()) / 2, (lo + hi) / 2};
    float area = (o.right() - o.left()) * (hi - lo);
    // The area is that of the bounding box: 2 by 3 units give 60 pieces, a tiny pane still gets 16
    // and a 3 by 4 pane stops at 90.
    int wanted = std::clamp(static_cast<int>(area * kPiecesPerUnit2), 16, kMaxPieces);
    pieces_.clear();
    // A fixed pattern per pane (not the game's random numbers), so a shatter never changes how play goes.
    for (int i = 0, tries = 0; static_cast<int>(pieces_.size()) < wanted && tries < wanted * 6; ++tries, ++i) {
        float x = o.left() + (o.right() - o.left()) * Hash01(i, 3);
        float bottom = o.Bottom(x), top = o.Top(x);
        // A column with almost no height is passed over. It still uses up a try, so a very thin
        // outline ends the loop with fewer pieces than wanted.
        if (top - bottom < 1e-3f) continue;
        eng::Vec2 at{x, bottom + (top - bottom) * Hash01(i, 5)};
        eng::Vec2 away = at - centre;
        // The floor avoids a division by zero at the centre and slows pieces near it: at distance
        // 0.15 the outward push is half of what it is from 0.3 on.
        float len = std::max(0.3f, away.Length());
        eng::Vec2 vel = away * (2.5f / len) * (0.5f + Hash01(i, 7)) + eng::Vec2{0, 3.0f + 3.0f * Hash01(i, 11)};
        // Angle and spin are in degrees, and the last value must stay a valid index into kShapes.
        pieces_.push_back({at, vel, 360.0f * Hash01(i, 13), (Hash01(i, 17) - 0.5f) * 900.0f,
                           0.24f + 0.3f * Hash01(i, 19), i % 3});
    }
}

void GlassShards::OnStart() {
    if (!sound) return;
    if (auto* audio = AudioManager::Instance.get()) audio->PlayGlassBreakSound();
}

void GlassShards::OnUpdate() {
    float dt = static_cast<float>(scene().time().deltaTime);
    age_ += dt;
    for (auto& p : pieces_) {
        p.pos += p.vel * dt;
        p.vel.y -= gravity * dt;
        p.angle += p.spin * dt;
    }
    if (age_ >= lifetime) gameObject().Destroy();
}

void GlassShards::Draw(eng::RenderBackend& out, const eng::Camera& cam) {
    const eng::GameObject& o = gameObject();
    auto screen = [&](eng::Vec2 p) { return cam.WorldToScreen(o.TransformPoint(p)); };
    // The flash needs a real polygon, hence the three points; halfway through, at 0.09 s, its
    // alpha is down to 0.4.
    if (age_ < kFlashSeconds && outline_.size() >= 3) {
        eng::Color flash = kFlash;
        flash.a *= 1.0f - age_ / kFlashSeconds;
        for (const auto& tri : eng::Triangulate(outline_)) {
            std::vector<eng::Vec2> s;
            for (auto p : tri) s.push_back(screen(p));
            out.FillPolygon(s, flash);
        }
    }
    // Fades slowly at first: at half the lifetime 0.75 is left. The clamp covers a last frame that
    // runs past the lifetime.
    float fade = std::clamp(1.0f - (age_ / lifetime) * (age_ / lifetime), 0.0f, 1.0f);
    for (const auto& p : pieces_) {
        std::vector<eng::Vec2> s;
        for (auto q : kShapes[p.shape]) s.push_back(screen(p.pos + eng::Rotate(q * p.size, p.angle)));
        eng::Color c = kShard, edge = kShardEdge, rim = kShardRim;
        c.a *= fade;
        edge.a *= fade;
        rim.a *= fade;
        out.FillPolygon(s, c);
        std::vector<eng::Vec2> loop = s;
        // The first corner is repeated so that the rim closes.
        loop.push_back(s.front());
        out.Polyline(loop, 1.5f, rim, rim);
        // A glint on one edge catches the light as the piece turns.
        if (std::sin(p.angle * 0.0349f) > 0.3f) out.Polyline({s[0], s[1]}, 2.0f, edge, edge);
    }
}

}  // namespace game
