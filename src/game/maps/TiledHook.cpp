// The hook variant: the map classes and how each becomes objects.
#include "game/maps/TiledBuild.h"

namespace game::tiled {

namespace {

constexpr const char* kSpiderClass = "Spider";
constexpr const char* kCatchClass = "ToNhen";
constexpr const char* kSpiderTemplate = "Spider";
constexpr const char* kCatchTemplate = "ToNhen";
constexpr const char* kHookName = "luoiCau";  // the scripts and the drawn line find the hook by this name

struct SpiderDefaults {
    float speed = 5.0f, angleMax = 70.0f, ropeLength = 3.0f, speedBegin = 4.0f;
};

float FloatOr(const LevelPiece& p, const char* key, float def) {
    // Falls back to def when the map leaves the property out; a value the map does set, 0
    // included, is kept.
    const TiledProperty* v = p.Property(key);
    return v ? v->floatValue : def;
}

Node* FindChild(Node& n, const std::string& name) {
    for (auto& c : n.children)
        if (c.name == name) return &c;
    return nullptr;
}

void CheckSpider(const LevelPiece& p, const Where& w) {
    CheckRange(FloatOr(p, "speed", 0), 0, 50, "speed", w);
    CheckRange(FloatOr(p, "angleMax", 0), 0, 90, "angleMax", w);
    // The fallback here is 1, since 0 would fail the lower bound of 0.5 and refuse a Spider that
    // simply leaves ropeLength out.
    CheckRange(FloatOr(p, "ropeLength", 1), 0.5, 30, "ropeLength", w);
    CheckRange(FloatOr(p, "speedBegin", 0), 0, 30, "speedBegin", w);
}

void BuildSpider(BuildContext& ctx, const LevelPiece& p) {
    // Counted at build time because CheckSpider sees one piece and not the level around it.
    if (ctx.level.OfKind(kSpiderClass).size() > 1)
        Where{ctx.level.file, p.id, p.kind}.Fail("type", "a level has one Spider (its hook is found by name)");
    SpiderDefaults d;
    Node& spider = AddNode(ctx, ctx.library.Get(kSpiderTemplate).root(), p);
    json& swing = ComponentFields(spider, "SpiderScript", kSpiderTemplate);
    swing["speed"] = FloatOr(p, "speed", d.speed);
    swing["angleMax"] = FloatOr(p, "angleMax", d.angleMax);
    Node* hook = FindChild(spider, kHookName);
    if (!hook) throw eng::DataError(std::string("template '") + kSpiderTemplate + "' has no child '" + kHookName + "'");
    // The hook hangs straight down, so the length goes in as negative y: the default of 3 puts it
    // at (0, -3), replacing the template's own position.
    hook->position = {0.0f, -FloatOr(p, "ropeLength", d.ropeLength)};
    ComponentFields(*hook, "LuoiCauScript", kSpiderTemplate)["speedBegin"] = FloatOr(p, "speedBegin", d.speedBegin);
}

void CheckCatch(const LevelPiece& p, const Where& w) {
    // Exact comparison works: both sides were divided by the same pixels-per-unit constant, so
    // equal pixel sizes stay equal.
    if (p.size.x != p.size.y) w.Fail("height", "a ToNhen is a circle: width and height must be equal");
}

// The template's hoop has radius 1; the map's circle scales it.
void BuildCatch(BuildContext& ctx, const LevelPiece& p) {
    Node n = ctx.library.Get(kCatchTemplate).root();
    // A circle 3 units wide gets scale 1.5. AddNode overwrites name, position and rotation but
    // leaves the scale alone.
    n.scale = {p.size.x / 2, p.size.y / 2};
    AddNode(ctx, std::move(n), p);
}

}  // namespace

// PieceKinds in the loader appends this list to its own and finds the build and check functions
// through it.
std::vector<PieceKind> HookPieceKinds() {
    return {
        {kSpiderClass,
         {Shape::Point},
         {Optional("speed", PType::Float), Optional("angleMax", PType::Float), Optional("ropeLength", PType::Float),
          Optional("speedBegin", PType::Float)},
         BuildSpider,
         CheckSpider},
        {kCatchClass, {Shape::Ellipse}, {}, BuildCatch, CheckCatch},
    };
}

}  // namespace game::tiled
