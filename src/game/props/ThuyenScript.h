#pragma once
#include "engine/platform/math.h"
#include "engine/scene/object.h"

namespace game {

// A boat steered by tilting the device: it slides sideways with the tilt, kept between minX and maxX.
class ThuyenScript : public eng::Component {
public:
    float speedAcceleration = 30.0f;
    float speedMax = 100.0f;
    float speed = 20.0f;
    float smooth = 2.0f;
    float tiltAngle = 60.0f;
    float maxX = 8.0f;
    float minX = -8.0f;
    eng::Vec2 dir;
    bool isBorder = false;
    bool ableMove = true;

    // Template fields: the public values above, by name.
    void Load(const eng::FieldReader& f) override;
    void OnUpdate() override;
};

}  // namespace game
