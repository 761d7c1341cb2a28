/*
 * Runs timed alpha fades on the one group that OnCreate finds. The fade at the start and both
 * operations go through FadeTo, which keeps the running tween in fade_; without a group they do
 * nothing.
 */
#include "game/screens/DofadeTest.h"

#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace game {

void DofadeTest::Load(const eng::FieldReader& f) { groupName_ = f.String("group", groupName_); }

void DofadeTest::OnCreate() {
    eng::GameObject* o = groupName_.empty() ? &gameObject() : gameObject().FindChild(groupName_);
    group = o ? o->GetComponent<eng::UIFadeGroup>() : nullptr;
}

void DofadeTest::AddOperations(eng::UIOperationTable& table) {
    table["Hien"] = [this] { Hien(); };
    table["An"] = [this] { An(); };
}

void DofadeTest::OnStart() { FadeTo(1.0f); }

void DofadeTest::Hien() {
    if (!group) return;
    // Starting from zero plays the whole fade even if the group is already visible.
    group->alpha = 0.0f;
    FadeTo(1.0f);
}

void DofadeTest::An() {
    if (!group) return;
    group->alpha = 1.0f;
    FadeTo(0.0f);
}

// One fade at a time: a new one takes over from wherever the last one got to.
void DofadeTest::FadeTo(float alpha) {
    if (!group) return;
    if (fade_) fade_->Kill();
    // The tween holds a checked reference, so a step after the group is gone writes nothing.
    auto g = group->ref<eng::UIFadeGroup>();
    fade_ = scene().tweens().Float(group->alpha, alpha, kFadeSeconds, [g](float a) {
        if (g) g->alpha = a;
    }, &gameObject());
}

}  // namespace game
