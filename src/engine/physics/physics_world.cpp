// The physics world: Box2D's world, the pose sync with objects around each step, and contact delivery.
#include "engine/physics/physics_internal.h"

#include "engine/scene/scene.h"

namespace eng {

using namespace physics_detail;

namespace physics_detail {

static b2World& WorldOf(GameObject& o) { return o.scene().physics().impl().world; }

// Wakes a body and whatever touches it, so a platform moved by code does not leave sleepers floating.
static void WakeAround(b2Body& b) {
    b.SetAwake(true);
    for (b2ContactEdge* e = b.GetContactList(); e; e = e->next) e->other->SetAwake(true);
}

static bool RoundAboutItsOrigin(const b2Body& b) {
    for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() != b2Shape::e_circle || static_cast<const b2CircleShape*>(shape)->m_p.LengthSquared() > 0.0f) return false;
    }
    return true;
}

// Moves the body to its object's pose when code changed that pose since the last sync; velocity stays.
void PushPose(b2Body& b, BodyLink& link) {
    unsigned v = link.object->poseVersion();
    if (v == link.pose && !link.sweepPending) return;
    link.pose = v;
    link.sweepPending = false;
    Vec2 p = link.object->position();
    float angle = link.object->rotation() * kDegToRad;
    if (!Finite(p) || !std::isfinite(angle)) return;  // a broken pose must not poison the broad phase
    // A round body turned in place (a bee facing its dog) changes nothing a contact or another body could
    // feel: its object carries the turn, and the body is not moved in the broad phase for it.
    if (b.GetType() == b2_dynamicBody && b.IsAwake() && b.GetPosition() == ToB2(p) && RoundAboutItsOrigin(b)) {
        link.turn = angle - b.GetAngle();
        return;
    }
    link.turn = 0.0f;
    b.SetTransform(ToB2(p), angle);
    WakeAround(b);
}

static bool Swept(const b2Body& b, const BodyLink& link) {
    return link.rigidBody && b.GetType() == b2_kinematicBody && b.IsEnabled();
}

// The velocity the engine gave a kinematic body to reach a pose is not the body's own: it goes when the move does.
void StopDriving(b2Body& b, BodyLink& link) {
    if (!link.driven) return;
    link.driven = false;
    b.SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    b.SetAngularVelocity(0.0f);
}

// A query must see a kinematic body where its object is now; the step still sweeps it from where it was.
static void PlaceForQuery(b2Body& b, BodyLink& link) {
    if (!Swept(b, link)) return PushPose(b, link);
    if (link.object->poseVersion() == link.pose) return;
    if (!link.sweepPending) {
        link.sweepFromPosition = FromB2(b.GetPosition());
        link.sweepFromAngle = b.GetAngle();
    }
    Vec2 p = link.object->position();
    float angle = link.object->rotation() * kDegToRad;
    if (!Finite(p) || !std::isfinite(angle)) return;
    link.pose = link.object->poseVersion();
    link.sweepPending = true;
    link.turn = 0.0f;
    b.SetTransform(ToB2(p), angle);
}

// Before a step: a kinematic body moved by code gets the velocity that lands it on the new pose at the end of
// the step; one that code left alone since is stopped.
static void PushForStep(b2Body& b, BodyLink& link, float dt) {
    if (!Swept(b, link)) {
        StopDriving(b, link);
        return PushPose(b, link);
    }
    if (link.object->poseVersion() == link.pose && !link.sweepPending) return StopDriving(b, link);
    Vec2 from = link.sweepPending ? link.sweepFromPosition : FromB2(b.GetPosition());
    float fromAngle = link.sweepPending ? link.sweepFromAngle : b.GetAngle();
    Vec2 to = link.object->position();
    float toAngle = link.object->rotation() * kDegToRad;
    if (!Finite(to) || !std::isfinite(toAngle)) {
        link.pose = link.object->poseVersion();
        return;
    }
    float turn = std::remainder(toAngle - fromAngle, 2.0f * b2_pi);
    Vec2 move = to - from;
    if (!(dt > 0.0f) || move.SqrLength() > b2_maxTranslationSquared || std::fabs(turn) > b2_maxRotation) {
        StopDriving(b, link);
        return PushPose(b, link);
    }
    link.pose = link.object->poseVersion();
    if (link.sweepPending) b.SetTransform(ToB2(from), fromAngle);
    link.sweepPending = false;
    link.driven = true;
    link.turn = 0.0f;  // the body turns to the object's own angle through the step
    b.SetLinearVelocity(ToB2(move * (1.0f / dt)));
    b.SetAngularVelocity(turn / dt);
    WakeAround(b);
}

void PushMovedPoses(b2World& w) {
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) PlaceForQuery(*b, *LinkOf(*b));
}

static void PullPose(b2Body& b, BodyLink& link) {
    if (b.GetType() == b2_staticBody || !b.IsAwake() || !Live(b)) return;
    link.object->SetPosition(FromB2(b.GetPosition()));
    link.object->SetRotation((b.GetAngle() + link.turn) * kRadToDeg);
    link.pose = link.object->poseVersion();
}

static void Refilter(b2Body& b) {
    for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    b.SetAwake(true);  // a sleeper whose support was filtered away must notice
}

// Refilters a body whose shapes' objects changed layer since the last step, or every body when the matrix did.
static void SyncLayers(b2Body& b, bool matrixChanged) {
    bool changed = matrixChanged;
    for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
        int layer = ClampLayer(ColliderOf(*f)->gameObject().layer);
        if (LayerOf(*f) == layer) continue;
        b2Filter filter = f->GetFilterData();
        filter.groupIndex = static_cast<int16>(layer);
        f->SetFilterData(filter);
        changed = true;
    }
    if (changed) Refilter(b);
}

b2Body* MakeBody(GameObject& o, b2BodyDef def, BodyLink& link) {
    Vec2 p = o.position();
    float angle = o.rotation() * kDegToRad;
    def.position = Finite(p) ? ToB2(p) : b2Vec2(0.0f, 0.0f);
    def.angle = std::isfinite(angle) ? angle : 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&link);
    link.object = &o;
    link.pose = o.poseVersion();
    link.serial = ++o.scene().physics().impl().lastSerial;
    return WorldOf(o).CreateBody(&def);
}

}  // namespace physics_detail

// ---------------------------------------------------------------------------------------------------------------
// World

PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>(layers_)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the world must not reach into it.
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) {
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (Collider* c = ColliderOf(*f)) c->fixtures_.clear();
        BodyLink* link = LinkOf(*b);
        if (link && link->rigidBody) link->rigidBody->body_ = nullptr;
        if (link && link->collider) link->collider->staticBody_ = nullptr;
    }
}

Vec2 PhysicsWorld::gravity() const { return FromB2(impl_->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 g) {
    if (Finite(g)) impl_->world.SetGravity(ToB2(g));
}

namespace {

// Travel in one step beyond which a body could slip through a thin shape; below it the discrete contacts
// of the step catch every touch.
constexpr float kSweptTravel = 0.1f;

// Whether this step needs the time-of-impact pass: a body that asks for it moves fast (a falling line, a
// flung prop, a spinning blade), its reach from its centre turning included. Only the bodies that ask are
// looked at, listed before the step: a swarm that never asks costs nothing here.
bool NeedsSweep(const std::vector<b2Body*>& asking, float dt) {
    for (b2Body* b : asking) {
        if (!b->IsAwake() || !b->IsEnabled()) continue;
        float reach = 0.0f;
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            const b2AABB& box = f->GetAABB(0);
            for (b2Vec2 corner : {box.lowerBound, box.upperBound, b2Vec2(box.lowerBound.x, box.upperBound.y),
                                  b2Vec2(box.upperBound.x, box.lowerBound.y)})
                reach = std::max(reach, (corner - b->GetWorldCenter()).Length());
        }
        const float travel = (b->GetLinearVelocity().Length() + std::fabs(b->GetAngularVelocity()) * reach) * dt;
        if (travel > kSweptTravel) return true;
    }
    return false;
}

}  // namespace

void PhysicsWorld::Step(float dt) {
    bool matrixChanged = impl_->layersVersion != layers_.version();
    impl_->layersVersion = layers_.version();
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) SyncLayers(*b, matrixChanged);
    // One more walk before the step, each body seen once while its memory is at hand: its pose pushed, its
    // depth in the object tree counted (the tree does not change until the poses are pulled), and whether it
    // may need the time-of-impact pass. A swarm makes every walk over the bodies cost a trip to memory each.
    std::vector<std::pair<int, b2Body*>>& byDepth = impl_->byDepth;
    std::vector<b2Body*>& order = impl_->order;
    std::vector<int>& starts = impl_->depthStarts;
    std::vector<b2Body*>& asking = impl_->askingSweep;
    byDepth.clear();
    starts.assign(1, 0);
    asking.clear();
    for (b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext()) {
        BodyLink& link = *LinkOf(*b);
        PushForStep(*b, link, dt);
        int depth = 0;
        for (GameObject* o = link.object->parent(); o; o = o->parent()) ++depth;
        byDepth.push_back({depth, b});
        if (starts.size() < static_cast<std::size_t>(depth) + 2) starts.resize(depth + 2, 0);
        ++starts[depth + 1];
        if (b->GetType() != b2_staticBody && (!link.rigidBody || link.rigidBody->continuous())) asking.push_back(b);
    }
    impl_->SeparateCrowds(dt);
    impl_->world.SetContinuousPhysics(NeedsSweep(asking, dt));
    impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    impl_->MoveFreeMembers(dt);
    // Parents first, so a child's world pose is written after the parent it hangs from has moved: the bodies
    // by their depth in the object tree, in world order within one depth (counted out, as depths are few).
    for (std::size_t d = 1; d < starts.size(); ++d) starts[d] += starts[d - 1];
    order.resize(byDepth.size());
    for (auto& [depth, b] : byDepth) order[starts[depth]++] = b;
    // Each pulled body notes its object's pose version as it goes. Only a body whose object was already moved
    // in this pass (it shares its object, or hangs from one, with a body pulled before it: its pose matched its
    // object's after the push above) can leave an earlier note stale; then every note is taken again.
    bool nested = false;
    for (b2Body* b : order) {
        BodyLink& link = *LinkOf(*b);
        if (b->GetType() != b2_staticBody && b->IsAwake() && Live(*b) && link.object->poseVersion() != link.pose)
            nested = true;
        PullPose(*b, link);
        link.force = {};
    }
    if (nested)
        for (b2Body* b : order)
            if (b->GetType() == b2_dynamicBody && b->IsAwake() && Live(*b)) LinkOf(*b)->pose = LinkOf(*b)->object->poseVersion();
}

namespace {

void Notify(GameObject& self, const Collision& c, bool trigger) {
    // The components the object has now: hooks may add more (components are never taken away), and those
    // hear of the next touch.
    const std::size_t count = self.components().size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* comp = self.components()[i].get();
        if (!comp->isActiveAndEnabled()) continue;
        if (trigger) comp->OnTrigger(c); else comp->OnContact(c);
    }
}

}  // namespace

void PhysicsWorld::DeliverContacts() {
    auto notices = std::move(impl_->notices);
    impl_->notices.clear();
    impl_->seen.clear();
    for (auto& n : notices) {
        // Looked up anew for each side: the first side's hooks may have destroyed things.
        if (n.toA && n.objectA && n.objectB && n.colliderA)
            Notify(*n.objectA, {n.objectB.get(), n.colliderB.get(), n.colliderA.get(), n.point, n.normal}, n.trigger);
        if (n.toB && n.objectA && n.objectB && n.colliderB)
            Notify(*n.objectB, {n.objectA.get(), n.colliderA.get(), n.colliderB.get(), n.point, -n.normal}, n.trigger);
    }
}

}  // namespace eng

// Box2D times the parts of every step and of every island in it for its profile figures, reading the clock a
// few times each; the game never reads those figures, and the clock readings were a good part of a busy
// step's time. These take the place of Box2D's own timer (the library calls it through its symbol table), so
// the figures read zero and the simulation is what it was. The browser's Box2D is linked in whole from its
// static library, timer and all, so there it keeps its own.
#ifndef __EMSCRIPTEN__
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }
#endif
