#pragma once
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace eng {
class PuppetModel;
}  // namespace eng

namespace game {

class LionAttacking;
class LionMovement;

// The lion of the lion mode: its start when play begins, its stop when the level ends, its death.
class LionController : public eng::Component {
public:
    LionAttacking* attacking = nullptr;
    LionMovement* movement = nullptr;
    eng::Ref<eng::GameObject> asset;    // the visible parts
    eng::Ref<eng::GameObject> fxDeath;  // shown when the lion dies

    // Template fields name the child objects: asset, fxDeath, attacking (the object carrying LionAttacking).
    void Load(const eng::FieldReader& f) override;
    void OnCreate() override;
    void OnUpdate() override;

    void LionStartMove();
    // Killed by a destroying zone: hidden, the effect shown, gone a second later.
    void DestroyLion();
    bool dead() const { return dead_; }
    bool started() const { return !checkMove; }

    // The model drawn by the asset; null when the lion has none.
    eng::PuppetModel* lionModel() const;
    void SetAnimation(const char* name) const;
    // Turns the picture and the attacking part towards +x (dir > 0) or -x.
    void Face(int dir);
    int facing() const { return facing_; }

private:
    eng::Routine CRWaitToDestroy();
    bool checkMove = true;  // the start is still to come
    bool checkEnd = true;   // the stop at the end applies
    bool dead_ = false;
    int facing_ = 1;
    std::string assetName_ = "Asset", fxDeathName_ = "FxDeath", attackingName_ = "Attack";
};

}  // namespace game
