// Glass, drops and deadly zones: the map classes and how each becomes objects.
#include <algorithm>

#include "game/maps/TiledBuild.h"

namespace game::tiled {

namespace {

constexpr const char* kGlassTemplate = "Glass";
constexpr const char* kDropTemplate = "DropObj";
constexpr const char* kBreakGlassTemplate = "BreakGlass";
constexpr float kDefaultDensity = 3.0f;  // heavier than a drawn line, so a falling piece pushes through
// Bounds for a density given in the map, applied by CheckDensity.
constexpr float kMinDensity = 0.1f, kMaxDensity = 50.0f;

const eng::Color kGlassFill{0.55f, 0.82f, 0.95f, 0.6f};
const eng::Color kGlassEdge{0.2f, 0.5f, 0.68f, 0.95f};
const eng::Color kGlassFrost{0.8f, 0.92f, 0.98f, 0.75f};
const eng::Color kGlassRim{1.0f, 1.0f, 1.0f, 0.85f};
const eng::Color kGlassStreak{1.0f, 1.0f, 1.0f, 0.55f};
const eng::Color kDropColor{0.62f, 0.44f, 0.26f, 1.0f};
const eng::Color kDropDeep{0.42f, 0.28f, 0.15f, 1.0f};
const eng::Color kBreakerColor{0.5f, 0.52f, 0.58f, 1.0f};
const eng::Color kBreakerDeep{0.3f, 0.31f, 0.36f, 1.0f};
const eng::Color kZoneOther{0.3f, 0.12f, 0.38f, 0.95f};
const eng::Color kSpike{0.75f, 0.74f, 0.8f, 1.0f};
const eng::Color kCoals{0.35f, 0.07f, 0.03f, 1.0f};

// The piece's outline in its own frame: a rectangle's corners, an ellipse's ring or the polygon itself.
std::vector<eng::Vec2> Outline(const LevelPiece& p) {
    if (p.shape == Shape::Ellipse) return EllipseOutline(p.size);
    if (p.shape == Shape::Polygon) return p.points;
    // The corners run counter-clockwise from the lower left around the piece's centre: a size of 4
    // by 2 gives (-2,-1), (2,-1), (2,1), (-2,1).
    eng::Vec2 h = p.size / 2;
    return {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
}

json Fill(const std::vector<eng::Vec2>& outline, eng::Color c, const char* layer, int order) {
    return {{"sortingLayer", layer}, {"sortingOrder", order}, {"color", Color(c)}, {"shape", "polygon"},
            {"points", Points(outline)}};
}

// The line is not closed here; a caller that wants a ring repeats the first point at the end.
json Stroke(std::vector<eng::Vec2> points, float width, eng::Color c, int order) {
    return {{"sortingLayer", "Platform"}, {"sortingOrder", order}, {"useLocal", true}, {"points", Points(points)},
            {"startWidth", width}, {"endWidth", width}, {"color", Color(c)}};
}

// The average of the corners, which can differ from the centre of area when they are unevenly
// spread. The outline must not be empty, as its size is the divisor.
eng::Vec2 Centre(const std::vector<eng::Vec2>& outline) {
    eng::Vec2 sum;
    for (auto q : outline) sum += q;
    return sum * (1.0f / static_cast<float>(outline.size()));
}

// A solid piece's look: a fill darkening downwards for boxes, a flat fill otherwise, and a light rim.
void AddSolidLook(Node& n, const LevelPiece& p, const std::vector<eng::Vec2>& outline, eng::Color top, eng::Color deep) {
    json look = {{"sortingLayer", "Platform"}, {"sortingOrder", 2}, {"color", Color(top)}};
    if (p.shape == Shape::Rectangle) {
        look.update({{"shape", "box"}, {"size", {p.size.x, p.size.y}}, {"colorBottom", Color(deep)}});
    } else if (p.shape == Shape::Ellipse && p.size.x == p.size.y) {
        look.update({{"shape", "circle"}, {"radius", p.size.x / 2}});
        // The off-centre dot shows how far the circle has turned, which a plain disc would not.
        // With a diameter of 1 it has a radius of 0.18 and sits at (0.16, -0.14).
        n.components.push_back({"ShapeRenderer", {{"sortingLayer", "Platform"}, {"sortingOrder", 3},
                                                  {"color", Color(deep)}, {"shape", "circle"},
                                                  {"radius", p.size.x * 0.18f},
                                                  {"offset", {p.size.x * 0.16f, -p.size.x * 0.14f}}}});
    } else {
        look.update({{"shape", "polygon"}, {"points", Points(outline)}});
    }
    // Goes in front of everything the node already holds, including the dot added above, so the
    // main fill is the first component in the list.
    n.components.insert(n.components.begin(), {"ShapeRenderer", look});
    std::vector<eng::Vec2> rim = outline;
    rim.push_back(outline.front());
    n.components.push_back({"LineRenderer", Stroke(rim, 0.06f, deep, 4)});
}

// Finds colliders by their type name, so it must run after AddPieceCollider; earlier, the piece's
// own collider would not be there to receive the density.
void AddDensity(Node& n, const LevelPiece& p) {
    const TiledProperty* d = p.Property("density");
    float density = d ? d->floatValue : kDefaultDensity;
    for (auto& [type, fields] : n.components)
        if (type.find("Collider") != std::string::npos) fields["density"] = density;
}

// ---- Glass ----

void AddGlassPictures(Node& glass, const std::vector<eng::Vec2>& outline) {
    // These point into the child list, so no child may be added or removed while they are in use.
    // Adding components to a child does not move it.
    Node* whole = nullptr;
    Node* cracked = nullptr;
    for (auto& ch : glass.children) {
        if (ch.name == "GlassPicture") whole = &ch;
        if (ch.name == "GlassCracked") cracked = &ch;
    }
    if (!whole || !cracked) throw eng::DataError("template 'Glass' needs the children GlassPicture and GlassCracked");
    std::vector<eng::Vec2> rim = outline;
    rim.push_back(outline.front());
    whole->components.push_back({"ShapeRenderer", Fill(outline, kGlassFill, "Platform", 3)});
    whole->components.push_back({"LineRenderer", Stroke(rim, 0.12f, kGlassEdge, 4)});
    whole->components.push_back({"LineRenderer", Stroke(rim, 0.05f, kGlassRim, 5)});
    // Two short streaks of light across the pane, a third of the way in from its first corner.
    eng::Vec2 c = Centre(outline), a = outline.front();
    // k is the way from the first corner to the centre. On a 2 by 2 pane with its corner at
    // (-1,-1), the streaks sit at (-0.65,-0.65) and (-0.45,-0.45), each 0.5 long and at right
    // angles to that way.
    for (float k : {0.35f, 0.55f}) {
        eng::Vec2 at = a + (c - a) * k;
        eng::Vec2 along = (c - a).Normalized() * 0.25f;
        eng::Vec2 across{-along.y, along.x};
        whole->components.push_back({"LineRenderer", Stroke({at - across, at + across}, 0.06f, kGlassStreak, 5)});
    }
    cracked->components.push_back({"ShapeRenderer", Fill(outline, kGlassFrost, "Platform", 3)});
    cracked->components.push_back({"LineRenderer", Stroke(rim, 0.12f, kGlassEdge, 4)});
    // Cracks run from a point of impact to every corner and every edge's middle, with a kink half-way.
    for (std::size_t i = 0; i < outline.size(); ++i) {
        // The modulo joins the last corner to the first, so a pane with four corners gets eight
        // cracks.
        eng::Vec2 corner = outline[i], mid = (outline[i] + outline[(i + 1) % outline.size()]) * 0.5f;
        for (eng::Vec2 end : {corner, mid}) {
            eng::Vec2 half = c + (end - c) * 0.5f;
            // A step of 0.08 at right angles to the crack moves its middle point aside: from (0,0)
            // to (1,1) it bends near (0.44,0.56) instead of (0.5,0.5).
            eng::Vec2 side = eng::Vec2{-(end - c).y, (end - c).x}.Normalized() * 0.08f;
            cracked->components.push_back({"LineRenderer", Stroke({c, half + side, end}, 0.06f, kGlassEdge, 5)});
        }
    }
}

void BuildGlass(BuildContext& ctx, const LevelPiece& p) {
    // Works on its own copy of the template's root, so what is added for this piece does not show
    // up in the next one.
    Node n = ctx.library.Get(kGlassTemplate).root();
    auto outline = Outline(p);
    AddPieceCollider(n, p);
    // The shatter component and both pictures share this one outline, so the pieces match what was
    // drawn; the collider is derived from the piece itself.
    ComponentFields(n, "GlassShatter", kGlassTemplate)["points"] = Points(outline);
    AddGlassPictures(n, outline);
    // The node is moved away here, so every change to n has to come before this call.
    AddNode(ctx, std::move(n), p);
}

// ---- drops and glass breakers ----

void BuildDrop(BuildContext& ctx, const LevelPiece& p) {
    Node n = ctx.library.Get(kDropTemplate).root();
    auto outline = Outline(p);
    const TiledProperty* breaker = p.Property("breakGlass");
    // A missing property counts as false. A drop that breaks glass gets the tag and the breaker
    // colours but is still built from the drop template.
    bool breaks = breaker && breaker->boolValue;
    if (breaks) n.tag = "BreakGlass";
    AddPieceCollider(n, p, {{"friction", 0.5}});
    AddDensity(n, p);
    AddSolidLook(n, p, outline, breaks ? kBreakerColor : kDropColor, breaks ? kBreakerDeep : kDropDeep);
    AddNode(ctx, std::move(n), p);
}

// Follows the steps of a drop with its own template and fixed breaker colours, and sets no tag
// itself.
void BuildBreakGlass(BuildContext& ctx, const LevelPiece& p) {
    Node n = ctx.library.Get(kBreakGlassTemplate).root();
    auto outline = Outline(p);
    AddPieceCollider(n, p, {{"friction", 0.5}});
    AddDensity(n, p);
    AddSolidLook(n, p, outline, kBreakerColor, kBreakerDeep);
    AddNode(ctx, std::move(n), p);
}

// Only a density given in the map is checked; without one, AddDensity falls back to
// kDefaultDensity.
void CheckDensity(const LevelPiece& p, const Where& w) {
    if (const TiledProperty* d = p.Property("density")) CheckRange(d->floatValue, kMinDensity, kMaxDensity, "density", w);
}

// ---- deadly zones ----

const char* const kZoneTypes[] = {"Other", "Fire", "Water"};

// Spikes along the top of a zone of no particular kind.
void AddSpikes(Node& n, const std::vector<eng::Vec2>& outline) {
    float left = outline.front().x, right = left, top = outline.front().y;
    for (auto q : outline) {
        left = std::min(left, q.x);
        right = std::max(right, q.x);
        top = std::max(top, q.y);
    }
    // Takes as many spikes of 0.45 as fit, at least one, and then stretches them over the full
    // width: a zone 2.0 wide gets 4 spikes of 0.5, one 0.3 wide a single spike of 0.3.
    int spikes = std::max(1, static_cast<int>((right - left) / 0.45f));
    float w = (right - left) / static_cast<float>(spikes);
    for (int i = 0; i < spikes; ++i) {
        float x = left + w * static_cast<float>(i);
        // The base starts 0.05 below the top edge, so the spike overlaps the fill. Spikes are
        // picture only: they add no collider, though their tips stand 0.35 above the zone.
        n.components.push_back({"ShapeRenderer", Fill({{x, top - 0.05f}, {x + w, top - 0.05f}, {x + w / 2, top + 0.35f}},
                                                      kSpike, "Platform", 2)});
    }
}

void BuildZone(BuildContext& ctx, const LevelPiece& p) {
    const TiledProperty* kind = p.Property("typeDestroy");
    // The index picks both the template and the text stored in typeDestroy: 1 gives ZoneFire and
    // Fire. It must stay within kZoneTypes, whose order has to match the list in HazardPieceKinds.
    int type = kind ? kind->intValue : 0;
    std::string templateName = std::string("Zone") + kZoneTypes[type];
    Node n = ctx.library.Get(templateName).root();
    json& fields = ComponentFields(n, "ObjDestroyAnimalController", templateName);
    fields["typeDestroy"] = kZoneTypes[type];
    // A flag the map does not give is left alone, so the template's own value stays in force.
    for (const char* flag : {"destroyDobbo", "destroyBee", "destroyLion"})
        if (const TiledProperty* v = p.Property(flag)) fields[flag] = v->boolValue;
    const TiledProperty* solid = p.Property("solid");
    auto outline = Outline(p);
    // The zone is a trigger unless solid is present and true.
    AddPieceCollider(n, p, {{"isTrigger", !(solid && solid->boolValue)}});
    if (type == 1) {
        n.components.push_back({"ShapeRenderer", Fill(outline, kCoals, "Platform", 1)});
        n.components.push_back({"FireLook", {{"sortingLayer", "Effect"}, {"points", Points(outline)}}});
    } else if (type == 2) {
        n.components.push_back({"WaterLook", {{"sortingLayer", "Effect"}, {"points", Points(outline)}}});
    } else {
        n.components.push_back({"ShapeRenderer", Fill(outline, kZoneOther, "Platform", 1)});
        AddSpikes(n, outline);
    }
    AddNode(ctx, std::move(n), p);
}

}  // namespace

// Ties each map class to the shapes it accepts, its property rules, its build function and, where
// density is allowed, a check. The property names must match those the build functions look up.
// Glass takes no ellipse and no properties.
std::vector<PieceKind> HazardPieceKinds() {
    const std::vector<Shape> solids = {Shape::Rectangle, Shape::Ellipse, Shape::Polygon};
    return {
        {"GlassController", {Shape::Rectangle, Shape::Polygon}, {}, BuildGlass},
        {"DropObjController", solids, {Optional("breakGlass", PType::Bool), Optional("density", PType::Float)}, BuildDrop,
         CheckDensity},
        {"BreakGlass", solids, {Optional("density", PType::Float)}, BuildBreakGlass, CheckDensity},
        {"ObjDestroyAnimalController",
         solids,
         {OptionalOneOf("typeDestroy", {"Other", "Fire", "Water"}), Optional("destroyDobbo", PType::Bool),
          Optional("destroyBee", PType::Bool), Optional("destroyLion", PType::Bool), Optional("solid", PType::Bool)},
         BuildZone},
    };
}

}  // namespace game::tiled
