#pragma once
#include "engine/platform/math.h"
#include "engine/scene/object.h"
#include "engine/scene/tween.h"
#include "game/props/SpiderScript.h"

namespace eng {
class RigidBody;
}

namespace game {

// The spider's hook (the object named "luoiCau"): drops when a stroke is finished, is pulled back up when the
// line reaches the catch point, and loses the level when it touches a dog.
class LuoiCauScript : public eng::Component {
public:
    // Pulled back far enough once it is this close under the spider's height.
    static constexpr float kBackUnderSpider = 0.5f;
    static constexpr float kPullBackSeconds = 1.5f;

    float speed = 0.0f;
    float speedBegin = 4.0f;  // the drop's speed, given when it starts
    eng::Vec2 velocity;       // the drop's direction
    eng::Ref<eng::GameObject> targetSprider;
    TypeAction type = TypeAction::Nghi;
    bool isUpSpeed = false;
    float timeUpSpeed = 0.0f;

    // Template fields: speedBegin, timeUpSpeed, targetSprider (an object name; default: the nearest spider above).
    void Load(const eng::FieldReader& f) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnContact(const eng::Collision& c) override;

private:
    void PullBack(eng::GameObject& spider);
    void Drop(eng::GameObject& spider);
    void SetSpiderAction(TypeAction a);
    eng::RigidBody* body_ = nullptr;
    eng::Ref<eng::GameObject> gameController_;
    std::string spiderName_;
};

}  // namespace game
