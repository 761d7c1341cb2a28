// Props built from several shapes: colliders on objects without a body of their own join their ancestor's body.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "json_list.h"
#include "scene_support.h"

using namespace eng;
using nlohmann::json;

namespace {

constexpr float kPi = 3.14159265f;

using testutil::Frames;
using testutil::Spawn;

json Part(const std::string& name, Vec2 pos, json components, json children = json::array()) {
    return {{"name", name}, {"position", {pos.x, pos.y}}, {"components", testutil::AsList(std::move(components))},
            {"children", testutil::AsList(std::move(children))}};
}

json BoxShape(Vec2 size) { return {{"type", "BoxCollider"}, {"size", {size.x, size.y}}}; }

struct ContactRecorder : Component {
    std::vector<Collision> contacts, triggers;
    void OnContact(const Collision& c) override { contacts.push_back(c); }
    void OnTrigger(const Collision& c) override { triggers.push_back(c); }
    bool Heard(const GameObject* other) const {
        for (auto* list : {&contacts, &triggers})
            for (auto& c : *list)
                if (c.other == other) return true;
        return false;
    }
};

// The object whose shape a ray straight down at x meets first, and how high; null when none.
GameObject* Below(Scene& s, float x, float* top = nullptr) {
    auto hit = s.physics().Raycast({x, 20}, {0, -1}, 40, ~0u);
    if (hit && top) *top = hit->point.y;
    return hit ? hit->object : nullptr;
}

float MassOf(GameObject* o) { return o->GetComponent<RigidBody>()->mass(); }

}  // namespace

// A frame turned a quarter with two posts as children, one of them scaled: it falls and stands on both posts.
TEST(PhysicsCompound, PartsFallAsOneRigidPiece) {
    Scene s;
    GameObject* ground = Spawn(s, Part("ground", {0, -0.5f}, {BoxShape({20, 1})}));
    json frame = Part("frame", {0, 6}, {{{"type", "RigidBody"}}},
                      {Part("postA", {0, 1}, {BoxShape({2, 0.5f})}), Part("postB", {0, -1}, {BoxShape({2, 0.5f})})});
    frame["rotation"] = 90;
    frame["children"][1]["scale"] = {1, 2};
    GameObject* prop = Spawn(s, frame);
    GameObject* postA = prop->FindChild("postA");
    GameObject* postB = prop->FindChild("postB");
    auto* onFrame = prop->AddComponent<ContactRecorder>();
    auto* onA = postA->AddComponent<ContactRecorder>();
    auto* onB = postB->AddComponent<ContactRecorder>();
    EXPECT_NEAR(MassOf(prop), 1.0f + 2.0f, 1e-4f);  // both posts, the scaled one twice as wide
    EXPECT_EQ(postA->GetComponent<Collider>()->attachedBody(), prop->GetComponent<RigidBody>());

    Frames(s, 150);
    EXPECT_NEAR(prop->position().y, 1.0f, 0.03f);  // the posts stand up: two units tall
    EXPECT_NEAR(prop->rotation(), 90.0f, 0.5f);
    EXPECT_NEAR(postA->position().x, -1.0f, 0.03f);
    EXPECT_NEAR(postB->position().x, 1.0f, 0.03f);
    float top = 0;
    EXPECT_EQ(Below(s, -1.2f, &top), postA);
    EXPECT_NEAR(top, 2.0f, 0.03f);
    EXPECT_EQ(Below(s, 0.0f, &top), ground);  // the gap between the posts is open
    EXPECT_EQ(Below(s, 1.4f), postB);          // the scaled post reaches to 1.5
    EXPECT_TRUE(onA->Heard(ground));
    EXPECT_TRUE(onB->Heard(ground));
    EXPECT_TRUE(onFrame->contacts.empty() && onFrame->triggers.empty());
}

// A carrier moves a trigger part over a visitor: the part hears it, its own solid sibling does not count,
// a layer that does not meet the part's layer is not heard, and nobody is pushed.
TEST(PhysicsCompound, ChildTriggerOnMovingBodyTellsTheChild) {
    Scene s;
    json sensor = Part("sensor", {1, 0}, {{{"type", "CircleCollider"}, {"radius", 0.8f}, {"isTrigger", true}}});
    sensor["layer"] = "Sensor";
    GameObject* carrier = Spawn(s, Part("carrier", {0, 0},
        {{{"type", "RigidBody"}, {"bodyType", "kinematic"}}, {{"type", "CircleCollider"}, {"radius", 0.3f}}}, {sensor}));
    auto ball = [&](const std::string& name, float x, float y, const std::string& layer) {
        json b = Part(name, {x, y}, {{{"type", "RigidBody"}, {"gravityScale", 0}}, {{"type", "CircleCollider"}, {"radius", 0.25f}}});
        b["layer"] = layer;
        return Spawn(s, b);
    };
    GameObject* visitor = ball("visitor", 4.0f, 0.0f, "Default");
    GameObject* ghost = ball("ghost", 3.5f, -0.6f, "Ghost");
    auto& layers = s.physics().layers();
    layers.SetCollision(layers.Index("Ghost"), layers.Index("Sensor"), false);
    GameObject* part = carrier->FindChild("sensor");
    auto* onPart = part->AddComponent<ContactRecorder>();
    auto* onCarrier = carrier->AddComponent<ContactRecorder>();
    auto* onVisitor = visitor->AddComponent<ContactRecorder>();

    carrier->GetComponent<RigidBody>()->SetVelocity({3, 0});
    Frames(s, 50);
    EXPECT_NEAR(part->position().x, 3.5f, 0.05f);
    ASSERT_EQ(onPart->triggers.size(), 1u);
    EXPECT_EQ(onPart->triggers[0].other, visitor);
    EXPECT_EQ(onPart->triggers[0].collider, part->GetComponent<Collider>());
    EXPECT_TRUE(onVisitor->Heard(part));
    EXPECT_FALSE(onPart->Heard(ghost));
    EXPECT_FALSE(onPart->Heard(carrier));
    EXPECT_TRUE(onCarrier->contacts.empty() && onCarrier->triggers.empty());
    EXPECT_FLOAT_EQ(visitor->position().x, 4.0f);
}

// One part goes through every change a prop can see; its shape is always where the part is, on the body
// above it, or on a static body of its own, and destroying holders leaves nothing behind (the sanitizer judges).
TEST(PhysicsCompound, PartsFollowReparentingActivationAndDestruction) {
    Scene s;
    s.physics().SetGravity({0, 0});
    GameObject* a = Spawn(s, Part("a", {0, 0}, {{{"type", "RigidBody"}}}, {Part("part", {0, 2}, {BoxShape({1, 2})})}));
    GameObject* b = Spawn(s, Part("b", {10, 0}, {{{"type", "RigidBody"}}, {{"type", "CircleCollider"}, {"radius", 0.5f}}}));
    GameObject* part = a->FindChild("part");
    auto* shape = part->GetComponent<Collider>();
    const float disc = kPi * 0.25f, none = 0.0f;
    float top = 0;
    EXPECT_NEAR(MassOf(a), 2.0f, 1e-4f);

    part->SetParent(b);  // keeps its place in the world
    EXPECT_NEAR(MassOf(a), none, 1e-4f);
    EXPECT_NEAR(MassOf(b), disc + 2.0f, 1e-4f);
    b->SetPosition({5, 1});
    EXPECT_EQ(Below(s, -5.0f, &top), part);
    EXPECT_NEAR(top, 4.0f, 1e-3f);
    EXPECT_EQ(Below(s, 0.0f), nullptr);

    part->SetParent(nullptr);  // back to a static body of its own, left behind when b moves
    EXPECT_EQ(shape->attachedBody(), nullptr);
    EXPECT_NEAR(MassOf(b), disc, 1e-4f);
    b->SetPosition({10, 0});
    EXPECT_EQ(Below(s, -5.0f), part);

    GameObject* c = s.CreateObject("c");
    c->SetPosition({-5, 0});
    part->SetParent(c);
    c->SetLocalRotation(90);
    auto* body = c->AddComponent<RigidBody>();  // the body comes after the shape and takes it over
    EXPECT_EQ(shape->attachedBody(), body);
    EXPECT_NEAR(MassOf(c), 2.0f, 1e-4f);
    EXPECT_EQ(Below(s, -8.9f, &top), part);  // turned with c: two wide, one tall, centred at (-8, 0)
    EXPECT_NEAR(top, 0.5f, 1e-3f);

    part->SetLocalPosition({0, 2});  // now from -8 to -6
    shape->Refresh();
    EXPECT_EQ(Below(s, -8.9f), nullptr);
    EXPECT_EQ(Below(s, -7.5f), part);

    part->SetActive(false);
    EXPECT_NEAR(MassOf(c), none, 1e-4f);
    EXPECT_EQ(Below(s, -7.5f), nullptr);
    c->SetActive(false);
    part->SetActive(true);
    EXPECT_EQ(Below(s, -7.5f), nullptr);
    c->SetActive(true);
    EXPECT_NEAR(MassOf(c), 2.0f, 1e-4f);
    EXPECT_EQ(Below(s, -7.5f), part);

    body->SetBodyType(BodyType::Static);
    body->SetBodyType(BodyType::Dynamic);
    EXPECT_NEAR(MassOf(c), 2.0f, 1e-4f);
    body->SetMass(6.0f);
    shape->SetEnabled(false);
    shape->SetEnabled(true);
    EXPECT_NEAR(MassOf(c), 6.0f, 1e-4f);

    Frames(s, 2);
    c->Destroy();
    a->Destroy();
    Frames(s, 2);
    EXPECT_EQ(Below(s, -7.5f), nullptr);
    EXPECT_NEAR(MassOf(b), disc, 1e-4f);
    // A holder with a part still inside goes with the scene.
    Spawn(s, Part("d", {0, 0}, {{{"type", "RigidBody"}}}, {Part("part", {0, 2}, {BoxShape({1, 2})})}));
    Frames(s, 2);
}
