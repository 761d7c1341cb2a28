/*
 * Turns a contact with a listed tag into a stop call on a movement controller and, with drop set,
 * a switch of this object's body to dynamic. Load keeps just the controller's name; OnCreate
 * resolves it and the body into references, and one left empty simply makes its half of the stop
 * do nothing.
 */
#include "game/props/StopMoveByCollider.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/scene/template.h"
#include "game/level/LevelController.h"
#include "game/props/ObjMoveRangeController.h"

namespace game {

void StopMoveByCollider::Load(const eng::FieldReader& f) {
    controllerName_ = f.String("objMoveControll", controllerName_);
    if (f.Has("tags")) {
        const auto& v = f.raw()["tags"];
        if (!v.is_array()) f.Fail("tags", "expected a list of tags");
        // A list in the template replaces the present tags; without the field they stay.
        tags.clear();
        for (const auto& t : v) {
            if (!t.is_string()) f.Fail("tags", "expected a list of tags");
            tags.push_back(t.get<std::string>());
        }
    }
    drop = f.Bool("drop", drop);
}

void StopMoveByCollider::OnCreate() {
    eng::GameObject* holder = &gameObject();
    if (!controllerName_.empty()) {
        // The search starts at the topmost ancestor, so the controller may sit on a sibling
        // branch.
        eng::GameObject* top = &gameObject();
        while (top->parent()) top = top->parent();
        holder = top->FindChild(controllerName_);
    }
    if (holder)
        if (auto* c = holder->GetComponent<ObjMoveRangeController>()) objMoveControll = c->ref<ObjMoveRangeController>();
    if (auto* body = gameObject().GetComponent<eng::RigidBody>()) rigidbody = body->ref<eng::RigidBody>();
}

void StopMoveByCollider::OnContact(const eng::Collision& c) {
    if (c.other && GetCompareTagObject(c.other->tag)) StopMoveObj();
}

void StopMoveByCollider::StopMoveObj() {
    if (objMoveControll) objMoveControll->StopMove();
    auto* level = LevelController::Instance.get();
    // The stop above works in any level state; the drop alone waits for PLAYING.
    if (drop && rigidbody && level && level->lvState == ELevelState::PLAYING)
        rigidbody->SetBodyType(eng::BodyType::Dynamic);
}

bool StopMoveByCollider::GetCompareTagObject(const std::string& tagName) const {
    return std::find(tags.begin(), tags.end(), tagName) != tags.end();
}

}  // namespace game
