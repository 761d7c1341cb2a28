#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/math.h"
#include "engine/scene/object.h"

// The physics engine's own types, known here only by name.
class b2Body;
class b2Fixture;

namespace eng {

class RigidBody;
class Collider;

enum class BodyType { Static, Kinematic, Dynamic };

// Delivered to the components of both objects after the fixed step in which the touch began.
struct Collision {
    GameObject* other = nullptr;      // the object on the other side
    Collider* otherCollider = nullptr;
    Collider* collider = nullptr;     // this side's shape
    Vec2 point;                       // a world contact point (solid contacts only)
    Vec2 normal;                      // from this side towards the other
};

struct RaycastHit {
    GameObject* object = nullptr;
    Collider* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0.0f;
    float fraction = 0.0f;
};

// A set of physics layers, bit i for layer i.
using LayerMask = unsigned;

// Named layers (up to 32) and which pairs collide. Layer 0 is "Default"; all pairs collide by default.
class PhysicsLayers {
public:
    PhysicsLayers();
    int Index(const std::string& name) const;    // -1 when unknown
    int Add(const std::string& name);            // returns the index; existing names keep theirs
    const std::string& Name(int index) const;
    LayerMask Mask(const std::vector<std::string>& names) const;
    void SetCollision(int a, int b, bool collide);
    bool Collides(int a, int b) const;
    LayerMask CollisionMask(int layer) const { return matrix_[layer & 31]; }
    // A crowd layer's round shapes meet each other through Box2D's contacts while they are few; from `from`
    // of them on (and until fewer than three quarters of that are left) the world keeps them apart itself,
    // with a grid, and tells of a touch as a contact would. A big swarm then costs in proportion to its size,
    // where Box2D's contacts of a packed pile cost more. 0: not a crowd.
    void SetCrowd(int layer, int from);
    int CrowdFrom(int layer) const { return layer >= 0 && layer <= 31 ? crowdFrom_[layer] : 0; }
    bool IsCrowd(int layer) const { return CrowdFrom(layer) > 0; }
    // Bumped by every change of the collision matrix, so the world knows when to refilter.
    unsigned version() const { return version_; }

private:
    std::vector<std::string> names_;
    std::array<LayerMask, 32> matrix_{};
    std::array<int, 32> crowdFrom_{};
    unsigned version_ = 0;
};

// Ties a Box2D body to the object it moves; owned by the component that made the body.
struct BodyLink {
    GameObject* object = nullptr;
    RigidBody* rigidBody = nullptr;  // the body of a RigidBody
    Collider* collider = nullptr;    // or the static body of a collider on an object without one
    unsigned pose = ~0u;             // object pose version last written to or read from the body
    // A kinematic body whose object code moves travels there through the next step by velocity.
    bool driven = false;             // its velocity is the engine's, set to reach the pose; cleared when code stops
    bool sweepPending = false;       // a query placed it at the new pose early; the step starts from sweepFrom
    Vec2 sweepFromPosition;
    float sweepFromAngle = 0.0f;     // radians, as the body had it
    // Radians the object is turned beyond its body: a round body turned in place by code keeps its angle.
    float turn = 0.0f;
    unsigned serial = 0;             // tells bodies apart from step to step (an address may be reused)
    // A member of a crowded layer with nothing but its crowd near it is taken out of Box2D (disabled there)
    // and moved by the world itself; it goes back in a while after it comes near anything else.
    bool crowdFree = false;
    int crowdNearSteps = 0;          // steps left before it may be taken out again
    Vec2 force;                      // forces added for the coming step, for a body moved by the world
};

// The Box2D world behind a scene. One world unit is one metre; keep moving bodies between 0.1 and 10 units.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();

    Vec2 gravity() const;
    void SetGravity(Vec2 g);
    PhysicsLayers& layers() { return layers_; }

    // One fixed step: pushes poses changed by code into bodies, applies forces, steps Box2D,
    // writes body poses back to their objects. Contacts begun in the step are queued.
    // A static or dynamic body jumps to a pose code gave its object; a kinematic one is carried there by
    // velocity through the step, so what stands on it rides along and what is in its way is pushed. A jump
    // further than a body may travel in one step (2 units, a quarter turn) is still a jump.
    void Step(float dt);
    // Hands the queued contact and trigger notices to both sides' components.
    void DeliverContacts();

    // The first shape on the given layers touched by a circle moved from origin along dir over distance.
    // A distance of 0 (or a zero direction) tests overlap at origin.
    std::optional<RaycastHit> CircleCast(Vec2 origin, float radius, Vec2 dir, float distance, LayerMask mask) const;
    std::optional<RaycastHit> Raycast(Vec2 origin, Vec2 dir, float distance, LayerMask mask) const;
    std::vector<Collider*> OverlapCircle(Vec2 center, float radius, LayerMask mask) const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    PhysicsLayers layers_;
    std::unique_ptr<Impl> impl_;
};

// A body; its shapes are the Collider components on the same object and on descendants that have no
// RigidBody of their own (a prop built from several shapes is one rigid piece).
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    BodyType bodyType() const { return type_; }
    void SetBodyType(BodyType t);
    bool isKinematic() const { return type_ == BodyType::Kinematic; }
    void SetKinematic(bool k) { SetBodyType(k ? BodyType::Kinematic : BodyType::Dynamic); }

    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float s);
    float linearDamping() const { return linearDamping_; }
    void SetLinearDamping(float d);
    float angularDamping() const { return angularDamping_; }
    void SetAngularDamping(float d);
    bool fixedRotation() const { return fixedRotation_; }
    void SetFixedRotation(bool f);
    bool bullet() const { return bullet_; }
    void SetBullet(bool b);
    // Whether the body may move fast enough to pass through a shape between two steps. The world runs its
    // time-of-impact pass only in steps where such a body moves fast; a body that never does (a slow,
    // force-driven swarm) says no, and its many resting contacts then cost nothing extra.
    bool continuous() const { return continuous_; }
    void SetContinuous(bool c) { continuous_ = c; }

    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;
    void SetAngularVelocity(float degPerSec);
    float mass() const;
    // A fixed mass in kilograms; 0 (the default) takes it from the shapes' density.
    void SetMass(float kg);

    // A force applied through the next fixed step (call it each step for a continuous push).
    void AddForce(Vec2 force);
    void AddImpulse(Vec2 impulse);
    // Moves the body (and its object) to a pose at once, a kinematic one too (nothing is swept on the way).
    void MoveTo(Vec2 pos, float deg);

    // Fields: "bodyType" ("dynamic", "kinematic", "static"), "gravityScale", "linearDamping",
    // "angularDamping", "fixedRotation", "bullet", "continuous", "mass".
    void Load(const FieldReader& r) override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnHierarchyActiveChanged(bool active) override;

    // Rebuilds the fixtures of every collider on the body (after a shape change).
    void RebuildShapes();
    b2Body* box2dBody() const { return body_; }

private:
    friend class PhysicsWorld;
    friend class Collider;
    void EnsureBody();
    void DestroyBody();
    void UpdateEnabled();
    void ApplyMass();
    // The colliders whose shapes this body carries: its object's and those of descendants without a body.
    std::vector<Collider*> Shapes() const;
    // The body of an object: its RigidBody unless that one has been destroyed.
    static RigidBody* Of(const GameObject& o);
    BodyType type_ = BodyType::Dynamic;
    float gravityScale_ = 1.0f, linearDamping_ = 0.0f, angularDamping_ = 0.05f;
    bool fixedRotation_ = false, bullet_ = false, continuous_ = true;
    float mass_ = 0.0f;
    b2Body* body_ = nullptr;
    BodyLink link_;
    bool gone_ = false;  // destroyed: shapes below look further up
};

// Base of the collision shapes. Shape coordinates are in the object's local frame (scaled by its world scale).
// A collider joins the body of the nearest ancestor (itself included) that has a RigidBody, placed where its
// object sits relative to that ancestor; with none, it makes a static body of its own. Contacts and trigger
// entries go to the collider's own object.
class Collider : public Component {
public:
    ~Collider() override;
    bool isTrigger = false;
    float density = 1.0f;
    float friction = 0.4f;
    float restitution = 0.0f;
    Vec2 offset;

    // The body the shape belongs to; null when it sits on a static body of its own.
    RigidBody* attachedBody() const;
    // Call after changing the shape or its material at run time, or the pose of a joined shape's object
    // relative to the ancestor whose body it joined.
    void Refresh();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnHierarchyActiveChanged(bool active) override;
    void OnParentChanged() override;

    // Convex pieces (or an edge chain) in the body's frame; filled by the concrete shapes.
    struct Piece {
        enum class Kind { Circle, Polygon, Edge } kind;
        std::vector<Vec2> points;  // polygon vertices or edge points
        Vec2 center;
        float radius = 0.0f;
    };
    virtual std::vector<Piece> Pieces() const = 0;

    const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

protected:
    // Fields shared by every shape: "offset", "isTrigger", "density", "friction", "restitution".
    void LoadCommon(const FieldReader& r);

private:
    friend class RigidBody;
    friend class PhysicsWorld;
    void Build();
    void DestroyFixtures();
    void DestroyOwnBody();
    b2Body* OwnBody();
    // The fixtures sit on the body of an ancestor's RigidBody.
    bool Joined() const;
    std::vector<b2Fixture*> fixtures_;
    Ref<RigidBody> host_;           // whose body the shape was last built on; empty: a static body of its own
    b2Body* staticBody_ = nullptr;  // a body of its own when the object has no RigidBody
    BodyLink ownLink_;
    bool live_ = false;           // enabled and built; fixtures follow the shape from now on
};

class CircleCollider : public Collider {
public:
    float radius = 0.5f;
    void Load(const FieldReader& r) override;  // "radius"
    std::vector<Piece> Pieces() const override;
};

class BoxCollider : public Collider {
public:
    Vec2 size{1.0f, 1.0f};
    void Load(const FieldReader& r) override;  // "size"
    std::vector<Piece> Pieces() const override;
};

// An open chain of segments.
class EdgeCollider : public Collider {
public:
    std::vector<Vec2> points;
    void Load(const FieldReader& r) override;  // "points"
    std::vector<Piece> Pieces() const override;
};

// One or more closed outlines, concave ones included; each is split into convex pieces.
class PolygonCollider : public Collider {
public:
    std::vector<std::vector<Vec2>> paths;
    void SetPath(int index, std::vector<Vec2> outline);
    void Load(const FieldReader& r) override;  // "points" (one outline) or "paths" (several)
    std::vector<Piece> Pieces() const override;
};

// Splits a simple closed outline (either winding, concave allowed) into convex polygons of at most 8 vertices,
// counter-clockwise. Degenerate pieces are dropped. An outline that crosses itself (a scribbled line) becomes
// quads between point i and point size-1-i when it has an even count, else the pieces of its convex hull.
std::vector<std::vector<Vec2>> DecomposeConvex(const std::vector<Vec2>& outline);

// The physics component types by class name, for data files.
class ComponentRegistry;
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace eng
