#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/math.h"
#include "engine/scene/object.h"

namespace eng {

class RenderBackend;
class UIScrollView;

// Base of interface widgets: a rectangle in screen pixels (centre and size), drawn over the world
// in sortingOrder, only while active and enabled.
// The object's transform applies on top, read in screen pixels: the centre is
// TransformPoint(position) and the size is scaled by the lossy scale, so tweens can move and zoom widgets.
// With identity transforms the rectangle is exactly position and size.
// An element draws at least as high as the element objects above it in the tree; at equal order,
// the tree order decides (parents first, later siblings on top).
// A tiled picture draws at most this many tiles: past it the tiles are drawn larger, so no widget's drawing
// grows without bound whatever its size.
constexpr int kMaxTilesDrawn = 4096;

class UIElement : public Component {
public:
    UIElement() { AddKind(kUIElement); }
    Vec2 position;              // centre, screen pixels, y down
    Vec2 size{100.0f, 40.0f};
    int sortingOrder = 0;
    bool raycastTarget = true;  // counts for "the pointer is over the interface"
    bool behindWorld = false;   // drawn before the world (a screen's background picture)
    bool Contains(Vec2 screen) const;
    Vec2 ScreenCenter() const;
    Vec2 ScreenSize() const;
    // Product of the fade groups over this element (1 when there are none).
    float Opacity() const;
    // The scroll view whose window this element shows through, if any.
    UIScrollView* ClippingView() const;
    void Load(const FieldReader& f) override;  // position, size, sortingOrder, raycastTarget, behindWorld
    virtual void Draw(RenderBackend& out) = 0;
};

// A filled rectangle or circle, or a picture: stretched, or as a nine-slice panel whose corners keep
// their size (slice: left, top, right, bottom borders in the picture's pixels).
class UIImage : public UIElement {
public:
    Color color;
    bool circle = false;
    std::string image;        // a name in the image folder; empty: a plain colour
    float slice[4] = {0, 0, 0, 0};
    float sliceScale = 1.0f;  // screen pixels per picture pixel for the borders
    bool preserveAspect = false;
    bool cover = false;  // keeps the picture's shape and fills the rectangle, cutting off what sticks out
    Vec2 tile;           // the picture repeated at this size in pixels across the rectangle; no size: drawn once
    Vec2 textureOffset;  // with tile: how far the pattern is shifted, in tiles (it wraps round)
    bool sliced() const { return slice[0] + slice[1] + slice[2] + slice[3] > 0.0f; }
    void Load(const FieldReader& f) override;  // color, circle, image, slice, sliceScale, preserveAspect, cover, tile
    void Draw(RenderBackend& out) override;
};

class UIText : public UIElement {
public:
    std::string text;
    float fontSize = 32.0f;
    Color color;
    int align = 0;   // -1 left, 0 centre, 1 right ("left", "center", "right" in files)
    Color outline{0, 0, 0, 0};  // a soft shadow under the text when not transparent
    UIText() { raycastTarget = false; }
    void Load(const FieldReader& f) override;
    void Draw(RenderBackend& out) override;
    // The height its lines are drawn at: the font's, or less where the text would not fit its rectangle (it
    // shrinks, or a long line breaks at its spaces, never grows, and says the same words).
    float FittedHeight(RenderBackend& out) const;
    // The lines drawn: the text's own, or one long line broken at spaces where that reads larger.
    const std::vector<std::string>& FittedLines(RenderBackend& out) const;

private:
    // The last fitting, kept while the text, its box and its height stay.
    mutable std::vector<std::string> fitLines_;
    mutable std::string fitText_;
    mutable Vec2 fitBox_;
    mutable float fitFrom_ = -1.0f, fitHeight_ = 0.0f;
};

// The pixel height at which lines of text (one per entry) fit a box, starting from `height` and never
// above it; a line spacing of 1.2 heights.
float FitTextHeight(RenderBackend& out, const std::vector<std::string>& lines, Vec2 box, float height);
std::vector<std::string> TextLines(const std::string& text);

// A gauge: a rounded track filled from the left by value between minValue and maxValue.
class UISlider : public UIElement {
public:
    float minValue = 0.0f, maxValue = 1.0f, value = 1.0f;
    float normalizedValue() const;  // 0..1 between minValue and maxValue
    Color background{0.2f, 0.2f, 0.2f, 1.0f}, fill{0.3f, 0.8f, 0.3f, 1.0f};
    void Load(const FieldReader& f) override;
    void Draw(RenderBackend& out) override;
};

// A tappable button: pressed on pointer down over it, clicked on release over it; shows a press
// (smaller and darker) and, when not interactable, a greyed look.
// A hit on an element inside a button's object tree (an icon) counts for that button.
class UIButton : public UIElement {
public:
    std::string label;
    Color color{0.95f, 0.75f, 0.2f, 1.0f};
    Color labelColor{0.15f, 0.1f, 0.05f, 1.0f};
    float fontSize = 30.0f;
    std::string image;  // drawn instead of the rounded body when set (nine-sliced with slice)
    float slice[4] = {0, 0, 0, 0};
    std::string icon;   // a picture on the body (above the label when both are set)
    bool interactable = true;
    std::function<void()> onClick;
    bool pressed() const { return pressed_; }
    void Load(const FieldReader& f) override;
    void Draw(RenderBackend& out) override;
    // Where the label is drawn (its box) and at what height, fitted as a text is.
    Vec2 LabelBox() const;
    float LabelHeight(RenderBackend& out) const;
    void OnDisable() override { pressed_ = false; }

private:
    friend class UISystem;
    bool pressed_ = false;
    mutable std::string fitLabel_;
    mutable Vec2 fitBox_;
    mutable float fitFrom_ = -1.0f, fitHeight_ = 0.0f;
};

// A button that holds an on/off state, flipped by each click before onClick runs.
class UIToggle : public UIButton {
public:
    bool isOn = true;
    Color offColor{0.55f, 0.55f, 0.6f, 1.0f};
    void Load(const FieldReader& f) override;  // isOn, offColor (plus the button's)
    void Draw(RenderBackend& out) override;
};

// One opacity over the whole subtree of its object (multiplied with any fade groups above).
class UIFadeGroup : public Component {
public:
    float alpha = 1.0f;
    void Load(const FieldReader& f) override;  // alpha
};

// Calls attention to a widget: its object swells and shrinks a little while this is enabled.
class UIPulse : public Component {
public:
    float amount = 0.08f, perSecond = 1.6f;
    void OnUpdate() override;
    void OnDisable() override;
    void Load(const FieldReader& f) override;  // amount, perSecond

private:
    double phase_ = 0.0;
};

// Marks a widget that stands over the world and the screens below it (a full-screen ad, a form): a press
// that lands on it or on anything under it belongs to the interface, and every pointer event of that
// gesture, to its release, is hidden from the world's readers; the frame of the release included.
class UIInputShield : public Component {};

// Marks a button as its screen's way back (a close, a "no thanks", a home button): the back button (Escape,
// the phone's or the browser's back) taps the topmost such button that a finger could tap where it stands.
class UIBackButton : public Component {};

// Puts a whole subtree aside while enabled: nothing under it is drawn or hit, though it stays active and its
// components run on. A popup that another took the place of waits under one until it is given back.
class UIVeil : public Component {
public:
    UIVeil() { AddKind(kUIVeil); }
};

// A window onto content larger than itself: what lies outside is not drawn or hit, and a drag that starts
// inside moves the content (the press on a button under the finger is dropped once the drag moves).
class UIScrollView : public UIElement {
public:
    bool vertical = true, horizontal = false;
    Vec2 contentSize;      // the content's extent in pixels, set by the layout
    Vec2 scroll;           // how far the content is moved up and left, 0..(contentSize - size)
    Ref<GameObject> content;
    UIScrollView() { raycastTarget = true; }
    Vec2 MaxScroll() const;
    void ScrollTo(Vec2 offset);  // clamped; moves the content object
    void Load(const FieldReader& f) override;  // vertical, horizontal
    void Draw(RenderBackend&) override {}
};

// Named operations a screen's buttons may be bound to; a screen controller implements this next to
// being a component, and services of the whole game register theirs with the UISystem.
using UIOperation = std::function<void()>;
using UIOperationTable = std::map<std::string, UIOperation>;
class UIOperations {
public:
    virtual ~UIOperations() = default;
    virtual void AddOperations(UIOperationTable& table) = 0;
};

// The interface of a scene: pointer routing to buttons and scroll views and the "over the interface" test.
class UISystem {
public:
    explicit UISystem(Scene& scene) : scene_(scene) {}
    // True when a screen position is over an active raycast-target element on the layer "UI" (an element
    // whose object or an ancestor is on it); when the scene has no such layer, any element counts.
    bool IsPointerOverUIElement(Vec2 screen) const;
    // Runs after input each frame: presses and clicks buttons, drags scroll views and turns them with the wheel,
    // and answers the back button with the topmost back button a finger could tap (see UIBackButton). While
    // something shields the whole screen (a full-screen ad, a form) and offers no back button, the back press is
    // taken and does nothing, so the screens hidden below never see it.
    void Update();
    // The back button's answer of that frame, as Update gives it: the button tapped, or nullptr.
    UIButton* BackTarget() const;
    void Draw(RenderBackend& out);        // elements over the world
    void DrawBehind(RenderBackend& out);  // elements drawn before the world
    // The topmost active raycast-target element at a screen position, or nullptr.
    UIElement* ElementAt(Vec2 screen) const;
    // The same at each of several positions, from one look over the interface.
    std::vector<UIElement*> ElementsAt(const std::vector<Vec2>& screens) const;
    // Operations every screen can bind to, beside its own controller's.
    UIOperationTable& sharedOperations() { return shared_; }
    // Runs on every click of a bound button, before its operation: the one place a tap's sound is made.
    std::function<void()> onButtonClick;
    // Every active raycast-target element at a screen position, topmost first.
    std::vector<UIElement*> RaycastAll(Vec2 screen) const;

private:
    std::vector<UIElement*> Elements() const;  // active ones, back to front
    UIButton* ButtonAt(Vec2 screen) const;     // the button a hit there belongs to, if it takes presses
    void Click(UIButton& b);
    void AnswerBack();
    void Wheel();
    void DrawList(RenderBackend& out, bool behind);
    Scene& scene_;
    Ref<UIButton> pressed_;
    Ref<UIScrollView> dragging_;
    bool shielded_ = false;  // the gesture under way began on an input shield
    Vec2 dragStart_, scrollStart_;
    bool dragMoved_ = false;
    UIOperationTable shared_;
};

}  // namespace eng
