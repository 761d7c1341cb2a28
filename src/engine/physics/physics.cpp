/*
 * Runs 2D physics for a scene on top of Box2D and keeps objects and bodies in agreement. A
 * RigidBody owns a moving body, and the colliders on its object and below add their fixtures to
 * it; a collider with no such body above it makes a static body of its own. Each step syncs
 * layers, pushes poses changed by code into Box2D, simulates, then writes the results back to the
 * objects. Contacts are only recorded during the step and reach components when DeliverContacts is
 * called afterwards. Queries push changed poses first, then narrow box candidates down with exact
 * shape tests.
 */
#include "engine/physics/physics.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "engine/physics/physics_shapes.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace eng {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Casts this short or shorter are answered as overlap tests at the origin, since they have no
// usable path. It is also the half-width of the search box for a ray of no length.
constexpr float kMinCastDistance = 1e-6f;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }
// Keeps the layer usable as a shift count and matrix row: 40 counts as 31 and -1 as 0.
int ClampLayer(int layer) { return std::clamp(layer, 0, 31); }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Box2D asserts on negative damping and density; data and code may still hand them in.
float NonNegative(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Static: return b2_staticBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Dynamic: return b2_dynamicBody;
    }
    // Reached only by a value outside the enumerators.
    return b2_dynamicBody;
}

// The link is a member of the component that owns the body, so the pointer holds only as long as
// that component does. Owners therefore destroy their body before they go away.
BodyLink* LinkOf(b2Body& b) { return reinterpret_cast<BodyLink*>(b.GetUserData().pointer); }
Collider* ColliderOf(b2Fixture& f) { return reinterpret_cast<Collider*>(f.GetUserData().pointer); }
// Each fixture keeps the layer of its collider's object in the group index, which our own filter replaces:
// the parts of one body may sit on different layers.
int LayerOf(const b2Fixture& f) { return f.GetFilterData().groupIndex; }

}  // namespace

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
        // Reads the layers stored in the fixtures, not those of the objects, so SyncLayers has to
        // run before the world steps.
        return layers.Collides(LayerOf(*a), LayerOf(*b));
    }

    // Only records: no game code runs while Box2D is stepping.
    void BeginContact(b2Contact* c) override {
        Collider* a = ColliderOf(*c->GetFixtureA());
        Collider* b = ColliderOf(*c->GetFixtureB());
        // Two shapes of one object never report each other, even when they sit on it as separate
        // colliders.
        if (!a || !b || &a->gameObject() == &b->gameObject()) return;
        bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        // The addresses are put in order so that A-B and B-A give the same key. The trigger flag
        // is part of it, so a pair can report one solid and one trigger contact in the same batch.
        // A crate made of two boxes landing on one floor object starts two contacts but leaves one
        // notice.
        auto key = std::make_tuple(std::min<const void*>(&a->gameObject(), &b->gameObject()),
                                   std::max<const void*>(&a->gameObject(), &b->gameObject()), trigger);
        if (!seen.insert(key).second) return;
        Notice n{a->ref<Collider>(), b->ref<Collider>(), a->gameObject().ref(), b->gameObject().ref(), {}, {}, trigger};
        // Sensors produce no manifold, so a trigger notice keeps its value-initialised point and
        // normal.
        if (!trigger && c->GetManifold()->pointCount > 0) {
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            n.point = FromB2(wm.points[0]);
            // Two shapes resting face to face touch at two points; the middle is reported, so (1,
            // 0) and (3, 0) give (2, 0).
            if (c->GetManifold()->pointCount > 1) n.point = (n.point + FromB2(wm.points[1])) * 0.5f;
            n.normal = FromB2(wm.normal);
        }
        notices.push_back(std::move(n));
    }

    PhysicsLayers& layers;
    b2World world{b2Vec2(0.0f, -9.81f)};
    // The version of the collision matrix the last step worked with; a difference makes the next
    // step refilter every body.
    unsigned layersVersion = 0;
    std::vector<Notice> notices;
    // Object pairs already noted since the last delivery, however many steps ran in between. The
    // addresses are only compared, never followed, so an object destroyed meanwhile does no harm
    // here.
    std::set<std::tuple<const void*, const void*, bool>> seen;
};

namespace {

b2World& WorldOf(GameObject& o) { return o.scene().physics().impl().world; }

// Wakes a body and whatever touches it, so a platform moved by code does not leave sleepers floating.
void WakeAround(b2Body& b) {
    b.SetAwake(true);
    // The contact list also holds neighbours whose bounding boxes merely overlap, so a few bodies
    // that do not quite touch may wake too.
    for (b2ContactEdge* e = b.GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

// Moves the body to its object's pose when code changed that pose since the last sync; velocity stays.
void PushPose(b2Body& b, BodyLink& link) {
    unsigned v = link.object->poseVersion();
    if (v == link.pose) return;
    // Recorded before the check below, so a broken pose is looked at once and then ignored until
    // the object's pose changes again.
    link.pose = v;
    Vec2 p = link.object->position();
    float angle = link.object->rotation() * kDegToRad;
    if (!Finite(p) || !std::isfinite(angle)) return;  // a broken pose must not poison the broad phase
    b.SetTransform(ToB2(p), angle);
    WakeAround(b);
}

void PushMovedPoses(b2World& w) {
    // The link is followed without a null check: a body has to be created through MakeBody, which
    // sets it.
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) PushPose(*b, *LinkOf(*b));
}

void PullPose(b2Body& b, BodyLink& link) {
    // Static, sleeping and disabled bodies did not move in the step, so their objects are left
    // untouched and their pose versions do not change.
    if (b.GetType() == b2_staticBody || !b.IsAwake() || !b.IsEnabled()) return;
    link.object->SetPosition(FromB2(b.GetPosition()));
    link.object->SetRotation(b.GetAngle() * kRadToDeg);
    // Writing the pose counts as a change of the object. Without taking over the new version, the
    // next PushPose would see it as a move by code, set the transform again and wake the body and
    // its neighbours.
    link.pose = link.object->poseVersion();
}

void Refilter(b2Body& b) {
    // Box2D keeps its verdict on an existing contact until told otherwise; this has each contact
    // judged again and lets pairs that were filtered out be found.
    for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    b.SetAwake(true);  // a sleeper whose support was filtered away must notice
}

// Refilters a body whose shapes' objects changed layer since the last step, or every body when the matrix did.
void SyncLayers(b2Body& b, bool matrixChanged) {
    // When only the matrix changed, no fixture's stored layer differs, yet existing contacts still
    // have to be judged by the new rules.
    bool changed = matrixChanged;
    for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
        // Asks each shape's own object, because shapes from child objects share the body of an
        // ancestor and may be on other layers.
        int layer = ClampLayer(ColliderOf(*f)->gameObject().layer);
        if (LayerOf(*f) == layer) continue;
        b2Filter filter = f->GetFilterData();
        filter.groupIndex = static_cast<int16>(layer);
        f->SetFilterData(filter);
        changed = true;
    }
    if (changed) Refilter(b);
}

// The link has to stay at the same address for the life of the body, as Box2D keeps a raw pointer
// to it. A position that is not finite becomes the origin and such an angle becomes 0.
b2Body* MakeBody(GameObject& o, b2BodyDef def, BodyLink& link) {
    Vec2 p = o.position();
    float angle = o.rotation() * kDegToRad;
    def.position = Finite(p) ? ToB2(p) : b2Vec2(0.0f, 0.0f);
    def.angle = std::isfinite(angle) ? angle : 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&link);
    link.object = &o;
    // The body starts at the object's present pose, so the first sync has nothing to push.
    link.pose = o.poseVersion();
    return WorldOf(o).CreateBody(&def);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// Layers

PhysicsLayers::PhysicsLayers() : names_{"Default"} { matrix_.fill(~0u); }

// Gives -1 for an unknown name, which Add and Mask rely on.
int PhysicsLayers::Index(const std::string& name) const {
    auto it = std::find(names_.begin(), names_.end(), name);
    return it == names_.end() ? -1 : static_cast<int>(it - names_.begin());
}

int PhysicsLayers::Add(const std::string& name) {
    int i = Index(name);
    // An existing name gives back its index, so adding twice is harmless. With the table full, a
    // new name is refused and -1 returned.
    if (i >= 0 || names_.size() >= matrix_.size()) return i;
    names_.push_back(name);
    return static_cast<int>(names_.size()) - 1;
}

const std::string& PhysicsLayers::Name(int index) const {
    // Returned by reference for an index out of range, so it must live beyond the call.
    static const std::string none;
    return index >= 0 && index < static_cast<int>(names_.size()) ? names_[index] : none;
}

// Names that are not known add no bit. Layers at index 0 and 3 give 1 | 8 = 9.
LayerMask PhysicsLayers::Mask(const std::vector<std::string>& names) const {
    LayerMask m = 0;
    for (auto& n : names)
        if (int i = Index(n); i >= 0) m |= 1u << i;
    return m;
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    // Leaves before the version is raised when nothing would change, which spares the next step a
    // refilter of every body.
    if (a < 0 || a > 31 || b < 0 || b > 31 || Collides(a, b) == collide) return;
    // Both rows are written to keep the matrix symmetric: parting layers 2 and 5 clears bit 5 in
    // row 2 and bit 2 in row 5. Collides can then look at a single row.
    matrix_[a] = collide ? matrix_[a] | (1u << b) : matrix_[a] & ~(1u << b);
    matrix_[b] = collide ? matrix_[b] | (1u << a) : matrix_[b] & ~(1u << a);
    ++version_;
}

bool PhysicsLayers::Collides(int a, int b) const { return (matrix_[ClampLayer(a)] >> ClampLayer(b)) & 1u; }

// ---------------------------------------------------------------------------------------------------------------
// World

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(layers_)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not reach into it.
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) {
        // The fixtures die with the world. With an empty list, DestroyFixtures returns at once
        // when the collider is destroyed later.
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (Collider* c = ColliderOf(*f)) c->fixtures_.clear();
        // A link names the rigid body or the collider that owns the body. Clearing the owner's
        // pointer turns its later destroy call into a no-op.
        BodyLink* link = LinkOf(*b);
        if (link && link->rigidBody) link->rigidBody->body_ = nullptr;
        if (link && link->collider) link->collider->staticBody_ = nullptr;
    }
}

Vec2 PhysicsWorld::gravity() const { return FromB2(impl_->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 g) {
    if (Finite(g)) impl_->world.SetGravity(ToB2(g));
}

void PhysicsWorld::Step(float dt) {
    // Compared before the stored version is updated in the next line, otherwise a change of the
    // matrix would go unnoticed.
    bool matrixChanged = impl_->layersVersion != layers_.version();
    impl_->layersVersion = layers_.version();
    // Layers and poses are both brought up to date before the simulation, so that it filters by
    // current layers and starts from where code has put the objects.
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) SyncLayers(*b, matrixChanged);
    PushMovedPoses(impl_->world);
    impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    // Parents first, so a child's world pose is written after the parent it hangs from has moved.
    std::vector<std::pair<int, b2Body*>> order;
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) {
        int depth = 0;
        // Counts the ancestors: 0 for a body on a root object, 2 for one on a grandchild.
        for (GameObject* o = LinkOf(*b)->object->parent(); o; o = o->parent()) ++depth;
        order.push_back({depth, b});
    }
    std::stable_sort(order.begin(), order.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [d, b] : order) PullPose(*b, *LinkOf(*b));
    // Takes the versions once more after all poses are written, so that for awake dynamic bodies
    // nothing written back here counts as a move by code.
    for (auto& [d, b] : order)
        if (b->GetType() == b2_dynamicBody && b->IsAwake() && b->IsEnabled()) LinkOf(*b)->pose = LinkOf(*b)->object->poseVersion();
}

namespace {

void Notify(GameObject& self, const Collision& c, bool trigger) {
    auto comps = self.components();  // hooks may add components
    for (auto& comp : comps) {
        // Asked right before each call, since the hook of an earlier component may have switched
        // this one off.
        if (!comp->isActiveAndEnabled()) continue;
        if (trigger) comp->OnTrigger(c); else comp->OnContact(c);
    }
}

}  // namespace

void PhysicsWorld::DeliverContacts() {
    // The batch is taken out before any hook runs, so contacts recorded while hooks run land in a
    // fresh list and do not disturb the loop.
    auto notices = std::move(impl_->notices);
    impl_->notices.clear();
    // From here on the same pair may be noted again for the next delivery.
    impl_->seen.clear();
    for (auto& n : notices) {
        // Looked up anew for each side: the first side's hooks may have destroyed things.
        if (n.objectA && n.objectB && n.colliderA)
            Notify(*n.objectA, {n.objectB.get(), n.colliderB.get(), n.colliderA.get(), n.point, n.normal}, n.trigger);
        // The normal is turned round so that each side gets it pointing from itself towards the
        // other. Only the receiver's own collider must still exist; the other one is passed as it
        // now reads, which may be null.
        if (n.objectA && n.objectB && n.colliderB)
            Notify(*n.objectB, {n.objectA.get(), n.colliderA.get(), n.colliderB.get(), n.point, -n.normal}, n.trigger);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Queries

namespace {

// Triggers are never found by queries. The layer comes from the object rather than the fixture, so
// a change made since the last step counts at once.
bool Eligible(b2Fixture& f, LayerMask mask) {
    const Collider* c = ColliderOf(f);
    return c && !f.IsSensor() && ((mask >> ClampLayer(c->gameObject().layer)) & 1u);
}

struct FixtureQuery : b2QueryCallback {
    explicit FixtureQuery(LayerMask m) : mask(m) {}
    bool ReportFixture(b2Fixture* f) override {
        if (Eligible(*f, mask)) found.push_back(f);
        // True asks Box2D to go on; false would end the query at the first fixture.
        return true;
    }
    LayerMask mask;
    std::vector<b2Fixture*> found;
};

// Queries answer for the poses objects have now, also those moved by code since the last step.
std::vector<b2Fixture*> Candidates(b2World& w, b2AABB box, LayerMask mask) {
    PushMovedPoses(w);
    FixtureQuery q(mask);
    // Box2D compares enlarged bounding boxes here, so callers still have to test the exact shapes.
    w.QueryAABB(&q, box);
    return q.found;
}

b2AABB CircleBox(Vec2 c, float r) { return {{c.x - r, c.y - r}, {c.x + r, c.y + r}}; }

bool Overlaps(b2Fixture& f, const b2CircleShape& circle, const b2Transform& xf) {
    const b2Shape* shape = f.GetShape();
    for (int32 i = 0; i < shape->GetChildCount(); ++i)
        if (b2TestOverlap(&circle, 0, shape, i, xf, f.GetBody()->GetTransform())) return true;
    return false;
}

bool ContainsPoint(b2Fixture& f, Vec2 p) {
    // An edge encloses no area, so no point is ever inside one.
    if (f.GetShape()->GetType() == b2Shape::e_circle || f.GetShape()->GetType() == b2Shape::e_polygon)
        return f.TestPoint(ToB2(p));
    return false;
}

RaycastHit HitAt(b2Fixture& f, Vec2 point, Vec2 normal, float distance, float fraction) {
    Collider* c = ColliderOf(f);
    return {&c->gameObject(), c, point, normal, distance, fraction};
}

// The earliest touch of a circle swept along translation against one fixture; lambda 0 when it starts inside.
std::optional<b2ShapeCastOutput> SweepAgainst(b2Fixture& f, const b2CircleShape& circle, const b2Transform& xf,
                                              b2Vec2 translation) {
    b2ShapeCastOutput best{};
    // Stands for "no hit yet": real fractions lie between 0 and 1, so the first hit replaces it
    // and a value still above 1 means a miss.
    best.lambda = 2.0f;
    // Settled before the sweep, so a start inside the shape gives fraction 0 and the circle's own
    // centre as the point. The normal is left to CircleCast.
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
    // With no path to follow, the first overlapping shape found is returned, which need not be the
    // nearest.
    if (distance <= kMinCastDistance || unit.SqrLength() == 0.0f) {
        for (b2Fixture* f : Candidates(impl_->world, CircleBox(origin, circle.m_radius), mask))
            if (Overlaps(*f, circle, xf)) return HitAt(*f, origin, -unit, 0.0f, 0.0f);
        return std::nullopt;
    }
    Vec2 end = origin + unit * distance;
    b2AABB box = CircleBox(origin, circle.m_radius);
    // The box around both ends covers the whole swept path. A circle of radius 1 going 10 to the
    // right from the origin is searched for in (-1, -1) to (11, 1).
    box.Combine(CircleBox(end, circle.m_radius));
    std::optional<RaycastHit> best;
    for (b2Fixture* f : Candidates(impl_->world, box, mask)) {
        auto out = SweepAgainst(*f, circle, xf, ToB2(unit * distance));
        // On equal fractions the shape found first stays.
        if (!out || (best && out->lambda >= best->fraction)) continue;
        Vec2 normal = FromB2(out->normal);
        if (Vec2::Dot(normal, unit) > 0) normal = -normal;  // face the caster
        // A start inside a shape has no surface to take a normal from, so it points straight back
        // along the cast.
        if (out->lambda == 0.0f) normal = -unit;
        // The fraction times the length gives the distance travelled: 0.25 of a cast of 8 is 2.
        best = HitAt(*f, FromB2(out->point), normal, out->lambda * distance, out->lambda);
    }
    return best;
}

namespace {

struct ClosestRay : b2RayCastCallback {
    explicit ClosestRay(LayerMask m) : mask(m) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        // -1 tells Box2D to skip this fixture and leave the ray as long as it was.
        if (!Eligible(*f, mask)) return -1.0f;
        if (!hit || fraction < hit->fraction) hit = HitAt(*f, FromB2(point), FromB2(normal), 0.0f, fraction);
        // Cuts the ray off at this hit, so only nearer fixtures are worth reporting after it.
        // Box2D reports in no particular order, hence the search goes on.
        return fraction;
    }
    LayerMask mask;
    std::optional<RaycastHit> hit;
};

}  // namespace

// A ray of normal length does not hit a circle or polygon it starts inside, unlike CircleCast,
// which reports such a shape at distance 0.
std::optional<RaycastHit> PhysicsWorld::Raycast(Vec2 origin, Vec2 dir, float distance, LayerMask mask) const {
    if (!Finite(origin) || !Finite(dir) || !std::isfinite(distance)) return std::nullopt;
    Vec2 unit = dir.Normalized();
    if (distance <= kMinCastDistance || unit.SqrLength() == 0.0f) {
        // A ray of no length reports a shape that contains its origin.
        for (b2Fixture* f : Candidates(impl_->world, CircleBox(origin, kMinCastDistance), mask))
            if (ContainsPoint(*f, origin)) return HitAt(*f, origin, {}, 0.0f, 0.0f);
        return std::nullopt;
    }
    ClosestRay ray(mask);
    PushMovedPoses(impl_->world);
    impl_->world.RayCast(&ray, ToB2(origin), ToB2(origin + unit * distance));
    // The callback knows only the fraction, so the distance is filled in here: 0.5 on a ray of 10
    // gives 5.
    if (ray.hit) ray.hit->distance = ray.hit->fraction * distance;
    return ray.hit;
}

std::vector<Collider*> PhysicsWorld::OverlapCircle(Vec2 center, float radius, LayerMask mask) const {
    if (!Finite(center) || !std::isfinite(radius)) return {};
    b2CircleShape circle;
    circle.m_radius = std::max(radius, 0.0f);
    b2Transform xf(ToB2(center), b2Rot(0.0f));
    std::vector<Collider*> out;
    for (b2Fixture* f : Candidates(impl_->world, CircleBox(center, circle.m_radius), mask)) {
        Collider* c = ColliderOf(*f);
        // A collider made of several convex pieces has a fixture for each but is listed once;
        // looking it up first also saves the shape test.
        if (std::find(out.begin(), out.end(), c) == out.end() && Overlaps(*f, circle, xf)) out.push_back(c);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// RigidBody

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() { DestroyBody(); }

// Only sets the stored values. A body that already exists does not take them over, so loading has
// to come before EnsureBody.
void RigidBody::Load(const FieldReader& r) {
    std::string t = r.Enum("bodyType", {"dynamic", "kinematic", "static"}, "dynamic");
    type_ = t == "static" ? BodyType::Static : t == "kinematic" ? BodyType::Kinematic : BodyType::Dynamic;
    gravityScale_ = r.Float("gravityScale", gravityScale_);
    linearDamping_ = r.Float("linearDamping", linearDamping_);
    angularDamping_ = r.Float("angularDamping", angularDamping_);
    fixedRotation_ = r.Bool("fixedRotation", fixedRotation_);
    bullet_ = r.Bool("bullet", bullet_);
    // 0 means no fixed mass: the body then weighs what the densities of its shapes add up to.
    mass_ = std::max(0.0f, r.Float("mass", mass_));
}

void RigidBody::EnsureBody() {
    // May be called at any time and as often as needed: OnCreate, several setters and a collider's
    // Build all do, and whichever comes first makes the body.
    if (body_) return;
    GameObject& o = gameObject();
    b2BodyDef def;
    def.type = ToB2(type_);
    def.gravityScale = std::isfinite(gravityScale_) ? gravityScale_ : 1.0f;
    def.linearDamping = NonNegative(linearDamping_);
    def.angularDamping = NonNegative(angularDamping_);
    def.fixedRotation = fixedRotation_;
    def.bullet = bullet_;
    def.enabled = enabled() && o.activeInHierarchy();
    link_ = {};
    link_.rigidBody = this;
    // Has to be set before the colliders refresh below: each Build calls EnsureBody again, and
    // only an existing body stops that from going round in circles.
    body_ = MakeBody(o, def, link_);
    // Colliders made before the body sat on static bodies of their own, or on a body further up; they move here.
    for (Collider* c : Shapes())
        if (c->live_) c->Refresh();
}

RigidBody* RigidBody::Of(const GameObject& o) {
    for (RigidBody* rb : o.GetComponents<RigidBody>())
        if (!rb->gone_) return rb;
    return nullptr;
}

namespace {

void CollectShapes(const GameObject& o, std::vector<Collider*>& out, bool (*hasBody)(const GameObject&)) {
    for (Collider* c : o.GetComponents<Collider>()) out.push_back(c);
    // Stops at a child with a body of its own, as everything below it belongs to that body. A
    // car's list leaves out the colliders of a wheel that has its own RigidBody.
    for (GameObject* child : o.children())
        if (!hasBody(*child)) CollectShapes(*child, out, hasBody);
}

}  // namespace

std::vector<Collider*> RigidBody::Shapes() const {
    std::vector<Collider*> out;
    CollectShapes(gameObject(), out, [](const GameObject& o) { return Of(o) != nullptr; });
    return out;
}

void RigidBody::DestroyBody() {
    if (!body_) return;
    b2Body* b = body_;
    // Box2D frees the fixtures together with the body, so the colliders must drop their pointers
    // first or they would later destroy them a second time.
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
        if (Collider* c = ColliderOf(*f)) {
            c->fixtures_.clear();
            c->host_.reset();
        }
    b->GetWorld()->DestroyBody(b);
    body_ = nullptr;
}

void RigidBody::UpdateEnabled() {
    if (!body_) return;
    b2Body* b = body_;
    bool on = enabled() && gameObject().activeInHierarchy();
    if (b->IsEnabled() == on) return;
    b->SetEnabled(on);
    // Takes over a pose set while the body was off, without waiting for the next step or query.
    if (on) PushPose(*b, link_);
}

void RigidBody::ApplyMass() {
    b2Body* b = body_;
    if (!b || mass_ <= 0.0f || b->GetType() != b2_dynamicBody) return;
    // Starts again from the densities, so the scaling below never builds on a mass scaled earlier.
    b->ResetMassData();
    b2MassData md;
    // Say the shapes give mass 2, centre (1, 0) and inertia 3 about the origin, and the fixed mass
    // is 6. The centre inertia is 3 - 2 * 1 = 1, the scale is 3, and the inertia handed back is 1
    // * 3 + 6 * 1 = 9.
    b->GetMassData(&md);
    // Inertia about the centre scales with the mass; Box2D wants it about the body origin.
    float centreI = md.I - md.mass * b2Dot(md.center, md.center);
    float scale = md.mass > 0.0f ? mass_ / md.mass : 1.0f;
    // No inertia left to scale (or lost to rounding): Box2D then keeps the body from turning.
    md.I = centreI > 1e-9f ? centreI * scale + mass_ * b2Dot(md.center, md.center) : 0.0f;
    md.mass = mass_;
    b->SetMassData(&md);
}

void RigidBody::OnCreate() { EnsureBody(); }
void RigidBody::OnEnable() { UpdateEnabled(); }
void RigidBody::OnDisable() { UpdateEnabled(); }
void RigidBody::OnDestroy() {
    // Set before the colliders refresh, otherwise attachedBody would find this body again and
    // Build would attach them to it.
    gone_ = true;
    std::vector<Collider*> shapes = Shapes();
    DestroyBody();
    // Shapes whose objects stay fall back to a body further up, or to static bodies of their own.
    for (Collider* c : shapes)
        if (c->live_ && !c->gameObject().isDestroying()) c->Refresh();
}
void RigidBody::OnHierarchyActiveChanged(bool) { UpdateEnabled(); }

void RigidBody::SetBodyType(BodyType t) {
    type_ = t;
    if (!body_ || body_->GetType() == ToB2(t)) return;
    body_->SetType(ToB2(t));
    // SetType makes Box2D recompute the mass from the densities, so a fixed mass has to be put
    // back.
    ApplyMass();
}

void RigidBody::SetGravityScale(float s) {
    if (!std::isfinite(s)) return;
    gravityScale_ = s;
    if (body_) body_->SetGravityScale(s);
}

void RigidBody::SetLinearDamping(float d) {
    linearDamping_ = NonNegative(d);
    if (body_) body_->SetLinearDamping(linearDamping_);
}

void RigidBody::SetAngularDamping(float d) {
    angularDamping_ = NonNegative(d);
    if (body_) body_->SetAngularDamping(angularDamping_);
}

void RigidBody::SetFixedRotation(bool f) {
    fixedRotation_ = f;
    if (body_) body_->SetFixedRotation(f);
}

void RigidBody::SetBullet(bool b) {
    bullet_ = b;
    if (body_) body_->SetBullet(b);
}

void RigidBody::SetMass(float kg) {
    mass_ = std::max(0.0f, kg);
    if (!body_) return;
    // Going back to 0 drops the fixed mass and lets the densities decide again.
    if (mass_ > 0.0f) ApplyMass(); else body_->ResetMassData();
}

Vec2 RigidBody::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : Vec2{}; }

void RigidBody::SetVelocity(Vec2 v) {
    if (!Finite(v)) return;
    // Makes the body if it is not there yet, so a velocity set before OnCreate is not lost.
    EnsureBody();
    body_->SetLinearVelocity(ToB2(v));
}

float RigidBody::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRadToDeg : 0.0f; }

void RigidBody::SetAngularVelocity(float degPerSec) {
    if (!std::isfinite(degPerSec)) return;
    EnsureBody();
    // Degrees outside, radians inside Box2D; angularVelocity converts the other way.
    body_->SetAngularVelocity(degPerSec * kDegToRad);
}

// The mass Box2D works with, which differs from the fixed value when that is 0 or the body is not
// dynamic.
float RigidBody::mass() const { return body_ ? body_->GetMass() : 0.0f; }

// Box2D clears applied forces after every step, so this lasts exactly through the next one.
void RigidBody::AddForce(Vec2 force) {
    if (!Finite(force)) return;
    EnsureBody();
    body_->ApplyForceToCenter(ToB2(force), true);
}

// Changes the velocity at once, unlike a force: an impulse of 6 on a dynamic body of mass 2 adds
// 3. The last argument wakes a sleeping body.
void RigidBody::AddImpulse(Vec2 impulse) {
    if (!Finite(impulse)) return;
    EnsureBody();
    body_->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

void RigidBody::MoveTo(Vec2 pos, float deg) {
    gameObject().SetPosition(pos);
    gameObject().SetRotation(deg);
    EnsureBody();
    // Does nothing if EnsureBody has just made the body, which then already has this pose. The
    // velocity is kept either way.
    PushPose(*body_, link_);
}

void RigidBody::RebuildShapes() {
    for (Collider* c : Shapes()) c->Refresh();
}

// ---------------------------------------------------------------------------------------------------------------
// Colliders

Collider::~Collider() {
    // The fixtures may sit on an ancestor's body that lives on, so they are removed one by one and
    // not left to DestroyOwnBody.
    DestroyFixtures();
    DestroyOwnBody();
}

// The nearest body wins, starting with the collider's own object.
RigidBody* Collider::attachedBody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (RigidBody* rb = RigidBody::Of(*o)) return rb;
    return nullptr;
}

bool Collider::Joined() const {
    // The host is the body chosen by the last Build, not one looked up in the tree now. This is
    // true only when that body belongs to an ancestor.
    RigidBody* rb = host_.get();
    return rb && &rb->gameObject() != &gameObject();
}

void Collider::LoadCommon(const FieldReader& r) {
    offset = r.Vector("offset", offset);
    isTrigger = r.Bool("isTrigger", isTrigger);
    density = r.Float("density", density);
    friction = r.Float("friction", friction);
    restitution = r.Float("restitution", restitution);
}

void Collider::Refresh() {
    if (!live_) return;
    DestroyFixtures();
    Build();
}

void Collider::OnCreate() {}

void Collider::OnEnable() {
    if (live_) return;  // back from an inactive parent: the fixtures stayed, only the body slept
    live_ = true;
    Build();
}

void Collider::OnDisable() {
    if (enabled()) return;  // the object went inactive: its body is disabled instead
    live_ = false;
    DestroyFixtures();
}

void Collider::OnDestroy() {
    live_ = false;
    DestroyFixtures();
    DestroyOwnBody();
}

void Collider::OnHierarchyActiveChanged(bool active) {
    // Switched off while the object was inactive: the disable notice never came.
    if (active && !enabled() && live_) {
        live_ = false;
        DestroyFixtures();
    }
    // A part of an ancestor's body leaves it while inactive; the body itself may well stay active.
    if (Joined()) {
        // The host is kept while the fixtures are gone, so Joined still holds when the object
        // becomes active again and Build can run.
        if (!active) DestroyFixtures();
        else if (live_) Build();
        return;
    }
    if (!staticBody_) return;
    b2Body* b = staticBody_;
    b->SetEnabled(active);
    if (active) PushPose(*b, ownLink_);
}

void Collider::OnParentChanged() {
    if (!live_) return;
    // On a body of its own the pose sync carries the move; a joined shape is placed anew, maybe on another body.
    RigidBody* rb = attachedBody();
    // Nothing needs rebuilding in two cases: the same rigid body as before sits on this very
    // object, or there was no body above and there still is none. A collider moved out from under
    // a car finds no body but still has a host, so it is refreshed.
    bool own = rb ? rb == host_.get() && &rb->gameObject() == &gameObject() : !host_;
    if (!own) Refresh();
}

b2Body* Collider::OwnBody() {
    // Kept across rebuilds; only the fixtures on it are replaced.
    if (staticBody_) return staticBody_;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.enabled = gameObject().activeInHierarchy();
    ownLink_ = {};
    ownLink_.collider = this;
    staticBody_ = MakeBody(gameObject(), def, ownLink_);
    return staticBody_;
}

void Collider::DestroyOwnBody() {
    if (!staticBody_) return;
    b2Body* b = staticBody_;
    b->GetWorld()->DestroyBody(b);
    staticBody_ = nullptr;
    // These went with the body, so the pointers must not be used again.
    fixtures_.clear();
}

void Collider::DestroyFixtures() {
    // Leaving here also skips the mass update, as nothing on the host has changed.
    if (fixtures_.empty()) return;
    for (b2Fixture* f : fixtures_) {
        f->GetBody()->DestroyFixture(f);
    }
    fixtures_.clear();
    // A fixed mass is spread over the shapes that are left.
    if (RigidBody* rb = host_.get(); rb && rb->body_) rb->ApplyMass();
}

namespace {

void AddFixture(b2Body& body, const b2Shape& shape, const Collider& c, std::vector<b2Fixture*>& out) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = NonNegative(c.density);
    def.friction = c.friction;
    def.restitution = c.restitution;
    def.isSensor = c.isTrigger;
    def.filter.groupIndex = static_cast<int16>(ClampLayer(c.gameObject().layer));
    // Box2D copies the shape, which may therefore be a local of the caller, but keeps this raw
    // pointer. The fixture must be gone before the collider is.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    out.push_back(body.CreateFixture(&def));
}

void AddPiece(b2Body& body, const Collider::Piece& piece, const Collider& c, std::vector<b2Fixture*>& out) {
    using Kind = Collider::Piece::Kind;
    if (piece.kind == Kind::Circle) {
        // Written as a negated comparison so that a radius that is not a number is turned away
        // too.
        if (!(piece.radius > 0.0f) || !std::isfinite(piece.radius) || !Finite(piece.center)) return;
        b2CircleShape s;
        s.m_p = ToB2(piece.center);
        s.m_radius = piece.radius;
        AddFixture(body, s, c, out);
    } else if (piece.kind == Kind::Polygon) {
        std::vector<Vec2> hull = BoxablePolygon(piece.points);
        if (hull.empty()) return;
        std::vector<b2Vec2> pts;
        for (Vec2 p : hull) pts.push_back(ToB2(p));
        b2PolygonShape s;
        s.Set(pts.data(), static_cast<int32>(pts.size()));
        AddFixture(body, s, c, out);
    } else {
        // The points form an open chain: four give three edges, and a closed outline has to repeat
        // its first point. Adding 1 on the left keeps an empty list from wrapping below zero.
        for (std::size_t i = 0; i + 1 < piece.points.size(); ++i) {
            Vec2 a = piece.points[i], b = piece.points[i + 1];
            if (!Finite(a) || !Finite(b) || Vec2::Distance(a, b) < kWeldDistance) continue;
            b2EdgeShape s;
            s.SetTwoSided(ToB2(a), ToB2(b));
            AddFixture(body, s, c, out);
        }
    }
}

// A piece of a child's shape, moved from the child's frame into the frame of the ancestor whose body it joins.
Collider::Piece InFrameOf(Collider::Piece p, const GameObject& part, const GameObject& holder) {
    // The points arrive already scaled, so only turn and shift are left. With no rotation, a
    // holder at (10, 0) and a part at (12, 1), a centre at (0.5, 0) ends up at (2.5, 1).
    float turn = part.rotation() - holder.rotation();
    Vec2 at = Rotate(part.position() - holder.position(), -holder.rotation());
    auto place = [&](Vec2 q) { return Rotate(q, turn) + at; };
    p.center = place(p.center);
    for (Vec2& q : p.points) q = place(q);
    return p;
}

}  // namespace

void Collider::Build() {
    RigidBody* rb = attachedBody();
    if (rb) rb->EnsureBody();
    DestroyFixtures();  // making the body may already have built this collider
    if (rb) DestroyOwnBody();
    // Changed only after DestroyFixtures has run, which uses the old host to spread its fixed mass
    // over the shapes it keeps.
    host_ = rb ? rb->ref<RigidBody>() : Ref<RigidBody>();
    bool joined = Joined();
    // An inactive part adds nothing to its ancestor's body until it is active again.
    if (joined && !gameObject().activeInHierarchy()) return;
    b2Body* body = rb ? rb->body_ : OwnBody();
    for (const Piece& p : Pieces()) AddPiece(*body, joined ? InFrameOf(p, gameObject(), rb->gameObject()) : p, *this, fixtures_);
    // Adding fixtures makes Box2D recompute the mass from the densities, so the fixed mass is
    // applied last.
    if (rb) rb->ApplyMass();
}

namespace {

Vec2 Scaled(Vec2 p, Vec2 s) { return {p.x * s.x, p.y * s.y}; }

}  // namespace

std::vector<Collider::Piece> CircleCollider::Pieces() const {
    Vec2 s = gameObject().lossyScale();
    // A circle stays a circle under uneven scale by taking the larger factor, and mirroring does
    // not matter: radius 0.5 at scale (2, -3) becomes 1.5. The offset is scaled per axis.
    float r = radius * std::max(std::fabs(s.x), std::fabs(s.y));
    return {Piece{Piece::Kind::Circle, {}, Scaled(offset, s), r}};
}

void CircleCollider::Load(const FieldReader& r) {
    LoadCommon(r);
    radius = r.Float("radius", radius);
}

std::vector<Collider::Piece> BoxCollider::Pieces() const {
    Vec2 s = gameObject().lossyScale(), h = size * 0.5f;
    Piece p{Piece::Kind::Polygon, {}, {}, 0.0f};
    // The offset is added before scaling, so it grows with the object. Size (2, 1), offset (1, 0)
    // and scale (2, 2) give a box from x 0 to 4 and y -1 to 1.
    for (Vec2 corner : {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}})
        p.points.push_back(Scaled(corner + offset, s));
    return {p};
}

void BoxCollider::Load(const FieldReader& r) {
    LoadCommon(r);
    size = r.Vector("size", size);
}

std::vector<Collider::Piece> EdgeCollider::Pieces() const {
    Vec2 s = gameObject().lossyScale();
    Piece p{Piece::Kind::Edge, {}, {}, 0.0f};
    for (Vec2 q : points) p.points.push_back(Scaled(q + offset, s));
    return {p};
}

void EdgeCollider::Load(const FieldReader& r) {
    LoadCommon(r);
    points = r.Points("points");
}

void PolygonCollider::SetPath(int index, std::vector<Vec2> outline) {
    if (index < 0) return;
    // Indices skipped over become empty outlines: setting path 2 on a collider without paths
    // leaves three, the first two empty.
    if (paths.size() <= static_cast<std::size_t>(index)) paths.resize(index + 1);
    paths[index] = std::move(outline);
    // Replaces the fixtures at once if the collider is live; otherwise the outline waits for the
    // next Build.
    Refresh();
}

std::vector<Collider::Piece> PolygonCollider::Pieces() const {
    Vec2 s = gameObject().lossyScale();
    std::vector<Piece> out;
    for (const auto& path : paths) {
        std::vector<Vec2> outline;
        for (Vec2 q : path) outline.push_back(Scaled(q + offset, s));
        // Box2D polygons must be convex, so each outline is split up. Each path is split on its
        // own and adds solid pieces; one inside another does not cut a hole.
        for (auto& convex : DecomposeConvex(outline)) out.push_back({Piece::Kind::Polygon, std::move(convex), {}, 0.0f});
    }
    return out;
}

namespace {

bool IsPointList(const nlohmann::json& v) {
    // An empty list passes, as there is no entry to fail the test.
    return v.is_array() && std::all_of(v.begin(), v.end(), [](const nlohmann::json& p) {
        return p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number();
    });
}

}  // namespace

void PolygonCollider::Load(const FieldReader& r) {
    LoadCommon(r);
    if (r.Has("points")) paths = {r.Points("points")};
    // When both fields are given, "paths" replaces what "points" has just set.
    if (!r.Has("paths")) return;
    const nlohmann::json& v = r.raw()["paths"];
    if (!v.is_array() || !std::all_of(v.begin(), v.end(), IsPointList))
        r.Fail("paths", "expected a list of outlines, each a list of [x, y]");
    paths.clear();
    for (const auto& path : v) {
        paths.emplace_back();
        for (const auto& p : path) paths.back().push_back({p[0].get<float>(), p[1].get<float>()});
    }
}

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    registry.Register<RigidBody>("RigidBody");
    registry.Register<CircleCollider>("CircleCollider");
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<EdgeCollider>("EdgeCollider");
    registry.Register<PolygonCollider>("PolygonCollider");
}

}  // namespace eng
