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
    float maxRadius = 0.0f;
    for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
        if (!b->IsEnabled()) continue;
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
    }
    Crowd(c);
    std::size_t kept = 0;
    for (const CrowdState::Member& m : c.members)
        if ((c.crowded >> m.layer) & 1u) {
            c.members[kept++] = m;
            maxRadius = std::max(maxRadius, m.radius);
        }
    c.members.resize(kept);
    c.touching.Reset(0);
    if (c.members.size() < 2 || !(maxRadius > 0.0f)) return;

    // Every member in the grid cell of its centre; a cell as wide as the widest pair can reach, so a member
    // meets only those of its own cell and of the eight around it. Each pair is looked at once: in the own
    // cell those listed after it, and the whole of four of the neighbours.
    const float cell = 2.0f * maxRadius;
    const int count = static_cast<int>(c.members.size());
    c.cells.Reset(c.members.size());
    for (int i = 0; i < count; ++i) {
        CrowdState::Member& m = c.members[i];
        m.cellX = CellOf(m.p.x, cell);
        m.cellY = CellOf(m.p.y, cell);
        int& head = c.cells.At(CellKey(m.cellX, m.cellY), -1);
        m.next = head;
        head = i;
    }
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
        c.pairs.push_back({i, j, n, reach - dist, 0.0f});
    };
    static constexpr int kForward[4][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < count; ++i) {
        const CrowdState::Member& a = c.members[i];
        for (int j = a.next; j >= 0; j = c.members[j].next) meet(i, j);
        for (const auto& d : kForward) {
            const int* head = c.cells.Find(CellKey(a.cellX + d[0], a.cellY + d[1]));
            for (int j = head ? *head : -1; j >= 0; j = c.members[j].next) meet(i, j);
        }
    }

    // Sequential impulses along each pair's normal: approach stopped, and the overlap pushed out gently.
    for (int it = 0; it < kCrowdIterations; ++it)
        for (CrowdState::Pair& p : c.pairs) {
            CrowdState::Member& a = c.members[p.a];
            CrowdState::Member& b = c.members[p.b];
            const float massSum = a.invMass + b.invMass;
            if (massSum <= 0.0f || (!a.awake && !b.awake)) continue;
            const float push = std::min(kCrowdBaumgarte * std::max(p.overlap - kCrowdSlop, 0.0f) / dt, kCrowdMaxPush);
            const float approach = b2Dot(b.v - a.v, p.normal);
            const float total = std::max(p.impulse + (push - approach) / massSum, 0.0f);
            const float step = total - p.impulse;
            p.impulse = total;
            a.v -= (step * a.invMass) * p.normal;
            b.v += (step * b.invMass) * p.normal;
        }
    for (const CrowdState::Member& m : c.members)
        if (m.v != m.v0) m.body->SetLinearVelocity(m.v);

    // A pair that overlaps now and did not a step ago has begun to touch, as a contact would.
    c.touching.Reset(c.pairs.size());
    for (const CrowdState::Pair& p : c.pairs) {
        const CrowdState::Member& a = c.members[p.a];
        const CrowdState::Member& b = c.members[p.b];
        const std::uint64_t key = PairKey(a.serial, b.serial);
        c.touching.At(key, 0);
        if (c.wasTouching.Find(key)) continue;
        if (Notice* n = Record(*a.fixture, *b.fixture)) {
            const b2Vec2 onA = a.p + a.radius * p.normal, onB = b.p - b.radius * p.normal;
            n->point = FromB2(0.5f * (onA + onB));
            n->normal = FromB2(p.normal);
        }
    }
}

}  // namespace eng
