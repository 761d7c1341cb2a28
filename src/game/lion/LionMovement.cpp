#include "game/lion/LionMovement.h"

#include <cmath>

#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/level/LevelController.h"
#include "game/lion/LionController.h"
#include "game/sound/AudioManager.h"

namespace game {

namespace {
// How far the target must be to one side before the lion turns round, so it does not flicker above a dog.
constexpr float kTurnDistance = 0.3f;
}  // namespace

void LionMovement::Load(const eng::FieldReader& f) {
    moveSpeed = f.Float("moveSpeed", moveSpeed);
    distacneAttack = f.Float("distacneAttack", distacneAttack);
}

void LionMovement::OnCreate() {
    lionRigid = gameObject().GetComponent<eng::RigidBody>();
    // Hangs where the level put it until play starts.
    if (lionRigid) lionRigid->SetBodyType(eng::BodyType::Kinematic);
}

void LionMovement::OnStart() {
    // It already looks at the dog it will run at while the player draws.
    if (!SetPosDobbo()) return;
    if (auto* lion = gameObject().GetComponent<LionController>())
        lion->Face(posDobbo.x < gameObject().position().x ? -1 : 1);
}

bool LionMovement::SetPosDobbo() {
    auto* level = LevelController::Instance.get();
    if (!level) return hasTarget_;
    const auto& list = level->listObjProtected;
    int index = GetIndexObjToMove();
    if (index >= 0 && index < static_cast<int>(list.size()) && list[index]) {
        posDobbo = list[index]->position();
        hasTarget_ = true;
    }
    return hasTarget_;
}

int LionMovement::GetIndexObjToMove(LevelController*) const {
    auto* level = LevelController::Instance.get();
    return level ? level->NearerObjProtected(gameObject().position()) : 0;
}

void LionMovement::Move() {
    if (!move || !SetPosDobbo()) return;
    auto* lion = gameObject().GetComponent<LionController>();
    eng::Vec2 me = gameObject().position();
    float dx = posDobbo.x - me.x;
    if (lion && std::fabs(dx) > kTurnDistance) lion->Face(dx < 0 ? -1 : 1);
    if (eng::Vec2::Distance(me, AimPoint()) <= distacneAttack && checkAttack) {
        checkAttack = false;
        if (lion) lion->SetAnimation("hit");
        if (auto* audio = AudioManager::Instance.get()) audio->PlaySoundLionBite();
    }
}

void LionMovement::OnFixedUpdate() {
    if (!move || !hasTarget_ || !lionRigid) return;
    eng::Random& rnd = scene().random();
    float rx = rnd.Range(-0.5f, 0.5f);
    float ry = static_cast<float>(rnd.Range(-1, 1));  // -1 or 0: now and then the push lifts it
    eng::Vec2 jitter = gameObject().position() + eng::Vec2{rx, ry};
    lionRigid->AddForce((AimPoint() - jitter).Normalized() * moveSpeed);
}

}  // namespace game
