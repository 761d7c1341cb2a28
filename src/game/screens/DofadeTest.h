#pragma once
#include <string>

#include "engine/interface/ui.h"
#include "engine/scene/object.h"
#include "engine/scene/tween.h"

namespace game {

// Fades an interface group in when it starts, and in or out on demand (Hien shows, An hides).
class DofadeTest : public eng::Component, public eng::UIOperations {
public:
    static constexpr float kFadeSeconds = 1.5f;

    eng::UIFadeGroup* group = nullptr;

    // Template fields: group (the object carrying the fade group; default: this object).
    void Load(const eng::FieldReader& f) override;
    void OnCreate() override;
    void OnStart() override;
    void AddOperations(eng::UIOperationTable& table) override;

    void Hien();
    void An();

private:
    void FadeTo(float alpha);
    std::string groupName_;
    eng::TweenRef fade_;
};

}  // namespace game
