#pragma once
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/math.h"

#include "engine/scene/template.h"
#include "game/level/StarBands.h"

namespace eng {
class Scene;
class GameObject;
}  // namespace eng

namespace game {

// A custom property as the map stores it; enum properties arrive as their index in Int.
struct TiledProperty {
    enum class Type { Int, Float, Bool, String, Object };
    Type type = Type::Int;
    int intValue = 0;       // Int, Object (the id of the object referred to)
    float floatValue = 0;   // Float
    bool boolValue = false; // Bool
    std::string text;       // String
    bool operator==(const TiledProperty&) const = default;
};

// One map object converted to world units (y up, the map's centre at the origin).
struct LevelPiece {
    enum class Shape { Point, Rectangle, Ellipse, Polygon, Polyline };
    int id = 0;
    std::string name;
    std::string kind;               // its class; obstacles of the "CantDrawOver" layer get "CantDrawOver"
    Shape shape = Shape::Point;
    eng::Vec2 position;             // the point, the centre of a rectangle or ellipse, the origin of a polygon
    float rotation = 0;             // degrees, counter-clockwise
    eng::Vec2 size;                 // rectangle and ellipse
    std::vector<eng::Vec2> points;  // polygon and polyline, relative to position before rotation
    std::map<std::string, TiledProperty> properties;

    std::vector<eng::Vec2> WorldPoints() const;
    const TiledProperty* Property(const std::string& key) const;
    bool operator==(const LevelPiece&) const = default;
};

// A level map, checked: every class known, every property present and typed, every reference resolved.
struct TiledLevel {
    std::string file;
    float timeToEndLv = 10;
    float maxLenghtLine = StarBands::kDefaultBudget;
    int coinTakePerScore = 10;
    bool showHintAtStart = false;
    std::string idea;  // the puzzle's idea, named in data/levels/ideas.json
    std::vector<LevelPiece> pieces;  // in map order

    const LevelPiece* Find(int id) const;
    std::vector<const LevelPiece*> OfKind(const std::string& kind) const;
    std::vector<eng::Vec2> HintPoints() const;  // empty when the level has no hint
};

// Reads Tiled maps (.tmj) into levels and builds their object trees.
// Everything wrong with a map is an eng::DataError naming the file, the object id and the field.
class TiledLevelLoader {
public:
    static constexpr float kPixelsPerUnit = 32.0f;
    static constexpr int kMapWidth = 20, kMapHeight = 36, kTileSize = 32;

    static eng::Vec2 PixelToWorld(eng::Vec2 px);
    static TiledLevel Read(const std::string& path);
    static TiledLevel Parse(const nlohmann::json& map, const std::string& file);

    // The level as a template: a root carrying the LevelController, with the dogs and hives (from the
    // templates "Dobbo" and "Hive"), gathering points, obstacles and hint under it.
    static eng::Template ToTemplate(const TiledLevel& level, eng::TemplateLibrary& library);
    // That template created under parent.
    static eng::GameObject* Build(eng::Scene& scene, const TiledLevel& level, eng::GameObject* parent = nullptr);
    static eng::GameObject* Load(eng::Scene& scene, const std::string& path, eng::GameObject* parent = nullptr);
};

}  // namespace game
