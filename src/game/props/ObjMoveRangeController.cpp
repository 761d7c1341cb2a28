/*
 * Moves one object between way points by chaining tweens. Load keeps names only, OnCreate turns
 * them into references, and OnUpdate starts the first leg, either at once or when play begins.
 * From then on each leg's completion callback decides what follows, so a loop runs on without
 * OnUpdate.
 */
#include "game/props/ObjMoveRangeController.h"

#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/level/LevelController.h"
#include "game/props/StopMoveByCollider.h"

namespace game {

namespace {

// Climbs to the root, so that names are looked up in the whole tree and not just below this
// object.
eng::GameObject& TopOf(eng::GameObject& o) {
    eng::GameObject* top = &o;
    while (top->parent()) top = top->parent();
    return *top;
}

}  // namespace

void ObjMoveRangeController::Load(const eng::FieldReader& f) {
    if (f.Has("listTarget")) {
        const auto& v = f.raw()["listTarget"];
        if (!v.is_array()) f.Fail("listTarget", "expected a list of object names");
        for (const auto& n : v) {
            if (!n.is_string()) f.Fail("listTarget", "expected a list of object names");
            targetNames_.push_back(n.get<std::string>());
        }
    }
    objectMoveName_ = f.String("objectMove", objectMoveName_);
    loop = f.Bool("loop", loop);
    usingSpeed = f.Bool("usingSpeed", usingSpeed);
    speedOrTimeValue = f.Float("speedOrTimeValue", speedOrTimeValue);
    moveInStart = f.Bool("moveInStart", moveInStart);
    if (f.Has("moveCurve") && f.raw()["moveCurve"].is_array()) {
        moveCurve = eng::Ease::FromCurve(f.Curve("moveCurve", {}));
    } else if (f.Has("moveCurve")) {
        // The name has already been checked against EaseNames, which is why the result is used
        // without a test.
        moveCurve = *eng::EaseNamed(f.Enum("moveCurve", eng::EaseNames(), "linear"));
    }
}

void ObjMoveRangeController::OnCreate() {
    eng::GameObject& top = TopOf(gameObject());
    for (const auto& n : targetNames_) {
        eng::GameObject* o = top.FindChild(n);
        // A name that is not found still takes its place in the list, because the legs pick their
        // targets by position; Leg tests for the empty reference.
        listTarget.push_back(o ? o->ref() : eng::Ref<eng::GameObject>());
    }
    eng::GameObject* moved = objectMoveName_.empty() ? &gameObject() : top.FindChild(objectMoveName_);
    if (moved) objectMove = moved->ref();
}

void ObjMoveRangeController::OnStart() { check_ = true; }

void ObjMoveRangeController::OnUpdate() {
    if (moveInStart) {
        moveInStart = false;
        // Already on its way: the start of play does not send it back to the beginning of a cycle.
        check_ = false;
        StartMove();
        return;
    }
    auto* level = LevelController::Instance.get();
    if (check_ && level && level->lvState == ELevelState::PLAYING) {
        check_ = false;
        StartMove();
    }
}

eng::TweenRef ObjMoveRangeController::Leg(int entry) {
    if (!objectMove || static_cast<int>(listTarget.size()) <= entry || !listTarget[entry]) return nullptr;
    // The target's position is read as the leg starts. The value is passed as a time and taken as
    // a speed only after SetSpeedBased: with 2, a leg of 6 units lasts 2 seconds, or 3 when
    // usingSpeed is set.
    eng::TweenRef leg = scene().tweens().Move(*objectMove, listTarget[entry]->position(), speedOrTimeValue);
    // A speed is a speed: the leg runs at it from end to end.
    if (usingSpeed) leg->SetSpeedBased().SetEase(eng::EaseType::Linear);
    else leg->SetEase(moveCurve);
    return leg;
}

void ObjMoveRangeController::StartMove() {
    StopMove();  // a cycle still running would fight the new one for the object
    outward_ = Leg(1);
    if (!outward_) return;
    // The callback holds a reference instead of this, so a leg that ends after the component is
    // gone does nothing.
    eng::Ref<ObjMoveRangeController> self = ref<ObjMoveRangeController>();
    outward_->OnComplete([self] {
        if (auto* c = self.get()) c->OnOutwardEnd();
    });
}

// With loop set, the return leg's end calls StartMove and the cycle repeats; a missing entry 0
// ends it at the far end.
void ObjMoveRangeController::OnOutwardEnd() {
    if (loop) {
        return_ = Leg(0);
        if (!return_) return;
        eng::Ref<ObjMoveRangeController> self = ref<ObjMoveRangeController>();
        return_->OnComplete([self] {
            if (auto* c = self.get()) c->StartMove();
        });
        return;
    }
    if (usingSpeed || !objectMove) return;  // a speed-based mover simply stays at the far end
    // Only a timed, one-way move gets here, and only an object that carries a StopMoveByCollider
    // is told to stop.
    if (auto* stop = objectMove->GetComponent<StopMoveByCollider>()) stop->StopMoveObj();
}

void ObjMoveRangeController::StopMove() {
    if (outward_) outward_->Kill();
    if (return_) return_->Kill();
}

// The references stay set after a leg has ended or been killed, so the tween itself has to be
// asked whether it is active.
bool ObjMoveRangeController::isMoving() const {
    return (outward_ && outward_->isActive()) || (return_ && return_->isActive());
}

}  // namespace game
