// Ray, circle-cast and overlap queries against the world.
#include "engine/physics/physics_internal.h"
#include <box2d/b2_distance.h>

namespace eng {

using namespace physics_detail;

// ---------------------------------------------------------------------------------------------------------------
// Queries

namespace {

// Reads the layer from the object as it is now, not the copy in the fixture's filter, which is
// only brought up to date by a step. The clamp keeps the shift within the mask's 32 bits: layer 40
// is tested as bit 31. Sensors are never eligible.
bool Eligible(b2Fixture& f, LayerMask mask) {
    const Collider* c = ColliderOf(f);
    return c && !f.IsSensor() && ((mask >> ClampLayer(c->gameObject().layer)) & 1u);
}

// Gathers what the broad phase reports for a box. Those are bounding boxes, looser than the
// shapes, so callers still test the real shape. Returning true keeps the search going.
struct FixtureQuery : b2QueryCallback {
    explicit FixtureQuery(LayerMask m) : mask(m) {}
    bool ReportFixture(b2Fixture* f) override {
        if (Eligible(*f, mask)) found.push_back(f);
        return true;
    }
    LayerMask mask;
    std::vector<b2Fixture*> found;
};

// Queries answer for the poses objects have now, also those moved by code since the last step, and find the
// members of a crowd that the world moves by itself.
void BeforeQuery(PhysicsWorld::Impl& impl, LayerMask mask) {
    // A member taken out is disabled in Box2D and a broad phase search would miss it. Putting
    // members back is skipped when the mask names no crowded layer.
    if (mask & impl.crowd.crowded) impl.RestoreFree();
    PushMovedPoses(impl.world);
}

std::vector<b2Fixture*> Candidates(PhysicsWorld::Impl& impl, b2AABB box, LayerMask mask) {
    BeforeQuery(impl, mask);
    FixtureQuery q(mask);
    impl.world.QueryAABB(&q, box);
    return q.found;
}

b2AABB CircleBox(Vec2 c, float r) { return {{c.x - r, c.y - r}, {c.x + r, c.y + r}}; }

// Tests child by child because a chain has one child per edge; circles and polygons have just one.
bool Overlaps(b2Fixture& f, const b2CircleShape& circle, const b2Transform& xf) {
    const b2Shape* shape = f.GetShape();
    for (int32 i = 0; i < shape->GetChildCount(); ++i)
        if (b2TestOverlap(&circle, 0, shape, i, xf, f.GetBody()->GetTransform())) return true;
    return false;
}

// Edges and chains enclose no area, so no point counts as inside them.
bool ContainsPoint(b2Fixture& f, Vec2 p) {
    if (f.GetShape()->GetType() == b2Shape::e_circle || f.GetShape()->GetType() == b2Shape::e_polygon)
        return f.TestPoint(ToB2(p));
    return false;
}

// Expects a fixture that passed Eligible, since its collider is dereferenced unchecked.
RaycastHit HitAt(b2Fixture& f, Vec2 point, Vec2 normal, float distance, float fraction) {
    Collider* c = ColliderOf(f);
    return {&c->gameObject(), c, point, normal, distance, fraction};
}

// The earliest touch of a circle swept along translation against one fixture; lambda 0 when it starts inside.
std::optional<b2ShapeCastOutput> SweepAgainst(b2Fixture& f, const b2CircleShape& circle, const b2Transform& xf,
                                              b2Vec2 translation) {
    b2ShapeCastOutput best{};
    // Real results lie in 0 to 1, so 2 means no touch yet and the first hit always replaces it.
    best.lambda = 2.0f;
    // The normal is left at zero for a start inside; CircleCast fills it in from the cast
    // direction.
    if (Overlaps(f, circle, xf)) {
        best.point = xf.p;
        best.lambda = 0.0f;
        return best;
    }
    for (int32 i = 0; i < f.GetShape()->GetChildCount(); ++i) {
        b2ShapeCastInput in;
        in.proxyA.Set(f.GetShape(), i);
        in.proxyB.Set(&circle, 0);
        in.transformA = f.GetBody()->GetTransform();
        in.transformB = xf;
        in.translationB = translation;
        b2ShapeCastOutput out;
        if (b2ShapeCast(&out, &in) && out.lambda < best.lambda) best = out;
    }
    if (best.lambda > 1.0f) return std::nullopt;
    return best;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::CircleCast(Vec2 origin, float radius, Vec2 dir, float distance,
                                                   LayerMask mask) const {
    if (!Finite(origin) || !Finite(dir) || !std::isfinite(distance) || !std::isfinite(radius)) return std::nullopt;
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.0f);
    b2Transform xf(ToB2(origin), b2Rot(0.0f));
    Vec2 unit = dir.Normalized();
    // With no way to travel this becomes an overlap test at the origin. It returns the first shape
    // found, in no order of nearness.
    if (distance <= kMinCastDistance || unit.SqrLength() == 0.0f) {
        for (b2Fixture* f : Candidates(*impl_, CircleBox(origin, circle.m_radius), mask))
            if (Overlaps(*f, circle, xf)) return HitAt(*f, origin, -unit, 0.0f, 0.0f);
        return std::nullopt;
    }
    Vec2 end = origin + unit * distance;
    // The box spans the circle at both ends and so the whole path. Radius 1 cast 5 along x from
    // (0, 0) gives (-1, -1) to (6, 1).
    b2AABB box = CircleBox(origin, circle.m_radius);
    box.Combine(CircleBox(end, circle.m_radius));
    std::optional<RaycastHit> best;
    for (b2Fixture* f : Candidates(*impl_, box, mask)) {
        auto out = SweepAgainst(*f, circle, xf, ToB2(unit * distance));
        // On equal fractions the earlier candidate stays.
        if (!out || (best && out->lambda >= best->fraction)) continue;
        Vec2 normal = FromB2(out->normal);
        if (Vec2::Dot(normal, unit) > 0) normal = -normal;  // face the caster
        if (out->lambda == 0.0f) normal = -unit;
        // The distance is how far the circle's centre travelled, not how far the touch point is:
        // fraction 0.25 of a cast of 8 gives 2.
        best = HitAt(*f, FromB2(out->point), normal, out->lambda * distance, out->lambda);
    }
    return best;
}

namespace {

// Box2D reports fixtures along a ray in no set order. Returning -1 ignores a fixture and goes on;
// returning the fraction cuts the ray there, so only nearer ones can follow.
struct ClosestRay : b2RayCastCallback {
    explicit ClosestRay(LayerMask m) : mask(m) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!Eligible(*f, mask)) return -1.0f;
        // The distance stays 0 here because the callback does not know the ray's length; Raycast
        // fills it in afterwards.
        if (!hit || fraction < hit->fraction) hit = HitAt(*f, FromB2(point), FromB2(normal), 0.0f, fraction);
        return fraction;
    }
    LayerMask mask;
    std::optional<RaycastHit> hit;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 dir, float distance, LayerMask mask) const {
    if (!Finite(origin) || !Finite(dir) || !std::isfinite(distance)) return std::nullopt;
    Vec2 unit = dir.Normalized();
    // Must be handled before the cast, as Box2D asserts on a ray of zero length. Negative
    // distances end up here too.
    if (distance <= kMinCastDistance || unit.SqrLength() == 0.0f) {
        // A ray of no length reports a shape that contains its origin.
        for (b2Fixture* f : Candidates(*impl_, CircleBox(origin, kMinCastDistance), mask))
            if (ContainsPoint(*f, origin)) return HitAt(*f, origin, {}, 0.0f, 0.0f);
        return std::nullopt;
    }
    ClosestRay ray(mask);
    BeforeQuery(*impl_, mask);
    impl_->world.RayCast(&ray, ToB2(origin), ToB2(origin + unit * distance));
    if (ray.hit) ray.hit->distance = ray.hit->fraction * distance;
    return ray.hit;
}

std::vector<Collider*> PhysicsWorld::OverlapCircle(Vec2 center, float radius, LayerMask mask) const {
    if (!Finite(center) || !std::isfinite(radius)) return {};
    b2CircleShape circle;
    // A negative radius is treated as zero, which makes the query a point test.
    circle.m_radius = std::max(radius, 0.0f);
    b2Transform xf(ToB2(center), b2Rot(0.0f));
    std::vector<Collider*> out;
    for (b2Fixture* f : Candidates(*impl_, CircleBox(center, circle.m_radius), mask)) {
        Collider* c = ColliderOf(*f);
        // A collider may own several fixtures, and a chain can be reported once per edge, so each
        // collider is listed once. Looking it up first also spares the shape test for one already
        // in the list.
        if (std::find(out.begin(), out.end(), c) == out.end() && Overlaps(*f, circle, xf)) out.push_back(c);
    }
    return out;
}

}  // namespace eng
