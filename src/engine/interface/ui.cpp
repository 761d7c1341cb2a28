#include "engine/interface/ui.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace eng {

namespace {

Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A rectangle with rounded corners as one convex outline.
std::vector<Vec2> RoundedRect(Vec2 center, Vec2 size, float radius) {
    Vec2 h = size * 0.5f;
    float r = std::max(0.0f, std::min({radius, h.x, h.y}));
    const Vec2 corners[4] = {{h.x - r, h.y - r}, {-h.x + r, h.y - r}, {-h.x + r, -h.y + r}, {h.x - r, -h.y + r}};
    constexpr int kSteps = 5;
    std::vector<Vec2> pts;
    pts.reserve(4 * (kSteps + 1));
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i <= kSteps; ++i) {
            float deg = 90.0f * k + 90.0f * static_cast<float>(i) / kSteps;
            pts.push_back(center + corners[k] + Rotate({r, 0.0f}, deg));
        }
    return pts;
}

void FillRect(RenderBackend& out, Vec2 c, Vec2 s, Color color) {
    Vec2 h = s * 0.5f;
    out.FillPolygon({{c.x - h.x, c.y - h.y}, {c.x + h.x, c.y - h.y}, {c.x + h.x, c.y + h.y}, {c.x - h.x, c.y + h.y}},
                    color);
}

float TextScale(const UIElement& e) { return std::fabs(e.gameObject().lossyScale().y); }

}  // namespace

// ---- elements ----

Vec2 UIElement::ScreenCenter() const { return gameObject().TransformPoint(position); }

Vec2 UIElement::ScreenSize() const {
    Vec2 s = gameObject().lossyScale();
    return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

bool UIElement::Contains(Vec2 screen) const {
    Vec2 c = ScreenCenter(), h = ScreenSize() * 0.5f;
    return std::fabs(screen.x - c.x) <= h.x && std::fabs(screen.y - c.y) <= h.y;
}

void UIElement::Load(const FieldReader& f) {
    position = f.Vector("position", position);
    size = f.Vector("size", size);
    sortingOrder = f.Int("sortingOrder", sortingOrder);
    raycastTarget = f.Bool("raycastTarget", raycastTarget);
}

void UIImage::Load(const FieldReader& f) {
    UIElement::Load(f);
    color = f.ColorValue("color", color);
    circle = f.Bool("circle", circle);
}

void UIImage::Draw(RenderBackend& out) {
    Vec2 c = ScreenCenter(), s = ScreenSize();
    if (circle)
        out.FillCircle(c, std::min(s.x, s.y) * 0.5f, color);
    else
        FillRect(out, c, s, color);
}

void UIText::Load(const FieldReader& f) {
    UIElement::Load(f);
    text = f.String("text", text);
    fontSize = f.Float("fontSize", fontSize);
    color = f.ColorValue("color", color);
    if (f.Has("align") && f.raw().at("align").is_string())
        align = std::map<std::string, int>{{"left", -1}, {"center", 0}, {"right", 1}}.at(
            f.Enum("align", {"left", "center", "right"}, "center"));
    else
        align = std::clamp(f.Int("align", align), -1, 1);
}

void UIText::Draw(RenderBackend& out) {
    if (text.empty()) return;
    Vec2 c = ScreenCenter(), s = ScreenSize();
    Vec2 anchor{c.x + static_cast<float>(align) * s.x * 0.5f, c.y};
    out.Text(text, anchor, fontSize * TextScale(*this), color, align);
}

float UISlider::normalizedValue() const {
    float range = maxValue - minValue;
    return range > 0.0f ? Clamp((value - minValue) / range, 0.0f, 1.0f) : 0.0f;
}

void UISlider::Load(const FieldReader& f) {
    UIElement::Load(f);
    minValue = f.Float("minValue", minValue);
    maxValue = f.Float("maxValue", maxValue);
    value = f.Float("value", value);
    background = f.ColorValue("background", background);
    fill = f.ColorValue("fill", fill);
}

void UISlider::Draw(RenderBackend& out) {
    Vec2 c = ScreenCenter(), s = ScreenSize();
    float r = s.y * 0.5f;
    out.FillPolygon(RoundedRect(c, s, r), background);
    float w = s.x * normalizedValue();
    if (w <= 0.0f) return;
    Vec2 fillCenter{c.x - s.x * 0.5f + w * 0.5f, c.y};
    out.FillPolygon(RoundedRect(fillCenter, {w, s.y}, std::min(r, w * 0.5f)), fill);
}

void UIButton::Load(const FieldReader& f) {
    UIElement::Load(f);
    label = f.String("label", label);
    color = f.ColorValue("color", color);
    labelColor = f.ColorValue("labelColor", labelColor);
    fontSize = f.Float("fontSize", fontSize);
    interactable = f.Bool("interactable", interactable);
}

void UIButton::Draw(RenderBackend& out) {
    Vec2 c = ScreenCenter(), s = ScreenSize();
    Color body = color, text = labelColor;
    if (pressed_) {
        s *= 0.94f;
        body = Shade(body, 0.78f);
    }
    if (!interactable) {
        body = Color::Lerp(body, {0.55f, 0.55f, 0.55f, body.a}, 0.6f);
        text.a *= 0.6f;
    }
    out.FillPolygon(RoundedRect(c, s, std::min(s.x, s.y) * 0.25f), body);
    if (!label.empty()) out.Text(label, c, fontSize * TextScale(*this) * (pressed_ ? 0.94f : 1.0f), text, 0);
}

// ---- the interface of a scene ----

namespace {

void Collect(GameObject& o, int inherited, std::vector<std::pair<int, UIElement*>>& out) {
    if (!o.activeSelf() || o.isDestroying()) return;
    int order = inherited;
    for (const auto& c : o.components())
        if (auto* e = dynamic_cast<UIElement*>(c.get()); e && e->enabled()) {
            int own = std::max(inherited, e->sortingOrder);
            out.push_back({own, e});
            order = std::max(order, own);
        }
    for (GameObject* child : o.children()) Collect(*child, order, out);
}

}  // namespace

std::vector<UIElement*> UISystem::Elements() const {
    std::vector<std::pair<int, UIElement*>> found;
    for (GameObject* root : scene_.roots()) Collect(*root, 0, found);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<UIElement*> out;
    out.reserve(found.size());
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

UIElement* UISystem::ElementAt(Vec2 screen) const {
    auto all = Elements();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->raycastTarget && (*it)->Contains(screen)) return *it;
    return nullptr;
}

std::vector<UIElement*> UISystem::RaycastAll(Vec2 screen) const {
    std::vector<UIElement*> hits;
    auto all = Elements();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->raycastTarget && (*it)->Contains(screen)) hits.push_back(*it);
    return hits;
}

bool UISystem::IsPointerOverUIElement(Vec2 screen) const { return ElementAt(screen) != nullptr; }

UIButton* UISystem::ButtonAt(Vec2 screen) const {
    UIElement* hit = ElementAt(screen);
    if (!hit) return nullptr;
    for (GameObject* o = &hit->gameObject(); o; o = o->parent())
        if (auto* b = o->GetComponent<UIButton>(); b && b->isActiveAndEnabled())
            return b->interactable ? b : nullptr;
    return nullptr;
}

void UISystem::Update() {
    // Press and release are judged where each happened, also when a quick tap falls within one frame.
    for (const PointerEvent& e : scene_.input().PointerEvents()) {
        if (e.kind == PointerEvent::Kind::Down) {
            if (UIButton* old = pressed_.get()) old->pressed_ = false;
            pressed_.reset();
            if (UIButton* b = ButtonAt(e.position)) {
                b->pressed_ = true;
                pressed_ = b->ref<UIButton>();
            }
        }
        if (e.kind != PointerEvent::Kind::Up) continue;
        UIButton* b = pressed_.get();
        pressed_.reset();
        if (!b || !b->pressed_) continue;
        b->pressed_ = false;
        if (ButtonAt(e.position) != b || !b->onClick) continue;
        auto click = b->onClick;  // the handler may rebind or destroy the button
        click();
    }
}

void UISystem::Draw(RenderBackend& out) {
    for (UIElement* e : Elements()) e->Draw(out);
}

}  // namespace eng
