/*
 * Restarts a popup's opening zoom.
 */
#include "game/ui/ZoomOutPopup.h"

#include "engine/scene/scene.h"
#include "engine/scene/tween.h"

namespace game {

void ZoomOutPopup::ZoomPopup() {
    eng::GameObject* panel = objZoom.get();
    if (!panel) return;
    // An older tween left running would compete with the new one over the panel's scale.
    scene().tweens().KillAll(*panel);
    panel->SetLocalScale({kStartScale, kStartScale});
    scene().tweens().Scale(*panel, {1.0f, 1.0f}, kDuration)->SetEase(eng::EaseType::Linear);
}

}  // namespace game
