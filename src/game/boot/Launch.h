#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "game/core/GameTypes.h"
#include "engine/scene/template.h"
#include "game/boot/GameServices.h"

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
    std::string dataDir;    // the game's data folder (levels, templates, sounds); empty: the one found beside the program
    std::string levelFile;  // start straight in this level map
    ETypeLevel levelFileMode = ETypeLevel::NORMAL;  // the mode whose rules levelFile plays by
    ETypeLevel levelMode = ETypeLevel::NORMAL;  // with levelNumber: start in this catalogue level
    int levelNumber = 0;                        // 0: none
    // A named level the player has not opened is played as a trial that stores nothing (the command line, the
    // page address). True: it becomes the mode's current level all the same, as tests and the level tool
    // set a level up to play it.
    bool namedLevelIsCurrent = false;
    bool startCurrentLevel = false;  // with no level named: start the record's current level
    std::string stroke;     // "hint", or world points "x,y x,y ...", drawn through the simulated pointer
    GameServices services;  // the phone services the host chose; the settings default to Launch's
};

// "normal:3", "nightmare:1", "beequeen:2", "lion:1" as a catalogue level. False when the text does not
// start with a mode name and a colon (then it names a file); error says what is wrong with the number.
bool ParseCatalogueLevel(const std::string& text, ETypeLevel& mode, int& number, std::string& error);

// Registers the game's component types so templates may name them.
void RegisterGameComponents(eng::ComponentRegistry& registry);

// Builds the game's scene. Throws eng::DataError naming the file and field when a level is bad or there is
// no data folder, and OptionError naming --stroke when the stroke is.
void Launch(eng::Scene& scene, eng::Settings& settings, const LaunchOptions& options);

// What --report prints at exit: "result" is "win", "lose", "playing" (the level is not over) or "none"
// (no level is up); "stars" are the ones won, 0 after a loss, and while playing the ones the line earns so far;
// "coins" and "levels_completed" are the player record's at the end.
nlohmann::json Report(eng::Scene& scene);

}  // namespace game
