#pragma once
// What the physics sources share: conversions to and from Box2D, the world's Box2D side and the pose sync
// between objects and bodies. Not part of the engine's surface.
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include "engine/physics/physics.h"

namespace eng {

namespace physics_detail {

inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;
inline constexpr float kMinCastDistance = 1e-6f;
// Steps a crowd member stays in Box2D after it last came near a shape outside its crowd, so one
// flying past the edge of a wall is not taken out and put back every step.
inline constexpr int kCrowdNearSteps = 30;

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
// Enabled as the game sees it: a crowd member the world took out of Box2D is still there.
inline bool Live(b2Body& b) { return b.IsEnabled() || LinkOf(b)->crowdFree; }
inline Collider* ColliderOf(b2Fixture& f) { return reinterpret_cast<Collider*>(f.GetUserData().pointer); }
// Each fixture keeps the layer of its collider's object in the group index, which our own filter replaces:
// the parts of one body may sit on different layers.
inline int LayerOf(const b2Fixture& f) { return f.GetFilterData().groupIndex; }
// A shape a crowd layer keeps apart itself: a solid circle.
inline bool CrowdShape(const b2Fixture& f) { return !f.IsSensor() && f.GetShape()->GetType() == b2Shape::e_circle; }

// Non-zero 64-bit keys with an int each, emptied and refilled every step without allocating once grown.
class FlatTable {
public:
    void Reset(std::size_t count) {
        std::size_t size = 16;
        while (size < 2 * count) size *= 2;
        keys_.assign(size, 0);
        values_.resize(size);
        mask_ = size - 1;
    }
    // The value of key, inserted as init when it was not there yet.
    int& At(std::uint64_t key, int init) {
        std::size_t i = Slot(key);
        if (keys_[i] != key) {
            keys_[i] = key;
            values_[i] = init;
        }
        return values_[i];
    }
    const int* Find(std::uint64_t key) const {
        if (keys_.empty()) return nullptr;
        std::size_t i = Slot(key);
        return keys_[i] == key ? &values_[i] : nullptr;
    }

private:
    std::size_t Slot(std::uint64_t key) const {
        std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
        std::size_t i = static_cast<std::size_t>(h ^ (h >> 29)) & mask_;
        while (keys_[i] != 0 && keys_[i] != key) i = (i + 1) & mask_;
        return i;
    }
    std::vector<std::uint64_t> keys_;
    std::vector<int> values_;
    std::size_t mask_ = 0;
};

// What keeping a crowd apart needs from step to step; rebuilt every step, its memory kept.
struct CrowdState {
    struct Member {
        b2Body* body;
        b2Fixture* fixture;
        b2Vec2 p, v, v0;
        float radius, invMass;
        unsigned serial;
        int layer, next;  // next: the member listed after it in its grid cell, or -1
        std::int64_t cellX, cellY;
        bool awake;
        bool told = false;  // has heard of a touch begun with another member in this step
    };
    struct Pair {
        int a, b;
        b2Vec2 normal;  // from a towards b
        float overlap, impulse;
        float push, share;  // the push wanted, and 1 / the pair's summed inverse masses (0: it cannot act)
    };
    std::vector<Member> members;
    std::vector<Pair> pairs;
    LayerMask crowded = 0;     // crowd layers whose shapes the world keeps apart now
    std::array<int, 32> counts{};
    FlatTable cells;           // grid cell -> first member in it that can move
    FlatTable still;           // grid cell -> first member in it that cannot (a static or massless body)
    FlatTable near;            // grid cells close to a shape outside the crowd: their members stay in Box2D
    std::vector<std::uint64_t> nearKeys;
    FlatTable touching, wasTouching;  // pairs of body serials that overlap now, and a step ago
};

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
        bool toA = true, toB = true;  // which sides hear of it (a crowd member hears of one touch a step)
    };

    // Layers as 32-bit masks: Box2D's own filter only holds 16.
    // Two shapes of one crowd layer, while it is crowded, are kept apart by the world, not by a Box2D contact.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const int la = physics_detail::LayerOf(*a), lb = physics_detail::LayerOf(*b);
        if (la == lb && la >= 0 && la <= 31 && ((crowd.crowded >> la) & 1u) && physics_detail::CrowdShape(*a) &&
            physics_detail::CrowdShape(*b))
            return false;
        return layers.Collides(la, lb);
    }

    // Only records: no game code runs while Box2D is stepping.
    void BeginContact(b2Contact* c) override {
        Notice* n = Record(*c->GetFixtureA(), *c->GetFixtureB());
        if (!n || n->trigger || c->GetManifold()->pointCount == 0) return;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        n->point = physics_detail::FromB2(wm.points[0]);
        if (c->GetManifold()->pointCount > 1) n->point = (n->point + physics_detail::FromB2(wm.points[1])) * 0.5f;
        n->normal = physics_detail::FromB2(wm.normal);
    }

    // Queues a notice for a touch begun between two shapes, once per pair of objects a step; null when none.
    Notice* Record(b2Fixture& fa, b2Fixture& fb) {
        Collider* a = physics_detail::ColliderOf(fa);
        Collider* b = physics_detail::ColliderOf(fb);
        if (!a || !b || &a->gameObject() == &b->gameObject()) return nullptr;
        bool trigger = fa.IsSensor() || fb.IsSensor();
        auto key = std::make_tuple(std::min<const void*>(&a->gameObject(), &b->gameObject()),
                                   std::max<const void*>(&a->gameObject(), &b->gameObject()), trigger);
        if (!seen.insert(key).second) return nullptr;
        notices.push_back({a->ref<Collider>(), b->ref<Collider>(), a->gameObject().ref(), b->gameObject().ref(), {}, {}, trigger});
        return &notices.back();
    }

    // Keeps the round shapes of each crowd layer apart for the coming step and records the touches begun.
    void SeparateCrowds(float dt);
    void Crowd(physics_detail::CrowdState& c);
    // Which members need Box2D in the coming step (those near a shape outside their crowd) and which are
    // moved by the world alone; the latter are moved after Box2D's step by MoveFreeMembers.
    void FreeMembers(float dt, float cell);
    void MoveFreeMembers(float dt);
    void SetFree(b2Body& b, BodyLink& link, bool free);
    // Puts every member taken out back into Box2D, for a query that may look for them.
    void RestoreFree();
    int freeCount = 0;
    // Bodies made on each crowd layer since the last step, which may make it crowded at the next.
    std::array<int, 32> madeOnCrowd{};

    PhysicsLayers& layers;
    b2World world{b2Vec2(0.0f, -9.81f)};
    unsigned layersVersion = 0;
    std::vector<Notice> notices;
    std::set<std::tuple<const void*, const void*, bool>> seen;
    physics_detail::CrowdState crowd;
    // The step's order of writing poses back, kept to spare an allocation a step.
    std::vector<std::pair<int, b2Body*>> byDepth;
    std::vector<b2Body*> order;
    std::vector<int> depthStarts;
    std::vector<b2Body*> askingSweep;  // bodies that may need the time-of-impact pass in this step
    unsigned lastSerial = 0;  // of the bodies made in this world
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
