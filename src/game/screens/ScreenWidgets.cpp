#include "game/screens/ScreenWidgets.h"

#include "engine/interface/ui.h"
#include "engine/scene/scene.h"
#include "game/sound/AudioManager.h"

namespace game {

void ClickSound() {
    if (auto* audio = AudioManager::Instance.get()) audio->PlayBtnSound();
}

bool BackPressed(eng::Component& c) {
    // A popup put aside under another one does not answer: the one on top does.
    for (const eng::GameObject* o = &c.gameObject(); o; o = o->parent())
        if (auto* v = o->GetComponent<eng::UIVeil>(); v && v->enabled()) return false;
    return c.scene().input().TakeBack();
}

}  // namespace game
