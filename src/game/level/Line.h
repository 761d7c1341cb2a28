/*
 * Holds one stroke: its points, its width, and pointers to the renderer, colliders and body on the
 * same object. Creation finds those components, then points and width are set before the collider
 * is built from them. The methods test a component pointer before using it, so a stroke without a
 * renderer or body still works in part.
 */
#pragma once
#include <array>
#include <vector>

#include "engine/platform/math.h"
#include "engine/scene/object.h"

namespace eng {
class LineRenderer;
class EdgeCollider;
class PolygonCollider;
class RigidBody;
}  // namespace eng

namespace game {

// A drawn stroke: collects points and pays ink while drawn, then becomes a solid body.
class Line : public eng::Component {
public:
    eng::LineRenderer* lineRenderer = nullptr;
    eng::EdgeCollider* edgeCollider = nullptr;
    eng::PolygonCollider* polygonCollider = nullptr;
    eng::RigidBody* rigidBody = nullptr;
    float pointsMinDistance = 0.1f;
    // Raised by AddPoint together with the point list; less one, it is the renderer's index of the
    // last point.
    int pointsCount = 0;
    eng::Ref<eng::GameObject> Parent;

    void Load(const eng::FieldReader& f) override;  // pointsMinDistance
    void OnCreate() override;
    void OnStart() override;
    void OnContact(const eng::Collision& c) override;

    void AddPoint(eng::Vec2 newPoint);
    eng::Vec2 GetLastPoint() const;
    void SetLineWidth(float width);
    void ChangeColliderForLine();
    void UsePhysics(bool usePhysics);
    void SetLineColor(eng::Color from, eng::Color to);
    void SetPointsMinDistance(float distance);

    const std::vector<eng::Vec2>& Points() const { return points; }
    float LineWidth() const { return widthLine; }
    bool IsSpider() const { return isSpider; }

private:
    void Bind();
    // Full thickness; the collider takes half of it on either side.
    float widthLine = 0.0f;
    std::vector<eng::Vec2> points;
    bool isSpider = false;
    // The points as they were when the collider was last built.
    std::vector<eng::Vec2> positions;
    std::array<eng::Vec2, 2> ofsets{};
};

}  // namespace game
