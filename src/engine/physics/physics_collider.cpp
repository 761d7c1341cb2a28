// Colliders: the shapes of an object, as fixtures on its body, an ancestor's body or a static body of their own.
#include "engine/physics/physics_internal.h"

#include "engine/physics/physics_shapes.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace eng {

using namespace physics_detail;

// ---------------------------------------------------------------------------------------------------------------
// Colliders

Collider::~Collider() {
    // Fixtures may sit on another object's body, so they are removed one by one first; each holds
    // a pointer back to this collider and must not outlive it.
    DestroyFixtures();
    DestroyOwnBody();
}

// The search starts at the collider's own object, so a RigidBody there wins over an ancestor's.
// Bodies being destroyed are passed over by RigidBody::Of.
RigidBody* Collider::attachedBody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        if (RigidBody* rb = RigidBody::Of(*o)) return rb;
    return nullptr;
}

// True only when the shape sits on a body held by another object; false without a host, when the
// collider uses a static body.
bool Collider::Joined() const {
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

// Pieces are computed afresh from the current fields and scale. While the collider is not live
// nothing happens; the next Build picks the changes up.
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
    // The static body, if there is one, is kept without fixtures and used again by the next Build.
    live_ = false;
    DestroyFixtures();
}

void Collider::OnDestroy() {
    // Cleared first, so a Refresh coming from a RigidBody that is destroyed too cannot build the
    // shape again.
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
        // Removing the fixtures leaves host_ set, so Joined() still holds when the object wakes
        // and this branch builds them again. Build looks the body up anew.
        if (!active) DestroyFixtures();
        else if (live_) Build();
        return;
    }
    // Without a static body here the shape is on its own object's RigidBody, which switches its
    // body itself.
    if (!staticBody_) return;
    b2Body* b = staticBody_;
    b->SetEnabled(active);
    if (active) PushPose(*b, ownLink_);
}

void Collider::OnParentChanged() {
    if (!live_) return;
    // On a body of its own the pose sync carries the move; a joined shape is placed anew, maybe on another body.
    RigidBody* rb = attachedBody();
    // Staying put needs the same kind of home as before: the RigidBody of this very object, or no
    // host at all. A child taken out from under its parent's body finds no body but still has
    // host_ set, so it is rebuilt on a static body.
    bool own = rb ? rb == host_.get() && &rb->gameObject() == &gameObject() : !host_;
    if (!own) Refresh();
}

b2Body* Collider::OwnBody() {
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
    // Box2D destroys a body's fixtures along with it, so the pointers kept here would dangle.
    fixtures_.clear();
}

void Collider::DestroyFixtures() {
    if (fixtures_.empty()) return;
    for (b2Fixture* f : fixtures_) {
        f->GetBody()->DestroyFixture(f);
    }
    fixtures_.clear();
    // A fixed mass is spread over the shapes that are left.
    if (RigidBody* rb = host_.get(); rb && rb->body_) rb->ApplyMass();
}

namespace {

// CreateFixture copies the shape, so callers may pass one from the stack.
void AddFixture(b2Body& body, const b2Shape& shape, const Collider& c, std::vector<b2Fixture*>& out) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = NonNegative(c.density);
    def.friction = c.friction;
    def.restitution = c.restitution;
    def.isSensor = c.isTrigger;
    // The layer travels in groupIndex and is read once, when the fixture is made.
    def.filter.groupIndex = static_cast<int16>(ClampLayer(c.gameObject().layer));
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    out.push_back(body.CreateFixture(&def));
}

void AddPiece(b2Body& body, const Collider::Piece& piece, const Collider& c, std::vector<b2Fixture*>& out) {
    using Kind = Collider::Piece::Kind;
    if (piece.kind == Kind::Circle) {
        // Written as a negated comparison so that a NaN radius is turned away as well.
        if (!(piece.radius > 0.0f) || !std::isfinite(piece.radius) || !Finite(piece.center)) return;
        b2CircleShape s;
        s.m_p = ToB2(piece.center);
        s.m_radius = piece.radius;
        AddFixture(body, s, c, out);
    } else if (piece.kind == Kind::Polygon) {
        // Gives a counter-clockwise hull within Box2D's vertex limit, or nothing if the points are
        // too many, too close or enclose too little area; the piece then adds no fixture.
        std::vector<Vec2> hull = BoxablePolygon(piece.points);
        if (hull.empty()) return;
        std::vector<b2Vec2> pts;
        for (Vec2 p : hull) pts.push_back(ToB2(p));
        b2PolygonShape s;
        s.Set(pts.data(), static_cast<int32>(pts.size()));
        AddFixture(body, s, c, out);
    } else {
        // An open chain: four points give three segments, and the last is not joined to the first.
        // A point that is not finite drops both segments that use it.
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
    // Scale is already in the points, so only turn and shift remain. With the holder at (10, 0)
    // and the part at (12, 0), both turned 180 degrees, turn is 0 and at is (-2, 0), so the part's
    // point (0, 1) lands on (-2, 1).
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
    // A new body refreshes the live colliders under it, which can re-enter Build for this one;
    // body_ is set by then, so it goes no deeper.
    if (rb) rb->EnsureBody();
    DestroyFixtures();  // making the body may already have built this collider
    if (rb) DestroyOwnBody();
    // Must be set before Joined() is asked, which reads it.
    host_ = rb ? rb->ref<RigidBody>() : Ref<RigidBody>();
    bool joined = Joined();
    // An inactive part adds nothing to its ancestor's body until it is active again.
    if (joined && !gameObject().activeInHierarchy()) return;
    b2Body* body = rb ? rb->body_ : OwnBody();
    for (const Piece& p : Pieces()) AddPiece(*body, joined ? InFrameOf(p, gameObject(), rb->gameObject()) : p, *this, fixtures_);
    // Box2D recomputes the mass from densities as fixtures are added, so a fixed mass is put back
    // once the last is in. With a mass of 0 the densities decide.
    if (rb) rb->ApplyMass();
}

namespace {

Vec2 Scaled(Vec2 p, Vec2 s) { return {p.x * s.x, p.y * s.y}; }

}  // namespace

std::vector<Collider::Piece> CircleCollider::Pieces() const {
    Vec2 s = gameObject().lossyScale();
    // A circle cannot become an ellipse, so the larger scale counts, whatever its sign: radius 0.5
    // under scale (2, -3) gives 1.5.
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
    // The offset is scaled along with the corners: size 1, offset 1 and scale 2 along x span 1 to
    // 3. A negative scale reverses the corner order, which the hull in AddPiece puts right.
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
    // Skipped indices become empty outlines, which yield no pieces: setting path 2 when only path
    // 0 exists leaves path 1 empty.
    if (paths.size() <= static_cast<std::size_t>(index)) paths.resize(index + 1);
    paths[index] = std::move(outline);
    Refresh();
}

std::vector<Collider::Piece> PolygonCollider::Pieces() const {
    Vec2 s = gameObject().lossyScale();
    std::vector<Piece> out;
    for (const auto& path : paths) {
        std::vector<Vec2> outline;
        // Scaled before splitting, because the weld distance and least area apply to the final
        // size. Each path is split alone, so one inside another adds shape and cuts no hole.
        for (Vec2 q : path) outline.push_back(Scaled(q + offset, s));
        for (auto& convex : DecomposeConvex(outline)) out.push_back({Piece::Kind::Polygon, std::move(convex), {}, 0.0f});
    }
    return out;
}

namespace {

// An empty list passes too.
bool IsPointList(const nlohmann::json& v) {
    return v.is_array() && std::all_of(v.begin(), v.end(), [](const nlohmann::json& p) {
        return p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number();
    });
}

}  // namespace

void PolygonCollider::Load(const FieldReader& r) {
    LoadCommon(r);
    // A single outline; if "paths" is given as well, it replaces this one. With neither, the
    // present paths stay.
    if (r.Has("points")) paths = {r.Points("points")};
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
