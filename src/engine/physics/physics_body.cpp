// RigidBody: one Box2D body per object, carrying its own colliders and those of children without a body.
#include "engine/physics/physics_internal.h"

#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace eng {

using namespace physics_detail;

// ---------------------------------------------------------------------------------------------------------------
// RigidBody

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() { DestroyBody(); }

void RigidBody::Load(const FieldReader& r) {
    std::string t = r.Enum("bodyType", {"dynamic", "kinematic", "static"}, "dynamic");
    type_ = t == "static" ? BodyType::Static : t == "kinematic" ? BodyType::Kinematic : BodyType::Dynamic;
    gravityScale_ = r.Float("gravityScale", gravityScale_);
    linearDamping_ = r.Float("linearDamping", linearDamping_);
    angularDamping_ = r.Float("angularDamping", angularDamping_);
    fixedRotation_ = r.Bool("fixedRotation", fixedRotation_);
    bullet_ = r.Bool("bullet", bullet_);
    continuous_ = r.Bool("continuous", continuous_);
    mass_ = std::max(0.0f, r.Float("mass", mass_));
}

void RigidBody::EnsureBody() {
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
    // A body made on a crowded layer starts out of Box2D, moved by the world, which puts it in at its first
    // step if it is near anything but its crowd: a hive letting out a thousand bees at one spot would else
    // put a thousand broad-phase boxes on one spot and take them out again one by one.
    PhysicsWorld::Impl& world = o.scene().physics().impl();
    bool free = false;
    if (def.enabled && world.layers.IsCrowd(o.layer)) {
        const int made = ++world.madeOnCrowd[static_cast<std::size_t>(o.layer)];
        free = ((world.crowd.crowded >> o.layer) & 1u) || world.crowd.counts[static_cast<std::size_t>(o.layer)] + made >= world.layers.CrowdFrom(o.layer);
    }
    if (free) def.enabled = false;
    body_ = MakeBody(o, def, link_);
    if (free) {
        link_.crowdFree = true;
        ++world.freeCount;
    }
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
    if (Live(*b) == on) return;
    if (link_.crowdFree) gameObject().scene().physics().impl().SetFree(*b, link_, false);
    b->SetEnabled(on);
    if (on) PushPose(*b, link_);
}

void RigidBody::ApplyMass() {
    b2Body* b = body_;
    if (!b || mass_ <= 0.0f || b->GetType() != b2_dynamicBody) return;
    b->ResetMassData();
    b2MassData md;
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
    StopDriving(*body_, link_);  // a platform let go falls from rest, not with the speed of its last move
    body_->SetType(ToB2(t));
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
    if (mass_ > 0.0f) ApplyMass(); else body_->ResetMassData();
}

Vec2 RigidBody::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : Vec2{}; }

void RigidBody::SetVelocity(Vec2 v) {
    if (!Finite(v)) return;
    EnsureBody();
    link_.driven = false;  // the caller's velocity now, kept when code stops moving the object
    body_->SetLinearVelocity(ToB2(v));
}

float RigidBody::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRadToDeg : 0.0f; }

void RigidBody::SetAngularVelocity(float degPerSec) {
    if (!std::isfinite(degPerSec)) return;
    EnsureBody();
    link_.driven = false;
    body_->SetAngularVelocity(degPerSec * kDegToRad);
}

float RigidBody::mass() const { return body_ ? body_->GetMass() : 0.0f; }

// Box2D clears applied forces after every step, so this lasts exactly through the next one.
void RigidBody::AddForce(Vec2 force) {
    if (!Finite(force)) return;
    EnsureBody();
    body_->ApplyForceToCenter(ToB2(force), true);
    if (body_->GetType() == b2_dynamicBody) link_.force = link_.force + force;  // for the world, should it move the body
}

void RigidBody::AddImpulse(Vec2 impulse) {
    if (!Finite(impulse)) return;
    EnsureBody();
    body_->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

void RigidBody::MoveTo(Vec2 pos, float deg) {
    gameObject().SetPosition(pos);
    gameObject().SetRotation(deg);
    EnsureBody();
    StopDriving(*body_, link_);
    PushPose(*body_, link_);
}

void RigidBody::RebuildShapes() {
    for (Collider* c : Shapes()) c->Refresh();
}

}  // namespace eng
