#pragma once
#include <string>

#include "engine/platform/math.h"
#include "engine/scene/object.h"

namespace eng {
class LineRenderer;
}

namespace game {

// What the spider is doing with its hook.
enum class TypeAction { Nghi = 0, ThaCau = 1, KeoCau = 2 };

// The spider of the hook variant: swings as a pendulum while idle and draws the rope down to its hook.
class SpiderScript : public eng::Component {
public:
    eng::Ref<eng::GameObject> luoiCau;  // the hook
    eng::Vec2 angles;                   // the last pendulum call's x and y
    float speed = 5.0f;                 // how fast it swings (radians of the sine per second)
    float angleMax = 70.0f;             // degrees either side
    TypeAction typeAction = TypeAction::Nghi;

    // Template fields: speed, angleMax, typeAction ("Nghi", "ThaCau", "KeoCau"), rope (the child drawing the rope).
    void Load(const eng::FieldReader& f) override;
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;

    // Turns the spider to that swing angle (z, in degrees) whatever it is doing.
    void pendulum(float x, float y, float z);

private:
    void FindHook();
    eng::LineRenderer* Rope() const;
    eng::Vec2 initialAngles_;  // y: the z rotation it was placed with
    std::string ropeName_ = "Rope";
};

}  // namespace game
