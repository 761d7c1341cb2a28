#pragma once

#include "engine/scene/object.h"

namespace game {

// Spins its object about the axis facing the viewer, a fixed turn each displayed frame, once play has begun
// (or from the first frame with roateInAwake), and on after the level ends.
class ObjectRotationController : public eng::Component {
public:
    bool right = false;         // clockwise
    float speed = 25.0f;        // degrees per frame
    bool roateInAwake = false;

    void Load(const eng::FieldReader& f) override;  // right, speed, roateInAwake
    void OnUpdate() override;
    bool started() const { return start_; }

private:
    bool start_ = false;  // play has begun since the object appeared
};

}  // namespace game
