#pragma once
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace game {

// The lion of the lion mode: its start when play begins, its stop when the level ends, its death.
class LionController : public eng::Component {
public:
    eng::Ref<eng::GameObject> asset;    // the visible parts
    eng::Ref<eng::GameObject> fxDeath;  // shown when the lion dies

    // Template fields name the child objects: asset, fxDeath.
    void Load(const eng::FieldReader& f) override;
    void OnCreate() override;

    // Killed by a destroying zone: hidden, the effect shown, gone a second later.
    void DestroyLion();
    bool dead() const { return dead_; }

private:
    eng::Routine CRWaitToDestroy();
    bool dead_ = false;
    std::string assetName_ = "Asset", fxDeathName_ = "FxDeath";
};

}  // namespace game
