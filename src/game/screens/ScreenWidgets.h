#pragma once
#include <string>

#include "engine/interface/layout.h"
#include "engine/interface/widget_table.h"
#include "engine/platform/log.h"
#include "engine/scene/object.h"

namespace game {

inline void SetShown(const eng::Ref<eng::GameObject>& o, bool shown) {
    if (eng::GameObject* g = o.get()) g->SetActive(shown);
}

// A button's sound on a tap; silent where the game runs without sound.
void ClickSound();

// Takes this frame's back press (the key or the phone's button), so the screen under a popup does not see it.
bool BackPressed(eng::Component& c);

}  // namespace game
