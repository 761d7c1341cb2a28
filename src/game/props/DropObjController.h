#pragma once

#include "engine/scene/object.h"

namespace eng {
class RigidBody;
}  // namespace eng

namespace game {

// A body that hangs where the level put it until play starts, then falls.
class DropObjController : public eng::Component {
public:
    eng::RigidBody* rb = nullptr;  // the object's own body

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    bool dropped() const { return !check; }

private:
    bool check = true;  // the drop is still to come
};

}  // namespace game
