#pragma once
#include <string>

#include "engine/scene/object.h"
#include "game/core/GameTypes.h"

namespace game {

// A deadly area (fire, water, anything else): kills the dogs, bees and lions that touch or enter it,
// whatever the level's state. The queen always comes through.
class ObjDestroyAnimalController : public eng::Component {
public:
    // When the zone sounds on its own: never (the default), or on each kill it makes.
    enum class ESoundWhen { Never, Kill };

    bool destroyDobbo = true;
    bool destroyBee = true;
    bool destroyLion = true;
    ETypeDestroy typeDestroy = ETypeDestroy::Other;
    ESoundWhen soundWhen = ESoundWhen::Never;

    // Fields: destroyDobbo, destroyBee, destroyLion, typeDestroy ("Other", "Fire", "Water"),
    // soundWhen ("never", "kill").
    void Load(const eng::FieldReader& f) override;
    void OnContact(const eng::Collision& c) override;
    void OnTrigger(const eng::Collision& c) override;

    // The death sound of this kind of zone.
    void PlaySoundByType();

private:
    // The three rules; true when one of them struck.
    bool DestroyAnimal(eng::GameObject& other);
    void Touched(eng::GameObject* other);
};

}  // namespace game
