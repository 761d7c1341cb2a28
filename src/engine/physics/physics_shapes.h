#pragma once
// Shape helpers shared by the physics sources; not part of the engine's surface.
#include <vector>

#include "engine/platform/math.h"

namespace eng {

// Vertices closer than this are one vertex (Box2D's linear slop).
inline constexpr float kWeldDistance = 0.005f;
// Pieces smaller than this (square metres) hold nothing and are dropped.
inline constexpr double kMinPieceArea = 0.005 * 0.005;
// Twice the triangle area below which three hull points count as collinear.
inline constexpr double kCollinearCross = 1e-7;

// The strictly convex hull, counter-clockwise; empty when fewer than three points are left.
std::vector<Vec2> ConvexHull(const std::vector<Vec2>& points);
// The hull of the points welded and checked for Box2D: counter-clockwise, 3 to 8 vertices, none closer
// than kWeldDistance, area of at least kMinPieceArea. Empty when no such polygon can be made.
std::vector<Vec2> BoxablePolygon(const std::vector<Vec2>& points);

}  // namespace eng
