/*
 * Each update either leaves at the start gate or adds one signed step to the local rotation, a
 * step not scaled by the frame time.
 */
#include "game/props/ObjectRotationController.h"

#include "engine/scene/template.h"
#include "game/level/LevelController.h"

namespace game {

void ObjectRotationController::Load(const eng::FieldReader& f) {
    right = f.Bool("right", right);
    speed = f.Float("speed", speed);
    roateInAwake = f.Bool("roateInAwake", roateInAwake);
}

void ObjectRotationController::OnUpdate() {
    if (!roateInAwake) {
        auto* level = LevelController::Instance.get();
        // start_ latches, so the spin goes on when the level leaves PLAYING or is gone.
        if (level && level->lvState == ELevelState::PLAYING) start_ = true;
        else if (!start_) return;
    }
    eng::GameObject& o = gameObject();
    o.SetLocalRotation(o.local().localRotation + (right ? -speed : speed));
}

}  // namespace game
