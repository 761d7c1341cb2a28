/*
 * Each frame looks the hook up again and draws a two-point line from this object to it, while the
 * fixed step sets the swing angle from a sine of the fixed time. The two halves share no state:
 * the rope follows wherever the hook is, and the swing runs only in the Nghi state with a positive
 * speed.
 */
#include "game/props/SpiderScript.h"

#include <cmath>

#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace game {

namespace {
constexpr const char* kHookName = "luoiCau";
}

void SpiderScript::Load(const eng::FieldReader& f) {
    speed = f.Float("speed", speed);
    angleMax = f.Float("angleMax", angleMax);
    std::string action = f.Enum("typeAction", {"Nghi", "ThaCau", "KeoCau"}, "Nghi");
    typeAction = action == "ThaCau" ? TypeAction::ThaCau : action == "KeoCau" ? TypeAction::KeoCau : TypeAction::Nghi;
    ropeName_ = f.String("rope", ropeName_);
}

void SpiderScript::FindHook() {
    eng::GameObject* hook = gameObject().FindChild(kHookName);
    // A child of that name wins over one elsewhere in the scene.
    if (!hook) hook = scene().Find(kHookName);
    luoiCau = hook ? hook->ref() : eng::Ref<eng::GameObject>();
}

void SpiderScript::OnStart() {
    FindHook();
    initialAngles_ = {0.0f, gameObject().local().localRotation};
}

eng::LineRenderer* SpiderScript::Rope() const {
    eng::GameObject* o = gameObject().FindChild(ropeName_);
    return o ? o->GetComponent<eng::LineRenderer>() : gameObject().GetComponent<eng::LineRenderer>();
}

void SpiderScript::OnUpdate() {
    FindHook();
    eng::LineRenderer* rope = Rope();
    if (!rope) return;
    rope->useLocal = false;
    if (!luoiCau) {
        // Without a hook the line is emptied, so the last drawn rope does not stay.
        rope->SetPositionCount(0);
        return;
    }
    rope->SetPositionCount(2);
    rope->SetPosition(0, gameObject().position());
    rope->SetPosition(1, luoiCau->position());
}

void SpiderScript::OnFixedUpdate() {
    if (speed <= 0.0f || typeAction != TypeAction::Nghi) return;
    float t = static_cast<float>(scene().time().fixedTime);
    // The angle is set outright, not added up: with the defaults, at time 0.1 the sine of 0.5 is
    // about 0.479, giving about 33.6 degrees.
    pendulum(0.0f, 0.0f, angleMax * std::sin(t * speed));
}

void SpiderScript::pendulum(float x, float y, float z) {
    angles = {x, y};
    gameObject().SetLocalRotation(z);
}

}  // namespace game
