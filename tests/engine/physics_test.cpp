#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "polygon.h"
#include "scene_support.h"

using namespace eng;
using nlohmann::json;

namespace {

constexpr float kDt = 1.0f / 60.0f;

using testutil::Frames;
using testutil::Spawn;

json Node(const std::string& name, Vec2 pos, json components, const std::string& layer = "") {
    json j = {{"name", name}, {"position", {pos.x, pos.y}}, {"components", std::move(components)}};
    if (!layer.empty()) j["layer"] = layer;
    return j;
}

json Ball(const std::string& name, Vec2 pos, float radius, json body = json::object()) {
    body["type"] = "RigidBody";
    return Node(name, pos, {body, {{"type", "CircleCollider"}, {"radius", radius}}});
}

json StaticBox(const std::string& name, Vec2 pos, Vec2 size, const std::string& layer = "") {
    return Node(name, pos, {{{"type", "BoxCollider"}, {"size", {size.x, size.y}}}}, layer);
}

// The collision outline of a drawn polyline: each point pushed up and down by the normal (towards +y) of the
// segment arriving at it; upper chain in drawing order, then the lower chain reversed.
std::vector<Vec2> LineOutline(const std::vector<Vec2>& pts, float width) {
    const std::size_t n = pts.size();
    float h = width / 2;
    std::vector<Vec2> upper(n), lower(n);
    for (std::size_t i = 1; i < n; ++i) {
        Vec2 a = pts[i - 1], b = pts[i], up{-h, 0}, down{h, 0};
        if (a.x != b.x) {
            float m = (b.y - a.y) / (b.x - a.x), k = static_cast<float>(std::sqrt(double(m) * m + 1));
            up = {-h * m / k, h / k};
            down = {h * m / k, -h / k};
        }
        if (i == 1) { upper[0] = a + up; lower[0] = a + down; }
        upper[i] = b + up;
        lower[i] = b + down;
    }
    std::vector<Vec2> out(upper);
    out.insert(out.end(), lower.rbegin(), lower.rend());
    return out;
}

// A stroke that goes right, turns back left below itself and crosses its own start: its outline self-intersects.
std::vector<Vec2> Scribble() {
    std::vector<Vec2> pts;
    for (int i = 0; i <= 10; ++i) pts.push_back({i * 0.2f, 0.0f});
    for (int i = 1; i <= 6; ++i) pts.push_back({2.0f - 0.1f * i, -0.2f * i});
    for (int i = 1; i <= 8; ++i) pts.push_back({1.4f - 0.25f * i, -1.2f + 0.15f * i});
    return pts;
}

// Writes every notice it gets; an optional hook runs inside the notice.
struct NoticeRecorder : Component {
    struct Notice { Collision c; bool trigger; };
    std::vector<Notice> notices;
    std::function<void(NoticeRecorder&, const Collision&)> hook;
    void OnContact(const Collision& c) override { Take(c, false); }
    void OnTrigger(const Collision& c) override { Take(c, true); }
    void Take(const Collision& c, bool trigger) {
        notices.push_back({c, trigger});
        if (hook) hook(*this, c);
    }
    int Count(bool trigger) const {
        int n = 0;
        for (auto& x : notices) n += x.trigger == trigger;
        return n;
    }
};

}  // namespace

// Box2D integrates v += g dt, x += v dt, so after N steps a body has fallen g s dt^2 N (N + 1) / 2.
TEST(PhysicsBody, FallsInProportionToItsGravityScale) {
    const int steps = 60;
    const float freeFall = 9.81f * kDt * kDt * steps * (steps + 1) / 2;
    for (float scale : {1.0f, 0.5f, 0.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Scene s;
        GameObject* ball = Spawn(s, Ball("ball", {0, 10}, 0.25f, {{"gravityScale", scale}}));
        Frames(s, steps);
        EXPECT_NEAR(10.0f - ball->position().y, scale * freeFall, 0.01f * freeFall);
        EXPECT_FLOAT_EQ(ball->position().x, 0.0f);
    }
}

TEST(PhysicsBody, HangsKinematicFallsDynamicAndStopsStatic) {
    Scene s;
    GameObject* ball = Spawn(s, Ball("ball", {0, 5}, 0.25f, {{"bodyType", "kinematic"}}));
    auto* body = ball->GetComponent<RigidBody>();
    Frames(s, 30);
    EXPECT_FLOAT_EQ(ball->position().y, 5.0f);

    body->SetBodyType(BodyType::Dynamic);
    Frames(s, 30);
    EXPECT_LT(ball->position().y, 4.0f);
    EXPECT_LT(body->velocity().y, -4.0f);

    body->SetBodyType(BodyType::Static);
    float stoppedAt = ball->position().y;
    Frames(s, 30);
    EXPECT_FLOAT_EQ(ball->position().y, stoppedAt);
    EXPECT_EQ(body->velocity().y, 0.0f);

    body->SetBodyType(BodyType::Dynamic);  // falls again, from rest
    Frames(s, 1);
    EXPECT_LT(ball->position().y, stoppedAt);
    EXPECT_GT(body->velocity().y, -0.2f);
}

// A U drawn as one concave outline: solid along its arms and bottom, open across its gap.
TEST(PhysicsShapes, ConcaveOutlineCollidesWhereItsShapeIs) {
    json u = {{"type", "PolygonCollider"},
              {"points", {{-1, 0}, {1, 0}, {1, 2}, {0.6, 2}, {0.6, 0.4}, {-0.6, 0.4}, {-0.6, 2}, {-1, 2}}}};
    struct Case { float dropX; float restY; } cases[] = {
        {0.0f, 0.4f + 0.15f},    // into the gap, down to the inner bottom
        {0.8f, 2.0f + 0.15f},    // onto the right arm
        {-0.8f, 2.0f + 0.15f},   // onto the left arm
        {1.5f, -100.0f},         // beside the U: nothing there
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.dropX);
        Scene s;
        Spawn(s, Node("u", {0, 0}, json::array({u})));
        GameObject* ball = Spawn(s, Ball("ball", {c.dropX, 3}, 0.15f));
        Frames(s, 180);
        if (c.restY < -10) {
            EXPECT_LT(ball->position().y, -5.0f);
        } else {
            EXPECT_NEAR(ball->position().y, c.restY, 0.03f);
            EXPECT_NEAR(ball->position().x, c.dropX, 0.01f);
        }
    }
}

// A box falls through a trigger zone onto a ground made of two shapes it touches at once.
TEST(PhysicsContacts, ReachBothSidesOncePerPairAfterTheStep) {
    Scene s;
    GameObject* ground = Spawn(s, Node("ground", {0, 0},
        {{{"type", "BoxCollider"}, {"size", {1, 0.2}}, {"offset", {-0.5, 0}}},
         {{"type", "BoxCollider"}, {"size", {1, 0.2}}, {"offset", {0.5, 0}}}}));
    GameObject* zone = Spawn(s, Node("zone", {0, 1}, {{{"type", "BoxCollider"}, {"size", {2, 0.2}}, {"isTrigger", true}}}));
    GameObject* box = Spawn(s, Node("box", {0, 2}, {{{"type", "RigidBody"}}, {{"type", "BoxCollider"}, {"size", {0.6, 0.2}}}}));
    auto* onGround = ground->AddComponent<NoticeRecorder>();
    auto* onZone = zone->AddComponent<NoticeRecorder>();
    auto* onBox = box->AddComponent<NoticeRecorder>();
    Frames(s, 120);

    EXPECT_EQ(onZone->Count(true), 1);
    EXPECT_EQ(onZone->Count(false), 0);
    ASSERT_EQ(onGround->Count(false), 1);
    ASSERT_EQ(onBox->Count(false), 1);
    ASSERT_EQ(onBox->Count(true), 1);
    EXPECT_EQ(onBox->notices[0].c.other, zone);
    EXPECT_NEAR(box->position().y, 0.2f, 0.02f);  // the trigger did not stop it

    const Collision& fromBox = onBox->notices[1].c;
    const Collision& fromGround = onGround->notices[0].c;
    EXPECT_EQ(fromBox.other, ground);
    EXPECT_EQ(fromBox.collider, box->GetComponent<Collider>());
    EXPECT_EQ(fromBox.otherCollider->gameObject().name, "ground");
    EXPECT_EQ(fromGround.other, box);
    EXPECT_EQ(fromGround.otherCollider, fromBox.collider);
    EXPECT_LT(fromBox.normal.y, -0.9f);  // from the box towards the ground
    EXPECT_GT(fromGround.normal.y, 0.9f);
    EXPECT_NEAR(fromBox.point.y, 0.1f, 0.02f);
}

// Hooks run with the world unlocked: a body type change made inside a notice takes effect, and a side
// destroyed by the first side's hook still hears of the contact (destruction waits for the frame's end).
TEST(PhysicsContacts, HooksMayChangeBodiesAndDestroyObjects) {
    Scene s;
    GameObject* ground = Spawn(s, StaticBox("ground", {0, 0}, {4, 0.2f}));
    GameObject* ball = Spawn(s, Ball("ball", {0, 2}, 0.25f));
    auto* onBall = ball->AddComponent<NoticeRecorder>();
    int groundHeard = 0;  // counted outside: the ground's recorder goes with it
    ground->AddComponent<NoticeRecorder>()->hook = [&](NoticeRecorder&, const Collision&) { ++groundHeard; };
    onBall->hook = [](NoticeRecorder& r, const Collision& c) {
        r.gameObject().GetComponent<RigidBody>()->SetBodyType(BodyType::Static);
        c.other->Destroy();
    };
    Ref<GameObject> groundRef = ground->ref();
    Frames(s, 90);

    EXPECT_EQ(onBall->Count(false), 1);
    EXPECT_EQ(groundHeard, 1);
    EXPECT_FALSE(groundRef);
    float y = ball->position().y;
    EXPECT_NEAR(y, 0.35f, 0.1f);
    Frames(s, 30);
    EXPECT_FLOAT_EQ(ball->position().y, y);  // it turned static inside the notice
    EXPECT_FALSE(s.physics().Raycast({1.5f, 1}, {0, -1}, 5, ~0u));
}

TEST(PhysicsQueries, CastsHonourLayersAndSkipTriggers) {
    Scene s;
    Spawn(s, StaticBox("a", {0, 0}, {1, 1}, "A"));
    Spawn(s, StaticBox("b", {2, 0}, {1, 1}, "B"));
    json sensor = {{"type", "BoxCollider"}, {"size", {0.5, 0.5}}, {"isTrigger", true}};
    Spawn(s, Node("sensor", {-2, 0}, json::array({sensor}), "A"));
    PhysicsWorld& w = s.physics();
    auto mask = [&](const char* layer) { return w.layers().Mask({layer}); };

    enum Kind { Ray, Sweep, Overlap };
    const Vec2 right{1, 0}, none{};
    struct Case { Kind kind; const char* layer; Vec2 origin, dir; std::string hit; float distance; } cases[] = {
        {Ray, "A", {-3, 0}, right, "a", 2.5f},
        {Ray, "B", {-3, 0}, right, "b", 4.5f},
        {Ray, "Default", {-3, 0}, right, "", 0},
        {Ray, "A", {0.2f, 0.2f}, none, "a", 0},  // a ray of no length inside the box
        {Sweep, "A", {-3, 0}, right, "a", 2.3f},
        {Sweep, "B", {-3, 0}, right, "b", 4.3f},
        {Overlap, "A", {0.55f, 0}, none, "a", 0},
        {Overlap, "B", {0.55f, 0}, none, "", 0},
        {Overlap, "A", {-2, 0}, none, "", 0},  // only the trigger is there
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " kind " + std::to_string(c.kind) + " x " + std::to_string(c.origin.x));
        std::optional<RaycastHit> hit;
        float length = c.dir == none ? 0.0f : 10.0f;
        if (c.kind == Ray) hit = w.Raycast(c.origin, c.dir, length, mask(c.layer));
        if (c.kind == Sweep) hit = w.CircleCast(c.origin, 0.2f, c.dir, length, mask(c.layer));
        if (c.kind == Overlap) hit = w.CircleCast(c.origin, 0.1f, none, 0.01f, mask(c.layer));
        ASSERT_EQ(hit.has_value(), !c.hit.empty());
        if (!hit) continue;
        EXPECT_EQ(hit->object->name, c.hit);
        EXPECT_EQ(hit->collider, hit->object->GetComponent<Collider>());
        EXPECT_NEAR(hit->distance, c.distance, 0.02f);
        if (c.distance > 0) {
            EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
            EXPECT_NEAR(hit->point.x, c.hit == "a" ? -0.5f : 1.5f, 0.02f);
        }
    }
    EXPECT_EQ(w.OverlapCircle({1, 0}, 0.6f, mask("A") | mask("B")).size(), 2u);
    EXPECT_EQ(w.OverlapCircle({1, 0}, 0.6f, mask("B")).size(), 1u);
}

namespace {

json CrowdBall(const std::string& name, Vec2 pos, float radius = 0.27f) {
    json body = {{"type", "RigidBody"}, {"gravityScale", 0.0f}, {"linearDamping", 1.7f}, {"fixedRotation", true}};
    return Node(name, pos, {body, {{"type", "CircleCollider"}, {"radius", radius}}}, "Crowd");
}

struct PushRight : Component {
    void OnFixedUpdate() override { gameObject().GetComponent<RigidBody>()->AddForce({3, 0}); }
};

}  // namespace

// Two balls of one layer flying at each other meet as they would through a contact, whether the layer is no
// crowd, a crowd still too small to be crowded, or a crowded one: they part, and each hears of the other once.
TEST(PhysicsCrowd, RoundShapesMeetAsThroughAContact) {
    for (int from : {0, 3, 2}) {
        SCOPED_TRACE(from);
        Scene s;
        s.physics().layers().SetCrowd(s.physics().layers().Add("Crowd"), from);
        GameObject* a = Spawn(s, CrowdBall("a", {-1, 0}, 0.25f));
        GameObject* b = Spawn(s, CrowdBall("b", {1, 0.1f}, 0.25f));
        auto* ra = a->AddComponent<NoticeRecorder>();
        auto* rb = b->AddComponent<NoticeRecorder>();
        a->GetComponent<RigidBody>()->SetVelocity({4, 0});
        b->GetComponent<RigidBody>()->SetVelocity({-4, 0});
        Frames(s, 60);
        EXPECT_GT(Vec2::Distance(a->position(), b->position()), 0.45f);
        EXPECT_LT(a->position().x, b->position().x);
        ASSERT_EQ(ra->Count(false), 1);
        ASSERT_EQ(rb->Count(false), 1);
        EXPECT_EQ(ra->notices[0].c.other, b);
        EXPECT_EQ(rb->notices[0].c.other, a);
        EXPECT_GT(ra->notices[0].c.normal.x, 0.9f);  // from a towards b
        EXPECT_LT(rb->notices[0].c.normal.x, -0.9f);
        EXPECT_NEAR(ra->notices[0].c.point.x, (a->position().x + b->position().x) / 2, 0.3f);
    }
}

// A crowd pressed against a thin wall by a force each step, like a swarm against a line: it stays out of the
// wall and its balls stay apart, with or without Box2D's contacts between them.
TEST(PhysicsCrowd, APressedCrowdStaysOutOfAThinWallAndApart) {
    for (int from : {0, 40}) {
        SCOPED_TRACE(from);
        Scene s;
        s.physics().layers().SetCrowd(s.physics().layers().Add("Crowd"), from);
        Spawn(s, StaticBox("wall", {5, 0}, {0.1f, 12}));
        std::vector<GameObject*> balls;
        for (int i = 0; i < 100; ++i) {
            balls.push_back(Spawn(s, CrowdBall("ball", {-4.0f + 0.6f * (i % 10), -3.0f + 0.6f * (i / 10)})));
            balls.back()->AddComponent<PushRight>();
        }
        Frames(s, 240);
        float nearest = 1e9f, rightmost = -1e9f;
        for (std::size_t i = 0; i < balls.size(); ++i) {
            rightmost = std::max(rightmost, balls[i]->position().x);
            for (std::size_t j = i + 1; j < balls.size(); ++j)
                nearest = std::min(nearest, Vec2::Distance(balls[i]->position(), balls[j]->position()));
        }
        EXPECT_LT(rightmost, 4.95f - 0.27f + 0.02f);
        EXPECT_GT(rightmost, 4.0f);  // they did reach the wall
        EXPECT_GT(nearest, 0.4f);
    }
}

// Balls of a crowded layer far from every other shape are moved by the world instead of Box2D: they fly as
// Box2D would fly them, queries on their layer still find them, and a ball flying at a wall is handed back to
// Box2D before it reaches it (the pressed crowd above).
TEST(PhysicsCrowd, BallsAwayFromOtherShapesFlyAsBox2DWouldAndAreFound) {
    std::vector<Vec2> box2d;
    for (int from : {0, 2}) {
        SCOPED_TRACE(from);
        Scene s;
        s.physics().layers().SetCrowd(s.physics().layers().Add("Crowd"), from);
        std::vector<GameObject*> balls;
        for (int i = 0; i < 3; ++i) {
            balls.push_back(Spawn(s, CrowdBall("ball", {-4.0f, 2.0f * static_cast<float>(i)})));
            balls.back()->AddComponent<PushRight>();
            balls.back()->GetComponent<RigidBody>()->SetVelocity({0, 1});
        }
        Frames(s, 90);
        for (std::size_t i = 0; i < balls.size(); ++i) {
            if (from == 0) box2d.push_back(balls[i]->position());
            else EXPECT_LT(Vec2::Distance(balls[i]->position(), box2d[i]), 1e-3f);
        }
        const LayerMask crowd = 1u << s.physics().layers().Index("Crowd");
        auto found = s.physics().OverlapCircle(balls[1]->position(), 0.1f, crowd);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(&found[0]->gameObject(), balls[1]);
        auto hit = s.physics().Raycast(balls[2]->position() + Vec2{-3, 0}, {1, 0}, 5, crowd);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->object, balls[2]);
    }
}

// A heap of crowded balls let out on one spot spreads out, and none of its frames looks at every pair of it:
// each ball hears of one touch begun in a step, not of every ball around it.
TEST(PhysicsCrowd, AHeapOnOneSpotSpreadsOut) {
    Scene s;
    s.physics().layers().SetCrowd(s.physics().layers().Add("Crowd"), 40);
    std::vector<GameObject*> balls;
    std::vector<NoticeRecorder*> heard;
    for (int i = 0; i < 300; ++i) {
        balls.push_back(Spawn(s, CrowdBall("ball", {0, 0})));
        heard.push_back(balls.back()->AddComponent<NoticeRecorder>());
    }
    Frames(s, 1);
    for (const NoticeRecorder* r : heard) EXPECT_EQ(r->Count(false), 1);
    Frames(s, 599);
    float nearest = 1e9f;
    for (std::size_t i = 0; i < balls.size(); ++i)
        for (std::size_t j = i + 1; j < balls.size(); ++j)
            nearest = std::min(nearest, Vec2::Distance(balls[i]->position(), balls[j]->position()));
    EXPECT_GT(nearest, 0.4f);
}

// Bodies made on a layer that is crowded already start out of Box2D, and it takes back those near anything
// else at their first step: a round ball and a box (no crowd member) both land on the ground under them.
TEST(PhysicsCrowd, BodiesMadeOnACrowdedLayerStillMeetOtherShapes) {
    Scene s;
    s.physics().layers().SetCrowd(s.physics().layers().Add("Crowd"), 3);
    for (int i = 0; i < 3; ++i) Spawn(s, CrowdBall("far", {40.0f + static_cast<float>(i), 40.0f}));
    Frames(s, 1);
    Spawn(s, StaticBox("ground", {0, 0}, {8, 0.2f}));
    json falling = CrowdBall("ball", {-2, 1});
    falling["components"][0]["gravityScale"] = 1.0f;
    GameObject* ball = Spawn(s, falling);
    json box = Node("box", {2, 1}, {{{"type", "RigidBody"}}, {{"type", "BoxCollider"}, {"size", {0.5f, 0.5f}}}}, "Crowd");
    GameObject* crate = Spawn(s, box);
    Frames(s, 120);
    EXPECT_NEAR(ball->position().y, 0.1f + 0.27f, 0.05f);
    EXPECT_NEAR(crate->position().y, 0.1f + 0.25f, 0.05f);
}

// A resting ball falls through the ground once its layer, or the collision matrix, says they no longer touch.
TEST(PhysicsLayers, ChangesAtRunTimeRefilterContacts) {
    for (bool viaMatrix : {false, true}) {
        SCOPED_TRACE(viaMatrix);
        Scene s;
        PhysicsLayers& layers = s.physics().layers();
        int ghost = layers.Add("Ghost");
        layers.SetCollision(ghost, 0, false);
        Spawn(s, StaticBox("ground", {0, 0}, {4, 0.2f}));
        GameObject* ball = Spawn(s, Ball("ball", {0, 1}, 0.25f));
        if (viaMatrix) ball->layer = layers.Add("Line");
        Frames(s, 90);
        ASSERT_NEAR(ball->position().y, 0.35f, 0.03f);
        if (viaMatrix) layers.SetCollision(layers.Index("Line"), 0, false);
        else ball->layer = ghost;
        Frames(s, 60);
        EXPECT_LT(ball->position().y, -1.0f);
    }
}

// Code moves a static platform out from under a sleeping ball: the body follows its object and the ball wakes.
TEST(PhysicsBody, BodiesFollowPosesSetByCode) {
    Scene s;
    GameObject* platform = Spawn(s, StaticBox("platform", {0, 0}, {1, 0.2f}));
    GameObject* ball = Spawn(s, Ball("ball", {0, 1}, 0.25f));
    Frames(s, 240);  // long enough to fall asleep
    ASSERT_NEAR(ball->position().y, 0.35f, 0.03f);

    platform->SetPosition({5, 0});
    Frames(s, 60);
    EXPECT_LT(ball->position().y, -1.0f);
    auto hit = s.physics().Raycast({5, 2}, {0, -1}, 5, ~0u);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, platform);
}

// A turn given by code stays on the object through the steps, on top of the body's own spin; a round body is
// not moved for it, a box's shape turns with it.
TEST(PhysicsBody, TurnsSetByCodeStayOnTheirObjects) {
    Scene s;
    GameObject* ball = Spawn(s, Ball("ball", {0, 0}, 0.5f, {{"gravityScale", 0.0f}, {"angularDamping", 0.0f}}));
    json boxBody = {{"type", "RigidBody"}, {"gravityScale", 0.0f}};
    GameObject* box = Spawn(s, Node("box", {0, 5}, {boxBody, {{"type", "BoxCollider"}, {"size", {1, 1}}}}));
    ball->GetComponent<RigidBody>()->SetAngularVelocity(60.0f);
    Frames(s, 1);
    const float spun = ball->rotation();
    ball->SetRotation(spun + 45.0f);
    box->SetRotation(45.0f);
    Frames(s, 30);
    EXPECT_NEAR(ball->rotation(), spun + 45.0f + 30.0f, 0.5f);
    EXPECT_FLOAT_EQ(ball->position().x, 0.0f);
    EXPECT_FLOAT_EQ(ball->position().y, 0.0f);
    EXPECT_NEAR(box->rotation(), 45.0f, 1e-3f);
    auto hit = s.physics().Raycast({-3, 5}, {1, 0}, 5, ~0u);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, -std::sqrt(0.5f), 1e-3f);  // the corner of the turned box
    ball->SetPosition({0, 1});  // a move after a turn still moves the body
    Frames(s, 1);
    hit = s.physics().Raycast({-3, 1}, {1, 0}, 5, ~0u);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, ball);
}

TEST(PhysicsBody, InactiveObjectsAndDisabledCollidersLeaveTheWorld) {
    Scene s;
    GameObject* holder = s.CreateObject("holder");
    GameObject* ball = Spawn(s, Ball("ball", {0, 3}, 0.25f, {{"gravityScale", 0.0f}}));
    ball->SetParent(holder);
    GameObject* wall = Spawn(s, StaticBox("wall", {3, 3}, {0.2f, 2}));
    auto seen = [&](Vec2 from) { return s.physics().Raycast(from, {1, 0}, 1, ~0u).has_value(); };

    holder->SetActive(false);
    ball->GetComponent<RigidBody>()->SetGravityScale(1);
    Frames(s, 30);
    EXPECT_FLOAT_EQ(ball->position().y, 3.0f);
    EXPECT_FALSE(seen({-0.75f, 3}));
    holder->SetActive(true);
    EXPECT_TRUE(seen({-0.75f, 3}));
    Frames(s, 30);
    EXPECT_LT(ball->position().y, 2.0f);

    auto* shape = wall->GetComponent<Collider>();
    shape->SetEnabled(false);
    EXPECT_FALSE(seen({2.25f, 3}));
    shape->SetEnabled(true);
    EXPECT_TRUE(seen({2.25f, 3}));
}

// Bees push with a force each fixed step; a force given once lasts one step only.
TEST(PhysicsBody, ForcesLastOneStep) {
    struct Pusher : Component {
        bool everyStep = true;
        int pushes = 0;
        void OnFixedUpdate() override {
            if (everyStep || pushes == 0) gameObject().GetComponent<RigidBody>()->AddForce({4, 0});
            ++pushes;
        }
    };
    for (bool everyStep : {true, false}) {
        SCOPED_TRACE(everyStep);
        Scene s;
        GameObject* bee = Spawn(s, Ball("bee", {0, 0}, 0.1f, {{"gravityScale", 0.0f}, {"mass", 2.0f}}));
        bee->AddComponent<Pusher>()->everyStep = everyStep;
        Frames(s, 30);
        float expected = 4.0f / 2.0f * kDt * (everyStep ? 30 : 1);
        EXPECT_NEAR(bee->GetComponent<RigidBody>()->velocity().x, expected, 1e-4f);
        EXPECT_FLOAT_EQ(bee->GetComponent<RigidBody>()->mass(), 2.0f);
    }
}

// A finished scribble is one dynamic body made of many pieces; it must fall and come to rest in one piece.
TEST(PhysicsShapes, ScribbledLineFallsAndRests) {
    Scene s;
    Spawn(s, StaticBox("ground", {0, -3}, {10, 0.2f}));
    json line = {{"type", "PolygonCollider"}, {"points", json::array()}};
    for (Vec2 p : LineOutline(Scribble(), 0.1f)) line["points"].push_back({p.x, p.y});
    GameObject* obj = Spawn(s, Node("line", {0, 0}, {{{"type", "RigidBody"}}, line}));
    auto* shape = obj->GetComponent<PolygonCollider>();
    EXPECT_GT(shape->fixtures().size(), 10u);
    Frames(s, 300);
    EXPECT_LT(obj->GetComponent<RigidBody>()->velocity().Length(), 0.05f);
    // On the ground, not through it: a ray along the ground's top from below the line finds nothing of it.
    EXPECT_GT(obj->position().y, -3.0f);
    EXPECT_LT(obj->position().y, 0.0f);
    auto below = s.physics().Raycast({-5, -3.2f}, {1, 0}, 10, ~0u);
    EXPECT_FALSE(below && below->object == obj);
}

TEST(PhysicsLoad, MistypedFieldsNameTheField) {
    struct Case { json component; const char* field; } cases[] = {
        {{{"type", "RigidBody"}, {"bodyType", "floaty"}}, "bodyType"},
        {{{"type", "RigidBody"}, {"gravityScale", "high"}}, "gravityScale"},
        {{{"type", "CircleCollider"}, {"radius", "big"}}, "radius"},
        {{{"type", "BoxCollider"}, {"size", {1}}}, "size"},
        {{{"type", "EdgeCollider"}, {"points", {1, 2}}}, "points"},
        {{{"type", "PolygonCollider"}, {"paths", {{1, 2}}}}, "paths"},
        {{{"type", "PolygonCollider"}, {"isTrigger", 1}}, "isTrigger"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.field);
        try {
            Template::FromJson(Node("thing", {0, 0}, json::array({c.component})), "thing.json");
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("'") + c.field + "'"), std::string::npos) << e.what();
        }
    }
    auto t = Template::FromJson(Node("thing", {0, 0}, {{{"type", "PolygonCollider"},
        {"paths", {{{0, 0}, {1, 0}, {1, 1}}, {{2, 0}, {3, 0}, {3, 1}}}}, {"friction", 0.9}}}), "thing.json");
    Scene s;
    auto* poly = s.Instantiate(t)->GetComponent<PolygonCollider>();
    EXPECT_EQ(poly->paths.size(), 2u);
    EXPECT_FLOAT_EQ(poly->friction, 0.9f);
    EXPECT_EQ(poly->fixtures().size(), 2u);
}

namespace {

using testutil::SignedArea;

bool InsideConvex(Vec2 q, const std::vector<Vec2>& convex) {
    for (std::size_t i = 0; i < convex.size(); ++i)
        if (Vec2::Cross(convex[(i + 1) % convex.size()] - convex[i], q - convex[i]) < -1e-4f) return false;
    return true;
}

std::vector<Vec2> Regular(int n, float r) {
    std::vector<Vec2> out;
    for (int i = 0; i < n; ++i) out.push_back(Rotate({r, 0}, 360.0f * i / n));
    return out;
}

std::vector<Vec2> Star() {
    std::vector<Vec2> out;
    for (int i = 0; i < 10; ++i) out.push_back(Rotate({i % 2 ? 0.4f : 1.0f, 0}, 36.0f * i));
    return out;
}

std::vector<Vec2> Reversed(std::vector<Vec2> p) { return {p.rbegin(), p.rend()}; }

float DistanceToPolyline(Vec2 q, const std::vector<Vec2>& line) {
    float best = 1e9f;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        Vec2 a = line[i], ab = line[i + 1] - a;
        float t = Clamp(Vec2::Dot(q - a, ab) / ab.SqrLength(), 0.0f, 1.0f);
        best = std::min(best, Vec2::Distance(q, a + ab * t));
    }
    return best;
}

}  // namespace

TEST(DecomposeConvex, GivesBox2DReadyPiecesCoveringTheOutline) {
    const std::vector<Vec2> u = {{-1, 0}, {1, 0}, {1, 2}, {0.6f, 2}, {0.6f, 0.4f}, {-0.6f, 0.4f}, {-0.6f, 2}, {-1, 2}};
    const std::vector<Vec2> scribble = Scribble();
    // A drawn line's pieces must cover its points and stay within its width of it.
    struct Case { const char* name; std::vector<Vec2> outline; bool simple; std::vector<Vec2> stroke; } cases[] = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true, {}},
        {"twelve-gon", Regular(12, 1), true, {}},
        {"concave U", u, true, {}},
        {"clockwise U", Reversed(u), true, {}},
        {"star", Star(), true, {}},
        {"collinear and duplicate points", {{0, 0}, {0.5f, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0, 1}, {0, 1.0001f}}, true, {}},
        {"drawn line", LineOutline({{0, 0}, {0.5f, 0.1f}, {1, 0}, {1.5f, 0.3f}}, 0.1f), true, {{0, 0}, {0.5f, 0.1f}, {1, 0}, {1.5f, 0.3f}}},
        {"scribbled line", LineOutline(scribble, 0.1f), false, scribble},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}, {0.5f, 2}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto pieces = DecomposeConvex(c.outline);
        ASSERT_FALSE(pieces.empty());
        double total = 0;
        for (auto& piece : pieces) {
            ASSERT_GE(piece.size(), 3u);
            ASSERT_LE(piece.size(), 8u);
            for (std::size_t i = 0; i < piece.size(); ++i) {
                Vec2 a = piece[i], b = piece[(i + 1) % piece.size()], d = piece[(i + 2) % piece.size()];
                EXPECT_GT(Vec2::Cross(b - a, d - b), 0.0f) << "not strictly convex and counter-clockwise";
                EXPECT_GE(Vec2::Distance(a, b), 0.005f);
            }
            total += SignedArea(piece);
        }
        if (c.simple) {
            EXPECT_NEAR(total, std::fabs(SignedArea(c.outline)), 1e-3 * std::fabs(SignedArea(c.outline)));
        }
        for (Vec2 q : c.stroke) {
            bool covered = false;
            for (auto& piece : pieces) covered = covered || InsideConvex(q, piece);
            EXPECT_TRUE(covered) << q.x << ", " << q.y;
        }
        for (auto& piece : pieces) {
            if (c.stroke.empty()) break;
            for (std::size_t i = 0; i < piece.size(); ++i) {
                Vec2 mid = (piece[i] + piece[(i + 1) % piece.size()]) * 0.5f;
                EXPECT_LE(DistanceToPolyline(mid, c.stroke), 0.1f) << "a piece strays off the stroke at " << mid.x << ", " << mid.y;
            }
        }
    }
}

TEST(DecomposeConvex, DropsOutlinesWithNothingToHold) {
    const float nan = std::nanf("");
    std::vector<std::vector<Vec2>> outlines = {
        {},
        {{0, 0}, {1, 1}},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},           // all on one line
        {{0, 0}, {0.001f, 0}, {0.001f, 0.001f}},    // smaller than Box2D can hold
        {{0, 0}, {1, 0}, {nan, 1}},
    };
    for (auto& o : outlines) EXPECT_TRUE(DecomposeConvex(o).empty()) << o.size();
}
