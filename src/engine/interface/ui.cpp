/*
 * Draws a scene's widgets through a RenderBackend and turns pointer, wheel and back input into
 * clicks, toggles and scrolling. Collect walks the object tree afresh for each query and yields
 * the widgets in painting order; DrawList goes through that order forwards and the hit tests go
 * through it backwards, so what is painted last is hit first. ClippingView ties the two together,
 * as it cuts both the drawing and the hits of a widget inside a scroll view. UISystem::Update
 * carries a press, a drag and a shield from one frame to the next. Text and button labels keep
 * their last fitted height until their text, box or font size changes.
 */
#include "engine/interface/ui.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

#include "engine/drawing/render.h"
#include "engine/scene/scene.h"
#include "engine/physics/physics.h"
#include "engine/scene/template.h"

namespace eng {

namespace {

Color Shade(Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// A rectangle with rounded corners as one convex outline.
std::vector<Vec2> RoundedRect(Vec2 center, Vec2 size, float radius) {
    // The radius is held to half the shorter side, so the corner centres can't cross: a 100 by 20
    // bar asked for radius 30 gets 10 and ends in half circles. A radius of 0 puts the points of a
    // corner on one spot.
    Vec2 h = size * 0.5f;
    float r = std::max(0.0f, std::min({radius, h.x, h.y}));
    // Centres of the corner arcs, in the order of the angles below: arc k runs from 90k to 90k +
    // 90 degrees. The two orders must stay matched, or the outline would cross itself.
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

// Font sizes follow the vertical scale alone, made positive so that a mirrored object still gets a
// usable text height.
float TextScale(const UIElement& e) { return std::fabs(e.gameObject().lossyScale().y); }

Color Faded(Color c, float opacity) { return {c.r, c.g, c.b, c.a * opacity}; }

// A picture stretched over the rectangle, or in nine parts when it has slice borders.
void DrawPicture(RenderBackend& out, const std::string& name, Vec2 c, Vec2 s, Color tint, const float* slice,
                 float sliceScale) {
    std::string file = ImagePath(name);
    ImageDraw d;
    d.tint = tint;
    // With no borders at all the whole picture is stretched in one piece, and its size need not be
    // known.
    if (!slice || slice[0] + slice[1] + slice[2] + slice[3] <= 0.0f) {
        d.center = c;
        d.size = s;
        out.Image(file, d);
        return;
    }
    // The cuts are measured in the picture's own pixels, so without its size there is nothing to
    // draw.
    Vec2 img = out.ImageSize(file);
    if (img.x <= 0.0f || img.y <= 0.0f) return;
    // Borders shrink together when the rectangle is smaller than both of them.
    float k = std::min({sliceScale, s.x / std::max(slice[0] + slice[2], 1e-3f), s.y / std::max(slice[1] + slice[3], 1e-3f)});
    // Source cuts stay at full border size; k scales the borders on the target only. With left and
    // right borders of 20, a width of 30 and sliceScale 1, k is at most 30 / 40 = 0.75: both
    // borders become 15 wide and the middle column gets no width.
    const float srcX[4] = {0, slice[0], img.x - slice[2], img.x};
    const float srcY[4] = {0, slice[1], img.y - slice[3], img.y};
    // The seams fall on whole pixels: parts meeting inside a pixel would each cover it only partly and
    // leave a faint line of what lies under the panel.
    Vec2 tl = c - s * 0.5f;
    // Neighbouring parts read their shared edge from the same entry, so rounding moves the seam
    // for both and can't open a gap or an overlap.
    const float dstX[4] = {std::round(tl.x), std::round(tl.x + slice[0] * k), std::round(tl.x + s.x - slice[2] * k),
                           std::round(tl.x + s.x)};
    const float dstY[4] = {std::round(tl.y), std::round(tl.y + slice[1] * k), std::round(tl.y + s.y - slice[3] * k),
                           std::round(tl.y + s.y)};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Vec2 dsz{dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
            Vec2 ssz{srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
            // Skips parts that have shrunk to nothing, and middles that the borders leave no
            // pixels for in the picture.
            if (dsz.x <= 0.0f || dsz.y <= 0.0f || ssz.x <= 0.0f || ssz.y <= 0.0f) continue;
            d.center = {dstX[col] + dsz.x * 0.5f, dstY[row] + dsz.y * 0.5f};
            d.size = dsz;
            d.sourceOrigin = {srcX[col], srcY[row]};
            d.sourceSize = ssz;
            out.Image(file, d);
        }
}

// Fills the four borders in the order left, top, right, bottom, with one number standing for all
// four. When the field is absent the borders keep the values they had.
void ReadSlice(const FieldReader& f, float* slice) {
    if (!f.Has("slice")) return;
    const auto& j = f.raw().at("slice");
    if (j.is_number()) {
        for (int i = 0; i < 4; ++i) slice[i] = j.get<float>();
    } else if (j.is_array() && j.size() == 4 && std::all_of(j.begin(), j.end(), [](const auto& v) { return v.is_number(); })) {
        for (int i = 0; i < 4; ++i) slice[i] = j[i].get<float>();
    } else {
        f.Fail("slice", "give one border or four: [left, top, right, bottom]");
    }
    for (int i = 0; i < 4; ++i)
        if (slice[i] < 0.0f) f.Fail("slice", "borders must not be negative");
}

// The present value serves as the default, and an empty name means no picture. A name without a
// file is reported while loading rather than when the widget is first drawn.
void ReadImage(const FieldReader& f, std::string& image, const char* key = "image") {
    image = f.String(key, image);
    if (!image.empty() && !ImageExists(image)) f.Fail(key, "no image file " + ImagePath(image));
}

}  // namespace

// ---- elements ----

Vec2 UIElement::ScreenCenter() const { return gameObject().TransformPoint(position); }

// Scales are taken without sign: a flipped object keeps a positive size, which Contains needs for
// its half-size comparison.
Vec2 UIElement::ScreenSize() const {
    Vec2 s = gameObject().lossyScale();
    return {size.x * std::fabs(s.x), size.y * std::fabs(s.y)};
}

// Points exactly on the edge count as inside. The call on the view runs this same test one level
// up, so a point must lie within all the enabled scroll views around the element.
bool UIElement::Contains(Vec2 screen) const {
    Vec2 c = ScreenCenter(), h = ScreenSize() * 0.5f;
    if (std::fabs(screen.x - c.x) > h.x || std::fabs(screen.y - c.y) > h.y) return false;
    // Outside its scroll view's window an element can be neither seen nor hit.
    const UIScrollView* view = ClippingView();
    return !view || view->Contains(screen);
}

// Multiplies the enabled fade groups from the element's own object up to the root: two nested
// groups at 0.5 leave 0.25. An enabled veil anywhere on the way gives 0 at once.
float UIElement::Opacity() const {
    float a = 1.0f;
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        if (auto* g = o->GetComponent<UIFadeGroup>(); g && g->enabled()) a *= Clamp(g->alpha, 0.0f, 1.0f);
        if (auto* v = o->GetComponent<UIVeil>(); v && v->enabled()) return 0.0f;
    }
    return a;
}

// The search starts at the parent, so a scroll view isn't cut by itself but by the next enabled
// view further out. A disabled view is passed over and the search goes on.
UIScrollView* UIElement::ClippingView() const {
    for (const GameObject* o = gameObject().parent(); o; o = o->parent())
        if (auto* v = o->GetComponent<UIScrollView>(); v && v != this && v->enabled()) return v;
    return nullptr;
}

// Each field falls back to the value it already holds, so a default or an earlier setting survives
// when the data leaves the field out.
void UIElement::Load(const FieldReader& f) {
    position = f.Vector("position", position);
    size = f.Vector("size", size);
    sortingOrder = f.Int("sortingOrder", sortingOrder);
    raycastTarget = f.Bool("raycastTarget", raycastTarget);
    behindWorld = f.Bool("behindWorld", behindWorld);
}

void UIImage::Load(const FieldReader& f) {
    UIElement::Load(f);
    color = f.ColorValue("color", color);
    circle = f.Bool("circle", circle);
    ReadImage(f, image);
    ReadSlice(f, slice);
    sliceScale = f.Float("sliceScale", sliceScale);
    preserveAspect = f.Bool("preserveAspect", preserveAspect);
    cover = f.Bool("cover", cover);
    tile = f.Vector("tile", tile);
    // Zero is allowed and means no tiling: Draw repeats the picture only when both tile sides are
    // above 0.
    if (tile.x < 0.0f || tile.y < 0.0f) f.Fail("tile", "a tile size must not be negative");
}

namespace {
// The pattern shifted by the offset, cut to the rectangle: the picture seems to slide under a window.
void DrawTiled(RenderBackend& out, const std::string& image, Vec2 c, Vec2 s, Vec2 tile, Vec2 offset, Color tint) {
    // Written as a negated test so that a NaN size is refused too, since comparisons with NaN are
    // false. The upper bound keeps the tile count below finite.
    if (!(s.x > 0.0f && s.y > 0.0f && s.x < 1e9f && s.y < 1e9f)) return;
    // The extra 1 per axis is for the part tile that a shifted pattern needs: 100 across with
    // tiles of 20 counts as 6. The lambda reads tile by reference, so enlarging it in the loop
    // lowers the next count. Both tile sides must be above 0 here, which Draw checks.
    auto count = [&] { return std::ceil(s.x / tile.x + 1.0) * std::ceil(s.y / tile.y + 1.0); };
    while (count() > kMaxTilesDrawn) tile = tile * 1.5f;
    Vec2 tl = c - s * 0.5f;
    // The offset is counted in tiles and only its fraction matters, so it may grow without end. An
    // offset of -0.25 becomes 0.75, and the first tile starts three quarters of a tile left of the
    // rectangle.
    float fx = offset.x - std::floor(offset.x), fy = offset.y - std::floor(offset.y);
    out.Clip(tl, s);
    for (float y = tl.y - fy * tile.y; y < tl.y + s.y; y += tile.y)
        for (float x = tl.x - fx * tile.x; x < tl.x + s.x; x += tile.x) {
            ImageDraw d;
            d.center = {x + tile.x * 0.5f, y + tile.y * 0.5f};
            d.size = tile;
            d.tint = tint;
            out.Image(ImagePath(image), d);
        }
    out.ClearClip();
}
}  // namespace

void UIImage::Draw(RenderBackend& out) {
    Vec2 c = ScreenCenter(), s = ScreenSize();
    Color tint = Faded(color, Opacity());
    if (tint.a <= 0.0f) return;
    // Tiling comes first: a tiled picture ignores its slice borders, cover and preserveAspect.
    if (!image.empty() && tile.x > 0.0f && tile.y > 0.0f) {
        DrawTiled(out, image, c, s, tile, textureOffset, tint);
    } else if (!image.empty()) {
        // Slice borders win over both aspect settings. If both of those are set, cover wins; if
        // the picture's size is unknown, it is stretched over the rectangle.
        if ((preserveAspect || cover) && !sliced()) {
            Vec2 img = out.ImageSize(ImagePath(image));
            if (img.x > 0.0f && img.y > 0.0f && cover) {
                // The middle of the picture at one scale: a full-screen background stays undistorted on any screen.
                float k = std::max(s.x / img.x, s.y / img.y);
                ImageDraw d;
                d.center = c;
                d.size = s;
                d.tint = tint;
                // The part of the picture that fills the rectangle at scale k. A 200 by 100
                // picture on 300 by 300 gives k = max(1.5, 3) = 3, so 100 by 100 of it is shown,
                // starting at (50, 0).
                d.sourceSize = s / k;
                d.sourceOrigin = (img - d.sourceSize) * 0.5f;
                out.Image(ImagePath(image), d);
                return;
            }
            // The smaller ratio fits the whole picture inside: 200 by 100 in 300 by 300 is drawn
            // 300 by 150, centred.
            if (img.x > 0.0f && img.y > 0.0f) s = img * std::min(s.x / img.x, s.y / img.y);
        }
        DrawPicture(out, image, c, s, tint, slice, sliceScale);
    } else if (circle) {
        out.FillCircle(c, std::min(s.x, s.y) * 0.5f, tint);
    } else {
        FillRect(out, c, s, tint);
    }
}

void UIText::Load(const FieldReader& f) {
    UIElement::Load(f);
    text = f.String("text", text);
    fontSize = f.Float("fontSize", fontSize);
    color = f.ColorValue("color", color);
    // The alignment may be a word or a number. The map lookup relies on Enum returning one of the
    // three listed words; a number is clamped, so 5 acts as 1, the right side.
    if (f.Has("align") && f.raw().at("align").is_string())
        align = std::map<std::string, int>{{"left", -1}, {"center", 0}, {"right", 1}}.at(
            f.Enum("align", {"left", "center", "right"}, "center"));
    else
        align = std::clamp(f.Int("align", align), -1, 1);
    outline = f.ColorValue("outline", outline);
}

// Gives at least one line: an empty text yields one empty line, and a break at the end yields an
// empty last line. Code that uses the first line may count on it being there.
std::vector<std::string> TextLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t from = 0;;) {
        std::size_t nl = text.find('\n', from);
        lines.push_back(text.substr(from, nl == std::string::npos ? std::string::npos : nl - from));
        if (nl == std::string::npos) break;
        from = nl + 1;
    }
    return lines;
}

// Returns the largest height it finds, up to the one given, at which the lines fit the box in both
// directions. A height of 0 or less, or an empty list, comes back unchanged.
float FitTextHeight(RenderBackend& out, const std::vector<std::string>& lines, Vec2 box, float height) {
    if (height <= 0.0f || lines.empty()) return height;
    float widest = 0.0f;
    for (const std::string& line : lines)
        if (!line.empty()) widest = std::max(widest, out.MeasureText(line, height).x);
    float k = 1.0f;
    if (widest > box.x && widest > 0.0f) k = std::min(k, box.x / widest);
    // Lines stand 1.2 heights apart; the last one needs only its own height.
    float tall = height * (1.2f * static_cast<float>(lines.size() - 1) + 1.0f);
    // The tighter of the two limits wins. Two lines at height 40 stand 40 * 2.2 = 88 tall; a box
    // 66 high gives k = 0.75 and so a height of 30.
    if (tall > box.y && tall > 0.0f) k = std::min(k, box.y / tall);
    if (k >= 1.0f) return height;
    // A font's width does not scale exactly with its height: step down until it fits.
    float h = std::floor(height * k);
    // At most eight steps of one unit, which bounds the measuring per fit. The result doesn't go
    // below 1.
    for (int i = 0; i < 8 && h > 1.0f; ++i, h -= 1.0f) {
        float w = 0.0f;
        for (const std::string& line : lines)
            if (!line.empty()) w = std::max(w, out.MeasureText(line, h).x);
        if (w <= box.x) break;
    }
    return std::max(h, 1.0f);
}

namespace {

// The words of a line put on n lines, broken at spaces so that the widest is as narrow as it can be.
std::vector<std::string> Wrapped(RenderBackend& out, const std::string& line, int n, float height) {
    // Reading by stream splits at any white space, so runs of spaces become single ones in the
    // wrapped lines. With fewer words than lines the result is empty, which the caller takes as
    // the sign to stop.
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    if (static_cast<int>(words.size()) < n) return {};
    auto join = [&](std::size_t from, std::size_t to) {
        std::string s;
        for (std::size_t i = from; i < to; ++i) s += (i > from ? " " : "") + words[i];
        return s;
    };
    std::vector<std::string> best;
    float bestWidth = 0.0f;
    // Keeps the narrowest candidate; on a tie the earlier one stays. All breaks are tried: five
    // words give 4 ways for two lines and 6 for three.
    auto consider = [&](std::vector<std::string> lines) {
        float w = 0.0f;
        for (const std::string& l : lines) w = std::max(w, out.MeasureText(l, height).x);
        if (best.empty() || w < bestWidth) best = std::move(lines), bestWidth = w;
    };
    const std::size_t k = words.size();
    if (n == 2)
        for (std::size_t a = 1; a < k; ++a) consider({join(0, a), join(a, k)});
    if (n == 3)
        for (std::size_t a = 1; a + 1 < k; ++a)
            for (std::size_t b = a + 1; b < k; ++b) consider({join(0, a), join(a, b), join(b, k)});
    return best;
}

}  // namespace

// Refits when the scaled font size, the box or the text differs from the last call, since
// measuring on each frame would be costly. It also sets fitLines_, so the lines and the height
// belong together.
float UIText::FittedHeight(RenderBackend& out) const {
    Vec2 box = ScreenSize();
    float from = fontSize * TextScale(*this);
    if (from != fitFrom_ || box.x != fitBox_.x || box.y != fitBox_.y || text != fitText_) {
        fitLines_ = TextLines(text);
        fitHeight_ = FitTextHeight(out, fitLines_, box, from);
        // A single line that would shrink much is broken at its spaces instead, where the box is tall enough.
        if (fitLines_.size() == 1 && fitHeight_ < from * 0.9f)
            for (int n = 2; n <= 3; ++n) {
                std::vector<std::string> lines = Wrapped(out, text, n, from);
                if (lines.empty()) break;
                float h = FitTextHeight(out, lines, box, from);
                if (h > fitHeight_ + 0.5f) fitLines_ = std::move(lines), fitHeight_ = h;
            }
        fitFrom_ = from;
        fitBox_ = box;
        fitText_ = text;
    }
    return fitHeight_;
}

// The call is made for its effect of refreshing fitLines_. The reference shows later refits too,
// so copy the lines to keep them.
const std::vector<std::string>& UIText::FittedLines(RenderBackend& out) const {
    FittedHeight(out);
    return fitLines_;
}

void UIText::Draw(RenderBackend& out) {
    if (text.empty()) return;
    float opacity = Opacity();
    if (opacity <= 0.0f) return;
    Vec2 c = ScreenCenter(), s = ScreenSize();
    // Lines split at "\n" stack about the middle of the rectangle.
    float h = FittedHeight(out);
    // Read after FittedHeight, which may just have replaced the lines.
    const std::vector<std::string>& lines = fitLines_;
    float lineHeight = h * 1.2f;
    // The height of the first line's anchor, not of the box. Three lines with a lineHeight of 12
    // sit at c.y - 12, c.y and c.y + 12; a single line sits at c.y.
    float top = c.y - lineHeight * static_cast<float>(lines.size() - 1) * 0.5f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // An empty line draws nothing but keeps its place, so a double break leaves a gap.
        if (lines[i].empty()) continue;
        Vec2 anchor{c.x + static_cast<float>(align) * s.x * 0.5f, top + lineHeight * static_cast<float>(i)};
        // The outline is one copy of the line set lower by 6% of the height, 3 at height 50. It
        // goes first so that the text covers it.
        if (outline.a > 0.0f) out.Text(lines[i], anchor + Vec2{0.0f, h * 0.06f}, h, Faded(outline, opacity), align);
        out.Text(lines[i], anchor, h, Faded(color, opacity), align);
    }
}

// An empty or reversed range counts as 0 instead of dividing by it. Values outside are held to the
// ends: 25 in 10..20 gives 1.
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
    float opacity = Opacity(), r = s.y * 0.5f;
    out.FillPolygon(RoundedRect(c, s, r), Faded(background, opacity));
    float w = s.x * normalizedValue();
    if (w <= 0.0f) return;
    Vec2 fillCenter{c.x - s.x * 0.5f + w * 0.5f, c.y};
    // While the fill is narrower than the bar is high, its radius falls to half its width, so a
    // small value shows as a slim rounded sliver.
    out.FillPolygon(RoundedRect(fillCenter, {w, s.y}, std::min(r, w * 0.5f)), Faded(fill, opacity));
    // A lighter band along the top of the fill reads as a glossy tube.
    Vec2 shine{fillCenter.x, c.y - s.y * 0.18f};
    out.FillPolygon(RoundedRect(shine, {std::max(w - r, 0.0f), s.y * 0.22f}, s.y * 0.11f),
                    Faded({1.0f, 1.0f, 1.0f, 0.28f}, opacity));
}

void UIButton::Load(const FieldReader& f) {
    UIElement::Load(f);
    label = f.String("label", label);
    color = f.ColorValue("color", color);
    labelColor = f.ColorValue("labelColor", labelColor);
    fontSize = f.Float("fontSize", fontSize);
    ReadImage(f, image);
    ReadSlice(f, slice);
    ReadImage(f, icon, "icon");
    interactable = f.Bool("interactable", interactable);
}

void UIButton::Draw(RenderBackend& out) {
    Vec2 c = ScreenCenter(), s = ScreenSize();
    float opacity = Opacity();
    Color body = color, text = labelColor;
    // Only the local copies shrink, sink and darken. ScreenSize stays the same, so the area that
    // takes the release doesn't change under the finger.
    if (pressed_) {
        s *= 0.92f;
        c.y += 3.0f;
        body = Shade(body, 0.78f);
    }
    // Moves the body 60% of the way to grey while keeping its alpha, and thins the label to 60%.
    // The opacity is multiplied in afterwards, so both effects add up.
    if (!interactable) {
        body = Color::Lerp(body, {0.55f, 0.55f, 0.55f, body.a}, 0.6f);
        text.a *= 0.6f;
    }
    body = Faded(body, opacity);
    text = Faded(text, opacity);
    if (!image.empty()) {
        DrawPicture(out, image, c, s, body, slice, 1.0f);
    } else {
        float r = std::min(s.x, s.y) * 0.3f;
        // A darker lip under the body, lost while pressed: the button sinks into it.
        if (!pressed_) out.FillPolygon(RoundedRect(c + Vec2{0.0f, 6.0f}, s, r), Shade(body, 0.62f));
        out.FillPolygon(RoundedRect(c, s, r), body);
    }
    // The fit is made for the unpressed box and scaled afterwards, so pressing doesn't force a new
    // fit.
    float textHeight = LabelHeight(out) * (pressed_ ? 0.92f : 1.0f);
    if (!icon.empty()) {
        // The icon keeps its proportions inside the body, leaving room for a label under it.
        Vec2 box = label.empty() ? s * 0.62f : Vec2{s.x * 0.55f, s.y * 0.5f};
        Vec2 at = label.empty() ? c : c - Vec2{0.0f, s.y * 0.14f};
        ImageDraw d;
        Vec2 img = out.ImageSize(ImagePath(icon));
        // An icon of unknown size gets k = 0 and is left out, while the label is still drawn.
        float k = img.x > 0.0f && img.y > 0.0f ? std::min(box.x / img.x, box.y / img.y) : 0.0f;
        d.center = at;
        d.size = img * k;
        // White keeps the icon's own colours. Its alpha follows the label's, so a disabled button
        // with an opaque label shows its icon at 0.6.
        d.tint = text.a < 1.0f ? Color{1.0f, 1.0f, 1.0f, text.a} : Color{1.0f, 1.0f, 1.0f, opacity};
        if (k > 0.0f) out.Image(ImagePath(icon), d);
        if (!label.empty()) out.Text(label, c + Vec2{0.0f, s.y * 0.3f}, textHeight, text, 0);
        return;
    }
    if (!label.empty()) out.Text(label, c, textHeight, text, 0);
}

// The label keeps clear of the rounded ends; under an icon it has the lower third of the body.
Vec2 UIButton::LabelBox() const {
    Vec2 s = ScreenSize();
    return icon.empty() ? Vec2{s.x * 0.88f, s.y * 0.9f} : Vec2{s.x * 0.92f, s.y * 0.34f};
}

float UIButton::LabelHeight(RenderBackend& out) const {
    float from = fontSize * TextScale(*this) * (icon.empty() ? 1.0f : 0.85f);
    Vec2 box = LabelBox();
    if (from != fitFrom_ || box.x != fitBox_.x || box.y != fitBox_.y || label != fitLabel_) {
        // The label is fitted as a single line: unlike UIText it is neither split nor wrapped,
        // just made smaller.
        fitHeight_ = FitTextHeight(out, {label}, box, from);
        fitFrom_ = from;
        fitBox_ = box;
        fitLabel_ = label;
    }
    return fitHeight_;
}

void UIToggle::Load(const FieldReader& f) {
    UIButton::Load(f);
    isOn = f.Bool("isOn", isOn);
    offColor = f.ColorValue("offColor", offColor);
}

void UIToggle::Draw(RenderBackend& out) {
    // UIButton::Draw paints with the color member, so the off colour is lent to it for the call
    // and the on colour put back after it.
    Color on = color;
    if (!isOn) color = offColor;
    UIButton::Draw(out);
    color = on;
    // A knob on the side of the state.
    Vec2 c = ScreenCenter(), s = ScreenSize();
    float r = std::min(s.x, s.y) * 0.32f;
    // The knob's centre lies 1.3 radii from the end: on a 100 by 50 toggle r is 16, the centre is
    // 20.8 in and 4.8 stays free. The 3 while pressed matches the shift of the body in
    // UIButton::Draw; change them together.
    Vec2 knob{isOn ? c.x + s.x * 0.5f - r * 1.3f : c.x - s.x * 0.5f + r * 1.3f, c.y + (pressed() ? 3.0f : 0.0f)};
    out.FillCircle(knob, r, Faded({1.0f, 1.0f, 1.0f, 0.95f}, Opacity()));
}

void UIFadeGroup::Load(const FieldReader& f) {
    alpha = f.Float("alpha", alpha);
    // Checks the loaded value only. Opacity clamps again, since alpha can be changed later from
    // code.
    if (alpha < 0.0f || alpha > 1.0f) f.Fail("alpha", "must be between 0 and 1");
}

void UIPulse::OnUpdate() {
    // The phase counts whole swings, so perSecond is swings per second. With amount 0.1 the scale
    // runs between 0.9 and 1.1, replacing whatever local scale the object had.
    phase_ += scene().time().deltaTime * perSecond;
    float k = 1.0f + amount * static_cast<float>(std::sin(phase_ * 2.0 * 3.14159265358979));
    gameObject().SetLocalScale({k, k});
}

// Returns to the plain size, so an object switched off in mid swing isn't left too large or too
// small.
void UIPulse::OnDisable() {
    phase_ = 0.0;
    gameObject().SetLocalScale({1.0f, 1.0f});
}

void UIPulse::Load(const FieldReader& f) {
    amount = f.Float("amount", amount);
    perSecond = f.Float("perSecond", perSecond);
}

// Worked out in the view's own units, before scaling: content 500 high in a view of 300 can scroll
// by 200. A direction that is switched off, or content that fits, gives 0.
Vec2 UIScrollView::MaxScroll() const {
    return {horizontal ? std::max(0.0f, contentSize.x - size.x) : 0.0f,
            vertical ? std::max(0.0f, contentSize.y - size.y) : 0.0f};
}

// Takes any offset and holds it within the range, so callers need not check. The content moves
// against the scroll; if it is gone, the scroll value is still kept.
void UIScrollView::ScrollTo(Vec2 offset) {
    Vec2 m = MaxScroll();
    scroll = {Clamp(offset.x, 0.0f, m.x), Clamp(offset.y, 0.0f, m.y)};
    if (GameObject* o = content.get()) o->SetLocalPosition({-scroll.x, -scroll.y});
}

void UIScrollView::Load(const FieldReader& f) {
    UIElement::Load(f);
    vertical = f.Bool("vertical", vertical);
    horizontal = f.Bool("horizontal", horizontal);
}

// ---- the interface of a scene ----

namespace {

// An inactive, dying or veiled object hides its whole subtree, while a disabled element leaves out
// just itself. Orders can only rise on the way down: a child with order 2 under an element of
// order 5 is painted at 5, so it can't slip behind its parent.
void Collect(GameObject& o, int inherited, std::vector<std::pair<int, UIElement*>>& out) {
    if (!o.activeSelf() || o.isDestroying()) return;
    for (const auto& c : o.components())
        if (c->Is(Component::kUIVeil)) {
            if (c->enabled()) return;
            break;  // the first veil decides, as GetComponent would find it
        }
    int order = inherited;
    for (const auto& c : o.components())
        if (c->Is(Component::kUIElement) && c->enabled()) {
            auto* e = static_cast<UIElement*>(c.get());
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
    // The sort must be stable: among equal orders the tree order remains, with parents before
    // children and later siblings on top.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<UIElement*> out;
    out.reserve(found.size());
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

namespace {

UIElement* TopAt(const std::vector<UIElement*>& all, Vec2 screen) {
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->raycastTarget && !(*it)->behindWorld && (*it)->Contains(screen)) return *it;
    return nullptr;
}

// The button a hit belongs to, if it takes presses.
UIButton* ButtonOf(UIElement* hit) {
    // The nearest active button decides. If it isn't interactable the result is nullptr, and a
    // button further out doesn't get the press in its place.
    for (GameObject* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent())
        if (auto* b = o->GetComponent<UIButton>(); b && b->isActiveAndEnabled()) return b->interactable ? b : nullptr;
    return nullptr;
}

bool OnShield(UIElement* hit) {
    for (GameObject* o = hit ? &hit->gameObject() : nullptr; o; o = o->parent())
        if (auto* s = o->GetComponent<UIInputShield>(); s && s->enabled()) return true;
    return false;
}

}  // namespace

UIElement* UISystem::ElementAt(Vec2 screen) const { return TopAt(Elements(), screen); }

// Gathers the widgets once for all points. The result has one entry per point in the same order,
// nullptr where nothing was hit.
std::vector<UIElement*> UISystem::ElementsAt(const std::vector<Vec2>& screens) const {
    std::vector<UIElement*> out;
    out.reserve(screens.size());
    if (screens.empty()) return out;
    const auto all = Elements();
    for (Vec2 at : screens) out.push_back(TopAt(all, at));
    return out;
}

std::vector<UIElement*> UISystem::RaycastAll(Vec2 screen) const {
    std::vector<UIElement*> hits;
    auto all = Elements();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->raycastTarget && !(*it)->behindWorld && (*it)->Contains(screen)) hits.push_back(*it);
    return hits;
}

bool UISystem::IsPointerOverUIElement(Vec2 screen) const { return ElementAt(screen) != nullptr; }

UIButton* UISystem::ButtonAt(Vec2 screen) const { return ButtonOf(ElementAt(screen)); }

namespace {
// A finger that moves this far has started a drag, not a tap.
constexpr float kDragSlop = 12.0f;

UIScrollView* ScrollViewAt(UIElement* hit) {
    if (!hit) return nullptr;
    if (auto* v = dynamic_cast<UIScrollView*>(hit)) return v;
    return hit->ClippingView();
}
}  // namespace

void UISystem::Click(UIButton& b) {
    // The state flips before the handler runs, so onClick sees the new value. A toggle without a
    // handler still flips, but onButtonClick isn't told.
    if (auto* t = dynamic_cast<UIToggle*>(&b)) t->isOn = !t->isOn;
    if (!b.onClick) return;
    auto click = b.onClick;  // the handler may rebind or destroy the button
    if (onButtonClick) onButtonClick();
    click();
}

UIButton* UISystem::BackTarget() const {
    const auto all = Elements();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto* b = dynamic_cast<UIButton*>(*it);
        if (!b || !b->interactable || !b->gameObject().GetComponent<UIBackButton>()) continue;
        // A button counts only if a press at its own centre would reach it, so a back button
        // covered by a dialog is passed over for one that can be hit.
        if (ButtonOf(TopAt(all, b->ScreenCenter())) == b) return b;
    }
    return nullptr;
}

void UISystem::AnswerBack() {
    Input& in = scene_.input();
    if (!in.BackPressed()) return;
    if (UIButton* b = BackTarget()) {
        in.TakeBack();
        Click(*b);
        return;
    }
    // With no back button to answer, a shield over the middle of the screen still uses up the
    // press, without a click.
    Vec2 middle = scene_.camera().screenSize * 0.5f;
    if (OnShield(ElementAt(middle))) in.TakeBack();
}

// The wheel turns the scroll view under the pointer, or the one around what lies there.
void UISystem::Wheel() {
    for (const Input::Wheel& w : scene_.input().WheelEvents()) {
        UIElement* hit = ElementAt(w.position);
        for (UIScrollView* view = ScrollViewAt(hit); view; view = view->ClippingView()) {
            Vec2 before = view->scroll;
            // A view that scrolls both ways turns vertically. If it can't move any further, the
            // loop tries the next view around it.
            Vec2 step = view->vertical ? Vec2{0.0f, w.pixels} : Vec2{w.pixels, 0.0f};
            view->ScrollTo(view->scroll + step);
            if (view->scroll.x != before.x || view->scroll.y != before.y) break;  // an inner view at its end hands on
        }
    }
}

void UISystem::Update() {
    AnswerBack();
    Wheel();
    // Press, drag and release are judged where each happened, also when a quick tap falls within one frame.
    // A copy: a click may close a shield, and the frame's events are then hidden from later readers.
    const std::vector<PointerEvent> events = scene_.input().PointerEvents();
    // Starts from the earlier frame's state, so moves of a press that began on a shield stay
    // hidden. Once set it holds for the whole frame, even if the release clears shielded_.
    bool hide = shielded_;
    for (const PointerEvent& e : events) {
        if (e.kind == PointerEvent::Kind::Down) {
            UIElement* hit = ElementAt(e.position);
            shielded_ = OnShield(hit);
            hide = hide || shielded_;
            // One press is tracked at a time: a new one drops the old button without a click.
            if (UIButton* old = pressed_.get()) old->pressed_ = false;
            pressed_.reset();
            dragging_.reset();
            if (UIScrollView* view = ScrollViewAt(hit)) {
                // Held as a reference that can turn empty, since a click or the game may destroy
                // the view before the next event. The scroll at the start is stored because the
                // drag is measured from there.
                dragging_ = view->ref<UIScrollView>();
                dragStart_ = e.position;
                scrollStart_ = view->scroll;
                dragMoved_ = false;
            }
            if (UIButton* b = ButtonOf(hit)) {
                b->pressed_ = true;
                pressed_ = b->ref<UIButton>();
            }
            continue;
        }
        if (UIScrollView* view = dragging_.get()) {
            Vec2 moved = e.position - dragStart_;
            // Until the finger has moved more than kDragSlop, the press may still become a tap.
            // After that the button is let go for good, and moving back doesn't restore it.
            if (!dragMoved_ && moved.Length() > kDragSlop) {
                dragMoved_ = true;
                if (UIButton* b = pressed_.get()) b->pressed_ = false;
                pressed_.reset();
            }
            // Uses the whole distance from the start rather than steps, so nothing adds up past
            // the ends. A finger moved up by 30 gives moved.y = -30 and scrolls 30 further down.
            if (dragMoved_) view->ScrollTo(scrollStart_ - moved);
        }
        if (e.kind != PointerEvent::Kind::Up) continue;
        shielded_ = false;
        dragging_.reset();
        UIButton* b = pressed_.get();
        pressed_.reset();
        if (!b || !b->pressed_) continue;
        // Cleared before the click, as the handler may destroy the button. A release elsewhere
        // than on the same button ends the press without a click.
        b->pressed_ = false;
        if (ButtonAt(e.position) != b) continue;
        Click(*b);
    }
    if (hide) scene_.input().HidePointerEvents();
}

void UISystem::DrawList(RenderBackend& out, bool behind) {
    UIScrollView* clip = nullptr;
    for (UIElement* e : Elements()) {
        if (e->behindWorld != behind) continue;
        UIScrollView* view = e->ClippingView();
        // The clip is changed only where the scroll view changes between neighbours in the list,
        // so a run of rows shares one setting.
        if (view != clip) {
            if (view) out.Clip(view->ScreenCenter() - view->ScreenSize() * 0.5f, view->ScreenSize());
            else out.ClearClip();
            clip = view;
        }
        e->Draw(out);
    }
    // Leaves no clip behind for whatever is drawn next.
    if (clip) out.ClearClip();
}

void UISystem::Draw(RenderBackend& out) { DrawList(out, false); }
void UISystem::DrawBehind(RenderBackend& out) { DrawList(out, true); }

}  // namespace eng
