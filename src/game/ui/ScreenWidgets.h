#pragma once
#include <string>

#include "engine/interface/layout.h"
#include "engine/platform/log.h"
#include "engine/scene/object.h"

namespace game {

// A widget of a screen's layout by name; a layout without it is logged once, naming the screen and the widget.
template <class T>
T* NeedWidget(eng::GameObject& screen, const std::string& name) {
    T* w = eng::FindWidget<T>(screen, name);
    if (!w) eng::log::Error(screen.name + ": the layout has no widget '" + name + "'");
    return w;
}

// An object of a screen's layout by name, as a handle; logged when missing.
inline eng::Ref<eng::GameObject> NeedObject(eng::GameObject& screen, const std::string& name) {
    eng::GameObject* o = screen.FindChild(name);
    if (!o) {
        eng::log::Error(screen.name + ": the layout has no widget '" + name + "'");
        return {};
    }
    return o->ref();
}

inline void SetShown(const eng::Ref<eng::GameObject>& o, bool shown) {
    if (eng::GameObject* g = o.get()) g->SetActive(shown);
}

// A button's sound on a tap; silent where the game runs without sound.
void ClickSound();

// Takes this frame's back press (the key or the phone's button), so the screen under a popup does not see it.
bool BackPressed(eng::Component& c);

}  // namespace game
