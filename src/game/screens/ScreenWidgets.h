#pragma once
#include <string>

#include "engine/interface/layout.h"
#include "engine/interface/widget_table.h"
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

// Binds a controller's declared widgets under root; each one missing is logged, naming root and the widget.
// (The screens' check at start has already refused a layout without them, so this logs only for an item
// built outside a checked screen.)
inline void BindDeclared(eng::UIWidgetUser& user, eng::GameObject& root) {
    for (const std::string& fault : eng::BindWidgets(user, root))
        eng::log::Error(root.name + ": the layout has no widget " + fault);
}

inline void SetShown(const eng::Ref<eng::GameObject>& o, bool shown) {
    if (eng::GameObject* g = o.get()) g->SetActive(shown);
}

// A button's sound on a tap; silent where the game runs without sound.
void ClickSound();

// Takes this frame's back press (the key or the phone's button), so the screen under a popup does not see it.
bool BackPressed(eng::Component& c);

}  // namespace game
