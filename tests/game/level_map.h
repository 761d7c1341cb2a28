#pragma once
// Small Tiled maps written by tests: a custom property, world units in map pixels, and the map around a test's
// objects.
#include <string>

#include <nlohmann/json.hpp>

#include "json_list.h"
namespace testing_game {

// Tiled pixels on the map TiledMap writes from world units: the map's centre is the origin, one unit a tile, y up.
inline double MapPixelX(double x) { return (x + 10) * 32; }
inline double MapPixelY(double y) { return (18 - y) * 32; }

inline nlohmann::json Prop(const std::string& name, const std::string& type, nlohmann::json value) {
    return {{"name", name}, {"type", type}, {"value", std::move(value)}};
}

// A 20 x 36 map of 32 px tiles holding `objects` on a layer "Objects" and, when there are any, `obstacles` on
// the layer "CantDrawOver"; `properties` are the map's own (the countdown and the like).
inline nlohmann::json TiledMap(nlohmann::json objects, nlohmann::json obstacles = nlohmann::json::array(),
                               nlohmann::json properties = nlohmann::json::array()) {
    using nlohmann::json;
    objects = testutil::AsList(std::move(objects));
    obstacles = testutil::AsList(std::move(obstacles));
    properties = testutil::AsList(std::move(properties));
    json layers = {{{"type", "objectgroup"}, {"name", "Objects"}, {"objects", std::move(objects)}}};
    if (!obstacles.empty()) layers.push_back({{"type", "objectgroup"}, {"name", "CantDrawOver"}, {"objects", std::move(obstacles)}});
    json map = {{"type", "map"}, {"version", "1.8"}, {"orientation", "orthogonal"}, {"infinite", false},
                {"width", 20}, {"height", 36}, {"tilewidth", 32}, {"tileheight", 32}, {"tilesets", json::array()},
                {"layers", std::move(layers)}};
    if (!properties.empty()) map["properties"] = std::move(properties);
    return map;
}

}  // namespace testing_game
