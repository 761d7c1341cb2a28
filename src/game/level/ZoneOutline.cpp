/*
 * Answers column queries on a closed polygon by testing its edges against a vertical line, and
 * derives repeatable fractions from integers. The horizontal extent is worked out once at
 * construction, while Top and Bottom each run Span afresh.
 */
#include "game/level/ZoneOutline.h"

#include <algorithm>
#include <cstdint>

namespace game {

ZoneOutline::ZoneOutline(std::vector<eng::Vec2> outline) : points_(std::move(outline)) {
    if (points_.empty()) return;
    left_ = right_ = points_.front().x;
    for (auto p : points_) {
        left_ = std::min(left_, p.x);
        right_ = std::max(right_, p.x);
    }
}

void ZoneOutline::Span(float x, float& lo, float& hi) const {
    bool found = false;
    // Starting j at the last point includes the closing edge.
    for (std::size_t i = 0, j = points_.size() - 1; i < points_.size(); j = i++) {
        eng::Vec2 a = points_[j], b = points_[i];
        if ((x < std::min(a.x, b.x)) || (x > std::max(a.x, b.x))) continue;
        // The edge from (0,0) to (4,2) gives 0.5 at x = 1. A vertical edge would divide by zero,
        // so it gives its upper end; the neighbouring edge supplies the lower.
        float y = a.x == b.x ? std::max(a.y, b.y) : a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
        if (!found) lo = hi = y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
        found = true;
    }
    if (!found) lo = hi = 0;
}

float ZoneOutline::Top(float x) const {
    float lo = 0, hi = 0;
    Span(x, lo, hi);
    return hi;
}

float ZoneOutline::Bottom(float x) const {
    float lo = 0, hi = 0;
    Span(x, lo, hi);
    return lo;
}

float Hash01(int i, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    // The top 24 bits over 2^24 fit a float exactly, so the result stays below 1.
    h ^= h >> 13;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

}  // namespace game
