/*
 * Handles what the lion's jaws touch, with solid contacts and trigger overlaps sharing React. A
 * dog is destroyed whatever the level state; only the sound needs a level in play.
 */
#include "game/controller/LionAttacking.h"

#include "engine/physics/physics.h"
#include "engine/sound/audio.h"
#include "game/controller/LevelController.h"
#include "game/controller/LionController.h"
#include "game/controller/ObjProtectedController.h"
#include "game/manager/AudioManager.h"

namespace game {

namespace {
constexpr int kLionBiteSlot = 11;  // the sound list's bite slot, asked whether it still plays
}  // namespace

LionController* LionAttacking::Lion() const { return gameObject().GetComponentInParent<LionController>(); }

void LionAttacking::React(const eng::Collision& c, bool trigger) {
    if (!c.other) return;
    // The jaws sit on a child, so the lion is sought among the parents; once it is dead, touches
    // do nothing.
    LionController* lion = Lion();
    if (lion && lion->dead()) return;
    const std::string& tag = c.other->tag;
    bool dog = tag == "Dobbo", line = tag == "Line";
    if (dog)
        if (auto* character = c.other->GetComponent<ObjProtectedController>()) character->DestroyDobbo();
    // One bite animation per lion: the flag is never set again.
    if (line && checkAnimAttack) {
        checkAnimAttack = false;
        if (lion) lion->SetAnimation("hit");
    }
    auto* level = LevelController::Instance.get();
    auto* audio = AudioManager::Instance.get();
    if (!audio || !level || level->lvState != ELevelState::PLAYING || !(dog || line)) return;
    eng::AudioSource* bite = audio->Slot(kLionBiteSlot);
    // Overlaps wait for the running bite sound to end, while a solid contact plays it regardless.
    if (trigger && bite && bite->isPlaying()) return;
    audio->PlaySoundLionBite();
}

}  // namespace game
