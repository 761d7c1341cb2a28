#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/math.h"
#include "engine/scene/object.h"

namespace eng {

class RenderBackend;

// Base of interface widgets: a rectangle in screen pixels (centre and size), drawn over the world
// in sortingOrder, only while active and enabled.
// The object's transform applies on top, read in screen pixels: the centre is
// TransformPoint(position) and the size is scaled by the lossy scale, so tweens can move and zoom widgets.
// With identity transforms the rectangle is exactly position and size.
// An element draws at least as high as the element objects above it in the tree; at equal order,
// the tree order decides (parents first, later siblings on top).
class UIElement : public Component {
public:
    Vec2 position;              // centre, screen pixels, y down
    Vec2 size{100.0f, 40.0f};
    int sortingOrder = 0;
    bool raycastTarget = true;  // counts for "the pointer is over the interface"
    bool Contains(Vec2 screen) const;
    Vec2 ScreenCenter() const;
    Vec2 ScreenSize() const;
    void Load(const FieldReader& f) override;  // position, size, sortingOrder, raycastTarget
    virtual void Draw(RenderBackend& out) = 0;
};

class UIImage : public UIElement {
public:
    Color color;
    bool circle = false;
    void Load(const FieldReader& f) override;
    void Draw(RenderBackend& out) override;
};

class UIText : public UIElement {
public:
    std::string text;
    float fontSize = 32.0f;
    Color color;
    int align = 0;   // -1 left, 0 centre, 1 right ("left", "center", "right" in files)
    UIText() { raycastTarget = false; }
    void Load(const FieldReader& f) override;
    void Draw(RenderBackend& out) override;
};

class UISlider : public UIElement {
public:
    float minValue = 0.0f, maxValue = 1.0f, value = 1.0f;
    float normalizedValue() const;  // 0..1 between minValue and maxValue
    Color background{0.2f, 0.2f, 0.2f, 1.0f}, fill{0.3f, 0.8f, 0.3f, 1.0f};
    void Load(const FieldReader& f) override;
    void Draw(RenderBackend& out) override;
};

// A tappable button: pressed on pointer down over it, clicked on release over it; shows a press.
// A hit on an element inside a button's object tree (an icon) counts for that button.
class UIButton : public UIElement {
public:
    std::string label;
    Color color{0.95f, 0.75f, 0.2f, 1.0f};
    Color labelColor{0.15f, 0.1f, 0.05f, 1.0f};
    float fontSize = 30.0f;
    bool interactable = true;
    std::function<void()> onClick;
    bool pressed() const { return pressed_; }
    void Load(const FieldReader& f) override;
    void Draw(RenderBackend& out) override;
    void OnDisable() override { pressed_ = false; }

private:
    friend class UISystem;
    bool pressed_ = false;
};

// The interface of a scene: pointer routing to buttons and the "over the interface" test.
class UISystem {
public:
    explicit UISystem(Scene& scene) : scene_(scene) {}
    // True when a screen position is over an active raycast-target element.
    bool IsPointerOverUIElement(Vec2 screen) const;
    // Runs after input each frame: presses and clicks buttons.
    void Update();
    void Draw(RenderBackend& out);
    // The topmost active raycast-target element at a screen position, or nullptr.
    UIElement* ElementAt(Vec2 screen) const;
    // Every active raycast-target element at a screen position, topmost first.
    std::vector<UIElement*> RaycastAll(Vec2 screen) const;

private:
    std::vector<UIElement*> Elements() const;  // active ones, back to front
    UIButton* ButtonAt(Vec2 screen) const;     // the button a hit there belongs to, if it takes presses
    Scene& scene_;
    Ref<UIButton> pressed_;
};

}  // namespace eng
