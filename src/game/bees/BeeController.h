#pragma once
#include <string>

#include "engine/platform/math.h"
#include "engine/scene/object.h"
#include "engine/scene/routine.h"
#include "engine/scene/tween.h"
#include "game/core/GameTypes.h"

namespace eng {
class AudioSource;
class PuppetRenderer;
class RigidBody;
}  // namespace eng

namespace game {

class LevelController;
class BeeSwarm;

// One bee: darts to its gathering point, then chases a dog with a continuous force.
class BeeController : public eng::Component {
public:
    float moveSpeed = 3.0f;
    float moveSpeedPushing = 3.0f;
    float moveSpeedCurrent = 0.0f;
    EBeeState state = EBeeState::HOLDING;
    eng::Ease curveBee;
    eng::AudioSource* beeSound = nullptr;
    eng::Ref<eng::GameObject> fxDeath;
    eng::Ref<eng::GameObject> beeSprite;
    float timePushing = 0.2f;
    ETypeBee typeBee = ETypeBee::Bee;
    TYPEMOVE eType = TYPEMOVE::NEAR;

    // Speeds, timePushing, typeBee, curveBee (keys), and the child objects fxDeath, beeSprite, beeSound.
    void Load(const eng::FieldReader& f) override;
    void OnCreate() override;
    void OnStart() override { started_ = true; }
    void OnDestroy() override;
    void OnContact(const eng::Collision& c) override;
    // Its work every frame and every fixed step, called by the swarm it belongs to (BeeSwarm) in the order
    // the bees were made, where the scene's passes would have called its hooks.
    void Frame(LevelController* level);
    void Step();
    // Whether the passes would call it now: started, enabled, its object active and not going away.
    bool Live() const { return started_ && isActiveAndEnabled() && !gameObject().isDestroying(); }

    void MoveToObjProtected(eng::Vec2 targetFirst, TYPEMOVE eType);
    void SetStateBee(EBeeState s);
    void SetPosDobbo();
    void SetAngleRotateBee(eng::Vec2 unused = {});
    int GetIndexObjToMove(LevelController* level = nullptr) const;  // null: the running level
    void DestroyBee();
    // Frozen and silent for good: a bee still on its entry flight ends it without starting the chase.
    void StopForGood();

    eng::Vec2 PosDobbo() const { return posDobbo; }
    float Angle() const { return angle; }
    int Index() const { return index; }
    float TimeAttack() const { return timeAttack; }

private:
    friend class BeeSwarm;
    void BackOff();
    void SetPosDobbo(LevelController* level);
    eng::Routine CRWaitToDestroy();
    eng::RigidBody* body = nullptr;
    eng::Vec2 posDobbo;
    eng::Vec2 dir;
    float angle = 0.0f;
    float timeAttack = 0.0f;
    float timer = 0.0f;
    int index = 0;
    bool random = false;
    bool stopped_ = false;  // the level was won or the bee died: it never chases again
    bool started_ = false;
    eng::Ref<BeeSwarm> swarm_;
    std::size_t swarmIndex_ = 0;          // its place in the swarm's list
    eng::PuppetRenderer* puppet_ = nullptr;  // its picture's model, whose animation the swarm plays
    std::string fxDeathName_ = "FxDeath", spriteName_ = "BeeSprite", soundName_ = "BeeSound";
};

}  // namespace game
