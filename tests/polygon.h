#pragma once
// Measures of outlines the engine makes or cuts, for checking them.
#include <cstddef>
#include <vector>

#include "engine/platform/math.h"

namespace testutil {

// Positive for a counter-clockwise outline; in double, so long sums of small pieces stay exact enough.
inline double SignedArea(const std::vector<eng::Vec2>& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        eng::Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return a / 2;
}

}  // namespace testutil
