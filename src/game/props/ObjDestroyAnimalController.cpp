/*
 * Kills animals that meet the zone. Solid contacts and trigger entries take the same path through
 * Touched to DestroyAnimal, which picks the rule by tag and reports whether it struck; that answer
 * alone decides whether a sound is asked for. Nothing here remembers earlier victims.
 */
#include "game/props/ObjDestroyAnimalController.h"

#include "engine/physics/physics.h"
#include "engine/scene/template.h"
#include "game/bees/BeeController.h"
#include "game/lion/LionController.h"
#include "game/level/ObjProtectedController.h"
#include "game/sound/AudioManager.h"

namespace game {

void ObjDestroyAnimalController::Load(const eng::FieldReader& f) {
    destroyDobbo = f.Bool("destroyDobbo", destroyDobbo);
    destroyBee = f.Bool("destroyBee", destroyBee);
    destroyLion = f.Bool("destroyLion", destroyLion);
    std::string type = f.Enum("typeDestroy", {"Other", "Fire", "Water"}, "Other");
    typeDestroy = type == "Fire" ? ETypeDestroy::Fire : type == "Water" ? ETypeDestroy::Water : ETypeDestroy::Other;
    soundWhen = f.Enum("soundWhen", {"never", "kill"}, "never") == "kill" ? ESoundWhen::Kill : ESoundWhen::Never;
}

void ObjDestroyAnimalController::OnContact(const eng::Collision& c) { Touched(c.other); }

void ObjDestroyAnimalController::OnTrigger(const eng::Collision& c) { Touched(c.other); }

void ObjDestroyAnimalController::Touched(eng::GameObject* other) {
    if (!other) return;
    if (DestroyAnimal(*other) && soundWhen == ESoundWhen::Kill) PlaySoundByType();
}

// A kill needs the tag, the zone's switch for that tag and the matching component; if one is
// lacking, the object is left alone and the result is false.
bool ObjDestroyAnimalController::DestroyAnimal(eng::GameObject& other) {
    bool struck = false;
    if (other.tag == "Dobbo" && destroyDobbo) {
        if (auto* dog = other.GetComponent<ObjProtectedController>()) {
            dog->DestroyDobbo();
            struck = true;
        }
    }
    if (other.tag == "Bee" && destroyBee) {
        auto* bee = other.GetComponent<BeeController>();
        // The boss is spared even with destroyBee on, and as struck stays false, touching it makes
        // no sound either.
        if (bee && bee->typeBee != ETypeBee::BeeBoss) {
            bee->DestroyBee();
            struck = true;
        }
    }
    if (other.tag == "Lion" && destroyLion) {
        if (auto* lion = other.GetComponent<LionController>()) {
            lion->DestroyLion();
            struck = true;
        }
    }
    return struck;
}

// Goes by the zone's type and not by the victim, so a dog killed by an Other zone gets the bee's
// death sound. It does not look at soundWhen; Touched does that.
void ObjDestroyAnimalController::PlaySoundByType() {
    auto* audio = AudioManager::Instance.get();
    if (!audio) return;
    switch (typeDestroy) {
        case ETypeDestroy::Other: audio->PlayBeeDeathSound(); break;
        case ETypeDestroy::Fire: audio->PlayFireDeath(); break;
        case ETypeDestroy::Water: audio->PlayWaterDeath(); break;
    }
}

}  // namespace game
