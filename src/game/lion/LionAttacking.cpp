/*
 * Decides what a touch of the jaws does: a dog dies, the first line touched sets off the "hit"
 * animation, and either may sound the bite. Solid contacts and triggers share React and differ
 * only in how the sound is held back.
 */
#include "game/lion/LionAttacking.h"

#include "engine/physics/physics.h"
#include "engine/sound/audio.h"
#include "game/level/LevelController.h"
#include "game/lion/LionController.h"
#include "game/level/ObjProtectedController.h"
#include "game/sound/AudioManager.h"

namespace game {

namespace {
constexpr int kLionBiteSlot = 11;  // the sound list's bite slot, asked whether it still plays
}  // namespace

LionController* LionAttacking::Lion() const { return gameObject().GetComponentInParent<LionController>(); }

void LionAttacking::React(const eng::Collision& c, bool trigger) {
    if (!c.other) return;
    LionController* lion = Lion();
    if (lion && lion->dead()) return;
    const std::string& tag = c.other->tag;
    bool dog = tag == "Dobbo", line = tag == "Line";
    if (dog)
        if (auto* character = c.other->GetComponent<ObjProtectedController>()) character->DestroyDobbo();
    // The flag is cleared here and not set again in this class, so later lines bring no new
    // animation.
    if (line && checkAnimAttack) {
        checkAnimAttack = false;
        if (lion) lion->SetAnimation("hit");
    }
    auto* level = LevelController::Instance.get();
    auto* audio = AudioManager::Instance.get();
    if (!audio || !level || level->lvState != ELevelState::PLAYING || !(dog || line)) return;
    eng::AudioSource* bite = audio->Slot(kLionBiteSlot);
    // A trigger touch waits for the running bite sound to finish; a solid contact does not.
    if (trigger && bite && bite->isPlaying()) return;
    audio->PlaySoundLionBite();
}

}  // namespace game
