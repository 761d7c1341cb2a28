// The lion mode: the map classes and how each becomes objects.
#include "game/maps/TiledBuild.h"

namespace game::tiled {

namespace {

constexpr const char* kLionClass = "Lion";
constexpr const char* kLionTemplate = "Lion";
constexpr float kMaxLionForce = 1000;    // a push far beyond this flings the lion off the map in a frame
constexpr float kMaxAttackDistance = 40; // wider than the map: bites at once

void BuildLion(BuildContext& ctx, const LevelPiece& p) {
    Node& lion = AddNode(ctx, ctx.library.Get(kLionTemplate).root(), p);
    json& fields = ComponentFields(lion, "LionMovement", kLionTemplate);
    for (const char* key : {"moveSpeed", "distacneAttack"})
        if (const TiledProperty* v = p.Property(key)) fields[key] = v->floatValue;
}

void CheckLion(const LevelPiece& p, const Where& w) {
    if (const TiledProperty* v = p.Property("moveSpeed")) CheckRange(v->floatValue, 0, kMaxLionForce, "moveSpeed", w);
    if (const TiledProperty* v = p.Property("distacneAttack"))
        CheckRange(v->floatValue, 0, kMaxAttackDistance, "distacneAttack", w);
}

}  // namespace

std::vector<PieceKind> LionPieceKinds() {
    return {
        {kLionClass,
         {Shape::Point},
         {Optional("moveSpeed", PType::Float), Optional("distacneAttack", PType::Float)},
         BuildLion,
         CheckLion},
    };
}

}  // namespace game::tiled
