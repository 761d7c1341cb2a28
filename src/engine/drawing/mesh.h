#pragma once
#include <vector>

#include "engine/platform/math.h"

namespace eng {

// Coloured triangles, three indices each; positions in whatever frame their maker chose.
struct MeshVertex {
    Vec2 position;
    Color color;
};
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    bool empty() const { return indices.empty(); }
};

// Indices of the triangles of a convex outline of n points starting at `base`, cut as a zigzag strip: a
// software rasteriser walks each triangle's bounding box, and a strip's thin bands cover the outline about
// twice, where a fan from one corner covers it once a triangle.
void AppendConvexTriangles(std::vector<int>& indices, int base, int n);

// Segments of a whole circle of this radius in pixels: enough that its edge reads round.
int CircleSegments(float radiusPixels);

// Appends a filled circle.
void AppendCircle(Mesh& out, Vec2 center, float radius, Color c, float pixelsPerUnit = 1.0f);

// Appends a thick polyline whose colour runs from `from` to `to` along it: a quad along every segment, a
// round wedge on the outer side of every turn and round caps, so it looks like discs swept along the points.
// pixelsPerUnit sets how finely the round parts are cut (positions in pixels: 1).
void AppendStroke(Mesh& out, const std::vector<Vec2>& points, float width, Color from, Color to,
                  float pixelsPerUnit = 1.0f);

}  // namespace eng
