// Moving and rotating props: the map classes and how each becomes objects.
#include "game/maps/TiledBuild.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/tween.h"

namespace game::tiled {

namespace {

constexpr const char* kMoverClass = "ObjMoveRangeController";
constexpr const char* kSpinnerClass = "ObjectRotationController";
constexpr const char* kWayPointClass = "WayPoint";
constexpr const char* kMoverTemplate = "MovingPlatform";
constexpr const char* kSpinnerTemplate = "Spinner";

// Ceiling of speedOrTimeValue while usingSpeed is off, when the value is the seconds one leg
// takes; CheckMover switches to kMaxSpeed when it is on.
constexpr float kMaxLegSeconds = 600;
constexpr float kMaxSpeed = 60;        // units per second; faster than a step can carry a body is a jump
constexpr float kMaxTurnPerFrame = 90; // degrees; likewise
constexpr float kPlatformFriction = 0.9f;  // what rides on a platform stays on it

// A steel girder: orange web, darker flanges and end plates, a light zigzag truss, dark bolts.
const eng::Color kGirder{0.95f, 0.58f, 0.16f, 1.0f};
const eng::Color kGirderDeep{0.84f, 0.43f, 0.1f, 1.0f};
const eng::Color kFlange{0.66f, 0.3f, 0.09f, 1.0f};
const eng::Color kTruss{1.0f, 0.78f, 0.36f, 1.0f};
const eng::Color kBolt{0.36f, 0.18f, 0.07f, 1.0f};
const eng::Color kRail{0.2f, 0.27f, 0.4f, 0.6f};
constexpr float kRailWidth = 0.16f, kRailDash = 0.25f, kRailGap = 0.2f;
// A spinner: red arms with a white stripe, a grey hub with a light ring and a bolt.
const eng::Color kArm{0.86f, 0.25f, 0.28f, 1.0f};
const eng::Color kArmDeep{0.66f, 0.15f, 0.2f, 1.0f};
const eng::Color kArmStripe{1.0f, 0.92f, 0.9f, 1.0f};
const eng::Color kHub{0.42f, 0.45f, 0.53f, 1.0f};
const eng::Color kHubRing{0.76f, 0.79f, 0.86f, 1.0f};
// Base sorting orders in the Platform layer. A mover's parts use 4 to 6 and a spinner's 6 to 10,
// so an offset added to either shifts how the two overlap.
constexpr int kMoverOrder = 4, kSpinnerOrder = 6;

// The fields that the shape helpers share; each caller merges its own shape, size and offset into
// the result with update.
json Look(int order, eng::Color c) {
    return {{"sortingLayer", "Platform"}, {"sortingOrder", order}, {"color", Color(c)}};
}

void AddBox(Node& n, int order, eng::Color c, eng::Vec2 size, eng::Vec2 at) {
    json look = Look(order, c);
    look.update({{"shape", "box"}, {"size", {size.x, size.y}}, {"offset", {at.x, at.y}}});
    n.components.push_back({"ShapeRenderer", look});
}

void AddCircle(Node& n, int order, eng::Color c, float radius, eng::Vec2 at) {
    json look = Look(order, c);
    look.update({{"shape", "circle"}, {"radius", radius}, {"offset", {at.x, at.y}}});
    n.components.push_back({"ShapeRenderer", look});
}

void AddPolygon(Node& n, int order, eng::Color c, const std::vector<eng::Vec2>& points) {
    json look = Look(order, c);
    look.update({{"shape", "polygon"}, {"points", Points(points)}});
    n.components.push_back({"ShapeRenderer", look});
}

// A bar from a to b of the given thickness, as a quad.
std::vector<eng::Vec2> Strut(eng::Vec2 a, eng::Vec2 b, float thickness) {
    // The side vector is the direction turned a quarter and cut to half the thickness. From (0,0)
    // to (1,0) with thickness 0.2 it is (0,0.1), which gives the corners (0,-0.1), (1,-0.1),
    // (1,0.1), (0,0.1), in counter-clockwise order.
    eng::Vec2 d = (b - a).Normalized();
    eng::Vec2 side{-d.y * thickness / 2, d.x * thickness / 2};
    return {a - side, b - side, b + side, a + side};
}

// Draws the girder centred on the node's origin from the rectangle's size alone: web, flanges and
// end plates first, then either a truss or a row of bolts in the space left between them.
void AddGirderLook(Node& n, eng::Vec2 size) {
    float hw = size.x / 2, hh = size.y / 2;
    json web = Look(kMoverOrder, kGirder);
    web.update({{"shape", "box"}, {"size", {size.x, size.y}}, {"colorBottom", Color(kGirderDeep)}});
    n.components.push_back({"ShapeRenderer", web});
    // The caps keep the trim in proportion on small pieces: the two flanges take at most 44% of
    // the height and the two plates at most 20% of the width. A 4 by 1 girder gets 0.14 for both.
    float flange = std::min(0.14f, size.y * 0.22f), plate = std::min(0.14f, size.x * 0.1f);
    AddBox(n, kMoverOrder + 1, kFlange, {size.x, flange}, {0, hh - flange / 2});
    AddBox(n, kMoverOrder + 1, kFlange, {size.x, flange}, {0, -hh + flange / 2});
    AddBox(n, kMoverOrder + 1, kFlange, {plate, size.y}, {-hw + plate / 2, 0});
    AddBox(n, kMoverOrder + 1, kFlange, {plate, size.y}, {hw - plate / 2, 0});
    // The free space inside the trim. For the 4 by 1 girder it is 0.72 high and 3.72 wide; the
    // height falls below the 0.2 a truss needs once the piece is lower than about 0.36 units.
    float inner = size.y - 2 * flange, left = -hw + plate, span = size.x - 2 * plate;
    // A plank too thin for a truss gets one row of bolts down its middle instead.
    if (inner < 0.2f || span <= 0) {
        // About one bolt per 0.7 units and at least two. Each sits in the middle of its equal
        // share of the span, hence the half added to i below.
        int bolts = std::max(2, static_cast<int>(span / 0.7f));
        for (int i = 0; i < bolts; ++i)
            AddCircle(n, kMoverOrder + 2, kBolt, std::min(0.06f, size.y * 0.25f), {left + span * (i + 0.5f) / bolts, 0});
        return;
    }
    // The bay count is rounded so that each bay is about 1.1 times as wide as it is high, then the
    // span is divided evenly. With 3.72 by 0.72 that is 3.72 / 0.792, or 4.7, so 5 bays of 0.744.
    // The minimum of one keeps the division below from being by zero.
    int bays = std::max(1, static_cast<int>(std::round(span / (inner * 1.1f))));
    float bay = span / bays, bolt = std::min(0.055f, flange * 0.4f);
    // Each bay is one strut up to the middle of the top flange and one down again. The 0.04 insets
    // keep the feet of neighbouring struts apart where two bays meet.
    for (int i = 0; i < bays; ++i) {
        float x0 = left + bay * i, x1 = x0 + bay / 2, x2 = x0 + bay;
        eng::Vec2 lo0{x0, -inner / 2}, hi{x1, inner / 2}, lo1{x2, -inner / 2};
        AddPolygon(n, kMoverOrder + 1, kTruss, Strut(lo0 + eng::Vec2{0.04f, 0}, hi, 0.07f));
        AddPolygon(n, kMoverOrder + 1, kTruss, Strut(hi, lo1 - eng::Vec2{0.04f, 0}, 0.07f));
        AddCircle(n, kMoverOrder + 2, kBolt, bolt, {x1, hh - flange / 2});
        AddCircle(n, kMoverOrder + 2, kBolt, bolt, {x0 + (i == 0 ? plate : 0), -hh + flange / 2});
    }
    // A bay draws just the bolt at its left foot, since its right foot is the next bay's left one;
    // the last right foot gets its bolt here.
    AddCircle(n, kMoverOrder + 2, kBolt, bolt, {hw - plate, -hh + flange / 2});
}

// The average of the corners, not the centre of the area, so it leans towards a side with many
// points. The list must not be empty, as the sum is divided by its size.
eng::Vec2 Centroid(const std::vector<eng::Vec2>& pts) {
    eng::Vec2 c;
    for (auto p : pts) c = c + p;
    return c * (1.0f / static_cast<float>(pts.size()));
}

// Any other outline: the girder's colours, a bolt in each corner.
void AddPlateLook(Node& n, const std::vector<eng::Vec2>& outline) {
    AddPolygon(n, kMoverOrder, kGirder, outline);
    eng::Vec2 c = Centroid(outline);
    for (auto p : outline) {
        // The bolt sits 0.18 units in from the corner, towards the centroid. A corner within 0.3
        // of the centroid gets none, which stops bolts crowding in a small plate and keeps the
        // division by d away from zero.
        eng::Vec2 in = c - p;
        float d = in.Length();
        if (d > 0.3f) AddCircle(n, kMoverOrder + 2, kBolt, 0.06f, p + in * (0.18f / d));
    }
}

// The collider comes from the piece itself and the drawing follows the same outline.
// PropPieceKinds lists rectangles and polygons for this class, so whatever is not a rectangle is
// drawn from its points.
void AddMoverShape(Node& n, const LevelPiece& p) {
    AddPieceCollider(n, p, {{"friction", kPlatformFriction}});
    if (p.shape == Shape::Rectangle) AddGirderLook(n, p.size);
    else AddPlateLook(n, p.points);
}

// "Line, Dobbo" -> {"Line", "Dobbo"}: split at commas, spaces round each tag dropped.
std::vector<std::string> SplitTags(const std::string& text) {
    // Empty tags are kept so that CheckMover can report them: "Line," gives {"Line", ""}, and an
    // empty text gives one empty tag, not an empty list.
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = text.find(',', start);
        std::string tag = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::size_t a = tag.find_first_not_of(" \t"), b = tag.find_last_not_of(" \t");
        out.push_back(a == std::string::npos ? "" : tag.substr(a, b - a + 1));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

// A property missing from the map gives def, so the default lives at the call: moveInStart is on
// unless the map turns it off, the other switches are off.
bool Flag(const LevelPiece& p, const char* name, bool def) {
    const TiledProperty* v = p.Property(name);
    return v ? v->boolValue : def;
}

// The dotted path a platform follows, left in place while the platform travels it.
void AddRail(BuildContext& ctx, const LevelPiece& p, std::vector<eng::Vec2> path) {
    // The rail hangs under the level's root, not under the platform, and its points are not local,
    // so the platform's movement does not carry it along.
    Node rail;
    rail.name = NodeName(p) + "_rail";
    rail.components.push_back({"LineRenderer", {{"sortingLayer", "Default"}, {"useLocal", false},
                                                {"points", Points(path)}, {"startWidth", kRailWidth},
                                                {"endWidth", kRailWidth}, {"color", Color(kRail)},
                                                {"dash", kRailDash}, {"gap", kRailGap}}});
    ctx.root.children.push_back(std::move(rail));
}

// True when q lies within 0.05 units of the stretch from a to b. For q (2,0.03) between (0,0) and
// (4,0), t is 8/16, the nearest point (2,0) and the distance 0.03, so it counts. The clamp makes
// points beyond an end measure to that end.
bool OnSegment(eng::Vec2 q, eng::Vec2 a, eng::Vec2 b) {
    eng::Vec2 ab = b - a;
    float len2 = ab.SqrLength();
    // Both ends in one place: there is no direction to project on, and dividing by len2 would
    // fail.
    if (len2 == 0) return eng::Vec2::Distance(q, a) < 0.05f;
    float t = std::clamp(eng::Vec2::Dot(q - a, ab) / len2, 0.0f, 1.0f);
    return eng::Vec2::Distance(q, a + ab * t) < 0.05f;
}

void BuildMover(BuildContext& ctx, const LevelPiece& p) {
    // A copy, so what is added here does not change the template in the library.
    Node n = ctx.library.Get(kMoverTemplate).root();
    AddMoverShape(n, p);
    json& f = ComponentFields(n, "ObjMoveRangeController", kMoverTemplate);
    // Used without a null test because farEnd is declared as a plain Reference in PropPieceKinds
    // and a checked level has its references resolved. Making it optional there needs a test here.
    const LevelPiece& far = *ctx.level.Find(p.Property("farEnd")->intValue);
    std::string back;
    eng::Vec2 backAt = p.position;
    if (const TiledProperty* r = p.Property("returnPoint")) {
        const LevelPiece& ret = *ctx.level.Find(r->intValue);
        back = NodeName(ret);
        backAt = ret.position;
    } else {
        // No return point: the platform comes back to where it was placed.
        Node start;
        // The controller is given its targets by node name, so the starting place needs a node of
        // its own; it goes under the root, where it does not travel with the platform.
        start.name = NodeName(p) + "_start";
        start.position = p.position;
        ctx.root.children.push_back(std::move(start));
        back = NodeName(p) + "_start";
    }
    // The way back comes first and the far end second.
    f["listTarget"] = {back, NodeName(far)};
    f["loop"] = Flag(p, "loop", false);
    f["usingSpeed"] = Flag(p, "usingSpeed", false);
    f["speedOrTimeValue"] = p.Property("speedOrTimeValue")->floatValue;
    f["moveInStart"] = Flag(p, "moveInStart", true);
    // The map stores the curve as an index into EaseNames, the same list the property rule is
    // built from. Without the property the template's own curve stays.
    if (const TiledProperty* ease = p.Property("moveCurve")) f["moveCurve"] = eng::EaseNames()[ease->intValue];
    // Either property is enough to add the component; drop without tags gives it an empty tag
    // list.
    const TiledProperty* tags = p.Property("tags");
    if (tags || p.Property("drop"))
        n.components.push_back({"StopMoveByCollider", {{"tags", tags ? SplitTags(tags->text) : std::vector<std::string>{}},
                                                       {"drop", Flag(p, "drop", false)}}});
    std::vector<eng::Vec2> path = {p.position, far.position};
    if (f["loop"].get<bool>() && !OnSegment(p.position, backAt, far.position)) path.push_back(backAt);
    if (f["loop"].get<bool>() && OnSegment(p.position, backAt, far.position)) path = {backAt, far.position};
    AddRail(ctx, p, path);
    AddNode(ctx, std::move(n), p);
}

// The unit of the value depends on usingSpeed, so the message and the limit do too: 100 fits as
// seconds per leg, where the limit is 600, but not as a speed, where it is 60.
void CheckMover(const LevelPiece& p, const Where& w) {
    float value = p.Property("speedOrTimeValue")->floatValue;
    bool speed = Flag(p, "usingSpeed", false);
    if (value <= 0) w.Fail("speedOrTimeValue", speed ? "must be above 0 (units per second)" : "must be above 0 (seconds per leg)");
    CheckRange(value, 0, speed ? kMaxSpeed : kMaxLegSeconds, "speedOrTimeValue", w);
    if (const TiledProperty* tags = p.Property("tags"))
        for (const auto& tag : SplitTags(tags->text))
            if (tag.empty()) w.Fail("tags", "an empty tag in \"" + tags->text + "\" (tags are split at commas)");
}

// Arms of a spinner, each a bar with round ends along the rectangle's width.
void AddArm(Node& n, eng::Vec2 size, bool upright) {
    // The round ends are part of the given width. A 4 by 1 rectangle gives reach 1.5 and radius
    // 0.5: a bar 3 long with circles at -1.5 and 1.5, again 4 overall. This needs a width above
    // the height, which CheckSpinner demands.
    float reach = (size.x - size.y) / 2, r = size.y / 2;
    // Turns a distance along the arm into an offset, so that the level and the upright arm share
    // the code below.
    auto at = [upright](float along) { return upright ? eng::Vec2{0, along} : eng::Vec2{along, 0}; };
    eng::Vec2 bar = upright ? eng::Vec2{size.y, size.x - size.y} : eng::Vec2{size.x - size.y, size.y};
    n.components.push_back({"BoxCollider", {{"size", {bar.x, bar.y}}}});
    for (float end : {-reach, reach}) n.components.push_back({"CircleCollider", {{"radius", r}, {"offset", {at(end).x, at(end).y}}}});
    json look = Look(kSpinnerOrder, kArm);
    look.update({{"shape", "box"}, {"size", {bar.x, bar.y}}});
    n.components.push_back({"ShapeRenderer", look});
    for (float end : {-reach, reach}) AddCircle(n, kSpinnerOrder, kArm, r, at(end));
    for (float end : {-reach, reach}) AddCircle(n, kSpinnerOrder + 1, kArmDeep, r * 0.45f, at(end));
    float stripe = size.y * 0.22f;
    AddBox(n, kSpinnerOrder + 1, kArmStripe, upright ? eng::Vec2{stripe, 2 * reach} : eng::Vec2{2 * reach, stripe}, {});
}

// The colliders and the drawing are made from the same numbers, so a change to one has to be made
// to the other. The hub is added for both shapes, at the node's origin.
void BuildSpinner(BuildContext& ctx, const LevelPiece& p) {
    Node n = ctx.library.Get(kSpinnerTemplate).root();
    float hub = 0.3f;
    if (p.shape == Shape::Rectangle) {
        AddArm(n, p.size, false);
        if (Flag(p, "cross", false)) AddArm(n, p.size, true);
        // The hub's radius grows with the arm: an arm 1 high gets 0.8, well past its half height
        // of 0.5, and thin arms stay at 0.3.
        hub = std::max(0.3f, p.size.y * 0.8f);
    } else {
        n.components.push_back({"PolygonCollider", {{"points", Points(p.points)}}});
        AddPolygon(n, kSpinnerOrder, kArm, p.points);
    }
    n.components.push_back({"CircleCollider", {{"radius", hub}}});
    AddCircle(n, kSpinnerOrder + 2, kHub, hub, {});
    AddCircle(n, kSpinnerOrder + 3, kHubRing, hub * 0.62f, {});
    AddCircle(n, kSpinnerOrder + 4, kHub, hub * 0.28f, {});
    json& f = ComponentFields(n, "ObjectRotationController", kSpinnerTemplate);
    // Without a speed in the map the template's value stays, whereas the two switches below are
    // written either way.
    if (const TiledProperty* s = p.Property("speed")) f["speed"] = s->floatValue;
    f["right"] = Flag(p, "right", false);
    f["roateInAwake"] = Flag(p, "roateInAwake", false);
    AddNode(ctx, std::move(n), p);
}

void CheckSpinner(const LevelPiece& p, const Where& w) {
    if (const TiledProperty* s = p.Property("speed")) CheckRange(s->floatValue, -kMaxTurnPerFrame, kMaxTurnPerFrame, "speed", w);
    // Equal sides are refused too, since AddArm would be left with a bar of no length.
    if (p.shape == Shape::Rectangle && p.size.x <= p.size.y)
        w.Fail("width", "a spinner's arm runs along its width, which must be more than its height");
    // The test is for the property's presence, so a polygon with cross set to false is refused as
    // well.
    if (p.shape != Shape::Rectangle && p.Property("cross")) w.Fail("cross", "only a rectangle spinner has arms to cross");
}

// A bare node with no components: it gives movers a named place to travel to.
void BuildWayPoint(BuildContext& ctx, const LevelPiece& p) { AddNode(ctx, Node{}, p); }

PropRule OptionalReference(const char* name, const char* cls) { return {name, PType::Object, {}, cls, true}; }

}  // namespace

// Each entry ties a class to its allowed shapes, property rules, builder and, where there is one,
// its check. The builders rely on these rules: BuildMover reads farEnd and speedOrTimeValue
// without testing for null, so both must stay required.
std::vector<PieceKind> PropPieceKinds() {
    return {
        {kMoverClass,
         {Shape::Rectangle, Shape::Polygon},
         {Reference("farEnd", kWayPointClass), OptionalReference("returnPoint", kWayPointClass),
          Required("speedOrTimeValue", PType::Float), Optional("loop", PType::Bool), Optional("usingSpeed", PType::Bool),
          OptionalOneOf("moveCurve", eng::EaseNames()), Optional("moveInStart", PType::Bool),
          Optional("tags", PType::String), Optional("drop", PType::Bool)},
         BuildMover,
         CheckMover},
        {kSpinnerClass,
         {Shape::Rectangle, Shape::Polygon},
         {Optional("speed", PType::Float), Optional("right", PType::Bool), Optional("roateInAwake", PType::Bool),
          Optional("cross", PType::Bool)},
         BuildSpinner,
         CheckSpinner},
        {kWayPointClass, {Shape::Point}, {}, BuildWayPoint},
    };
}

}  // namespace game::tiled
