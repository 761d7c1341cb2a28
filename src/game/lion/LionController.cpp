/*
 * Takes a lion from waiting, through its run, to its death, following the level's state. OnCreate
 * finds the parts by names that Load may replace, so Load comes first. OnUpdate polls the level:
 * PLAYING starts the run and FINISH halts it. Face turns picture, body and jaws as one, and
 * DestroyLion shuts the parts down before a timed routine removes the object.
 */
#include "game/lion/LionController.h"

#include <algorithm>
#include <cmath>

#include "engine/drawing/puppet.h"
#include "engine/drawing/render.h"
#include "engine/physics/physics.h"
#include "engine/scene/template.h"
#include "game/level/LevelController.h"
#include "game/lion/LionAttacking.h"
#include "game/lion/LionMovement.h"
#include "game/sound/AudioManager.h"

namespace game {

void LionController::Load(const eng::FieldReader& f) {
    assetName_ = f.String("asset", assetName_);
    fxDeathName_ = f.String("fxDeath", fxDeathName_);
    attackingName_ = f.String("attacking", attackingName_);
}

void LionController::OnCreate() {
    if (auto* o = gameObject().FindChild(assetName_)) asset = o->ref();
    if (auto* o = gameObject().FindChild(fxDeathName_)) fxDeath = o->ref();
    if (auto* o = gameObject().FindChild(attackingName_)) attacking = o->GetComponent<LionAttacking>();
    movement = gameObject().GetComponent<LionMovement>();
    if (fxDeath) fxDeath->SetActive(false);
    SetAnimation("idle");
}

void LionController::OnUpdate() {
    if (dead_) return;
    auto* level = LevelController::Instance.get();
    if (!level) return;
    // LionStartMove clears checkMove, so the run and its sound begin once and not on every frame
    // of play.
    if (level->lvState == ELevelState::PLAYING && checkMove) {
        LionStartMove();
        if (auto* audio = AudioManager::Instance.get()) audio->PlaySoundLion();
    }
    if (level->lvState == ELevelState::FINISH && checkEnd) {
        SetAnimation("idle");
        if (movement) movement->move = false;
        if (auto* audio = AudioManager::Instance.get()) audio->StopSoundLionBite();
    }
}

void LionController::LionStartMove() {
    SetAnimation("run");
    checkMove = false;
    if (!movement) return;
    movement->move = true;
    // It hung still while the player drew; now it runs and falls like any body.
    if (movement->lionRigid) movement->lionRigid->SetBodyType(eng::BodyType::Dynamic);
}

// Searches under the asset child, or under the whole lion when there is none; the pointer leads
// into the renderer's own model, so it should be fetched anew and not kept.
eng::PuppetModel* LionController::lionModel() const {
    eng::GameObject* holder = asset ? asset.get() : &gameObject();
    auto* r = holder->GetComponentInChildren<eng::PuppetRenderer>();
    return r ? &r->model : nullptr;
}

void LionController::SetAnimation(const char* name) const {
    if (auto* m = lionModel()) m->SetAnimation(name, true);
}

namespace {

// Mirrors an object's shapes about its own vertical axis.
void MirrorShapes(eng::GameObject& o) {
    for (auto* shape : o.GetComponents<eng::Collider>()) {
        // Both the offset and the polygon's corners change sign, as the corners are held apart
        // from the offset: an offset of 0.3 with a corner at 0.5 becomes -0.3 and -0.5.
        shape->offset.x = -shape->offset.x;
        if (auto* poly = dynamic_cast<eng::PolygonCollider*>(shape)) {
            for (auto& path : poly->paths) {
                for (auto& q : path) q.x = -q.x;
                std::reverse(path.begin(), path.end());  // keeps the winding
            }
        }
        shape->Refresh();
    }
}

}  // namespace

void LionController::Face(int dir) {
    // Zero counts as facing right, so facing_ is given only -1 or 1.
    dir = dir < 0 ? -1 : 1;
    // MirrorShapes flips whatever it finds, so running it twice for the same direction would turn
    // the shapes back while the picture stayed.
    if (dir == facing_) return;
    facing_ = dir;
    // The template draws and shapes the lion facing +x; turning mirrors its picture, body and jaws.
    if (asset) {
        eng::Vec2 s = asset->local().localScale;
        // Taking the absolute value first makes the result depend on dir alone: a scale of 1.2
        // facing left becomes -1.2, and facing right 1.2 again.
        asset->SetLocalScale({std::fabs(s.x) * static_cast<float>(dir), s.y});
    }
    MirrorShapes(gameObject());
    if (!attacking) return;
    eng::GameObject& jaws = attacking->gameObject();
    eng::Vec2 p = jaws.local().localPosition;
    // The jaws are an object of their own, so their place is moved across as well as their shapes:
    // x of 0.8 becomes -0.8 when facing left.
    jaws.SetLocalPosition({std::fabs(p.x) * static_cast<float>(dir), p.y});
    MirrorShapes(jaws);
}

void LionController::DestroyLion() {
    if (dead_) return;
    // Set before anything else is shut down; from here OnUpdate returns at once and cannot start
    // the run again, and a second call does nothing.
    dead_ = true;
    // A dead lion neither runs on nor bites in the second before it is gone.
    if (movement) movement->move = false;
    if (attacking) attacking->gameObject().SetActive(false);
    if (asset) asset->SetActive(false);
    if (fxDeath) {
        fxDeath->SetActive(true);
        if (auto* fx = fxDeath->GetComponent<eng::ParticleEffect>()) fx->Play();
    }
    // The lion's own object stays active, with only its parts hidden, so the effect can play until
    // the routine destroys it.
    StartRoutine(CRWaitToDestroy());
}

eng::Routine LionController::CRWaitToDestroy() {
    co_await eng::WaitSeconds(1.0);
    gameObject().Destroy();
}

}  // namespace game
