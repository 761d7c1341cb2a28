#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/template.h"

namespace eng {
class Scene;
class Settings;
class ComponentRegistry;
}  // namespace eng

namespace game {

// A command-line value the game refuses (a stroke it cannot draw): the host treats it as a usage error.
struct OptionError : eng::DataError {
    using DataError::DataError;
};

struct LaunchOptions {
    std::string dataDir;    // the game's data folder (levels, templates, sounds); empty: the built-in one
    std::string levelFile;  // start straight in this level map
    std::string stroke;     // "hint", or world points "x,y x,y ...", drawn through the simulated pointer
};

// Registers the game's component types so templates may name them.
void RegisterGameComponents(eng::ComponentRegistry& registry);

// Builds the game's scene. Throws eng::DataError naming the file and field when a level is bad, and
// OptionError naming --stroke when the stroke is.
void Launch(eng::Scene& scene, eng::Settings& settings, const LaunchOptions& options);

// What --report prints at exit: "result" is "win", "lose", "playing" (the level is not over) or "none"
// (no level is up); "stars" are the ones won, 0 after a loss, and while playing the ones the line earns so far.
nlohmann::json Report(eng::Scene& scene);

}  // namespace game
