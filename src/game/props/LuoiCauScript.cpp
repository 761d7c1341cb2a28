#include "game/props/LuoiCauScript.h"

#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/level/LevelController.h"
#include "game/level/ObjProtectedController.h"
#include "game/props/LuoiCauMorRong.h"

namespace game {

namespace {
// The hook keeps still until the countdown is at most this (a level may give time to look first).
constexpr float kActiveFromSecondsLeft = 10.0f;
}

void LuoiCauScript::Load(const eng::FieldReader& f) {
    speedBegin = f.Float("speedBegin", speedBegin);
    timeUpSpeed = f.Float("timeUpSpeed", timeUpSpeed);
    spiderName_ = f.String("targetSprider", spiderName_);
}

void LuoiCauScript::OnCreate() {
    if (eng::GameObject* gc = scene().FindWithTag("GameController")) gameController_ = gc->ref();
    eng::GameObject* spider = spiderName_.empty() ? nullptr : scene().Find(spiderName_);
    if (!spider)
        if (auto* s = gameObject().GetComponentInParent<SpiderScript>()) spider = &s->gameObject();
    if (spider) targetSprider = spider->ref();
}

void LuoiCauScript::OnStart() {
    LuoiCauMorRong::state = State::None;
    isUpSpeed = false;
    body_ = gameObject().GetComponent<eng::RigidBody>();
}

void LuoiCauScript::SetSpiderAction(TypeAction a) {
    type = a;
    if (auto* s = targetSprider ? targetSprider->GetComponent<SpiderScript>() : nullptr) s->typeAction = a;
}

void LuoiCauScript::OnUpdate() {
    auto* level = LevelController::Instance.get();
    if (!level || level->timeToEndLv > kActiveFromSecondsLeft || !targetSprider) return;
    State s = LuoiCauMorRong::state;
    if (s == State::MoveUp) PullBack(*targetSprider);
    else if (s == State::MoveDown) Drop(*targetSprider);
}

// Reeled in: each frame a fresh 1.5 s move from where the hook is towards the spider (the newest one sets the
// pose last), so it slows as it nears.
void LuoiCauScript::PullBack(eng::GameObject& spider) {
    SetSpiderAction(TypeAction::KeoCau);
    scene().tweens().Move(gameObject(), spider.position(), kPullBackSeconds);
    eng::GameObject* frame = spider.parent();
    float hookY = frame ? frame->InverseTransformPoint(gameObject().position()).y : gameObject().position().y;
    if (hookY - spider.local().localPosition.y < -kBackUnderSpider) return;
    // Back under the spider: the moves still under way would carry it on into the spider.
    scene().tweens().KillAll(gameObject());
    if (body_) body_->SetVelocity({});
    speed = 0.0f;
    speedBegin = 0.0f;
    LuoiCauMorRong::state = State::None;
    SetSpiderAction(TypeAction::Nghi);
}

void LuoiCauScript::Drop(eng::GameObject& spider) {
    SetSpiderAction(TypeAction::ThaCau);
    velocity = (gameObject().position() - spider.position()).Normalized();
    speed = speedBegin;
}

void LuoiCauScript::OnFixedUpdate() {
    if (!body_) return;
    // Only the drop moves the body; otherwise it holds still and the pull-back's tween alone moves it.
    body_->SetVelocity(LuoiCauMorRong::state == State::MoveDown ? velocity * speed : eng::Vec2{});
}

void LuoiCauScript::OnContact(const eng::Collision& c) {
    if (!c.other) return;
    auto* dog = c.other->GetComponent<ObjProtectedController>();
    auto* level = LevelController::Instance.get();
    if (!dog || (level && level->lvState == ELevelState::FINISH)) return;
    dog->SetStateAnim(EStateSkinDobbo::LOSE);
    dog->PlaySoundGetHit();
    if (level) level->StartRoutine(level->LoseLV());
}

}  // namespace game
