#pragma once
#include <string>

#include "engine/scene/object.h"
#include "engine/scene/routine.h"

namespace game {

// A pane that shatters when a dog, bee, lion, line or glass-breaking piece hits it during play: it shows its
// cracked picture a second later and is gone a second after that. It makes no sound of its own.
class GlassController : public eng::Component {
public:
    eng::Ref<eng::GameObject> breakingSprite;  // the cracked picture, hidden until the crack shows
    eng::Ref<eng::GameObject> glassSprite;     // the whole pane's picture

    // Template fields name the child objects: breakingSprite, glassSprite.
    void Load(const eng::FieldReader& f) override;
    void OnCreate() override;
    void OnContact(const eng::Collision& c) override;

    bool isBreaking() const { return isBreaking_; }

private:
    eng::Routine CRBreak();
    bool isBreaking_ = false;
    std::string breakingName_ = "GlassCracked", glassName_ = "GlassPicture";
};

}  // namespace game
