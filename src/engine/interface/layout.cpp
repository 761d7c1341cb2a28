/*
 * Turns JSON layout files into trees of UI objects, in two stages: a planning stage checks a file
 * against a theme and resolves it into a LayoutPlan, and a making stage creates objects and
 * components from that plan. Plans of files are kept in a process-wide list and shared, so what
 * belongs to one screen, such as the operations its buttons call, is joined only while making. A
 * fitting pass then walks the anchors and gives widgets their rectangles, after which the screen's
 * controllers are bound to their widgets. BuildScreens must run before BuildTemplateLayout in a
 * scene, because it sets the folder and theme the latter reads. Errors in a layout or theme are
 * thrown as DataError with the file and entry named.
 */
#include "engine/interface/layout.h"

#include <cstdio>
#include <filesystem>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "engine/drawing/render.h"
#include "engine/interface/ui.h"
#include "engine/interface/widget_table.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace eng {

namespace {

using nlohmann::json;

// Takes either case and returns -1 for any other character, which ParseHex tests before using the
// value.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#ff8000" becomes [1, 0.502, 0], each pair of digits divided by 255. Only lengths 7 and 9 pass,
// so the digits after the '#' always come in whole pairs and s[i + 1] stays inside the string. On
// a bad digit out may already hold some parts, so a caller must not use it after false.
bool ParseHex(const std::string& s, json& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    out = json::array();
    for (std::size_t i = 1; i < s.size(); i += 2) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<float>(hi * 16 + lo) / 255.0f);
    }
    return true;
}

}  // namespace

// ---- theme ----

namespace {

// A colour written as numbers is checked where it is written: a theme's own colours against the theme file.
void CheckColourParts(const json& value, const std::string& where) {
    // Names and hex strings pass here, since ResolveColor is what judges them; only a colour
    // written as an array has parts to check.
    if (!value.is_array()) return;
    const bool shape = (value.size() == 3 || value.size() == 4) &&
                       std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_number(); });
    if (!shape) throw DataError(where + ": a colour is [r, g, b] or [r, g, b, a], got " + value.dump());
    for (const json& v : value)
        if (!(v.get<double>() >= 0.0 && v.get<double>() <= 1.0))
            throw DataError(where + ": colour parts must be from 0 to 1, got " + value.dump());
}

}  // namespace

// The order of the groups matters: colours are resolved into t first, because fonts and buttons
// look their names up there. Within colors the JSON library hands out the names sorted, so a
// colour may name another only if that one sorts before it: "button" can refer to "accent", but
// not the other way round.
UITheme UITheme::FromJson(const json& j, const std::string& source) {
    if (!j.is_object()) throw DataError(source + ": a theme is an object of colors, fonts and buttons");
    UITheme t;
    for (const auto& [key, value] : j.items()) {
        if (key != "colors" && key != "fonts" && key != "buttons")
            throw DataError(source + ": unknown entry '" + key + "' (colors, fonts or buttons)");
        if (!value.is_object()) throw DataError(source + ": '" + key + "' must be an object of named entries");
    }
    if (j.contains("colors"))
        for (const auto& [name, value] : j["colors"].items()) {
            CheckColourParts(value, source + ": colors." + name);
            t.colors_[name] = t.ResolveColor(value, source + ": colors." + name);
        }
    // Copies a group of styles with the listed colour fields turned into number arrays. Other
    // fields are carried over as written, and are read only when a widget using the style loads
    // them. A theme without the group leaves the target as it was.
    auto styles = [&](const char* group, json& into) {
        if (!j.contains(group)) return;
        for (const auto& [name, style] : j[group].items()) {
            if (!style.is_object()) throw DataError(source + ": " + group + "." + name + " must be an object");
            json resolved = style;
            // The same six names stand in Planner::ColorsResolved and in the table of CheckRanges.
            // A new colour field has to be added in all three places, or it stays an unresolved
            // name or goes unchecked.
            for (const char* colorKey : {"color", "labelColor", "outline", "offColor", "background", "fill"})
                if (resolved.contains(colorKey)) {
                    CheckColourParts(resolved[colorKey], source + ": " + group + "." + name + "." + colorKey);
                    resolved[colorKey] = t.ResolveColor(resolved[colorKey], source + ": " + group + "." + name);
                }
            into[name] = resolved;
        }
    };
    styles("fonts", t.fonts_);
    styles("buttons", t.buttons_);
    return t;
}

// Keeps the parsed text as well as the theme made from it, because PlanOfFile tells themes apart
// by that pointer. A theme made directly by FromJson has no such text, and its layouts are planned
// anew each time.
UITheme UITheme::Load(const std::string& file) {
    auto text = ReadJsonShared(file);
    UITheme t = FromJson(*text, file);
    t.file_ = std::move(text);
    return t;
}

// Arrays pass through untouched, so resolving an already resolved colour changes nothing; style
// colours do go through here twice. A string is tried as hex first and then as a theme name, so a
// mistyped "#12345g" ends as an unknown colour.
json UITheme::ResolveColor(const json& value, const std::string& where) const {
    if (value.is_array()) return value;  // checked by the widget that reads it
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        json out;
        if (ParseHex(s, out)) return out;
        if (colors_.contains(s)) return colors_[s];
        throw DataError(where + ": unknown colour '" + s + "'");
    }
    throw DataError(where + ": a colour is a name, \"#rrggbb\" or [r, g, b]");
}

// The pointer leads into the theme's own JSON, so it holds only while the theme lives and is not
// assigned to. Null means the theme has no style of that name.
const json* UITheme::Font(const std::string& name) const { return fonts_.contains(name) ? &fonts_[name] : nullptr; }
const json* UITheme::Button(const std::string& name) const {
    return buttons_.contains(name) ? &buttons_[name] : nullptr;
}

// ---- building ----

namespace {

// Limits of a layout's numbers, in screen pixels where they are lengths (the screen is 720 x 1280).
constexpr double kMaxLayoutLength = 10000, kMaxLayoutOrder = 100000, kMaxFontSize = 400, kMaxLayoutColumns = 100;
// What a layout may ask of drawing: every widget is a few pictures (a nine-slice nine), a tiled one at most
// kMaxTilesDrawn, a text its characters; past these a frame could take seconds.
constexpr int kMaxLayoutWidgets = 1000;
// The first limit is for one text or label, the second for the sum over a whole layout, so many
// texts that pass one by one can still be refused together.
constexpr std::size_t kMaxTextLength = 1000, kMaxLayoutText = 20000;
constexpr double kMinTile = 8, kMaxSliceBorder = 4096;

// A layout file checked and resolved against its theme: every field read, every colour and style looked up,
// every number's range checked. Making a screen from it only creates the objects and loads their components,
// so a layout read again with the same bytes and theme (every game started in a test program or a level
// check) is planned once.
struct LayoutPlan {
    // One widget, ready to be made. It holds no pointer to a scene or an object, which lets one
    // plan serve many screens and scenes.
    struct Node {
        std::string name, kind, entry;
        // Left empty when the layout does not mention them. Making then leaves the object's active
        // state alone and adds no UIPulse, whereas a pulse of false does add one, disabled.
        std::optional<bool> active, pulse;
        bool shield = false, back = false;
        // Holds an object with the one field "alpha", in the form UIFadeGroup loads; without it no
        // fade group is added.
        std::optional<json> opacity;
        // UIAnchor
        Vec2 pivot, offset, size, cellSize;
        bool stretchX = false, stretchY = false, fitContent = false;
        float margin[4] = {0, 0, 0, 0};
        UIAnchor::Arrange arrange = UIAnchor::Arrange::None;
        float spacing = 0.0f, padding = 0.0f;
        int columns = 1;
        json fields;        // the widget component's
        // Kept as a name, not a function, because the operations differ between the screens that
        // share a plan; Maker::Bind looks it up.
        std::optional<std::string> onTap;  // an operation's name
        std::string textKind;              // a text of the game's own kind ("coins"), or empty
        std::vector<Node> children;
    };
    Node root;
};

// The game's own text kinds, by name.
std::map<std::string, std::function<void(GameObject&)>>& TextKinds() {
    // Made at the first call, so other files may register kinds during their own static
    // initialisation without depending on the order in which files are initialised.
    static std::map<std::string, std::function<void(GameObject&)>> kinds;
    return kinds;
}

// Serves one layout and is then dropped: names, widgets and text add up over the whole tree, so a
// second layout run through the same planner would meet the first one's names and totals. It
// refers to the theme and source and must not outlive them.
struct Planner {
    const UITheme& theme;
    const std::string& source;
    std::set<std::string> names;
    int widgets = 0;
    std::size_t text = 0;  // characters of every text and label

    [[noreturn]] void Fail(const std::string& entry, const std::string& what) const {
        throw DataError(source + ": " + entry + ": " + what);
    }

    // Keys every node may have, and the widget fields each kind passes on to its component.
    static const std::set<std::string>& CommonKeys() {
        // Accepted on a widget of whatever kind. "comment" is let through and read nowhere, so a
        // layout can carry notes.
        static const std::set<std::string> keys = {"name", "kind", "anchor", "offset", "size", "stretch", "margin",
                                                   "order", "active", "opacity", "pulse", "raycast", "behindWorld",
                                                   "shield", "children", "comment"};
        return keys;
    }
    static const std::map<std::string, std::set<std::string>>& KindKeys() {
        // A field in neither this list nor the common one is refused in Node, so a new widget
        // field must be entered here as well as read by its component. The game's own text kinds
        // use the "text" entry.
        static const std::map<std::string, std::set<std::string>> kinds = {
            {"group", {}},
            {"image", {"color", "image", "slice", "sliceScale", "circle", "preserveAspect", "cover", "tile"}},
            {"panel", {"color", "image", "slice", "sliceScale", "circle", "preserveAspect", "cover", "tile"}},
            {"text", {"text", "font", "fontSize", "color", "align", "outline"}},
            {"button",
             {"style", "label", "onTap", "back", "color", "labelColor", "fontSize", "image", "slice", "icon", "interactable"}},
            {"toggle",
             {"style", "label", "onTap", "back", "color", "labelColor", "fontSize", "image", "slice", "icon", "interactable",
              "isOn", "offColor"}},
            {"slider", {"minValue", "maxValue", "value", "background", "fill"}},
            {"row", {"spacing", "padding", "fit"}},
            {"column", {"spacing", "padding", "fit"}},
            {"grid", {"spacing", "padding", "columns", "cellSize", "fit"}},
            {"scroll", {"vertical", "horizontal"}},
        };
        return kinds;
    }

    void ReadAnchor(const json& node, const std::string& entry, LayoutPlan::Node& a, bool root) {
        FieldReader f(node, source + ": " + entry);
        // Each pivot is a fraction of the space left over in the parent. "bottom" is (0.5, 1): a
        // 200 x 100 widget in a 720 x 1280 parent gets its top left at (260, 1180). "fill" shares
        // the pivot of "center" and differs only in the stretch it brings by default.
        static const std::map<std::string, Vec2> kPivots = {
            {"top-left", {0, 0}},    {"top", {0.5f, 0}},      {"top-right", {1, 0}},
            {"left", {0, 0.5f}},     {"center", {0.5f, 0.5f}}, {"right", {1, 0.5f}},
            {"bottom-left", {0, 1}}, {"bottom", {0.5f, 1}},   {"bottom-right", {1, 1}},
            {"fill", {0.5f, 0.5f}}};
        // A root without an anchor fills the screen, so it needs no size; another widget without
        // one is centred and does need it.
        std::string anchor = f.String("anchor", root ? "fill" : "center");
        auto it = kPivots.find(anchor);
        if (it == kPivots.end())
            Fail(entry, "unknown anchor '" + anchor + "' (top-left, top, top-right, left, center, right, "
                        "bottom-left, bottom, bottom-right or fill)");
        a.pivot = it->second;
        a.offset = f.Vector("offset", {});
        // An explicit stretch wins over the one "fill" implies. "fill" with stretch "x" spans the
        // width only, is centred in height, and then has to give a size.
        std::string stretch = f.Enum("stretch", {"none", "x", "y", "both"}, anchor == "fill" ? "both" : "none");
        a.stretchX = stretch == "x" || stretch == "both";
        a.stretchY = stretch == "y" || stretch == "both";
        if (node.contains("margin")) {
            // One number sets all four sides. Fit reads a margin only along a stretched axis, so
            // on other axes it moves nothing.
            const json& m = node["margin"];
            if (m.is_number()) {
                for (float& v : a.margin) v = m.get<float>();
            } else if (m.is_array() && m.size() == 4 &&
                       std::all_of(m.begin(), m.end(), [](const json& v) { return v.is_number(); })) {
                for (int i = 0; i < 4; ++i) a.margin[i] = m[i].get<float>();
            } else {
                Fail(entry, "margin is one number or [left, top, right, bottom]");
            }
        }
        // Stretching both ways takes the whole rectangle from the parent. With "fit" present the
        // missing size is also let through, since Fit can work out one length from the children;
        // the length across still comes from size.
        bool needsSize = !(a.stretchX && a.stretchY);
        if (needsSize && !node.contains("size") && !node.contains("fit")) Fail(entry, "needs a size [width, height]");
        a.size = f.Vector("size", {});
        if (a.size.x < 0.0f || a.size.y < 0.0f) Fail(entry, "a size must not be negative");
    }

    // Runs on the merged fields, so a style's colours, already arrays, pass unchanged while the
    // node's own names and hex strings are turned into numbers.
    json ColorsResolved(const json& fields, const std::string& entry) const {
        json out = fields;
        for (const char* key : {"color", "labelColor", "outline", "offColor", "background", "fill"})
            if (out.contains(key)) out[key] = theme.ResolveColor(out[key], source + ": " + entry + ": " + key);
        return out;
    }

    // The fields of the widget component: the style's first, then the node's own.
    json WidgetFields(const json& node, const std::string& kind, const std::string& entry) const {
        // Later writes win, and that order is what lets a node override its style: a font style
        // with fontSize 40 and a node with fontSize 28 give 28. The style's fields are not held
        // against KindKeys; they go on to the component as they are.
        json fields = json::object();
        if (kind == "text" && node.contains("font")) {
            if (!node["font"].is_string()) Fail(entry, "font names a text style of the theme");
            const json* font = theme.Font(node["font"].get<std::string>());
            if (!font) Fail(entry, "unknown font style '" + node["font"].get<std::string>() + "'");
            fields.update(*font);
        }
        if ((kind == "button" || kind == "toggle") && node.contains("style")) {
            if (!node["style"].is_string()) Fail(entry, "style names a button style of the theme");
            const json* style = theme.Button(node["style"].get<std::string>());
            if (!style) Fail(entry, "unknown button style '" + node["style"].get<std::string>() + "'");
            fields.update(*style);
        }
        // Passes on only what the component itself reads. The names left out are used up by the
        // planner, for the anchor, the arrangement, the style lookup or the tap.
        for (const auto& [key, value] : node.items())
            if (!CommonKeys().count(key) && key != "font" && key != "style" && key != "onTap" && key != "back" && key != "fit" &&
                key != "spacing" && key != "padding" && key != "columns" && key != "cellSize" && key != "pulse")
                fields[key] = value;
        // These common keys do reach the component, two of them under the names its Load expects.
        // A style may carry sortingOrder itself, and a node's order then replaces it.
        if (node.contains("order")) fields["sortingOrder"] = node["order"];
        if (node.contains("raycast")) fields["raycastTarget"] = node["raycast"];
        if (node.contains("behindWorld")) fields["behindWorld"] = node["behindWorld"];
        return ColorsResolved(fields, entry);
    }

    // Numbers a screen may hold; anything outside is a typing slip that would draw nothing sensible.
    void CheckRanges(const json& fields, const std::string& entry) const {
        struct Range {
            const char* key;
            double lo, hi;
        };
        static const Range kRanges[] = {
            {"order", -kMaxLayoutOrder, kMaxLayoutOrder},        {"sortingOrder", -kMaxLayoutOrder, kMaxLayoutOrder},
            {"size", 0, kMaxLayoutLength},
            {"offset", -kMaxLayoutLength, kMaxLayoutLength},    {"margin", -kMaxLayoutLength, kMaxLayoutLength},
            {"cellSize", 0, kMaxLayoutLength},                  {"spacing", -kMaxLayoutLength, kMaxLayoutLength},
            {"padding", -kMaxLayoutLength, kMaxLayoutLength},   {"fontSize", 1, kMaxFontSize},
            {"columns", 1, kMaxLayoutColumns},                  {"sliceScale", 0, 100},
            {"alpha", 0, 1},                                    {"opacity", 0, 1},
            {"color", 0, 1},      {"labelColor", 0, 1}, {"outline", 0, 1}, {"offColor", 0, 1},
            {"background", 0, 1}, {"fill", 0, 1},
            {"tile", kMinTile, kMaxLayoutLength},               {"slice", 0, kMaxSliceBorder},
        };
        // A field that is absent, or is not a number, is passed over here, as its type is judged
        // where it is read. For an array each number is tested by itself, so size [12000, 80]
        // fails with "size must be from 0 to 10000".
        for (const Range& r : kRanges) {
            if (!fields.contains(r.key)) continue;
            const json& v = fields[r.key];
            // Written as a negated "inside" test, so a value that compares false with both limits
            // counts as bad too.
            auto bad = [&](const json& n) { return n.is_number() && !(n.get<double>() >= r.lo && n.get<double>() <= r.hi); };
            bool out = bad(v);
            if (v.is_array()) out = std::any_of(v.begin(), v.end(), bad);
            if (out) {
                char range[64];
                std::snprintf(range, sizeof range, "from %g to %g", r.lo, r.hi);
                Fail(entry, std::string(r.key) + " must be " + range + ", got " + v.dump());
            }
        }
    }

    // Texts of bounded length, and a tiled picture of a fixed size asking for at most kMaxTilesDrawn tiles (a
    // stretched one is held to that when drawn).
    void CheckDrawingCost(const LayoutPlan::Node& n, const std::string& entry) {
        // Reads the merged fields, so a label that comes from a button style counts towards the
        // total for each button that uses the style.
        for (const char* key : {"text", "label"}) {
            if (!n.fields.contains(key) || !n.fields[key].is_string()) continue;
            // The length is in bytes of the UTF-8 string, so a letter outside ASCII counts as two
            // or more.
            const std::size_t length = n.fields[key].get_ref<const std::string&>().size();
            if (length > kMaxTextLength)
                Fail(entry, std::string(key) + " is " + std::to_string(length) + " characters long; at most " +
                                std::to_string(kMaxTextLength));
            text += length;
            if (text > kMaxLayoutText)
                Fail(entry, "the layout's texts reach " + std::to_string(text) + " characters; at most " +
                                std::to_string(kMaxLayoutText) + " in all");
        }
        const json* tile = n.fields.contains("tile") ? &n.fields["tile"] : nullptr;
        // A tile of another shape is left to the component that loads it; this check only needs
        // two numbers to work with.
        if (!tile || !tile->is_array() || tile->size() != 2 || !(*tile)[0].is_number() || !(*tile)[1].is_number()) return;
        const double tw = (*tile)[0].get<double>(), th = (*tile)[1].get<double>();
        // A stretched widget has no known size until it is fitted. A tile below the minimum is
        // reported by CheckRanges, which runs after this, and leaving here also keeps a tile of
        // zero out of the division below.
        if (n.stretchX || n.stretchY || tw < kMinTile || th < kMinTile) return;
        // Counts one tile more than fits along each axis, rounded up. Size 300 x 200 with tiles of
        // 64 x 64 gives ceil(5.69) = 6 by ceil(4.125) = 5, so 30 pictures.
        const double count = std::ceil(n.size.x / tw + 1) * std::ceil(n.size.y / th + 1);
        if (count > kMaxTilesDrawn) {
            char what[160];
            std::snprintf(what, sizeof what, "tile [%g, %g] over [%g, %g] draws %.0f pictures; at most %d", tw, th,
                          static_cast<double>(n.size.x), static_cast<double>(n.size.y), count, kMaxTilesDrawn);
            Fail(entry, what);
        }
    }

    // `where` names the node for a message before its own name is known: its parent, or the screen.
    LayoutPlan::Node Node(const json& node, const std::string& where, bool root, int inheritedOrder) {
        if (!node.is_object()) Fail(where, "a widget is an object with a name and a kind");
        if (!node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty())
            Fail(where + " > (a child)", "every widget needs a name");
        // Counted before the children are visited, so an oversized layout stops at the first
        // widget past the limit instead of being planned to its end.
        if (++widgets > kMaxLayoutWidgets)
            Fail(where, "a layout holds at most " + std::to_string(kMaxLayoutWidgets) + " widgets");
        LayoutPlan::Node out;
        out.name = node["name"].get<std::string>();
        out.entry = "'" + out.name + "'";
        const std::string& entry = out.entry;
        // The root is left out of the set, since its name is the screen object's own and is not
        // chosen by the layout.
        if (!root && !names.insert(out.name).second) Fail(entry, "the name is used twice; widgets are found by name");
        // A missing kind, or one that is not a string, becomes empty. Only the root may leave it
        // out and is then a group; elsewhere the empty kind fails the lookup below.
        std::string kind = node.contains("kind") && node["kind"].is_string() ? node["kind"].get<std::string>() : "";
        if (root && kind.empty()) kind = "group";
        // From here on a game's own kind is treated as a text, with the same fields and checks,
        // and textKind remembers what to attach when it is made. Registered kinds are looked up
        // first, so one named like a built-in kind would take its place.
        if (TextKinds().count(kind)) {
            out.textKind = kind;
            kind = "text";
        }
        auto kinds = KindKeys().find(kind);
        if (kinds == KindKeys().end()) {
            std::string own;
            for (const auto& entry : TextKinds()) own += ", " + entry.first;
            Fail(entry, "unknown widget kind '" + kind + "' (group, image, panel, text, button, toggle, slider, "
                        "row, column, grid, scroll" + own + ")");
        }
        for (const auto& [key, value] : node.items())
            if (!CommonKeys().count(key) && !kinds->second.count(key))
                Fail(entry, "unknown field '" + key + "' for a " + kind);
        out.kind = kind;

        if (node.contains("active")) {
            if (!node["active"].is_boolean()) Fail(entry, "active is true or false");
            out.active = node["active"].get<bool>();
        }
        // Has to come before CheckDrawingCost, which uses the size and stretch read here.
        ReadAnchor(node, entry, out, root);
        if (node.contains("opacity")) out.opacity = json{{"alpha", node["opacity"]}};
        if (node.contains("shield")) {
            if (!node["shield"].is_boolean()) Fail(entry, "shield is true or false");
            out.shield = node["shield"].get<bool>();
        }
        if (node.contains("pulse")) {
            if (!node["pulse"].is_boolean()) Fail(entry, "pulse is true or false");
            out.pulse = node["pulse"].get<bool>();
        }
        // Children without an order take that of their nearest ancestor that has one. A panel with
        // order 10 gives 10 to a text inside it, while a child with order 12 gives 12 to its own
        // children.
        int order = inheritedOrder;
        if (node.contains("order")) {
            if (!node["order"].is_number_integer()) Fail(entry, "order is a whole number");
            order = node["order"].get<int>();
        }
        out.fields = WidgetFields(node, kind, entry);
        CheckDrawingCost(out, entry);
        // Filled in only where neither the node nor its style has set an order, so the inherited
        // one is the weakest of the three.
        if (!out.fields.contains("sortingOrder")) out.fields["sortingOrder"] = order;
        // Both are needed: the node has the anchor and arrangement numbers that never reach the
        // component, and the merged fields have the numbers that came from a style and the colours
        // after resolving. It also runs before the children, so an order out of range is refused
        // before it is handed down.
        CheckRanges(node, entry);
        CheckRanges(out.fields, entry);
        if ((kind == "button" || kind == "toggle") && node.contains("onTap")) {
            if (!node["onTap"].is_string()) Fail(entry, "onTap names an operation");
            out.onTap = node["onTap"].get<std::string>();
        }
        if (node.contains("back")) {
            if (!node["back"].is_boolean()) Fail(entry, "back is true or false");
            out.back = node["back"].get<bool>();
        }
        if (kind == "row" || kind == "column" || kind == "grid") {
            FieldReader f(node, source + ": " + entry);
            out.arrange = kind == "row" ? UIAnchor::Arrange::Row
                          : kind == "column" ? UIAnchor::Arrange::Column
                                             : UIAnchor::Arrange::Grid;
            out.spacing = f.Float("spacing", 0.0f);
            out.padding = f.Float("padding", 0.0f);
            out.fitContent = f.Bool("fit", false);
            out.columns = f.Int("columns", 1);
            out.cellSize = f.Vector("cellSize", {});
            // Fit and FitChildren divide by columns, so a grid must not get past here with fewer
            // than one. The upper limits were already checked by CheckRanges above.
            if (kind == "grid" && (out.columns < 1 || out.cellSize.x <= 0.0f || out.cellSize.y <= 0.0f))
                Fail(entry, "a grid needs columns of at least 1 and a cellSize");
        }
        if (node.contains("children")) {
            if (!node["children"].is_array()) Fail(entry, "children is a list of widgets");
            // A scroll view's children sit under its content object, which a message names.
            const std::string parent = kind == "scroll" ? out.name + ".content" : out.name;
            // The order of the list is kept, as rows, columns and grids place their children in
            // it. `order` is this node's own if it gave one, otherwise the inherited one.
            for (const auto& child : node["children"]) out.children.push_back(Node(child, parent, false, order));
        }
        return out;
    }
};

std::shared_ptr<const LayoutPlan> Plan(const json& layout, const std::string& source, const UITheme& theme,
                                       const std::string& screenName) {
    if (!layout.is_object()) throw DataError(source + ": a layout is one widget object (the screen)");
    if (layout.contains("name") && layout["name"] != screenName)
        throw DataError(source + ": the layout is named '" + layout["name"].dump() + "' but the screen is '" +
                        screenName + "'");
    // The layout may be shared and is const, so the name is set on a copy. A layout need not name
    // itself, but if it does, the name must match the object it is built on.
    json root = layout;
    root["name"] = screenName;
    Planner p{theme, source, {}};
    auto plan = std::make_shared<LayoutPlan>();
    plan->root = p.Node(root, screenName, true, 0);
    return plan;
}

// Plans of layout files by their parsed text (shared, so the same bytes are the same pointer), theme and
// screen. Bounded: past the limit it starts again empty.
std::shared_ptr<const LayoutPlan> PlanOfFile(const std::shared_ptr<const json>& layout, const std::string& source,
                                             const UITheme& theme, const std::string& screenName) {
    // Without a theme file there is no pointer to recognise the theme by, so the plan is neither
    // looked up nor kept.
    if (!theme.file()) return Plan(*layout, source, theme, screenName);
    struct Entry {
        std::shared_ptr<const json> layout, theme;
        std::string source, screen;
        std::shared_ptr<const LayoutPlan> plan;
    };
    // Kept for the life of the process and never taken apart: at its exit that is work for nothing.
    static std::mutex& mutex = *new std::mutex;
    static std::vector<Entry>& plans = *new std::vector<Entry>;
    constexpr std::size_t kMaxPlans = 256;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Compares layout and theme by pointer, not by content. That holds because each entry
        // keeps both texts alive, so their addresses cannot be reused for other texts while the
        // entry exists. The screen's name is compared too, because it is the name of the plan's
        // root.
        for (const Entry& e : plans)
            if (e.layout == layout && e.theme == theme.file() && e.source == source && e.screen == screenName)
                return e.plan;
    }
    // Planned without holding the lock, so other threads can go on looking up plans. Two threads
    // may then plan the same layout and both store it; later lookups take the first match, and the
    // two plans are equal.
    auto plan = Plan(*layout, source, theme, screenName);
    std::lock_guard<std::mutex> lock(mutex);
    // Emptying the list does not disturb a caller that is still making a screen, as it holds its
    // plan by its own shared pointer.
    if (plans.size() >= kMaxPlans) plans.clear();
    plans.push_back({layout, theme.file(), source, screenName, plan});
    return plan;
}

// Puts one plan into one scene. It has a table of operations of its own, so Make can override
// shared ones by name without changing the scene's table.
struct Maker {
    Scene& scene;
    const std::string& source;
    UIOperationTable operations;

    template <class T>
    T* AddWidget(GameObject& o, const json& fields, const std::string& entry) {
        T* w = o.AddComponent<T>();
        w->Load(FieldReader(fields, source + ": " + entry));
        return w;
    }

    // An unknown operation shows only now, not while planning, because it depends on the screen. A
    // button without onTap keeps the onClick it has, and no error is raised.
    void Bind(UIButton& b, const LayoutPlan::Node& node) {
        if (!node.onTap) return;
        auto it = operations.find(*node.onTap);
        if (it == operations.end()) throw DataError(source + ": " + node.entry + ": unknown operation '" + *node.onTap + "'");
        b.onClick = it->second;
    }

    void Node(const LayoutPlan::Node& node, GameObject& parent, bool root) {
        const std::string& entry = node.entry;
        const std::string& kind = node.kind;
        // The root node describes the screen object itself, which exists already, so its
        // components are added to that object and only its descendants are created.
        GameObject& o = root ? parent : *scene.CreateObject(node.name, &parent);
        if (!root) o.layer = parent.layer;  // the whole screen is on the screen's layer ("UI")
        if (node.active) o.SetActive(*node.active);
        auto* anchor = o.AddComponent<UIAnchor>();
        anchor->pivot = node.pivot;
        anchor->offset = node.offset;
        anchor->size = node.size;
        anchor->stretchX = node.stretchX;
        anchor->stretchY = node.stretchY;
        std::copy(std::begin(node.margin), std::end(node.margin), anchor->margin);
        if (node.opacity) AddWidget<UIFadeGroup>(o, *node.opacity, entry);
        if (node.shield) o.AddComponent<UIInputShield>();
        if (node.back) o.AddComponent<UIBackButton>();
        if (node.pulse) o.AddComponent<UIPulse>()->SetEnabled(*node.pulse);
        GameObject* childParent = &o;
        if (kind == "image" || kind == "panel") {
            AddWidget<UIImage>(o, node.fields, entry);
        } else if (kind == "text") {
            AddWidget<UIText>(o, node.fields, entry);
            // Looked up by name at each making, so registering a kind again also affects screens
            // made from plans kept earlier. The function runs after UIText has loaded its fields
            // and can change them.
            if (!node.textKind.empty()) TextKinds().at(node.textKind)(o);
        } else if (kind == "button") {
            Bind(*AddWidget<UIButton>(o, node.fields, entry), node);
        } else if (kind == "toggle") {
            Bind(*AddWidget<UIToggle>(o, node.fields, entry), node);
        } else if (kind == "slider") {
            // Set after loading, so a "raycast" in the layout does not alter it for a slider.
            AddWidget<UISlider>(o, node.fields, entry)->raycastTarget = false;
        } else if (kind == "scroll") {
            auto* view = AddWidget<UIScrollView>(o, node.fields, entry);
            // Children go under this extra object instead of under the view. It gets no UIAnchor,
            // and by that Fit knows to hand the view's rectangle straight through to them.
            childParent = scene.CreateObject(node.name + ".content", &o);
            childParent->layer = o.layer;
            view->content = childParent->ref();
        }
        anchor->arrange = node.arrange;
        anchor->spacing = node.spacing;
        anchor->padding = node.padding;
        anchor->fitContent = node.fitContent;
        anchor->columns = node.columns;
        anchor->cellSize = node.cellSize;
        for (const LayoutPlan::Node& child : node.children) Node(child, *childParent, false);
    }
};

// A rectangle in screen pixels, with x to the right and y downwards from the top left corner.
struct Rect {
    Vec2 tl, size;
};

// Declared ahead because FitChildren and Fit call each other.
void Fit(GameObject& o, Rect parent);

// The length a row or column needs along its direction for its active children.
float ContentLength(GameObject& o, const UIAnchor& a, bool horizontal) {
    // Children count with the size their anchor holds from the layout, not with one worked out
    // from their own fit or stretch; FitChildren places them by the same size, so the two agree.
    // Padding 10, spacing 5 and three children of 100 give 20 + 300 + 10 = 330.
    float total = a.padding * 2.0f;
    int n = 0;
    for (GameObject* c : o.children()) {
        auto* ca = c->GetComponent<UIAnchor>();
        if (!ca || !c->activeSelf()) continue;
        total += horizontal ? ca->size.x : ca->size.y;
        ++n;
    }
    // Gaps lie only between children, and the max keeps an empty row at its padding instead of
    // taking one spacing off.
    return total + a.spacing * static_cast<float>(std::max(0, n - 1));
}

// The object stands at the centre of its rectangle, so scaling it (a pulse, a popup's zoom) grows the
// widget about its middle.
void Place(GameObject& o, UIAnchor& a, Rect r) {
    // Stored apart from size, which stays as the layout gave it, so a later fit starts from the
    // same input. The scroll branch of Fit reads these two values back.
    a.topLeft = r.tl;
    a.rectSize = r.size;
    o.SetPosition(r.tl + r.size * 0.5f);
    // The object already stands at the centre, so its elements sit at zero relative to it and need
    // only the new size.
    for (const auto& c : o.components())
        if (auto* e = dynamic_cast<UIElement*>(c.get())) {
            e->position = {};
            e->size = r.size;
        }
}

// Without an arrangement each child is fitted by its own anchor. With one, this function decides
// the rectangles and the children's pivot, offset, stretch and margin are not used.
void FitChildren(GameObject& o, const UIAnchor& a, Rect r) {
    if (a.arrange == UIAnchor::Arrange::None) {
        for (GameObject* c : o.children()) Fit(*c, r);
        return;
    }
    // Padding shifts the start along the direction of a row or column. Across it the children are
    // centred in the whole rectangle, and a grid takes only the y from here.
    Vec2 cursor = r.tl + Vec2{a.padding, a.padding};
    // Counts placed children, not list positions, so a hidden one takes up no grid cell.
    int i = 0;
    for (GameObject* c : o.children()) {
        auto* ca = c->GetComponent<UIAnchor>();
        if (!ca) continue;
        if (!c->activeSelf()) continue;  // hidden entries leave no gap
        Rect cell;
        if (a.arrange == UIAnchor::Arrange::Grid) {
            // With 3 columns, cells of 100 x 100 and spacing 10 in a width of 400, rowWidth is 320
            // and the grid starts 40 in. The child with i = 4 falls in column 1, row 1: 150 from
            // the left, and 110 below the first row.
            int col = i % a.columns, row = i / a.columns;
            float rowWidth = a.cellSize.x * a.columns + a.spacing * (a.columns - 1);
            float left = r.tl.x + (r.size.x - rowWidth) * 0.5f;  // the grid is centred across
            cell = {{left + col * (a.cellSize.x + a.spacing), cursor.y + row * (a.cellSize.y + a.spacing)}, a.cellSize};
        } else if (a.arrange == UIAnchor::Arrange::Row) {
            cell = {{cursor.x, r.tl.y + (r.size.y - ca->size.y) * 0.5f}, ca->size};
            cursor.x += ca->size.x + a.spacing;
        } else {
            cell = {{r.tl.x + (r.size.x - ca->size.x) * 0.5f, cursor.y}, ca->size};
            cursor.y += ca->size.y + a.spacing;
        }
        // Not a call of Fit, which would place the child by its anchor again and undo the cell.
        // FitChildren then goes on with the cell as the rectangle its own children lie in.
        Place(*c, *ca, cell);
        FitChildren(*c, *ca, cell);
        ++i;
    }
}

void Fit(GameObject& o, Rect parent) {
    auto* a = o.GetComponent<UIAnchor>();
    if (!a) {
        for (GameObject* c : o.children()) Fit(*c, parent);  // a scroll view's content object
        return;
    }
    // A fitted length replaces the written one along the arrangement's direction only, and on a
    // stretched axis the stretch below wins over both.
    Vec2 size = a->size;
    if (a->fitContent && a->arrange == UIAnchor::Arrange::Column) size.y = ContentLength(o, *a, false);
    if (a->fitContent && a->arrange == UIAnchor::Arrange::Row) size.x = ContentLength(o, *a, true);
    if (a->arrange == UIAnchor::Arrange::Grid && a->fitContent) {
        int n = 0;
        for (GameObject* c : o.children()) n += c->GetComponent<UIAnchor>() && c->activeSelf() ? 1 : 0;
        // Rounds up, so a last row that is not full counts: 7 children in 3 columns make (7 + 2) /
        // 3 = 3 rows. With padding 10, cells 100 high and spacing 5 the height is 20 + 300 + 10 =
        // 330.
        int rows = (n + a->columns - 1) / a->columns;
        size.y = a->padding * 2 + rows * a->cellSize.y + std::max(0, rows - 1) * a->spacing;
    }
    Rect r;
    r.size = {a->stretchX ? parent.size.x - a->margin[0] - a->margin[2] : size.x,
              a->stretchY ? parent.size.y - a->margin[1] - a->margin[3] : size.y};
    // Margins wider than the parent would give a negative length. It is cut to zero before the
    // position is worked out, as the pivot uses the final size.
    r.size = {std::max(r.size.x, 0.0f), std::max(r.size.y, 0.0f)};
    // A stretched axis starts at its left or top margin; another one shares out the space left
    // over by the pivot. The offset is then added on both, so it moves a stretched widget without
    // resizing it.
    r.tl = {a->stretchX ? parent.tl.x + a->margin[0] : parent.tl.x + (parent.size.x - r.size.x) * a->pivot.x,
            a->stretchY ? parent.tl.y + a->margin[1] : parent.tl.y + (parent.size.y - r.size.y) * a->pivot.y};
    r.tl += a->offset;
    Place(o, *a, r);
    if (auto* view = o.GetComponent<UIScrollView>()) {
        // The content starts at the window's top left; its extent is what its children take.
        if (GameObject* content = view->content.get()) content->SetPosition(o.position());
        // Reaches the children through the content object, which has no anchor, so they are fitted
        // against the window. The extent below reads the rectangles this call stores and must come
        // after it.
        FitChildren(o, *a, r);
        // Starts at the window's own size, so the extent is not smaller than that even with few or
        // no children. In a window whose top is at 200, a child at y 650 and 80 high raises the
        // height to 650 + 80 - 200 = 530.
        Vec2 extent = r.size;
        if (GameObject* content = view->content.get())
            for (GameObject* c : content->children())
                if (auto* ca = c->GetComponent<UIAnchor>(); ca && c->activeSelf())
                    extent = {std::max(extent.x, ca->topLeft.x + ca->rectSize.x - r.tl.x),
                              std::max(extent.y, ca->topLeft.y + ca->rectSize.y - r.tl.y)};
        view->contentSize = extent;
        // Given the scroll the view already had, once the new extent is stored, so fitting again
        // does not start from the top.
        view->ScrollTo(view->scroll);
        return;
    }
    FitChildren(o, *a, r);
}

}  // namespace

namespace {

// The order counts: operations are gathered before the buttons that look them up are made, and the
// widgets are made and fitted before the controllers see them, so WidgetsBound can rely on their
// sizes.
void Make(GameObject& screen, const LayoutPlan& plan, const std::string& source, Vec2 screenSize) {
    Maker m{screen.scene(), source, screen.scene().ui().sharedOperations()};
    // The screen's own operations win over shared ones of the same name.
    UIOperationTable own;
    // Each component that offers operations adds to one table; a name in it then overwrites the
    // shared one in the maker's copy.
    for (const auto& c : screen.components())
        if (auto* ops = dynamic_cast<UIOperations*>(c.get())) ops->AddOperations(own);
    for (auto& [name, op] : own) m.operations[name] = op;
    m.Node(plan.root, screen, true);
    FitLayout(screen, screenSize);
    // The screen's controllers get their widgets here, once; a layout lacking one is refused by the screens'
    // check at start (or the template's), so what is missing here is only left unbound.
    for (const auto& c : screen.components())
        if (auto* user = dynamic_cast<UIWidgetUser*>(c.get())) {
            BindWidgets(*user, screen);
            user->WidgetsBound();
        }
}

}  // namespace

// Plans the given JSON afresh at each call and keeps nothing, unlike the overload that takes a
// file.
void BuildLayout(GameObject& screen, const nlohmann::json& layout, const std::string& source, const UITheme& theme,
                 Vec2 screenSize) {
    Make(screen, *Plan(layout, source, theme, screen.name), source, screenSize);
}

// The path serves both for reading and as the source named in errors, and is part of what a kept
// plan is recognised by.
void BuildLayout(GameObject& screen, const std::string& file, const UITheme& theme, Vec2 screenSize) {
    Make(screen, *PlanOfFile(ReadJsonShared(file), file, theme, screen.name), file, screenSize);
}

// May be called again, for a new screen size or after widgets were shown or hidden, since fitting
// leaves the numbers it got from the layout as they are. Until then a row keeps the gap of a child
// that was hidden.
void FitLayout(GameObject& root, Vec2 screenSize) { Fit(root, {{0, 0}, screenSize}); }

// Must come before a layout using the kind is planned, or the kind is refused as unknown.
// Registering the same name again replaces the earlier function.
void RegisterTextKind(const std::string& kind, std::function<void(GameObject&)> attach) { TextKinds()[kind] = std::move(attach); }

// Left empty, it makes BuildScreens look for a file named after the object.
void UIScreen::Load(const FieldReader& f) { layout = f.String("layout", layout); }

// Reads a file once and then returns the same pointer, which is also what lets PlanOfFile find its
// plan. The reference leads into the library and ends when BuildScreens clears it. A failed read
// throws and stores nothing.
const std::shared_ptr<const nlohmann::json>& UILayoutLibrary::Get(const std::string& file) {
    auto it = files.find(file);
    if (it == files.end()) it = files.emplace(file, ReadJsonShared(dir + "/" + file)).first;
    return it->second;
}

// Takes folder and theme from the scene's library, as BuildScreens left them. The target's name is
// part of the plan's key, so items of one template share a plan only if their objects have the
// same name.
void BuildTemplateLayout(GameObject& target, const std::string& file) {
    Scene& scene = target.scene();
    UILayoutLibrary& lib = scene.Local<UILayoutLibrary>();
    const std::string source = lib.dir + "/" + file;
    Make(target, *PlanOfFile(lib.Get(file), source, lib.theme, target.name), source, scene.camera().screenSize);
}

namespace {

// "'a' (a text), 'b' (a slider) and 3 more": a message names the first few faults of a layout.
std::string FaultList(const std::vector<std::string>& faults) {
    // Seven faults give six names and "and 1 more"; six or fewer are listed in full.
    constexpr std::size_t kNamed = 6;
    std::string out;
    for (std::size_t i = 0; i < faults.size() && i < kNamed; ++i) out += (i ? ", " : "") + faults[i];
    if (faults.size() > kNamed) out += " and " + std::to_string(faults.size() - kNamed) + " more";
    return out;
}

// Builds a template once, out of sight, with its item's controller, as its list will: a file that cannot be
// read, a broken layout, a button bound to no operation of the item or a widget the item needs missing is
// refused now, naming the screen, the field and the template.
void CheckTemplate(Scene& scene, GameObject& screen, const UITemplateUse& use) {
    // Used as the start of the messages thrown here and, in the catch below, to recognise such a
    // message.
    const std::string where = screen.name + ": " + use.field + " '" + use.file + "' (named in the scene file)";
    // Refuses path separators, so the name stays inside the layout folder, and the theme, which is
    // no layout. At least one character must stand before ".json". The length test comes before
    // compare, because size() - 5 would wrap round on a shorter name.
    if (use.file.empty() || use.file.find('/') != std::string::npos || use.file.find('\\') != std::string::npos ||
        use.file.size() < 6 || use.file.compare(use.file.size() - 5, 5, ".json") != 0 || use.file == "theme.json")
        throw DataError(where + ": names a layout file of the layout folder (\"RowLV.json\")");
    GameObject* scratch = scene.CreateObject("(template check)");
    // Inactive before the item is built under it, and on the screen's layer so that the item is
    // made as it would be on the screen.
    scratch->SetActive(false);
    scratch->layer = screen.layer;
    try {
        GameObject* item = BuildTemplateItem(*scratch, use);
        for (const auto& c : item->components())
            if (auto* user = dynamic_cast<UIWidgetUser*>(c.get()))
                if (auto faults = BindWidgets(*user, *item); !faults.empty())
                    throw DataError(where + ": the item needs widgets the template lacks: " + FaultList(faults));
    } catch (const DataError& e) {
        // Removed on this path as well, since a refused template must not leave its trial item in
        // the scene.
        scratch->Destroy();
        // A message from this function already begins with the place and is passed on as it is;
        // one from planning or building gets the place put before it.
        if (std::string(e.what()).rfind(where, 0) == 0) throw;
        throw DataError(where + ": " + e.what());
    }
    scratch->Destroy();
}

// Every controller of the screen gets the widgets it declares, and every template it builds items from is
// built once; what is missing stops the start here.
void CheckScreen(Scene& scene, GameObject& screen, const std::string& file) {
    for (const auto& c : screen.components()) {
        auto* user = dynamic_cast<UIWidgetUser*>(c.get());
        if (!user) continue;
        // Make has bound these widgets before but left the result unread. Binding again here gives
        // the list of what is missing, and this time it is an error.
        if (auto faults = BindWidgets(*user, screen); !faults.empty())
            throw DataError(file + ": the screen needs widgets the layout lacks: " + FaultList(faults));
        std::vector<UITemplateUse> uses;
        user->DeclareTemplates(uses);
        // Runs only once the controller has its own widgets, so a fault in the screen's layout is
        // reported ahead of one in its templates.
        for (const UITemplateUse& use : uses) CheckTemplate(scene, screen, use);
    }
}

}  // namespace

// Fills the library before a screen is built, since building a screen calls its controllers, and
// they may build templates from it.
void BuildScreens(Scene& scene, const std::string& layoutDir) {
    UITheme theme = UITheme::Load(layoutDir + "/theme.json");
    UILayoutLibrary& lib = scene.Local<UILayoutLibrary>();
    lib.dir = layoutDir;
    lib.theme = theme;
    // Drops what was read before, as the keys are bare file names and could mean other files in
    // another folder.
    lib.files.clear();
    for (UIScreen* screen : scene.FindObjectsOfType<UIScreen>(true)) {
        GameObject& o = screen->gameObject();
        std::string file = layoutDir + "/" + (screen->layout.empty() ? o.name + ".json" : screen->layout);
        std::error_code ec;
        // The overload with an error code does not throw; a path that cannot be examined counts as
        // missing and gets the message below.
        if (!std::filesystem::exists(file, ec)) {
            // An object the scene file left unnamed is called "Object": its layout would be "Object.json".
            const std::string why = screen->layout.empty()
                                        ? (o.name == "Object" ? "the screen object has no name, so it has no layout"
                                                              : "the screen '" + o.name + "' has no layout")
                                        : "the screen '" + o.name + "' names the layout '" + screen->layout + "'";
            throw DataError("the scene file: " + why + " (" + file + " does not exist); a screen's layout is the " +
                            "file named after its object, or its UIScreen's \"layout\"");
        }
        BuildLayout(o, file, theme, scene.camera().screenSize);
    }
    // A second pass, so the checks start only when each screen found above has been built. The
    // file name is put together again only for the messages.
    for (UIScreen* screen : scene.FindObjectsOfType<UIScreen>(true)) {
        GameObject& o = screen->gameObject();
        CheckScreen(scene, o, layoutDir + "/" + (screen->layout.empty() ? o.name + ".json" : screen->layout));
    }
}

}  // namespace eng
