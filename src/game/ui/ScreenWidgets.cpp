/*
 * Button sound and back-press helpers that popups share; without an audio manager the click is
 * silent.
 */
#include "game/ui/ScreenWidgets.h"

#include "engine/scene/scene.h"
#include "game/manager/AudioManager.h"

namespace game {

void ClickSound() {
    if (auto* audio = AudioManager::Instance.get()) audio->PlayBtnSound();
}

bool BackPressed(eng::Component& c) { return c.scene().input().TakeBack(); }

}  // namespace game
