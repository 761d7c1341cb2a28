// Kinematic bodies moved by code: carried to the new pose by velocity through the next step.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "scene_support.h"

using namespace eng;
using nlohmann::json;

namespace {

using testutil::Frames;
using testutil::Spawn;

json Box(const std::string& name, Vec2 pos, Vec2 size, const char* bodyType, float friction = 0.6f) {
    json comps = {{{"type", "BoxCollider"}, {"size", {size.x, size.y}}, {"friction", friction}}};
    if (bodyType) comps.push_back({{"type", "RigidBody"}, {"bodyType", bodyType}});
    return {{"name", name}, {"position", {pos.x, pos.y}}, {"components", comps}};
}

TEST(KinematicBody, CarriesWhatStandsOnItAndPushesWhatIsInItsWay) {
    Scene s;
    GameObject* plank = Spawn(s, Box("plank", {0, 0}, {4, 0.3f}, "kinematic", 1.0f));
    GameObject* crate = Spawn(s, Box("crate", {0, 0.4f}, {0.5f, 0.5f}, "dynamic", 1.0f));
    Frames(s, 60);  // settled on the plank
    // Smooth starts and stops, as a mover's eased legs give: 3 units to the right in 2 s.
    for (int i = 1; i <= 120; ++i) {
        float t = static_cast<float>(i) / 120.0f;
        plank->SetPosition({3.0f * (t * t * (3 - 2 * t)), 0});
        Frames(s, 1);
    }
    Frames(s, 30);
    EXPECT_NEAR(plank->position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(crate->position().x, 3.0f, 0.15f) << "the crate was left behind";
    EXPECT_GT(crate->position().y, 0.3f) << "the crate fell through";

    // A thin paddle sweeping 0.4 units a frame at a crate on the ground: jumped there, it would pass the crate.
    Scene s2;
    Spawn(s2, Box("ground", {0, -0.5f}, {40, 1}, nullptr, 0.1f));
    GameObject* paddle = Spawn(s2, Box("paddle", {-3, 0.6f}, {0.1f, 1.2f}, "kinematic"));
    GameObject* ball = Spawn(s2, Box("ball", {0, 0.2f}, {0.3f, 0.3f}, "dynamic", 0.1f));
    Frames(s2, 30);
    for (int i = 1; i <= 20; ++i) {
        paddle->SetPosition({-3.0f + 0.4f * i, 0.6f});
        Frames(s2, 1);
    }
    EXPECT_GT(ball->position().x, paddle->position().x) << "the paddle went through the crate";
}

TEST(KinematicBody, LandsOnThePoseGivenAndStopsWhenCodeStops) {
    Scene s;
    GameObject* arm = Spawn(s, Box("arm", {0, 0}, {2, 0.2f}, "kinematic"));
    auto* body = arm->GetComponent<RigidBody>();
    Frames(s, 1);

    arm->SetPosition({0.5f, 0.25f});
    arm->SetRotation(6.0f);
    // Queries see the new pose before the step, and the step still carries the body there by velocity.
    auto hit = s.physics().Raycast({1.4f, 2}, {0, -1}, 5, ~0u);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, arm);
    Frames(s, 1);
    EXPECT_NEAR(body->velocity().x, 30.0f, 1e-2f);
    EXPECT_NEAR(body->velocity().y, 15.0f, 1e-2f);
    EXPECT_NEAR(body->angularVelocity(), 360.0f, 0.1f);
    EXPECT_NEAR(arm->position().x, 0.5f, 1e-5f);
    EXPECT_NEAR(arm->position().y, 0.25f, 1e-5f);
    EXPECT_NEAR(arm->rotation(), 6.0f, 1e-3f);

    Frames(s, 2);  // code no longer moves it: the engine's velocity goes, the pose stays
    EXPECT_EQ(body->velocity().x, 0.0f);
    EXPECT_EQ(body->angularVelocity(), 0.0f);
    EXPECT_NEAR(arm->position().x, 0.5f, 1e-5f);

    // A speed code gave the body itself is kept.
    body->SetVelocity({1, 0});
    Frames(s, 60);
    EXPECT_NEAR(arm->position().x, 1.5f, 1e-3f);

    // Further than a step can carry: a jump, with nothing swept on the way.
    arm->SetPosition({12, 0});
    Frames(s, 1);
    EXPECT_NEAR(arm->position().x, 12.0f + 1.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(body->velocity().x, 1.0f, 1e-4f);
}

}  // namespace
