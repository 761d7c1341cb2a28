/*
 * Finds a dog's child objects, plays its hurt sounds and carries out its death. OnCreate looks the
 * children up by names that Load may replace, so Load has to run first. DestroyDobbo handles the
 * death in one pass: it swaps the picture for the effect, stops the body, reports the loss and
 * starts both the level's losing routine and the dog's own delayed removal.
 */
#include "game/level/ObjProtectedController.h"

#include "engine/sound/audio.h"
#include "engine/physics/physics.h"
#include "engine/drawing/render.h"
#include "engine/scene/template.h"
#include "game/online/TrackingClass.h"
#include "game/level/DobboAnimController.h"
#include "game/level/LevelController.h"
#include "game/sound/AudioManager.h"
#include "game/progress/PlayerDataManager.h"

namespace game {

void ObjProtectedController::Load(const eng::FieldReader& f) {
    fxDeathName_ = f.String("fxDeath", fxDeathName_);
    spriteName_ = f.String("dobboprite", spriteName_);
    soundName_ = f.String("soundGetHit", soundName_);
    sound2Name_ = f.String("soundGetHit2", sound2Name_);
}

// Gives null when the child is missing, which PlaySoundGetHit skips over, so a dog may have one
// sound or none.
eng::AudioSource* ObjProtectedController::SoundOf(const std::string& child) const {
    auto* o = gameObject().FindChild(child);
    return o ? o->GetComponent<eng::AudioSource>() : nullptr;
}

void ObjProtectedController::OnCreate() {
    dobboRigidbody = gameObject().GetComponent<eng::RigidBody>();
    if (auto* o = gameObject().FindChild(fxDeathName_)) fxDeath = o->ref();
    if (auto* o = gameObject().FindChild(spriteName_)) dobboprite = o->ref();
    soundGetHit = SoundOf(soundName_);
    soundGetHit2 = SoundOf(sound2Name_);
    if (fxDeath) fxDeath->SetActive(false);
    // Hangs in place until play starts.
    if (dobboRigidbody) dobboRigidbody->SetBodyType(eng::BodyType::Kinematic);
}

void ObjProtectedController::DestroyDobbo() {
    if (dead_) return;  // once dead is once: one "drop", one loss
    // A level already decided keeps its dogs, its poses and its events as they are.
    auto* level = LevelController::Instance.get();
    // Without a level the death still goes ahead; only the losing routine is left out.
    if (level && level->lvState == ELevelState::FINISH) return;
    dead_ = true;
    if (dobboprite) dobboprite->SetActive(false);
    // The object outlives its death by 0.7 seconds, so the body is made static and its circle
    // shape switched off to keep it from falling or being hit meanwhile.
    if (dobboRigidbody) dobboRigidbody->SetBodyType(eng::BodyType::Static);
    if (fxDeath) {
        fxDeath->SetActive(true);
        if (auto* fx = fxDeath->GetComponent<eng::ParticleEffect>()) fx->Play();
    }
    if (auto* shape = gameObject().GetComponent<eng::CircleCollider>()) shape->SetEnabled(false);
    TrackingClass::LevelEndTracking("lose", "drop");
    if (level) level->StartRoutine(level->LoseLV());
    StartRoutine(CRWaitToDestroy());
}

// The wait leaves the effect started in DestroyDobbo time to show, since destroying the object
// takes its children along.
eng::Routine ObjProtectedController::CRWaitToDestroy() {
    if (auto* audio = AudioManager::Instance.get()) audio->PlayBeeDeathSound();
    co_await eng::WaitSeconds(0.7);
    gameObject().Destroy();
}

void ObjProtectedController::ChangeSkin(int idSkin) {
    if (!dobboprite) return;
    if (auto* anim = dobboprite->GetComponent<DobboAnimController>()) anim->SetSkinDobboByID(idSkin, false);
}

void ObjProtectedController::SetStateAnim(EStateSkinDobbo state) {
    if (!dobboprite) return;
    if (auto* anim = dobboprite->GetComponent<DobboAnimController>()) anim->SetInitialSkin(state, false);
}

void ObjProtectedController::PlaySoundGetHit() {
    auto* pdm = PlayerDataManager::Instance.get();
    // Only a loaded setting that says off silences the dog; with no player data the sounds play.
    if (pdm && !pdm->_playerData.soundOn) return;
    for (auto* s : {soundGetHit, soundGetHit2}) {
        // Each source is checked separately, so repeated hits do not restart a sound that is still
        // running.
        if (!s || s->isPlaying()) continue;
        s->Play();
        s->SetVolume(0.8f);
        s->loop = false;
    }
}

}  // namespace game
