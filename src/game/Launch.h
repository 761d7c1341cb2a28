#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "game/GameServices.h"

namespace eng {
class Scene;
class Settings;
class ComponentRegistry;
}  // namespace eng

namespace game {

struct LaunchOptions {
    std::string dataDir;    // the game's data folder (levels, templates, sounds); empty: the built-in one
    std::string levelFile;  // start straight in this level map
    std::string stroke;     // "hint", or world points "x,y x,y ...", drawn through the simulated pointer
    GameServices services;  // the phone services the host chose; the settings default to Launch's
};

// Registers the game's component types so templates may name them.
void RegisterGameComponents(eng::ComponentRegistry& registry);

// Builds the game's scene. Throws eng::DataError naming the file and field when a level or stroke is bad.
void Launch(eng::Scene& scene, eng::Settings& settings, const LaunchOptions& options);

// What --report prints at exit.
nlohmann::json Report(eng::Scene& scene);

}  // namespace game
