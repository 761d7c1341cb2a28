#pragma once
// What the level loader shares with the files that add classes a map may use: the build context, the shape
// helpers and the property rules. Each group of classes (props, hazards, the lion, the hook variant) lists its
// own in a file of its own; TiledLevelLoader gathers them.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/template.h"
#include "game/maps/TiledLevelLoader.h"

namespace game::tiled {

using json = nlohmann::json;
using Shape = LevelPiece::Shape;
using PType = TiledProperty::Type;
using Node = eng::Template::Node;

struct BuildContext {
    eng::TemplateLibrary& library;
    const TiledLevel& level;
    Node& root;
    json& controller;  // the LevelController's fields
};

// Where an error is: the file, and the object when there is one.
struct Where {
    std::string file;
    int id = 0;
    std::string kind;

    [[noreturn]] void Fail(const std::string& field, const std::string& what) const;
    Where At(int objectId, const std::string& objectKind) const { return {file, objectId, objectKind}; }
};

// Unique within the level, so the controllers find their objects by name.
std::string NodeName(const LevelPiece& p);
// The node placed where the piece is and added under the level's root; returns the stored node.
Node& AddNode(BuildContext& ctx, Node node, const LevelPiece& p);
json Points(const std::vector<eng::Vec2>& points);
json Color(eng::Color c);
std::vector<eng::Vec2> EllipseOutline(eng::Vec2 size);
// The collider matching the piece's rectangle, circle, ellipse or polygon, with `fields` (material, trigger) added.
void AddPieceCollider(Node& n, const LevelPiece& p, json fields = json::object());
// A filled shape for the look and the matching collider of the piece's rectangle, ellipse or polygon.
void AddObstacleShape(Node& n, const LevelPiece& p);
// The fields of a template node's component of that type; a DataError naming the template when it has none.
json& ComponentFields(Node& n, const std::string& type, const std::string& templateName);
void CheckRange(double v, double lo, double hi, const char* field, const Where& w);

struct PropRule {
    const char* name;
    PType type;
    std::vector<std::string> enumNames;  // when set: one of these texts, or its index as an int
    const char* refersTo = nullptr;      // an object reference must point at this class (none: any class)
    bool optional = false;
};

PropRule Required(const char* name, PType type);
PropRule Optional(const char* name, PType type);
PropRule OneOf(const char* name, std::vector<std::string> names);
PropRule OptionalOneOf(const char* name, std::vector<std::string> names);
PropRule Reference(const char* name, const char* cls);

struct PieceKind {
    const char* name;
    std::vector<Shape> shapes;
    std::vector<PropRule> props;
    void (*build)(BuildContext&, const LevelPiece&);
    // Values the properties must keep beyond their types; may be null.
    void (*check)(const LevelPiece&, const Where&) = nullptr;
};

// The classes of each group, in the order the loader lists them.
std::vector<PieceKind> PropPieceKinds();    // moving and rotating props
std::vector<PieceKind> HazardPieceKinds();  // glass, drops, deadly zones
std::vector<PieceKind> LionPieceKinds();    // the lion mode
std::vector<PieceKind> HookPieceKinds();    // the hook variant

}  // namespace game::tiled
