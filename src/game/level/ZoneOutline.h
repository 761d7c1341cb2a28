#pragma once
#include <vector>

#include "engine/platform/math.h"

namespace game {

// The outline of a zone in its object's frame, read as columns: where it starts and ends across, and its
// top and bottom at any x. Flames and waves are drawn column by column inside it.
class ZoneOutline {
public:
    ZoneOutline() = default;
    explicit ZoneOutline(std::vector<eng::Vec2> outline);

    bool empty() const { return points_.size() < 3; }
    float left() const { return left_; }
    float right() const { return right_; }
    // The highest and lowest edge crossing the vertical line at x; equal when x lies outside.
    float Top(float x) const;
    float Bottom(float x) const;
    const std::vector<eng::Vec2>& points() const { return points_; }

private:
    void Span(float x, float& lo, float& hi) const;
    std::vector<eng::Vec2> points_;
    float left_ = 0, right_ = 0;
};

// A fixed value in [0, 1) for a number: flames and bubbles vary the same way on every run and every frame.
float Hash01(int i, int salt);

}  // namespace game
