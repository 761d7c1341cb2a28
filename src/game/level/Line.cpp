/*
 * Grows a stroke point by point, charges ink for it, and turns the polyline into a polygon of even
 * thickness for physics. AddPoint is the one place where points are stored, so the list, the count
 * and the renderer advance together. ChangeColliderForLine builds from the stored points and
 * widthLine, so SetLineWidth has to come before it. A touch on a "ToNhen" object ends the stroke's
 * own motion by making its body static and hanging it under that object.
 */
#include "game/level/Line.h"

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/interface/ui.h"
#include "game/level/LevelController.h"
#include "game/props/LuoiCauMorRong.h"
#include "game/screens/UIBattleController.h"

namespace game {

void Line::Load(const eng::FieldReader& f) { pointsMinDistance = f.Float("pointsMinDistance", pointsMinDistance); }

void Line::Bind() {
    eng::GameObject& o = gameObject();
    lineRenderer = o.GetComponent<eng::LineRenderer>();
    edgeCollider = o.GetComponent<eng::EdgeCollider>();
    polygonCollider = o.GetComponent<eng::PolygonCollider>();
    rigidBody = o.GetComponent<eng::RigidBody>();
}

void Line::OnCreate() {
    Bind();
    if (lineRenderer) lineRenderer->SetPositionCount(0);
}

void Line::OnStart() {
    eng::GameObject* spider = scene().Find("luoiCau");
    isSpider = spider != nullptr;
    if (spider) Parent = spider->ref();
}

void Line::OnContact(const eng::Collision& c) {
    if (!c.other || c.other->tag != "ToNhen") return;
    if (rigidBody) {
        rigidBody->SetGravityScale(0.0f);
        rigidBody->SetBodyType(eng::BodyType::Static);
    }
    gameObject().SetParent(c.other, true);
    LuoiCauMorRong::state = State::MoveUp;
}

eng::Vec2 Line::GetLastPoint() const {
    return lineRenderer && pointsCount > 0 ? lineRenderer->GetPosition(pointsCount - 1) : eng::Vec2{};
}

void Line::AddPoint(eng::Vec2 newPoint) {
    float d = 0.0f;
    if (pointsCount >= 1) {
        d = eng::Vec2::Distance(newPoint, GetLastPoint());
        // A point that is too near is dropped without moving the last stored one, so slow movement
        // adds up: with a minimum of 0.1, steps of 0.04 along a straight line store a point on
        // every third step (0.12).
        if (d < pointsMinDistance) return;
    }
    if (pointsCount >= 2) {
        // The first segment is free; every later one pays 3 ink per unit.
        float ink = 3.0f * d;
        // The total is raised before CheckScoreLV so that the check sees this segment. A third
        // point 2 units on costs 6 ink, reported to the level and the HUD alike.
        if (auto* level = LevelController::Instance.get()) {
            level->lineLenghtCurrent += ink;
            level->CheckScoreLV();
        }
        if (auto* hud = UIBattleController::Instance.get()) hud->SpendInk(ink);
    }
    points.push_back(newPoint);
    ++pointsCount;
    if (!lineRenderer) return;
    lineRenderer->SetPositionCount(pointsCount);
    lineRenderer->SetPosition(pointsCount - 1, {newPoint.x, newPoint.y});
}

void Line::SetLineWidth(float width) {
    if (lineRenderer) lineRenderer->startWidth = lineRenderer->endWidth = width;
    widthLine = width;
}

void Line::ChangeColliderForLine() {
    const std::size_t n = points.size();
    if (n < 2) return;
    positions = points;
    const float h = widthLine / 2;
    std::vector<eng::Vec2> upper(n), lower(n);
    for (std::size_t i = 1; i < n; ++i) {
        eng::Vec2 a = positions[i - 1], b = positions[i];
        eng::Vec2 up{-h, 0.0f}, down{h, 0.0f};  // a vertical segment is widened sideways
        if (a.x != b.x) {
            // The offsets are the segment's unit normal times half the width. With width 0.2 and a
            // slope of 1, h is 0.1 and k about 1.414, giving up (-0.071, 0.071) and down (0.071,
            // -0.071).
            float m = (b.y - a.y) / (b.x - a.x);
            float k = static_cast<float>(std::sqrt(static_cast<double>(m) * m + 1.0));
            up = {-h * m / k, h / k};
            down = {h * m / k, -h / k};
        }
        ofsets = {up, down};
        // Point 0 ends no segment, so it borrows the offsets of the first one; each later point
        // takes those of the segment ending at it.
        if (i == 1) {
            upper[0] = a + up;
            lower[0] = a + down;
        }
        upper[i] = b + up;
        lower[i] = b + down;
    }
    std::vector<eng::Vec2> outline(upper);
    // The lower side is appended backwards so the outline runs out along one side and home along
    // the other, 2n corners in all.
    outline.insert(outline.end(), lower.rbegin(), lower.rend());
    if (polygonCollider) {
        polygonCollider->SetPath(0, std::move(outline));
        polygonCollider->Refresh();
    }
}

void Line::UsePhysics(bool usePhysics) {
    if (rigidBody) rigidBody->SetKinematic(!usePhysics);
}

void Line::SetLineColor(eng::Color from, eng::Color to) {
    if (!lineRenderer) return;
    lineRenderer->startColor = from;
    lineRenderer->endColor = to;
}

void Line::SetPointsMinDistance(float distance) { pointsMinDistance = distance; }

}  // namespace game
