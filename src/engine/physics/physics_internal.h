#pragma once
// What the physics sources share: conversions to and from Box2D, the world's Box2D side and the pose sync
// between objects and bodies. Not part of the engine's surface.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "engine/physics/physics.h"

namespace eng {

namespace physics_detail {

inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;
inline constexpr float kMinCastDistance = 1e-6f;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
inline int ClampLayer(int layer) { return std::clamp(layer, 0, 31); }
inline bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Box2D asserts on negative damping and density; data and code may still hand them in.
inline float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

inline b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Dynamic: return b2_dynamicBody;
    }
    return b2_dynamicBody;
}

inline BodyLink* LinkOf(b2Body& b) { return reinterpret_cast<BodyLink*>(b.GetUserData().pointer); }
inline Collider* ColliderOf(b2Fixture& f) { return reinterpret_cast<Collider*>(f.GetUserData().pointer); }
// Each fixture keeps the layer of its collider's object in the group index, which our own filter replaces:
// the parts of one body may sit on different layers.
inline int LayerOf(const b2Fixture& f) { return f.GetFilterData().groupIndex; }

}  // namespace physics_detail

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter {
    explicit Impl(PhysicsLayers& l) : layers(l) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    // A contact that began in a step, held by references that read empty if a side goes away.
    struct Notice {
        Ref<Collider> colliderA, colliderB;
        Ref<GameObject> objectA, objectB;
        Vec2 point, normal;  // normal from A towards B
        bool trigger = false;
    };

    // Layers as 32-bit masks: Box2D's own filter only holds 16.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return layers.Collides(physics_detail::LayerOf(*a), physics_detail::LayerOf(*b));
    }

    // Only records: no game code runs while Box2D is stepping.
    void BeginContact(b2Contact* c) override {
        Collider* a = physics_detail::ColliderOf(*c->GetFixtureA());
        Collider* b = physics_detail::ColliderOf(*c->GetFixtureB());
        if (!a || !b || &a->gameObject() == &b->gameObject()) return;
        bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        auto key = std::make_tuple(std::min<const void*>(&a->gameObject(), &b->gameObject()),
                                   std::max<const void*>(&a->gameObject(), &b->gameObject()), trigger);
        if (!seen.insert(key).second) return;
        Notice n{a->ref<Collider>(), b->ref<Collider>(), a->gameObject().ref(), b->gameObject().ref(), {}, {}, trigger};
        if (!trigger && c->GetManifold()->pointCount > 0) {
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            n.point = physics_detail::FromB2(wm.points[0]);
            if (c->GetManifold()->pointCount > 1) n.point = (n.point + physics_detail::FromB2(wm.points[1])) * 0.5f;
            n.normal = physics_detail::FromB2(wm.normal);
        }
        notices.push_back(std::move(n));
    }

    PhysicsLayers& layers;
    b2World world{b2Vec2(0.0f, -9.81f)};
    unsigned layersVersion = 0;
    std::vector<Notice> notices;
    std::set<std::tuple<const void*, const void*, bool>> seen;
};

namespace physics_detail {

// Moves the body to its object's pose when code changed that pose since the last sync; velocity stays.
void PushPose(b2Body& b, BodyLink& link);
// The velocity the engine gave a kinematic body to reach a pose is not the body's own: it goes when the move does.
void StopDriving(b2Body& b, BodyLink& link);
// Queries answer for the poses objects have now, also those moved by code since the last step.
void PushMovedPoses(b2World& w);
// A body in the object's world at the object's pose, linked back to it through link.
b2Body* MakeBody(GameObject& o, b2BodyDef def, BodyLink& link);

}  // namespace physics_detail

}  // namespace eng
