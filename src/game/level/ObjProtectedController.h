#pragma once
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/routine.h"
#include "game/core/GameTypes.h"

namespace eng {
class RigidBody;
class AudioSource;
}  // namespace eng

namespace game {

// A dog to protect: its body, its death and its hurt sounds.
class ObjProtectedController : public eng::Component {
public:
    eng::RigidBody* dobboRigidbody = nullptr;
    eng::Ref<eng::GameObject> fxDeath;
    eng::Ref<eng::GameObject> dobboprite;
    eng::AudioSource* soundGetHit = nullptr;
    eng::AudioSource* soundGetHit2 = nullptr;

    // Template fields name the child objects: fxDeath, dobboprite, soundGetHit, soundGetHit2.
    void Load(const eng::FieldReader& f) override;
    void OnCreate() override;

    void DestroyDobbo();
    void ChangeSkin(int idSkin);
    void SetStateAnim(EStateSkinDobbo state);
    void PlaySoundGetHit();
    eng::Routine CRWaitToDestroy();

private:
    eng::AudioSource* SoundOf(const std::string& child) const;
    bool dead_ = false;
    std::string fxDeathName_ = "FxDeath", spriteName_ = "dobboprite";
    std::string soundName_ = "SoundGetHit", sound2Name_ = "SoundGetHit2";
};

}  // namespace game
