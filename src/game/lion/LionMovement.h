#pragma once
#include "engine/platform/math.h"
#include "engine/scene/object.h"

namespace eng {
class RigidBody;
}  // namespace eng

namespace game {

class LevelController;

// Runs the lion along the ground at the nearer dog with a continuous force; bites once within reach.
class LionMovement : public eng::Component {
public:
    bool move = false;
    eng::RigidBody* lionRigid = nullptr;
    float moveSpeed = 10.0f;       // force magnitude
    float distacneAttack = 0.0f;   // horizontal distance at which the lion bites

    // Fields: moveSpeed, distacneAttack.
    void Load(const eng::FieldReader& f) override;
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override { Move(); }
    void OnFixedUpdate() override;

    // Target, aim and the bite at attack distance; the force itself is pushed every fixed step.
    void Move();
    int GetIndexObjToMove(LevelController* unused = nullptr) const;

    eng::Vec2 PosDobbo() const { return posDobbo; }
    bool CheckAttack() const { return checkAttack; }

private:
    bool SetPosDobbo();
    eng::Vec2 AimPoint() const { return {posDobbo.x, gameObject().position().y}; }
    bool checkAttack = true;
    bool hasTarget_ = false;
    eng::Vec2 posDobbo;
};

}  // namespace game
