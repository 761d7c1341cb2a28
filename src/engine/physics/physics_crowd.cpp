// Crowd layers: the round shapes of one crowd layer are kept apart by the world itself, through a grid, instead
// of by Box2D contacts. A packed swarm makes Box2D keep several contacts a body, most of them not touching, and
// solve the whole pile as one island; here each overlap costs one short sum and nothing else.
#include "engine/physics/physics_internal.h"

namespace eng {

using namespace physics_detail;

namespace {

// Passes over the overlaps a step: enough for a pile a few bodies deep to push back as one.
constexpr int kCrowdIterations = 4;
// Overlap left alone, as Box2D leaves it between contacts, and the share of the rest undone in a step: more
// than a contact's, as a pass here is softer, so a pressed crowd overlaps by little more than a tenth.
constexpr float kCrowdSlop = b2_linearSlop;
constexpr float kCrowdBaumgarte = 0.6f;
// The fastest a body is pushed out of an overlap, units a second: slower than a body travels through a thin
// shape in a step, so separation never carries one through a line or a wall.
constexpr float kCrowdMaxPush = 3.0f;
// Grid cells are kept in a range where their numbers cannot overflow.
constexpr float kCellLimit = 1 << 29;
// How many members of one grid cell another member looks at: more than a pressed crowd ever holds in a cell.
constexpr int kCellReach = 8;

// The grid cell of a point, its coordinates kept where their key cannot overflow.
std::int64_t CellOf(float v, float cell) {
    return static_cast<std::int64_t>(std::floor(std::clamp(v / cell, -kCellLimit, kCellLimit)));
}

std::uint64_t CellKey(std::int64_t x, std::int64_t y) {
    return (static_cast<std::uint64_t>(x + (1 << 30)) << 32) | static_cast<std::uint64_t>(y + (1 << 30));
}

std::uint64_t PairKey(unsigned a, unsigned b) {
    return (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

}  // namespace

// Which crowd layers are crowded from this step on, by their count of round shapes; the shapes of a layer
// that changes are filtered again, so Box2D drops or makes their contacts with each other.
void PhysicsWorld::Impl::Crowd(CrowdState& c) {
    for (int layer = 0; layer < 32; ++layer) {
        const int from = layers.CrowdFrom(layer), count = c.counts[layer];
        const bool was = (c.crowded >> layer) & 1u;
        const bool now = from > 0 && (was ? 4 * count >= 3 * from : count >= from);
        if (now == was) continue;
        c.crowded ^= 1u << layer;
        for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
            for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
                if (LayerOf(*f) == layer && CrowdShape(*f)) f->Refilter();
    }
}

void PhysicsWorld::Impl::SeparateCrowds(float dt) {
    CrowdState& c = crowd;
    std::swap(c.touching, c.wasTouching);
    c.members.clear();
    c.pairs.clear();
    c.counts.fill(0);
    madeOnCrowd.fill(0);
    float maxRadius = 0.0f;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        if (!Live(*b)) continue;
        const std::size_t before = c.members.size();
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            const int layer = LayerOf(*f);
            if (!layers.IsCrowd(layer) || !layers.Collides(layer, layer) || !CrowdShape(*f)) continue;
            const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
            const bool dynamic = b->GetType() == b2_dynamicBody && b->GetMass() > 0.0f;
            const b2Vec2 v = b->GetLinearVelocity();
            c.members.push_back({b, f, b2Mul(b->GetTransform(), circle->m_p), v, v, circle->m_radius,
                                 dynamic ? 1.0f / b->GetMass() : 0.0f, LinkOf(*b)->serial, layer, -1, 0, 0,
                                 dynamic && b->IsAwake()});
            ++c.counts[layer];
        }
        // Made on a crowded layer, out of Box2D, but no member of a crowd after all: Box2D takes it.
        if (BodyLink* link = LinkOf(*b); link->crowdFree && c.members.size() == before) SetFree(*b, *link, false);
    }
    Crowd(c);
    std::size_t kept = 0;
    for (const CrowdState::Member& m : c.members)
        if ((c.crowded >> m.layer) & 1u) {
            c.members[kept++] = m;
            maxRadius = std::max(maxRadius, m.radius);
        } else if (BodyLink* link = LinkOf(*m.body); link->crowdFree) {
            SetFree(*m.body, *link, false);  // its layer is no longer crowded: Box2D takes it back
        }
    c.members.resize(kept);
    c.touching.Reset(0);
    if (c.members.empty() || !(maxRadius > 0.0f)) return;

    // Every member in the grid cell of its centre; a cell as wide as the widest pair can reach, so a member
    // meets only those of its own cell and of the eight around it. Members that cannot move are listed apart:
    // two of them never push each other, and a hive releasing bees at one spot puts dozens of them in one cell.
    // Only members that can move look for pairs, each pair once: in the own cell those listed after it and the
    // whole of four of the neighbours, and every neighbour of the still ones. A cell is looked at no further
    // than its first kCellReach members, so a heap of bodies on one spot costs in proportion to its size;
    // those further down still look themselves, and are pushed out with the rest.
    const float cell = 2.0f * maxRadius;
    const int count = static_cast<int>(c.members.size());
    c.cells.Reset(c.members.size());
    c.still.Reset(c.members.size());
    for (int i = 0; i < count; ++i) {
        CrowdState::Member& m = c.members[i];
        m.cellX = CellOf(m.p.x, cell);
        m.cellY = CellOf(m.p.y, cell);
        int& head = (m.invMass > 0.0f ? c.cells : c.still).At(CellKey(m.cellX, m.cellY), -1);
        m.next = head;
        head = i;
    }
    FreeMembers(dt, cell);
    if (count < 2) return;
    auto meet = [&](int i, int j) {
        const CrowdState::Member& a = c.members[i];
        const CrowdState::Member& b = c.members[j];
        if (b.body == a.body || b.layer != a.layer) return;
        const b2Vec2 d = b.p - a.p;
        const float reach = a.radius + b.radius, distSq = d.LengthSquared();
        if (distSq >= reach * reach) return;
        const float dist = std::sqrt(distSq);
        // Two centres on one spot part along x, the same way every run.
        const b2Vec2 n = dist > b2_epsilon ? (1.0f / dist) * d : b2Vec2(1.0f, 0.0f);
        c.pairs.push_back({i, j, n, reach - dist, 0.0f, 0.0f, 0.0f});
    };
    auto walk = [&](int i, int j) {
        for (int seen = 0; j >= 0 && seen < kCellReach; j = c.members[j].next, ++seen) meet(i, j);
    };
    static constexpr int kForward[4][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < count; ++i) {
        const CrowdState::Member& a = c.members[i];
        if (!(a.invMass > 0.0f)) continue;
        walk(i, a.next);
        for (const auto& d : kForward) {
            const int* head = c.cells.Find(CellKey(a.cellX + d[0], a.cellY + d[1]));
            if (head) walk(i, *head);
        }
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                if (const int* head = c.still.Find(CellKey(a.cellX + dx, a.cellY + dy))) walk(i, *head);
    }

    // Sequential impulses along each pair's normal: approach stopped, and the overlap pushed out gently. What
    // stays the same through the passes (the push wanted, the pair's share of mass) is worked out once.
    for (CrowdState::Pair& p : c.pairs) {
        const CrowdState::Member& a = c.members[p.a];
        const CrowdState::Member& b = c.members[p.b];
        const float massSum = a.invMass + b.invMass;
        p.push = std::min(kCrowdBaumgarte * std::max(p.overlap - kCrowdSlop, 0.0f) / dt, kCrowdMaxPush);
        p.share = massSum > 0.0f && (a.awake || b.awake) ? 1.0f / massSum : 0.0f;
    }
    for (int it = 0; it < kCrowdIterations; ++it)
        for (CrowdState::Pair& p : c.pairs) {
            if (p.share == 0.0f) continue;
            CrowdState::Member& a = c.members[p.a];
            CrowdState::Member& b = c.members[p.b];
            const float approach = b2Dot(b.v - a.v, p.normal);
            const float total = std::max(p.impulse + (p.push - approach) * p.share, 0.0f);
            const float step = total - p.impulse;
            p.impulse = total;
            a.v -= (step * a.invMass) * p.normal;
            b.v += (step * b.invMass) * p.normal;
        }
    for (const CrowdState::Member& m : c.members)
        if (m.v != m.v0) m.body->SetLinearVelocity(m.v);

    // A pair that overlaps now and did not a step ago has begun to touch, as a contact would. A member hears
    // of the first such touch in a step and of no more: a heap of bodies begins thousands of touches a step
    // as it spreads, each of which would call every hook of both sides, and one tells as much as ten.
    c.touching.Reset(c.pairs.size());
    for (const CrowdState::Pair& p : c.pairs) {
        CrowdState::Member& a = c.members[p.a];
        CrowdState::Member& b = c.members[p.b];
        const std::uint64_t key = PairKey(a.serial, b.serial);
        c.touching.At(key, 0);
        if ((a.told && b.told) || c.wasTouching.Find(key)) continue;
        if (Notice* n = Record(*a.fixture, *b.fixture)) {
            const b2Vec2 onA = a.p + a.radius * p.normal, onB = b.p - b.radius * p.normal;
            n->point = FromB2(0.5f * (onA + onB));
            n->normal = FromB2(p.normal);
            // Record puts the shapes in the order it was given them.
            n->toA = !a.told;
            n->toB = !b.told;
            a.told = b.told = true;
        }
    }
}

}  // namespace eng

namespace eng {

namespace {

// A shape whose box covers more grid cells than this keeps every member in Box2D for the step.
constexpr std::int64_t kMostNearCells = 1 << 16;

}  // namespace

void PhysicsWorld::Impl::SetFree(b2Body& b, BodyLink& link, bool free) {
    if (link.crowdFree == free) return;
    link.crowdFree = free;
    freeCount += free ? 1 : -1;
    b.SetEnabled(!free);
}

void PhysicsWorld::Impl::RestoreFree() {
    if (freeCount == 0) return;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
        if (BodyLink* link = LinkOf(*b); link->crowdFree) {
            SetFree(*b, *link, false);
            link->crowdNearSteps = kCrowdNearSteps;
        }
}

// Marks the grid cells within reach of every shape outside the crowds (its box in the broad phase, grown by
// a cell and twice what its body travels in a step). A member whose cell is not marked cannot touch any of
// them in the coming step, and Box2D leaves it out: no island of its own, no broad-phase pairs, no contacts.
void PhysicsWorld::Impl::FreeMembers(float dt, float cell) {
    CrowdState& c = crowd;
    c.nearKeys.clear();
    bool everywhere = false;
    for (b2Body* b = world.GetBodyList(); b && !everywhere; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
        const float travel = 2.0f * dt * (b->GetLinearVelocity().Length() + std::fabs(b->GetAngularVelocity()));
        for (b2Fixture* f = b->GetFixtureList(); f && !everywhere; f = f->GetNext()) {
            const int layer = LayerOf(*f);
            if (!(layers.CollisionMask(ClampLayer(layer)) & c.crowded)) continue;
            if (layer >= 0 && layer <= 31 && ((c.crowded >> layer) & 1u) && CrowdShape(*f)) continue;  // a member
            const float grow = cell + travel;
            for (int32 child = 0; child < f->GetShape()->GetChildCount() && !everywhere; ++child) {
                const b2AABB& box = f->GetAABB(child);
                const std::int64_t x0 = CellOf(box.lowerBound.x - grow, cell), x1 = CellOf(box.upperBound.x + grow, cell);
                const std::int64_t y0 = CellOf(box.lowerBound.y - grow, cell), y1 = CellOf(box.upperBound.y + grow, cell);
                everywhere = (x1 - x0 + 1) * (y1 - y0 + 1) > kMostNearCells ||
                             c.nearKeys.size() > static_cast<std::size_t>(4 * kMostNearCells);
                for (std::int64_t x = x0; x <= x1 && !everywhere; ++x)
                    for (std::int64_t y = y0; y <= y1; ++y) c.nearKeys.push_back(CellKey(x, y));
            }
        }
    }
    c.near.Reset(c.nearKeys.size());
    for (std::uint64_t key : c.nearKeys) c.near.At(key, 1);
    for (const CrowdState::Member& m : c.members) {
        b2Body& b = *m.body;
        BodyLink& link = *LinkOf(b);
        // Only a body of one round shape that code does not sweep is the crowd's alone.
        const bool eligible = link.rigidBody && b.GetType() != b2_kinematicBody && !link.driven && !link.sweepPending &&
                              b.GetFixtureList() == m.fixture && !m.fixture->GetNext();
        if (everywhere || !eligible || c.near.Find(CellKey(m.cellX, m.cellY))) {
            link.crowdNearSteps = kCrowdNearSteps;
            SetFree(b, link, false);
        } else if (link.crowdNearSteps > 0) {
            --link.crowdNearSteps;
        } else {
            SetFree(b, link, true);
        }
    }
}

// What Box2D's step does to a lone body, for the members it left out: forces and gravity, damping, then the
// move, with Box2D's limits on a step's travel and turn.
void PhysicsWorld::Impl::MoveFreeMembers(float dt) {
    if (freeCount == 0) return;
    const b2Vec2 gravity = world.GetGravity();
    for (const CrowdState::Member& m : crowd.members) {
        b2Body& b = *m.body;
        BodyLink& link = *LinkOf(b);
        if (!link.crowdFree || b.GetType() != b2_dynamicBody || !b.IsAwake()) continue;
        const float mass = b.GetMass(), invMass = mass > 0.0f ? 1.0f / mass : 0.0f;
        b2Vec2 v = b.GetLinearVelocity();
        float w = b.GetAngularVelocity();
        v += dt * invMass * (b.GetGravityScale() * mass * gravity + ToB2(link.force));
        v *= 1.0f / (1.0f + dt * b.GetLinearDamping());
        w *= 1.0f / (1.0f + dt * b.GetAngularDamping());
        const b2Vec2 travel = dt * v;
        if (b2Dot(travel, travel) > b2_maxTranslationSquared) v *= b2_maxTranslation / travel.Length();
        const float turn = dt * w;
        if (turn * turn > b2_maxRotationSquared) w *= b2_maxRotation / std::fabs(turn);
        const float angle = b.GetAngle() + dt * w;
        const b2Vec2 centre = b.GetWorldCenter() + dt * v;
        b.SetLinearVelocity(v);
        b.SetAngularVelocity(w);
        b.SetTransform(centre - b2Mul(b2Rot(angle), b.GetLocalCenter()), angle);
    }
}

}  // namespace eng
