#pragma once
#include <string>
#include <vector>

#include "engine/scene/object.h"

namespace eng {
class RigidBody;
}

namespace game {

class ObjMoveRangeController;

// On a moving object: touching something whose tag is listed stops the movement and, with drop, lets the object
// fall once play has begun.
class StopMoveByCollider : public eng::Component {
public:
    eng::Ref<ObjMoveRangeController> objMoveControll;
    std::vector<std::string> tags;
    bool drop = false;
    eng::Ref<eng::RigidBody> rigidbody;  // the body released by a drop

    // Fields: objMoveControll (the name of the object carrying the controller; none: this object), tags, drop.
    // The body is the one on this object.
    void Load(const eng::FieldReader& f) override;
    void OnCreate() override;
    void OnContact(const eng::Collision& c) override;

    void StopMoveObj();
    bool GetCompareTagObject(const std::string& tagName) const;

private:
    std::string controllerName_;
};

}  // namespace game
