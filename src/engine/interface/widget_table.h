#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/interface/ui.h"
#include "engine/scene/object.h"

namespace eng {

// What a widget must carry to serve a controller, named for a message ("a text").
inline const char* WidgetKindName(const UIText*) { return "a text"; }
inline const char* WidgetKindName(const UIImage*) { return "an image or panel"; }
inline const char* WidgetKindName(const UISlider*) { return "a slider"; }
inline const char* WidgetKindName(const UIToggle*) { return "a toggle"; }
inline const char* WidgetKindName(const UIButton*) { return "a button"; }
inline const char* WidgetKindName(const UIPulse*) { return "a widget with a pulse"; }
inline const char* WidgetKindName(const UIScrollView*) { return "a scroll"; }
inline const char* WidgetKindName(const UIFadeGroup*) { return "a widget with an opacity"; }

// The widgets a controller binds by name, declared once by the controller (UIWidgetUser::DeclareWidgets): the
// same declaration fills the controller's fields and, when the screens are built, requires each needed widget
// of the layout, so a layout without one stops the start naming it instead of failing when the screen opens.
class UIWidgetTable {
public:
    explicit UIWidgetTable(GameObject& root) : root_(root) {}

    // An object of that name, of any kind.
    void Need(const std::string& name, Ref<GameObject>& into) { into = Ref<GameObject>(); if (GameObject* o = Find(name, true, nullptr)) into = o->ref(); }
    void Need(const std::string& name, GameObject*& into) { into = Find(name, true, nullptr); }
    // A widget of that name carrying T (a text, an image, a slider, a button).
    template <class T>
    void Need(const std::string& name, T*& into) { into = Typed<T>(name, true); }
    // Several in order (a row of stars): each is needed.
    template <class T>
    void NeedEach(const std::vector<std::string>& names, std::vector<T*>& into) {
        into.clear();
        for (const std::string& n : names)
            if (T* w = Typed<T>(n, true)) into.push_back(w);
    }
    void NeedEach(const std::vector<std::string>& names, std::vector<Ref<GameObject>>& into) {
        into.clear();
        for (const std::string& n : names) {
            Ref<GameObject> r;
            Need(n, r);
            into.push_back(r);
        }
    }
    // The same, for a widget the controller does without.
    void Maybe(const std::string& name, Ref<GameObject>& into) { into = Ref<GameObject>(); if (GameObject* o = Find(name, false, nullptr)) into = o->ref(); }
    void Maybe(const std::string& name, GameObject*& into) { into = Find(name, false, nullptr); }
    template <class T>
    void Maybe(const std::string& name, T*& into) { into = Typed<T>(name, false); }

    // One line per needed widget the layout lacks or has of another kind: "'txtCoin' (a text)".
    const std::vector<std::string>& faults() const { return faults_; }

private:
    template <class T>
    T* Typed(const std::string& name, bool needed) {
        GameObject* o = Find(name, needed, WidgetKindName(static_cast<const T*>(nullptr)));
        if (!o) return nullptr;
        T* w = o->GetComponent<T>();
        if (!w) faults_.push_back("'" + name + "' is not " + WidgetKindName(static_cast<const T*>(nullptr)));
        return w;
    }
    GameObject* Find(const std::string& name, bool needed, const char* kind);

    GameObject& root_;
    std::vector<std::string> faults_;
};

// A layout template a controller builds list items from (a level row, a skin card, a login day), with the
// controller each item gets. The screens' check builds every one once at start, so a broken template stops
// the start naming the field and the file instead of ending the game when its list opens.
struct UITemplateUse {
    std::string field;  // the controller's field that names the file ("rowLVPrefab")
    std::string file;   // the layout file in the layout folder
    std::function<void(GameObject&)> addController;
};

// A controller that binds widgets by name, or builds items from templates.
class UIWidgetUser {
public:
    virtual ~UIWidgetUser() = default;
    virtual void DeclareWidgets(UIWidgetTable& table) = 0;
    // Runs once the declared widgets are bound, as the layout is built: what the controller makes of them.
    virtual void WidgetsBound() {}
    virtual void DeclareTemplates(std::vector<UITemplateUse>&) const {}
};

// Binds a controller's declared widgets under root (a screen, or an item built from a template); the faults
// found, one line each (empty when the layout has them all).
std::vector<std::string> BindWidgets(UIWidgetUser& user, GameObject& root);

// The new item under parent, built from the scene's layout template with its controller; as a list does it.
GameObject* BuildTemplateItem(GameObject& parent, const UITemplateUse& use);

}  // namespace eng
