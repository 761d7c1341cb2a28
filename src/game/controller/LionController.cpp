/*
 * Finds the lion's visible part and death effect among its child objects, then on death swaps one
 * for the other and removes the lion after a delay.
 */
#include "game/controller/LionController.h"

#include "engine/drawing/render.h"
#include "engine/scene/template.h"

namespace game {

void LionController::Load(const eng::FieldReader& f) {
    // The current name serves as the default when the field is absent.
    assetName_ = f.String("asset", assetName_);
    fxDeathName_ = f.String("fxDeath", fxDeathName_);
}

void LionController::OnCreate() {
    if (auto* o = gameObject().FindChild(assetName_)) asset = o->ref();
    if (auto* o = gameObject().FindChild(fxDeathName_)) fxDeath = o->ref();
    if (fxDeath) fxDeath->SetActive(false);
}

void LionController::DestroyLion() {
    // Further calls do nothing, so the effect and the removal routine start once.
    if (dead_) return;
    dead_ = true;
    if (asset) asset->SetActive(false);
    if (fxDeath) {
        fxDeath->SetActive(true);
        if (auto* fx = fxDeath->GetComponent<eng::ParticleEffect>()) fx->Play();
    }
    StartRoutine(CRWaitToDestroy());
}

eng::Routine LionController::CRWaitToDestroy() {
    // The effect sits under this object, so destroying it at once would cut the effect off.
    co_await eng::WaitSeconds(1.0);
    gameObject().Destroy();
}

}  // namespace game
