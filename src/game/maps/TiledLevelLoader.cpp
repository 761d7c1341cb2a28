/*
 * Turns a Tiled JSON map into a level and the level into a template that a scene can instantiate.
 * Reading comes first: the map's shape and properties are checked, each object becomes a
 * LevelPiece by the rules its class has in the PieceKinds table, and CheckLevel then tests what
 * concerns several objects at once. Building runs afterwards through the same table, where a
 * class's build function adds nodes under the root and may add entries to the LevelController
 * fields. Build functions look up required properties and references without testing them, so a
 * level has to pass Parse before it reaches ToTemplate. Bad input ends in an eng::DataError that
 * names the file and, where known, the object and field.
 */
#include "game/maps/TiledLevelLoader.h"
#include "game/maps/TiledBuild.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace game {

namespace tiled {

void Where::Fail(const std::string& field, const std::string& what) const {
    // Id 0 stands for the map itself, which is why ReadPiece refuses object ids below 1. For
    // object 7 of class Hive the place reads "object 7 (Hive)".
    std::string place = id ? "object " + std::to_string(id) + (kind.empty() ? "" : " (" + kind + ")") : "map";
    throw eng::DataError(file + ": " + place + ": field '" + field + "': " + what);
}

void CheckRange(double v, double lo, double hi, const char* field, const Where& w) {
    // Both ends are allowed. The test is written as a negation so that NaN, which fails every
    // comparison, is refused too.
    if (!(v >= lo && v <= hi)) {
        std::ostringstream range;
        range << "must be between " << lo << " and " << hi << ", got " << v;
        w.Fail(field, range.str());
    }
}

// The fields are name, type, allowed enum names, class a reference must have, and whether the
// property may be left out. A non-empty name list makes ReadValue treat the property as an enum.
PropRule Required(const char* name, PType type) { return {name, type, {}, nullptr, false}; }
PropRule Optional(const char* name, PType type) { return {name, type, {}, nullptr, true}; }
PropRule OneOf(const char* name, std::vector<std::string> names) { return {name, PType::Int, std::move(names), nullptr, false}; }
PropRule OptionalOneOf(const char* name, std::vector<std::string> names) {
    return {name, PType::Int, std::move(names), nullptr, true};
}
PropRule Reference(const char* name, const char* cls) { return {name, PType::Object, {}, cls, false}; }

}  // namespace tiled

namespace {

using namespace tiled;

const char* ShapeName(Shape s) {
    switch (s) {
        case Shape::Point: return "a point";
        case Shape::Rectangle: return "a rectangle";
        case Shape::Ellipse: return "an ellipse";
        case Shape::Polygon: return "a polygon";
        case Shape::Polyline: return "a polyline";
    }
    // Reached only by a value outside the enum; the switch has no default.
    return "?";
}

const char* TypeName(PType t) {
    switch (t) {
        case PType::Int: return "int";
        case PType::Float: return "float";
        case PType::Bool: return "bool";
        case PType::String: return "string";
        case PType::Object: return "object";
    }
    return "?";
}

// ---- building: a level becomes a template, one node per map object ----

constexpr const char* kObstacleLayer = "CantDrawOver";
constexpr const char* kDogClass = "Dobbo";
constexpr const char* kHiveClass = "Hive";
constexpr const char* kGatherClass = "GatherPoint";
constexpr const char* kHintClass = "Hint";
constexpr const char* kDogTemplate = "Dobbo";
constexpr const char* kHiveTemplate = "Hive";

}  // namespace

namespace tiled {

// Object ids are unique within a level, so these names are too: a Hive with id 7 becomes "Hive_7".
// BuildHive relies on this to name its target without looking up the node.
std::string NodeName(const LevelPiece& p) { return p.kind + "_" + std::to_string(p.id); }

Node& AddNode(BuildContext& ctx, Node node, const LevelPiece& p) {
    // The node's own name, position and rotation are replaced; its layer, scale, components and
    // children stay as the caller or the template set them.
    node.name = NodeName(p);
    node.position = p.position;
    node.rotation = p.rotation;
    ctx.root.children.push_back(std::move(node));
    return ctx.root.children.back();
}

json Points(const std::vector<eng::Vec2>& points) {
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    json out = json::array();
    for (auto p : points) out.push_back({p.x, p.y});
    return out;
}

json Color(eng::Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace tiled

namespace {

const eng::Color kPlatformColor{0.58f, 0.39f, 0.23f, 1.0f};
const eng::Color kPlatformDeep{0.33f, 0.2f, 0.12f, 1.0f};
const eng::Color kGrassColor{0.36f, 0.7f, 0.24f, 1.0f};
const eng::Color kGrassLight{0.56f, 0.84f, 0.32f, 1.0f};
const eng::Color kPebbleLight{0.6f, 0.44f, 0.3f, 1.0f};
const eng::Color kPebbleDark{0.38f, 0.25f, 0.16f, 1.0f};
const eng::Color kHintColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kGrassDepth = 0.25f;
constexpr float kHintWidth = 0.2f;
constexpr float kHintDash = 0.45f, kHintGap = 0.3f;
constexpr int kEllipseSegments = 24;

}  // namespace

std::vector<eng::Vec2> tiled::EllipseOutline(eng::Vec2 size) {
    std::vector<eng::Vec2> out;
    for (int i = 0; i < kEllipseSegments; ++i) {
        // Steps of 15 degrees, counter-clockwise from the right-hand end. The first point is not
        // repeated at the end, so users of the outline must close it themselves, as Inside does.
        float a = 2.0f * 3.14159265f * static_cast<float>(i) / kEllipseSegments;
        out.push_back({std::cos(a) * size.x / 2, std::sin(a) * size.y / 2});
    }
    return out;
}

void tiled::AddPieceCollider(Node& n, const LevelPiece& p, json fields) {
    // Sizes and points are relative to the node, whose position PlacePiece has already moved to
    // the centre of a rectangle or ellipse. The node's rotation therefore turns the collider as
    // well.
    if (p.shape == Shape::Rectangle) {
        fields["size"] = {p.size.x, p.size.y};
        n.components.push_back({"BoxCollider", fields});
    } else if (p.shape == Shape::Ellipse && p.size.x == p.size.y) {
        fields["radius"] = p.size.x / 2;
        n.components.push_back({"CircleCollider", fields});
    } else {
        fields["points"] = Points(p.shape == Shape::Ellipse ? EllipseOutline(p.size) : p.points);
        n.components.push_back({"PolygonCollider", fields});
    }
}

// A static collider when the node has no body: the collider makes its own.
void tiled::AddObstacleShape(Node& n, const LevelPiece& p) {
    AddPieceCollider(n, p);
    // The look follows the same three-way choice as AddPieceCollider, so the drawn shape matches
    // the one that is hit. A change to one of them needs the same change in the other.
    json look = {{"sortingLayer", "Platform"}, {"color", Color(kPlatformColor)}};
    if (p.shape == Shape::Rectangle) {
        look["colorBottom"] = Color(kPlatformDeep);
        look.update({{"shape", "box"}, {"size", {p.size.x, p.size.y}}});
    } else if (p.shape == Shape::Ellipse && p.size.x == p.size.y) {
        look.update({{"shape", "circle"}, {"radius", p.size.x / 2}});
    } else {
        look.update({{"shape", "polygon"}, {"points", Points(p.shape == Shape::Ellipse ? EllipseOutline(p.size) : p.points)}});
    }
    n.components.push_back({"ShapeRenderer", look});
}

namespace {

// Grass tufts along the top and pebbles in the soil, placed by a hash of the box so a level looks the same every run
// without drawing on the game's random generator.
void AddPlatformTexture(Node& n, eng::Vec2 size) {
    // The seed depends on the size alone, so two platforms of equal size get the same tufts and
    // pebbles.
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(size.x * 97.0f) ^ (static_cast<std::uint32_t>(size.y * 31.0f) << 16);
    // The state h is shared by the calls, so adding, removing or reordering a call changes the
    // look of what comes after it. The upper 24 bits are used, as the low bits of such a generator
    // repeat quickly; divided by 2^24 they give a value from 0 up to but not including 1, exact in
    // a float.
    auto next = [&h] { h = h * 1664525u + 1013904223u; return static_cast<float>(h >> 8) / 16777216.0f; };
    auto shape = [](int order, eng::Color c) { return json{{"sortingLayer", "Platform"}, {"sortingOrder", order}, {"color", Color(c)}}; };
    float top = size.y / 2, half = size.x / 2;
    json grass = shape(1, kGrassColor);
    // The offset is the centre of the strip, so half the depth below the top edge keeps the grass
    // flush with the platform's surface.
    grass.update({{"shape", "box"}, {"size", {size.x, kGrassDepth}}, {"offset", {0.0f, top - kGrassDepth / 2}}});
    n.components.push_back({"ShapeRenderer", grass});
    json lip = shape(2, kGrassLight);
    // The factor 0.175 is half of 0.35, which lines the upper edge of the lip up with the top of
    // the grass.
    lip.update({{"shape", "box"}, {"size", {size.x, kGrassDepth * 0.35f}}, {"offset", {0.0f, top - kGrassDepth * 0.175f}}});
    n.components.push_back({"ShapeRenderer", lip});
    // A platform 3 units wide gets 5 tufts. Below 0.55 units the count is 0, the loop does not
    // run, and the division by tufts inside it is not reached.
    int tufts = std::min(60, static_cast<int>(size.x / 0.55f));
    for (int i = 0; i < tufts; ++i) {
        // The width is split into equal slots and a tuft lands between 20% and 80% of its slot,
        // which keeps neighbours apart. At 3 units with 5 tufts a slot is 0.6 wide, so the first
        // tuft lies between -1.38 and -1.02.
        float x = -half + (static_cast<float>(i) + 0.2f + 0.6f * next()) * size.x / static_cast<float>(tufts);
        float tall = 0.14f + 0.12f * next();
        json tuft = shape(2, i % 3 ? kGrassColor : kGrassLight);
        // The base starts 0.02 below the surface so no gap shows under the blade, and the tip
        // leans 0.02 to the right.
        tuft.update({{"shape", "polygon"}, {"points", {{x - 0.09f, top - 0.02f}, {x + 0.09f, top - 0.02f}, {x + 0.02f, top + tall}}}});
        n.components.push_back({"ShapeRenderer", tuft});
    }
    float soil = size.y - kGrassDepth;
    // One pebble for each 2.5 square units of soil, rounded down and capped at 40. A 4 by 2
    // platform has 1.75 units of soil depth, an area of 7, and so 2 pebbles.
    int pebbles = std::min(40, static_cast<int>(size.x * soil / 2.5f));
    for (int i = 0; i < pebbles; ++i) {
        float w = 0.16f + 0.2f * next();
        // Brace initialisation evaluates left to right, so x takes its random number before y. In
        // a plain function call that order would be up to the compiler, and the look could differ
        // between builds.
        eng::Vec2 at{-half + w + (size.x - 2 * w) * next(), -size.y / 2 + w + (soil - 2 * w) * next()};
        json pebble = shape(1, i % 2 ? kPebbleDark : kPebbleLight);
        pebble.update({{"shape", "polygon"}, {"points", {{at.x - w, at.y}, {at.x - w * 0.5f, at.y + w * 0.45f},
                                                         {at.x + w * 0.6f, at.y + w * 0.4f}, {at.x + w, at.y - w * 0.05f},
                                                         {at.x + w * 0.4f, at.y - w * 0.4f}, {at.x - w * 0.6f, at.y - w * 0.35f}}}});
        n.components.push_back({"ShapeRenderer", pebble});
    }
}

// Even-odd test: counts the edges crossed by a ray going right from q, and an odd count means
// inside. The index j trails i by one and starts at the last point, which closes the outline.
bool Inside(const std::vector<eng::Vec2>& outline, eng::Vec2 q) {
    bool in = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        eng::Vec2 a = outline[i], b = outline[j];
        // An edge counts when its ends lie on different sides of q.y. That also skips horizontal
        // edges, so b.y - a.y is not zero in the division.
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Rocks and odd shapes get pebbles that stay inside their outline.
void AddRockTexture(Node& n, const std::vector<eng::Vec2>& outline) {
    // Needs at least one point. ReadShape demands 3 for a polygon and EllipseOutline gives 24.
    eng::Vec2 lo = outline.front(), hi = outline.front();
    for (eng::Vec2 q : outline) {
        lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
        hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
    }
    // Outlines with the same number of points draw the same random sequence; the pebbles still
    // differ because positions are scaled to the bounding box.
    std::uint32_t h = 40503u + static_cast<std::uint32_t>(outline.size()) * 7919u;
    auto next = [&h] { h = h * 1664525u + 1013904223u; return static_cast<float>(h >> 8) / 16777216.0f; };
    eng::Vec2 span = hi - lo;
    // One pebble per 1.2 square units of bounding box, held between 3 and 30: a box of 5 by 2 asks
    // for 8.
    int wanted = std::clamp(static_cast<int>(span.x * span.y / 1.2f), 3, 30);
    // A narrow or slanted outline fills little of its bounding box and rejects many positions. The
    // limit of 8 tries per wanted pebble ends the loop then, possibly with fewer pebbles than
    // wanted.
    for (int tries = 0, placed = 0; tries < wanted * 8 && placed < wanted; ++tries) {
        float r = 0.08f + 0.1f * next();
        eng::Vec2 at{lo.x + span.x * next(), lo.y + span.y * next()};
        // Tests the pebble's leftmost, rightmost, top and bottom points against the outline, not
        // merely its centre.
        if (!Inside(outline, at + eng::Vec2{-r, 0}) || !Inside(outline, at + eng::Vec2{r, 0}) ||
            !Inside(outline, at + eng::Vec2{0, r}) || !Inside(outline, at + eng::Vec2{0, -r}))
            continue;
        n.components.push_back({"ShapeRenderer", {{"sortingLayer", "Platform"}, {"sortingOrder", 1},
                                                  {"color", Color(placed % 2 ? kPebbleDark : kPebbleLight)},
                                                  {"shape", "circle"}, {"radius", r}, {"offset", {at.x, at.y}}}});
        ++placed;
    }
}

void BuildObstacle(BuildContext& ctx, const LevelPiece& p) {
    Node n;
    n.layer = kObstacleLayer;
    AddObstacleShape(n, p);
    // Grass takes 0.25 units of height, so a rectangle of 0.5 or less stays plain. The texture is
    // added after AddObstacleShape and drawn above it through a higher sortingOrder.
    if (p.shape == Shape::Rectangle && p.size.y > 2 * kGrassDepth) AddPlatformTexture(n, p.size);
    else if (p.shape == Shape::Polygon) AddRockTexture(n, p.points);
    else if (p.shape == Shape::Ellipse) AddRockTexture(n, EllipseOutline(p.size));
    AddNode(ctx, std::move(n), p);
}

// A bare node is enough: a hive refers to it by name, and its position is what the map
// contributes.
void BuildGatherPoint(BuildContext& ctx, const LevelPiece& p) { AddNode(ctx, Node{}, p); }

void BuildHint(BuildContext& ctx, const LevelPiece& p) {
    Node n;
    // The points stay relative to the object, hence useLocal: the node's own position and rotation
    // carry them into the world.
    n.components.push_back({"LineRenderer", {{"sortingLayer", "Line"}, {"useLocal", true},
                                             {"points", Points(p.points)}, {"startWidth", kHintWidth},
                                             {"endWidth", kHintWidth}, {"color", Color(kHintColor)},
                                             {"dash", kHintDash}, {"gap", kHintGap}}});
    // The controller gets the node's name. Without a Hint in the map the key is absent from its
    // fields.
    ctx.controller["hint"] = AddNode(ctx, std::move(n), p).name;
}

void BuildDog(BuildContext& ctx, const LevelPiece& p) {
    const Node& dog = ctx.library.Get(kDogTemplate).root();
    // AddNode takes the node by value, so the library's template is copied and stays unchanged. A
    // Dobbo drawn as an ellipse uses just its centre and rotation; the size is not applied.
    ctx.controller["listObjProtected"].push_back(AddNode(ctx, dog, p).name);
}

}  // namespace

json& tiled::ComponentFields(Node& n, const std::string& type, const std::string& templateName) {
    // Returns a reference into the node, so writing through it changes the node in place. The
    // first component of the type wins, and a template without one is an error, not a silent skip.
    for (auto& [t, fields] : n.components)
        if (t == type) return fields;
    throw eng::DataError("template '" + templateName + "' has no " + type);
}

namespace {

void BuildHive(BuildContext& ctx, const LevelPiece& p) {
    Node& hive = AddNode(ctx, ctx.library.Get(kHiveTemplate).root(), p);
    json& fields = ComponentFields(hive, "SpawnBeeController", kHiveTemplate);
    // The pointers from Property are used untested: the three value properties are required by the
    // Hive's rules, and ReadProperties refuses an object that lacks one.
    fields["beeCounts"] = p.Property("beeCounts")->intValue;
    fields["eachTimeSpwan"] = p.Property("eachTimeSpwan")->floatValue;
    // The number is an index into the names given to OneOf in PieceKinds, where NEAR is 0 and
    // RANDOM is 1. Reordering that list would swap the meaning here.
    fields["eTypeMove"] = p.Property("eTypeMove")->intValue == 1 ? "RANDOM" : "NEAR";
    // CheckLevel has proved that the id exists and belongs to a GatherPoint. The name is computed
    // from the piece, so the target may come later in the map and need not be built yet.
    fields["targetMoveFirst"] = NodeName(*ctx.level.Find(p.Property("targetMoveFirst")->intValue));
    ctx.controller["listTargetSpawbBee"].push_back(hive.name);
}

void CheckHive(const LevelPiece& p, const Where& w);

// ---- the classes a level map may use ----

const std::vector<PieceKind>& PieceKinds() {
    // Built on the first call and unchanged afterwards, so the pointers that FindPieceKind hands
    // out stay valid for the rest of the run.
    static const std::vector<PieceKind> kinds = [] {
        std::vector<PieceKind> all = {
            {kDogClass, {Shape::Point, Shape::Ellipse}, {}, BuildDog},
            {kHiveClass,
             {Shape::Point},
             {Required("beeCounts", PType::Int), Required("eachTimeSpwan", PType::Float),
              OneOf("eTypeMove", {"NEAR", "RANDOM"}), Reference("targetMoveFirst", kGatherClass)},
             BuildHive, CheckHive},
            {kGatherClass, {Shape::Point}, {}, BuildGatherPoint},
            {kHintClass, {Shape::Polyline}, {}, BuildHint},
            {kObstacleLayer, {Shape::Rectangle, Shape::Ellipse, Shape::Polygon}, {}, BuildObstacle},
        };
        // The other groups are appended after the classes above. FindPieceKind takes the first
        // match, so a group that reused one of those names would have its entry ignored.
        for (auto group : {PropPieceKinds, HazardPieceKinds, LionPieceKinds, HookPieceKinds})
            for (auto& k : group()) all.push_back(std::move(k));
        return all;
    }();
    return kinds;
}

// Null means an unknown class. ReadPiece turns that into an error, which is why CheckLevel and
// ToTemplate can use the result without testing it.
const PieceKind* FindPieceKind(const std::string& name) {
    for (const auto& k : PieceKinds())
        if (name == k.name) return &k;
    return nullptr;
}

// ---- limits: what a map may hold before it is refused rather than played ----

constexpr float kMapWidthPx = TiledLevelLoader::kMapWidth * TiledLevelLoader::kTileSize;
constexpr float kMapHeightPx = TiledLevelLoader::kMapHeight * TiledLevelLoader::kTileSize;
constexpr float kMarginPx = 640;          // how far outside the map an object may reach
constexpr float kMaxCountdown = 600;      // seconds
constexpr float kMaxInkBudget = 100000;
constexpr int kMaxCoinsPerStar = 100000;
constexpr int kMaxBeesPerHive = 200;
constexpr float kMaxSpawnInterval = 60;   // seconds
// What one level may ask of a frame, far above any shipped level's needs (at most 18 objects, 3 hives, 20
// bees and 33 points) and below what would take a frame past its budget: bees cost their flight and their
// drawing, points their outline's drawing and collision.
constexpr std::size_t kMaxObjects = 500;
constexpr std::size_t kMaxHives = 30;
// The limit per hive does not cover this: 30 hives of 200 bees would be 6000.
constexpr int kMaxBeesInAll = 1000;
constexpr std::size_t kMaxPointsInAll = 2000;

// A value as shown in a message: short, whatever the map holds.
std::string Shown(const json& v) {
    std::string s = v.dump();
    // Text of up to 40 characters is shown whole; longer text is cut to 37 plus three dots, 40
    // again.
    return s.size() <= 40 ? s : s.substr(0, 37) + "...";
}


float Number(const json& o, const char* key, float def, const Where& w) {
    auto it = o.find(key);
    // Callers that need the key pass NAN as def and test for it, since a value read from the map
    // is finite. Unlike in Flag and Text, a null here is an error and does not count as absent.
    if (it == o.end()) return def;
    if (!it->is_number()) w.Fail(key, "expected a number, got " + Shown(*it));
    double d = it->get<double>();
    // Checked as a double, before narrowing to float could turn a huge value into infinity.
    if (!std::isfinite(d) || std::fabs(d) > 1e9) w.Fail(key, "out of range: " + Shown(*it));
    return static_cast<float>(d);
}

// An integer that fits an int, or nothing.
std::optional<int> IntOf(const json& v) {
    // Unsigned values go first because is_number_integer is true for them too, and reading them as
    // signed could wrap: 18446744073709551615 would come out as -1 and pass. A number written as
    // 3.0 is a float to the JSON library and gives nothing.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    if (!v.is_number_integer()) return std::nullopt;
    auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
}

// An optional true/false flag.
bool Flag(const json& o, const char* key, const Where& w) {
    auto it = o.find(key);
    if (it == o.end() || it->is_null()) return false;
    if (!it->is_boolean()) w.Fail(key, "expected true or false, got " + Shown(*it));
    return it->get<bool>();
}


std::string Text(const json& o, const char* key, const Where& w) {
    auto it = o.find(key);
    // Absent, null and empty all give "", so a caller that needs the text has to refuse the empty
    // string.
    if (it == o.end() || it->is_null()) return "";
    if (!it->is_string()) w.Fail(key, "expected a string, got " + Shown(*it));
    return it->get<std::string>();
}

// An enum travels as its index in intValue, whether the map gave the name or the number.
TiledProperty EnumValue(int index) {
    TiledProperty p;
    p.intValue = index;
    return p;
}

TiledProperty ReadEnum(const json& value, const std::string& type, const PropRule& rule, const Where& w) {
    const auto& names = rule.enumNames;
    // A name or number that matches nothing falls through to the message at the end. With the
    // names NEAR and RANDOM, "RANDOM" and 1 both give index 1, and 2 is refused.
    if (type == "string" && value.is_string()) {
        auto it = std::find(names.begin(), names.end(), value.get<std::string>());
        if (it != names.end()) return EnumValue(static_cast<int>(it - names.begin()));
    } else if (type == "int") {
        if (auto v = IntOf(value); v && *v >= 0 && *v < static_cast<int>(names.size())) return EnumValue(*v);
    }
    std::string all;
    for (const auto& n : names) all += (all.empty() ? "" : ", ") + n;
    w.Fail(rule.name, "expected one of " + all + " (or its number), got " + Shown(value));
}

TiledProperty ReadValue(const json& p, const PropRule& rule, const Where& w) {
    // A property that states no type is read as a string.
    std::string type = p.contains("type") && p["type"].is_string() ? p["type"].get<std::string>() : "string";
    // The conditional yields a temporary, either a copy of the value or null, and the const
    // reference keeps it alive to the end of the function. A missing value then fails the type
    // tests below as null.
    const json& v = p.contains("value") ? p["value"] : json();
    // Must come before the switch: OneOf rules carry the type Int, which would refuse an enum
    // given by name.
    if (!rule.enumNames.empty()) return ReadEnum(v, type, rule, w);
    TiledProperty out;
    out.type = rule.type;
    bool ok = false;
    auto integer = IntOf(v);
    switch (rule.type) {
        case PType::Int: ok = type == "int" && integer; if (ok) out.intValue = *integer; break;
        // A whole number is accepted where a float is expected, so 5 works as well as 5.0. The
        // magnitude limit keeps the cast to float finite.
        case PType::Float:
            ok = (type == "float" || type == "int") && v.is_number() && std::isfinite(v.get<double>()) &&
                 std::fabs(v.get<double>()) <= 1e9;
            if (ok) out.floatValue = static_cast<float>(v.get<double>());
            break;
        case PType::Bool: ok = type == "bool" && v.is_boolean(); if (ok) out.boolValue = v.get<bool>(); break;
        case PType::String: ok = type == "string" && v.is_string(); if (ok) out.text = v.get<std::string>(); break;
        case PType::Object: ok = type == "object" && integer; if (ok) out.intValue = *integer; break;
    }
    if (!ok) w.Fail(rule.name, std::string("expected ") + TypeName(rule.type) + ", got " + type + " " + Shown(v));
    // An id of 0 means that no object was chosen. Refusing it here gives a clearer message than
    // the failed lookup in CheckLevel would.
    if (rule.type == PType::Object && out.intValue == 0) w.Fail(rule.name, "missing (the reference is not set)");
    return out;
}

// Checks a "properties" array against the rules; rules without a default must be present.
std::map<std::string, TiledProperty> ReadProperties(const json& owner, const std::vector<PropRule>& rules,
                                                    const Where& w) {
    std::map<std::string, TiledProperty> out;
    auto it = owner.find("properties");
    if (it != owner.end()) {
        if (!it->is_array()) w.Fail("properties", "expected an array");
        for (const auto& p : *it) {
            // An entry that is not an object gets an empty name, matches no rule, and is reported
            // under "properties".
            std::string name = p.is_object() ? Text(p, "name", w) : "";
            auto rule = std::find_if(rules.begin(), rules.end(), [&](const PropRule& s) { return name == s.name; });
            if (rule == rules.end()) w.Fail(name.empty() ? "properties" : name, "unknown property");
            // If a name occurs twice, the later entry replaces the earlier one.
            out[name] = ReadValue(p, *rule, w);
        }
    }
    // Runs even when the owner has no "properties" at all, so required ones are still reported as
    // missing.
    for (const auto& s : rules)
        if (!s.optional && !out.count(s.name)) w.Fail(s.name, "missing");
    return out;
}

std::vector<eng::Vec2> ReadPoints(const json& arr, const char* field, const Where& w) {
    if (!arr.is_array()) w.Fail(field, "expected an array of points");
    std::vector<eng::Vec2> out;
    for (const auto& p : arr) {
        if (!p.is_object()) w.Fail(field, "expected points {x, y}");
        float x = Number(p, "x", NAN, w), y = Number(p, "y", NAN, w);
        if (std::isnan(x) || std::isnan(y)) w.Fail(field, "a point lacks x or y");
        // Relative to the object, which lies on the map: a point may reach across it and its margins.
        CheckRange(x, -(kMapWidthPx + 2 * kMarginPx), kMapWidthPx + 2 * kMarginPx, field, w);
        CheckRange(y, -(kMapHeightPx + 2 * kMarginPx), kMapHeightPx + 2 * kMarginPx, field, w);
        // Tiled's y grows downwards and the world's upwards, hence the minus. The points stay
        // relative to the object and unrotated; WorldPoints adds position and rotation.
        out.push_back({x / TiledLevelLoader::kPixelsPerUnit, -y / TiledLevelLoader::kPixelsPerUnit});
    }
    return out;
}

Shape ReadShape(const json& o, LevelPiece& piece, const Where& w) {
    // These are refused first; otherwise a tile object, which carries none of the marks tested
    // below, would pass as a rectangle.
    for (const char* unsupported : {"gid", "text", "template"})
        if (o.contains(unsupported)) w.Fail(unsupported, "tile, text and template objects are not used in levels");
    if (Flag(o, "point", w)) return Shape::Point;
    if (Flag(o, "ellipse", w)) return Shape::Ellipse;
    if (o.contains("polygon")) {
        piece.points = ReadPoints(o["polygon"], "polygon", w);
        if (piece.points.size() < 3) w.Fail("polygon", "needs at least 3 points, has " + std::to_string(piece.points.size()));
        return Shape::Polygon;
    }
    if (o.contains("polyline")) {
        piece.points = ReadPoints(o["polyline"], "polyline", w);
        if (piece.points.size() < 2) w.Fail("polyline", "needs at least 2 points, has " + std::to_string(piece.points.size()));
        return Shape::Polyline;
    }
    // A rectangle has no mark of its own in the map, so it is what remains when the others are
    // ruled out.
    return Shape::Rectangle;
}

// Tiled rotates clockwise (y down) about the object's top-left corner; the world turns counter-clockwise.
void PlacePiece(const json& o, LevelPiece& piece, const Where& w) {
    float x = Number(o, "x", NAN, w), y = Number(o, "y", NAN, w);
    if (std::isnan(x)) w.Fail("x", "missing");
    if (std::isnan(y)) w.Fail("y", "missing");
    CheckRange(x, -kMarginPx, kMapWidthPx + kMarginPx, "x", w);
    CheckRange(y, -kMarginPx, kMapHeightPx + kMarginPx, "y", w);
    // Negated for the world's opposite turning direction: 90 in Tiled becomes -90 here.
    piece.rotation = -Number(o, "rotation", 0, w);
    CheckRange(piece.rotation, -360, 360, "rotation", w);
    eng::Vec2 origin = TiledLevelLoader::PixelToWorld({x, y});
    piece.position = origin;
    // Points, polygons and polylines are placed by their origin and keep the default size.
    // piece.shape must already be set, so ReadShape has to run first.
    if (piece.shape != Shape::Rectangle && piece.shape != Shape::Ellipse) return;
    float width = Number(o, "width", 0, w), height = Number(o, "height", 0, w);
    // Zero needs its own test because CheckRange accepts its lower bound.
    if (width <= 0) w.Fail("width", "must be above 0");
    if (height <= 0) w.Fail("height", "must be above 0");
    CheckRange(width, 0, kMapWidthPx + 2 * kMarginPx, "width", w);
    CheckRange(height, 0, kMapHeightPx + 2 * kMarginPx, "height", w);
    piece.size = eng::Vec2{width, height} / TiledLevelLoader::kPixelsPerUnit;
    // Moves from the top-left corner to the centre, turning the half-size along with the object.
    // For a 4 by 2 rectangle the offset is (2, -1) unrotated; with 90 degrees clockwise in Tiled
    // it becomes (-1, -2).
    piece.position = origin + eng::Rotate({piece.size.x / 2, -piece.size.y / 2}, piece.rotation);
}

std::string ClassOf(const json& o, const std::string& layerName, const Where& w) {
    // The class may stand under either key, and "class" wins when both are filled. An explicit
    // class also wins over the fallback of the obstacle layer.
    std::string cls = Text(o, "class", w);
    if (cls.empty()) cls = Text(o, "type", w);
    if (cls.empty() && layerName == kObstacleLayer) return kObstacleLayer;
    if (cls.empty()) w.Fail("type", "the object has no class (only objects of the \"CantDrawOver\" layer may go without)");
    return cls;
}

void CheckHive(const LevelPiece& p, const Where& w) {
    // Runs after ReadProperties, which guarantees that both required properties are there.
    CheckRange(p.Property("beeCounts")->intValue, 0, kMaxBeesPerHive, "beeCounts", w);
    float interval = p.Property("eachTimeSpwan")->floatValue;
    if (interval <= 0) w.Fail("eachTimeSpwan", "must be above 0 (seconds between two bees)");
    CheckRange(interval, 0, kMaxSpawnInterval, "eachTimeSpwan", w);
}

LevelPiece ReadPiece(const json& o, const std::string& layerName, const Where& file) {
    if (!o.is_object()) file.Fail("objects", "expected objects");
    auto idIt = o.find("id");
    std::optional<int> id = idIt == o.end() ? std::nullopt : IntOf(*idIt);
    // Reported against the file because there is no id to name the object by. Zero is refused as
    // it already means "the map" in Where and "not set" in a reference.
    if (!id || *id <= 0) file.Fail("id", "an object without a valid id");
    LevelPiece piece;
    piece.id = *id;
    Where w = file.At(piece.id, "");
    piece.kind = ClassOf(o, layerName, w);
    // From here on messages name the class as well as the id.
    w.kind = piece.kind;
    const PieceKind* kind = FindPieceKind(piece.kind);
    if (!kind) w.Fail(o.contains("class") ? "class" : "type", "unknown class \"" + piece.kind + "\"");
    piece.name = Text(o, "name", w);
    // The order matters: PlacePiece reads the shape, and the class check reads the size and
    // properties filled in before it.
    piece.shape = ReadShape(o, piece, w);
    if (std::find(kind->shapes.begin(), kind->shapes.end(), piece.shape) == kind->shapes.end())
        w.Fail("shape", "a " + piece.kind + " cannot be " + ShapeName(piece.shape));
    PlacePiece(o, piece, w);
    piece.properties = ReadProperties(o, kind->props, w);
    // Classes such as GatherPoint set no check, so the pointer may be null.
    if (kind->check) kind->check(piece, w);
    return piece;
}

void ReadLayer(const json& layer, const Where& w, TiledLevel& level) {
    if (!layer.is_object()) w.Fail("layers", "expected layer objects");
    std::string name = Text(layer, "name", w);
    if (Text(layer, "type", w) != "objectgroup")
        w.Fail("layers", "layer \"" + name + "\" is not an object layer (levels use object layers only)");
    auto objects = layer.find("objects");
    // A layer without an object list counts as empty.
    if (objects == layer.end()) return;
    if (!objects->is_array()) w.Fail("objects", "layer \"" + name + "\": expected an array");
    // Pieces keep the order of the map's layers and objects, which is also the order ToTemplate
    // builds them in.
    for (const auto& o : *objects) level.pieces.push_back(ReadPiece(o, name, w));
}

void CheckMapShape(const json& map, const Where& w) {
    if (!map.is_object()) w.Fail("type", "not a Tiled map");
    if (Text(map, "type", w) != "map") w.Fail("type", "not a Tiled map");
    if (Text(map, "orientation", w) != "orthogonal") w.Fail("orientation", "must be orthogonal");
    if (Flag(map, "infinite", w)) w.Fail("infinite", "must be false");
    auto expect = [&](const char* key, int value) {
        auto v = map.contains(key) ? IntOf(map[key]) : std::nullopt;
        // A missing or non-integer entry is an empty optional, which compares unequal to any int,
        // so it gets the same message as a wrong number.
        if (v != value) w.Fail(key, "must be " + std::to_string(value));
    };
    expect("width", TiledLevelLoader::kMapWidth);
    expect("height", TiledLevelLoader::kMapHeight);
    expect("tilewidth", TiledLevelLoader::kTileSize);
    expect("tileheight", TiledLevelLoader::kTileSize);
    if (!map.contains("layers") || !map["layers"].is_array()) w.Fail("layers", "missing");
}

void ReadMapProperties(const json& map, const Where& w, TiledLevel& level) {
    static const std::vector<PropRule> rules = {
        Optional("timeToEndLv", PType::Float),
        Optional("maxLenghtLine", PType::Float),
        Optional("coinTakePerScore", PType::Int),
        Optional("showHintAtStart", PType::Bool),
        Optional("idea", PType::String),
    };
    auto props = ReadProperties(map, rules, w);
    // Properties the map leaves out keep the defaults of TiledLevel. The checks below apply to
    // those defaults as well.
    if (props.count("timeToEndLv")) level.timeToEndLv = props["timeToEndLv"].floatValue;
    if (props.count("maxLenghtLine")) level.maxLenghtLine = props["maxLenghtLine"].floatValue;
    if (props.count("coinTakePerScore")) level.coinTakePerScore = props["coinTakePerScore"].intValue;
    if (props.count("showHintAtStart")) level.showHintAtStart = props["showHintAtStart"].boolValue;
    if (props.count("idea")) level.idea = props["idea"].text;
    // A countdown that never reaches zero would be a level that never ends.
    if (level.timeToEndLv <= 0) w.Fail("timeToEndLv", "must be above 0 (the level is won when it runs out)");
    CheckRange(level.timeToEndLv, 0, kMaxCountdown, "timeToEndLv", w);
    if (level.maxLenghtLine <= 0) w.Fail("maxLenghtLine", "must be above 0");
    CheckRange(level.maxLenghtLine, 0, kMaxInkBudget, "maxLenghtLine", w);
    CheckRange(level.coinTakePerScore, 0, kMaxCoinsPerStar, "coinTakePerScore", w);
}


// Ids unique, references resolved to objects of the right class, the level-wide rules kept.
void CheckLevel(const TiledLevel& level, const Where& file) {
    // Duplicates are ruled out first because Find returns the first match, which would make a
    // reference to a repeated id ambiguous.
    std::set<int> ids;
    for (const auto& p : level.pieces)
        if (!ids.insert(p.id).second) file.At(p.id, p.kind).Fail("id", "used by two objects");
    int hints = 0;
    for (const auto& p : level.pieces) {
        Where w = file.At(p.id, p.kind);
        // The counter moves only for a Hint, so the message names the second one.
        if (p.kind == kHintClass && ++hints > 1) w.Fail("type", "a level has one Hint");
        for (const auto& rule : FindPieceKind(p.kind)->props) {
            const TiledProperty* prop = p.Property(rule.name);
            if (!prop || rule.type != PType::Object) continue;
            const LevelPiece* target = level.Find(prop->intValue);
            if (!target) w.Fail(rule.name, "refers to no object (id " + std::to_string(prop->intValue) + ")");
            // Both sides are compared as text, since kind is a std::string. A rule without
            // refersTo accepts an object of any class.
            if (rule.refersTo && target->kind != rule.refersTo)
                w.Fail(rule.name, "refers to object " + std::to_string(target->id) + ", a " + target->kind +
                                      ", not a " + rule.refersTo);
        }
    }
    if (level.OfKind(kDogClass).empty()) file.Fail("objects", "the level has no Dobbo to protect");
    if (level.pieces.size() > kMaxObjects)
        file.Fail("objects", "the level has " + std::to_string(level.pieces.size()) + " objects; at most " +
                                 std::to_string(kMaxObjects));
    const auto hives = level.OfKind(kHiveClass);
    if (hives.size() > kMaxHives)
        file.Fail("objects", "the level has " + std::to_string(hives.size()) + " hives; at most " + std::to_string(kMaxHives));
    // The sum is bounded: the object count was limited above and CheckHive caps each hive at 200.
    long long bees = 0;
    for (const LevelPiece* h : hives)
        if (const TiledProperty* count = h->Property("beeCounts")) bees += count->intValue;
    if (bees > kMaxBeesInAll)
        file.Fail("beeCounts", "the level's hives hold " + std::to_string(bees) + " bees in all; at most " +
                                   std::to_string(kMaxBeesInAll));
    std::size_t points = 0;
    for (const auto& p : level.pieces) points += p.points.size();
    if (points > kMaxPointsInAll)
        file.Fail("polygon", "the level's polygons and polylines have " + std::to_string(points) +
                                 " points in all; at most " + std::to_string(kMaxPointsInAll));
}

}  // namespace

std::vector<eng::Vec2> LevelPiece::WorldPoints() const {
    std::vector<eng::Vec2> out;
    // Rotation comes before the shift because the points are relative to the object's origin.
    for (auto p : points) out.push_back(position + eng::Rotate(p, rotation));
    return out;
}

const TiledProperty* LevelPiece::Property(const std::string& key) const {
    auto it = properties.find(key);
    return it == properties.end() ? nullptr : &it->second;
}

const LevelPiece* TiledLevel::Find(int id) const {
    // A linear search; the pointer refers into pieces and becomes invalid when that vector
    // changes.
    for (const auto& p : pieces)
        if (p.id == id) return &p;
    return nullptr;
}

std::vector<const LevelPiece*> TiledLevel::OfKind(const std::string& kind) const {
    std::vector<const LevelPiece*> out;
    for (const auto& p : pieces)
        if (p.kind == kind) out.push_back(&p);
    return out;
}

std::vector<eng::Vec2> TiledLevel::HintPoints() const {
    auto hints = OfKind(kHintClass);
    // Empty when the level has no Hint; CheckLevel allows at most one, so the first is the one.
    return hints.empty() ? std::vector<eng::Vec2>{} : hints.front()->WorldPoints();
}

eng::Vec2 TiledLevelLoader::PixelToWorld(eng::Vec2 px) {
    // Puts the map's centre at the world's origin and flips y: pixel (0, 0) becomes (-kMapWidth /
    // 2, kMapHeight / 2), the top-left corner. Dividing by 2.0f keeps the half when a dimension is
    // odd.
    return {px.x / kPixelsPerUnit - kMapWidth / 2.0f, kMapHeight / 2.0f - px.y / kPixelsPerUnit};
}

TiledLevel TiledLevelLoader::Parse(const json& map, const std::string& file) {
    Where w{file, 0, ""};
    // Must come first: map is const, and reading a missing key such as "layers" from a const JSON
    // object is undefined.
    CheckMapShape(map, w);
    TiledLevel level;
    level.file = file;
    ReadMapProperties(map, w, level);
    for (const auto& layer : map["layers"]) ReadLayer(layer, w, level);
    CheckLevel(level, w);
    return level;
}

TiledLevel TiledLevelLoader::Read(const std::string& path) {
    std::error_code ec;
    // With ec passed in, a path that cannot be examined does not throw here; it goes on to the
    // reader below.
    if (std::filesystem::is_directory(path, ec)) throw eng::DataError(path + ": is a folder, not a level file (.tmj)");
    // The shared reader refuses pipes and devices before opening them (a pipe would block the start), files
    // past the data size limit, and nesting deeper than its limit while parsing (a value thousands of arrays
    // deep would overflow the stack later).
    const std::shared_ptr<const json> map = eng::ReadJsonShared(path);
    try {
        return Parse(*map, path);
    } catch (const json::exception& e) {
        // Every field is checked on the way; this is the last guard, so a slip is a message, not an abort.
        throw eng::DataError(path + ": unexpected value: " + e.what());
    }
}

eng::Template TiledLevelLoader::ToTemplate(const TiledLevel& level, eng::TemplateLibrary& library) {
    eng::Template t;
    t.source_ = level.file;
    // The root is named after the file without folder or extension: "maps/level3.tmj" gives
    // "level3".
    std::string stem = std::filesystem::path(level.file).stem().string();
    t.root_.name = stem.empty() ? "Level" : stem;
    // The two lists start as explicit empty arrays, so they are arrays even when nothing is added,
    // as for a level without hives.
    json controller = {{"timeToEndLv", level.timeToEndLv}, {"maxLenghtLine", level.maxLenghtLine},
                       {"coinTakePerScore", level.coinTakePerScore}, {"showHintAtStart", level.showHintAtStart},
                       {"listObjProtected", json::array()}, {"listTargetSpawbBee", json::array()}};
    BuildContext ctx{library, level, t.root_, controller};
    for (const auto& p : level.pieces) FindPieceKind(p.kind)->build(ctx, p);
    // Added after the loop because the build functions fill controller through ctx; a copy taken
    // earlier would lack the hint, the protected objects and the hives. It goes in front of any
    // other component on the root.
    t.root_.components.insert(t.root_.components.begin(), {"LevelController", controller});
    return t;
}

eng::GameObject* TiledLevelLoader::Build(eng::Scene& scene, const TiledLevel& level, eng::GameObject* parent) {
    // The template is complete before Instantiate runs, so an error while building it leaves the
    // scene without a half-made level.
    return scene.Instantiate(ToTemplate(level, scene.templates()), parent);
}

eng::GameObject* TiledLevelLoader::Load(eng::Scene& scene, const std::string& path, eng::GameObject* parent) {
    return Build(scene, Read(path), parent);
}

}  // namespace game
