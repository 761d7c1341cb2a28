#include "game/props/DropObjController.h"

#include "engine/physics/physics.h"
#include "game/core/GameTypes.h"
#include "game/level/LevelController.h"

namespace game {

void DropObjController::OnCreate() {
    rb = gameObject().GetComponent<eng::RigidBody>();
    // Held from creation on, so it cannot sag during the frames before its first one.
    if (rb) rb->SetBodyType(eng::BodyType::Kinematic);
}

void DropObjController::OnStart() {
    if (rb) rb->SetBodyType(eng::BodyType::Kinematic);
}

void DropObjController::OnUpdate() {
    auto* level = LevelController::Instance.get();
    if (!level || !check || level->lvState != ELevelState::PLAYING) return;
    if (rb) rb->SetBodyType(eng::BodyType::Dynamic);
    check = false;
}

}  // namespace game
