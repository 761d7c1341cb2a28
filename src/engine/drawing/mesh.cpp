/*
 * Builds circles and thick polylines as coloured triangles appended to a mesh that may already
 * hold other shapes. Vertices go in first and indices are counted from the mesh's size at that
 * moment, so nothing already there is disturbed. Circles are cut by the convex strip, while the
 * caps and turn wedges of a stroke are fans, with a step count taken from the same
 * segments-per-circle rule.
 */
#include "engine/drawing/mesh.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kPi = 3.14159265f;

int Add(Mesh& m, Vec2 p, Color c) {
    m.vertices.push_back({p, c});
    return static_cast<int>(m.vertices.size()) - 1;
}

// A fan round `center` from the spoke `from`, turning by `radians` (counter-clockwise positive) in `steps`.
void AppendFan(Mesh& m, Vec2 center, Vec2 from, float radians, int steps, Color c) {
    int hub = Add(m, center, c);
    int prev = Add(m, center + from, c);
    for (int i = 1; i <= steps; ++i) {
        int next = Add(m, center + Rotate(from, radians * kRadToDeg * static_cast<float>(i) / static_cast<float>(steps)), c);
        m.indices.insert(m.indices.end(), {hub, prev, next});
        prev = next;
    }
}

// The small amount taken off before rounding up absorbs float error: half a turn at 12 segments is
// 6 steps, where a product a hair above 6 would otherwise give 7.
int StepsFor(float radians, int circleSegments) {
    return std::max(1, static_cast<int>(std::ceil(std::fabs(radians) * static_cast<float>(circleSegments) / (2.0f * kPi) - 1e-3f)));
}

}  // namespace

void AppendConvexTriangles(std::vector<int>& indices, int base, int n) {
    // The strip visits 0, 1, n-1, 2, n-2, ...; every three in a row make a triangle.
    int lo = 1, hi = n - 1, a = 0, b = lo++;
    // For n = 6 this gives (0,1,5), (1,5,2), (5,2,4), (2,4,3): n - 2 triangles whose winding
    // alternates, so users must not cull by winding. Fewer than 3 points add nothing.
    for (int k = 0; k + 2 < n; ++k) {
        int c = k % 2 == 0 ? hi-- : lo++;
        indices.insert(indices.end(), {base + a, base + b, base + c});
        a = b;
        b = c;
    }
}

// A radius of 40 pixels gives 32 segments; the cap of 72 is reached at 120.
int CircleSegments(float radiusPixels) { return std::clamp(static_cast<int>(radiusPixels * 0.5f) + 12, 12, 72); }

void AppendCircle(Mesh& out, Vec2 center, float radius, Color c, float pixelsPerUnit) {
    if (!(radius > 0.0f)) return;
    int n = CircleSegments(radius * pixelsPerUnit);
    int first = static_cast<int>(out.vertices.size());
    for (int i = 0; i < n; ++i) Add(out, center + Rotate({radius, 0.0f}, 360.0f * static_cast<float>(i) / static_cast<float>(n)), c);
    AppendConvexTriangles(out.indices, first, n);
}

void AppendStroke(Mesh& out, const std::vector<Vec2>& points, float width, Color from, Color to, float pixelsPerUnit) {
    if (points.empty() || !(width > 0.0f)) return;
    const float h = width * 0.5f;
    // Points closer than a hair add nothing but turns of no meaning.
    std::vector<Vec2> pts{points.front()};
    std::vector<float> along{0.0f};
    const float hair = 1e-4f * std::max(h, 1e-3f);
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Measured from the last point kept, not the last one seen, so a slow run of tiny steps
        // still counts once it has drifted far enough. It also keeps `total` above zero for the
        // division in colorAt.
        float d = Vec2::Distance(points[i], pts.back());
        if (d <= hair) continue;
        pts.push_back(points[i]);
        along.push_back(along.back() + d);
    }
    if (pts.size() < 2) {
        AppendCircle(out, pts.front(), h, from, pixelsPerUnit);
        return;
    }
    const float total = along.back();
    const int segments = CircleSegments(h * pixelsPerUnit);
    auto colorAt = [&](std::size_t i) { return Color::Lerp(from, to, along[i] / total); };
    auto normalOf = [&](std::size_t i) {  // of the segment ending at point i
        Vec2 d = (pts[i] - pts[i - 1]).Normalized();
        return Vec2{-d.y, d.x} * h;
    };
    for (std::size_t i = 1; i < pts.size(); ++i) {
        Vec2 n = normalOf(i);
        Color c0 = colorAt(i - 1), c1 = colorAt(i);
        int a = Add(out, pts[i - 1] + n, c0), b = Add(out, pts[i - 1] - n, c0);
        int c = Add(out, pts[i] - n, c1), d = Add(out, pts[i] + n, c1);
        out.indices.insert(out.indices.end(), {a, b, c, a, c, d});
    }
    // Where the line turns, the gap on the outer side is a wedge of the disc at the point.
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
        Vec2 d0 = pts[i] - pts[i - 1], d1 = pts[i + 1] - pts[i];
        float turn = std::atan2(Vec2::Cross(d0, d1), Vec2::Dot(d0, d1));
        if (std::fabs(turn) < 1e-3f) continue;
        // Normals point left of travel, so a left turn (positive) opens its gap on the right.
        // Going right and then up, the wedge starts at (0, -h) and turns 90 degrees to (h, 0), the
        // next quad's right edge.
        Vec2 outer = turn > 0.0f ? -normalOf(i) : normalOf(i);
        AppendFan(out, pts[i], outer, turn, StepsFor(turn, segments), colorAt(i));
    }
    // Both caps turn counter-clockwise, so they must start on opposite sides: from the left normal
    // the half disc bulges backwards, from the right one forwards.
    AppendFan(out, pts.front(), normalOf(1), kPi, StepsFor(kPi, segments), colorAt(0));
    AppendFan(out, pts.back(), -normalOf(pts.size() - 1), kPi, StepsFor(kPi, segments), colorAt(pts.size() - 1));
}

}  // namespace eng
