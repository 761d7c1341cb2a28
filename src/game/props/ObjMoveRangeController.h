#pragma once
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/tween.h"

namespace game {

// Shuttles an object between way points by tweens: out to entry 1 once, or back to entry 0 and out again for
// ever. The object is moved, not pushed: a kinematic body on it carries and shoves what it meets.
class ObjMoveRangeController : public eng::Component {
public:
    std::vector<eng::Ref<eng::GameObject>> listTarget;  // entry 1 the far end, entry 0 the return point
    eng::Ref<eng::GameObject> objectMove;
    bool loop = false;
    bool usingSpeed = false;        // speedOrTimeValue is units per second, each leg at that speed, no ease
    float speedOrTimeValue = 0.0f;  // else seconds per leg, eased by moveCurve
    eng::Ease moveCurve;
    bool moveInStart = true;        // from the first frame instead of from the start of play

    // Fields: listTarget and objectMove by object name in the level (no objectMove: this object), loop,
    // usingSpeed, speedOrTimeValue, moveCurve (an ease name or keyframes [[t, v, in, out], ...]), moveInStart.
    void Load(const eng::FieldReader& f) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    void StartMove();
    // Cancels the legs in progress without completing them; the object stays where it is.
    void StopMove();
    bool isMoving() const;

private:
    eng::TweenRef Leg(int entry);
    void OnOutwardEnd();
    bool check_ = false;  // the start at play is still to come
    eng::TweenRef outward_, return_;
    std::vector<std::string> targetNames_;
    std::string objectMoveName_;
};

}  // namespace game
